/*
 * Checks AnimationCurve by sampling small curves whose values can be worked out by hand, then by
 * editing the key list and following its indices. Keys are given as time, value, in-tangent and
 * out-tangent, and LogCapture counts the errors that rejected keys or indices leave behind.
 */
#include "engine/curve/AnimationCurve.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

struct Sample {
    float time;
    float expected;
};

void ExpectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
    for (const Sample& s : samples) {
        // EXPECT rather than ASSERT lets the remaining samples run after a miss, and the time in
        // the message tells which one failed.
        EXPECT_NEAR(s.expected, curve.Evaluate(s.time), 1e-5f) << "at " << s.time;
    }
}

TEST(AnimationCurve, HermiteScalesTangentsByTheInterval) {
    // Out-tangent 1 over an interval of 2 is the same segment as tangent 2 over an interval of 1.
    const AnimationCurve curve{Keyframe(0, 0, 0, 1), Keyframe(2, 1, 0, 0)};
    // At time 1 the value part gives 0.5 and the tangent part 0.125 * (1 * 2) = 0.25, so 0.75.
    // Without the factor 2 it would be 0.625.
    ExpectSamples(curve, {{0.0f, 0.0f}, {1.0f, 0.75f}, {2.0f, 1.0f}, {0.5f, 0.4375f}});
}

TEST(AnimationCurve, UsesLeftOutAndRightInTangents) {
    const AnimationCurve curve{Keyframe(500, 1.2f, 0, -0.00016f), Keyframe(1000, 1.12f, -0.00016f, -0.00024f),
                               Keyframe(1500, 1.0f, -0.00024f, -0.0002f)};
    // Each segment is a straight line when it uses the tangents that face it. Taking the middle
    // key's out-tangent for the first segment would give 1.165 at 750.
    ExpectSamples(curve, {{500, 1.2f}, {750, 1.16f}, {1000, 1.12f}, {1250, 1.06f}, {1500, 1.0f}});
}

TEST(AnimationCurve, ClampsOutsideItsKeysAndIsZeroWhenEmpty) {
    const AnimationCurve curve = AnimationCurve::Linear(1, 10, 3, 30);
    ExpectSamples(curve, {{-100, 10}, {1, 10}, {2, 20}, {2.5f, 25}, {3, 30}, {1e9f, 30}});
    // NaN has no place among the keys and gives the first key's value.
    EXPECT_EQ(10.0f, curve.Evaluate(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(0.0f, AnimationCurve().Evaluate(5.0f));
    EXPECT_EQ(7.0f, AnimationCurve({Keyframe(4, 7)}).Evaluate(-3.0f));
}

TEST(AnimationCurve, HelpersBuildTheirShapes) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    ExpectSamples(ease, {{0.5f, 0.5f}, {0.25f, 0.15625f}, {0.75f, 0.84375f}});
    ExpectSamples(AnimationCurve::Constant(0, 5, 3), {{-1, 3}, {2, 3}, {9, 3}});
    const AnimationCurve points = AnimationCurve::FromPoints({{0, 0}, {1, 1}, {2, 0}});
    // The slopes on either side are 1 and -1 and average to 0; an end point takes the slope of its
    // only segment.
    EXPECT_EQ(0.0f, points[1].outTangent);
    EXPECT_EQ(1.0f, points[0].outTangent);
    ExpectSamples(points, {{1, 1}, {2, 0}});
    // Both ends fall on time 2, and a curve holds one key per time.
    EXPECT_EQ(1, AnimationCurve::Linear(2, 5, 2, 9).length());
}

TEST(AnimationCurve, InfiniteTangentHoldsTheLeftValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve steps{Keyframe(0, 1, 0, inf), Keyframe(1, 5, inf, 0)};
    // Taken as a number, an infinite tangent would turn the sum into infinity or NaN, so the
    // segment is held flat until the next key's time.
    ExpectSamples(steps, {{0.0f, 1.0f}, {0.99f, 1.0f}, {1.0f, 5.0f}});
}

TEST(AnimationCurve, KeepsKeysSortedAndUnique) {
    LogCapture log;
    AnimationCurve curve{Keyframe(2, 20), Keyframe(0, 0), Keyframe(1, 10), Keyframe(1, 99)};
    EXPECT_EQ(1u, log.Count(LogLevel::Error));
    ASSERT_EQ(3, curve.length());
    EXPECT_EQ(0.0f, curve[0].time);
    // Of the two keys at time 1 the one given first stays.
    EXPECT_EQ(10.0f, curve[1].value);
    EXPECT_EQ(-1, curve.AddKey(2, 5));
    EXPECT_EQ(1, curve.AddKey(0.5f, 5));
    // The key leaves index 0 and is sorted in again at time 3, behind 0.5, 1 and 2.
    EXPECT_EQ(3, curve.MoveKey(0, Keyframe(3, 30)));
    EXPECT_EQ(0.5f, curve[0].time);
    // Moving onto a taken time keeps the old time and takes the rest of the key.
    EXPECT_EQ(0, curve.MoveKey(0, Keyframe(2, -1)));
    EXPECT_EQ(Keyframe(0.5f, -1), curve[0]);
    EXPECT_EQ(-1, curve.MoveKey(9, Keyframe(1, 1)));
    curve.RemoveKey(-1);
    EXPECT_EQ(3u, log.Count(LogLevel::Error));
    curve.RemoveKey(0);
    EXPECT_EQ(3, curve.length());
    EXPECT_EQ(1.0f, curve.keys().front().time);
}

}  // namespace
}  // namespace engine
