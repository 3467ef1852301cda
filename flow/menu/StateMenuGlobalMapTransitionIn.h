#pragma once

#include "engine/tasks/Task.h"
#include "flow/menu/MenuStateId.h"

namespace zephrin {

/// The flight into the global map: the map root is put down so that the player's point lies at the
/// menu car, the picture goes from the menu camera to the map cameras and the world slows to a
/// standstill (time scale 0) along the first blend of `MenuSettings.TransitionInOut`; after the
/// second blend the map screen (StateMenuGlobalMap) opens. Everything runs in real time, since the
/// time scale is what it changes. It subscribes nothing: the player cannot interrupt it.
class StateMenuGlobalMapTransitionIn {
public:
    static constexpr MenuStateId kId = MenuStateId::GlobalMapTransitionIn;

    StateMenuGlobalMapTransitionIn() = delete;
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    static void PlaceMapRoot();
    static engine::Task TimeFadeRoutine();
    static engine::Task CameraSlideRoutine();
    static void ShowMap();
    static void FreezeWorld();
    static void Finish();

    static inline bool active_ = false;
};

}  // namespace zephrin
