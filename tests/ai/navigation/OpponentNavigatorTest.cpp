#include "ai/navigation/OpponentNavigator.h"

#include "ai/navigation/INavigatorDriver.h"
#include "core/services/GameLayers.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

/// A driver that stands still (or is moved by the test) on the road it is given.
class FakeDriver : public INavigatorDriver {
public:
    explicit FakeDriver(engine::LevelGenerator& level) : level_(&level) {
        car_ = &engine::GameObject::Create("Car").transform();
    }

    engine::LevelGenerator* road() const override { return level_; }
    engine::Rigidbody* body() const override { return nullptr; }
    engine::Transform& carTransform() const override { return *car_; }
    const engine::SplineSample& roadSample() const override { return sample_; }
    float speedFactor() const override { return 0.3f; }
    float carSpeedKmh() const override { return speedKmh; }
    int32_t obstacleLayers() const override { return obstacles; }
    float GetPursuitOffset(bool& active) const override {
        active = false;
        return 0.0f;
    }
    bool TryGetDenseTrafficSpeed(float exitOffset, float& clearance) override {
        asked.push_back(exitOffset);
        if (clearances.empty()) {
            return false;
        }
        clearance = exitOffset > lateral ? clearances[1] : clearances[0];
        return true;
    }
    NavigatorSteering& steering() override { return steering_; }

    /// Puts the car on the road at that percent, `lateral` m to the right, facing along it.
    void PlaceAt(double percent) {
        sample_ = level_->Evaluate(percent);
        car_->SetPositionAndRotation(sample_.position + sample_.right() * lateral, sample_.rotation());
    }

    float lateral = 0.0f;
    float speedKmh = 100.0f;
    int32_t obstacles = 0;
    /// Clearances the scanner answers for the lower and the higher exit; empty: no answer.
    std::vector<float> clearances;
    std::vector<float> asked;

private:
    engine::LevelGenerator* level_;
    engine::Transform* car_ = nullptr;
    engine::SplineSample sample_;
    NavigatorSteering steering_;
};

/// Straight 50 m segments, 14 m wide (turnDegrees 0), or a road that turns at every segment; two
/// lanes unless given its own.
engine::LevelGenerator& CreateRoad(float turnDegrees, int maxSegments, const std::vector<float>& roadLanes) {
    auto& generator = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
    generator.generateAhead = 4;
    generator.activeAhead = 4;
    generator.maxSegments = maxSegments;
    generator.emergencyTriggerAhead = 0;
    auto path = std::make_shared<engine::ArcPathGenerator>();
    path->turnDegrees = turnDegrees;
    generator.SetSharedPathGenerator(path);
    engine::LevelSequence sequence;
    engine::SegmentTemplate segment;
    segment.length = 50.0f;
    segment.width = 14.0f;
    segment.lanes = {{-1.8f, 1}, {1.8f, 1}};
    if (!roadLanes.empty()) {
        segment.lanes.clear();
        for (float offset : roadLanes) {
            segment.lanes.push_back({offset, 1});
        }
    }
    sequence.templates.push_back(segment);
    generator.sequences.push_back(sequence);
    return generator;
}

/// Bit for bit: a known sample must be the one a projection gives, not one near it.
void ExpectSameSample(const engine::SplineSample& known, const engine::SplineSample& fresh, int step) {
    EXPECT_EQ(std::memcmp(&known.position, &fresh.position, sizeof(Vector3)), 0) << "step " << step;
    EXPECT_EQ(std::memcmp(&known.up, &fresh.up, sizeof(Vector3)), 0) << "step " << step;
    EXPECT_EQ(std::memcmp(&known.forward, &fresh.forward, sizeof(Vector3)), 0) << "step " << step;
    EXPECT_EQ(std::memcmp(&known.size, &fresh.size, sizeof(float)), 0) << "step " << step;
    EXPECT_EQ(std::memcmp(&known.percent, &fresh.percent, sizeof(double)), 0) << "step " << step;
}

class OpponentNavigatorTest : public ::testing::Test {
protected:
    void Build(std::vector<float> lanes, float turnDegrees = 0.0f, int maxSegments = 40,
               const std::vector<float>& roadLanes = {}) {
        GameLayers::Init();
        level = &CreateRoad(turnDegrees, maxSegments, roadLanes);
        level->StartGeneration();
        for (int i = 0; i < 100 && !level->ready(); ++i) {
            world.Frame();
        }
        ASSERT_TRUE(level->ready());
        driver = std::make_unique<FakeDriver>(*level);
        offsets = std::move(lanes);
        driver->lateral = offsets.size() >= 2 ? offsets[1] : offsets[0];
        driver->PlaceAt(0.1);
        navigator = &OpponentNavigator::CreateFor(driver->carTransform());
        navigator->Setup(*driver, settings, offsets);
        navigator->AddLaneChangeFailed([this] { ++failures; });
        navigator->UpdateTarget(driver->carTransform().position());
    }

    /// Lateral offset of a point from the road, along the road's right vector.
    float Lateral(Vector3 point) const {
        engine::SplineSample sample;
        level->Project(point, sample);
        return Vector3::Dot(point - sample.position, sample.right());
    }

    /// A static box on the road at that percent and lateral offset, on the layer "Traffic" by default.
    void Block(double percent, float lateral, int layer = engine::LayerMask::NameToLayer("Traffic")) {
        const engine::SplineSample sample = level->Evaluate(percent);
        auto& object = engine::GameObject::Create("TrafficCar");
        object.SetLayer(layer);
        object.transform().SetPositionAndRotation(
            sample.position + sample.right() * lateral + Vector3(0, 1, 0), sample.rotation());
        object.AddComponent<engine::BoxCollider>().SetSize(Vector3(2.0f, 1.5f, 4.5f));
    }

    void Enter() { navigator->OnTriggerEnter(*navigator->trigger()); }

    engine::TestWorld world;
    OpponentNavigation settings;
    engine::LevelGenerator* level = nullptr;
    std::unique_ptr<FakeDriver> driver;
    std::vector<float> offsets;
    OpponentNavigator* navigator = nullptr;
    int failures = 0;
};

TEST_F(OpponentNavigatorTest, CreatedAheadOfTheCarOnItsOwnLayerAndLeadsInTheStartLane) {
    Build({-3.5f, 0.0f, 3.5f});
    EXPECT_EQ(navigator->gameObject().name(), "NavigatorCar");
    EXPECT_EQ(navigator->gameObject().layer(), engine::LayerMask::NameToLayer("OpponentNavigator"));
    ASSERT_NE(navigator->trigger(), nullptr);
    EXPECT_TRUE(navigator->trigger()->isTrigger());
    EXPECT_TRUE(navigator->trigger()->enabled());
    EXPECT_EQ(navigator->currentLane(), 1);
    EXPECT_FALSE(navigator->followsEdgeLane());
    EXPECT_NEAR(Lateral(navigator->TargetPoint()), 0.0f, 0.05f);
    EXPECT_NEAR(Vector3::Distance(navigator->TargetPoint(), driver->carTransform().position()),
                settings.minDistance, 0.1f);
}

struct LaneStepCase {
    std::vector<float> lanes;
    std::vector<float> clearances;  // lower exit, higher exit; empty: the scanner has no answer
    int expectedLane;
    bool expectedEdgeStep;
};

void PrintTo(const LaneStepCase& c, std::ostream* out) {
    *out << c.lanes.size() << " lanes, " << c.clearances.size() << " clearances -> lane " << c.expectedLane;
}

class OpponentNavigatorLaneStepTest : public OpponentNavigatorTest,
                                      public ::testing::WithParamInterface<LaneStepCase> {};

TEST_P(OpponentNavigatorLaneStepTest, TrafficInTheBoxMovesTheCarToAFreeNeighbourLane) {
    const LaneStepCase& c = GetParam();
    Build(c.lanes);
    driver->clearances = c.clearances;
    const Vector3 before = navigator->Position();
    Enter();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(navigator->currentLane(), c.expectedLane);
    EXPECT_EQ(navigator->followsEdgeLane(), c.expectedEdgeStep);
    EXPECT_TRUE(navigator->laneChangeActive());
    EXPECT_FALSE(navigator->targetReached());
    EXPECT_EQ(driver->steering().steerpower, settings.changeLineSteerpower);
    EXPECT_EQ(driver->steering().sideRaysOnly, settings.onlySideRacast);

    std::array<float, 3> exits{};
    ASSERT_EQ(navigator->GetExitLaneOffsets(exits), 1);
    if (c.lanes.size() == 1) {
        // A side step: the target jumps sideways, the navigator itself stays and the box is off.
        EXPECT_EQ(navigator->Position(), before);
        EXPECT_NEAR(Lateral(navigator->TargetPoint()), c.lanes[0] + settings.changeLineSoloBlueDotOffsetX,
                    0.05f);
        EXPECT_NEAR(exits[0], settings.changeLineSoloBlueDotOffsetX, 0.05f);
        EXPECT_FALSE(navigator->trigger()->enabled());
    } else {
        const float from = c.lanes[1];
        const float step = c.expectedLane > 1 ? settings.blueDotOffsetX : -settings.blueDotOffsetX;
        EXPECT_NEAR(Lateral(navigator->Position()), c.lanes[static_cast<std::size_t>(c.expectedLane)], 0.05f);
        // The car first heads for a point one step out of its lane, not for the other lane itself.
        EXPECT_NEAR(Lateral(navigator->TargetPoint()), from + step, 0.05f);
        EXPECT_FLOAT_EQ(exits[0], from + step);
        EXPECT_TRUE(navigator->trigger()->enabled());
    }

    // The steering goes back to lane following once the change time is up.
    world.Frame(static_cast<int>(settings.changeLineDuration / 0.02f) + 5);
    EXPECT_FALSE(navigator->laneChangeActive());
    EXPECT_EQ(driver->steering().steerpower, settings.steerpower);
    EXPECT_TRUE(navigator->trigger()->enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Lanes, OpponentNavigatorLaneStepTest,
    ::testing::Values(LaneStepCase{{0.0f}, {}, 0, false},
                      // Both lanes of a two-lane road are edge lanes.
                      LaneStepCase{{-1.8f, 1.8f}, {}, 0, true},
                      // From the middle lane the first change goes down when the scanner is silent...
                      LaneStepCase{{-3.5f, 0.0f, 3.5f}, {}, 0, true},
                      // ...or when the other exit is not clearer by more than 1 cm...
                      LaneStepCase{{-3.5f, 0.0f, 3.5f}, {10.0f, 10.005f}, 0, true},
                      // ...and up when it is.
                      LaneStepCase{{-3.5f, 0.0f, 3.5f}, {10.0f, 12.0f}, 2, true}));

TEST_F(OpponentNavigatorTest, TrafficCarDrivingIntoTheBoxStartsALaneChange) {
    Build({-1.8f, 1.8f});
    auto& traffic = engine::GameObject::Create("TrafficCar");
    traffic.SetLayer(engine::LayerMask::NameToLayer("Traffic"));
    traffic.transform().SetPosition(navigator->Position() + Vector3(0.0f, 0.0f, 30.0f));
    auto& body = traffic.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    traffic.AddComponent<engine::BoxCollider>().SetSize(Vector3(2.0f, 1.5f, 4.5f));
    world.Frame(2);
    ASSERT_EQ(navigator->currentLane(), 1);
    body.SetPosition(navigator->Position());
    world.Frame(2);
    EXPECT_EQ(navigator->currentLane(), 0);
    EXPECT_TRUE(navigator->laneChangeActive());
}

struct CrawlCase {
    const char* name;
    float speedKmh;
    float seconds;  // behind the queue, after its entry into the box
    bool otherLaneTaken;
    int lane;           // at the end
    int failedRetries;  // failed lane choices after the entries
};

void PrintTo(const CrawlCase& c, std::ostream* out) {
    *out << c.name;
}

class OpponentNavigatorCrawlTest : public OpponentNavigatorTest,
                                   public ::testing::WithParamInterface<CrawlCase> {};

// Two lanes, the car in the one at 1.8 m right, right behind a slow queue. So close, the diagonal cast
// toward the other lane clips the queue's corners: the entry's choice fails, and as the box keeps
// holding the queue, no new entry ever comes.
TEST_P(OpponentNavigatorCrawlTest, ACarLongBehindAQueueTheBoxKeepsHoldingTriesTheLanesAgain) {
    const CrawlCase& c = GetParam();
    settings.navigatorColliderSize = Vector3(2.4f, 2.0f, 6.0f);
    Build({-1.8f, 1.8f});
    driver->speedKmh = c.speedKmh;
    const double metre = 1.0 / level->CalculateLength(0.0, 1.0);
    const auto vehicle = [this, metre](float ahead, float lateral) {
        const engine::SplineSample sample = level->Evaluate(0.1 + ahead * metre);
        auto& object = engine::GameObject::Create("TrafficCar");
        object.SetLayer(engine::LayerMask::NameToLayer("Traffic"));
        object.transform().SetPositionAndRotation(
            sample.position + sample.right() * lateral + Vector3(0, 1, 0), sample.rotation());
        object.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        object.AddComponent<engine::BoxCollider>().SetSize(Vector3(2.0f, 1.5f, 4.5f));
    };
    if (c.otherLaneTaken) {
        vehicle(12.0f, -1.8f);
    }
    vehicle(7.0f, 1.8f);
    // The next one of the queue, further into the box: the cast toward the free lane clips it too.
    vehicle(12.5f, 1.8f);
    world.Frame(2);
    const int entered = failures;
    ASSERT_GE(entered, 1);
    ASSERT_EQ(navigator->currentLane(), 1);
    const int steps = static_cast<int>(std::lround(c.seconds / engine::Time::fixedDeltaTime()));
    for (int i = 0; i < steps && navigator->currentLane() == 1; ++i) {
        navigator->UpdateTarget(driver->carTransform().position());
        world.Frame();
    }
    EXPECT_EQ(navigator->currentLane(), c.lane);
    EXPECT_EQ(failures - entered, c.failedRetries);
}

// A queue that moves off within a few seconds is waited out; a crawl is not, and a taken lane is tried
// again every few seconds rather than every step.
INSTANTIATE_TEST_SUITE_P(
    Crawls, OpponentNavigatorCrawlTest,
    ::testing::Values(CrawlCase{"ShortSlowdownWaits", 7.0f, 6.0f, false, 1, 0},
                      CrawlCase{"LongCrawlChangesLane", 7.0f, 10.0f, false, 0, 0},
                      CrawlCase{"StandingChangesLane", 0.0f, 10.0f, false, 0, 0},
                      CrawlCase{"DrivingOnNeverRetries", 40.0f, 20.0f, false, 1, 0},
                      CrawlCase{"TakenLaneRetriedEveryFourSeconds", 7.0f, 17.0f, true, 1, 3}),
    [](const ::testing::TestParamInfo<CrawlCase>& test) { return std::string(test.param.name); });

TEST_F(OpponentNavigatorTest, OnAThreeLaneRoadEachChangeStepsOneLaneAndCrossesToTheFarSideAndBack) {
    const std::vector<float> lanes{-3.5f, 0.0f, 3.5f};
    Build(lanes, 0.0f, 40, lanes);
    struct Step {
        int lane;
        bool edge;
    };
    // Down from the middle first; from an edge lane back to the middle, and on across in the same
    // direction rather than back where it came from.
    const std::array<Step, 4> steps{{{0, true}, {1, false}, {2, true}, {1, false}}};
    int from = navigator->currentLane();
    for (const Step& step : steps) {
        Enter();
        ASSERT_EQ(navigator->currentLane(), step.lane) << "from lane " << from;
        EXPECT_EQ(navigator->followsEdgeLane(), step.edge) << "lane " << step.lane;
        EXPECT_TRUE(navigator->laneChangeActive());
        EXPECT_NEAR(Lateral(navigator->Position()), lanes[static_cast<std::size_t>(step.lane)], 0.05f);
        // The car heads one step out of the lane it leaves, toward the new one.
        const float out = step.lane > from ? settings.blueDotOffsetX : -settings.blueDotOffsetX;
        EXPECT_NEAR(Lateral(navigator->TargetPoint()), lanes[static_cast<std::size_t>(from)] + out, 0.05f);
        from = step.lane;
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(OpponentNavigatorTest, MiddleLaneOfFourIsFollowedWithTheOrdinaryStep) {
    Build({-5.4f, -1.8f, 1.8f, 5.4f});
    driver->clearances = {5.0f, 9.0f};
    Enter();
    EXPECT_EQ(navigator->currentLane(), 2);
    EXPECT_FALSE(navigator->followsEdgeLane());
    // The scanner was asked about both exits, each one step from the current lane.
    ASSERT_EQ(driver->asked.size(), 2u);
    EXPECT_FLOAT_EQ(driver->asked[0], -1.8f - settings.blueDotOffsetX);
    EXPECT_FLOAT_EQ(driver->asked[1], -1.8f + settings.blueDotOffsetX);
}

TEST_F(OpponentNavigatorTest, BlockedCastTriesTheOtherNeighbourThenFallsBackAndTellsTheDriver) {
    Build({-3.5f, 0.0f, 3.5f});
    Block(0.1 + 10.0 / level->CalculateLength(0.0, 1.0), -3.5f);
    world.Frame();
    Enter();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(navigator->currentLane(), 2);  // the lower lane is taken
    EXPECT_TRUE(navigator->followsEdgeLane());
}

struct BesideCase {
    const char* name;
    float metres;  // of the other vehicle's centre from the car's, along the road
    bool changes;
};

void PrintTo(const BesideCase& c, std::ostream* out) {
    *out << c.name;
}

class OpponentNavigatorBesideTest : public OpponentNavigatorTest,
                                    public ::testing::WithParamInterface<BesideCase> {};

// Two lanes, the car in the one at 1.8 m; a vehicle in the lane at -1.8 m.
TEST_P(OpponentNavigatorBesideTest, AVehicleLevelWithTheCarOrJustBehindItKeepsItInItsLane) {
    const BesideCase& c = GetParam();
    Build({-1.8f, 1.8f});
    Block(0.1 + c.metres / level->CalculateLength(0.0, 1.0), -1.8f);
    world.Frame();
    Enter();
    EXPECT_EQ(navigator->currentLane(), c.changes ? 0 : 1);
    EXPECT_EQ(failures, c.changes ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Where, OpponentNavigatorBesideTest,
    ::testing::Values(BesideCase{"Level", 0.0f, false}, BesideCase{"HalfALengthBehind", -2.5f, false},
                      BesideCase{"OverlappingTheRearBumper", -6.0f, false},
                      BesideCase{"ALengthClearBehind", -10.0f, true}),
    [](const ::testing::TestParamInfo<BesideCase>& test) { return std::string(test.param.name); });

struct FallBackCase {
    float minDistance;
    bool moves;
};

void PrintTo(const FallBackCase& c, std::ostream* out) {
    *out << "navigator " << c.minDistance << " m ahead" << (c.moves ? ", falls back" : ", stays");
}

class OpponentNavigatorFallBackTest : public OpponentNavigatorTest,
                                      public ::testing::WithParamInterface<FallBackCase> {};

TEST_P(OpponentNavigatorFallBackTest, EveryLaneBlockedFallsBackUnlessTheSpotIsTooNearTheCar) {
    settings.minDistance = GetParam().minDistance;
    settings.maxDistance = GetParam().minDistance;
    Build({-1.8f, 1.8f});
    const double metre = 1.0 / level->CalculateLength(0.0, 1.0);
    Block(0.1 + settings.minDistance * metre, -1.8f);
    world.Frame();
    const Vector3 before = navigator->Position();
    const Vector3 car = driver->carTransform().position();
    Enter();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(navigator->currentLane(), 1);
    EXPECT_TRUE(navigator->targetReached());
    EXPECT_FALSE(navigator->laneChangeActive());
    if (GetParam().moves) {
        EXPECT_NEAR(Vector3::Distance(navigator->Position(), car), settings.minDistance - 10.0f, 0.2f);
        EXPECT_EQ(navigator->TargetPoint(), navigator->Position());
    } else {
        EXPECT_EQ(navigator->Position(), before);
    }
    EXPECT_NEAR(Lateral(navigator->Position()), 1.8f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Distances, OpponentNavigatorFallBackTest,
                         ::testing::Values(FallBackCase{10.0f, false}, FallBackCase{40.0f, true}));

TEST_F(OpponentNavigatorTest, ExitBufferOfFewerThanThreeEntriesIsAnArgumentError) {
    Build({-3.5f, 0.0f, 3.5f});
    std::array<float, 2> small{};
    try {
        navigator->GetExitLaneOffsets(small);
        FAIL() << "no error for a buffer of two";
    } catch (const NavigatorArgumentError& error) {
        EXPECT_STREQ(error.what(), "Traffic exit buffer must contain at least three entries.");
        EXPECT_EQ(error.parameter(), "offsets");
    }
    std::array<float, 3> exits{};
    ASSERT_EQ(navigator->GetExitLaneOffsets(exits), 2);
    EXPECT_FLOAT_EQ(exits[0], -settings.blueDotOffsetX);
    EXPECT_FLOAT_EQ(exits[1], settings.blueDotOffsetX);
}

TEST_F(OpponentNavigatorTest, NoLanesIsLoggedAndTheCarFollowsTheRoadMiddle) {
    Build({2.0f});
    engine::LogCapture log;
    navigator->Setup(*driver, settings, {});
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "OpponentNavigator.Setup: lane offsets must not be empty"));
    EXPECT_EQ(navigator->CurrentLaneOffset(), 0.0f);
    navigator->UpdateTarget(driver->carTransform().position());
    EXPECT_NEAR(Lateral(navigator->TargetPoint()), 0.0f, 0.05f);
}

TEST_F(OpponentNavigatorTest, TrackedLaneChangeRunsAheadAtTrafficSpeedUntilTheCarCatchesUp) {
    Build({-1.8f, 1.8f});
    Enter();
    ASSERT_FALSE(navigator->targetReached());
    const Vector3 car = driver->carTransform().position();
    const Vector3 target = navigator->TargetPoint();
    const Vector3 position = navigator->Position();
    navigator->UpdateTarget(car);
    const float step = settings.changeLineSpeed * engine::Time::fixedDeltaTime();
    EXPECT_NEAR(Vector3::Distance(navigator->TargetPoint(), target), step, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(navigator->Position(), position), step, 1e-3f);
    EXPECT_FALSE(navigator->targetReached());

    // Within the reach distance of the moving point the car follows its new lane again.
    const double metre = 1.0 / level->CalculateLength(0.0, 1.0);
    engine::SplineSample at;
    level->Project(navigator->TargetPoint(), at);
    driver->lateral = 0.8f;
    driver->PlaceAt(at.percent - metre);
    navigator->UpdateTarget(driver->carTransform().position());
    EXPECT_TRUE(navigator->targetReached());
    EXPECT_TRUE(navigator->followsEdgeLane());
    EXPECT_TRUE(navigator->laneChangeActive());  // the steering keeps its own timer
}

TEST_F(OpponentNavigatorTest, ObstacleBetweenCarAndTargetEndsTheLaneChangeSteering) {
    Build({-1.8f, 1.8f});
    const int layer = 0;
    driver->obstacles = 1 << layer;
    Enter();
    ASSERT_TRUE(navigator->laneChangeActive());
    navigator->UpdateTarget(driver->carTransform().position());
    ASSERT_TRUE(navigator->laneChangeActive());  // nothing in the way yet

    const double metre = 1.0 / level->CalculateLength(0.0, 1.0);
    Block(0.1 + 5.0 * metre, 1.3f, layer);
    world.Frame();
    driver->steering().steeringFilterPrimed = true;
    navigator->UpdateTarget(driver->carTransform().position());
    EXPECT_FALSE(navigator->laneChangeActive());
    EXPECT_EQ(driver->steering().steerpower, settings.steerpower);
    EXPECT_FALSE(driver->steering().sideRaysOnly);
    EXPECT_FALSE(driver->steering().steeringFilterPrimed);
}

TEST_F(OpponentNavigatorTest, SuspendEndsTheLaneChangeAndResumePlacesDirectly) {
    Build({-3.5f, 0.0f, 3.5f});
    Enter();
    ASSERT_TRUE(navigator->laneChangeActive());
    navigator->Suspend();
    EXPECT_FALSE(navigator->gameObject().activeSelf());
    EXPECT_FALSE(navigator->laneChangeActive());
    EXPECT_TRUE(navigator->targetReached());
    EXPECT_EQ(driver->steering().steerpower, settings.steerpower);

    driver->PlaceAt(0.2);
    navigator->Resume();
    EXPECT_TRUE(navigator->gameObject().activeSelf());
    navigator->UpdateTarget(driver->carTransform().position());
    // Direct: at once in the new lane, the look distance ahead, no smoothing from the old spot.
    EXPECT_NEAR(Lateral(navigator->TargetPoint()), -3.5f, 0.05f);
    EXPECT_NEAR(
        Vector3::Distance(navigator->TargetPoint(), driver->carTransform().position()),
        Vector3::Distance(Vector3(0.0f, 0.0f, settings.minDistance), Vector3(-3.5f - 0.0f, 0.0f, 0.0f)),
        0.2f);
}

TEST_F(OpponentNavigatorTest, StaysAheadInItsLaneAlongACurveWhileSegmentsStreamAndTheOriginShifts) {
    // Few live segments: old ones drop behind the car, which renumbers every road percent.
    Build({-1.8f, 1.8f}, 30.0f, 5);
    int removed = 0;
    level->onSegmentRemoved.Add([&removed](engine::LevelSegment&) { ++removed; });
    double percent = 0.1;
    for (int step = 0; step < 500; ++step) {
        // The car drives 0.5 m a step; its place is found again after the road changed under it.
        engine::SplineSample at;
        level->Project(driver->carTransform().position(), at);
        double travelled = 0.0;
        percent = level->Travel(at.percent, 0.5, 1, travelled);
        driver->PlaceAt(percent);
        int32_t index = 0;
        double local = 0.0;
        level->GlobalToLocalPercent(percent, index, local);
        engine::LevelSegment* segment = level->GetSegment(index);
        if (segment != nullptr && segment != level->enteredSegment()) {
            segment->Enter();
        }
        if (step == 250) {
            const Vector3 shift(120.0f, 0.0f, -80.0f);
            level->OnOriginShift(shift);
            driver->PlaceAt(percent);
            navigator->OnTeleported(-shift);
        }
        world.Frame();
        navigator->UpdateTarget(driver->carTransform().position());
        engine::SplineSample car;
        level->Project(driver->carTransform().position(), car);
        engine::SplineSample target;
        level->Project(navigator->TargetPoint(), target);
        ASSERT_GT(target.percent, car.percent) << "step " << step;
        ASSERT_NEAR(Lateral(navigator->TargetPoint()), 1.8f, 0.3f) << "step " << step;
        // Smoothing lets the point trail the look distance by a few metres at this speed.
        const float ahead = Vector3::Distance(navigator->TargetPoint(), driver->carTransform().position());
        ASSERT_GT(ahead, 3.0f) << "step " << step;
        ASSERT_LT(ahead, settings.minDistance + 1.0f) << "step " << step;
    }
    EXPECT_GE(removed, 3);
}

}  // namespace
/// How the target is placed at the steps checked: the ordinary follow step, the edge-lane step, a
/// tracked lane change, a direct placement after a resume; on a straight or a turning road.
struct KnownTargetCase {
    const char* name;
    std::vector<float> lanes;
    float turnDegrees;
    bool laneChange;
    bool resume;
};

std::ostream& operator<<(std::ostream& out, const KnownTargetCase& c) { return out << c.name; }

class OpponentNavigatorKnownTargetTest : public OpponentNavigatorTest,
                                         public ::testing::WithParamInterface<KnownTargetCase> {};

TEST_P(OpponentNavigatorKnownTargetTest, TheTargetsSampleIsTheOneAFullProjectionGives) {
    const KnownTargetCase& c = GetParam();
    Build(c.lanes, c.turnDegrees, 6);
    if (c.laneChange) {
        Enter();
        ASSERT_FALSE(navigator->targetReached());
    }
    if (c.resume) {
        navigator->Suspend();
        navigator->Resume();
    }
    double percent = 0.1;
    for (int step = 0; step < 120; ++step) {
        engine::SplineSample at;
        level->Project(driver->carTransform().position(), at);
        double travelled = 0.0;
        percent = level->Travel(at.percent, 0.4, 1, travelled);
        driver->PlaceAt(percent);
        world.Frame();
        navigator->UpdateTarget(driver->carTransform().position());
        engine::SplineSample known;
        ASSERT_TRUE(navigator->LastProjected(*level, navigator->TargetPoint(), known)) << "step " << step;
        engine::SplineSample fresh;
        ASSERT_TRUE(level->Project(navigator->TargetPoint(), fresh));
        ExpectSameSample(known, fresh, step);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, OpponentNavigatorKnownTargetTest,
    ::testing::Values(KnownTargetCase{"MiddleLaneStraight", {-5.4f, -1.8f, 1.8f, 5.4f}, 0.0f, false, false},
                      KnownTargetCase{"EdgeLaneTurning", {-1.8f, 1.8f}, 30.0f, false, false},
                      KnownTargetCase{"LaneChangeTurning", {-1.8f, 1.8f}, 30.0f, true, false},
                      KnownTargetCase{"ResumedMiddleLaneTurning", {-3.5f, 0.0f, 3.5f}, -25.0f, false, true},
                      KnownTargetCase{"ResumedEdgeLaneTurning", {-1.8f, 1.8f}, 30.0f, false, true}),
    [](const ::testing::TestParamInfo<KnownTargetCase>& named) { return std::string(named.param.name); });

TEST_F(OpponentNavigatorTest, NoSampleIsKnownForAnotherPointAnotherRoadOrANavigatorNotSetUp) {
    Build({-1.8f, 1.8f});
    const Vector3 target = navigator->TargetPoint();
    engine::SplineSample known;
    ASSERT_TRUE(navigator->LastProjected(*level, target, known));
    // One float step off is another point.
    const Vector3 nudged(std::nextafter(target.x, INFINITY), target.y, target.z);
    EXPECT_FALSE(navigator->LastProjected(*level, nudged, known));
    auto& other = CreateRoad(0.0f, 10, {});
    EXPECT_FALSE(navigator->LastProjected(other, target, known));

    // Not set up: a placement projects nothing.
    OpponentNavigator& unset = OpponentNavigator::CreateFor(driver->carTransform());
    unset.UpdateTarget(driver->carTransform().position());
    EXPECT_FALSE(unset.LastProjected(*level, unset.TargetPoint(), known));
}

}  // namespace zephrin
