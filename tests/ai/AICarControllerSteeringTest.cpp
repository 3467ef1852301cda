// The AI driver's path steering: the heading-error damping law, and the path steer of a real car
// on the test road.
#include "ai/AICarController.h"

#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Transform.h"
#include "tests/ai/AiDriverFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using testing::AiDriverFixture;
using testing::AiDriverWorld;

struct DampCase {
    const char* name;
    float previous;
    float error;
    double gap;
    float dt;
    /// NAN: returned unchanged with the smoothed rate reset.
    float expected;
};

std::ostream& operator<<(std::ostream& out, const DampCase& c) {
    return out << c.name;
}

/// One step of 0.02 s from 6° to 5°: rate -50 °/s, smoothed by 1 - e^-0.25 of it.
float ExpectedShrink(float previous, float error) {
    const float rate = (error - previous) / 0.02f;
    const float smoothed = (1.0f - std::exp(-0.02f / 0.08f)) * rate;
    const float reduction =
        std::min(std::abs(smoothed) * 0.035f, std::abs(error) * 0.15f) * (1.0f - std::abs(error) / 12.0f);
    return error > 0.0f ? error - reduction : error + reduction;
}

class DampHeadingErrorTest : public ::testing::TestWithParam<DampCase> {};

TEST_P(DampHeadingErrorTest, OnlyASmallShrinkingErrorOfTheLastStepIsDamped) {
    const DampCase& c = GetParam();
    AICarController::SteeringState state;
    bool primed = false;
    EXPECT_EQ(AICarController::DampHeadingError(state, primed, c.previous, 0.02f, 10.0), c.previous)
        << "priming";
    EXPECT_TRUE(primed);
    const float result = AICarController::DampHeadingError(state, primed, c.error, c.dt, 10.0 + c.gap);
    if (std::isnan(c.expected)) {
        EXPECT_EQ(result, c.error);
        EXPECT_EQ(state.smoothedErrorRate, 0.0f);
    } else {
        EXPECT_NEAR(result, c.expected, 1e-4f);
        EXPECT_LT(std::abs(result), std::abs(c.error));
        EXPECT_GT(result * c.error, 0.0f) << "never past zero";
    }
    EXPECT_EQ(state.lastHeadingError, c.error);
    EXPECT_TRUE(primed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DampHeadingErrorTest,
    ::testing::Values(DampCase{"shrinking right", 6.0f, 5.0f, 0.02, 0.02f, ExpectedShrink(6.0f, 5.0f)},
                      DampCase{"shrinking left", -6.0f, -5.0f, 0.02, 0.02f, ExpectedShrink(-6.0f, -5.0f)},
                      DampCase{"growing", 5.0f, 6.0f, 0.02, 0.02f, NAN},
                      DampCase{"swinging over", 5.0f, -5.0f, 0.02, 0.02f, NAN},
                      DampCase{"too large", 14.0f, 13.0f, 0.02, 0.02f, NAN},
                      DampCase{"previous too old", 6.0f, 5.0f, 0.05, 0.02f, NAN},
                      DampCase{"closing too fast", 10.0f, 7.0f, 0.02, 0.02f, NAN},
                      DampCase{"same time primes again", 6.0f, 5.0f, 0.0, 0.02f, NAN},
                      DampCase{"no step length primes again", 6.0f, 5.0f, 0.02, 0.0f, NAN}));

TEST(DampHeadingError, AnUnprimedFilterReturnsTheErrorAndPrimes) {
    AICarController::SteeringState state;
    state.smoothedErrorRate = 7.0f;
    bool primed = false;
    EXPECT_EQ(AICarController::DampHeadingError(state, primed, 3.0f, 0.02f, 1.0), 3.0f);
    EXPECT_TRUE(primed);
    EXPECT_EQ(state.smoothedErrorRate, 0.0f);
    EXPECT_EQ(state.lastHeadingTime, 1.0);
}

/// The AI car turned round on the road, so that the navigator's point lies straight behind it.
class AiPathSteerTest : public AiDriverFixture {
protected:
    void TurnRound(float laneOffset) {
        PlaceCar(*aiCar, 40.0f, laneOffset);
        const engine::Quaternion back = engine::Quaternion::LookRotation(RoadAt(40.0f).forward * -1.0f);
        aiCar->transform().SetRotation(back);
        aiCar->Rigid->SetRotation(back);
    }
};

TEST_F(AiPathSteerTest, ATargetStraightBehindSteersFullyRightWhenTheRoadIsOnTheRight) {
    SpawnAiCar(40.0f, 5.4f, 1);
    TurnRound(5.4f);
    Frames(1);
    EXPECT_EQ(driver->pathSteer(), 1.0f);
}

TEST_F(AiPathSteerTest, ATargetStraightBehindSteersFullyLeftWhenTheRoadIsOnTheLeft) {
    lanes = {-5.4f, -1.8f};  // the navigator starts on -1.8
    SpawnAiCar(40.0f, -1.8f, 1);
    TurnRound(-1.8f);
    Frames(1);
    EXPECT_EQ(driver->pathSteer(), -1.0f);
}

TEST_F(AiPathSteerTest, AReversingCarSteersAtMostAThirdOfFullLock) {
    SpawnAiCar(40.0f, 5.4f, 1);
    TurnRound(5.4f);
    aiCar->reverseGear = true;
    Frames(1);
    ASSERT_TRUE(aiCar->reverseGear) << "the gearbox took reverse out";
    EXPECT_EQ(driver->pathSteer(), 1.0f);
    EXPECT_FLOAT_EQ(driver->steerTarget(), -1.0f / 3.0f);
    EXPECT_FALSE(driver->steering().steeringFilterPrimed) << "reversing does not damp";
}

TEST_F(AiPathSteerTest, ACarInItsLaneHasNoPathSteerAndIgnoresTheWaypointAtSpeed) {
    SpawnAiCar(40.0f, 5.4f, 1);
    PlaceCar(*aiCar, 40.0f, 5.4f, 60.0f);
    Frames(2);
    EXPECT_LT(std::abs(driver->pathSteer()), 0.05f);
    EXPECT_TRUE(driver->ignoreWaypointNow);
    EXPECT_LT(std::abs(aiCar->steerInput), 0.05f);
}

// Beyond the outermost lane's centre the road's edge is near: a heading error too small to act on
// in the lanes still steers the car back.
TEST_F(AiPathSteerTest, TheWaypointIsIgnoredOnlyBetweenTheOutermostLanes) {
    struct Case {
        float lateral;
        bool ignored;
    };
    for (const Case c : {Case{5.0f, true}, Case{6.2f, false}}) {
        SCOPED_TRACE(c.lateral);
        SpawnAiCar(40.0f, 5.4f, 1);
        PlaceCar(*aiCar, 40.0f, c.lateral, 60.0f);
        Frames(2);
        ASSERT_LT(std::abs(driver->pathSteer()), 0.05f) << "a small heading error either way";
        EXPECT_EQ(driver->ignoreWaypointNow, c.ignored);
        if (!c.ignored) {
            EXPECT_LT(driver->steerTarget(), -0.1f) << "back toward the lane on its left";
        }
    }
}

/// The test road with a right-hand hairpin: 200 m straight, then two segments that turn 110 degrees
/// each (a 52 m radius), then straight again.
class AiHairpinSteerTest : public ::testing::Test, public AiDriverWorld {
protected:
    AiHairpinSteerTest()
        : AiDriverWorld(DefaultGround(), {RoadPiece{2, 0.0f}, RoadPiece{2, 110.0f}, RoadPiece{}}) {}
};

// A car that has drifted 3 m out of its lane toward the centre line round the hairpin comes back to
// it. With the bend's bearing taken out its path error is small there, and held in the dead band on
// that error it would run on short of its lane, in the way of oncoming traffic cutting the bend.
TEST_F(AiHairpinSteerTest, OffItsLaneInTheBendTheCarComesBackToIt) {
    SpawnAiCar(220.0f, 5.4f, 1);
    PlaceCar(*aiCar, 220.0f, 2.4f, 45.0f);
    Seconds(2.4f);
    ASSERT_GT(driver->steerState().bendSteer, 0.05f) << "still in the right-hand bend";
    EXPECT_NEAR(LateralAt(aiCar->transform().position()), 5.4f, 0.7f);
}

/// The test road with an S-bend: 200 m straight, a segment turning 100 degrees right (a 57 m
/// radius), one turning 100 degrees left, then straight again.
class AiSBendSteerTest : public ::testing::TestWithParam<float>, public AiDriverWorld {
protected:
    AiSBendSteerTest()
        : AiDriverWorld(DefaultGround(), {RoadPiece{2, 0.0f}, RoadPiece{1, 100.0f}, RoadPiece{1, -100.0f},
                                          RoadPiece{}}) {}

    /// Road metres of a position, from the segment it projects onto.
    float RoadMetresAt(engine::Vector3 position) const {
        engine::SplineSample at;
        if (!generator->Project(position, at)) {
            return 0.0f;
        }
        int32_t index = 0;
        double local = 0.0;
        generator->GlobalToLocalPercent(at.percent, index, local);
        return kSegmentLength * (static_cast<float>(index) + static_cast<float>(local));
    }
};

// Through an S-bend the car keeps to its lane. Held to the mean bend of the road's middle between it
// and its target, the car in the outer lane drifted out round the first bend, ran wide out of it and
// turned into the second early, all toward the lane on its left: 1.8 m across, onto the lane line.
TEST_P(AiSBendSteerTest, TheCarKeepsToItsLaneThroughTheBends) {
    const float lane = GetParam();
    SpawnAiCar(150.0f, lane, 50, LanesStartingOn(lane));
    PlaceCar(*aiCar, 150.0f, lane, 55.0f);
    float worst = 0.0f;
    for (int step = 0; step < 50 * 25 && RoadMetresAt(aiCar->transform().position()) < 450.0f; ++step) {
        Frames(1);
        worst = std::max(worst, std::abs(LateralAt(aiCar->transform().position()) - lane));
    }
    ASSERT_GE(RoadMetresAt(aiCar->transform().position()), 450.0f) << "through both bends";
    EXPECT_LT(worst, 0.8f) << "m off the lane at the worst";
}

INSTANTIATE_TEST_SUITE_P(Lanes, AiSBendSteerTest, ::testing::Values(5.4f, 1.8f),
                         [](const ::testing::TestParamInfo<float>& test) {
                             return test.param > 3.6f ? std::string("OuterLane") : std::string("InnerLane");
                         });

TEST_F(AiPathSteerTest, SteeringMovesTowardItsTargetNoFasterThanTheClampAllows) {
    SpawnAiCar(40.0f, 1.8f, 1);
    PlaceCar(*aiCar, 40.0f, 1.8f, 20.0f);
    aiCar->steerInput = 0.0f;
    Frames(1);
    const OpponentNavigation& navigation = context.RaceSettings->OpponentNavigation;
    const float bound = navigation.smoothClampAnim.Evaluate(aiCar->speed);
    EXPECT_GT(driver->steerTarget(), 0.0f) << "the lane to its right";
    EXPECT_GT(aiCar->steerInput, 0.0f);
    EXPECT_LE(aiCar->steerInput, bound * navigation.smoothClamp.y + 1e-4f);
}

struct EscapeCase {
    const char* name;
    int32_t side;
    float lateral;
    /// Of the full target 0.65 x threat toward the side.
    float share;
};

std::ostream& operator<<(std::ostream& out, const EscapeCase& c) {
    return out << c.name;
}

class EscapeSteerTargetTest : public ::testing::TestWithParam<EscapeCase> {};

// Lanes from -1.8 m to 5.4 m; threat 0.8.
TEST_P(EscapeSteerTargetTest, FadesOverTheLastTwoMetresBeforeTheOutermostLane) {
    const EscapeCase& c = GetParam();
    EXPECT_NEAR(AICarController::EscapeSteerTarget(0.8f, c.side, c.lateral, 0.0f, -1.8f, 5.4f),
                0.8f * 0.65f * static_cast<float>(c.side) * c.share, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, EscapeSteerTargetTest,
    ::testing::Values(EscapeCase{"RightRoom0", 1, 5.4f, 0.0f}, EscapeCase{"RightRoom1", 1, 4.4f, 0.5f},
                      EscapeCase{"RightRoom2", 1, 3.4f, 1.0f}, EscapeCase{"RightRoomWide", 1, 0.0f, 1.0f},
                      EscapeCase{"RightPastTheLanes", 1, 6.5f, 0.0f}, EscapeCase{"LeftRoom0", -1, -1.8f, 0.0f},
                      EscapeCase{"LeftRoom1", -1, -0.8f, 0.5f}, EscapeCase{"LeftRoom2", -1, 0.2f, 1.0f},
                      EscapeCase{"LeftRoomWide", -1, 5.4f, 1.0f}, EscapeCase{"LeftPastTheLanes", -1, -3.0f, 0.0f},
                      EscapeCase{"NoSide", 0, 1.8f, 0.0f}),
    [](const ::testing::TestParamInfo<EscapeCase>& test) { return std::string(test.param.name); });

struct EscapeDriftCase {
    const char* name;
    int32_t side;
    float lateral;
    /// m/s across the road, + to the right.
    float acrossMs;
    float share;
};

std::ostream& operator<<(std::ostream& out, const EscapeDriftCase& c) {
    return out << c.name;
}

class EscapeSteerDriftTest : public ::testing::TestWithParam<EscapeDriftCase> {};

// Lanes from -1.8 m to 5.4 m; threat 0.8. A car already sliding toward its escape's side keeps
// going for a while once the swerve lets go: the room is what is left where it will be in 0.5 s.
TEST_P(EscapeSteerDriftTest, ADriftTowardTheSideUsesUpItsRoomAhead) {
    const EscapeDriftCase& c = GetParam();
    EXPECT_NEAR(AICarController::EscapeSteerTarget(0.8f, c.side, c.lateral, c.acrossMs, -1.8f, 5.4f),
                0.8f * 0.65f * static_cast<float>(c.side) * c.share, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Drifts, EscapeSteerDriftTest,
    ::testing::Values(
        // 2.8 m of room now, but sliding right at 2.8 m/s: 1.4 m of it in half a second.
        EscapeDriftCase{"RightSlidingRight", 1, 2.6f, 2.8f, 0.7f},
        EscapeDriftCase{"RightSlidingRightOutOfRoom", 1, 3.8f, 3.2f, 0.0f},
        // Moving the other way or not at all, the room is the room now.
        EscapeDriftCase{"RightSlidingLeft", 1, 2.6f, -2.8f, 1.0f},
        EscapeDriftCase{"RightStill", 1, 4.4f, 0.0f, 0.5f},
        // The mirror toward the left-hand lane, from the right side of the road.
        EscapeDriftCase{"LeftSlidingLeft", -1, 1.0f, -2.4f, 0.8f},
        EscapeDriftCase{"LeftSlidingRight", -1, 1.0f, 2.4f, 1.0f},
        EscapeDriftCase{"NoSide", 0, 2.6f, 2.8f, 0.0f}),
    [](const ::testing::TestParamInfo<EscapeDriftCase>& test) { return std::string(test.param.name); });

struct GripCase {
    const char* name;
    float speedMs;
    float steerAngleDeg;
    float wheelbase;
    float limit;
};

std::ostream& operator<<(std::ostream& out, const GripCase& c) {
    return out << c.name;
}

class GripSteerLimitTest : public ::testing::TestWithParam<GripCase> {};

TEST_P(GripSteerLimitTest, BoundsTheLockTheTiresCanHoldAtSpeed) {
    const GripCase& c = GetParam();
    EXPECT_NEAR(AICarController::GripSteerLimit(c.speedMs, c.steerAngleDeg, c.wheelbase), c.limit, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, GripSteerLimitTest,
    ::testing::Values(
        // A 35° lock on a 2.6 m wheelbase: full lock is free at parking speeds...
        GripCase{"Parking", 5.0f, 35.0f, 2.6f, 1.357f},
        // ... a quarter of it is all the tires hold at 78 km/h, a fifth at 144 km/h.
        GripCase{"Town", 21.7f, 35.0f, 2.6f, 0.248f}, GripCase{"Motorway", 40.0f, 35.0f, 2.6f, 0.194f},
        // A longer car needs more wheel angle for the same bend.
        GripCase{"LongWheelbase", 21.7f, 35.0f, 3.4f, 0.271f},
        // Standing still never divides by zero.
        GripCase{"Standing", 0.0f, 35.0f, 2.6f, 2.743f},
        // A car without lock or without measured axles is not limited.
        GripCase{"NoLock", 30.0f, 0.0f, 2.6f, 1000.0f}, GripCase{"NoWheelbase", 30.0f, 35.0f, 0.0f, 1000.0f}),
    [](const ::testing::TestParamInfo<GripCase>& test) { return std::string(test.param.name); });

struct EdgeGuardCase {
    const char* name;
    float lateral;
    float halfWidth;
    float weight;
};

std::ostream& operator<<(std::ostream& out, const EdgeGuardCase& c) {
    return out << c.name;
}

class RoadEdgeGuardWeightTest : public ::testing::TestWithParam<EdgeGuardCase> {};

// Passing lanes 1.8 m and 5.4 m right of the centre line.
TEST_P(RoadEdgeGuardWeightTest, GrowsFromTheOuterLaneToTheRoadsEdgeOnEitherSide) {
    const EdgeGuardCase& c = GetParam();
    EXPECT_NEAR(AICarController::RoadEdgeGuardWeight(c.lateral, c.halfWidth, 1.8f, 5.4f), c.weight, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, RoadEdgeGuardWeightTest,
    ::testing::Values(
        // A 16 m road: the band lies 2.4 m to 1.2 m from the edge, beyond the outer lane's centre.
        EdgeGuardCase{"OuterLaneCentre", 5.4f, 8.0f, 0.0f}, EdgeGuardCase{"BandStart", 5.6f, 8.0f, 0.0f},
        EdgeGuardCase{"BandMiddle", 6.2f, 8.0f, 0.5f}, EdgeGuardCase{"SideAtTheEdge", 6.8f, 8.0f, 1.0f},
        EdgeGuardCase{"PastTheEdge", 9.0f, 8.0f, 1.0f},
        // The oncoming side has no lanes of the car's: only the edge counts.
        EdgeGuardCase{"LeftMiddle", -6.2f, 8.0f, 0.5f}, EdgeGuardCase{"RoadCentre", 0.0f, 8.0f, 0.0f},
        // A 14 m road whose outer lane lies 1.6 m from the edge: the band starts at the lane's
        // centre and is never narrower than 0.6 m.
        EdgeGuardCase{"NarrowLaneCentre", 5.4f, 7.0f, 0.0f}, EdgeGuardCase{"NarrowMiddle", 5.7f, 7.0f, 0.5f},
        EdgeGuardCase{"NarrowFull", 6.0f, 7.0f, 1.0f},
        // No road width known: no guard.
        EdgeGuardCase{"NoWidth", 6.8f, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<EdgeGuardCase>& test) { return std::string(test.param.name); });

struct EdgeLeadCase {
    const char* name;
    float lateral;
    float acrossMs;
    float judged;
};

std::ostream& operator<<(std::ostream& out, const EdgeLeadCase& c) {
    return out << c.name;
}

class RoadEdgeGuardLateralTest : public ::testing::TestWithParam<EdgeLeadCase> {};

// A car drifting toward the edge is judged by where it will be; one moving back in by where it is,
// so the guard never lets go sooner than it did.
TEST_P(RoadEdgeGuardLateralTest, LeadsOnlyAnOutwardDrift) {
    const EdgeLeadCase& c = GetParam();
    EXPECT_NEAR(AICarController::RoadEdgeGuardLateral(c.lateral, c.acrossMs), c.judged, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Drifts, RoadEdgeGuardLateralTest,
    ::testing::Values(EdgeLeadCase{"RightSideOutward", 4.6f, 2.8f, 6.0f},
                      EdgeLeadCase{"RightSideInward", 6.2f, -2.0f, 6.2f},
                      EdgeLeadCase{"LeftSideOutward", -4.6f, -2.8f, -6.0f},
                      EdgeLeadCase{"LeftSideInward", -6.2f, 2.0f, -6.2f},
                      EdgeLeadCase{"Straight", 5.4f, 0.0f, 5.4f}),
    [](const ::testing::TestParamInfo<EdgeLeadCase>& test) { return std::string(test.param.name); });

struct EdgeDriftCase {
    const char* name;
    float lateral;
    float acrossMs;
    float halfWidth;
    float weight;
};

std::ostream& operator<<(std::ostream& out, const EdgeDriftCase& c) {
    return out << c.name;
}

class EdgeDriftWeightTest : public ::testing::TestWithParam<EdgeDriftCase> {};

// The room is what lies between the car's side and the edge; the need grows with the square of the
// drift, so a car knocked sideways is caught well inside the band a steady drift would reach first.
TEST_P(EdgeDriftWeightTest, WeighsTheDriftOutAgainstTheRoomLeft) {
    const EdgeDriftCase& c = GetParam();
    EXPECT_NEAR(AICarController::EdgeDriftWeight(c.lateral, c.acrossMs, c.halfWidth), c.weight, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Drifts, EdgeDriftWeightTest,
    ::testing::Values(
        // A 16 m road, the outer lane's centre 5.4 m right of the middle.
        EdgeDriftCase{"HoldingTheOuterLane", 5.4f, 0.0f, 8.0f, 0.0f},
        EdgeDriftCase{"SettlingIntoTheOuterLane", 5.4f, 0.5f, 8.0f, 0.0f},
        // 1 m of room: 0.17 m needed at 0.5 m/s, 0.75 m at 1.5 m/s, 1.17 m at 2 m/s.
        EdgeDriftCase{"SlowDriftNearTheEdge", 6.0f, 0.5f, 8.0f, 0.0f},
        EdgeDriftCase{"DriftNearTheEdge", 6.0f, 1.5f, 8.0f, 0.5f},
        EdgeDriftCase{"FastDriftNearTheEdge", 6.0f, 2.0f, 8.0f, 1.0f},
        // Knocked sideways in the outer lane: 2.6 m needed, 1.7 m left.
        EdgeDriftCase{"KnockedOutward", 5.3f, 3.3f, 8.0f, 1.0f},
        EdgeDriftCase{"MovingBackIn", 6.5f, -2.0f, 8.0f, 0.0f},
        EdgeDriftCase{"PastTheEdge", 8.5f, 0.3f, 8.0f, 1.0f},
        // The left edge, mirrored, and a car left of the middle moving right (toward the far edge).
        EdgeDriftCase{"LeftEdge", -6.0f, -1.5f, 8.0f, 0.5f},
        EdgeDriftCase{"LeftSideMovingRight", -1.0f, 3.0f, 8.0f, 0.0f},
        EdgeDriftCase{"NoWidth", 6.0f, 1.5f, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<EdgeDriftCase>& test) { return std::string(test.param.name); });

struct SidePushCase {
    const char* name;
    float steer;
    float netPush;
    float leftRatio;
    float rightRatio;
    /// +1 the car is right of the centre line, -1 left.
    float edgeSide;
    float edgeWeight;
    float expected;
};

std::ostream& operator<<(std::ostream& out, const SidePushCase& c) {
    return out << c.name;
}

class SidePushSteerTest : public ::testing::TestWithParam<SidePushCase> {};

// A police car rubbing the left side holds a steer toward it and pushes the car right. In the lanes
// that keeps the two apart; pinned against the right edge it would leave the car no steer back in.
TEST_P(SidePushSteerTest, ANearEdgeLetsThePinnedCarSteerBackInAndIsNotPushedToward) {
    const SidePushCase& c = GetParam();
    EXPECT_NEAR(AICarController::SidePushSteer(c.steer, c.netPush, c.leftRatio, c.rightRatio, c.edgeSide,
                                               c.edgeWeight),
                c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, SidePushSteerTest,
    ::testing::Values(
        // In the lanes: the steer toward the neighbour is held and the push added.
        SidePushCase{"InTheLanes", -0.8f, 0.06f, 1.0f, 0.0f, 1.0f, 0.0f, 0.06f},
        SidePushCase{"InTheLanesHalfHeld", -0.8f, 0.06f, 0.5f, 0.0f, 1.0f, 0.0f, -0.34f},
        // At the right edge: the steer back in stays whole and no push goes outward.
        SidePushCase{"AtTheRightEdge", -0.8f, 0.06f, 1.0f, 0.0f, 1.0f, 1.0f, -0.8f},
        SidePushCase{"HalfWayToTheRightEdge", -0.8f, 0.06f, 1.0f, 0.0f, 1.0f, 0.5f, -0.37f},
        // A steer toward the edge and a neighbour there is still held, and a push inward still added.
        SidePushCase{"SteerOutTowardANeighbour", 0.5f, -0.06f, 0.0f, 1.0f, 1.0f, 1.0f, -0.06f},
        // The mirror on the left edge.
        SidePushCase{"AtTheLeftEdge", 0.8f, -0.06f, 0.0f, 1.0f, -1.0f, 1.0f, 0.8f}),
    [](const ::testing::TestParamInfo<SidePushCase>& test) { return std::string(test.param.name); });

class SidePushEdgeWeightTest : public ::testing::TestWithParam<EdgeGuardCase> {};

// Passing lanes 1.8 m and 5.4 m right of the centre line.
TEST_P(SidePushEdgeWeightTest, GrowsFromTheOuterLaneUntilTheCarsSideIsAtTheEdge) {
    const EdgeGuardCase& c = GetParam();
    EXPECT_NEAR(AICarController::SidePushEdgeWeight(c.lateral, 0.0f, c.halfWidth, 1.8f, 5.4f), c.weight, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, SidePushEdgeWeightTest,
    ::testing::Values(
        // A 16 m road: from the outer lane's centre (2.6 m from the edge) to 1.2 m from the edge.
        EdgeGuardCase{"InnerLane", 1.8f, 8.0f, 0.0f}, EdgeGuardCase{"OuterLaneCentre", 5.4f, 8.0f, 0.0f},
        EdgeGuardCase{"BandMiddle", 6.1f, 8.0f, 0.5f}, EdgeGuardCase{"SideAtTheEdge", 6.8f, 8.0f, 1.0f},
        EdgeGuardCase{"PastTheEdge", 9.0f, 8.0f, 1.0f},
        // The oncoming side: only the edge counts.
        EdgeGuardCase{"LeftOfTheCentre", -3.0f, 8.0f, 0.0f}, EdgeGuardCase{"LeftMiddle", -6.1f, 8.0f, 0.5f},
        // A 14 m road: the band starts at the lane's centre and is never narrower than 0.6 m.
        EdgeGuardCase{"NarrowMiddle", 5.7f, 7.0f, 0.5f}, EdgeGuardCase{"NoWidth", 6.8f, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<EdgeGuardCase>& test) { return std::string(test.param.name); });

struct PushDriftCase {
    const char* name;
    float lateral;
    /// m/s across the road, + to the right.
    float acrossMs;
    float weight;
};

std::ostream& operator<<(std::ostream& out, const PushDriftCase& c) {
    return out << c.name;
}

class SidePushEdgeDriftTest : public ::testing::TestWithParam<PushDriftCase> {};

// A neighbour rubbing the car's left side while it slides toward the right edge: held off its steer
// back in until it is in the band, the car is over the edge before the turn back takes. A slide out
// counts where it will be in half a second; one back in never lets go sooner than standing still.
TEST_P(SidePushEdgeDriftTest, ASlideTowardTheEdgeGivesWayEarlier) {
    const PushDriftCase& c = GetParam();
    EXPECT_NEAR(AICarController::SidePushEdgeWeight(c.lateral, c.acrossMs, 8.0f, 1.8f, 5.4f), c.weight, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Drifts, SidePushEdgeDriftTest,
    ::testing::Values(
        // On the outer lane's centre, sliding out at 1.4 m/s: judged at 6.1 m, the band's middle.
        PushDriftCase{"OnTheLaneSlidingOut", 5.4f, 1.4f, 0.5f},
        PushDriftCase{"InsideTheLaneSlidingOut", 4.7f, 2.8f, 0.5f},
        PushDriftCase{"OnTheLaneSlidingOutFast", 5.4f, 3.0f, 1.0f},
        PushDriftCase{"InTheBandMovingIn", 6.1f, -2.0f, 0.5f},
        // Sliding toward the centre line from the left edge's band and out over the left edge.
        PushDriftCase{"LeftBandMovingIn", -6.1f, 2.0f, 0.5f}, PushDriftCase{"LeftSlidingOut", -5.4f, -1.4f, 0.5f},
        // Sliding right inside the lanes is no business of the edge.
        PushDriftCase{"InnerLaneSlidingOut", 1.8f, 2.8f, 0.0f}),
    [](const ::testing::TestParamInfo<PushDriftCase>& test) { return std::string(test.param.name); });

struct ChordCase {
    const char* name;
    float midLateral;
    float halfWidth;
    float shift;
};

std::ostream& operator<<(std::ostream& out, const ChordCase& c) {
    return out << c.name;
}

class ChordAimShiftTest : public ::testing::TestWithParam<ChordCase> {};

// Aiming at the outer lane 25 m round a right-hand bend, the straight line to the aim passes near
// the inside edge at its middle; the aim moves in twice the excess, the middle once.
TEST_P(ChordAimShiftTest, KeepsTheChordsMiddleInsideTheEdge) {
    const ChordCase& c = GetParam();
    EXPECT_NEAR(AICarController::ChordAimShift(c.midLateral, c.halfWidth), c.shift, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Chords, ChordAimShiftTest,
    ::testing::Values(
        // A 16 m road keeps the middle within 6.4 m of the centre line.
        ChordCase{"InTheOuterLane", 5.4f, 8.0f, 0.0f}, ChordCase{"AtTheLimit", 6.4f, 8.0f, 0.0f},
        ChordCase{"CuttingIn", 7.0f, 8.0f, 1.2f}, ChordCase{"CuttingInOnTheLeft", -7.0f, 8.0f, 1.2f},
        // Far off the road the aim moves in by at most 3 m.
        ChordCase{"FarOut", 10.0f, 8.0f, 3.0f},
        // No road width known.
        ChordCase{"NoWidth", 7.0f, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<ChordCase>& test) { return std::string(test.param.name); });

struct EdgeShoveCase {
    const char* name;
    float lateral;
    bool guarded;
    /// Degrees the car points outward of the road: it drifts toward the edge at speed.
    float yawDeg = 0.0f;
};

std::ostream& operator<<(std::ostream& out, const EdgeShoveCase& c) {
    return out << c.name;
}

class AiRoadEdgeGuardTest : public AiDriverFixture, public ::testing::WithParamInterface<EdgeShoveCase> {};

// A traffic car just ahead on the left asks for a steer to the right through the left side ray. In
// the outer lane the car may take it; past the lane, near the road's edge (the test road is 7 m
// either side), the lane steer back in wins.
TEST_P(AiRoadEdgeGuardTest, NearTheEdgeTheLaneSteerWinsOverAShoveOutward) {
    const EdgeShoveCase& c = GetParam();
    constexpr float kMetres = 60.0f;
    SpawnAiCar(kMetres, 5.4f, 50, LanesStartingOn(5.4f));
    PlaceCar(*aiCar, kMetres, c.lateral, 50.0f, c.yawDeg);
    // The traffic car sits 3.4 m ahead of the car's nose and 1.5 m to its left, however it points.
    const float yaw = c.yawDeg * engine::Mathf::Deg2Rad;
    const engine::SplineSample at = RoadAt(kMetres + 3.4f * std::cos(yaw) + 1.5f * std::sin(yaw),
                                           c.lateral + 3.4f * std::sin(yaw) - 1.5f * std::cos(yaw));
    engine::GameObject& box = engine::GameObject::Create("TrafficCar");
    box.SetLayer(engine::LayerMask::NameToLayer("Traffic"));
    box.transform().SetPositionAndRotation(
        at.position, at.rotation() * engine::Quaternion::AngleAxis(c.yawDeg, engine::Vector3::up));
    auto& collider = box.AddComponent<engine::BoxCollider>();
    collider.SetSize({1.0f, 1.4f, 2.4f});
    collider.SetCenter({0.0f, 0.7f, 0.0f});
    // The rays' steer of one step reaches the steer target in the next.
    Frames(2);
    const AICarController::SteeringState& steer = driver->steerState();
    ASSERT_GT(driver->avoidanceState().leftSideSteer, 0.0f) << "the side ray sees the car";
    const float laneSteer = std::clamp(steer.pathSteer * driver->navinput, -1.0f, 1.0f);
    if (c.guarded) {
        EXPECT_NEAR(steer.steerTarget, laneSteer, 1e-4f);
    } else {
        EXPECT_GT(steer.steerTarget, laneSteer + 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, AiRoadEdgeGuardTest,
                         ::testing::Values(EdgeShoveCase{"OuterLane", 5.4f, false},
                                           EdgeShoveCase{"NearTheEdge", 6.0f, true},
                                           // In the outer lane still, but heading out at 2.4 m/s.
                                           EdgeShoveCase{"DriftingOut", 5.4f, true, 10.0f},
                                           // Inside the outer lane, heading out at 2.4 m/s: half a
                                           // second on it is still short of the band's full weight,
                                           // but it cannot take that drift back in the room left.
                                           EdgeShoveCase{"DriftingOutFromInside", 4.6f, true, 10.0f}),
                         [](const ::testing::TestParamInfo<EdgeShoveCase>& test) {
                             return std::string(test.param.name);
                         });

struct EdgeDriftBrakeCase {
    const char* name;
    float lateral;
    /// Degrees the car points outward of the road at 60 km/h.
    float yawDeg;
    bool braked;
};

std::ostream& operator<<(std::ostream& out, const EdgeDriftBrakeCase& c) {
    return out << c.name;
}

class AiEdgeDriftBrakeTest : public AiDriverFixture, public ::testing::WithParamInterface<EdgeDriftBrakeCase> {};

// On an empty straight the car wants the gas. Heading out near the edge (the test road is 7 m either
// side) faster than it can turn back, it lifts and brakes instead; in its lane, heading back in, or
// with room to turn back, it does not brake.
TEST_P(AiEdgeDriftBrakeTest, DriftingOutFasterThanItCanTurnBackTheCarBrakes) {
    const EdgeDriftBrakeCase& c = GetParam();
    constexpr float kMetres = 60.0f;
    SpawnAiCar(kMetres, 5.4f, 50, LanesStartingOn(5.4f));
    PlaceCar(*aiCar, kMetres, c.lateral, 60.0f, c.yawDeg);
    Frames(2);
    ASSERT_GT(driver->speedState().throttleTarget, 0.5f) << "the speed laws ask for the gas";
    if (c.braked) {
        EXPECT_EQ(aiCar->gasInput, 0.0f);
        EXPECT_NEAR(aiCar->brakeInput, AICarController::EdgeDriftBrake(1.0f), 1e-4f);
    } else {
        EXPECT_EQ(aiCar->brakeInput, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Drifts, AiEdgeDriftBrakeTest,
                         ::testing::Values(EdgeDriftBrakeCase{"InTheOuterLane", 5.4f, 0.0f, false},
                                           EdgeDriftBrakeCase{"HeadingOutInTheOuterLane", 5.4f, 8.0f, true},
                                           EdgeDriftBrakeCase{"HeadingBackIn", 5.8f, -8.0f, false},
                                           // 3.6 m from its side to the edge: room to turn back.
                                           EdgeDriftBrakeCase{"HeadingOutFromTheInnerLane", 1.8f, 8.0f, false}),
                         [](const ::testing::TestParamInfo<EdgeDriftBrakeCase>& test) {
                             return std::string(test.param.name);
                         });

struct FlankCase {
    const char* name;
    /// m right of the AI car's centre to the vehicle's centre; 0: no vehicle.
    float beside;
    /// m ahead of the AI car's centre.
    float ahead;
    bool guarded;
    const char* layer = "Traffic";
};

std::ostream& operator<<(std::ostream& out, const FlankCase& c) {
    return out << c.name;
}

class AiFlankGuardTest : public AiDriverFixture, public ::testing::WithParamInterface<FlankCase> {};

// The car has drifted 1.2 m right of its lane, too little heading error for the path to steer it
// back, toward a vehicle in the next lane. Close beside it the lane steer wins; with the vehicle
// a lane away or on the other side nothing changes. An AI car alongside is left to the side push.
TEST_P(AiFlankGuardTest, BesideAVehicleTheLaneSteerWinsOverADriftTowardIt) {
    const FlankCase& c = GetParam();
    constexpr float kMetres = 60.0f;
    constexpr float kDrifted = 3.0f;
    SpawnAiCar(kMetres, 1.8f, 50, LanesStartingOn(1.8f));
    PlaceCar(*aiCar, kMetres, kDrifted, 50.0f);
    if (c.beside != 0.0f) {
        StandingVehicle(kMetres + c.ahead, kDrifted + c.beside, c.layer);
    }
    Frames(2);
    const AICarController::SteeringState& steer = driver->steerState();
    const float laneSteer = std::clamp(steer.pathSteer * driver->navinput, -1.0f, 1.0f);
    ASSERT_LT(laneSteer, -0.1f) << "the lane asks for a steer back to the left";
    if (c.guarded) {
        EXPECT_NEAR(steer.steerTarget, laneSteer, 1e-4f);
    } else {
        EXPECT_GT(steer.steerTarget, laneSteer + 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(Neighbours, AiFlankGuardTest,
                         ::testing::Values(FlankCase{"None", 0.0f, 0.0f, false},
                                           FlankCase{"CloseOnTheRight", 2.0f, 0.0f, true},
                                           FlankCase{"CloseOnTheRightJustBehind", 2.0f, -3.5f, true},
                                           FlankCase{"ALaneAwayOnTheRight", 3.6f, 0.0f, false},
                                           FlankCase{"CloseOnTheLeft", -2.0f, 0.0f, false},
                                           FlankCase{"AnAiCarCloseOnTheRight", 2.0f, 0.0f, false,
                                                     "AiVehicle"}),
                         [](const ::testing::TestParamInfo<FlankCase>& test) {
                             return std::string(test.param.name);
                         });

/// A slow car ahead, a metre to the left of the AI car: the threat it raises is on the right-hand
/// rays, and with no request from the rays the escape commits to the right.
class AiEscapeSteerTest : public AiDriverFixture {
protected:
    /// `acrossMs`: the car also slides across the road (+ to the right), as after a knock.
    void DriveAtASlowCar(float laneOffset, float acrossMs = 0.0f) {
        constexpr float kMetres = 60.0f;
        // The navigator's point held on the car's own lane, 30 m ahead, whatever the game ships.
        auto settings = std::make_shared<RaceSettings>(*context.RaceSettings);
        settings->OpponentNavigation.minDistance = 30.0f;
        settings->OpponentNavigation.maxDistance = 30.0f;
        context.RaceSettings = settings;
        SpawnAiCar(kMetres, laneOffset, 50, LanesStartingOn(laneOffset));
        PlaceCar(*aiCar, kMetres, laneOffset, 72.0f);
        if (acrossMs != 0.0f) {
            aiCar->Rigid->SetVelocity(aiCar->Rigid->velocity() + RoadAt(kMetres, laneOffset).right() * acrossMs);
        }
        for (engine::WheelCollider* wheel :
             {aiCar->FrontLeftWheelCollider.Get(), aiCar->FrontRightWheelCollider.Get()}) {
            if (wheel != nullptr) {
                wheel->steerAngle = 0.0f;
            }
        }
        aiCar->steerInput = 0.0f;
        const engine::Vector3 size{1.8f, 1.4f, 4.2f};
        const engine::SplineSample at = RoadAt(kMetres + 12.0f + size.z * 0.5f, laneOffset - 1.0f);
        engine::GameObject& box = engine::GameObject::Create("AiVehicle");
        box.SetLayer(engine::LayerMask::NameToLayer("AiVehicle"));
        box.transform().SetPositionAndRotation(at.position, at.rotation());
        auto& collider = box.AddComponent<engine::BoxCollider>();
        collider.SetSize(size);
        collider.SetCenter({0.0f, size.y * 0.5f, 0.0f});
        auto& body = box.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetNeverSleep(true);
        body.SetMass(1200.0f);
        body.SetPosition(at.position);
        body.SetRotation(at.rotation());
        body.SetVelocity(at.forward * ((72.0f - 8.0f / kKmh) * kKmh));
        for (int frame = 0; frame < 10; ++frame) {
            Frames(1);
            const AICarController::SteeringState& steer = driver->steerState();
            committedRight = committedRight || steer.escapeSide == 1;
            mostEscapeRight = std::max(mostEscapeRight, steer.escapeSteer);
            mostThreat = std::max(mostThreat, driver->threat());
        }
    }

    bool committedRight = false;
    float mostEscapeRight = 0.0f;
    float mostThreat = 0.0f;
};

TEST_F(AiEscapeSteerTest, WithALaneToItsRightTheCarEscapesRight) {
    DriveAtASlowCar(1.8f);
    EXPECT_TRUE(committedRight);
    EXPECT_GT(mostEscapeRight, 0.1f);
}

// 2.4 m short of the rightmost lane's centre the escape has its full room; sliding that way at
// 3 m/s the car will be there in under a second and the swerve gives way well before.
TEST_F(AiEscapeSteerTest, WithRoomToTheRightTheEscapeIsNotHeldBack) {
    DriveAtASlowCar(3.0f);
    ASSERT_TRUE(committedRight);
    EXPECT_GT(mostEscapeRight, 0.6f * 0.65f * mostThreat);
}

TEST_F(AiEscapeSteerTest, SlidingTowardTheRightmostLaneTheEscapeRightGivesWayEarly) {
    DriveAtASlowCar(3.0f, 3.0f);
    ASSERT_TRUE(committedRight) << "the same threat, the same side";
    EXPECT_GT(mostThreat, 0.1f);
    EXPECT_LT(mostEscapeRight, 0.4f * 0.65f * mostThreat);
}

TEST_F(AiEscapeSteerTest, InTheRightmostLaneTheEscapeRightDoesNotSteerOffTheRoad) {
    DriveAtASlowCar(5.4f);
    EXPECT_GT(mostThreat, 0.1f);
    EXPECT_TRUE(committedRight) << "the same threat, the same side";
    EXPECT_LT(mostEscapeRight, 0.02f);
}

struct BendFollowCase {
    const char* name;
    float curvature;
    float helperDeg;
    float steerAngleDeg;
    float steer;
};

std::ostream& operator<<(std::ostream& out, const BendFollowCase& c) {
    return out << c.name;
}

class BendFollowSteerTest : public ::testing::TestWithParam<BendFollowCase> {};

// A 2.6 m wheelbase; 127 m radius takes atan(2.6 / 127) = 1.173 deg at the wheels.
TEST_P(BendFollowSteerTest, TurnsTheWheelsToTheBendsAngleAtTheWheelbase) {
    const BendFollowCase& c = GetParam();
    EXPECT_NEAR(AICarController::BendFollowSteer(c.curvature, 2.6f, c.helperDeg, c.steerAngleDeg), c.steer, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Bends, BendFollowSteerTest,
    ::testing::Values(BendFollowCase{"Straight", 0.0f, 0.0f, 29.0f, 0.0f},
                      BendFollowCase{"Right", 1.0f / 127.0f, 0.0f, 29.0f, 1.1728f / 29.0f},
                      BendFollowCase{"Left", -1.0f / 127.0f, 0.0f, 29.0f, -1.1728f / 29.0f},
                      // At speed the lock is smaller and the same bend takes more of it.
                      BendFollowCase{"RightSmallLock", 1.0f / 127.0f, 0.0f, 10.0f, 0.11728f},
                      // The helper's steady share against the turn is made up...
                      BendFollowCase{"HelperShare", 1.0f / 127.0f, -1.0f, 10.0f, 0.21728f},
                      // ... but a helper catching a slide is not fought beyond it.
                      BendFollowCase{"HelperCatchingASlide", -1.0f / 127.0f, 12.0f, 10.0f, -0.41728f},
                      BendFollowCase{"TightBendClamped", 1.0f / 5.0f, 0.0f, 10.0f, 1.0f},
                      BendFollowCase{"NoLock", 1.0f / 127.0f, 0.0f, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<BendFollowCase>& test) { return std::string(test.param.name); });

struct BendAimCase {
    const char* name;
    float radiusM;
    /// + right, - left.
    float side;
    float lookM;
};

std::ostream& operator<<(std::ostream& out, const BendAimCase& c) {
    return out << c.name;
}

class BendAimBearingTest : public ::testing::TestWithParam<BendAimCase> {};

// A car on its lane round a circular bend sees a target on the same lane, `lookM` ahead, half the
// road's turn off its nose. With the wheels at the bend's angle the path steer must then ask for the
// bend's own steer, not for the lock that pointing the wheels at the target would take.
TEST_P(BendAimBearingTest, OnItsLaneTheCarIsAskedForTheBendsSteer) {
    const BendAimCase& c = GetParam();
    constexpr float kWheelbase = 2.6f;
    constexpr float kLock = 7.7f;
    constexpr float kNavInput = 22.0f;
    const float curvature = c.side / c.radiusM;
    const float turnDeg = c.lookM * curvature * engine::Mathf::Rad2Deg;
    const float bearing = turnDeg * 0.5f;
    const float bendSteer = AICarController::BendFollowSteer(curvature, kWheelbase, 0.0f, kLock);
    const float wheelDeg = bendSteer * kLock;
    const float uncorrected = (bearing - wheelDeg) / 180.0f * kNavInput;
    const float corrected =
        (bearing - wheelDeg - AICarController::BendAimBearing(turnDeg, wheelDeg, bendSteer, kNavInput)) / 180.0f *
        kNavInput;
    EXPECT_NEAR(corrected, bendSteer, 1e-4f);
    // What the plain bearing asks for is far more than the bend takes: the car turns in until the
    // target lies nearly ahead, at the inside edge.
    EXPECT_GT(std::abs(uncorrected), 1.5f * std::abs(bendSteer));
}

INSTANTIATE_TEST_SUITE_P(
    Bends, BendAimBearingTest,
    ::testing::Values(BendAimCase{"HairpinRight", 64.6f, 1.0f, 32.0f}, BendAimCase{"HairpinLeft", 53.0f, -1.0f, 30.0f},
                      BendAimCase{"HairpinSlow", 70.0f, 1.0f, 15.0f}, BendAimCase{"Sweeper", 300.0f, -1.0f, 35.0f}),
    [](const ::testing::TestParamInfo<BendAimCase>& test) { return std::string(test.param.name); });

struct BendAimLimitCase {
    const char* name;
    float turnDeg;
    float wheelDeg;
    float bendSteer;
    float navInput;
    float bearing;
};

std::ostream& operator<<(std::ostream& out, const BendAimLimitCase& c) {
    return out << c.name;
}

class BendAimLimitTest : public ::testing::TestWithParam<BendAimLimitCase> {};

TEST_P(BendAimLimitTest, NeverTurnsTheAimAgainstTheBend) {
    const BendAimLimitCase& c = GetParam();
    EXPECT_NEAR(AICarController::BendAimBearing(c.turnDeg, c.wheelDeg, c.bendSteer, c.navInput), c.bearing, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, BendAimLimitTest,
    ::testing::Values(BendAimLimitCase{"Straight", 0.0f, 0.0f, 0.0f, 22.0f, 0.0f},
                      // 20 deg of turn: 10 off the nose, 2 at the wheels and 0.25 x 180 / 18 = 2.5 of gain.
                      BendAimLimitCase{"Right", 20.0f, 2.0f, 0.25f, 18.0f, 5.5f},
                      BendAimLimitCase{"Left", -20.0f, -2.0f, -0.25f, 18.0f, -5.5f},
                      // A bend the wheels and the gain already take up leaves the aim alone.
                      BendAimLimitCase{"TakenUp", 4.0f, 1.0f, 0.2f, 18.0f, 0.0f},
                      // A helper catching a slide may leave the bend's steer against it: magnitudes count.
                      BendAimLimitCase{"SteerAgainstTheBend", 20.0f, 2.0f, -0.25f, 18.0f, 5.5f},
                      BendAimLimitCase{"NoGain", 20.0f, 2.0f, 0.25f, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<BendAimLimitCase>& test) { return std::string(test.param.name); });

struct CourseHoldCase {
    const char* name;
    float yawRate;
    float acrossMs;
    /// Sign of the extra steer: 0 none, +1 right, -1 left.
    int sign;
};

std::ostream& operator<<(std::ostream& out, const CourseHoldCase& c) {
    return out << c.name;
}

class CourseHoldSteerTest : public ::testing::TestWithParam<CourseHoldCase> {};

// 20 m/s round a 100 m bend to the right: the road turns at 0.2 rad/s.
TEST_P(CourseHoldSteerTest, AddsSteerOnlyWhileTheCarTurnsOffTheRoadsCourse) {
    const CourseHoldCase& c = GetParam();
    const float steer = AICarController::CourseHoldSteer(0.01f, 20.0f, c.yawRate, c.acrossMs, 2.6f, 10.0f);
    if (c.sign == 0) {
        EXPECT_NEAR(steer, 0.0f, 1e-5f);
    } else {
        EXPECT_GT(steer * static_cast<float>(c.sign), 1e-3f) << steer;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Courses, CourseHoldSteerTest,
    ::testing::Values(CourseHoldCase{"OnCourse", 0.2f, 0.0f, 0}, CourseHoldCase{"TurningTooLittle", 0.1f, 0.0f, 1},
                      CourseHoldCase{"TurningTooMuch", 0.3f, 0.0f, -1},
                      CourseHoldCase{"DriftingOutLeft", 0.2f, -0.5f, 1},
                      CourseHoldCase{"DriftingInRight", 0.2f, 0.5f, -1},
                      // Drifting in while turning a little less than the road: the two cancel.
                      CourseHoldCase{"DriftCorrectedByTurn", 0.15f, 0.5f, 0}),
    [](const ::testing::TestParamInfo<CourseHoldCase>& test) { return std::string(test.param.name); });

TEST(CourseHoldSteer, ACarWithoutLockOrAxlesGetsNone) {
    EXPECT_EQ(AICarController::CourseHoldSteer(0.01f, 20.0f, 0.0f, 1.0f, 2.6f, 0.0f), 0.0f);
    EXPECT_EQ(AICarController::CourseHoldSteer(0.01f, 20.0f, 0.0f, 1.0f, 0.0f, 10.0f), 0.0f);
}

struct BendEntryCase {
    const char* name;
    /// Degrees per 100 m, + to the right.
    float turn;
    /// The lane the car drives in; the lane on the bend's outside lies within the lanes.
    float lane;
};

std::ostream& operator<<(std::ostream& out, const BendEntryCase& c) {
    return out << c.name;
}

/// 200 m straight, then a bend of 127 m radius over 200 m, then straight again.
class BendEntryTest : public ::testing::TestWithParam<BendEntryCase>, public testing::AiDriverWorld {
protected:
    static constexpr float kBendStart = 200.0f;
    BendEntryTest() : testing::AiDriverWorld(DefaultGround(), {{2, 0.0f}, {2, GetParam().turn}, {0, 0.0f}}) {}

    /// Road metres and lateral offset of the car on the bent road.
    void RoadPosition(float& metres, float& lateral) const {
        engine::SplineSample sample;
        ASSERT_TRUE(generator->Project(aiCar->Rigid->position(), sample));
        int32_t index = 0;
        double local = 0.0;
        generator->GlobalToLocalPercent(sample.percent, index, local);
        metres = kSegmentLength * (static_cast<float>(index) + static_cast<float>(local));
        lateral = engine::Vector3::Dot(aiCar->Rigid->position() - sample.position, sample.right());
    }
};

// Within the dead band a car steering straight ran some 1.3 m wide before its heading error was large
// enough to act on, and turned in only 10 m into the bend.
TEST_P(BendEntryTest, ACarTurnsInAtTheBendAndHoldsItsLaneThroughIt) {
    const BendEntryCase& c = GetParam();
    const float toward = c.turn > 0.0f ? 1.0f : -1.0f;
    SpawnAiCar(120.0f, c.lane, 30, LanesStartingOn(c.lane));
    PlaceCar(*aiCar, 120.0f, c.lane, 80.0f);
    float firstTurnIn = -1000.0f;
    float worstOut = 0.0f;
    float straightSteer = 0.0f;
    for (int i = 0; i < 500; ++i) {
        Frames(1);
        float metres = 0.0f;
        float lateral = 0.0f;
        RoadPosition(metres, lateral);
        if (metres > kBendStart + 150.0f) {
            break;
        }
        if (metres > 140.0f && metres < kBendStart - 20.0f) {
            straightSteer = std::max(straightSteer, std::abs(aiCar->steerInput));
        }
        if (firstTurnIn < -999.0f && aiCar->steerInput * toward > 0.02f && metres > kBendStart - 20.0f) {
            firstTurnIn = metres - kBendStart;
        }
        if (metres > kBendStart) {
            worstOut = std::max(worstOut, (c.lane - lateral) * toward);
        }
    }
    EXPECT_LT(straightSteer, 0.02f) << "the straight before the bend is held without steering";
    EXPECT_GT(firstTurnIn, -20.0f) << "the car turns in";
    EXPECT_LT(firstTurnIn, 3.0f) << "m into the bend before the car turns in";
    EXPECT_LT(worstOut, 0.5f) << "m the car runs wide of its lane in the bend";
    EXPECT_GT(SpeedKmh(*aiCar), 45.0f);
}

INSTANTIATE_TEST_SUITE_P(Bends, BendEntryTest,
                         ::testing::Values(BendEntryCase{"RightFromTheOuterLane", 45.0f, 5.4f},
                                           BendEntryCase{"LeftFromTheInnerLane", -45.0f, 1.8f}),
                         [](const ::testing::TestParamInfo<BendEntryCase>& test) {
                             return std::string(test.param.name);
                         });

}  // namespace
}  // namespace zephrin
