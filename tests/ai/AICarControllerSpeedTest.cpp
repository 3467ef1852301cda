// The AI driver's speed control: the speed-cap and turn-brake laws as tables, spawn speeds, the
// surface factor and what stands aside during the start speed match, on a real car.
#include "ai/AICarController.h"
#include "ai/navigation/OpponentNavigator.h"

#include "car/CarController.h"
#include "car/wheels/CCWheelCollider.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "tests/ai/AiDriverFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using testing::AiDriverFixture;

TEST(SpeedCapFactor, FullThrottleUpToNinetyPercentOfTheCapAndNoneAtIt) {
    struct Case {
        float speed, maximum, factor;
    };
    const Case cases[] = {
        {0.0f, 300.0f, 1.0f},   {270.0f, 300.0f, 1.0f}, {90.0f, 100.0f, 1.0f},  {285.0f, 300.0f, 0.5f},
        {300.0f, 300.0f, 0.0f}, {330.0f, 300.0f, 0.0f}, {-10.0f, 300.0f, 1.0f}, {50.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AICarController::SpeedCapFactor(c.speed, c.maximum), c.factor, 1e-5f)
            << c.speed << " of " << c.maximum;
    }
}

/// Margins 1 (engage) and 0.5 (release), full brake at 5 m/s over, rate 4 per s.
class TurnBrakeTest : public ::testing::Test {
protected:
    TurnBrakeTest() {
        settings.brakeEngageMargin = 1.0f;
        settings.brakeReleaseMargin = 0.5f;
        settings.fullBrakeExcess = 5.0f;
        settings.turnBrakeRate = 4.0f;
    }
    void Step(float excess) { AICarController::UpdateTurnBrake(state, settings, excess, 0.02f); }

    OpponentCheckTurns settings;
    AICarController::SpeedState state;
};

TEST_F(TurnBrakeTest, TheLatchEngagesAboveTheMarginHoldsBetweenAndReleasesBelowTheRelease) {
    struct Case {
        float excess;
        bool latched;
    };
    const Case sequence[] = {{0.9f, false}, {1.1f, true},   {0.0f, true},
                             {-0.4f, true}, {-0.5f, false}, {0.5f, false}};
    for (const Case& c : sequence) {
        Step(c.excess);
        EXPECT_EQ(state.turnBrakeLatched, c.latched) << c.excess;
    }
    EXPECT_EQ(state.turnBrake, 0.0f) << "after the release the brake goes back to 0";
}

TEST_F(TurnBrakeTest, TheBrakeRisesAtItsRateAndFallsTwiceAsFast) {
    Step(3.0f);  // goal (0.5 + 3) / (0.5 + 5) = 0.636
    EXPECT_NEAR(state.turnBrake, 0.08f, 1e-6f);
    for (int i = 0; i < 20; ++i) {
        Step(3.0f);
    }
    EXPECT_NEAR(state.turnBrake, 3.5f / 5.5f, 1e-5f);
    const float before = state.turnBrake;
    Step(1.0f);  // latched, goal 1.5 / 5.5
    EXPECT_NEAR(state.turnBrake, before - 0.16f, 1e-5f);
}

TEST_F(TurnBrakeTest, TheFullExcessBrakesFullyAtOnceAndStaysWhileTheExcessLasts) {
    Step(5.0f);
    EXPECT_EQ(state.turnBrake, 1.0f);
    EXPECT_TRUE(state.turnBrakeLatched);
    for (float excess : {5.0f, 7.0f, 5.0f}) {
        Step(excess);
        EXPECT_EQ(state.turnBrake, 1.0f) << excess;
    }
    Step(4.9f);
    EXPECT_LT(state.turnBrake, 1.0f) << "below the full excess it moves toward its goal";
}

TEST_F(TurnBrakeTest, AFullExcessBelowTheEngageMarginIsLiftedAboveIt) {
    settings.fullBrakeExcess = 0.5f;  // full = engage + 0.1
    Step(1.05f);
    EXPECT_LT(state.turnBrake, 1.0f);
    Step(1.1f);
    EXPECT_EQ(state.turnBrake, 1.0f);
}

struct TrafficStopCase {
    const char* name;
    float gap;
    float closing;
    float deceleration;
};

std::ostream& operator<<(std::ostream& out, const TrafficStopCase& c) {
    return out << c.name;
}

class TrafficStopDecelerationTest : public ::testing::TestWithParam<TrafficStopCase> {};

// v² / 2d over the gap less 2.5 m of nose and room.
TEST_P(TrafficStopDecelerationTest, StopsShortOfTheVehicleAndIgnoresOneNotClosedOn) {
    const TrafficStopCase& c = GetParam();
    EXPECT_NEAR(AICarController::TrafficStopDeceleration(c.gap, c.closing), c.deceleration, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, TrafficStopDecelerationTest,
    ::testing::Values(TrafficStopCase{"Closing10At22m", 22.5f, 10.0f, 2.5f},
                      TrafficStopCase{"Closing20At42m", 42.5f, 20.0f, 5.0f},
                      TrafficStopCase{"SameSpeed", 5.0f, 0.0f, 0.0f},
                      TrafficStopCase{"PullingAway", 5.0f, -3.0f, 0.0f},
                      // Already inside the room: the need is large but finite.
                      TrafficStopCase{"InsideTheRoom", 1.0f, 2.0f, 8.0f},
                      TrafficStopCase{"Touching", 0.0f, 2.0f, 8.0f}),
    [](const ::testing::TestParamInfo<TrafficStopCase>& test) { return std::string(test.param.name); });

class StandingVehicleDecelerationTest : public ::testing::TestWithParam<TrafficStopCase> {};

// v² / 2d over the gap less 5.5 m; within the 5.5 m never less than the full lift (3.5 m/s²).
TEST_P(StandingVehicleDecelerationTest, StopsWithRoomToSteerRoundAndNeverCreepsCloser) {
    const TrafficStopCase& c = GetParam();
    EXPECT_NEAR(AICarController::StandingVehicleDeceleration(c.gap, c.closing), c.deceleration, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, StandingVehicleDecelerationTest,
    ::testing::Values(TrafficStopCase{"Closing10At25m", 25.5f, 10.0f, 2.5f},
                      TrafficStopCase{"StandingStillFarBack", 12.0f, 0.0f, 0.0f},
                      // Crawling up at 1 m/s with 1 m of room left: an easy stop.
                      TrafficStopCase{"CrawlingUp", 6.5f, 1.0f, 0.5f},
                      TrafficStopCase{"StandingStillWithinTheRoom", 5.0f, 0.0f, 3.5f},
                      TrafficStopCase{"RollingBackWithinTheRoom", 4.0f, -0.5f, 3.5f},
                      TrafficStopCase{"CreepingWithinTheRoom", 3.0f, 1.0f, 3.5f},
                      TrafficStopCase{"FastWithinTheRoom", 3.0f, 2.0f, 8.0f}),
    [](const ::testing::TestParamInfo<TrafficStopCase>& test) { return std::string(test.param.name); });

struct PathVehicleCase {
    const char* name;
    float carLateralSpeed;
    AICarController::PathVehicle vehicle;
    float deceleration;
};

std::ostream& operator<<(std::ostream& out, const PathVehicleCase& c) {
    return out << c.name;
}

class PathVehicleDecelerationTest : public ::testing::TestWithParam<PathVehicleCase> {};

// A car 1.8 m wide on the lane at 1.8 m, at 20 m/s; the lane to its right is at 5.4 m. The strip
// it sweeps is its width where it will be on reaching the vehicle, with 0.2 m either side.
TEST_P(PathVehicleDecelerationTest, BrakesForWhatItsBodyWillMeetAndNothingBeside) {
    const PathVehicleCase& c = GetParam();
    const AICarController::PathCar car{0.9f, 2.7f, c.carLateralSpeed, 20.0f};
    EXPECT_NEAR(AICarController::PathVehicleDeceleration(car, c.vehicle), c.deceleration, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Vehicles, PathVehicleDecelerationTest,
    ::testing::Values(PathVehicleCase{"SameLaneSlower", 0.0f, {21.0f, 0.9f, 2.7f, 10.0f}, 2.5f},
                      PathVehicleCase{"SameLaneFaster", 0.0f, {21.0f, 0.9f, 2.7f, 25.0f}, 0.0f},
                      PathVehicleCase{"NextLane", 0.0f, {21.0f, 4.5f, 6.3f, 0.0f}, 0.0f},
                      // Half a car into the lane: the near-centre rays pass beside it.
                      PathVehicleCase{"HalfInTheLane", 0.0f, {21.0f, 2.4f, 4.2f, 10.0f}, 2.5f},
                      PathVehicleCase{"JustClearBeside", 0.0f, {21.0f, 2.95f, 4.75f, 0.0f}, 0.0f},
                      // Moving over at 3 m/s for 0.8 s puts the car 2.4 m right, into that lane.
                      PathVehicleCase{"DriftingIntoItsLane", 3.0f, {11.0f, 4.5f, 6.3f, 10.0f}, 5.0f},
                      // Out by 2.4 m when its nose gets there: it passes the one it pulls out from.
                      PathVehicleCase{"PullingOutPastIt", -4.0f, {6.0f, 0.9f, 2.7f, 10.0f}, 0.0f},
                      PathVehicleCase{"PullingOutTooSlowly", -2.0f, {6.0f, 0.9f, 2.7f, 10.0f}, 10.0f},
                      PathVehicleCase{"Touching", 0.0f, {0.0f, 0.9f, 2.7f, 0.0f}, 800.0f}),
    [](const ::testing::TestParamInfo<PathVehicleCase>& test) { return std::string(test.param.name); });

struct TrafficBrakeCase {
    const char* name;
    float deceleration;
    float gasCap;
    float brake;
};

std::ostream& operator<<(std::ostream& out, const TrafficBrakeCase& c) {
    return out << c.name;
}

class TrafficBrakeInputsTest : public ::testing::TestWithParam<TrafficBrakeCase> {};

TEST_P(TrafficBrakeInputsTest, LiftsFirstThenBrakesUpToFull) {
    const TrafficBrakeCase& c = GetParam();
    float gasCap = -1.0f;
    float brake = -1.0f;
    AICarController::TrafficBrakeInputs(c.deceleration, gasCap, brake);
    EXPECT_NEAR(gasCap, c.gasCap, 1e-5f);
    EXPECT_NEAR(brake, c.brake, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Needs, TrafficBrakeInputsTest,
    ::testing::Values(TrafficBrakeCase{"None", 0.0f, 1.0f, 0.0f}, TrafficBrakeCase{"Gentle", 2.0f, 1.0f, 0.0f},
                      TrafficBrakeCase{"HalfLift", 2.75f, 0.5f, 0.0f},
                      TrafficBrakeCase{"LiftedNoBrake", 3.5f, 0.0f, 0.0f},
                      TrafficBrakeCase{"HalfBrake", 5.25f, 0.0f, 0.5f}, TrafficBrakeCase{"FullBrake", 7.0f, 0.0f, 1.0f},
                      TrafficBrakeCase{"BeyondFull", 30.0f, 0.0f, 1.0f}),
    [](const ::testing::TestParamInfo<TrafficBrakeCase>& test) { return std::string(test.param.name); });

TEST_F(AiDriverFixture, ClampSpeedNeverGoesBelowZeroAndKeepsTheSpeedLimit) {
    SpawnAiCar(40.0f, 5.4f, 1);
    EXPECT_EQ(driver->ClampSpeed(-5.0f), 0.0f);
    EXPECT_FLOAT_EQ(driver->ClampSpeed(20.0f), 20.0f) << "a straight road";
    driver->limitSpeed = true;
    driver->maximumSpeed = 36.0f;
    EXPECT_FLOAT_EQ(driver->ClampSpeed(20.0f), 36.0f * 0.2778f);
    driver->maximumSpeed = 0.0f;
    EXPECT_FLOAT_EQ(driver->ClampSpeed(20.0f), 20.0f) << "no cap without a maximum";
}

TEST(ClampSpeedWithoutCar, NegativeSpeedsBecomeZero) {
    testing::AiDriverHubReset reset;
    engine::TestWorld world;
    auto& driver = engine::GameObject::Create("Driver").AddComponent<AICarController>();
    EXPECT_EQ(driver.ClampSpeed(-5.0f), 0.0f);
    EXPECT_EQ(driver.ClampSpeed(12.0f), 12.0f);
}

TEST_F(AiDriverFixture, FarAheadOfThePlayerAtSpeedTheCarHoldsBack) {
    const OpponentFar& far = context.RaceSettings->OpponentFar;
    ASSERT_FALSE(far.playerVelocity) << "the packaged settings changed: adapt the speeds";
    SpawnPlayer(20.0f, 1.8f);
    SpawnAiCar(20.0f + far.distance + 30.0f, 5.4f, 1);
    const float fast = far.velocityKMH + 20.0f;
    PlaceCar(*aiCar, 20.0f + far.distance + 30.0f, 5.4f, fast);
    Frames(2);
    EXPECT_TRUE(driver->holdingBack());
    EXPECT_EQ(aiCar->gasInput, 0.0f);
    EXPECT_GE(aiCar->brakeInput, far.brake);

    PlaceCar(*aiCar, 20.0f + far.distance - 30.0f, 5.4f, fast);
    Frames(2);
    EXPECT_FALSE(driver->holdingBack()) << "near enough";
}

// A car spun round on the road turns back slowly: at full gas it only circles, gains speed and
// leaves the road. One that points along the road, or only partly across it, keeps its gas.
TEST(TurnAroundGasCap, ACarPointingAwayFromTheRoadTurnsBackWithoutFullGas) {
    struct Case {
        const char* name;
        float headingOffDeg, speedMs, cap;
    };
    for (const Case& c : {Case{"along the road", 0.0f, 20.0f, 1.0f}, Case{"changing lanes", 30.0f, 20.0f, 1.0f},
                          Case{"just short of turning round", 59.9f, 20.0f, 1.0f},
                          Case{"square across at speed", 90.0f, 11.0f, 0.0f},
                          Case{"facing back at speed", 180.0f, 20.0f, 0.0f},
                          Case{"facing back at walking pace", 180.0f, 1.5f, 0.35f},
                          Case{"facing back at the turning speed", 180.0f, 6.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(AICarController::TurnAroundGasCap(c.headingOffDeg, c.speedMs), c.cap) << c.name;
    }
}

/// Asphalt left of the road's middle, grass right of it.
class SurfaceFactorTest : public ::testing::Test, public testing::AiDriverWorld {
protected:
    SurfaceFactorTest() : testing::AiDriverWorld(Ground()) {}
    static FlatTestGroundSpec Ground() {
        FlatTestGroundSpec ground = DefaultGround();
        ground.strips = {CarController::GroundMaterial::Asphalt, CarController::GroundMaterial::Grass};
        return ground;
    }
    bool OnGrass() const {
        for (const auto& wheel : aiCar->allWheels) {
            if (wheel->ground != CarController::GroundMaterial::Grass) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(SurfaceFactorTest, TheSurfaceIsSampledOncePerConfiguration) {
    SpawnAiCar(40.0f, -1.8f, 30);
    EXPECT_TRUE(driver->speedState().surfaceSampled);
    EXPECT_EQ(driver->speedState().surfaceFactor, 1.0f) << "configured on asphalt";
    PlaceCar(*aiCar, 60.0f, 5.4f);
    Frames(30);
    ASSERT_TRUE(OnGrass());
    EXPECT_EQ(driver->speedState().surfaceFactor, 1.0f) << "kept after leaving the asphalt";
    driver->Configure(AiDriverSetup::Shared(context, lanes));
    EXPECT_FALSE(driver->speedState().surfaceSampled);
    Frames(2);
    EXPECT_TRUE(driver->speedState().surfaceSampled);
    EXPECT_FLOAT_EQ(driver->speedState().surfaceFactor,
                    context.RaceSettings->opponentCheckTurns.offroadTurnSpeedMultiplier);
}

/// The AI car racing at 80 km/h, 25 degrees off the road toward its outer edge.
class StartMatchTest : public AiDriverFixture {
protected:
    void RaceOffLine() {
        SpawnAiCar(40.0f, 5.4f, 30);
        Frames(1);
        const engine::Quaternion off =
            engine::Quaternion::AngleAxis(25.0f, engine::Vector3::up) * RoadAt(40.0f).rotation();
        aiCar->transform().SetRotation(off);
        aiCar->Rigid->SetRotation(off);
        aiCar->Rigid->SetVelocity(off * engine::Vector3::forward * (80.0f / 3.6f));
    }
};

TEST_F(StartMatchTest, OffLineAtSpeedTheCarLiftsToTurnIn) {
    RaceOffLine();
    Frames(2);
    EXPECT_TRUE(driver->speedState().lifting);
    EXPECT_LT(driver->speedState().turnInThrottle, 1.0f);
    EXPECT_LE(aiCar->gasInput, driver->speedState().turnInThrottle);
}

TEST_F(StartMatchTest, WhileTheStartMatchRunsNeitherTheLiftNorDenseTrafficAct) {
    RaceOffLine();
    driver->ArmStartSpeedMatch();
    Frames(2);
    EXPECT_FALSE(driver->speedState().lifting);
    EXPECT_EQ(driver->speedState().turnInThrottle, 1.0f);
    float clearance = -1.0f;
    for (float exit : {1.8f, 5.4f}) {
        EXPECT_FALSE(driver->TryGetDenseTrafficSpeed(exit, clearance)) << exit;
        EXPECT_EQ(clearance, 0.0f);
    }
}

}  // namespace
}  // namespace zephrin

namespace zephrin {
namespace {

/// 200 m straight, a 90 degree bend to the right over 100 m (radius 64 m), then straight again; the
/// parameter is the shortest bend look, m.
class TightBendTest : public ::testing::TestWithParam<float>, public testing::AiDriverWorld {
protected:
    static constexpr float kBendStart = 200.0f;
    TightBendTest() : testing::AiDriverWorld(DefaultGround(), {{2, 0.0f}, {1, 90.0f}, {0, 0.0f}}) {}
};

// The gearbox blips the throttle through a downshift in its frame update, after the driver wrote its
// inputs; that blip is the only gas allowed while the turn brake is on.
float GearboxBlip(const CarController& car) {
    return car.changingGear && car.shiftIsDownshift ? car.shiftThrottleBlip : 0.0f;
}

TEST_P(TightBendTest, ACarEnteringATightBendAtSpeedBrakesForItAndSlows) {
    // Turn limits of this test's own (the game's content is tuned apart): 5 to 45 m/s, rising evenly
    // with how straight the road ahead runs; the look grows from the shortest to 200 m with speed.
    auto settings = std::make_shared<RaceSettings>(*context.RaceSettings);
    OpponentCheckTurns& turns = settings->opponentCheckTurns;
    turns = OpponentCheckTurns{};
    turns.minDistance = GetParam();
    turns.maxDistance = 200.0f;
    turns.speedDistance = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    turns.minSpeedRigid = 5.0f;
    turns.maxSpeedRigid = 45.0f;
    turns.dotSpeed = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    context.RaceSettings = settings;
    SpawnAiCar(100.0f, 5.4f, 30);
    PlaceCar(*aiCar, 100.0f, 5.4f, 100.0f);

    float peakKmh = 0.0f;
    float maxBrake = 0.0f;
    int brakingSteps = 0;
    for (int i = 0; i < 400 && aiCar->Rigid->position().z < kBendStart + 20.0f; ++i) {
        Frames(1);
        const float metres = MetresAt(aiCar->Rigid->position());
        SCOPED_TRACE(::testing::Message() << metres << " m");
        if (metres < kBendStart - 100.0f) {
            EXPECT_EQ(aiCar->brakeInput, 0.0f) << "no brake far from the bend";
        }
        if (driver->speedState().turnBrake > 0.0f) {
            ++brakingSteps;
            EXPECT_GE(aiCar->brakeInput, driver->speedState().turnBrake) << "the turn brake reaches the car";
            EXPECT_LE(aiCar->gasInput, GearboxBlip(*aiCar)) << "no gas while braking for the bend";
        }
        maxBrake = std::max(maxBrake, aiCar->brakeInput);
        peakKmh = std::max(peakKmh, SpeedKmh(*aiCar));
    }
    EXPECT_GT(brakingSteps, 5);
    EXPECT_GT(maxBrake, 0.3f);
    EXPECT_LT(SpeedKmh(*aiCar), peakKmh - 8.0f) << "slower into the bend than on the straight before it";
}

// Where the braking starts moves the downshifts against it.
INSTANTIATE_TEST_SUITE_P(BendLooks, TightBendTest, ::testing::Values(20.0f, 25.0f, 30.0f, 40.0f),
                         [](const ::testing::TestParamInfo<float>& look) {
                             return std::to_string(static_cast<int>(look.param)) + "m";
                         });

}  // namespace
}  // namespace zephrin

namespace zephrin {
namespace {

// Every lane beside the car is blocked ahead, so the navigator's next lane change fails and it tells
// the driver; the navigator keeps running while the car itself is pooled.
class FailedLaneChangeTest : public testing::AiDriverFixture {
protected:
    void BlockTheOtherLaneAndEnter() {
        for (float metres = 50.0f; metres <= 110.0f; metres += 6.0f) SpawnTraffic(metres, 1.8f, 0.0f);
        Frames(1);
        auto* navigator = dynamic_cast<OpponentNavigator*>(driver->navigator());
        ASSERT_NE(navigator, nullptr);
        navigator->OnTriggerEnter(*navigator->trigger());
    }
};

TEST_F(FailedLaneChangeTest, APooledCarIgnoresTheReportAnActiveOneCutsItsGas) {
    SpawnAiCar(40.0f, 5.4f);
    aiCar->gameObject().SetActive(false);
    {
        engine::LogCapture log;
        BlockTheOtherLaneAndEnter();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u)
            << (log.Lines().empty() ? std::string() : log.Lines().front().text);
    }
    aiCar->gameObject().SetActive(true);
    driver->navigator()->UpdateTarget(aiCar->transform().position());
    auto* navigator = dynamic_cast<OpponentNavigator*>(driver->navigator());
    ASSERT_NE(navigator, nullptr);
    engine::LogCapture log;
    navigator->OnTriggerEnter(*navigator->trigger());
    Frames(2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(aiCar->gasInput, 0.0f) << "the gas stays cut while the cut runs";
}

}  // namespace
}  // namespace zephrin
