#include "flow/race/StateRaceReplay.h"

#include "engine/log/Log.h"
#include "flow/race/StateRaceEnd.h"

namespace zephrin {

void StateRaceReplay::Activate(float /*roadDistance*/) {
    engine::Log::Info("StateRaceReplay: stand-in, replays are not built yet");
    StateRaceEnd::Activate(true);
}

bool StateRaceReplay::IsActive() {
    return false;
}

void StateRaceReplay::ResetForTests() {}

}  // namespace zephrin
