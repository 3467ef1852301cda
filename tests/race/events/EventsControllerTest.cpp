/*
 * Drives the events controller through stored preferences, a settable day and uptime, and routed
 * messages. Start and Restart act as a launch and a relaunch over the same preferences, so what a
 * test expects to survive Restart has to come from storage. The tests go from the day seed and the
 * drawing of the list to loading and the countdown, then follow a clicked event through warnings
 * and restarts to its result. The controller keeps static state, so a case that needs a list drawn
 * from scratch wipes the preferences and resets it first.
 */
#include "race/events/EventsController.h"

#include "EventsFixture.h"
#include "car/CarController.h"
#include "car/tires/TiresManager.h"
#include "core/context/SinglePlayerResult.h"
#include "data/gamedata/SlotCarData.h"
#include "data/gamedata/TireData.h"
#include "engine/log/Log.h"
#include "race/events/EventEndurance.h"
#include "race/events/EventOpponentRace.h"
#include "race/events/EventSinglePlayer.h"
#include "race/events/EventTandem.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace zephrin {
namespace {

using Events = EventsFixture;

// Says that the fixed counts add up to 4 while 5 events are wanted, so random kinds are used. The
// numbers are part of the text and tie it to the case with the range {5, 6}.
constexpr const char* kMismatch =
    "EventsController.GenerateEvents: сумма фиксированных типов (4) не совпадает с количеством событий (5). "
    "Используется случайный выбор типов.";
// Logged when the counts add up but a kind has too few different levels to fill its share.
constexpr const char* kTooFewLevels =
    "EventsController.GenerateEvents: недостаточно уникальных конфигов для фиксированного распределения типов. "
    "Используется случайный выбор типов.";
// Logged when no kind with levels left has a chance above zero; the list then ends early.
constexpr const char* kNoType =
    "EventsController.GenerateEvents: не удалось выбрать доступный тип заезда. Проверьте шансы и наборы уровней";

// ---- Day seed --------------------------------------------------------------------------------------

TEST_F(Events, EachStartOnTheSameDayTakesTheLastSeedPlusAHundredAndANewDayStartsFromItsNumber) {
    struct Case {
        int32_t day;
        int32_t seed;
    };
    // Only the last day and its seed are stored. Day 45 gives 45, 145 and 245; after day 46 a
    // return to 45 starts at 45 again, because the stored day no longer matches.
    for (const Case& c : {Case{45, 45}, Case{45, 145}, Case{45, 245}, Case{46, 46}, Case{46, 146}, Case{45, 45}}) {
        day = c.day;
        EXPECT_EQ(EventsController::ComputeDaySeed(), c.seed) << "day " << c.day;
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_LastSeed", 0), c.seed);
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_LDOY", -1), c.day);
    }
}

// The seed is computed on each start, before it matters whether a list has to be drawn. The
// relaunch moves it from 45 to 145, yet the events stay the same.
TEST_F(Events, ASecondStartOnTheSameDayGrowsTheSeedEvenWhenTheStoredListIsKept) {
    Start();
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_LastSeed", 0), 45);
    const std::vector<std::string> first = Describe(EventsController::Events());
    Restart();
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_LastSeed", 0), 145);
    EXPECT_EQ(Describe(EventsController::Events()), first) << "the stored list is loaded, not drawn again";
}

TEST_F(Events, TheSameDaySeedDrawsTheSameListAndAnotherSeedMayNot) {
    std::map<int32_t, std::vector<std::string>> lists;
    for (const int32_t d : {45, 45, 200}) {
        // Without the wipe the second start on day 45 would use seed 145 and could draw a
        // different list.
        CryptoPlayerPrefs::DeleteAll();
        EventsController::ResetForTests();
        EventsController::SetDayOfYearSource([d] { return d; });
        settings->EventsRange = {5, 6};  // random kinds: every draw of the day's generator shows
        Start();
        const std::vector<std::string> list = Describe(EventsController::Events());
        // Only the repeated day is compared. Day 200 may happen to give the same list, so nothing
        // is asserted about it.
        if (lists.count(d) != 0) {
            EXPECT_EQ(list, lists[d]) << "day " << d;
        }
        lists[d] = list;
    }
}

// ---- Generation ------------------------------------------------------------------------------------

TEST_F(Events, FixedCountsThatMatchTheEventCountGiveOneShuffledEventOfEachKind) {
    // One event of each kind adds up to the event count of four, so the fixed distribution applies
    // and no error is logged. The order is shuffled, which is why the kinds are compared as a
    // multiset, but each event's index must equal its place in the list, since the index forms its
    // storage keys.
    engine::LogCapture log;
    Start();
    const auto& events = EventsController::Events();
    ASSERT_EQ(events.size(), 4u);
    std::multiset<RaceType> kinds;
    for (std::size_t i = 0; i < events.size(); ++i) {
        kinds.insert(events[i]->EventRaceType());
        EXPECT_EQ(events[i]->index, static_cast<int32_t>(i));
        EXPECT_EQ(CryptoPlayerPrefs::GetInt(AEvent::Key("E_Type", events[i]->index), -1),
                  static_cast<int32_t>(events[i]->EventRaceType()));
        EXPECT_EQ(CryptoPlayerPrefs::GetString(AEvent::Key("E_Level", events[i]->index)), events[i]->LevelKey());
        EXPECT_TRUE(events[i]->IsActive());
        EXPECT_EQ(events[i]->attempts, 0);
        EXPECT_GT(events[i]->raceSeed, 0);
    }
    EXPECT_EQ(kinds, (std::multiset<RaceType>{RaceType::SinglePlayer, RaceType::OpponentRace, RaceType::Tandem,
                                              RaceType::Endurance}));
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_Count", 0), 4);
    // The shared context must hold the very same event objects as the controller, not copies: the
    // comparison is by pointer.
    EXPECT_EQ(context.Events, events);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(Events, CountsThatCannotBeMetFallBackToRandomKindsWithTheirErrorAndNeverReuseALevel) {
    struct Case {
        const char* name;
        engine::Vector2Int eventsRange;
        int32_t singlePlayerCount;
        const char* error;
        std::size_t events;
    };
    // In the first case the counts add up to 4 against 5 wanted. In the second, 3 drift events and
    // 3 others match the 6 wanted, but there are only two drift levels. Both fall back to random
    // kinds and still reach the full count.
    const Case cases[] = {
        {"the sum differs from the count", {5, 6}, 1, kMismatch, 5},
        {"a kind has fewer levels than its count", {6, 6}, 3, kTooFewLevels, 6},
    };
    for (const Case& c : cases) {
        CryptoPlayerPrefs::DeleteAll();
        EventsController::ResetForTests();
        EventsController::SetDayOfYearSource([this] { return day; });
        settings->EventsRange = c.eventsRange;
        settings->SinglePlayerEventsCount = c.singlePlayerCount;
        engine::LogCapture log;
        Start();
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, c.error)) << c.name;
        const std::vector<std::string> list = Describe(EventsController::Events());
        EXPECT_EQ(list.size(), c.events) << c.name;
        // A set drops repeats, so equal sizes mean that no two events in the list are described
        // alike.
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size()) << c.name;
    }
}

TEST_F(Events, RandomKindsStopWhenNoKindWithLevelsLeftHasAChanceAndTheShorterListIsStored) {
    // Five events are wanted, but only the drift kind has a positive chance; -5 counts as none.
    // Its two levels are used up after two picks, and the stored count must be the 2 events made,
    // not the 5 asked for, or the next load would look for missing ones.
    settings->EventsRange = {5, 5};
    settings->SinglePlayerChance = 10;
    settings->OpponentRaceChance = 0;
    settings->TandemChance = 0;
    settings->EnduranceChance = -5;
    engine::LogCapture log;
    Start();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, kNoType));
    EXPECT_EQ(Describe(EventsController::Events()).size(), 2u) << "both drift levels, then no kind is left";
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_Count", 0), 2);
}

TEST_F(Events, LevelsArePickedByTheirPlaceInTheDataTable) {
    // The same seed picks the same places: swapping the table's order swaps the levels picked.
    const auto onlyDrift = [this](std::vector<const char*> keys) {
        // Both calls have to start from the same day with empty preferences, so that they draw
        // with the same seed and only the table order differs.
        CryptoPlayerPrefs::DeleteAll();
        EventsController::ResetForTests();
        EventsController::SetDayOfYearSource([this] { return day; });
        singlePlayer.Clear();
        for (const char* key : keys) {
            singlePlayer.Set(key, Level<SinglePlayerData>(key));
        }
        opponentRace.Clear();
        endurance.Clear();
        tandem.Clear();
        // One event wanted and one fixed drift event: the counts match, so the only choice left is
        // which of the two levels to take.
        settings->EventsRange = {1, 1};
        settings->SinglePlayerEventsCount = 1;
        settings->OpponentRaceEventsCount = 0;
        settings->TandemEventsCount = 0;
        settings->EnduranceEventsCountRange = {0, 0};
        Start();
        return EventsController::Events().front()->LevelKey();
    };
    const std::string forward = onlyDrift({"Zeta", "Alpha"});
    const std::string backward = onlyDrift({"Alpha", "Zeta"});
    // If the level were picked from sorted keys, both orders would give the same one.
    EXPECT_NE(forward, backward);
}

TEST_F(Events, AFirstLaunchForcesOneSpecialCarAndOtherwiseAtMostOneEventHasOne) {
    for (const auto& [key, level] : singlePlayer) {
        level->SpecialCars = Pool(2);
    }
    for (const auto& [key, level] : endurance) {
        level->SpecialCars = Pool(2);
    }
    for (const auto& [key, level] : tandem) {
        level->SpecialCars = Pool(2);
    }
    for (const auto& [key, level] : opponentRace) {
        level->SpecialCars = Pool(2);
    }
    // A fresh installation: no launch counted yet and no list stored.
    Start();
    // Reads the list anew on each call, since GenerateEvents below replaces it.
    const auto count = [] {
        return std::count_if(EventsController::Events().begin(), EventsController::Events().end(),
                             [](const auto& event) { return event->HasSpecialCar(); });
    };
    EXPECT_EQ(count(), 1) << "forced, though the chance is (0, 0)";
    for (const auto& event : EventsController::Events()) {
        std::string car;
        std::string tuning;
        std::string paint;
        if (event->TryGetSpecialCar(car, tuning, paint)) {
            EXPECT_EQ(car.rfind("Car", 0), 0u) << "trimmed: '" << car << "'";
            // The three values have to come from the same pool entry: Car1 goes with Tuning1 and
            // Paint1.
            EXPECT_EQ(tuning, "Tuning" + car.substr(3));
            EXPECT_EQ(paint, "Paint" + car.substr(3));
        }
    }
    // The chance {1, 1} makes each roll succeed, so a count of one can only come from the limit
    // per list.
    settings->specialCarChance = {1, 1};
    EventsController::GenerateEvents(false);
    EXPECT_EQ(count(), 1) << "every event would roll one; only the first keeps it";
    EXPECT_TRUE(EventsController::Events().front()->HasSpecialCar());
}

// ---- Loading ---------------------------------------------------------------------------------------

TEST_F(Events, ARestartFindsTheEventsWithTheirAttemptsAndState) {
    Start();
    const std::vector<std::string> list = Describe(EventsController::Events());
    EventsController::Events()[1]->AddAttempt();
    EventsController::Events()[1]->AddAttempt();
    EventsController::Events()[2]->SetState(AEvent::State::Failed, false);
    const int32_t seed = EventsController::Events()[1]->raceSeed;
    clock->Advance(120.0);
    engine::LogCapture log;
    Restart();
    ASSERT_EQ(Describe(EventsController::Events()), list);
    EXPECT_EQ(EventsController::Events()[1]->attempts, 2);
    EXPECT_EQ(EventsController::Events()[1]->raceSeed, seed);
    EXPECT_EQ(EventsController::Events()[2]->CurrentState(), AEvent::State::Failed);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// One bad entry costs the whole list. Each case starts normally, damages one stored value and
// relaunches; the log must name the cause and then the failed load, and four new events must
// replace the old ones.
TEST_F(Events, AStoredListThatCannotBeRebuiltIsReplacedAndTheLossIsLogged) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* error;
    };
    const Case cases[] = {
        {"an unknown level", [] { CryptoPlayerPrefs::SetString(AEvent::Key("E_Level", 2), "Gone"); },
         " Gone"},
        {"a missing level key", [] { CryptoPlayerPrefs::DeleteKey(AEvent::Key("E_Level", 1)); },
         "EventsController.LoadEvents: не найден key E_Level1"},
        {"an unknown kind", [] { CryptoPlayerPrefs::SetInt(AEvent::Key("E_Type", 0), 4); },
         "EventsController.LoadEvents: не поддерживается TimeRace"},
        {"a special car outside its pool",
         [this] {
             // The pool has to exist before the relaunch. Without one, a stored car index is only
             // logged and ignored; with a pool of one, index 5 is out of range and ends the load.
             for (const auto& [key, level] : singlePlayer) {
                 level->SpecialCars = Pool(1);
             }
             for (const auto& event : EventsController::Events()) {
                 if (event->EventRaceType() == RaceType::SinglePlayer) {
                     CryptoPlayerPrefs::SetInt(AEvent::Key("E_Car", event->index), 5);
                 }
             }
         },
         "EventsController.LoadEvents: "},
    };
    for (const Case& c : cases) {
        CryptoPlayerPrefs::DeleteAll();
        EventsController::ResetForTests();
        // Takes away any pool that an earlier case gave to the shared levels.
        for (const auto& [key, level] : singlePlayer) {
            level->SpecialCars = nullptr;
        }
        // With launches already on record, the start does not count as the first one, which would
        // force a special car.
        CryptoPlayerPrefs::SetInt("launchCountKey", 3);
        Start();
        for (const auto& event : EventsController::Events()) {
            // Marks the old events with one attempt each, so the zeros checked after the relaunch
            // prove that the list is new.
            event->AddAttempt();
        }
        c.spoil();
        engine::LogCapture log;
        Restart();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EventsController.LoadRoutine: ")) << c.name;
        ASSERT_EQ(EventsController::Events().size(), 4u) << c.name;
        for (const auto& event : EventsController::Events()) {
            EXPECT_EQ(event->attempts, 0) << c.name << ": a new list starts fresh";
        }
    }
}

// ---- Timer -----------------------------------------------------------------------------------------

TEST_F(Events, SixtyFourBitValuesAreStoredAsTheirLowAndHighWords) {
    // Preferences hold 32-bit integers, so a value is cut into two words. (2 << 32) + 7 becomes 7
    // and 2, and -3 becomes -3 and -1. 0xffffffff is the telling case: its low word is stored as
    // -1, and reading must widen it without its sign, or the result would be -1.
    for (const int64_t value : {int64_t{0}, int64_t{5}, int64_t{0xffffffff}, (int64_t{2} << 32) + 7, int64_t{-3}}) {
        EventsController::StoreSplit("E_LastDateL", "E_LastDateH", value);
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_LastDateL", 99), static_cast<int32_t>(static_cast<uint32_t>(value)));
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("E_LastDateH", 99), static_cast<int32_t>(value >> 32));
        EXPECT_EQ(EventsController::ReadSplit("E_LastDateL", "E_LastDateH"), value);
    }
}

// Time is counted from the last stored checkpoint, not from the last reading: at 1059 that is 600
// - 59 = 541. When the uptime falls below the checkpoint, the elapsed time is unknown and counts
// as zero. From the new checkpoint at 5, the remaining 540 seconds end at 545.
TEST_F(Events, TheTimerStoresOnceAMinuteAndCountsNothingWhileTheUptimeWentBack) {
    Start();  // a full period of 600 s from uptime 1000
    const auto stored = [] {
        return std::pair(EventsController::ReadSplit("E_LastDateL", "E_LastDateH"),
                         EventsController::ReadSplit("E_RemainingL", "E_RemainingH"));
    };
    ASSERT_EQ(stored(), std::pair(int64_t{1000}, int64_t{600}));
    struct Step {
        double uptime;
        bool ranOut;
        int64_t left;
        std::pair<int64_t, int64_t> stored;
    };
    const Step steps[] = {
        {1030.0, false, 570, {1000, 600}},  // under a minute: shown, not stored
        {1059.0, false, 541, {1000, 600}},
        {1060.0, false, 540, {1060, 540}},  // a minute: checkpoint
        {5.0, false, 540, {5, 540}},        // the device restarted: nothing elapsed, checkpoint moves
        {35.0, false, 510, {5, 540}},
        {545.0, true, 0, {545, 0}},         // ran out
    };
    // The steps build on each other: each reading starts from the checkpoint the earlier ones
    // left, so reordering them changes the expected values.
    for (const Step& step : steps) {
        clock->SetSecondsSinceBoot(step.uptime);
        const EventsController::TimerReading reading = EventsController::UpdateTimer();
        EXPECT_EQ(reading.ranOut, step.ranOut) << step.uptime;
        EXPECT_EQ(reading.secondsLeft, step.left) << step.uptime;
        EXPECT_EQ(stored(), step.stored) << step.uptime;
    }
}

TEST_F(Events, TheEventsMenuShowsTheSecondsLeftAndStoresThemWhenItCloses) {
    Start();
    std::vector<int64_t> shown;
    DataRouter::Subscribe(DataType::Events_Timer_Update,
                          ObserverCallback::FromFunction(this, [&shown] {
                              shown.push_back(DataRouter::GetData<int64_t>(DataType::Events_Timer_Update));
                          }, "Shown"));
    clock->Advance(30.0);
    // Opening the menu publishes the time at once, without a frame being run. Only 30 seconds have
    // passed, so storage still holds 600.
    DataRouter::Publish(DataType::StateMenuEvents_Activated, int32_t{0});
    ASSERT_EQ(shown, std::vector<int64_t>{570});
    EXPECT_EQ(EventsController::ReadSplit("E_RemainingL", "E_RemainingH"), 600);
    clock->Advance(10.0);
    // Just 40 seconds have passed since the checkpoint, less than the minute that normally
    // triggers a store, so closing the menu has to write it by itself: uptime 1040 and 560 left.
    DataRouter::Publish(DataType::StateMenuEvents_Deactivated, int32_t{0});
    EXPECT_EQ(EventsController::ReadSplit("E_LastDateL", "E_LastDateH"), 1040);
    EXPECT_EQ(EventsController::ReadSplit("E_RemainingL", "E_RemainingH"), 560);
}

TEST_F(Events, APeriodThatRunsOutRegeneratesTheListWhileTheGameRunsAndAtTheNextStart) {
    Start();
    int generated = 0;
    // Subscribed after Start, so the list drawn at launch is not counted.
    DataRouter::Subscribe(DataType::Events_Generated,
                          ObserverCallback::FromFunction(this, [&generated] { ++generated; }, "Generated"));
    EventsController::Events()[0]->AddAttempt();
    world.SetFrameInterval(0.5);
    clock->Advance(599.0);
    // Frames let the controller's periodic check run; the uptime moves only through the clock.
    // After 599 seconds one is left and nothing happens, and one more second ends the period.
    world.Frame(4);
    EXPECT_EQ(generated, 0);
    clock->Advance(1.0);
    world.Frame(4);
    EXPECT_EQ(generated, 1);
    EXPECT_EQ(EventsController::Events()[0]->attempts, 0);
    EXPECT_EQ(EventsController::ReadSplit("E_RemainingL", "E_RemainingH"), 600) << "a full new period";

    EventsController::Events()[0]->AddAttempt();
    clock->Advance(700.0);  // the game was closed past the period's end
    Restart();
    EXPECT_EQ(EventsController::Events()[0]->attempts, 0);
    // The new period starts at the moment of the relaunch: 1000 + 600 + 700 = 2300, not at the
    // point where the old one ran out.
    EXPECT_EQ(EventsController::ReadSplit("E_LastDateL", "E_LastDateH"), 2300);
}

TEST_F(Events, AStoredPeriodLongerThanTheSettingsIsCutToIt) {
    Start();
    // Stores far more seconds than a period has, as damaged data might, and reloads only the
    // timer; the remainder is cut to 600.
    EventsController::StoreSplit("E_RemainingL", "E_RemainingH", int64_t{1} << 40);
    EventsController::LoadTimer();
    EXPECT_EQ(EventsController::RemainingSeconds(), 600);
}

// ---- From a click to the race and its result -------------------------------------------------------

class EventsRace : public EventsFixture {
protected:
    // Starts the controller, finds the drift event of the generated list and puts a car and two
    // tire types into the context. It also records the two warnings and the race start in the
    // order they arrive, which is what the tests compare. The drift pointer stays null if the list
    // holds no such event, so tests that dereference it assert it first.
    EventsRace() {
        Start();
        for (const auto& event : EventsController::Events()) {
            if (auto sp = std::dynamic_pointer_cast<EventSinglePlayer>(event)) {
                drift = sp;
            }
        }
        sport->Key = "TireSport";
        sport->Sort = 2;
        street->Key = "TireStreet";
        street->Sort = 0;
        context.TireData = {{"TireSport", sport}, {"TireStreet", street}};
        car = &carObject.AddComponent<CarController>();
        context.PlayerCar = engine::Ref<CarController>(car);
        for (const DataType type : {DataType::UI_Event_DriftTireWarning, DataType::UI_Event_DriftPowerWarning,
                                    DataType::Event_StartRace}) {
            DataRouter::Subscribe(type, ObserverCallback::FromFunction(this, [this, type] {
                heard.push_back(std::string(DataTypeName(type)));
            }, "Heard"));
        }
    }
    // The tire slot set by a test is static and would otherwise reach the next one.
    ~EventsRace() override { TiresManager::ResetForTests(); }

    // The parameter type turns a drift event into a base pointer, so each kind is published with
    // the same payload type.
    void Click(const std::shared_ptr<AEvent>& event) {
        DataRouter::Publish(DataType::UI_Menu_Event_LevelClicked, event);
    }

    std::shared_ptr<EventSinglePlayer> drift;
    std::shared_ptr<TireData> sport = std::make_shared<TireData>();
    std::shared_ptr<TireData> street = std::make_shared<TireData>();
    engine::GameObject& carObject = engine::GameObject::Create("Car");
    CarController* car = nullptr;
    std::vector<std::string> heard;
};

// The tire warning comes first, and the power warning only after it is continued. Power 279 warns
// and 300 does not. After a cancel the event is forgotten, so the late continue in the second case
// starts nothing. A special car skips both checks, even with sport tires and power 100.
TEST_F(EventsRace, ADriftEventInTheOwnCarWarnsOfSportTiresAndLowPowerBeforeItStarts) {
    struct Case {
        const char* name;
        const char* tire;
        int32_t power;
        bool specialCar;
        std::vector<DataType> answers;
        std::vector<std::string> heard;
        bool started;
    };
    const Case cases[] = {
        {"both warnings, both continued", "TireSport", 250, false,
         {DataType::UI_Event_DriftTireWarningContinue, DataType::UI_Event_DriftPowerWarningContinue},
         {"UI_Event_DriftTireWarning", "UI_Event_DriftPowerWarning", "Event_StartRace"}, true},
        {"cancelled at the power warning", "TireSport", 250, false,
         {DataType::UI_Event_DriftTireWarningContinue, DataType::UI_Event_DriftPowerWarningCancel,
          DataType::UI_Event_DriftPowerWarningContinue},
         {"UI_Event_DriftTireWarning", "UI_Event_DriftPowerWarning"}, false},
        {"street tires and enough power", "TireStreet", 300, false, {}, {"Event_StartRace"}, true},
        {"street tires, low power", "TireStreet", 279, false, {DataType::UI_Event_DriftPowerWarningContinue},
         {"UI_Event_DriftPowerWarning", "Event_StartRace"}, true},
        {"a special car starts at once", "TireSport", 100, true, {}, {"Event_StartRace"}, true},
    };
    ASSERT_NE(drift, nullptr);
    for (const Case& c : cases) {
        heard.clear();
        context.SelectedEvent = nullptr;
        TiresManager::UseTemporarySlot(std::make_shared<SlotCarData>(), c.tire);
        car->maxPower = c.power;
        // Sets the index directly, without a roll, so that one event can serve the cases with and
        // without a special car.
        drift->specialCarIndex = c.specialCar ? 0 : -1;
        Click(drift);
        for (const DataType answer : c.answers) {
            DataRouter::Publish(answer, int32_t{0});
        }
        EXPECT_EQ(heard, c.heard) << c.name;
        EXPECT_EQ(context.SelectedEvent == drift, c.started) << c.name;
        // Nothing may stay pending after the answers, whether the race was started or cancelled.
        EXPECT_EQ(EventsController::PendingEvent(), nullptr) << c.name;
    }
}

// Sport tires and power 100 would bring up both warnings for a drift event, yet the other kinds
// start straight away. The drift event then waits at its first warning, and closing the menu has
// to drop it, or a later continue could start a race nobody is looking at.
TEST_F(EventsRace, OtherKindsStartAtOnceAndAClosedMenuForgetsAPendingEvent) {
    TiresManager::UseTemporarySlot(std::make_shared<SlotCarData>(), "TireSport");
    car->maxPower = 100;
    for (const auto& event : EventsController::Events()) {
        if (event != drift) {
            heard.clear();
            Click(event);
            EXPECT_EQ(heard, std::vector<std::string>{"Event_StartRace"}) << event->Name();
            EXPECT_EQ(context.SelectedEvent, event);
            EXPECT_EQ(context.RaceType, event->EventRaceType());
            EXPECT_EQ(context.SelectedEventIndex, event->index);
        }
    }
    Click(drift);
    ASSERT_EQ(EventsController::PendingEvent(), drift);
    DataRouter::Publish(DataType::StateMenuEvents_Deactivated, int32_t{0});
    EXPECT_EQ(EventsController::PendingEvent(), nullptr);
}

TEST_F(EventsRace, ARestartCostsAnAttemptAndOneWithoutAttemptsLeftIsAPracticeRun) {
    ASSERT_NE(drift, nullptr);
    context.SelectedEvent = drift;
    context.RaceFromEvent = true;
    const int32_t max = drift->MaxAttempts();
    // Leaves exactly one attempt. The first restart spends it and is still a counted race; the
    // second finds none left, marks the run as practice and closes the event, which has no rank
    // and therefore fails. The count stays at the limit.
    drift->SetAttempts(max - 1);
    DataRouter::Publish(DataType::StateRaceRestart_Activated, int32_t{0});
    EXPECT_FALSE(context.EventAttemptsExhausted);
    EXPECT_EQ(drift->attempts, max);
    EXPECT_TRUE(drift->IsActive()) << "closed only when a restart finds the attempts used up";
    DataRouter::Publish(DataType::StateRaceRestart_Activated, int32_t{0});
    EXPECT_TRUE(context.EventAttemptsExhausted);
    EXPECT_EQ(drift->attempts, max);
    EXPECT_EQ(drift->CurrentState(), AEvent::State::Failed);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt(AEvent::Key("E_Attempts", drift->index), -1), max);
}

TEST_F(EventsRace, AnEventRacesResultIsAppliedToItsEventAndTheRaceLeftClearsTheEventContext) {
    ASSERT_NE(drift, nullptr);
    // The event shares this level record, so the new ranks apply at once. With two ranks, index 1
    // is the last and completes the event; 250.9 silver pays 250.
    drift->data->RanksNames = {"a", "b"};
    drift->data->RanksRewards = {{100.0f, 0.0f}, {250.9f, 1.0f}};
    context.SelectedEvent = drift;
    context.RaceFromEvent = true;
    std::vector<int32_t> processed;
    DataRouter::Subscribe(DataType::Events_SP_ResultProcessed, ObserverCallback::FromFunction(this, [&] {
        processed.push_back(DataRouter::GetData<SinglePlayerResult>(DataType::Events_SP_ResultProcessed).DriftPoints);
    }, "Processed"));
    SinglePlayerResult result;
    result.DriftPoints = 9000;
    result.RankIdx = 1;
    DataRouter::Publish(DataType::RaceSinglePlayerResultRewardCalculated, result);
    EXPECT_EQ(processed, std::vector<int32_t>{9000});
    EXPECT_EQ(drift->CurrentState(), AEvent::State::Completed);
    EXPECT_EQ(std::pair(drift->rewardSilver, drift->rewardGold), std::pair(250, 1));
    EXPECT_EQ(context.EventPreviousRankIndex, 1);

    engine::LogCapture log;
    // The list has one event of each kind, so any other entry is not a drift event. A drift result
    // sent to it is logged as an error and not reported as processed.
    context.SelectedEvent = EventsController::Events()[drift->index == 0 ? 1 : 0];
    DataRouter::Publish(DataType::RaceSinglePlayerResultRewardCalculated, result);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "EventsController.SinglePlayerResultRewardCalculated: not EventSinglePlayer"));

    DataRouter::Publish(DataType::StateRaceExiting_Deactivated, int32_t{0});
    EXPECT_FALSE(context.RaceFromEvent);
    EXPECT_EQ(context.SelectedEvent, nullptr);
    EXPECT_EQ(context.EventPreviousRankIndex, -1);
    // The selected event alone is not enough: leaving the race has cleared RaceFromEvent, so this
    // result is ignored. The count of 1 also covers the mismatched result above.
    context.SelectedEvent = drift;
    DataRouter::Publish(DataType::RaceSinglePlayerResultRewardCalculated, result);
    EXPECT_EQ(processed.size(), 1u) << "a race outside the events is not an event's";
}

// Asking and drawing are separate steps. The button only publishes the price from the settings;
// the message that the purchase went through brings the new list. The attempt added in between
// tells the old list from the new one, whose first event has none.
TEST_F(EventsRace, ABoughtResetDrawsANewListAndTheResetButtonAsksItsPrice) {
    settings->ResetGold = 25;
    std::vector<int32_t> prices;
    DataRouter::Subscribe(DataType::Events_Reset_Buy, ObserverCallback::FromFunction(this, [&] {
        prices.push_back(DataRouter::GetData<int32_t>(DataType::Events_Reset_Buy));
    }, "Price"));
    DataRouter::Publish(DataType::UI_MenuEvents_Reset, int32_t{0});
    EXPECT_EQ(prices, std::vector<int32_t>{25});
    EventsController::Events()[0]->AddAttempt();
    DataRouter::Publish(DataType::CurrencyPurchaseService_EventResetBought, int32_t{0});
    EXPECT_EQ(EventsController::Events()[0]->attempts, 0);
}

}  // namespace
}  // namespace zephrin
