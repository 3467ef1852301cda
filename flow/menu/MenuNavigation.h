#pragma once

#include "flow/menu/StateMenuCarShop.h"
#include "flow/menu/StateMenuCustomization.h"
#include "flow/menu/StateMenuGlobalMapTransitionIn.h"
#include "flow/menu/StateMenuIdle.h"
#include "flow/menu/StateMenuSettings.h"
#include "flow/menu/StateMenuTire.h"
#include "flow/menu/StateMenuTuning.h"

namespace zephrin {

/// The hand-overs that most screen states share: each leaves `State` (its deactivation) and then
/// activates the target. `State` names this class a friend so that it can reach the deactivation.
template <class State>
class MenuNavigation {
public:
    static void ToCarShop() {
        State::Deactivate();
        StateMenuCarShop::Activate();
    }
    static void ToSettings() {
        State::Deactivate();
        StateMenuSettings::Activate();
    }
    static void ToTuningEngine() {
        State::Deactivate();
        StateMenuTuningEngine::Activate();
    }
    static void ToGlobalMap() {
        State::Deactivate();
        StateMenuGlobalMapTransitionIn::Activate();
    }
    static void ToCustomization() {
        State::Deactivate();
        StateMenuCustomization::Activate();
    }
    /// The tire button: the tire screen returns here only by its back or tire button.
    static void ToTire() {
        State::Deactivate();
        StateMenuTire::Activate(State::kId, false);
    }
    static void ToIdle() {
        State::Deactivate();
        StateMenuIdle::Activate();
    }
};

}  // namespace zephrin
