/*
 * Checks how a base scale, a temporary override and direct engine writes combine into the engine's
 * time scale, and how the physics step follows it. While an override is active it wins and a new
 * base is only remembered; clearing it brings the remembered base into force. No test advances a
 * frame, so each change is expected to reach Time within the call. The last test checks which race
 * and menu messages drop the override once Initialize has been called.
 */
#include "race/scoring/TimeScaleControl.h"

#include "core/messages/DataRouter.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zephrin {
namespace {

using engine::Time;

class TimeScaleControlTest : public ::testing::Test {
protected:
    // The scales are static state that would carry over into the next test, so they are reset both
    // before and after.
    TimeScaleControlTest() {
        DataRouter::ResetForTests();
        TimeScaleControl::ResetForTests();
    }
    ~TimeScaleControlTest() override {
        TimeScaleControl::ResetForTests();
        DataRouter::ResetForTests();
    }

    engine::TestWorld world;
};

TEST_F(TimeScaleControlTest, TheOverrideRunsWhileActiveAndABaseSetMeanwhileTakesOverWhenItEnds) {
    TimeScaleControl::SetBaseScale(0.65f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.65f);

    TimeScaleControl::SetOverride(0.35f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.35f);

    // The base is stored but not applied while the override runs, which is why the two readings
    // differ until ClearOverride.
    TimeScaleControl::SetBaseScale(0.01f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.35f);
    EXPECT_FLOAT_EQ(TimeScaleControl::BaseScale(), 0.01f);

    TimeScaleControl::ClearOverride();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);

    // Reset must clear the base as well as the override: the base was 0.01 here, and the engine
    // has to return to 1.
    TimeScaleControl::SetOverride(0.5f);
    TimeScaleControl::Reset();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(TimeScaleControl::OverrideActive());
    EXPECT_FLOAT_EQ(TimeScaleControl::OverrideScale(), 1.0f);
}

TEST_F(TimeScaleControlTest, NegativeAndNonFiniteScalesReadAsZero) {
    for (float bad :
         {-0.5f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        TimeScaleControl::SetBaseScale(1.0f);
        // The base is set to 1 just before, so a value that was merely refused would leave 1
        // behind. The expected 0 shows that bad input is replaced, not ignored.
        TimeScaleControl::SetBaseScale(bad);
        EXPECT_EQ(TimeScaleControl::BaseScale(), 0.0f) << bad;
        TimeScaleControl::SetOverride(bad);
        EXPECT_EQ(Time::timeScale(), 0.0f) << bad;
        TimeScaleControl::ClearOverride();
        TimeScaleControl::SetEngineScale(bad);
        EXPECT_EQ(Time::timeScale(), 0.0f) << bad;
    }
}

TEST_F(TimeScaleControlTest, TheShortenedStepKeepsPhysicsAtItsRealTimeRate) {
    struct Case {
        float x, savedScale, savedStep, floor, expected;
    };
    // Each row fits savedStep * x / max(savedScale, floor), with a result no smaller than
    // 0.000001. In the last row a saved scale of 0 is raised to the floor, giving 0.02 * 1 / 0.01
    // = 2, which also avoids a division by zero.
    const Case cases[] = {
        {0.5f, 1.0f, 0.02f, 0.01f, 0.01f},  // half speed, half step
        {0.01f, 1.0f, 1.0f / 60.0f, 0.01f, 1.0f / 6000.0f},
        {0.65f, 0.65f, 0.02f, 0.01f, 0.02f},        // unchanged scale keeps the step
        {0.005f, 0.005f, 0.02f, 0.01f, 0.01f},      // a saved scale below the floor divides by the floor
        {0.001f, 0.001f, 0.02f, 0.000001f, 0.02f},  // the intro's floor lets it through
        {0.0f, 1.0f, 0.02f, 0.01f, 0.000001f},      // a stopped game still has a step
        {1.0f, 0.0f, 0.02f, 0.01f, 2.0f},
    };
    for (const Case& c : cases) {
        // The tolerance scales with the expected value, because the results run from 0.000001 to 2
        // and one fixed margin could not suit both ends.
        EXPECT_NEAR(TimeScaleControl::ShortenedStep(c.x, c.savedScale, c.savedStep, c.floor), c.expected,
                    c.expected * 1e-5f)
            << c.x << " " << c.savedScale << " " << c.savedStep << " " << c.floor;
    }
}

TEST_F(TimeScaleControlTest, AFreezeWritesTheEngineAloneUntilTheNextBaseChangeOrItsRestore) {
    TimeScaleControl::SetBaseScale(0.65f);
    const float savedStep = TimeScaleControl::PhysicsStep();

    // 0.13 is a fifth of the saved 0.65, so the step shrinks to a fifth as well. The base keeps
    // 0.65, since a freeze passes by it and touches only the engine.
    TimeScaleControl::ApplyScaleWithStep(0.13f, 0.65f, savedStep);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.13f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), savedStep * 0.2f);
    EXPECT_FLOAT_EQ(TimeScaleControl::BaseScale(), 0.65f);

    TimeScaleControl::RestoreScaleAndStep(0.65f, savedStep);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.65f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), savedStep);

    // A scale written straight to the engine lasts only until the base is next set, which writes
    // the engine again.
    TimeScaleControl::SetEngineScale(0.0f);
    TimeScaleControl::SetBaseScale(1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// Unlike a freeze, this call changes the base too, so the slowed scale is what the base reads
// afterwards. The step is scaled by 0.25 / 1.
TEST_F(TimeScaleControlTest, TheIntroSlowDownMovesTheBaseWithTheStep) {
    const float savedStep = TimeScaleControl::PhysicsStep();
    TimeScaleControl::ApplyBaseScaleWithStep(0.25f, 1.0f, savedStep);
    EXPECT_FLOAT_EQ(TimeScaleControl::BaseScale(), 0.25f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), savedStep * 0.25f);
}

TEST_F(TimeScaleControlTest, StepsThatAreNotPositiveAreRefusedAndLogged) {
    const float before = TimeScaleControl::PhysicsStep();
    // NaN needs its own case because every ordering comparison with it is false, so a check for
    // "zero or less" alone would let it through.
    for (float bad : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN()}) {
        // A new capture for each value, so an error logged for an earlier one cannot satisfy the
        // check.
        engine::LogCapture log;
        TimeScaleControl::SetPhysicsStep(bad);
        EXPECT_FLOAT_EQ(TimeScaleControl::PhysicsStep(), before);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TimeScaleControl.SetPhysicsStep")) << bad;
    }
}

// A race left in slow motion must not leave the garage slowed.
TEST_F(TimeScaleControlTest, RaceRestartFinishExitAndTheGarageDropTheOverride) {
    struct Case {
        DataType message;
        // The three scales set before each message differ, so the result tells what happened: 0.65
        // means the base took over, 0.2 that the engine was left alone, and 1 that everything was
        // reset.
        float expectedScale;
        float expectedBase;
    };
    // After the finish the end decay owns the engine scale (here 0.2): it is left alone.
    const Case cases[] = {
        {DataType::StateRaceRestart_Activated, 0.65f, 0.65f},
        {DataType::StateRacePostFinish_Activated, 0.2f, 0.65f},
        {DataType::StateRaceExiting_Activated, 1.0f, 1.0f},
        {DataType::StateMenu_Activated, 1.0f, 1.0f},
    };
    TimeScaleControl::Initialize();
    // Called a second time on purpose: the cases below must come out the same after repeated
    // initialisation.
    TimeScaleControl::Initialize();
    for (const Case& c : cases) {
        TimeScaleControl::SetBaseScale(0.65f);
        TimeScaleControl::SetOverride(0.35f);
        TimeScaleControl::SetEngineScale(0.2f);
        DataRouter::Publish(c.message, int32_t{0});
        EXPECT_FALSE(TimeScaleControl::OverrideActive()) << DataTypeName(c.message);
        EXPECT_FLOAT_EQ(Time::timeScale(), c.expectedScale) << DataTypeName(c.message);
        EXPECT_FLOAT_EQ(TimeScaleControl::BaseScale(), c.expectedBase) << DataTypeName(c.message);
        // Setting the base reaches the engine only when no override is active. It also shows that
        // normal control returns after the finish, where the engine scale had been left at 0.2.
        TimeScaleControl::SetBaseScale(0.65f);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.65f)
            << "the override stays off after " << DataTypeName(c.message);
    }
}

}  // namespace
}  // namespace zephrin
