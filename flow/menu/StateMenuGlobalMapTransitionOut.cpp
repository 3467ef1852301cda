/*
 * Reverses the flight into the map and then runs the action it was given. One coroutine handles
 * cameras, terrain, time scale and clean-up, while a second slides the camera target back during
 * the first blend. The world stays frozen through that first blend and gains speed only in the
 * second. Finish is reached from the time routine alone, after the map is put away, so the next
 * screen starts with the time scale at 1.
 */
#include "flow/menu/StateMenuGlobalMapTransitionOut.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "data/settings/SettingsController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/menu/GlobalMapMenuScene.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/StateMenuIdle.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapTransitionCurves.h"
#include "race/scoring/TimeScaleControl.h"

namespace zephrin {

namespace {

// Indices from 0, so these are the third and fourth blends.
constexpr int kPhaseOne = 2;
constexpr int kPhaseTwo = 3;
constexpr int kCameraOut = 1;

}  // namespace

// The action is copied into static storage because the caller's object may be gone long before the
// flight ends. An empty function is allowed.
void StateMenuGlobalMapTransitionOut::Activate(const std::function<void()>& action) {
    active_ = true;
    action_ = action;
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_TransitionOut_Activated);
    GlobalMapMenuScene::Start(TimeFadeRoutine(), "StateMenuGlobalMapTransitionOut.TimeFadeRoutine");
    GlobalMapMenuScene::Start(CameraSlideRoutine(), "StateMenuGlobalMapTransitionOut.CameraSlideRoutine");
}

engine::Task StateMenuGlobalMapTransitionOut::TimeFadeRoutine() {
    // The scroll camera gives up its raised priority first; the menu camera keeps its own until
    // HandBackCameras runs after the first blend.
    GlobalMapMenuScene::SetScrollCameraPriority(kCameraOut);
    GameContext* context = GlobalMapMenuScene::Context();
    const float hideDelay = context != nullptr && context->MenuSettings
                                ? context->MenuSettings->TransitionOutTerrainHideDelay
                                : 0.0f;
    GlobalMapMenuScene::SetTerrainActiveAfter(false, hideDelay);
    const float first = GlobalMapMenuScene::BlendSeconds(kPhaseOne);
    if (first > 0.0f) {
        co_await engine::WaitForSecondsRealtime{first};
    }
    HandBackCameras();
    const CameraBlend* blend = GlobalMapMenuScene::Blend(kPhaseTwo);
    const float duration = GlobalMapMenuScene::BlendSeconds(kPhaseTwo);
    // Unscaled time is needed here: the loop starts with the world at time scale 0, where scaled
    // time would not advance.
    for (float t = 0.0f; t < duration; t += engine::Time::unscaledDeltaTime()) {
        TimeScaleControl::SetEngineScale(GlobalMapTransitionCurves::TimeScaleOut(*blend, t));
        co_await engine::NextFrame{};
    }
    PutMapAway();
    Finish();
}

void StateMenuGlobalMapTransitionOut::HandBackCameras() {
    GlobalMapMenuScene::SetMenuCameraPriority(kCameraOut);
    GameContext* context = GlobalMapMenuScene::Context();
    CarController* car = context != nullptr ? context->PlayerCar.Get() : nullptr;
    // The entry pauses the car's audio whatever the sound setting, so the setting is checked here
    // before it is resumed.
    if (car != nullptr && SettingsController::Sound()) {
        car->ResumeAudio();
    }
}

void StateMenuGlobalMapTransitionOut::PutMapAway() {
    // The curve is sampled only at times short of its length, so full speed is set explicitly. It
    // also covers a blend of length 0, where the loop sets nothing.
    TimeScaleControl::SetEngineScale(1.0f);
    GlobalMapMenuScene::SetDayCycleEnabled(true);
    GlobalMapMenuScene::SetScrollerEnabled(false);
    GlobalMapMenuScene::SetMapRootActive(false);
}

// The camera's target goes back from its viewing place to the point over the first blend.
engine::Task StateMenuGlobalMapTransitionOut::CameraSlideRoutine() {
    GlobalMapContainer* container = GlobalMapMenuScene::Container();
    if (container == nullptr || !container->transCameraTarget) {
        co_return;
    }
    // The offset has the opposite sign to the one used on the way in, and the slide runs over the
    // first blend instead of the second.
    co_await GlobalMapMenuScene::SlideCameraTarget(container->transCameraTarget, container->animOutZOffset,
                                                   -GlobalMapMenuScene::ScrollOffsetZ(),
                                                   GlobalMapMenuScene::BlendSeconds(kPhaseOne));
}

void StateMenuGlobalMapTransitionOut::Finish() {
    active_ = false;
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_TransitionOut_Deactivated);
    // The action is taken out and the static cleared before the call. If it were cleared
    // afterwards, an action stored by a new flight started inside the call would be lost.
    const std::function<void()> action = std::move(action_);
    action_ = {};
    if (action) {
        action();
    } else {
        StateMenuIdle::Activate();
    }
}

bool StateMenuGlobalMapTransitionOut::IsActive() { return active_; }

void StateMenuGlobalMapTransitionOut::ResetForTests() {
    active_ = false;
    action_ = {};
}

}  // namespace zephrin
