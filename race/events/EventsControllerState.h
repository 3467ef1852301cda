#pragma once

#include "core/services/DeviceUptimeClock.h"
#include "engine/random/RandomGenerator.h"
#include "engine/tasks/Task.h"
#include "race/events/EventsController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zephrin {

/// The static state of EventsController, shared by its source files.
struct EventsControllerState {
    GameContext* context = nullptr;
    std::shared_ptr<EventSettings> settings;
    EventLevels<SinglePlayerData> singlePlayerLevels;
    EventLevels<OpponentRaceData> opponentRaceLevels;
    EventLevels<EnduranceData> enduranceLevels;
    EventLevels<TandemData> tandemLevels;
    int32_t totalChance = 0;
    std::vector<std::shared_ptr<AEvent>> events;
    engine::TaskHandle refreshRoutine;
    bool eventsMenuOpen = false;
    /// Device-uptime seconds at the last timer checkpoint.
    int64_t lastCheckpoint = 0;
    /// Seconds of the period left at that checkpoint.
    int64_t remainingSeconds = 0;
    engine::RandomGenerator random{0};
    std::shared_ptr<AEvent> pendingEvent;
    EventsController::DayOfYearSource dayOfYear;
    bool subscribed = false;

    static EventsControllerState& Get();
    /// The settings, or the designer defaults before start-up gave them.
    const EventSettings& Settings() const;
};

inline int64_t DeviceUptime() { return DeviceUptimeClock::UptimeSeconds(); }

}  // namespace zephrin
