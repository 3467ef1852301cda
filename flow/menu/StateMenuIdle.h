#pragma once

#include "engine/tasks/Task.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <vector>

namespace zephrin {

/// The garage's hub screen: from it the player opens every other menu screen or starts choosing a
/// race. Each entry asks for the store review prompt; leaving cancels a prompt not shown yet.
class StateMenuIdle {
public:
    static constexpr MenuStateId kId = MenuStateId::Idle;

    StateMenuIdle() = delete;
    /// Start-up routine: waits one frame.
    static engine::Task Initialize();
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    template <class>
    friend class MenuNavigation;

    static void Deactivate();
    static void ToSelectRace();
    static void ToEvents();
    static void ToShop();
    static std::vector<MenuHandler> Handlers();

    static inline bool active_ = false;
};

}  // namespace zephrin
