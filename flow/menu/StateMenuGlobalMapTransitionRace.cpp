/*
 * Flies the map camera's target in a straight line above the chosen race's start and then closes
 * the map for the race. A single coroutine does everything in order: confiner off, flight, target
 * restored, map put away, state ended, menu exit activated. Missing context, container, target or
 * point only shortens or simplifies the flight; the exit is still reached.
 */
#include "flow/menu/StateMenuGlobalMapTransitionRace.h"

#include "core/context/GameContext.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/menu/GlobalMapMenuScene.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/StateMenuExiting.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapPoint.h"
#include "race/scoring/TimeScaleControl.h"

namespace zephrin {

namespace {
constexpr int kCameraOut = 1;
constexpr float kRiseM = 50.0f;
}  // namespace

void StateMenuGlobalMapTransitionRace::Activate() {
    active_ = true;
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_TransitionRace_Activated);
    GlobalMapMenuScene::Start(CameraFlyRoutine(), "StateMenuGlobalMapTransitionRace.CameraFlyRoutine");
}

// The flight owns the camera target alone; it goes back where it was once the map is hidden.
engine::Task StateMenuGlobalMapTransitionRace::CameraFlyRoutine() {
    // Turned off for the flight only; PutMapAway must turn it on again.
    GlobalMapMenuScene::SetConfinerEnabled(false);
    GameContext* context = GlobalMapMenuScene::Context();
    GlobalMapContainer* container = GlobalMapMenuScene::Container();
    const float duration = context != nullptr && context->MenuSettings ? context->MenuSettings->TransitionRaceDuration
                                                                       : 0.0f;
    engine::Ref<engine::Transform> target;
    if (container != nullptr) {
        target = container->transCameraTarget;
    }
    GlobalMapPoint* point = context != nullptr ? context->CurrentPoint.Get() : nullptr;
    // For a start at the origin, a point at (100, 0, 200) and a scroll offset of -40, the end is
    // (100, 50, 180): 50 up and half the offset along z. Without a point, the rise starts from the
    // target's own place.
    const engine::Vector3 start = target ? target->localPosition() : engine::Vector3{};
    const engine::Vector3 end = (point != nullptr ? point->transform().localPosition() : start) +
                                engine::Vector3(0.0f, kRiseM, 0.5f * GlobalMapMenuScene::ScrollOffsetZ());
    // The comparison includes the end, so a duration of 0 still gives one pass, with the target
    // put straight at the end. At 2 s, t = 0.5 gives k = 0.25, a quarter of the way. Real time is
    // used because the map holds the time scale at 0.
    for (float t = 0.0f; t <= duration; t += engine::Time::unscaledDeltaTime()) {
        const float k = duration > 0.0f ? engine::Mathf::Clamp01(t / duration) : 1.0f;
        if (target) {
            target->SetLocalPosition(start + (end - start) * k);
        }
        co_await engine::NextFrame{};
    }
    // The target is restored so that the flight leaves no lasting offset in the map's scene.
    if (target) {
        target->SetLocalPosition(start);
    }
    PutMapAway();
    active_ = false;
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_TransitionRace_Deactivated);
    StateMenuExiting::Activate();
}

// The day cycle stays off: the menu's exit turns it on again.
void StateMenuGlobalMapTransitionRace::PutMapAway() {
    GlobalMapMenuScene::SetConfinerEnabled(true);
    // The flight ran with the world frozen; the exit must start with time running.
    TimeScaleControl::SetEngineScale(1.0f);
    GlobalMapMenuScene::SetMenuCameraPriority(kCameraOut);
    GlobalMapMenuScene::SetScrollCameraPriority(kCameraOut);
    GlobalMapMenuScene::SetScrollerEnabled(false);
    GlobalMapMenuScene::SetMapRootActive(false);
}

bool StateMenuGlobalMapTransitionRace::IsActive() { return active_; }

void StateMenuGlobalMapTransitionRace::ResetForTests() { active_ = false; }

}  // namespace zephrin
