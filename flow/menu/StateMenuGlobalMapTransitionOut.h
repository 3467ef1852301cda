#pragma once

#include "engine/tasks/Task.h"
#include "flow/menu/MenuStateId.h"

#include <functional>

namespace zephrin {

/// The flight out of the global map: the map cameras hand the picture back to the menu camera, the
/// world speeds up again along the fourth blend of `MenuSettings.TransitionInOut` and the map is put
/// away; then the kept callback opens the screen the player asked for (the hub when there is none).
/// Real time throughout; it subscribes nothing.
class StateMenuGlobalMapTransitionOut {
public:
    static constexpr MenuStateId kId = MenuStateId::GlobalMapTransitionOut;

    StateMenuGlobalMapTransitionOut() = delete;
    static void Activate(const std::function<void()>& action);
    static bool IsActive();
    static void ResetForTests();

private:
    static engine::Task TimeFadeRoutine();
    static engine::Task CameraSlideRoutine();
    static void HandBackCameras();
    static void PutMapAway();
    static void Finish();

    static inline bool active_ = false;
    /// The screen to open once the flight has ended.
    static inline std::function<void()> action_;
};

}  // namespace zephrin
