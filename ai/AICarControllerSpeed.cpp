// Skeleton: bodies are filled in part by part.
#include "ai/AICarController.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace zephrin {

void AICarController::SetDriveCompensation(float strength, engine::Vector2 range, float rate) {}

float AICarController::ClampSpeed(float speed) { return 0.0f; }

float AICarController::SpeedCapFactor(float speedKmh, float maximumKmh) { return 0.0f; }

void AICarController::UpdateTurnBrake(SpeedState& state, const OpponentCheckTurns& settings, float excess, float dt) {}

void AICarController::UpdateSpeedPart() {}

void AICarController::WriteInputs() {}

void AICarController::ApplyTurnBraking() {}

bool AICarController::TryGetTurnSpeed(float speed, float dt, float& safeSpeed) { return false; }

void AICarController::ResetTurnBraking() {}

void AICarController::SampleSurfaceFactor() {}

void AICarController::ApplyTurnInLift() {}

void AICarController::ApplyDenseTraffic() {}

void AICarController::ApplyHoldingBack() {}

void AICarController::ApplyThrottleCurve() {}

void AICarController::UpdateDriveCompensation() {}

void AICarController::ResetDriveCompensation() {}

void AICarController::OnLaneChangeFailed() {}

engine::Task AICarController::FailedLaneChangeGasCut() { co_return; }

engine::Task AICarController::NumberGen() { co_return; }

}  // namespace zephrin
