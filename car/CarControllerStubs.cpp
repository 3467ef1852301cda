// Placeholder bodies of CarController members that other parts of the car implement, so that the car
// links and drives while they are written. Whoever implements a member deletes its entry here, and only
// that entry (this file is shared by the car's authors).
#include "car/CarController.h"

namespace zephrin {

// ---- Engine, drivetrain, brakes, steering and body -------------------------------------------------
void CarController::Engine() {}
void CarController::SetWheelDampingRates() {}
bool CarController::IsPhysicalDriveAndDragActive() const { return false; }
void CarController::ApplyBodyDrag() {}
void CarController::SetDragReduction(float /*reduction*/) {}
void CarController::UpdatePresentedRpm() {}
float CarController::GetWheelSideTargetRpm(int /*gear*/, bool /*reverse*/) const { return 0.0f; }
float CarController::FrontTorqueShare() const { return 0.0f; }
float CarController::WheelTorqueShare(int /*index*/) const { return 0.0f; }
float CarController::DrivenWheelRadius() const { return 0.0f; }
float CarController::EngineTorqueShape(float /*rpm*/) const { return 1.0f; }
float CarController::EngineTorqueQ(float /*rpm*/) const { return 0.0f; }
float CarController::EngineTorqueCapFactor(float /*rpm*/, float /*q*/) const { return 1.0f; }
void CarController::ApplyBrakes() {}
void CarController::ApplyAntiRollBars() {}
void CarController::ApplyDownForce() {}
void CarController::ApplyAerodynamicDrag() {}
void CarController::ApplyWheelGyroscopicTorque() {}
void CarController::ApplyStabilityControl(int /*pairFirst*/, int /*pairSecond*/, int /*target*/) {}
void CarController::UpdateDrivelineLossEstimator() {}
void CarController::UpdateSteering() {}
void CarController::UpdateFrontSuspensionGeometry() {}
void CarController::UpdateWheelModels() {}
void CarController::ResetDrivingState() {}
void CarController::SetTorqueCurves(engine::AnimationCurve /*torqueCurve*/, engine::AnimationCurve /*responseCurve*/) {}
void CarController::SetDifferentialRatio(float /*ratio*/, bool /*rebuild*/) {}
void CarController::RecalculatePowerAndTorque() {}
float CarController::GetGearTopSpeed(int /*gear*/) const { return 0.0f; }

// ---- Wheels ----------------------------------------------------------------------------------------

// ---- Audio, effects, lights, damage, chassis and hands ---------------------------------------------
void CarController::CreateAudioSources() {}
void CarController::PlayEngineStartSound() {}
bool CarController::CreateNextMissingSlipEffect() { return false; }
void CarController::UpdateEngineSound() {}
void CarController::UpdateSkidSounds() {}
void CarController::UpdateWindBrakeAndHitSounds() {}
void CarController::UpdateWheelSlipEffects() {}
void CarController::UpdateWreckedRimScrape() {}
void CarController::UpdateContactEffects() {}
void CarController::UpdateLights() {}
void CarController::SetUpDamage() {}
void CarController::RepairMeshes() {}
void CarController::UpdateChassisLean() {}
void CarController::UpdateDriverHands() {}
void CarController::PauseAudio() { audioPaused = true; }
void CarController::ResumeAudio() { audioPaused = false; }
void CarController::ResetPhysicsState() {}

}  // namespace zephrin
