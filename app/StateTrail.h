#pragma once

#include "core/messages/DataType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zephrin::app {

/// One announcement heard on the hub: a state entered or left, or a session milestone.
struct TrailEntry {
    DataType key{};
    std::string name;
    /// Game time when it was heard, s.
    double gameTime = 0.0;
    /// Count of frames run when it was heard.
    int64_t frame = 0;
};

/// Listens to every state announcement of the game ("..._Activated", "..._Deactivated") and the
/// few session milestones (start-up finished, race results and rewards, the till's answers, the
/// tutorial's control request), in the order the hub delivers them. Unsubscribes when destroyed.
class StateTrail {
public:
    StateTrail();
    ~StateTrail();
    StateTrail(const StateTrail&) = delete;
    StateTrail& operator=(const StateTrail&) = delete;

    const std::vector<TrailEntry>& Entries() const { return entries_; }
    /// Entries from `from` on (by position) whose names end with "_Activated".
    std::vector<std::string> ActivatedSince(std::size_t from) const;
    /// Prints each state entered as it is heard.
    void SetEcho(bool echo) { echo_ = echo; }

    /// The state messages this trail listens to.
    static bool IsTrailed(std::string_view name);

private:
    void Heard(DataType key);

    std::vector<TrailEntry> entries_;
    std::vector<DataType> keys_;
    bool echo_ = false;
};

}  // namespace zephrin::app
