#pragma once

#include "car/CarRaceView.h"

namespace zephrin::testing {

/// While it lives, the cars' damage sees a running race with no replay playing (tests and benchmarks
/// that wreck cars without the race state machine).
class RunningRace {
public:
    RunningRace() { CarRaceView::Install([] { return true; }, nullptr, nullptr); }
    ~RunningRace() { CarRaceView::Install(nullptr, nullptr, nullptr); }
    RunningRace(const RunningRace&) = delete;
    RunningRace& operator=(const RunningRace&) = delete;
};

}  // namespace zephrin::testing
