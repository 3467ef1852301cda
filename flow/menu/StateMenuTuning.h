#pragma once

#include "engine/tasks/Task.h"
#include "flow/menu/MenuHandlers.h"
#include "flow/menu/MenuStateId.h"

#include <vector>

namespace zephrin {

/// The five tabs of the garage's tuning screen.
enum class TuningTab : int32_t { Engine, Transmission, Body, Suspension, Wheels };

/// One tab of the tuning screen. While active it edits the current slot in place: the installed
/// part of its kind (on the till's bought and install messages), the bought step counts (on the
/// till's step messages) and the chosen value of each parameter (on the screen's value messages).
/// Every change is saved at once and shown on the menu car where it can be.
template <TuningTab Tab>
class StateMenuTuningTab {
public:
    static constexpr MenuStateId kId = Tab == TuningTab::Engine         ? MenuStateId::TuningEngine
                                       : Tab == TuningTab::Transmission ? MenuStateId::TuningTransmission
                                       : Tab == TuningTab::Body         ? MenuStateId::TuningBody
                                       : Tab == TuningTab::Suspension   ? MenuStateId::TuningSuspension
                                                                        : MenuStateId::TuningWheels;

    StateMenuTuningTab() = delete;

    /// Start-up routine of the menu machine (run for the engine tab): waits one frame.
    static engine::Task Initialize();
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    template <class>
    friend class MenuNavigation;
    template <TuningTab>
    friend class StateMenuTuningTab;

    static void Deactivate();
    static std::vector<MenuHandler> Handlers();
    template <TuningTab To>
    static void ToTab();

    static inline bool active_ = false;
};

using StateMenuTuningEngine = StateMenuTuningTab<TuningTab::Engine>;
using StateMenuTuningTransmission = StateMenuTuningTab<TuningTab::Transmission>;
using StateMenuTuningBody = StateMenuTuningTab<TuningTab::Body>;
using StateMenuTuningSuspension = StateMenuTuningTab<TuningTab::Suspension>;
using StateMenuTuningWheels = StateMenuTuningTab<TuningTab::Wheels>;

extern template class StateMenuTuningTab<TuningTab::Engine>;
extern template class StateMenuTuningTab<TuningTab::Transmission>;
extern template class StateMenuTuningTab<TuningTab::Body>;
extern template class StateMenuTuningTab<TuningTab::Suspension>;
extern template class StateMenuTuningTab<TuningTab::Wheels>;

}  // namespace zephrin
