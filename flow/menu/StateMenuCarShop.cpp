#include "flow/menu/StateMenuCarShop.h"

#include "flow/menu/MenuNavigation.h"

namespace zephrin {

namespace {
constexpr const char* kStandInText = "the car shop (catalogue, preview, purchase) is not built yet";
}  // namespace

engine::Task StateMenuCarShop::Initialize() {
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuCarShop", kStandInText);
    co_await engine::NextFrame{};
}

std::vector<MenuHandler> StateMenuCarShop::Handlers() {
    using Nav = MenuNavigation<StateMenuCarShop>;
    return {
        {DataType::UI_Menu_CarShop, ObserverCallback::Bind<&Nav::ToIdle>()},
        {DataType::UI_Menu_CarShop_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
    };
}

void StateMenuCarShop::Activate() {
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuCarShop", kStandInText);
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuCarShop_Activated);
}

void StateMenuCarShop::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuCarShop_Deactivated);
}

bool StateMenuCarShop::IsActive() { return active_; }

void StateMenuCarShop::ResetForTests() {
    active_ = false;
    loggedStandIn_ = false;
}

}  // namespace zephrin
