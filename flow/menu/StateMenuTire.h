#pragma once

#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <vector>

namespace zephrin {

/// The tire screen, opened from almost every menu screen. It remembers its opener and returns there
/// on back; opened because a race start found no usable tire, it also returns by itself once a tire
/// of the installed kind is bought or another kind is installed.
class StateMenuTire {
public:
    static constexpr MenuStateId kId = MenuStateId::Tire;

    StateMenuTire() = delete;
    static void Activate(MenuStateId fromState, bool returnWhenTireReady);
    static bool IsActive();
    /// The opener to return to; None while closed.
    static MenuStateId FromState();
    static bool ReturnWhenTireReady();
    static void ResetForTests();

private:
    static void Subscribe();
    static void Deactivate();
    /// Clears the stored opener, leaves, and activates the opener (the hub when there is none).
    static void ReturnToFromState();

    static void OnCarShop();
    static void OnSettings();
    static void OnTuning();
    static void OnCustomization();
    static void OnGlobalMap();
    static void OnTireBought();
    static void OnInstalledChanged();
    static std::vector<MenuHandler> Handlers();

    static inline bool active_ = false;
    static inline MenuStateId fromState_ = MenuStateId::None;
    static inline bool returnWhenTireReady_ = false;
};

}  // namespace zephrin
