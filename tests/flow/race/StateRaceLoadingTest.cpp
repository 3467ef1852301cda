/*
 * Loads races with a real road generator and checks the state changes, the parameters taken from
 * each race kind's records, the seed, the sky and the choice of car. Some tests run the full path,
 * where StateRace activates, loading builds the road, the player's car is created and the loaded
 * state takes over. Others call the parameter, seed or tire selection directly, without loading a
 * road. All of them work on the fixture's context and generator, so a test that loads several
 * races resets the states and clears the road between passes.
 */
#include "RaceLoadingFixture.h"

#include "engine/scene/Transform.h"
#include "race/scoring/EmptyRaceRules.h"
#include "race/scoring/EnduranceRaceRules.h"
#include "race/scoring/FreeRideGMRaceRules.h"
#include "race/scoring/FreeRideGMTestRaceRules.h"
#include "race/scoring/OpponentRaceRules.h"
#include "race/scoring/SinglePlayerRaceRules.h"
#include "race/scoring/TandemRaceRules.h"
#include "race/scoring/TimeRaceRules.h"
#include "race/scoring/TutorialRaceRules.h"
#include "world/sky/DayNightCycle.h"

#include <set>
#include <typeinfo>

namespace zephrin::testing {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// The log is limited to these messages, so the exact comparisons below do not break when some
// other message is published during loading.
const std::vector<DataType> kMachineMessages = {
    DataType::StateRace_Activated,        DataType::StateRace_Deactivated,
    DataType::StateRaceLoading_Activated, DataType::StateRaceLoading_Deactivated,
    DataType::StateRaceLoaded_Activated,  DataType::RacePlayerInstantiated,
};

// ---- Transitions ---------------------------------------------------------------------------------

TEST_F(RaceLoadingFixture, ActivateWalksIntoLoadingAndLoadingHandsOverToLoaded) {
    // One row per transition. Only the published text is compared; the other fields name the step
    // in a failure message.
    struct Step {
        const char* state;
        const char* trigger;
        const char* next;
        const char* published;
    };
    const std::vector<Step> steps = {
        {"(garage)", "StateRace::Activate", "Loading", "StateRace_Activated StateRaceLoading_Activated"},
        {"Loading", "loading routine finished", "Loaded",
         "RacePlayerInstantiated StateRaceLoading_Deactivated StateRaceLoaded_Activated"},
    };
    LoadingMessages log(kMachineMessages);

    StateRace::Activate();
    EXPECT_TRUE(StateRace::IsActive());
    EXPECT_TRUE(StateRaceLoading::IsActive()) << steps[0].trigger << " -> " << steps[0].next;
    EXPECT_EQ(log.Joined(), steps[0].published) << steps[0].state << " / " << steps[0].trigger;

    // Cleared between the steps, so that the second comparison sees the messages of loading alone.
    log.names.clear();
    // The published order matters here: the player's car is announced before loading ends, so
    // listeners of the loaded state can count on it.
    ASSERT_TRUE(LoadUntilLoaded()) << steps[1].state << " / " << steps[1].trigger;
    EXPECT_FALSE(StateRaceLoading::IsActive());
    EXPECT_EQ(log.Joined(), steps[1].published) << steps[1].state << " / " << steps[1].trigger;
    EXPECT_TRUE(StateRaceLoading::RoadReady());
    EXPECT_TRUE(generator->ready());
    EXPECT_TRUE(context.PlayerCar);
}

TEST_F(RaceLoadingFixture, DeactivateLeavesTheSettingsReactionsAndReturnToMenuEndsTheRace) {
    LoadingMessages log(kMachineMessages);
    StateRace::Activate();
    ASSERT_TRUE(LoadUntilLoaded());
    // The messages of activation and loading are dropped, so that leaving the race must account
    // for the one message compared below.
    log.names.clear();
    StateRace::Deactivate();
    EXPECT_FALSE(StateRace::IsActive());
    EXPECT_EQ(log.Joined(), "StateRace_Deactivated");

    // Unsubscribed: a draw-distance change no longer reaches the road generator.
    generator->generateAhead = 99;
    // The next test shows that the same message does change the generator while a race is active.
    DataRouter::Publish(DataType::Settings_DrawDistance, int32_t{1});
    EXPECT_EQ(generator->generateAhead, 99);
}

TEST_F(RaceLoadingFixture, DrawDistanceChangedDuringTheRaceReachesTheRoadAtOnce) {
    context.RaceType = RaceType::OpponentRace;
    context.SelectedOpponentRaceData->OpponentsPool = nullptr;
    StateRace::Activate();
    ASSERT_TRUE(LoadUntilLoaded());
    // Both values are set to a number that the setting does not produce, so the checks below prove
    // that the message wrote them.
    generator->generateAhead = 99;
    generator->maxSegments = 99;
    DataRouter::Publish(DataType::Settings_DrawDistance, int32_t{2});
    EXPECT_EQ(generator->generateAhead, 3);
    EXPECT_EQ(generator->maxSegments, 7) << "an opponent race keeps one segment more";
}

// ---- A road generator that fails ------------------------------------------------------------------

TEST_F(RaceLoadingFixture, RoadGeneratorThatStopsWithoutGettingReadyIsReportedAndLoadingStops) {
    generator->sequences.clear();  // nothing to build: the generator stops at its first segment
    LoadingMessages log(kMachineMessages);
    LogCapture capture;
    StateRace::Activate();
    // Twenty frames give loading time to notice the stopped generator and also time to go on
    // wrongly, which the checks for the missing car and messages would catch.
    world.Frame(20);
    EXPECT_TRUE(StateRaceLoading::RoadFailed());
    // Failed and ready are separate answers: while a road is still being built, both are false.
    EXPECT_FALSE(StateRaceLoading::RoadReady());
    EXPECT_TRUE(
        capture.Has(LogLevel::Error,
                    "RaceLoading: the road generator stopped before the road was ready; loading stopped."));
    EXPECT_FALSE(log.Has("RacePlayerInstantiated")) << "no car is created without a road";
    EXPECT_FALSE(log.Has("StateRaceLoaded_Activated"));
    EXPECT_FALSE(context.PlayerCar);
}

TEST_F(RaceLoadingFixture, RoadStillBeingBuiltIsWaitedForWithoutLimit) {
    // One build per frame slows the generator down, so that it is still working after the two
    // frames below.
    generator->buildsPerFrame = 1;
    StateRace::Activate();
    world.Frame(2);
    EXPECT_FALSE(StateRaceLoading::RoadFailed()) << "a generator still building has not failed";
    EXPECT_TRUE(StateRaceLoading::IsActive());
    EXPECT_TRUE(LoadUntilLoaded());
}

// ---- Race parameters per race kind ---------------------------------------------------------------

struct ParameterCase {
    RaceType type;
    int32_t environment;
    int32_t startLevel;
    int32_t seed;
    int32_t goalDistance;
    // Held by reference because type_info cannot be copied; typeid objects live as long as the
    // program.
    const std::type_info& rules;
    float skyHeight;
    std::vector<float> passing;
};

// Keeps the last value of each goal message. The subscriptions capture this object and it does not
// remove them itself, so where the router outlives it, they have to be reset before it goes away.
class GoalMessages {
public:
    GoalMessages() {
        Listen(DataType::RaceGoalDistance,
               [this] { goal = DataRouter::GetData<int32_t>(DataType::RaceGoalDistance); });
        Listen(DataType::RaceSinglePlayerGoal,
               [this] { singlePlayerGoal = DataRouter::GetData<int32_t>(DataType::RaceSinglePlayerGoal); });
        Listen(DataType::RaceTandemGoal,
               [this] { tandemGoal = DataRouter::GetData<int32_t>(DataType::RaceTandemGoal); });
        Listen(DataType::RaceGoalTime,
               [this] { goalTime = DataRouter::GetData<float>(DataType::RaceGoalTime); });
    }
    // The start value -99 means that no message came. It cannot be -1, since free ride and
    // endurance really publish that as their goal.
    int32_t goal = -99;
    int32_t singlePlayerGoal = -99;
    int32_t tandemGoal = -99;
    float goalTime = -99.0f;

private:
    void Listen(DataType key, std::function<void()> handler) {
        // The object itself is the observer for all four messages, each under its own key.
        DataRouter::Subscribe(key,
                              DataRouter::ObserverCallback::FromFunction(this, std::move(handler), "Goals"));
    }
};

TEST_F(RaceLoadingFixture, EachRaceKindTakesItsParametersFromItsRecordsAndChoosesItsRules) {
    // Road level: environment 2, generation level 1, seed 700, goal 3000, sky 40, lanes {1.5, 4.5}.
    const std::vector<ParameterCase> cases = {
        {RaceType::FreeRide, 0, 2, 11, -1, typeid(EmptyRaceRules), 0.0f, {2.0f}},
        {RaceType::FreeRideNew, 0, 0, 12, -1, typeid(EmptyRaceRules), 0.0f, {2.0f, 5.0f, 8.0f}},
        {RaceType::TimeRace, 0, 0, 13, 1200, typeid(TimeRaceRules), 0.0f, {2.5f}},
        {RaceType::SinglePlayer, 2, 0, 700, 3000, typeid(SinglePlayerRaceRules), 40.0f, {1.5f, 4.5f}},
        {RaceType::OpponentRace, 4, 1, 31, 2000, typeid(OpponentRaceRules), 40.0f, {1.5f, 4.5f}},
        {RaceType::Tandem, 2, 1, 700, 800, typeid(TandemRaceRules), 40.0f, {1.5f, 4.5f}},
        {RaceType::FreeRideGM, 2, 1, 700, 3000, typeid(FreeRideGMRaceRules), 40.0f, {1.5f, 4.5f}},
        {RaceType::FreeRideGMTest, 2, 1, 700, 3000, typeid(FreeRideGMTestRaceRules), 40.0f, {1.5f, 4.5f}},
        {RaceType::Tutorial, 2, 1, 700, 3000, typeid(TutorialRaceRules), 40.0f, {1.5f, 4.5f}},
        {RaceType::Endurance, 2, 1, 700, -1, typeid(EnduranceRaceRules), 40.0f, {1.5f, 4.5f}},
    };
    for (const ParameterCase& c : cases) {
        const std::string label(RaceTypeName(c.type));
        context.RaceType = c.type;
        // Emptied so that the lanes compared below come from this case and not from the one
        // before.
        context.PassingLanesOffsets.clear();
        GoalMessages goals;
        StateRaceLoading::RaceParameters parameters;
        // Three different values show which parts are replaced: for the tutorial (1, 2, 3) becomes
        // (1, 40, 3).
        parameters.skyPosition = {1.0f, 2.0f, 3.0f};
        StateRaceLoading::SelectRaceTypeParameters(parameters);
        EXPECT_EQ(parameters.environmentIndex, c.environment) << label;
        EXPECT_EQ(parameters.startLevel, c.startLevel) << label;
        EXPECT_EQ(parameters.seed, c.seed) << label;
        EXPECT_EQ(goals.goal, c.goalDistance) << label;
        ASSERT_NE(parameters.rules, nullptr) << label;
        // Dereferencing gives the type of the actual object and not of the base class, so the
        // rules have to match exactly.
        EXPECT_EQ(typeid(*parameters.rules), c.rules) << label;
        // The parameters and the race share one rules object; a second copy would keep its own
        // state.
        EXPECT_EQ(&StateRace::CurrentRules(), parameters.rules) << label;
        EXPECT_EQ(parameters.skyPosition, engine::Vector3(1.0f, c.skyHeight, 3.0f))
            << label << ": only the height";
        EXPECT_EQ(context.PassingLanesOffsets, c.passing) << label;
        // Drops the handlers that point to this pass's goals object before it is destroyed at the
        // end of the pass.
        DataRouter::ResetForTests();
    }
}

TEST_F(RaceLoadingFixture, GoalMessagesOfTheRaceKindsThatHaveThem) {
    GoalMessages goals;
    // The same parameters object serves all four kinds in turn, so each selection also has to
    // replace what the last one left.
    StateRaceLoading::RaceParameters parameters;
    context.RaceType = RaceType::SinglePlayer;
    StateRaceLoading::SelectRaceTypeParameters(parameters);
    EXPECT_EQ(goals.singlePlayerGoal, 9000) << "the last rank's drift points";
    // The cast to a reference throws when the rules are of another type, which fails the test at
    // this point.
    auto& singlePlayer = dynamic_cast<SinglePlayerRaceRules&>(StateRace::CurrentRules());
    EXPECT_EQ(singlePlayer.GoalDistance(), 3000) << "-1 in the record: the road level's goal";

    context.RaceType = RaceType::Tandem;
    StateRaceLoading::SelectRaceTypeParameters(parameters);
    EXPECT_EQ(goals.tandemGoal, 4321);
    EXPECT_EQ(goals.goal, 800);

    context.RaceType = RaceType::TimeRace;
    StateRaceLoading::SelectRaceTypeParameters(parameters);
    EXPECT_FLOAT_EQ(goals.goalTime, 55.5f) << "the first rank's time";

    context.RaceType = RaceType::Endurance;
    // The last entry, 4000, becomes the goal. In the table above the same kind gave -1 with the
    // fixture's own record.
    context.SelectedEnduranceData->RanksDistances = {500, 1500, 4000};
    StateRaceLoading::SelectRaceTypeParameters(parameters);
    EXPECT_EQ(goals.goal, 4000) << "the last rank's distance";
}

TEST_F(RaceLoadingFixture, EachRaceKindResetsItsOwnResultRecord) {
    context.RaceType = RaceType::TimeRace;
    // Both records get a value first, so that a reset can be told from a record that was empty all
    // along.
    context.TimeRaceResult.Duration = 12.0f;
    context.SinglePlayerResult.DriftPoints = 77;
    StateRaceLoading::RaceParameters parameters;
    StateRaceLoading::SelectRaceTypeParameters(parameters);
    EXPECT_FLOAT_EQ(context.TimeRaceResult.Duration, 0.0f);
    EXPECT_EQ(context.SinglePlayerResult.DriftPoints, 77) << "another kind's record is kept";
}

TEST_F(RaceLoadingFixture, UnsupportedRaceTypeLoadsWithTheEmptyRulesAndChangesNothingElse) {
    // A number outside the named race types, to reach the fallback branch.
    context.RaceType = static_cast<RaceType>(42);
    // A marker value: lanes left alone must still read 9 at the end.
    context.PassingLanesOffsets = {9.0f};
    LogCapture capture;
    StateRaceLoading::RaceParameters parameters;
    parameters.skyPosition = {1.0f, 2.0f, 3.0f};
    // Seed 5 stands for the value of an earlier race; the fallback must not pick a new one.
    parameters.seed = 5;
    StateRaceLoading::SelectRaceTypeParameters(parameters);
    EXPECT_TRUE(capture.Has(LogLevel::Error, "RaceLoading.SelectRaceTypeParameters: неподдерживается 42"));
    ASSERT_NE(parameters.rules, nullptr);
    EXPECT_EQ(typeid(*parameters.rules), typeid(EmptyRaceRules));
    EXPECT_EQ(parameters.environmentIndex, 0);
    EXPECT_EQ(parameters.startLevel, 1);
    EXPECT_EQ(parameters.seed, 5) << "the seed as the previous race left it";
    EXPECT_EQ(parameters.skyPosition, engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(context.PassingLanesOffsets, std::vector<float>{9.0f});
}

TEST_F(RaceLoadingFixture, MissingLevelRecordIsLoggedAndLoadsWithTheEmptyRules) {
    context.RaceType = RaceType::SinglePlayer;
    // The race type is valid here and just its record is absent, which is a different error from
    // an unsupported type.
    context.SelectedSinglePlayerData = nullptr;
    LogCapture capture;
    StateRaceLoading::RaceParameters parameters;
    StateRaceLoading::SelectRaceTypeParameters(parameters);
    EXPECT_TRUE(capture.Has(LogLevel::Error,
                            "RaceLoading.SelectRaceTypeParameters: no level record for SinglePlayer."));
    // The fallback still supplies a rules object, so loading can go on without a null check on the
    // rules.
    EXPECT_EQ(typeid(*parameters.rules), typeid(EmptyRaceRules));
}

// ---- Seed ----------------------------------------------------------------------------------------

TEST_F(RaceLoadingFixture, SeedIsTheEventsElseTheLevelsElseADrawUpTo9999) {
    auto event = std::make_shared<EventTandem>();
    event->raceSeed = 4242;
    // fromEvent and eventSet are separate because the event's seed counts only when both hold.
    // Rows two and three each have one of them and get the level's 55 in place of 4242.
    struct Case {
        const char* label;
        bool fromEvent;
        bool eventSet;
        int32_t levelSeed;
        int32_t expected;  // -1: a draw
    };
    const std::vector<Case> cases = {
        {"event race", true, true, 55, 4242},
        {"event flag without an event", true, false, 55, 55},
        {"level seed", false, true, 55, 55},
        {"level seed 0", false, false, 0, -1},
    };
    for (const Case& c : cases) {
        context.RaceFromEvent = c.fromEvent;
        context.SelectedEvent = c.eventSet ? event : nullptr;
        const int32_t seed = StateRaceLoading::ChooseSeed(c.levelSeed);
        if (c.expected >= 0) {
            EXPECT_EQ(seed, c.expected) << c.label;
        } else {
            // A draw cannot be compared with one value, so the range is checked: 0 and 9999 both
            // belong to it.
            EXPECT_GE(seed, 0) << c.label;
            EXPECT_LE(seed, 9999) << c.label;
        }
    }
    std::set<int32_t> draws;
    // Twenty draws from ten thousand values are as good as certain to differ at least once, while
    // a fixed result would leave a single entry in the set.
    for (int i = 0; i < 20; ++i) {
        draws.insert(StateRaceLoading::ChooseSeed(0));
    }
    EXPECT_GT(draws.size(), 1u) << "a level with seed 0 gets a new road every race";
}

TEST_F(RaceLoadingFixture, LoadedRaceStartsTheRoadWithItsSeedAndStartLevel) {
    context.RaceType = RaceType::FreeRide;
    StateRace::Activate();
    ASSERT_TRUE(LoadUntilLoaded());
    // Seed 11 and start level 2 are the free ride values from the table above, followed here
    // through a real load into the race state and the generator.
    EXPECT_EQ(StateRace::Seed, 11);
    EXPECT_EQ(StateRace::StartLevel, 2);
    EXPECT_EQ(generator->startLevelIndex, 2);
    // The generator has to be switched to its fixed seed as well; the number alone would not make
    // the road repeatable.
    EXPECT_TRUE(generator->useFixedSeed());
    EXPECT_EQ(generator->fixedSeed(), 11);
    EXPECT_EQ(context.PlayerCar->headLightsOn, false) << "head lights follow the (never dark) sky";
}

TEST_F(RaceLoadingFixture, GlobalMapRoadDrivenBackwardsUsesItsSeedPlusOneAndStoresIt) {
    context.RaceType = RaceType::FreeRideGM;
    for (const bool inverse : {false, true}) {
        context.GlobalMapParams.freeRideInverceDirection = inverse;
        // The reset comes first, then the context is handed over again, and only then is the race
        // activated.
        StateRace::ResetForTests();
        RaceContextForTests(context);
        StateRace::Activate();
        ASSERT_TRUE(LoadUntilLoaded());
        // The level's seed is 700, so the backwards road gets 700 + 1 = 701 and differs from the
        // forward one.
        const int32_t expected = inverse ? 701 : 700;
        EXPECT_EQ(StateRace::Seed, expected) << "inverse " << inverse;
        // The stored seed is the one really used, including the added 1. The default of -1 would
        // show that nothing was stored.
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("FreeRideGMLastConfigSeed", -1), expected)
            << "inverse " << inverse;
        EXPECT_EQ(CryptoPlayerPrefs::GetString("FreeRideGMLastConfig"), "GM road");
        StateRaceLoaded::ResetForTests();
        // The old road is cleared and two frames run before the next pass, which loads on the same
        // generator.
        generator->StartClear();
        world.Frame(2);
    }
}

TEST_F(RaceLoadingFixture, SkyGoesToTheRoadsHeightAndTheTutorialStartsAtItsIntroDayTime) {
    DayNightCycle& sky = engine::GameObject::Create("Sky").AddComponent<DayNightCycle>();
    context.DayCycle = engine::Ref<DayNightCycle>(sky);
    sky.EnsurePersistentTime();  // as start-up leaves it: on the stored time
    // The x and z of 5 and 6 have to survive loading; the height of 1 has to become the road
    // level's 40.
    sky.transSphere->SetLocalPosition({5.0f, 1.0f, 6.0f});
    struct Case {
        RaceType type;
        float storedHours;
        float expectedHours;
    };
    context.TutorialSettings->introDayTime = 7.5f;
    // Both rows start at 20 hours. The tutorial must move to its 7.5, the global map ride must
    // keep the stored time.
    const std::vector<Case> cases = {{RaceType::Tutorial, 20.0f, 7.5f}, {RaceType::FreeRideGM, 20.0f, 20.0f}};
    for (const Case& c : cases) {
        const std::string label(RaceTypeName(c.type));
        context.RaceType = c.type;
        // Switched on before each load, so that the check below proves that loading turns it off.
        sky.Random = true;
        sky.SetTimeOfDay(c.storedHours);
        StateRace::ResetForTests();
        RaceContextForTests(context);
        StateRace::Activate();
        // Watches for the end of loading and not for the loaded state, which the tutorial leaves
        // at once for its intro. The limit of 200 frames keeps a stuck load from running forever.
        for (int i = 0; i < 200 && StateRaceLoading::IsActive(); ++i) {
            world.Frame();
        }
        EXPECT_FALSE(StateRaceLoading::IsActive()) << label;
        EXPECT_FALSE(sky.Random) << label;
        // 0.05 hours are three minutes of the sky's clock, room for the time that passes during
        // the load.
        EXPECT_NEAR(sky.GetTimeOfDay(), c.expectedHours, 0.05f) << label << " (the time passes while loading)";
        EXPECT_EQ(sky.transSphere->localPosition(), engine::Vector3(5.0f, 40.0f, 6.0f)) << label;
        // A full reset is used here because the tutorial has already gone on beyond the loaded
        // state.
        ResetAll();
        generator->StartClear();
        world.Frame(2);
    }
}

// ---- Special cars --------------------------------------------------------------------------------

TEST_F(RaceLoadingFixture, SpecialCarThatCannotBeBuiltFallsBackToTheSlotsCar) {
    // Adds a car record without a template, for the second case; the first case uses a key that
    // has no record.
    AddCar("Bare", false);
    struct Case {
        const char* label;
        std::string carKey;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"key missing from the car table", "Ghostly",
         "Race.InstantiateEventSpecialCar: car 'Ghostly' was not found."},
        {"record without a template", "Bare",
         "Race.InstantiateEventSpecialCar: car template 'Bare' was not found."},
    };
    for (const Case& c : cases) {
        auto event = std::make_shared<EventTandem>();
        event->specialCarIndex = 0;
        event->specialCarId = c.carKey;
        context.RaceFromEvent = true;
        context.SelectedEvent = event;
        // The car of the pass before is dropped, so that the check after loading can only be met
        // by a newly created one.
        context.PlayerCar.Reset();
        StateRace::ResetForTests();
        RaceContextForTests(context);
        LogCapture capture;
        StateRace::Activate();
        ASSERT_TRUE(LoadUntilLoaded()) << c.label;
        EXPECT_TRUE(capture.Has(LogLevel::Error, c.logged)) << c.label;
        // Two messages are expected: the error names the cause, the warning tells what happens
        // instead.
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "the current car races instead")) << c.label;
        ASSERT_TRUE(context.PlayerCar) << c.label;
        // Compares the beginning of the name alone, so anything added after the car's key does not
        // matter.
        EXPECT_EQ(context.PlayerCar->gameObject().name().rfind("TestCar", 0), 0u) << c.label;
        // No slot may be left for the special car, since the car that races is the one from the
        // player's own slot.
        EXPECT_EQ(context.EventSpecialCarSlot, nullptr) << c.label;
        StateRaceLoaded::ResetForTests();
        generator->StartClear();
        world.Frame(2);
    }
}

TEST_F(RaceLoadingFixture, SpecialCarDrivesOnTheRaceKindsTire) {
    context.RaceFromEvent = true;
    context.SelectedEvent = std::make_shared<EventTandem>();
    // Opponent races and endurance use the racing tire; the other kinds listed use the street
    // tire.
    const std::vector<std::pair<RaceType, std::string>> cases = {
        {RaceType::OpponentRace, "TireSuperRacing"}, {RaceType::Endurance, "TireSuperRacing"},
        {RaceType::SinglePlayer, "TireStreet"},      {RaceType::Tandem, "TireStreet"},
        {RaceType::FreeRide, "TireStreet"},
    };
    for (const auto& [type, tire] : cases) {
        context.RaceType = type;
        EXPECT_EQ(StateRace::RaceTireId(true), tire) << RaceTypeName(type);
    }
    context.RaceType = RaceType::Tutorial;
    context.TutorialSettings->tireId = "TireTutorial";
    // The tutorial takes its tire from its own settings, also when the argument is false.
    EXPECT_EQ(StateRace::RaceTireId(false), "TireTutorial");
}

}  // namespace
}  // namespace zephrin::testing
