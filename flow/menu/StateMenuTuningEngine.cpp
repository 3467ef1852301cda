#include "flow/menu/StateMenuTuningEngine.h"

#include "flow/menu/MenuNavigation.h"

namespace zephrin {

namespace {
constexpr const char* kStandInText = "the tuning screens are not built yet";
}  // namespace

engine::Task StateMenuTuningEngine::Initialize() {
    // Start-up and Activate pass the same flag, so the notice is shared between them and not
    // logged once by each.
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuTuningEngine", kStandInText);
    co_await engine::NextFrame{};
}

std::vector<MenuHandler> StateMenuTuningEngine::Handlers() {
    using Nav = MenuNavigation<StateMenuTuningEngine>;
    return {
        {DataType::UI_Menu_Tuning_Back, ObserverCallback::Bind<&Nav::ToIdle>()},
    };
}

void StateMenuTuningEngine::Activate() {
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuTuningEngine", kStandInText);
    active_ = true;
    MenuHandlers::SubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuTuningEngine_Activated);
}

void StateMenuTuningEngine::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    MenuHandlers::UnsubscribeAll(Handlers());
    MenuHandlers::Announce(DataType::StateMenuTuningEngine_Deactivated);
}

bool StateMenuTuningEngine::IsActive() { return active_; }

// The notice flag is reset as well, otherwise a test could inherit the logged state of an earlier
// one.
void StateMenuTuningEngine::ResetForTests() {
    active_ = false;
    loggedStandIn_ = false;
}

}  // namespace zephrin
