/*
 * Takes a run apart in three independent steps, each of which leaves its fields in the context
 * empty. Cars that are already gone are tolerated: their references are still cleared.
 */
#include "flow/race/RaceTeardown.h"

#include "ai/AICarController.h"
#include "camera/CamManager.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "replay/RaceReplayRecorder.h"
#include "world/roads/RoadProjection.h"

namespace zephrin {

namespace {

void DeactivateAndDestroy(engine::GameObject& object) {
    object.SetActive(false);
    engine::Destroy(object);
}

}  // namespace

void RaceTeardown::DestroyPlayerCar(GameContext& context) {
    // The cameras let go before the car is destroyed, so they do not follow a dead object.
    if (context.CamManager) {
        context.CamManager->DetachFromCar();
    }
    if (CarController* car = context.PlayerCar.Get()) {
        DeactivateAndDestroy(car->gameObject());
    }
    context.PlayerCar = {};
    context.ProjectedPlayer = {};
}

void RaceTeardown::RemoveOpponents(GameContext& context) {
    while (!context.OpponentCars.empty()) {
        if (CarController* opponent = context.OpponentCars.back().Get()) {
            // Published while the opponent still exists, so listeners can read its transform. A
            // reference that is already empty is removed without a message.
            DataRouter::Publish(DataType::RaceOpponentDeactivated,
                                engine::Ref<engine::Transform>(&opponent->transform()));
            DeactivateAndDestroy(opponent->gameObject());
        }
        context.OpponentCars.pop_back();
        // Trims the drivers only when they outnumber the remaining cars: with 3 cars and 1 driver,
        // the driver stays until the last car is removed.
        if (context.OpponentAIs.size() > context.OpponentCars.size()) {
            context.OpponentAIs.pop_back();
        }
    }
    // Drivers without a car of their own (lists out of step) go too, so a restart starts empty.
    context.OpponentAIs.clear();
}

void RaceTeardown::DisposeReplayRecorder(GameContext& context) {
    if (RaceReplayRecorder* recorder = context.ReplayRecorder.Get()) {
        recorder->Dispose();
    }
    context.ReplayRecorder = {};
}

}  // namespace zephrin
