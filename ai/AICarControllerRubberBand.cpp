// Skeleton: bodies are filled in part by part.
#include "ai/AICarController.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace zephrin {

void AICarController::ArmStartSpeedMatch() {}

float AICarController::FightBoost(float boost, double start, float duration, double now) { return 0.0f; }

float AICarController::ScaleBoostByPlayerPower(float boost, int32_t playerMaxPower) { return 0.0f; }

void AICarController::UpdateBoost() {}

engine::Task AICarController::FarFight() { co_return; }

engine::Task AICarController::NearFight() { co_return; }

engine::Task AICarController::SpeedAsPlayer() { co_return; }

engine::Task AICarController::NeedSpeedAsPlayer() { co_return; }

void AICarController::OnRacePlayActivated(bool afterIntro) {}

void AICarController::SubscribeRacePlay() {}

void AICarController::UnsubscribeRacePlay() {}

void AICarController::ApplyStartSpeedMatch() {}

void AICarController::OnPlayerCollision() {}

void AICarController::ReduceWheelGrip() {}

void AICarController::RestoreWheelGrip() {}

engine::Task AICarController::WheelGripDrop() { co_return; }

void AICarController::StopRubberBandTasks() {}

}  // namespace zephrin
