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
void CarController::PauseAudio() { audioPaused = true; }
void CarController::ResumeAudio() { audioPaused = false; }
void CarController::ResetPhysicsState() {}

}  // namespace zephrin
