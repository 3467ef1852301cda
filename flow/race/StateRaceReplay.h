#pragma once

namespace zephrin {

/// Stand-in for the replay of the race just driven: replays are not built yet, so it goes straight
/// back to the race-end screen. The race has no recorded replay with the recorder stand-in, so the
/// end screen does not send it here in practice.
class StateRaceReplay {
public:
    StateRaceReplay() = delete;

    /// `roadDistance`: the player's road distance where the replay would start, m.
    static void Activate(float roadDistance);
    /// Never active while it is a stand-in.
    static bool IsActive();
    static void ResetForTests();
};

}  // namespace zephrin
