#include "flow/menu/StateMenuGlobalMapTransitionIn.h"

#include "flow/menu/MenuHandlers.h"
#include "flow/menu/StateMenuGlobalMap.h"

namespace zephrin {

void StateMenuGlobalMapTransitionIn::Activate() {
    MenuHandlers::LogStandInOnce(loggedStandIn_, "StateMenuGlobalMapTransitionIn",
                                 "the camera flight into the global map is not built yet");
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_TransitionIn_Activated);
    MenuHandlers::Announce(DataType::StateMenuGlobalMap_TransitionIn_Deactivated);
    StateMenuGlobalMap::Activate();
}

void StateMenuGlobalMapTransitionIn::ResetForTests() { loggedStandIn_ = false; }

}  // namespace zephrin
