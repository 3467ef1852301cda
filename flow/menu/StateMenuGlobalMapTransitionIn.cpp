/*
 * Plays the entry to the global map as two coroutines started together, one for the time scale and
 * world state, the other for the camera target. They share no progress variable and keep step only
 * by reading the same blend lengths. The time routine alone decides when the state ends: it fades
 * the time scale, freezes the world, waits out the second blend and calls Finish, which opens the
 * map screen. The map root is placed before either routine starts, because the camera work relies
 * on the point's final place.
 */
#include "flow/menu/StateMenuGlobalMapTransitionIn.h"

#include "car/CarController.h"
#include "car/CarUtils.h"
#include "core/context/GameContext.h"
#include "data/gamedata/PlayerData.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/menu/GlobalMapMenuScene.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/StateMenuGlobalMap.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapController.h"
#include "race/globalmap/GlobalMapPoint.h"
#include "race/globalmap/GlobalMapTransitionCurves.h"
#include "race/scoring/TimeScaleControl.h"
#include "world/roads/RoadProjection.h"

namespace zephrin {

namespace {

// The flight in uses blends 0 and 1; the flight out uses blends 2 and 3 of the same sequence.
constexpr int kPhaseOne = 0;
constexpr int kPhaseTwo = 1;
constexpr int kMenuCameraIn = 20;
constexpr int kScrollCameraIn = 30;

// The local position of the player's point; the map's origin when the stored point is not on it.
engine::Vector3 CurrentPointLocal() {
    // Missing context, container or player data gives the zero vector silently; only an id that
    // the map does not know is logged.
    GameContext* context = GlobalMapMenuScene::Context();
    GlobalMapContainer* container = GlobalMapMenuScene::Container();
    if (context == nullptr || container == nullptr || !context->PlayerData) {
        return {};
    }
    const std::string& id = context->PlayerData->GlobalMapPointIdCurrent();
    if (GlobalMapPoint* point = container->FindPoint(id)) {
        return point->transform().localPosition();
    }
    engine::Log::Error("StateMenuGlobalMapTransitionIn.Activate: the map has no point '" + id +
                       "'; the map is placed at its origin");
    return {};
}

}  // namespace

// The root is placed before the announcement, so whoever handles that message already finds the
// map in position.
void StateMenuGlobalMapTransitionIn::Activate() {
    active_ = true;
    PlaceMapRoot();
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_TransitionIn_Activated);
    GlobalMapMenuScene::Start(TimeFadeRoutine(), "StateMenuGlobalMapTransitionIn.TimeFadeRoutine");
    GlobalMapMenuScene::Start(CameraSlideRoutine(), "StateMenuGlobalMapTransitionIn.CameraSlideRoutine");
}

// The player's point comes to lie at the menu car's ground position; the map never sinks below 0.
void StateMenuGlobalMapTransitionIn::PlaceMapRoot() {
    // Only x and z are offset by the point. With an unrotated, unscaled root, a car at (10, -2,
    // 40) and a point at local (3, 0, 15), the root goes to (7, 0, 25), which puts the point at x
    // 10, z 40. The car's height of -2 is raised to 0.
    const engine::Vector3 p = CurrentPointLocal();
    GameContext* context = GlobalMapMenuScene::Context();
    GlobalMapContainer* container = GlobalMapMenuScene::Container();
    CarController* car = context != nullptr ? context->PlayerCar.Get() : nullptr;
    if (container != nullptr && car != nullptr) {
        const engine::Vector3 c = car->transform().position();
        container->RootTransform().SetPosition(engine::Vector3(c.x - p.x, c.y > 0.0f ? c.y : 0.0f, c.z - p.z));
    }
    // The camera target is moved to the point even when there is no car and the root stays where
    // it was.
    if (container != nullptr) {
        GlobalMapController::MoveCameraTarget(p, false);
    }
}

engine::Task StateMenuGlobalMapTransitionIn::TimeFadeRoutine() {
    co_await engine::NextFrame{};
    ShowMap();
    const CameraBlend* blend = GlobalMapMenuScene::Blend(kPhaseOne);
    const float duration = GlobalMapMenuScene::BlendSeconds(kPhaseOne);
    // Steps by unscaled time, because scaled time would slow down with the very value being set.
    // For a blend of 1 s and frames of 0.25 s the curve is sampled at 0, 0.25, 0.5 and 0.75. A
    // length of 0 skips the loop, and the blend pointer is then not read.
    for (float t = 0.0f; t < duration; t += engine::Time::unscaledDeltaTime()) {
        TimeScaleControl::SetEngineScale(GlobalMapTransitionCurves::TimeScaleIn(*blend, t));
        co_await engine::NextFrame{};
    }
    // The last sample lies before the end of the curve, so the scale is set to exactly 0 here.
    FreezeWorld();
    const float settle = GlobalMapMenuScene::BlendSeconds(kPhaseTwo);
    // A wait in scaled time would not end, since the time scale is now 0.
    if (settle > 0.0f) {
        co_await engine::WaitForSecondsRealtime{settle};
    }
    GlobalMapMenuScene::SetScrollerEnabled(true);
    GameContext* context = GlobalMapMenuScene::Context();
    if (CarController* car = context != nullptr ? context->PlayerCar.Get() : nullptr) {
        // The car is righted while the world is frozen. Missing race settings give a lift of 0,
        // and a missing projection is passed on as null.
        const float lift = context->RaceSettings ? context->RaceSettings->RacePlayerSpawnPosition.y : 0.0f;
        RoadProjection* projection = context->ProjectedPlayer.Get();
        CarUtils::RecoverTippedCar(*car, lift, projection != nullptr ? &projection->sample() : nullptr);
    }
    Finish();
}

void StateMenuGlobalMapTransitionIn::ShowMap() {
    GlobalMapMenuScene::SetMapRootActive(true);
    GlobalMapMenuScene::SetMenuCameraPriority(kMenuCameraIn);
    GameContext* context = GlobalMapMenuScene::Context();
    const float delay = context != nullptr && context->MenuSettings ? context->MenuSettings->TransitionInTerrainShowDelay
                                                                    : 0.0f;
    // The terrain appears after its own delay, counted separately from the blend; without menu
    // settings the delay is 0.
    GlobalMapMenuScene::SetTerrainActiveAfter(true, delay);
    GlobalMapMenuScene::SetDayCycleEnabled(false);
}

void StateMenuGlobalMapTransitionIn::FreezeWorld() {
    TimeScaleControl::SetEngineScale(0.0f);
    GameContext* context = GlobalMapMenuScene::Context();
    if (CarController* car = context != nullptr ? context->PlayerCar.Get() : nullptr) {
        car->PauseAudio();
    }
    GlobalMapMenuScene::SetScrollCameraPriority(kScrollCameraIn);
}

// The scroll camera's target leaves the point for its viewing place in front of it once the first
// blend is over, so the slide and the second blend run together.
engine::Task StateMenuGlobalMapTransitionIn::CameraSlideRoutine() {
    // This wait matches the length of the time fade, so a change to the blend lengths moves both
    // routines together.
    const float first = GlobalMapMenuScene::BlendSeconds(kPhaseOne);
    if (first > 0.0f) {
        co_await engine::WaitForSecondsRealtime{first};
    }
    GlobalMapContainer* container = GlobalMapMenuScene::Container();
    // Ending early is harmless to the flow, since Finish does not wait for the slide.
    if (container == nullptr || !container->transCameraTarget) {
        co_return;
    }
    co_await GlobalMapMenuScene::SlideCameraTarget(container->transCameraTarget, container->animInZOffset,
                                                   GlobalMapMenuScene::ScrollOffsetZ(),
                                                   GlobalMapMenuScene::BlendSeconds(kPhaseTwo));
}

// The flag is cleared before the announcement, so a handler of that message sees this state as
// already inactive.
void StateMenuGlobalMapTransitionIn::Finish() {
    active_ = false;
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_TransitionIn_Deactivated);
    StateMenuGlobalMap::Activate();
}

bool StateMenuGlobalMapTransitionIn::IsActive() { return active_; }

void StateMenuGlobalMapTransitionIn::ResetForTests() { active_ = false; }

}  // namespace zephrin
