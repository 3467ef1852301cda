// Skeleton: bodies are filled in part by part.
#include "ai/AICarController.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace zephrin {

float AICarController::DampHeadingError(SteeringState& state, bool& primed, float error, float dt, double now) { return 0.0f; }

void AICarController::ComputePathSteer() {}

void AICarController::UpdateSteeringAndBoost() {}

void AICarController::ApplyObstacleAvoidance() {}

void AICarController::ApplyEscapeSteer() {}

void AICarController::ApplySidePush() {}

void AICarController::WriteSteering() {}

void AICarController::StartHeadingRecovery() {}

engine::Task AICarController::HeadingRecovery() { co_return; }

}  // namespace zephrin
