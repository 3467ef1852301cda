/*
 * Drives the menu state machine from the choice of a race to the exit state and checks what it
 * announces, stores and logs. A test opens a state, empties the recorded announcements, publishes
 * a button or purchase message and then compares the new announcements with the expected string.
 * The level lists, the tire screen and the events screen all work on the fixture's GameContext and
 * on static state, so loops over several cases call FreshMenu first. Records for the level clicks
 * come from the JSON below, loaded before each test body.
 */
#include "MenuTestSupport.h"

#include "data/gamedata/LevelRecords.h"
#include "race/events/EventEndurance.h"
#include "engine/log/Log.h"

#include <functional>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::MenuFixture;

// SP1, OR1 and TA1 point to GM2 by key, while the click test puts GM1 into the context beforehand.
// The two keys differ so that a level set by the click can be told from one left alone.
constexpr const char* kLevels = R"json({
  "GM1": {"_qvxSchema": "FreeRideGM", "GenerationLevelIndex": 0},
  "GM2": {"_qvxSchema": "FreeRideGM", "GenerationLevelIndex": 1},
  "FR1": {"_qvxSchema": "FreeRide", "Name": "free"},
  "SP1": {"_qvxSchema": "SinglePlayer", "FreeRideGM": "GM2"},
  "OR1": {"_qvxSchema": "OpponentRace", "FreeRideGM": "GM2"},
  "TA1": {"_qvxSchema": "Tandem", "FreeRideGM": "GM2"},
  "TR1": {"_qvxSchema": "TimeRace", "Name": "time"},
  "FN1": {"_qvxSchema": "FreeRideNew", "Name": "new"},
  "GT1": {"_qvxSchema": "FreeRideGM", "GenerationLevelIndex": 2}
})json";

// One level list with what a click in it must do, so that the same test body can run over all the
// lists.
struct ListRow {
    const char* name;
    std::function<void()> open;
    DataType click;
    // A key from kLevels whose record has the schema this list looks for.
    const char* key;
    /// The level record the click stored, read from its context field.
    std::function<const GameDataRecord*(const GameContext&)> stored;
    // True when the click also resolves the record's FreeRideGM reference into
    // GlobalMapParams.freeRideLevel, as SP1 does with GM2. False means the level already there has
    // to stay.
    bool setsFreeRideLevel;
    // The whole error line for the unknown key "nope". The wording differs between lists: Tandem
    // and TimeRace say "level not found", and the FreeRideGMTest list names FreeRideGM.
    const char* notFound;
};

// The stored-record lambdas spell out their return type because each context field holds a
// different record class, and all of them must come back as the common base pointer. That pointer
// is borrowed from the context and is valid only while the field keeps its record.
std::vector<ListRow> Lists() {
    return {
        {"FreeRide", [] { StateMenuSelectRaceFreeRide::Activate(); }, DataType::UI_Menu_SelectRace_FreeRide_LevelClicked,
         "FR1", [](const GameContext& c) -> const GameDataRecord* { return c.SelectedFreeRideData.get(); }, false,
         "MenuSelectRaceFreeRide.LevelClicked: FreeRide not found nope"},
        {"SinglePlayer", [] { StateMenuSelectRaceSinglePlayer::Activate(); },
         DataType::UI_Menu_SelectRace_SinglePlayer_LevelClicked, "SP1",
         [](const GameContext& c) -> const GameDataRecord* { return c.SelectedSinglePlayerData.get(); }, true,
         "MenuSelectRaceSinglePlayer.LevelClicked: SinglePlayer not found nope"},
        {"OpponentRace", [] { StateMenuSelectRaceOpponentRace::Activate(); },
         DataType::UI_Menu_SelectRace_OpponentRace_LevelClicked, "OR1",
         [](const GameContext& c) -> const GameDataRecord* { return c.SelectedOpponentRaceData.get(); }, true,
         "MenuSelectRaceOpponentRace.LevelClicked: OpponentRace not found nope"},
        {"Tandem", [] { StateMenuSelectRaceTandem::Activate(); }, DataType::UI_Menu_SelectRace_Tandem_LevelClicked,
         "TA1", [](const GameContext& c) -> const GameDataRecord* { return c.SelectedTandemData.get(); }, true,
         "MenuSelectRaceTandem.LevelClicked: Tandem level not found nope"},
        {"TimeRace", [] { StateMenuSelectRaceTimeRace::Activate(); }, DataType::UI_Menu_SelectRace_TimeRace_LevelClicked,
         "TR1", [](const GameContext& c) -> const GameDataRecord* { return c.SelectedTimeRaceData.get(); }, false,
         "MenuSelectRaceTimeRace.LevelClicked: TimeRace level not found nope"},
        {"FreeRideNew", [] { StateMenuSelectRaceFreeRideNew::Activate(); },
         DataType::UI_Menu_SelectRace_FreeRideNew_LevelClicked, "FN1",
         [](const GameContext& c) -> const GameDataRecord* { return c.SelectedFreeRideNewData.get(); }, false,
         "MenuSelectRaceFreeRideNew.LevelClicked: FreeRideNew not found nope"},
        {"FreeRideGMTest", [] { StateMenuSelectRaceFreeRideGMTest::Activate(); },
         DataType::UI_Menu_SelectRace_FreeRideGMTest_LevelClicked, "GT1",
         [](const GameContext& c) -> const GameDataRecord* { return c.SelectedFreeRideGMTestData.get(); }, false,
         "MenuSelectRaceFreeRideGMTest.LevelClicked: FreeRideGM not found nope"},
    };
}

// Adds a small set of level records to the menu fixture. FreshMenu does not reset the game data,
// so one load lasts for all the cases inside a test.
class MenuRaceStart : public MenuFixture {
protected:
    void SetUp() override {
        // The base set-up resets GameDataManager, so it has to run before the levels are loaded.
        MenuFixture::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against
        // missing levels.
        ASSERT_TRUE(GameDataManager::LoadFromText(kLevels));
    }

    // Looks a level up by key. The result of the lookup call is not checked, so a caller learns of
    // a miss only from the pointer, which starts out null.
    std::shared_ptr<FreeRideGMData> Level(const char* key) {
        std::shared_ptr<FreeRideGMData> level;
        GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, level);
        return level;
    }
};

TEST_F(MenuRaceStart, ALevelClickStoresTheRecordAndLeavesTheMenuThroughExiting) {
    for (const ListRow& row : Lists()) {
        FreshMenu();
        const std::shared_ptr<FreeRideGMData> earlier = Level("GM1");
        // Gives the field a known value before the click. After FR1 it must still be GM1, after
        // SP1 it must be GM2.
        context.GlobalMapParams.freeRideLevel = earlier;
        row.open();
        // Drops the announcements made by opening the list, so the comparison below sees the click
        // alone.
        TakeMessages();
        Send(row.click, std::string(row.key));
        EXPECT_EQ(TakeMessages(), std::string("StateMenuSelectRace") + row.name + "_Deactivated StateMenuExiting_Activated")
            << row.name;
        const GameDataRecord* stored = row.stored(context);
        // Fatal because the next line dereferences the pointer; a failure here also ends the
        // remaining rows.
        ASSERT_NE(stored, nullptr) << row.name;
        EXPECT_EQ(stored->Key, row.key) << row.name;
        ASSERT_NE(context.GlobalMapParams.freeRideLevel, nullptr) << row.name;
        EXPECT_EQ(context.GlobalMapParams.freeRideLevel->Key, row.setsFreeRideLevel ? "GM2" : "GM1") << row.name;
        EXPECT_FALSE(context.GlobalMapParams.globalRaceSelected) << row.name;
        EXPECT_FALSE(context.RaceFromEvent) << row.name;
        EXPECT_EQ(ActiveStates(), "Exiting") << row.name;
    }
}

TEST_F(MenuRaceStart, AnUnknownLevelIsLoggedInTheListsOwnWordsAndTheListStaysOpen) {
    for (const ListRow& row : Lists()) {
        FreshMenu();
        row.open();
        // Taken before the click and compared afterwards, which proves that the list is still the
        // active state without naming it per row.
        const std::string active = ActiveStates();
        TakeMessages();
        LogCapture log;
        Send(row.click, std::string("nope"));
        EXPECT_TRUE(log.Has(LogLevel::Error, row.notFound)) << row.name;
        EXPECT_EQ(TakeMessages(), "") << row.name;
        // FreshMenu leaves the context as it is, so this relies on the test's own new fixture, in
        // which no earlier click has stored a record.
        EXPECT_EQ(row.stored(context), nullptr) << row.name;
        EXPECT_EQ(ActiveStates(), active) << row.name;
    }
}

// The race cannot start on a used-up tire: the tire screen opens with automatic return, the level
// record chosen stays stored, and buying a tire of the installed kind brings the same list back.
TEST_F(MenuRaceStart, AUsedUpTireOpensTheTireScreenThatReturnsToTheListOnceATireOfTheInstalledKindIsBought) {
    // Makes TireSoft the installed kind, which the purchase messages further down are compared
    // with.
    TiresManager::UseTemporarySlot(std::make_shared<SlotCarData>(), "TireSoft");
    TiresManager::SetTireAvailableForTests(false);
    StateMenuSelectRaceSinglePlayer::Activate();
    TakeMessages();
    Send(DataType::UI_Menu_SelectRace_SinglePlayer_LevelClicked, std::string("SP1"));
    EXPECT_EQ(TakeMessages(), "StateMenuSelectRaceSinglePlayer_Deactivated StateMenuTire_Activated");
    // The record is already stored although the race did not start: the choice is written before
    // the tire check sends the player away.
    ASSERT_NE(context.SelectedSinglePlayerData, nullptr);
    EXPECT_EQ(StateMenuTire::FromState(), MenuStateId::SelectRaceSinglePlayer);
    EXPECT_TRUE(StateMenuTire::ReturnWhenTireReady());

    // The message carries the tire's name. TireHard does not match the installed TireSoft, so the
    // screen has to ignore it.
    Send(DataType::CurrencyPurchaseService_TireBought, std::string("TireHard"));
    EXPECT_EQ(TakeMessages(), "") << "a tire of another kind keeps the screen open";
    Send(DataType::CurrencyPurchaseService_TireBought, std::string("TireSoft"));
    EXPECT_EQ(TakeMessages(), "StateMenuTire_Deactivated StateMenuSelectRaceSinglePlayer_Activated");
    EXPECT_EQ(StateMenuTire::FromState(), MenuStateId::None);

    // Availability is switched by hand here, so the second click on the same level passes the
    // check and goes on to the exit.
    TiresManager::SetTireAvailableForTests(true);
    Send(DataType::UI_Menu_SelectRace_SinglePlayer_LevelClicked, std::string("SP1"));
    EXPECT_EQ(TakeMessages(), "StateMenuSelectRaceSinglePlayer_Deactivated StateMenuExiting_Activated");
}

// ProceedToRace takes the state to return to and an action. With no usable tire it opens the tire
// screen and drops the action; otherwise it runs the action and enters the exit state.
TEST_F(MenuRaceStart, TheRaceStartActionRunsOnlyWhenTheTireCheckPasses) {
    int runs = 0;
    TiresManager::SetTireAvailableForTests(false);
    StateMenu::ProceedToRace(MenuStateId::Events, [&runs] { ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(TakeMessages(), "StateMenuTire_Activated");
    EXPECT_EQ(StateMenuTire::FromState(), MenuStateId::Events);
    // The tire screen was opened by the failed check, with automatic return, so a change of the
    // installed tire is enough to close it.
    Send(DataType::Tires_InstalledChanged);
    EXPECT_EQ(TakeMessages(), "StateMenuTire_Deactivated StateMenuEvents_Activated");

    TiresManager::SetTireAvailableForTests(true);
    // Leaves the events screen for the hub; the announcements of that step are thrown away.
    Send(DataType::UI_Menu_Bottom_Back);
    TakeMessages();
    // The hub is open now, yet no deactivation is expected below: closing the opener is not part
    // of ProceedToRace and is up to its caller.
    StateMenu::ProceedToRace(MenuStateId::Idle, [&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(TakeMessages(), "StateMenuExiting_Activated");
}

TEST_F(MenuRaceStart, OpenedByATabButtonTheTireScreenIgnoresPurchasesAndReturnsOnBack) {
    StateMenuTuningEngine::Activate();
    TiresManager::UseTemporarySlot(std::make_shared<SlotCarData>(), "TireSoft");
    TakeMessages();
    // The second argument turns automatic return off. Neither the matching purchase nor the tire
    // change that follow may close the screen, so the check after them sees just its opening.
    StateMenuTire::Activate(MenuStateId::TuningEngine, false);
    Send(DataType::CurrencyPurchaseService_TireBought, std::string("TireSoft"));
    Send(DataType::Tires_InstalledChanged);
    EXPECT_EQ(TakeMessages(), "StateMenuTire_Activated");
    Send(DataType::UI_Menu_Bottom_Back);
    EXPECT_EQ(TakeMessages(), "StateMenuTire_Deactivated StateMenuTuningEngine_Activated");
}

// Two of the openers cannot be returned to and log an error; the tire screen itself and None lead
// to the hub silently. In all four cases the player ends up in the hub.
TEST_F(MenuRaceStart, AReturnTargetWithoutAParameterlessActivateFallsBackToTheHub) {
    struct Case {
        MenuStateId opener;
        // Null means that no error at all may be logged.
        const char* error;
    };
    const std::vector<Case> cases = {
        {MenuStateId::GlobalMapTransitionRace,
         "MenuTire: cannot return to StateMenuGlobalMapTransitionRace; public static Activate() was not found."},
        {MenuStateId::Loading, "MenuTire: cannot return to StateMenuLoading; public static Activate() was not found."},
        {MenuStateId::Tire, nullptr},
        {MenuStateId::None, nullptr},
    };
    for (const Case& c : cases) {
        FreshMenu();
        StateMenuTire::Activate(c.opener, false);
        TakeMessages();
        LogCapture log;
        Send(DataType::UI_Menu_Tire);
        EXPECT_EQ(TakeMessages(), "StateMenuTire_Deactivated StateMenuIdle_Activated") << MenuStateName(c.opener);
        if (c.error != nullptr) {
            EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << MenuStateName(c.opener);
        } else {
            EXPECT_EQ(log.Count(LogLevel::Error), 0u) << MenuStateName(c.opener);
        }
    }
}

// The tire screen leaves inside the purchase dispatch; its unsubscription waits for the dispatch to
// end, so the subscribers after it still hear of the purchase.
TEST_F(MenuRaceStart, ReturningDuringAPurchaseDoesNotKeepLaterSubscribersFromIt) {
    TiresManager::UseTemporarySlot(std::make_shared<SlotCarData>(), "TireSoft");
    StateMenuTire::Activate(MenuStateId::Idle, true);
    int laterHeard = 0;
    // Subscribed after the tire screen opened, so it comes behind that screen's own subscription.
    // The counter reaches 1 only if the screen's exit does not cut the dispatch short.
    DataRouter::Subscribe(DataType::CurrencyPurchaseService_TireBought,
                          ObserverCallback::FromFunction(&laterHeard, [&laterHeard] { ++laterHeard; }, "Later"));
    TakeMessages();
    Send(DataType::CurrencyPurchaseService_TireBought, std::string("TireSoft"));
    EXPECT_EQ(TakeMessages(), "StateMenuTire_Deactivated StateMenuIdle_Activated");
    EXPECT_EQ(laterHeard, 1);
    // By now the unsubscription has taken effect: the later subscriber counts to 2 while the
    // screen stays silent.
    Send(DataType::CurrencyPurchaseService_TireBought, std::string("TireSoft"));
    EXPECT_EQ(TakeMessages(), "") << "the closed screen no longer reacts";
    EXPECT_EQ(laterHeard, 2);
}

TEST_F(MenuRaceStart, TheStoredReturnTargetIsClearedOnEveryWayOut) {
    StateMenuTire::Activate(MenuStateId::SelectRaceTandem, true);
    // Leaves by another screen's button instead of by returning, a way out on which the stored
    // opener is not used.
    Send(DataType::UI_Menu_CarShop);
    EXPECT_EQ(StateMenuTire::FromState(), MenuStateId::None);
    EXPECT_FALSE(StateMenuTire::ReturnWhenTireReady());
    Send(DataType::UI_Menu_CarShop_Back);
    // The hub's own tire button stores a new opener and asks for no automatic return.
    Send(DataType::UI_Menu_Tire);
    EXPECT_EQ(StateMenuTire::FromState(), MenuStateId::Idle);
    EXPECT_FALSE(StateMenuTire::ReturnWhenTireReady());
    TakeMessages();
    Send(DataType::Tires_InstalledChanged);
    EXPECT_EQ(TakeMessages(), "") << "an old automatic return does not survive into a later opening";
}

// A started event leaves the events screen for the race and spends one attempt; the last attempt
// is marked as the one that used the event up.
TEST_F(MenuRaceStart, AStartedEventCountsItsAttemptAndLeavesForTheRace) {
    struct Case {
        int32_t attemptsBefore;
        int32_t attemptsAfter;
        bool exhausted;
    };
    // Traces the limit: from 0 the count goes to 1, from 2 it goes to 3 without the mark, and at 3
    // it stays 3 and the mark is set.
    for (const Case& c : {Case{0, 1, false}, Case{2, 3, false}, Case{3, 3, true}}) {
        FreshMenu();
        auto event = std::make_shared<EventEndurance>();
        event->attempts = c.attemptsBefore;
        context.SelectedEvent = event;
        // Both flags start as the opposite of what is expected, so the checks fail if the start
        // does not write them.
        context.RaceFromEvent = false;
        context.GlobalMapParams.globalRaceSelected = true;
        StateMenuEvents::Activate();
        TakeMessages();
        Send(DataType::Event_StartRace);
        EXPECT_EQ(TakeMessages(), "StateMenuEvents_Deactivated StateMenuExiting_Activated") << c.attemptsBefore;
        EXPECT_EQ(event->attempts, c.attemptsAfter);
        EXPECT_EQ(context.EventAttemptsExhausted, c.exhausted) << c.attemptsBefore;
        EXPECT_TRUE(context.RaceFromEvent);
        EXPECT_FALSE(context.GlobalMapParams.globalRaceSelected);
    }
}

// Without a selected event there is no attempt to count, and RaceFromEvent stays false, but the
// exit state is entered all the same.
TEST_F(MenuRaceStart, AnEventStartWithoutAnEventLogsAndStillLeavesForTheRace) {
    LogCapture log;
    context.SelectedEvent = nullptr;
    context.RaceFromEvent = false;
    StateMenuEvents::Activate();
    TakeMessages();
    Send(DataType::Event_StartRace);
    EXPECT_EQ(TakeMessages(), "StateMenuEvents_Deactivated StateMenuExiting_Activated");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MenuEvents.CommitEventAttempt: eventCurrent == null"));
    EXPECT_FALSE(context.RaceFromEvent);
}

// With the hub open, the start message finds no handler that announces anything.
TEST_F(MenuRaceStart, AnEventStartOutsideTheEventsScreenDoesNothing) {
    StateMenuIdle::Activate();
    TakeMessages();
    Send(DataType::Event_StartRace);
    EXPECT_EQ(TakeMessages(), "");
}

TEST_F(MenuRaceStart, TheEventsTireButtonAsksForTheReturnOnlyWithOne) {
    for (const int32_t value : {0, 1}) {
        FreshMenu();
        StateMenuEvents::Activate();
        // Published directly because Send(key) always carries 0, and the value is what matters
        // here: 1 asks for automatic return, 0 does not.
        DataRouter::Publish(DataType::UI_Menu_Tire, value);
        EXPECT_EQ(StateMenuTire::FromState(), MenuStateId::Events);
        EXPECT_EQ(StateMenuTire::ReturnWhenTireReady(), value == 1);
    }
}

}  // namespace
}  // namespace zephrin
