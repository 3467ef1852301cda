/*
 * Forwards three yes-or-no questions to function pointers held in one shared static struct, and
 * answers false for a pointer that is null.
 */
#include "car/CarRaceView.h"

namespace zephrin {

namespace {
struct Functions {
    CarRaceView::Flag raceActive = nullptr;
    CarRaceView::CarTest playerOrOpponentCar = nullptr;
    CarRaceView::Flag replayPlayingBack = nullptr;
};

// The static is built on first use, so Install may run during another file's static
// initialisation.
Functions& Installed() {
    static Functions functions;
    return functions;
}
}  // namespace

void CarRaceView::Install(Flag raceActive, CarTest playerOrOpponentCar, Flag replayPlayingBack) {
    // Replaces all three together; a null argument clears an earlier function.
    Installed() = {raceActive, playerOrOpponentCar, replayPlayingBack};
}

bool CarRaceView::RaceActive() { return Installed().raceActive != nullptr && Installed().raceActive(); }

bool CarRaceView::IsPlayerOrOpponentCar(const CarController* car) {
    return Installed().playerOrOpponentCar != nullptr && Installed().playerOrOpponentCar(car);
}

bool CarRaceView::ReplayPlayingBack() {
    return Installed().replayPlayingBack != nullptr && Installed().replayPlayingBack();
}

}  // namespace zephrin
