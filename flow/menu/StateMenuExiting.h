#pragma once

#include "engine/tasks/Task.h"
#include "flow/menu/MenuStateId.h"

#include <cstdint>

namespace zephrin {

/// The last state of every stay in the menu: clears the scenery, the menu car and the road on
/// successive frames and, when the road generator reports the road cleared, hands over to the race.
/// The wait for that report has no time limit; a generator that cannot clear is logged.
class StateMenuExiting {
public:
    static constexpr MenuStateId kId = MenuStateId::Exiting;

    StateMenuExiting() = delete;
    /// Start-up routine: waits one frame.
    static engine::Task Initialize();
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    static void Deactivate();
    static engine::Task ClearRoutine();
    /// Called by the road generator when its road is cleared.
    static void OnRoadCleared();

    static inline bool active_ = false;
    static inline int32_t clearedHandler_ = 0;
    static inline engine::TaskHandle routine_{};
};

}  // namespace zephrin
