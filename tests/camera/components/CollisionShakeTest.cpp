/*
 * Tests the shake arithmetic alone, without a world, messages or rigs. Start takes an impulse, and
 * Step writes the gains of the stages for the current time and then moves the time on.
 */
#include "camera/components/CollisionShake.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using Gains = std::array<NoiseGains, CollisionShake::kStages>;

// The bases differ per stage, so mixed-up stages are noticed. `minImpulse` keeps its default,
// which the tests below expect to be 100.
CollisionShake MakeShake() {
    CollisionShake shake;
    shake.curve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    shake.duration = 0.5f;
    shake.ampl = 0.01f;
    shake.freq = 0.02f;
    shake.SetBase(0, {1.0f, 2.0f});
    shake.SetBase(1, {0.5f, 1.0f});
    shake.SetBase(2, {0.0f, 0.0f});
    return shake;
}

TEST(CollisionShake, OnlyAStrongerHitReplacesTheRunningShake) {
    CollisionShake shake = MakeShake();
    EXPECT_TRUE(shake.Start(150.0f));
    EXPECT_FALSE(shake.Start(150.0f)) << "an equal hit changes nothing";
    EXPECT_FALSE(shake.Start(40.0f));
    EXPECT_EQ(shake.impulse(), 150.0f);
    EXPECT_TRUE(shake.Start(300.0f));
    EXPECT_EQ(shake.impulse(), 300.0f);
    shake.duration = 0.0f;
    // Clears the running shake of 300, so running() below could only be true if the hit of 500 had
    // started one.
    shake.Stop();
    EXPECT_FALSE(shake.Start(500.0f)) << "no shake without a duration";
    EXPECT_FALSE(shake.running());
}

// Gains rise by the curve times the impulse (never less than minImpulse) over the base, for the
// duration in real time, then go back to the base.
TEST(CollisionShake, RaisesTheGainsAlongTheCurveThenGivesTheBaseBack) {
    struct Case {
        float impulse;
        float scale;
    };
    for (const Case& c : {Case{20.0f, 100.0f}, Case{400.0f, 400.0f}}) {
        CollisionShake shake = MakeShake();
        ASSERT_TRUE(shake.Start(c.impulse));
        Gains gains{};
        // Step reads the curve before adding the time: the calls see t = 0, 0.25, 0.5 and 0.75 s,
        // and with a duration of 0.5 s the curve gives 1, 0.5 and 0 before the shake ends. For an
        // impulse of 400 the first amplitude is 1 + 4 = 5.
        ASSERT_TRUE(shake.Step(0.25f, gains));
        EXPECT_FLOAT_EQ(gains[0].amplitude, 1.0f + 0.01f * 1.0f * c.scale);
        EXPECT_FLOAT_EQ(gains[0].frequency, 2.0f + 0.02f * 1.0f * c.scale);
        ASSERT_TRUE(shake.Step(0.25f, gains));
        EXPECT_FLOAT_EQ(gains[1].amplitude, 0.5f + 0.01f * 0.5f * c.scale);
        ASSERT_TRUE(shake.Step(0.25f, gains)) << "t equal to the duration still shakes";
        EXPECT_FLOAT_EQ(gains[2].frequency, 0.0f);
        // The call that returns false still writes the base gains, so a caller has to apply them
        // then too, or the rig keeps its last shaken values.
        EXPECT_FALSE(shake.Step(0.25f, gains));
        EXPECT_FALSE(shake.running());
        EXPECT_EQ(shake.impulse(), 0.0f);
        EXPECT_EQ(gains[0].amplitude, 1.0f);
        EXPECT_EQ(gains[1].frequency, 1.0f);
    }
}

}  // namespace
}  // namespace zephrin
