// Placeholder bodies of CarController members that other parts of the car implement, so that the car
// links and drives while they are written. Whoever implements a member deletes its entry here, and only
// that entry (this file is shared by the car's authors).
#include "car/CarController.h"

namespace zephrin {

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
void CarController::FreezeDriverIkDelayed() {}
void CarController::PauseAudio() { audioPaused = true; }
void CarController::ResumeAudio() { audioPaused = false; }
void CarController::ResetPhysicsState() {}

// ---- Tires, effects and audio: the operations the game flow calls -----------------------------
void CarController::ApplyTire(const std::string&, const std::map<std::string, std::shared_ptr<TireData>>&,
                              const TireCurveLists&) {}
void CarController::SetupWheelHitSounds() {}
void CarController::SuppressWheelEffects(float) {}
void CarController::SetSmoothCamber(bool) {}
bool CarController::HasTurbine() const { return Turbine && !Turbine->IsNull(); }
void CarController::SetEngineDopplerLevel(float) {}
void CarController::SetAudioVelocityUpdateMode(engine::AudioVelocityUpdateMode) {}
void CarController::ResetWheelEffects() {}

}  // namespace zephrin
