#pragma once

namespace zephrin {

class CarController;

/// What the car's damage asks of the race and the replays, which live above the car: whether the
/// race runs, whether a car takes the player's thresholds and whether a replay plays recorded
/// effects back. Start-up fills it in; until then no race runs, no car is the player's and no replay
/// plays.
class CarRaceView {
public:
    using Flag = bool (*)();
    using CarTest = bool (*)(const CarController* car);

    /// Null functions detach the view again.
    static void Install(Flag raceActive, CarTest playerOrOpponentCar, Flag replayPlayingBack);

    static bool RaceActive();
    /// The player's car or, in an opponent race, one of its opponents.
    static bool IsPlayerOrOpponentCar(const CarController* car);
    static bool ReplayPlayingBack();
};

}  // namespace zephrin
