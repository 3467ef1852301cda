#pragma once

#include <functional>

namespace zephrin {

/// The tire screen inside a race. It ends when the player closes it, buys the installed tire or
/// installs another one, and then runs the action its caller gave it: resuming play (opened from
/// play, the chosen tire going onto the running car at once) or a restart.
class StateRaceTire {
public:
    StateRaceTire() = delete;

    /// Keeps the action and the flag, subscribes the tire screen's messages and publishes
    /// "StateRaceTire_Activated"; with `applyTireImmediately` the tire manager learns that the
    /// race's tire screen is open.
    static void Activate(std::function<void()> callbackState, bool applyTireImmediately);
    static bool IsActive();
    static bool AppliesTireImmediately();
    static void ResetForTests();

private:
    static void Close();
    static void OnClose();
    static void OnTireBought();
    static void OnInstalledChanged();
    static void Subscribe(bool on);
};

}  // namespace zephrin
