/*
 * Runs RandomOpponentsController together with the real car factory on a straight road, steered by
 * the messages a race sends. Load announces the player, has the plan of groups drawn and cars
 * parked, and reports the race loaded; the intro message then puts the first group on the road.
 * From there the controller watches for opponents left behind, removes them or, in endurance,
 * keeps them in reserve, and brings the next ones. Tests read the plan and the Active and Reserve
 * lists directly and the outgoing messages through Announcements. Controller and factory keep
 * static state, so they are reset around each test.
 */
#include "ai/RandomOpponentsController.h"

#include "tests/ai/AiDriverFixture.h"
#include "ai/OpponentCarFactory.h"
#include "core/messages/DataRouter.h"
#include "core/messages/DataType.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/OpponentRecords.h"
#include "race/events/EventEndurance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using testing::AiDriverWorld;

constexpr float kPlayerMetres = 50.0f;

/// Hub messages the controller sends, in arrival order.
struct Announcements {
    std::vector<int32_t> counts;
    // Starts with the 0 sent at the start of the race, so a single entry means nobody has been
    // counted as overtaken yet.
    std::vector<int32_t> progress;
    int32_t deactivated = 0;
    int32_t instantiated = 0;

    // The hub calls these without an argument, so the value is read back from it during the
    // delivery.
    void OnCount() { counts.push_back(DataRouter::GetData<int32_t>(DataType::RaceFreeRideOpponentsCount)); }
    void OnProgress() { progress.push_back(DataRouter::GetData<int32_t>(DataType::RaceFreeRidePlayerProgress)); }
    void OnDeactivated() { ++deactivated; }
    void OnInstantiated() { ++instantiated; }
};

/// A global-map road race on the straight test road: a standing player 50 m from the start, a road
/// level whose pool has five packaged cars (known to the car data and the templates) and four
/// distances, groups of 2 or 3; the real controller driven by the race messages the test
/// publishes, and the placing factory.
class RandomOpponentsTest : public ::testing::Test, public AiDriverWorld {
protected:
    RandomOpponentsTest() {
        OpponentCarFactory::ResetForTests();
        RandomOpponentsController::ResetForTests();
        host = &engine::GameObject::Create("TaskHost").AddComponent<engine::CallRecorder>("Host", false);
        context.TaskHost = engine::Ref<engine::Component>(host);
        const auto kestrel = CarTemplate::Load("Kestrel");
        // A constructor cannot use the ASSERT macros, so a failed load is recorded here and the
        // empty template below lets the set-up go on.
        EXPECT_TRUE(kestrel.has_value());
        engine::GameObject& carTemplate = CarTemplateBuilder::BuildTemplate(kestrel.value_or(CarTemplate{}));
        context.CarTemplates["KestrelTemplate"] = engine::Ref<CarController>(carTemplate.GetComponent<CarController>());
        pool = std::make_shared<OpponentsPoolData>();
        pool->Key = "TestPool";
        // The five cars share one template and differ by key, so tests tell them apart by their
        // index in the pool.
        for (int i = 0; i < 5; ++i) {
            const std::string key = "car_" + std::to_string(i);
            auto record = std::make_shared<CarData>();
            record->Key = key;
            record->TemplateName = "KestrelTemplate";
            context.CarData[key] = record;
            pool->OpponentsCarId.push_back(key);
            pool->OpponentTuning.push_back("");
            pool->OpponentPaint.push_back("");
        }
        // Four distances for groups of at most three, so each car of a group can have its own.
        pool->OpponentDistance = {200.0f, 260.0f, 320.0f, 380.0f};
        pool->MinMaxSpawn = {2.0f, 3.0f};
        road = std::make_shared<FreeRideGMData>();
        road->Key = "TestRoad";
        road->Torquemult = 1.0f;
        road->OpponentsPool = pool;
        road->PassingLanesOffsets = lanes;
        context.GlobalMapParams.freeRideLevel = road;
        context.RaceType = RaceType::FreeRideGM;
        SpawnPlayer(kPlayerMetres, 5.4f);
        Frames(5);

        // Subscribed before Initialize, so messages from the controller's very start are recorded
        // too.
        DataRouter::Subscribe(DataType::RaceFreeRideOpponentsCount,
                              ObserverCallback::Bind<&Announcements::OnCount>(&heard));
        DataRouter::Subscribe(DataType::RaceFreeRidePlayerProgress,
                              ObserverCallback::Bind<&Announcements::OnProgress>(&heard));
        DataRouter::Subscribe(DataType::RaceOpponentDeactivated,
                              ObserverCallback::Bind<&Announcements::OnDeactivated>(&heard));
        DataRouter::Subscribe(DataType::RaceOpponentInstantiated,
                              ObserverCallback::Bind<&Announcements::OnInstantiated>(&heard));
        OpponentCarFactory::Initialize(context);
        RandomOpponentsController::Initialize(context);
        // Drops what the set-up logged, so the error counts in the tests cover the test alone.
        log.Clear();
    }
    // Runs before the base classes are torn down, so the static lists let go of their cars while
    // the world still exists.
    ~RandomOpponentsTest() override {
        RandomOpponentsController::ResetForTests();
        OpponentCarFactory::ResetForTests();
    }

    static void Send(DataType type) { DataRouter::Publish(type, int32_t{0}); }

    /// What the race loader does once the road is made: player announced, plan drawn, cars parked.
    void Load() {
        DataRouter::Publish(DataType::RacePlayerInstantiated, context.PlayerCar);
        // Tests may load twice in one run, so the factory is cleared before a new plan is drawn.
        OpponentCarFactory::Reset();
        RandomOpponentsController::PrepareRace();
        bool done = false;
        // Wraps the routine to learn when it has finished. The flag comes in as a parameter
        // because a coroutine's lambda captures live in the lambda object, not in the coroutine.
        auto prepare = [](bool& finished) -> engine::Task {
            co_await RandomOpponentsController::PrepareOpponentsRoutine();
            finished = true;
        };
        host->StartTask(prepare(done));
        // Bounded, so a parking that does not end fails the check below instead of hanging the
        // test.
        for (int i = 0; i < 50 && !done; ++i) {
            world.Frame();
        }
        EXPECT_TRUE(done) << "the parking ends";
        // Sent after the parking, so the controller hears of the loaded race with its spawn ids
        // already filled.
        Send(DataType::StateRaceLoaded_Activated);
    }
    void LoadAndStart() {
        Load();
        Send(DataType::StateRaceIntro_Activated);
    }

    // Measured along the road, positive in front of the player and negative behind.
    float Ahead(const AICarController& opponent) const {
        return MetresAt(opponent.transform().position()) - MetresAt(player->transform().position());
    }
    std::vector<float> ActiveAhead() const {
        std::vector<float> ahead;
        for (const auto& entry : RandomOpponentsController::Active()) {
            // An entry may outlive its driver, so those whose car is gone are left out.
            if (entry.driver) {
                ahead.push_back(Ahead(*entry.driver));
            }
        }
        return ahead;
    }
    /// The player jumps `behind` metres past the farthest opponent and waits for the next look.
    void LeaveAllBehind(float behind, float wait = 0.7f) {
        // The jump is measured from the farthest car, so the nearer ones end up even farther
        // behind. With no opponents it counts from the start of the road.
        float farthest = 0.0f;
        for (const auto& entry : RandomOpponentsController::Active()) {
            farthest = std::max(farthest, MetresAt(entry.driver->transform().position()));
        }
        PlaceCar(*player, farthest + behind, 5.4f);
        Seconds(wait);
    }
    std::size_t ControllerErrors() const {
        std::size_t count = 0;
        for (const auto& line : log.Lines()) {
            // Adds one for an error line naming the controller. Errors from the factory or the
            // engine do not count here.
            count += line.level == engine::LogLevel::Error &&
                     line.text.find("RandomOpponentsController") != std::string::npos;
        }
        return count;
    }

    engine::CallRecorder* host = nullptr;
    std::shared_ptr<OpponentsPoolData> pool;
    std::shared_ptr<FreeRideGMData> road;
    Announcements heard;
};

// ---- The plan ------------------------------------------------------------------------------------

TEST_F(RandomOpponentsTest, GroupedPlansKeepToThePoolsGroupRangeAndItsCarsAndDistances) {
    struct Case {
        const char* what;
        engine::Vector2 minMax;
        int32_t count;
        std::set<int32_t> sizes;  // every size a group may have; empty: nothing is planned
    };
    // The range is cut to whole numbers and held to the four distances: 2.9 to 3.9 becomes 2 to 3,
    // and 6 to 9 becomes 4. The reversed 3 to 1 gives groups of 3, so one group already covers the
    // count of 2.
    const Case cases[] = {
        {"groups of 2 or 3 until 4 cars", {2.0f, 3.0f}, 4, {2, 3}},
        {"fractions are cut off", {2.9f, 3.9f}, 4, {2, 3}},
        {"a range above the distances is held to them", {6.0f, 9.0f}, 4, {4}},
        {"an empty range plans nothing", {0.0f, 0.0f}, 4, {}},
        {"a reversed range takes its first end", {3.0f, 1.0f}, 2, {3}},
    };
    for (const Case& c : cases) {
        for (int32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(::testing::Message() << c.what << ", seed " << seed);
            // Drops the plan of the previous seed, so the lists below hold a single drawing.
            RandomOpponentsController::ClearRace();
            pool->MinMaxSpawn = c.minMax;
            engine::Random::InitState(seed);
            ASSERT_TRUE(RandomOpponentsController::TryLoadLevelSettings());
            RandomOpponentsController::DrawGroupedPlan(c.count);

            const auto& sizes = RandomOpponentsController::GroupSizes();
            const auto& cars = RandomOpponentsController::PlannedCars();
            const auto& distances = RandomOpponentsController::PlannedDistances();
            EXPECT_EQ(RandomOpponentsController::PlanDrawn(), !c.sizes.empty());
            if (c.sizes.empty()) {
                EXPECT_TRUE(cars.empty() && sizes.empty());
                continue;
            }
            ASSERT_EQ(distances.size(), cars.size());
            EXPECT_EQ(RandomOpponentsController::PlannedPaints().size(), cars.size());
            // Cars and distances are flat lists, and the sizes cut them into groups. With sizes 3
            // and 2 the first group is entries 0 to 2 and the second 3 to 4.
            std::size_t at = 0;
            for (const int32_t size : sizes) {
                EXPECT_TRUE(c.sizes.contains(size)) << size;
                // A set drops repeats, so a full-sized set means distinct entries. Between groups
                // cars may repeat: two groups of 3 need six cars from a pool of five.
                const std::set<int32_t> groupCars(cars.begin() + at, cars.begin() + at + size);
                const std::set<int32_t> groupDistances(distances.begin() + at, distances.begin() + at + size);
                EXPECT_EQ(groupCars.size(), static_cast<std::size_t>(size)) << "distinct cars in a group";
                EXPECT_EQ(groupDistances.size(), static_cast<std::size_t>(size)) << "distinct distances in a group";
                // The last element of a set is its greatest, so one comparison keeps the whole
                // group within five cars and four distances.
                EXPECT_TRUE(*groupCars.rbegin() < 5 && *groupDistances.rbegin() < 4);
                at += static_cast<std::size_t>(size);
            }
            EXPECT_EQ(at, cars.size());
            EXPECT_GE(cars.size(), static_cast<std::size_t>(c.count));
            // Without its last group the plan must still be short. Sizes 3 and 2 make five cars
            // for a count of 4, and the second group was due because only 3 were planned.
            EXPECT_LT(cars.size() - static_cast<std::size_t>(sizes.back()), static_cast<std::size_t>(c.count))
                << "no group is drawn once enough cars are planned";
        }
    }
}

TEST_F(RandomOpponentsTest, DrawingThePlanLeavesTheGlobalRandomSequenceAsItWas) {
    // With random paints the drawing takes random numbers for them too, so they come under the
    // same check.
    pool->randomPaint = true;
    pool->OpponentPaint = {"P0", "P1", "P2"};
    ASSERT_TRUE(RandomOpponentsController::TryLoadLevelSettings());
    // Eight draws serve as a fingerprint of where the global sequence stands.
    const auto nextDraws = [] {
        std::vector<int32_t> draws;
        for (int i = 0; i < 8; ++i) {
            draws.push_back(engine::Random::Range(0, 1000));
        }
        return draws;
    };
    engine::Random::InitState(42);
    const std::vector<int32_t> expected = nextDraws();

    // Same seed as the reference, with the drawing in between. Equal draws afterwards mean the
    // generator's state was put back.
    engine::Random::InitState(42);
    RandomOpponentsController::DrawGroupedPlan(4);
    ASSERT_TRUE(RandomOpponentsController::PlanDrawn());
    EXPECT_EQ(nextDraws(), expected) << "grouped plan";

    RandomOpponentsController::ClearRace();
    engine::Random::InitState(42);
    RandomOpponentsController::DrawSinglePlan(true);
    EXPECT_FALSE(RandomOpponentsController::PlannedCars().empty());
    EXPECT_EQ(nextDraws(), expected) << "single plan with restore";

    RandomOpponentsController::ClearRace();
    engine::Random::InitState(42);
    RandomOpponentsController::PrepareRace();
    EXPECT_EQ(nextDraws(), expected) << "the race set-up";

    // Drawn during play without restore, the plan moves the sequence on.
    RandomOpponentsController::ClearRace();
    engine::Random::InitState(42);
    RandomOpponentsController::DrawSinglePlan(false);
    EXPECT_NE(nextDraws(), expected);
}

TEST_F(RandomOpponentsTest, PaintsComeFromThePoolOrAreLeftEmpty) {
    ASSERT_TRUE(RandomOpponentsController::TryLoadLevelSettings());
    // Changed after the level was loaded and still seen by the controller, since it works on the
    // same pool record the fixture holds.
    pool->OpponentPaint = {"P0", "P1", "P2"};
    EXPECT_EQ(RandomOpponentsController::PaintForPlanIndex(1), "P1");
    EXPECT_EQ(RandomOpponentsController::PaintForPlanIndex(4), "") << "a short list gives no paint";
    pool->randomPaint = true;
    // With random paints the plan index no longer matters, so index 4 is fine with three paints.
    // Ten rounds give a wrong pick a fair chance to appear.
    for (int i = 0; i < 10; ++i) {
        const std::string paint = RandomOpponentsController::PaintForPlanIndex(4);
        EXPECT_TRUE(paint == "P0" || paint == "P1" || paint == "P2") << paint;
        EXPECT_NE(RandomOpponentsController::PickDifferentPaint(0, "P1"), "P1");
    }
    // Every entry equals the paint to avoid. The call must come back with that paint and not go on
    // searching.
    pool->OpponentPaint = {"Same", "Same"};
    EXPECT_EQ(RandomOpponentsController::PickDifferentPaint(1, "Same"), "Same") << "no other paint to take";
    pool->OpponentPaint = {};
    EXPECT_EQ(RandomOpponentsController::PaintForPlanIndex(0), "");
    EXPECT_EQ(RandomOpponentsController::PickDifferentPaint(0, "P1"), "");
}

TEST_F(RandomOpponentsTest, OnlyRacesWithAPoolLoadTheirLevel) {
    struct Case {
        const char* what;
        RaceType type;
        const char* poolKey;
        bool loads;
    };
    const Case cases[] = {
        {"global-map road", RaceType::FreeRideGM, "TestPool", true},
        {"the null pool", RaceType::FreeRideGM, "null", false},
        {"a test road", RaceType::FreeRideGMTest, "TestPool", true},
        {"the tutorial", RaceType::Tutorial, "TestPool", true},
        {"a free ride", RaceType::FreeRide, "TestPool", false},
        {"an endurance race without its event", RaceType::Endurance, "TestPool", false},
        {"an opponent race", RaceType::OpponentRace, "TestPool", false},
    };
    // These records lead to the same pool. The endurance row still fails to load because no
    // SelectedEvent has been set.
    context.SelectedFreeRideGMTestData = road;
    context.FreeRideGMData = road;
    auto endurance = std::make_shared<EnduranceData>();
    endurance->OpponentsPool = pool;
    context.SelectedEnduranceData = endurance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.RaceType = c.type;
        pool->Key = c.poolKey;
        EXPECT_EQ(RandomOpponentsController::TryLoadLevelSettings(), c.loads);
    }

    // A race without a pool stays idle: no messages, no tasks.
    context.RaceType = RaceType::FreeRide;
    LoadAndStart();
    Seconds(0.5f);
    // Not even the opening 0 is sent when the race has no pool.
    EXPECT_TRUE(heard.counts.empty() && heard.progress.empty());
    EXPECT_TRUE(RandomOpponentsController::Active().empty());
    EXPECT_FALSE(RandomOpponentsController::Spawning() || RandomOpponentsController::Watching());
}

// ---- Spawning and watching -----------------------------------------------------------------------

TEST_F(RandomOpponentsTest, ParkedCarsOfTheLoadingAreTheOnesTheGroupsPutOnTheRoad) {
    context.CarData.erase("car_3");  // a car the pool names but the game does not know
    // A fixed seed makes the plan repeatable. What is expected below is worked out from the plan
    // itself, not from known picks.
    engine::Random::InitState(7);
    Load();
    // Copied, because the controller's own lists change once groups go out and these are compared
    // with them later.
    const std::vector<int32_t> cars = RandomOpponentsController::PlannedCars();
    const std::vector<int32_t> ids = RandomOpponentsController::SpawnIds();
    ASSERT_EQ(ids.size(), cars.size());
    std::vector<CarController*> parked;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        // The ids run parallel to the plan. Two groups of 3 plan six cars, of which entries 4 and
        // 5 get no parked car.
        if (i >= 4 || cars[i] == 3) {
            EXPECT_EQ(ids[i], 0) << "beyond the preload count or unknown: nothing is parked";
            // The empty entry keeps parked lined up with the plan, so both can be read with one
            // index.
            parked.push_back(nullptr);
            continue;
        }
        ASSERT_GT(ids[i], 0);
        CarController* car = OpponentCarFactory::Parked(ids[i]);
        ASSERT_NE(car, nullptr);
        EXPECT_FALSE(car->gameObject().activeSelf()) << "parked cars wait inactive";
        parked.push_back(car);
    }
    ASSERT_FALSE(RandomOpponentsController::GroupSizes().empty());
    // Read before the intro: a group leaves the list once it is put on the road, and front then
    // means the next one.
    const auto firstGroup = static_cast<std::size_t>(RandomOpponentsController::GroupSizes().front());

    Send(DataType::StateRaceIntro_Activated);
    EXPECT_EQ(heard.counts, (std::vector<int32_t>{0}));
    std::vector<CarController*> placed;
    for (const auto& entry : RandomOpponentsController::Active()) {
        placed.push_back(entry.driver->GetComponent<CarController>());
        EXPECT_TRUE(placed.back()->gameObject().activeSelf());
    }
    // Plan order without the gaps. If the first group is cars 1, 3, 0, the unknown 3 is skipped
    // and two cars are placed.
    std::vector<CarController*> expected;
    for (std::size_t i = 0; i < firstGroup; ++i) {
        if (parked[i] != nullptr) {
            expected.push_back(parked[i]);
        }
    }
    EXPECT_EQ(placed, expected) << "the first group drives the parked cars";

    // The first group stands at the first-spawn distance and its offsets.
    const RaceSettings& settings = *context.RaceSettings;
    std::vector<float> ahead = ActiveAhead();
    // Sorted, since the list need not run from nearest to farthest.
    std::sort(ahead.begin(), ahead.end());
    ASSERT_FALSE(ahead.empty());
    EXPECT_NEAR(ahead.front(), settings.OpponentFirstSpawnDistance, 2.0f);
    if (ahead.size() > 1) {
        EXPECT_NEAR(ahead[1] - ahead[0], settings.OpponentSpawnDistanceOffset, 2.0f);
    }

    // Once it is left behind the next group takes its own parked cars and the pool's distances.
    ASSERT_FALSE(RandomOpponentsController::GroupSizes().empty());
    const auto secondGroup = static_cast<std::size_t>(RandomOpponentsController::GroupSizes().front());
    LeaveAllBehind(settings.OpponentDestroyDistance + 50.0f);
    EXPECT_TRUE(RandomOpponentsController::Watching());
    std::vector<int32_t> expectedCars;
    std::vector<CarController*> expectedParked;
    // The second group's slice begins where the first ended. The unknown car counts as a planned
    // entry although it does not appear on the road.
    for (std::size_t i = firstGroup; i < firstGroup + secondGroup; ++i) {
        if (cars[i] != 3) {
            expectedCars.push_back(cars[i]);
            expectedParked.push_back(parked[i]);
        }
    }
    const auto& next = RandomOpponentsController::Active();
    ASSERT_EQ(next.size(), expectedCars.size()) << "the next group follows at once";
    for (std::size_t k = 0; k < next.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(next[k].carIndex, expectedCars[k]);
        // An entry past the preload count has no parked car; for it only the pool index is
        // checked.
        if (expectedParked[k] != nullptr) {
            EXPECT_EQ(next[k].driver->GetComponent<CarController>(), expectedParked[k]) << "the car parked for it";
        }
        // The new cars have been driving for part of the wait, so the window reaches 20 m beyond
        // each pool distance but only 2 m short of it.
        const float at = Ahead(*next[k].driver);
        EXPECT_TRUE(std::any_of(pool->OpponentDistance.begin(), pool->OpponentDistance.end(),
                                [at](float d) { return at > d - 2.0f && at < d + 20.0f; }))
            << at;
    }
    EXPECT_EQ(ControllerErrors(), 0u);
}

TEST_F(RandomOpponentsTest, AnOpponentIsRemovedOnlyFartherThanTheDestroyDistanceBehind) {
    // Groups of exactly one, so a single car decides every count below.
    pool->MinMaxSpawn = {1.0f, 1.0f};
    LoadAndStart();
    ASSERT_EQ(RandomOpponentsController::Active().size(), 1u);
    // The reference turns false once the car is destroyed, which is how the removal is seen. It is
    // copied because the list entry goes away.
    const engine::Ref<AICarController> opponent = RandomOpponentsController::Active().front().driver;
    const int32_t carIndex = RandomOpponentsController::Active().front().carIndex;
    // Held still, so that its distance to the player is known when the controller looks.
    CarController& car = *opponent->GetComponent<CarController>();
    car.Rigid->SetIsKinematic(true);
    const float destroy = context.RaceSettings->OpponentDestroyDistance;
    const float at = MetresAt(car.transform().position());

    // Half a metre inside the limit here and half a metre outside it below. With the car held
    // still nothing else changes between the two looks.
    PlaceCar(*player, at + destroy - 0.5f, 5.4f);
    Seconds(1.0f);
    EXPECT_TRUE(opponent) << "just inside the destroy distance it stays";
    EXPECT_TRUE(heard.progress.size() == 1 && heard.deactivated == 0);

    PlaceCar(*player, at + destroy + 0.5f, 5.4f);
    Seconds(0.7f);
    // One more frame lets the destruction take effect before the reference is tested.
    world.Frame();
    EXPECT_FALSE(opponent) << "a little farther behind it is removed";
    EXPECT_EQ(heard.deactivated, 1);
    EXPECT_EQ(heard.progress, (std::vector<int32_t>{0, 1}));
    // The result lists the cars by their index in the pool, not just how many there were.
    EXPECT_EQ(*context.FreeRideGMResult.OpponentsOvertaken, (std::vector<int32_t>{carIndex}));

    // After the end nothing is left on the road and the race messages no longer reach it.
    Send(DataType::StateRaceEnd_Deactivated);
    world.Frame();
    EXPECT_TRUE(RandomOpponentsController::Active().empty());
    EXPECT_TRUE(RandomOpponentsController::SpawnIds().empty() && !RandomOpponentsController::PlanDrawn());
    Send(DataType::StateRaceExiting_Activated);
    // The race is over and its plan cleared, so another intro must not bring any car.
    Send(DataType::StateRaceIntro_Activated);
    EXPECT_TRUE(RandomOpponentsController::Active().empty());
}

TEST_F(RandomOpponentsTest, TheFinishLineCountsTheOpponentsBehindAndLeavesThemOnTheRoad) {
    pool->MinMaxSpawn = {2.0f, 2.0f};
    LoadAndStart();
    ASSERT_EQ(RandomOpponentsController::Active().size(), 2u);
    const auto& first = RandomOpponentsController::Active().front();
    const int32_t carIndex = first.carIndex;
    // 5 m past the first car is still short of the second, which stands farther on. Crossing the
    // line counts the first although it is nowhere near the destroy distance.
    PlaceCar(*player, MetresAt(first.driver->transform().position()) + 5.0f, 5.4f);
    // Gives the drivers time to take in the player's new place before the line is crossed.
    Frames(2);
    Send(DataType::RaceFreeRideGMFinishLine);
    EXPECT_EQ(heard.progress, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(*context.FreeRideGMResult.OpponentsOvertaken, (std::vector<int32_t>{carIndex}));
    EXPECT_EQ(RandomOpponentsController::Active().size(), 2u);
}

TEST_F(RandomOpponentsTest, AnOpponentsDelayBringsTheFirstGroupLaterAtThePoolsDistances) {
    road->OpponentsDelay = 2;
    pool->MinMaxSpawn = {1.0f, 1.0f};
    LoadAndStart();
    EXPECT_TRUE(RandomOpponentsController::Delaying());
    // The delay is in seconds: nothing at 1.9 s, the first group by 2.1 s.
    Seconds(1.9f);
    EXPECT_TRUE(RandomOpponentsController::Active().empty());
    Seconds(0.2f);
    ASSERT_EQ(RandomOpponentsController::Active().size(), 1u);
    const float ahead = ActiveAhead().front();
    // A delayed first group uses the pool's distances, not the first-spawn distance. It has driven
    // for about 0.1 s, so a smaller margin than 20 m is enough.
    EXPECT_TRUE(std::any_of(pool->OpponentDistance.begin(), pool->OpponentDistance.end(),
                            [ahead](float d) { return ahead > d - 2.0f && ahead < d + 10.0f; }))
        << ahead;
}

TEST_F(RandomOpponentsTest, AMalformedPoolIsReportedAndTheRaceGoesOn) {
    pool->OpponentTuning = {""};
    pool->OpponentPaint = {"P0"};
    LoadAndStart();
    // One line for each short list, not one for every car that goes without.
    EXPECT_EQ(ControllerErrors(), 2u) << "tunings and paints";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "pool TestPool has 1 tunings for 5 opponents"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "pool TestPool has 1 paints for 5 opponents"));
    EXPECT_FALSE(RandomOpponentsController::Active().empty()) << "the opponents still come";
    LeaveAllBehind(context.RaceSettings->OpponentDestroyDistance + 50.0f);
    EXPECT_FALSE(RandomOpponentsController::Active().empty());
    // Ends this run so that the second half can load again with a clean controller.
    Send(DataType::StateRaceExiting_Activated);

    // Without distances nothing can be placed: logged, and the race runs without opponents.
    log.Clear();
    // Tunings and paints are made whole again, which leaves the missing distances as the one thing
    // wrong.
    pool->OpponentTuning.assign(5, "");
    pool->OpponentPaint.assign(5, "");
    pool->OpponentDistance.clear();
    LoadAndStart();
    Seconds(1.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "pool TestPool has no spawn distance"));
    EXPECT_TRUE(RandomOpponentsController::Active().empty());
    Send(DataType::StateRaceExiting_Activated);
}

// ---- Endurance -----------------------------------------------------------------------------------

/// An endurance race on the same road: three cars in two paints, three parked ahead of the race,
/// waves of two at 40 km/h coming back half a second after the road is clear.
class RandomOpponentsEnduranceTest : public RandomOpponentsTest {
protected:
    // The base constructor has already initialised the controller, but the level is not read until
    // Load, so the changes made here still take effect.
    RandomOpponentsEnduranceTest() {
        pool->OpponentsCarId = {"car_0", "car_1", "car_2"};
        pool->OpponentTuning = {"", "", ""};
        pool->OpponentPaint = {"Red", "Blue"};
        pool->OpponentDistance = {200.0f, 260.0f, 320.0f};
        endurance = std::make_shared<EnduranceData>();
        endurance->OpponentsPool = pool;
        endurance->OpponentsPreloadCount = 3;
        // Both ends of each range are equal, which takes chance out of the wave size, the speed
        // and the respawn delay.
        endurance->OpponentsCountRange = {2.0f, 2.0f};
        endurance->OpponentsSpeedRange = {40.0f, 40.0f};
        endurance->OpponentsPlayerSpeedMultiplier = 1.0f;
        endurance->OpponentsRespawnDelayRange = {0.5f, 0.5f};
        event = std::make_shared<EventEndurance>();
        event->data = endurance;
        context.SelectedEnduranceData = endurance;
        context.SelectedEvent = event;
        context.RaceType = RaceType::Endurance;
    }

    // Kept as members so a test can alter the race data before it calls LoadAndStart.
    std::shared_ptr<EnduranceData> endurance;
    std::shared_ptr<EventEndurance> event;
};

TEST_F(RandomOpponentsEnduranceTest, OpponentsLeftBehindWaitInTheReserveAndComeBackInAnotherPaint) {
    LoadAndStart();
    ASSERT_EQ(RandomOpponentsController::Active().size(), 2u) << "the first wave";
    ASSERT_EQ(RandomOpponentsController::Reserve().size(), 1u) << "the third parked car waits";
    const AICarController* waiting = RandomOpponentsController::Reserve().front().driver.Get();
    ASSERT_NE(waiting, nullptr);
    // A waiting car is off twice over: its object is inactive and its driver disabled. Both have
    // to be turned on when it returns.
    EXPECT_FALSE(waiting->gameObject().activeSelf());
    EXPECT_FALSE(waiting->enabled());
    for (const auto& entry : RandomOpponentsController::Active()) {
        EXPECT_LE(entry.driver->maximumSpeed, 40.0f + 0.01f);
        EXPECT_TRUE(entry.driver->limitSpeed);
        EXPECT_NEAR(SpeedKmh(*entry.driver->GetComponent<CarController>()), 40.0f, 3.0f) << "launched at 40 km/h";
    }

    // Taken after the first wave is out, so the difference at the end covers the returning cars
    // alone.
    const int32_t shownBefore = heard.instantiated;
    for (int wave = 0; wave < 3; ++wave) {
        SCOPED_TRACE(wave);
        // Cars and paints share an index. Reserve cars are recorded as well, since any of the
        // three may be in the next wave.
        std::vector<engine::Ref<AICarController>> cars;
        std::vector<std::string> paints;
        for (const auto& entry : RandomOpponentsController::Active()) {
            cars.push_back(entry.driver);
            paints.push_back(RandomOpponentsController::PaintOf(*entry.driver));
            EXPECT_TRUE(paints.back() == "Red" || paints.back() == "Blue") << paints.back();
        }
        for (const auto& entry : RandomOpponentsController::Reserve()) {
            cars.push_back(entry.driver);
            paints.push_back(RandomOpponentsController::PaintOf(*entry.driver));
        }
        const int32_t deactivatedBefore = heard.deactivated;
        // Waits 0.4 s, less than the 0.5 s respawn delay, so the road is seen empty before the
        // next wave comes.
        LeaveAllBehind(context.RaceSettings->OpponentDestroyDistance + 50.0f, 0.4f);
        for (const auto& car : cars) {
            EXPECT_TRUE(car) << "never destroyed in an endurance race";
        }
        EXPECT_GT(heard.deactivated, deactivatedBefore);
        EXPECT_TRUE(RandomOpponentsController::Active().empty());
        EXPECT_EQ(RandomOpponentsController::Reserve().size(), 3u);

        Seconds(0.8f);
        ASSERT_EQ(RandomOpponentsController::Active().size(), 2u) << "a wave of two comes back";
        for (const auto& entry : RandomOpponentsController::Active()) {
            const auto was = std::find(cars.begin(), cars.end(), entry.driver);
            // A returning car must be one of the three already known; a newly made one would not
            // be in the list.
            ASSERT_NE(was, cars.end());
            const std::string& previous = paints[static_cast<std::size_t>(was - cars.begin())];
            // With two paints in the pool, a car that left in Red has to come back in Blue.
            EXPECT_NE(RandomOpponentsController::PaintOf(*entry.driver), previous) << "repainted";
            EXPECT_TRUE(entry.driver->gameObject().activeSelf() && entry.driver->enabled());
            const float ahead = Ahead(*entry.driver);
            // The pool's distances run from 200 to 320 m. The bounds allow 10 m below and 20 m
            // above for the driving since the spawn.
            EXPECT_GT(ahead, 190.0f);
            EXPECT_LT(ahead, 340.0f);
        }
    }
    // Three rounds of two returning cars make 6.
    EXPECT_EQ(heard.instantiated - shownBefore, 6) << "each returning car is announced";
    EXPECT_TRUE(heard.progress.size() == 1) << "nothing is counted as overtaken";

    // The end of the race removes the road's and the reserve's cars alike.
    std::vector<engine::Ref<AICarController>> all;
    for (const auto& entry : RandomOpponentsController::Active()) {
        all.push_back(entry.driver);
    }
    for (const auto& entry : RandomOpponentsController::Reserve()) {
        all.push_back(entry.driver);
    }
    Send(DataType::StateRaceEnd_Deactivated);
    world.Frame();
    for (const auto& car : all) {
        EXPECT_FALSE(car);
    }
    EXPECT_EQ(ControllerErrors(), 0u);
}

TEST_F(RandomOpponentsEnduranceTest, AReserveCarWhoseRecordIsGoneIsReportedAndDestroyed) {
    // All three cars are on the road and all three are due back, so the one that loses its record
    // is sure to be asked for.
    endurance->OpponentsCountRange = {3.0f, 3.0f};
    LoadAndStart();
    ASSERT_EQ(RandomOpponentsController::Active().size(), 3u);
    std::vector<engine::Ref<AICarController>> cars;
    for (const auto& entry : RandomOpponentsController::Active()) {
        cars.push_back(entry.driver);
    }
    const int32_t lost = RandomOpponentsController::Active().front().carIndex;
    const engine::Ref<AICarController> lostCar = RandomOpponentsController::Active().front().driver;
    LeaveAllBehind(context.RaceSettings->OpponentDestroyDistance + 50.0f, 0.4f);
    // Erased while the car waits in reserve, before the 0.5 s delay is over. The record was still
    // needed for the first wave.
    context.CarData.erase("car_" + std::to_string(lost));
    Seconds(0.8f);
    world.Frame();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                        "RandomOpponentsController.ReactivateEnduranceOpponents: не удалось восстановить "
                        "подготовленного соперника."));
    EXPECT_FALSE(lostCar);
    // Summed over both lists: the other two cars survive the failure wherever they are at this
    // moment.
    EXPECT_EQ(RandomOpponentsController::Active().size() + RandomOpponentsController::Reserve().size(), 2u);
}

}  // namespace
}  // namespace zephrin
