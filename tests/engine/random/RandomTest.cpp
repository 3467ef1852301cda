/*
 * Tests a seeded generator and the static Random, which keeps one generator state for all callers.
 * The seeds are fixed, so each run draws the same numbers and even the statistical checks give
 * repeatable results. The cases cover exact output, the bounds of each kind of draw, and saving
 * and restoring state.
 */
#include "engine/random/Random.h"
#include "engine/random/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace engine {
namespace {

TEST(RandomGenerator, FixedSeedGivesTheRecordedSequence) {
    RandomGenerator generator(12345);
    // These values tie the generator to one exact sequence, so a change to how it seeds or steps
    // shows up here.
    const std::array<uint32_t, 6> expected = {692788716u,  3673367756u, 558115199u,
                                              1391799970u, 589364589u,  1622567041u};
    for (uint32_t value : expected) {
        EXPECT_EQ(value, generator.NextUInt());
    }
    RandomGenerator other(12345);
    // This agrees with scaling the first output above, 692788716 x 1000 / 2^32 = 161.3, rounded
    // down. A remainder by 1000 would give 716.
    EXPECT_EQ(161, other.Range(0, 1000));
}

TEST(RandomGenerator, NearbySeedsGiveDifferentSequences) {
    RandomGenerator a(1);
    RandomGenerator b(2);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += a.NextUInt() == b.NextUInt() ? 1 : 0;
    EXPECT_EQ(0, same);
}

TEST(RandomGenerator, IntRangeExcludesTheUpperBound) {
    RandomGenerator generator(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = generator.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // The values -3 to 3 make seven, so each one must have turned up and 4 never.
    EXPECT_EQ(7u, seen.size());
}

TEST(RandomGenerator, IntRangeWithoutRoomReturnsMin) {
    RandomGenerator generator(7);
    const RandomGenerator::State before = generator.GetState();
    EXPECT_EQ(5, generator.Range(5, 5));
    EXPECT_EQ(5, generator.Range(5, -2));
    // An empty or reversed range returns min without drawing, so the numbers that follow are not
    // shifted.
    EXPECT_EQ(before, generator.GetState());
    for (int i = 0; i < 100; ++i) {
        // The width of this range is 4294967295, which does not fit in a signed 32-bit integer.
        const int32_t v = generator.Range(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
    }
}

TEST(RandomGenerator, FloatRangeIncludesBothEnds) {
    RandomGenerator generator(99);
    // Both start outside the range, so the first draw replaces them.
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = generator.Range(1.0f, 2.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 2.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // About 20 of the 20000 draws are expected in each outer thousandth of the range.
    EXPECT_LT(lowest, 1.001f);
    EXPECT_GT(highest, 1.999f);
    // Reversed bounds still land between them.
    const float reversed = generator.Range(10.0f, -10.0f);
    EXPECT_GE(reversed, -10.0f);
    EXPECT_LE(reversed, 10.0f);
    EXPECT_EQ(3.0f, generator.Range(3.0f, 3.0f));
}

TEST(RandomGenerator, ValueStaysBelowOne) {
    RandomGenerator generator(3);
    double sum = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const float v = generator.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        sum += v;
    }
    // The mean of 20000 even draws strays by about 0.002, so 0.01 leaves roughly five times that.
    EXPECT_NEAR(0.5, sum / 20000.0, 0.01);
}

TEST(RandomGenerator, GeometricDrawsStayInTheirShapes) {
    RandomGenerator generator(11);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_LE(generator.insideUnitCircle().sqrMagnitude(), 1.0f);
        // The sphere gets a small allowance for float rounding; the circle above gets none.
        ASSERT_LE(generator.insideUnitSphere().sqrMagnitude(), 1.0f + 1e-5f);
        ASSERT_NEAR(1.0f, generator.onUnitSphere().magnitude(), 1e-5f);
        const Quaternion q = generator.rotation();
        // The dot product of a quaternion with itself is its squared length, which is 1 for a pure
        // rotation.
        ASSERT_NEAR(1.0f, Quaternion::Dot(q, q), 1e-5f);
    }
}

TEST(RandomGenerator, RestoredStateReplaysTheSequence) {
    RandomGenerator generator(2024);
    // One draw first, so the saved state lies inside the sequence and differs from the freshly
    // seeded one.
    generator.NextUInt();
    const RandomGenerator::State saved = generator.GetState();
    std::vector<float> first;
    for (int i = 0; i < 10; ++i) first.push_back(generator.Range(0.0f, 100.0f) + generator.value());
    generator.SetState(saved);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(first[i], generator.Range(0.0f, 100.0f) + generator.value());
}

TEST(RandomGenerator, AllZeroStateIsRefused) {
    RandomGenerator generator(5);
    generator.SetState({});
    EXPECT_NE(RandomGenerator::State{}, generator.GetState());
    // Two outputs are combined because a single zero could be a legitimate draw.
    EXPECT_NE(0u, generator.NextUInt() | generator.NextUInt());
}

TEST(Random, GlobalGeneratorSavesAndRestoresItsState) {
    Random::InitState(42);
    RandomGenerator reference(42);
    // Equal seeds must give equal results, so the static class may not draw extra numbers or scale
    // them differently.
    EXPECT_EQ(reference.Range(0, 100), Random::Range(0, 100));
    const Random::State saved = Random::GetState();
    const float a = Random::value();
    const Vector3 b = Random::onUnitSphere();
    Random::SetState(saved);
    EXPECT_EQ(a, Random::value());
    EXPECT_EQ(b, Random::onUnitSphere());
}

}  // namespace
}  // namespace engine
