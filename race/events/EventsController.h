#pragma once

#include "core/messages/RaceType.h"
#include "core/utils/KeyValueList.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class RandomGenerator;
}  // namespace engine

namespace zephrin {

class AEvent;
class EnduranceData;
class EventSettings;
class GameContext;
class OpponentRaceData;
class SinglePlayerData;
class TandemData;

/// A level table by item key, in the order of the data table: generation picks levels by their
/// position, so the same seed gives the same list only while that order holds.
template <typename Level>
using EventLevels = KeyValueList<std::string, std::shared_ptr<Level>>;

/// The static owner of the events screen's races: it draws the day's list from a seed of the
/// calendar day, keeps every event's state in the progress store, runs a refresh period on the
/// device's uptime (so it runs on while the game is closed, not while the device is off),
/// regenerates the list when the period runs out or a reset is bought, turns a click on a card into
/// a race selection (with two warnings for drift events), and applies each event race's outcome.
/// Main thread only.
class EventsController {
public:
    /// The local calendar's day of the year, 1..366.
    using DayOfYearSource = std::function<int32_t()>;

    /// What the refresh timer reads: whether the period ran out, and the seconds left.
    struct TimerReading {
        bool ranOut = false;
        int64_t secondsLeft = 0;
    };

    EventsController() = delete;

    /// Start-up: keeps the context, settings and level tables, loads or generates the list, then
    /// subscribes to the hub for the life of the process.
    static engine::Task Initialize(GameContext& context, const EventLevels<SinglePlayerData>& singlePlayer,
                                   const EventLevels<OpponentRaceData>& opponentRace,
                                   const EventLevels<EnduranceData>& endurance, const EventLevels<TandemData>& tandem);

    /// The day seed: the day of the year, or the last seed + 100 on another start the same day.
    /// Stored, and the generator of every generation is made from it.
    static int32_t ComputeDaySeed();
    /// Rebuilds the stored list; false (logged) when any of it cannot be rebuilt.
    static bool LoadEvents();
    /// A new list: every old event is discarded and every new one starts fresh.
    static void GenerateEvents(bool forceSpecialCar);
    static void SaveEvents();

    /// n events as the fixed counts give them (s drift, o races, t tandems, e endurance), shuffled;
    /// nothing (logged) when the counts do not add up to n or a kind has too few levels.
    static std::optional<std::vector<RaceType>> BuildFixedTypeList(int32_t n, int32_t e, int32_t s, int32_t o,
                                                                   int32_t t, int32_t enduranceLevels,
                                                                   int32_t singlePlayerLevels,
                                                                   int32_t opponentRaceLevels, int32_t tandemLevels);
    /// A kind drawn by the settings' chances among those with levels left; nothing when none can be.
    static std::optional<RaceType> PickRaceType(bool singlePlayerLeft, bool opponentRaceLeft, bool tandemLeft,
                                                bool enduranceLeft);

    static void LoadTimer();
    /// Seconds are of device uptime. Checkpoints (stores) only when a minute has passed since the
    /// last one, when the period ran out or when the uptime went back (the device restarted).
    static TimerReading UpdateTimer();
    static void SaveTimer(int64_t now, int64_t secondsLeft);
    static int64_t LastCheckpoint();
    static int64_t RemainingSeconds();

    static void LevelClicked(const std::shared_ptr<AEvent>& event);
    static bool IsSportTireOrBetterInstalled();
    static void CheckDriftPower(const std::shared_ptr<AEvent>& event);
    /// Puts the event's race into the context (its level, race type, map road, index and the event)
    /// and publishes `Event_StartRace`; an event of no known kind is logged and selects nothing.
    static void StartEvent(const std::shared_ptr<AEvent>& event);

    static const std::vector<std::shared_ptr<AEvent>>& Events();
    static const std::shared_ptr<AEvent>& PendingEvent();
    static bool EventsMenuOpen();
    static GameContext* Context();

    /// A 64-bit value as two ints: the low 32 bits under lowKey, the value shifted right by 32 under highKey.
    static void StoreSplit(std::string_view lowKey, std::string_view highKey, int64_t value);
    static int64_t ReadSplit(std::string_view lowKey, std::string_view highKey);

    static int32_t LocalDayOfYear();
    /// Tests move the calendar; an empty source restores the local clock's.
    static void SetDayOfYearSource(DayOfYearSource source);
    static void ResetForTests();

private:
    static engine::Task LoadRoutine();
    static engine::Task RefreshRoutine();
    static void StartRefreshRoutine();
    static void StopRefreshRoutine();
    static void CalculateRaceTypeChances();
    static void DiscardEvents();
    static void Subscribe();

    static void OnEventsMenuActivated();
    static void OnEventsMenuDeactivated();
    static void OnResetRequested();
    static void OnResetBought();
    static void OnLevelClicked();
    static void OnTireWarningContinue();
    static void OnPowerWarningContinue();
    static void OnPowerWarningCancel();
    static void RaceRestart();
    static void OnRaceEnd();
    static void OnRaceExited();
    static void SinglePlayerResultRewardCalculated();
    static void RaceOpponentRaceResultRewardCalculated();
    static void RaceTandemResultRewardCalculated();
    static void RaceEnduranceResultRewardCalculated();
};

}  // namespace zephrin
