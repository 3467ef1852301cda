// Skeleton: bodies are filled in part by part.
#include "ai/AICarController.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace zephrin {

float AICarController::threat() const { return 0.0f; }

float AICarController::ThreatFromGap(float gap, float closing) { return 0.0f; }

float AICarController::SidePushAmount(float gap, float closing, float speed) { return 0.0f; }

float AICarController::ScaleWallSteer(float value, float hitDistance, float currentSpeed, bool front) { return 0.0f; }

void AICarController::CastSideRays() {}

void AICarController::CastFrontRays() {}

void AICarController::CastFrontRaysClassic() {}

void AICarController::CastSideRay(bool right) {}

bool AICarController::CastAvoidanceRay(engine::Vector3 origin, engine::Vector3 direction, float length, int32_t mask, bool carFilter, engine::RaycastHit& hit) { return false; }

float AICarController::GetThreat(const engine::RaycastHit& hit) { return 0.0f; }

bool AICarController::IsFastClosing(const engine::RaycastHit& hit) const { return false; }

bool AICarController::IsCarHit(const engine::RaycastHit& hit) const { return false; }

float AICarController::ScoreFrontHit(const engine::RaycastHit& hit, int32_t slot, float value, float threat) { return 0.0f; }

float AICarController::ScoreSideHit(const engine::RaycastHit& hit, float value) { return 0.0f; }

void AICarController::NoteSteerRequest(float value, float hitDistance, bool wall) {}

float AICarController::VoteRay(int32_t slot, float value) { return 0.0f; }

void AICarController::UpdateObstacleLayers() {}

}  // namespace zephrin
