// Skeleton: bodies are filled in part by part.
#include "ai/AICarController.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace zephrin {

float AICarController::GetPursuitOffset(bool& active) const { return 0.0f; }

bool AICarController::PursuitBlocks(float gap, float lead, float lateralGap) { return false; }

void AICarController::ResetPursuit() {}

void AICarController::ChoosePursuitLeader() {}

void AICarController::CyclePursuitRole() {}

void AICarController::ApplyPursuitSpeed() {}

void AICarController::RestorenNavigationOffset() {}

void AICarController::SetPursuitLeader(AICarController* leader) {}

bool AICarController::CanLead(const AICarController* driver) const { return false; }

CarController* AICarController::GetPursuitTargetCar() const { return nullptr; }

const engine::SplineSample* AICarController::GetPursuitTargetSample() const { return nullptr; }

}  // namespace zephrin
