/*
 * Takes the menu scene apart in steps and starts the race once the road generator reports that it
 * is cleared. A routine removes the environment, the car and then the road, with a frame between
 * steps. The race start does not come from that routine but from the onCleared handler, which
 * deactivates the state first. The active flag links the two: clearing it ends the routine's wait.
 */
#include "flow/menu/StateMenuExiting.h"

#include "camera/CamManager.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/environment/IEnvironmentManager.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/StateMenu.h"
#include "world/sky/DayNightCycle.h"

namespace zephrin {

engine::Task StateMenuExiting::Initialize() { co_await engine::NextFrame{}; }

void StateMenuExiting::Activate() {
    GameContext* context = StateMenu::Context();
    // Checked before the active flag is set, so a failed start leaves the state inactive.
    if (context == nullptr || !context->TaskHost) {
        engine::Log::Error("MenuExiting.Activate: the menu has no context or task host; the race cannot start.");
        return;
    }
    active_ = true;
    // Subscribers stop their menu work on this, before the road is removed.
    MenuHandlers::Announce(DataType::StateMenuExiting_Activated);
    // Zero means not subscribed. The guard keeps a repeated activation from adding a second
    // handler, and subscribing before the routine starts means the cleared event cannot come too
    // early.
    if (clearedHandler_ == 0) {
        clearedHandler_ = engine::LevelGenerator::onCleared().Add([] { OnRoadCleared(); });
    }
    if (context->DayCycle) {
        context->DayCycle->SetEnabled(true);
    }
    routine_ = context->TaskHost->StartTask(ClearRoutine(), "StateMenuExiting.ClearRoutine");
}

engine::Task StateMenuExiting::ClearRoutine() {
    GameContext& context = *StateMenu::Context();
    if (context.Environment != nullptr) {
        context.Environment->Clear();
    }
    co_await engine::NextFrame{};

    // The camera lets go of the car before the car is destroyed, so it is not left following a
    // removed object.
    if (context.CamManager) {
        context.CamManager->DetachFromCar();
    }
    if (CarController* car = context.PlayerCar.Get()) {
        engine::GameObject& object = car->gameObject();
        // Switched off first, so the car is out of the scene whenever the destruction itself takes
        // effect.
        object.SetActive(false);
        engine::Destroy(object);
    }
    context.PlayerCar.Reset();
    co_await engine::NextFrame{};

    engine::LevelGenerator* generator = context.LevelGenerator.Get();
    if (generator == nullptr) {
        engine::Log::Error("MenuExiting.ClearRoutine: no road generator; the road cannot be cleared and the "
                           "race does not start.");
        co_return;
    }
    generator->StartClear();
    // The wait itself has no limit; only a generator that cannot finish its clear is reported, once.
    co_await engine::NextFrame{};
    // The generator is fetched again on each pass because it may be destroyed between frames. The
    // loop ends normally when OnRoadCleared clears the active flag.
    while (active_) {
        engine::LevelGenerator* current = context.LevelGenerator.Get();
        if (current == nullptr) {
            engine::Log::Error("MenuExiting.ClearRoutine: the road generator was destroyed before it reported "
                               "the road cleared; the race does not start.");
            co_return;
        }
        if (!current->isActiveAndEnabled()) {
            engine::Log::Error("MenuExiting.ClearRoutine: the road generator is inactive, so its clear cannot "
                               "finish; still waiting for the road to be cleared.");
            // Waiting here keeps the error from being logged every frame. The wait also ends when
            // the state is left or the generator disappears, and `continue` lets the loop sort out
            // which it was.
            co_await engine::WaitUntil{[&context] {
                engine::LevelGenerator* g = context.LevelGenerator.Get();
                return !active_ || g == nullptr || g->isActiveAndEnabled();
            }};
            continue;
        }
        co_await engine::NextFrame{};
    }
}

void StateMenuExiting::OnRoadCleared() {
    if (!active_) {
        return;
    }
    // Deactivating first clears the flag and removes the handler, so another cleared event cannot
    // start the race again.
    Deactivate();
    StateMenu::StartRace();
}

void StateMenuExiting::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    if (clearedHandler_ != 0) {
        engine::LevelGenerator::onCleared().Remove(clearedHandler_);
        clearedHandler_ = 0;
    }
    if (GameContext* context = StateMenu::Context(); context != nullptr && context->LevelGenerator) {
        context->LevelGenerator->gameObject().SetActive(false);
    }
    MenuHandlers::Announce(DataType::StateMenuExiting_Deactivated);
}

bool StateMenuExiting::IsActive() { return active_; }

void StateMenuExiting::ResetForTests() {
    // Stops the clearing routine through its handle, so it does not run on into the next test.
    if (GameContext* context = StateMenu::Context(); context != nullptr && context->TaskHost && routine_.IsRunning()) {
        context->TaskHost->StopTask(routine_);
    }
    routine_ = {};
    if (clearedHandler_ != 0) {
        engine::LevelGenerator::onCleared().Remove(clearedHandler_);
    }
    clearedHandler_ = 0;
    active_ = false;
}

}  // namespace zephrin
