/*
 * Drives FreeRideOpponentsController through free rides and checks which opponent is on the road
 * and which index ends up stored. Tests write a start index into CryptoPlayerPrefs, publish race
 * state messages and let the world run, then read the controller's static queries, the messages it
 * sent, the log and the stored index. The index counts through the pool: it moves on when an
 * opponent is left far behind, and a value the pool cannot hold becomes 0. Controller, factory,
 * hub and prefs are static state shared by the tests, so the fixture resets them around each one.
 */
#include "ai/FreeRideOpponentsController.h"

#include "tests/ai/AiDriverFixture.h"
#include "ai/OpponentCarFactory.h"
#include "core/messages/DataRouter.h"
#include "core/messages/DataType.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/OpponentRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "flow/race/StateRace.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using testing::AiDriverWorld;

// Serves both as the level's Key and as the prefs key under which the controller stores the
// opponent index.
constexpr const char* kLevelKey = "FreeRideTestLevel";
constexpr float kPlayerMetres = 50.0f;

/// Hub messages the controller sends, in arrival order.
struct Announcements {
    // Stays empty when a race brings no opponents, which the tests use to tell "not announced"
    // from a count of 0.
    std::vector<int32_t> counts;
    std::vector<int32_t> progress;
    int32_t deactivated = 0;

    void OnCount() { counts.push_back(DataRouter::GetData<int32_t>(DataType::RaceFreeRideOpponentsCount)); }
    void OnProgress() { progress.push_back(DataRouter::GetData<int32_t>(DataType::RaceFreeRidePlayerProgress)); }
    void OnDeactivated() { ++deactivated; }
};

/// A free ride on the straight test road: a standing player 50 m from the start, a level with a pool
/// of three packaged cars (known to the car data and the templates), the real controller driven by
/// the race messages the test publishes, and the placing factory.
class FreeRideOpponentsTest : public ::testing::Test, public AiDriverWorld {
protected:
    FreeRideOpponentsTest() {
        CryptoPlayerPrefs::DeleteAll();
        OpponentCarFactory::ResetForTests();
        FreeRideOpponentsController::ResetForTests();
        context.TaskHost = engine::Ref<engine::Component>(
            engine::GameObject::Create("TaskHost").AddComponent<engine::CallRecorder>("Host", false));
        const auto kestrel = CarTemplate::Load("Kestrel");
        EXPECT_TRUE(kestrel.has_value());
        engine::GameObject& carTemplate = CarTemplateBuilder::BuildTemplate(kestrel.value_or(CarTemplate{}));
        // The three car records below name this one template, so the opponents differ by key and
        // not by car.
        context.CarTemplates["KestrelTemplate"] = engine::Ref<CarController>(carTemplate.GetComponent<CarController>());
        for (const char* key : {"car_a", "car_b", "car_c"}) {
            auto record = std::make_shared<CarData>();
            record->Key = key;
            record->TemplateName = "KestrelTemplate";
            context.CarData[key] = record;
        }
        pool = std::make_shared<OpponentsPoolData>();
        pool->Key = "TestPool";
        // The lists below run parallel to this one and are read by opponent index: index 1 is
        // car_b at 140 m, index 2 is car_c at 160 m.
        pool->OpponentsCarId = {"car_a", "car_b", "car_c"};
        pool->OpponentTuning = {"", "", ""};
        pool->OpponentPaint = {"", "", ""};
        pool->OpponentDistance = {120.0f, 140.0f, 160.0f};
        level = std::make_shared<FreeRideData>();
        level->Key = kLevelKey;
        level->Torquemult = 1.0f;
        level->OpponentsPool = pool;
        level->PassingLanesOffsets = lanes;
        context.SelectedFreeRideData = level;
        context.RaceType = RaceType::FreeRide;
        // SpawnPlayer puts the car and its road projection on the context, so it comes before the
        // factory and the controller are initialized with that context.
        SpawnPlayer(kPlayerMetres, 5.4f);
        Frames(5);

        // The listeners are in place before Initialize, so nothing the controller announces from
        // then on is missed.
        DataRouter::Subscribe(DataType::RaceFreeRideOpponentsCount,
                              ObserverCallback::Bind<&Announcements::OnCount>(&heard));
        DataRouter::Subscribe(DataType::RaceFreeRidePlayerProgress,
                              ObserverCallback::Bind<&Announcements::OnProgress>(&heard));
        DataRouter::Subscribe(DataType::RaceOpponentDeactivated,
                              ObserverCallback::Bind<&Announcements::OnDeactivated>(&heard));
        OpponentCarFactory::Initialize(context);
        FreeRideOpponentsController::Initialize(context);
        // Drops whatever the set-up logged, so ControllerErrors counts from the start of the test.
        log.Clear();
    }
    ~FreeRideOpponentsTest() override {
        // These resets run in the destructor body, while heard, the context and the world still
        // exist; members and base are destroyed after it.
        FreeRideOpponentsController::ResetForTests();
        OpponentCarFactory::ResetForTests();
        CryptoPlayerPrefs::DeleteAll();
    }

    static void Send(DataType type) { DataRouter::Publish(type, int32_t{0}); }
    // No frame runs in here, so what a test finds right after this call was done inside the
    // message handlers.
    void LoadAndStart() {
        Send(DataType::StateRaceLoaded_Activated);
        Send(DataType::StateRaceIntro_Activated);
    }
    void EndRace() {
        Send(DataType::StateRaceEnd_Activated);
        Send(DataType::StateRaceEnd_Deactivated);
    }
    // The default of -100 is an index no test stores, so a missing key cannot pass for a stored 0
    // or -1.
    static int32_t Stored() { return CryptoPlayerPrefs::GetInt(kLevelKey, -100); }

    /// Road metres of the opponent ahead of the player; fails when there is none.
    float OpponentAhead() const {
        const AICarController* opponent = FreeRideOpponentsController::CurrentOpponent();
        if (opponent == nullptr) {
            ADD_FAILURE() << "no opponent on the road";
            return 0.0f;
        }
        // Negative once the opponent is behind the player. Both positions are measured along the
        // road's start direction, which equals road distance because this fixture keeps the
        // default straight road.
        return MetresAt(opponent->transform().position()) - MetresAt(player->transform().position());
    }

    /// The player jumps far past the opponent and waits for the controller's next look.
    void LeaveOpponentBehind() {
        const AICarController* opponent = FreeRideOpponentsController::CurrentOpponent();
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_NE(opponent, nullptr);
        const float at = MetresAt(opponent->transform().position());
        // The player is put down at rest. The extra 60 m keep the gap above the destroy distance
        // although the opponent drives on during the second that follows: at 25 m/s it would win
        // back 25 m.
        PlaceCar(*player, at + context.RaceSettings->OpponentDestroyDistance + 60.0f, 5.4f);
        Seconds(1.0f);
    }

    std::size_t ControllerErrors() const {
        std::size_t count = 0;
        for (const auto& line : log.Lines()) {
            // The comparison adds 1 for an Error line that names the controller and 0 for any
            // other, so errors from the rest of the world do not count.
            count += line.level == engine::LogLevel::Error &&
                     line.text.find("FreeRideOpponentsController") != std::string::npos;
        }
        return count;
    }

    // The level and the context point to these same objects, so a test can change the pool or the
    // level in the middle of a race and the controller works with the change.
    std::shared_ptr<OpponentsPoolData> pool;
    std::shared_ptr<FreeRideData> level;
    Announcements heard;
};

TEST_F(FreeRideOpponentsTest, TheLastOpponentIsSpawnedAheadAndAfterItTheStoredSequenceStartsAgain) {
    // Index 2 is the last of three. Overtaking it moves the index to 3, one past the pool, which
    // is announced as progress but stored as 0 at the end.
    CryptoPlayerPrefs::SetInt(kLevelKey, 2);
    LoadAndStart();
    EXPECT_EQ(heard.counts, (std::vector<int32_t>{3}));
    EXPECT_EQ(heard.progress, (std::vector<int32_t>{2}));

    AICarController* opponent = FreeRideOpponentsController::CurrentOpponent();
    ASSERT_NE(opponent, nullptr) << "no delay: the opponent comes when the intro starts";
    // The first opponent without a delay uses the race settings' distance, not the pool's 160 m
    // for index 2.
    EXPECT_NEAR(OpponentAhead(), context.RaceSettings->OpponentFirstSpawnDistance, 1.0f);
    EXPECT_NEAR(LateralAt(opponent->transform().position()), StateRace::PlayerLaneOffset(), 0.3f);
    const float spawnedAhead = OpponentAhead();

    // Driving ahead of the player it stays, however long the player waits.
    Seconds(3.0f);
    EXPECT_EQ(FreeRideOpponentsController::CurrentOpponent(), opponent);
    EXPECT_GT(OpponentAhead(), spawnedAhead + 10.0f) << "it drives on";
    EXPECT_TRUE(FreeRideOpponentsController::Watching());

    // The raw pointer would dangle once the car is destroyed; the Ref turns false instead and can
    // still be asked.
    const engine::Ref<AICarController> gone(*opponent);
    LeaveOpponentBehind();
    world.Frame();
    EXPECT_FALSE(gone) << "the opponent left behind is destroyed";
    EXPECT_EQ(heard.deactivated, 1);
    EXPECT_EQ(heard.progress, (std::vector<int32_t>{2, 3}));
    // The set holds the index of the overtaken opponent, not how many there were.
    EXPECT_EQ(*context.FreeRideResult.OpponentsOvertaken, (std::set<int32_t>{2}));
    Seconds(2.0f);
    EXPECT_EQ(FreeRideOpponentsController::CurrentOpponent(), nullptr) << "after the last opponent none comes";
    EXPECT_FALSE(FreeRideOpponentsController::Spawning() || FreeRideOpponentsController::Watching());

    EndRace();
    EXPECT_EQ(Stored(), 0) << "the next free ride starts again with the first opponent";
    EXPECT_EQ(ControllerErrors(), 0u);
}

TEST_F(FreeRideOpponentsTest, AnOvertakenOpponentIsFollowedByTheNextAndTheEndStoresItsIndex) {
    // The index runs 1, then 2 after the overtaking, back to 1 with the restart, and 2 again in
    // the second run, where the end stores it.
    CryptoPlayerPrefs::SetInt(kLevelKey, 1);
    LoadAndStart();
    ASSERT_NE(FreeRideOpponentsController::CurrentOpponent(), nullptr);
    LeaveOpponentBehind();
    const AICarController* next = FreeRideOpponentsController::CurrentOpponent();
    ASSERT_NE(next, nullptr) << "the next opponent follows";
    EXPECT_EQ(FreeRideOpponentsController::Index(), 2);
    // Spawned at the pool's distance for index 2, then it drives on at least 10 m/s.
    EXPECT_GT(OpponentAhead(), 160.0f - 1.0f);
    // The next opponent appeared within the second that LeaveOpponentBehind waits, so it has
    // driven for less than that: between 159 m and 185 m ahead.
    EXPECT_LT(OpponentAhead(), 160.0f + 25.0f);

    // A restart goes back to the index stored at the start and clears the road.
    const engine::Ref<AICarController> nextHandle(*FreeRideOpponentsController::CurrentOpponent());
    Send(DataType::StateRaceRestart_Activated);
    world.Frame();
    EXPECT_FALSE(nextHandle);
    EXPECT_EQ(FreeRideOpponentsController::Index(), 1);
    EXPECT_EQ(Stored(), 1);

    // The restarted race is loaded again, as the race machine does after a restart.
    LoadAndStart();
    LeaveOpponentBehind();
    EndRace();
    // Opponent 2 was on the road but not overtaken, so its own index is stored and the next ride
    // would begin with it.
    EXPECT_EQ(Stored(), 2);
    world.Frame();
    EXPECT_EQ(FreeRideOpponentsController::CurrentOpponent(), nullptr) << "the end of the race removes the opponent";
    EXPECT_EQ(heard.deactivated, 4) << "two overtaken, one cleared by the restart, one by the end";

    // After the exit the race messages reach the controller no more.
    Send(DataType::StateRaceExiting_Activated);
    Send(DataType::StateRaceIntro_Activated);
    EXPECT_EQ(FreeRideOpponentsController::CurrentOpponent(), nullptr);
}

TEST_F(FreeRideOpponentsTest, AStoredIndexThePoolCannotHoldStartsWithTheFirstOpponent) {
    // A pool of three holds 0 to 2: -1 lies just below, 3 is the first value above, 7 is well
    // outside.
    for (const int32_t stored : {-1, 3, 7}) {
        SCOPED_TRACE(stored);
        heard = {};
        CryptoPlayerPrefs::SetInt(kLevelKey, stored);
        LoadAndStart();
        EXPECT_EQ(heard.progress, (std::vector<int32_t>{0}));
        EXPECT_EQ(FreeRideOpponentsController::Index(), 0);
        EXPECT_NE(FreeRideOpponentsController::CurrentOpponent(), nullptr);
        EndRace();
        EXPECT_EQ(Stored(), 0);
        // The next pass starts without a new Initialize: after an exit the loaded message takes
        // the controller up again, while an intro message alone does not.
        Send(DataType::StateRaceExiting_Activated);
    }
    // The pool shrank under a running race: the index it cannot hold is stored as 0.
    CryptoPlayerPrefs::SetInt(kLevelKey, 2);
    LoadAndStart();
    // Two cars leave indices 0 and 1, so the running index 2 is now out of range, and the range
    // has to be checked at the end as well as at the start.
    pool->OpponentsCarId.resize(2);
    EndRace();
    EXPECT_EQ(Stored(), 0);
}

TEST_F(FreeRideOpponentsTest, AnOpponentsDelayBringsTheFirstOneLaterAtThePoolsDistance) {
    level->OpponentsDelay = 4;
    CryptoPlayerPrefs::SetInt(kLevelKey, 1);
    LoadAndStart();
    EXPECT_TRUE(FreeRideOpponentsController::Delaying());
    // The delay is 4 s: 195 frames end at 3.9 s with an empty road, and 10 more reach 4.1 s, just
    // past it.
    Seconds(3.9f);
    EXPECT_EQ(FreeRideOpponentsController::CurrentOpponent(), nullptr);
    Seconds(0.2f);
    ASSERT_NE(FreeRideOpponentsController::CurrentOpponent(), nullptr);
    // With a delay even the first opponent takes the pool's distance, 140 m for index 1. The 3 m
    // leave room for the moment it has already driven.
    EXPECT_NEAR(OpponentAhead(), 140.0f, 3.0f);
}

TEST_F(FreeRideOpponentsTest, WithoutAPoolOfCarsNoOpponentComes) {
    struct Case {
        const char* what;
        RaceType type;
        bool withPool;
        const char* poolKey;
        bool withCars;
        std::size_t errors;
    };
    // A pool whose Key is the text "null" counts as no pool even though it lists cars. Only a real
    // pool with an empty car list in a plain free ride is reported as an error.
    for (const Case& c : {Case{"no pool", RaceType::FreeRide, false, "TestPool", true, 0},
                          Case{"the null pool", RaceType::FreeRide, true, "null", true, 0},
                          Case{"another race type", RaceType::FreeRideGM, true, "TestPool", true, 0},
                          Case{"a pool without cars", RaceType::FreeRide, true, "TestPool", false, 1}}) {
        SCOPED_TRACE(c.what);
        heard = {};
        log.Clear();
        context.RaceType = c.type;
        level->OpponentsPool = c.withPool ? pool : nullptr;
        pool->Key = c.poolKey;
        pool->OpponentsCarId = c.withCars ? TextList{"car_a", "car_b", "car_c"} : TextList{};
        // Index 1 is valid and not 0, so a controller that stored anything, even its fallback,
        // would be noticed below.
        CryptoPlayerPrefs::SetInt(kLevelKey, 1);
        // The fixture's Initialize saw the full pool, so the case's race type, pool and cars are
        // set before this call.
        FreeRideOpponentsController::PrepareRace();
        LoadAndStart();
        Seconds(0.5f);
        EXPECT_TRUE(heard.counts.empty());
        EXPECT_EQ(FreeRideOpponentsController::CurrentOpponent(), nullptr);
        EndRace();
        EXPECT_EQ(Stored(), 1) << "nothing is stored";
        EXPECT_EQ(ControllerErrors(), c.errors);
        if (c.errors > 0) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                     "FreeRideOpponentsController.Activate: подразумевается хотя бы один оппонен."));
        }
    }
}

TEST_F(FreeRideOpponentsTest, AMalformedPoolIsReportedAndItsOpponentsStillComeInTurn) {
    pool->OpponentTuning = {""};
    pool->OpponentPaint = {};
    pool->OpponentDistance = {};
    // No index was stored, so the race starts with opponent 0, which still has a tuning entry;
    // opponent 1 is the first to find none of the three lists long enough.
    LoadAndStart();
    EXPECT_EQ(ControllerErrors(), 3u) << "tunings, paints and distances";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "pool TestPool has 1 tunings for 3 opponents"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "pool TestPool has 0 paints for 3 opponents"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "pool TestPool has no spawn distance"));
    ASSERT_NE(FreeRideOpponentsController::CurrentOpponent(), nullptr);
    LeaveOpponentBehind();
    ASSERT_NE(FreeRideOpponentsController::CurrentOpponent(), nullptr) << "opponent 1 has no texts and still comes";
    EXPECT_GT(OpponentAhead(), context.RaceSettings->OpponentFirstSpawnDistance - 1.0f)
        << "without distances the first spawn's is used";
    Send(DataType::StateRaceExiting_Activated);

    // Random paint from an empty paint list is no fault: the paint is left empty.
    log.Clear();
    level->randomPaint = true;
    pool->OpponentTuning = {"", "", ""};
    // One distance for three opponents is accepted without an error, unlike a tuning list of that
    // length, which was reported above.
    pool->OpponentDistance = {120.0f};
    LoadAndStart();
    EXPECT_EQ(ControllerErrors(), 0u);
    EXPECT_NE(FreeRideOpponentsController::CurrentOpponent(), nullptr);
}

TEST_F(FreeRideOpponentsTest, ACarMissingFromTheCarDataLeavesItsTurnEmpty) {
    context.CarData.erase("car_b");
    // Index 1 is the erased car_b. The controller neither skips ahead to car_c nor moves the
    // index, so the end stores 1 again.
    CryptoPlayerPrefs::SetInt(kLevelKey, 1);
    LoadAndStart();
    EXPECT_EQ(FreeRideOpponentsController::CurrentOpponent(), nullptr);
    EXPECT_FALSE(FreeRideOpponentsController::Watching());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "FreeRideOpponentsController.SpawnRoutine: no car car_b"));
    EndRace();
    EXPECT_EQ(Stored(), 1);
}

}  // namespace
}  // namespace zephrin
