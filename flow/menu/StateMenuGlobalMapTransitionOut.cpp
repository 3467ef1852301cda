#include "flow/menu/StateMenuGlobalMapTransitionOut.h"

#include "flow/menu/MenuHandlers.h"
#include "flow/menu/StateMenuIdle.h"

namespace zephrin {

void StateMenuGlobalMapTransitionOut::Activate(const std::function<void()>& action) {
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuGlobalMapTransitionOut",
                                 "the camera flight out of the global map is not built yet");
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_TransitionOut_Activated);
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_TransitionOut_Deactivated);
    if (action) {
        action();
    } else {
        StateMenuIdle::Activate();
    }
}

void StateMenuGlobalMapTransitionOut::ResetForTests() { loggedStandIn_ = false; }

}  // namespace zephrin
