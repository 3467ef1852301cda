#pragma once

namespace zephrin {

/// The photo mode: time stands completely still while the camera blends in real time. Entered
/// from the pause only and left to the pause only; the pause keeps the time it saved.
class StateRacePhoto {
public:
    StateRacePhoto() = delete;

    /// Time scale 0, camera blends on real time, publishes "StateRacePhoto_Activated".
    static void Activate();
    static bool IsActive();
    static void ResetForTests();

private:
    /// `UI_RacePhoto_Close`: back to the pause.
    static void OnClose();
    static void Deactivate();
};

}  // namespace zephrin
