// The AI driver's path steering: the heading-error damping law, and the path steer of a real car
// on the test road.
#include "ai/AICarController.h"

#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "tests/ai/AiDriverFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace zephrin {
namespace {

using testing::AiDriverFixture;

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

}  // namespace
}  // namespace zephrin
