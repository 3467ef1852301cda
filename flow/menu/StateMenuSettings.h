#pragma once

#include "engine/tasks/Task.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <vector>

namespace zephrin {

/// The settings screen's state. The settings panels and SettingsController read and write the
/// settings themselves; this state only leaves for the screen the player asks for: the tab buttons,
/// the map, the tire screen (which comes back here), and back or the settings button again to the hub.
class StateMenuSettings {
public:
    static constexpr MenuStateId kId = MenuStateId::Settings;

    StateMenuSettings() = delete;

    /// Start-up routine: waits one frame.
    static engine::Task Initialize();
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    template <class>
    friend class MenuNavigation;

    static void Deactivate();
    static std::vector<MenuHandler> Handlers();

    static inline bool active_ = false;
};

}  // namespace zephrin
