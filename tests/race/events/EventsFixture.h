/*
 * Sets up what tests of the events controller share. The constructor resets the global state,
 * plugs in a fake clock, a day and an identifier source, and fills the settings and level tables.
 * Start then hands those tables to the controller's start-up task and runs the frames it needs, so
 * a test changes settings, day or clock before calling it. Restart repeats the start over the same
 * saved store, and Describe turns the events into strings that are easy to compare.
 */
#pragma once

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/OpponentRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/platform/FakeBootClock.h"
#include "engine/runtime/TestWorld.h"
#include "race/events/AEvent.h"
#include "race/events/EventsController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin {

/// A clean progress store, a movable uptime clock and calendar, repeatable race seeds and two
/// levels of each kind (opponent races with a full pool of three).
class EventsFixture : public ::testing::Test {
protected:
    EventsFixture() {
        DataRouter::ResetForTests();
        EventsController::ResetForTests();
        CryptoPlayerPrefs::DeleteAll();
        engine::BootClock::SetCurrent(clock);
        EventsController::SetDayOfYearSource([this] { return day; });
        AEvent::SetIdentifierSource([this] {
            // Counts up before use, so the first identifier begins with 7919 and the second with
            // 15838. Restart leaves the counter alone, so the series carries on after it.
            ++identifiers;
            return std::array<uint32_t, 4>{identifiers * 7919u, 0u, 0u, 0u};
        });
        settings->DurationMins = 10;
        settings->EventsRange = {4, 6};
        // One event of each of the four kinds adds up to 4, the lower end of EventsRange.
        settings->SinglePlayerEventsCount = 1;
        settings->OpponentRaceEventsCount = 1;
        settings->TandemEventsCount = 1;
        settings->EnduranceEventsCountRange = {1, 1};
        settings->specialCarChance = {0, 0};
        context.EventSettings = settings;
        context.TaskHost = engine::Ref<engine::Component>(host);
        for (const char* key : {"SP A", "SP B"}) {
            singlePlayer.Set(key, Level<SinglePlayerData>(key));
        }
        for (const char* key : {"OR A", "OR B"}) {
            auto level = Level<OpponentRaceData>(key);
            level->OpponentsPool = Pool(3);
            opponentRace.Set(key, level);
        }
        for (const char* key : {"EN A", "EN B"}) {
            endurance.Set(key, Level<EnduranceData>(key));
        }
        for (const char* key : {"TD A", "TD B"}) {
            tandem.Set(key, Level<TandemData>(key));
        }
    }
    ~EventsFixture() override {
        DataRouter::ResetForTests();
        EventsController::ResetForTests();
        CryptoPlayerPrefs::DeleteAll();
        engine::BootClock::SetCurrent(nullptr);
        // The source captures this fixture, so an empty one takes its place before the fixture is
        // gone.
        AEvent::SetIdentifierSource({});
    }

    template <typename Record>
    static std::shared_ptr<Record> Level(const std::string& key) {
        auto level = std::make_shared<Record>();
        level->Key = key;
        level->FreeRideGM = std::make_shared<FreeRideGMData>();
        return level;
    }
    /// A pool of `count` fully set-up cars, "Car0" and on.
    static std::shared_ptr<OpponentsPoolData> Pool(int count) {
        auto pool = std::make_shared<OpponentsPoolData>();
        for (int i = 0; i < count; ++i) {
            // The id has a space at each end, as in " Car0 ", while tuning and paint have none.
            // The three lists grow together, so one index describes one car.
            pool->OpponentsCarId.push_back(" Car" + std::to_string(i) + " ");
            pool->OpponentTuning.push_back("Tuning" + std::to_string(i));
            pool->OpponentPaint.push_back("Paint" + std::to_string(i));
        }
        pool->MinMaxSpawn = {1.0f, 2.0f};
        return pool;
    }

    /// Start-up of the controller as the boot runs it, then one more frame.
    void Start() {
        host.StartTask(EventsController::Initialize(context, singlePlayer, opponentRace, endurance, tandem));
        world.Frame(2);
    }
    /// The game is closed and started again: the store and the clock stay, the controller is new.
    void Restart() {
        // The resets come first because the day source has to be set on the fresh controller. The
        // identifier source sits on AEvent and is not set again here.
        DataRouter::ResetForTests();
        EventsController::ResetForTests();
        EventsController::SetDayOfYearSource([this] { return day; });
        context.Events.clear();
        Start();
    }
    /// Every event's kind and level, as "SinglePlayer:SP A".
    static std::vector<std::string> Describe(const std::vector<std::shared_ptr<AEvent>>& events) {
        std::vector<std::string> out;
        for (const auto& event : events) {
            out.push_back(std::string(RaceTypeName(event->EventRaceType())) + ":" + event->LevelKey());
        }
        return out;
    }

    // Members are built in this order: the host object comes after the world, and the host
    // component after its object.
    engine::TestWorld world;
    engine::GameObject& hostObject = engine::GameObject::Create("Host");
    engine::Component& host = hostObject.AddComponent<engine::CallRecorder>("Host", false);
    std::shared_ptr<engine::FakeBootClock> clock = std::make_shared<engine::FakeBootClock>(1000.0);
    std::shared_ptr<EventSettings> settings = std::make_shared<EventSettings>();
    int32_t day = 45;
    uint32_t identifiers = 0;
    GameContext context;
    EventLevels<SinglePlayerData> singlePlayer;
    EventLevels<OpponentRaceData> opponentRace;
    EventLevels<EnduranceData> endurance;
    EventLevels<TandemData> tandem;
};

}  // namespace zephrin
