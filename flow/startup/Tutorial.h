#pragma once

#include <cstdint>
#include <functional>

namespace zephrin {

class GameContext;

/// Chooses the first state after the boot: on the first launch the tutorial race on the tutorial's
/// global-map road, otherwise the menu; and shows the post-tutorial message once per installation,
/// the first time the menu is idle after that race.
class Tutorial {
public:
    Tutorial() = delete;

    /// The two hand-overs of the choice: the tutorial race and the menu as after a fresh launch.
    struct Exits {
        std::function<void()> startRace;
        std::function<void()> openMenu;
    };

    /// Keeps the context and listens for the end of the boot and for the idle menu.
    static void Initialize(GameContext& context);
    /// The launch count of the last finished boot; 0 before one.
    static int32_t LaunchCount();
    /// Replaces the hand-overs (StateRace::Activate and StateMenu::Activate(false)); empty ones are
    /// left out, so the choice can be watched without running either machine.
    static void SetExits(Exits exits);
    /// Unsubscribes and returns every static field to its initial value.
    static void ResetForTests();

private:
    static void StartManager_Finished();
    static void OnMenuIdleActivated();
    static bool StartTutorialRace();
};

}  // namespace zephrin
