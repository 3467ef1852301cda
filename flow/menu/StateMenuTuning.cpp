/*
 * Implements the five tuning tabs as one template, so the tabs differ only in their messages and
 * in the edit handlers from MenuTuning. Activate subscribes a tab's handlers and announces it; a
 * click on another tab runs ToTab, which closes this tab before opening that one. The active flag
 * is a static of each instantiation, so the tabs do not share it.
 */
#include "flow/menu/StateMenuTuning.h"

#include "flow/menu/MenuNavigation.h"
#include "flow/menu/MenuTuning.h"

namespace zephrin {

namespace {

// Indexed by the numeric value of TuningTab, as are the two arrays below, so all three must keep
// the enum's order: Body is 2 and picks the third entry. A new tab needs an entry in each.
constexpr DataType kTabClicks[] = {
    DataType::UI_Menu_Tuning_Panel_Engine_Click,     DataType::UI_Menu_Tuning_Panel_Transmission_Click,
    DataType::UI_Menu_Tuning_Panel_Body_Click,       DataType::UI_Menu_Tuning_Panel_Suspension_Click,
    DataType::UI_Menu_Tuning_Panel_Wheels_Click,
};

constexpr DataType kActivated[] = {
    DataType::StateMenuTuningEngine_Activated, DataType::StateMenuTuningTransmission_Activated,
    DataType::StateMenuTuningBody_Activated, DataType::StateMenuTuningSuspension_Activated,
    DataType::StateMenuTuningWheels_Activated,
};

constexpr DataType kDeactivated[] = {
    DataType::StateMenuTuningEngine_Deactivated, DataType::StateMenuTuningTransmission_Deactivated,
    DataType::StateMenuTuningBody_Deactivated, DataType::StateMenuTuningSuspension_Deactivated,
    DataType::StateMenuTuningWheels_Deactivated,
};

}  // namespace

template <TuningTab Tab>
engine::Task StateMenuTuningTab<Tab>::Initialize() {
    co_await engine::NextFrame{};
}

template <TuningTab Tab>
template <TuningTab To>
void StateMenuTuningTab<Tab>::ToTab() {
    // Closing first means this tab's handlers are gone and its deactivated message is out before
    // the next tab subscribes to many of the same messages.
    Deactivate();
    StateMenuTuningTab<To>::Activate();
}

template <TuningTab Tab>
std::vector<MenuHandler> StateMenuTuningTab<Tab>::Handlers() {
    using Nav = MenuNavigation<StateMenuTuningTab<Tab>>;
    // The tuning button leads to idle just like the back button, so pressing it again closes the
    // screen.
    std::vector<MenuHandler> handlers{
        {DataType::UI_Menu_CarShop, ObserverCallback::Bind<&Nav::ToCarShop>()},
        {DataType::UI_Menu_Settings, ObserverCallback::Bind<&Nav::ToSettings>()},
        {DataType::UI_Menu_Tuning, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_Tuning_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_GlobalMap, ObserverCallback::Bind<&Nav::ToGlobalMap>()},
        {DataType::UI_Menu_Customization, ObserverCallback::Bind<&Nav::ToCustomization>()},
        {DataType::UI_Menu_Tire, ObserverCallback::Bind<&Nav::ToTire>()},
    };
    // Each tab answers the other four tabs; its own tab does nothing.
    const auto addTab = [&handlers](TuningTab to, ObserverCallback callback) {
        // For the Body tab the call with index 2 is skipped and entries 0, 1, 3 and 4 are added.
        if (to != Tab) handlers.push_back({kTabClicks[static_cast<size_t>(to)], std::move(callback)});
    };
    addTab(TuningTab::Engine, ObserverCallback::Bind<&ToTab<TuningTab::Engine>>());
    addTab(TuningTab::Transmission, ObserverCallback::Bind<&ToTab<TuningTab::Transmission>>());
    addTab(TuningTab::Body, ObserverCallback::Bind<&ToTab<TuningTab::Body>>());
    addTab(TuningTab::Suspension, ObserverCallback::Bind<&ToTab<TuningTab::Suspension>>());
    addTab(TuningTab::Wheels, ObserverCallback::Bind<&ToTab<TuningTab::Wheels>>());
    // The edit handlers join the same list, so they are subscribed and removed together with the
    // navigation and react only while the tab is open.
    for (MenuHandler& handler : MenuTuning::TabHandlers(Tab)) {
        handlers.push_back(std::move(handler));
    }
    return handlers;
}

template <TuningTab Tab>
void StateMenuTuningTab<Tab>::Activate() {
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(kActivated[static_cast<size_t>(Tab)]);
}

template <TuningTab Tab>
void StateMenuTuningTab<Tab>::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    // Handlers() is rebuilt here and has to yield the same pairs as in Activate, so its content
    // must not depend on state that changes while the tab is open.
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(kDeactivated[static_cast<size_t>(Tab)]);
}

template <TuningTab Tab>
bool StateMenuTuningTab<Tab>::IsActive() {
    return active_;
}

template <TuningTab Tab>
void StateMenuTuningTab<Tab>::ResetForTests() {
    active_ = false;
}

// The member bodies are in this source file and the header declares these instantiations extern,
// so a tab without a line here would fail to link.
template class StateMenuTuningTab<TuningTab::Engine>;
template class StateMenuTuningTab<TuningTab::Transmission>;
template class StateMenuTuningTab<TuningTab::Body>;
template class StateMenuTuningTab<TuningTab::Suspension>;
template class StateMenuTuningTab<TuningTab::Wheels>;

}  // namespace zephrin
