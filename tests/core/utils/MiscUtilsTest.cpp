/*
 * Checks small numeric helpers: rounding by a threshold, splitting times into their parts and
 * drawing distinct random indices. The helpers return their results through reference parameters.
 * Most tests run a table of cases and print the input on failure.
 */
#include "core/utils/MiscUtils.h"

#include "engine/random/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace zephrin {
namespace {

TEST(MiscUtilsRoundWithThreshold, RoundsByTheHundredthsOfTheTwoDecimalText) {
    struct Case {
        float value;
        int32_t step;
        float threshold;
        float expected;
    };
    // The step is added to the whole part only when the hundredths are above the threshold. For
    // 7.30 with step 5 the hundredths are 30: above 20, so 7 + 5 = 12, but not above 30, so the
    // result is 7.
    const Case cases[] = {
        {2.51f, 1, 50.0f, 3.0f},
        {2.50f, 1, 50.0f, 2.0f},  // equal to the threshold does not round up
        {2.49f, 1, 50.0f, 2.0f},
        {2.999f, 1, 50.0f, 3.0f},  // the text is "3.00"
        {-2.70f, 1, 50.0f, -1.0f},  // kept as the game has it: the step is added to the signed whole part
        {-0.70f, 1, 50.0f, 1.0f},  // "-0.70": whole part 0
        {7.30f, 5, 20.0f, 12.0f},
        {7.30f, 5, 30.0f, 7.0f},
        {0.0f, 1, 50.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float value = c.value;
        MiscUtils::RoundWithThreshold(value, c.step, c.threshold);
        EXPECT_EQ(value, c.expected) << c.value << " step " << c.step << " threshold " << c.threshold;
    }
}

TEST(MiscUtilsRoundWithThreshold, LeavesNonFiniteValuesAndVectorYZAlone) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    // The value is changed in place; NaN and infinity have no digits to round by and must come
    // through unchanged.
    MiscUtils::RoundWithThreshold(nan, 1, 50.0f);
    EXPECT_TRUE(std::isnan(nan));
    float inf = std::numeric_limits<float>::infinity();
    MiscUtils::RoundWithThreshold(inf, 1, 50.0f);
    EXPECT_EQ(inf, std::numeric_limits<float>::infinity());

    engine::Vector3 v{4.75f, 1.75f, 2.75f};
    MiscUtils::RoundVectorX(v, 1, 99.0f);
    EXPECT_EQ(v, (engine::Vector3{5.0f, 1.75f, 2.75f}));
}

TEST(MiscUtilsSplit, MinutesSecondsMillis) {
    struct Case {
        float time;
        int32_t minutes, seconds, millis;
    };
    // Parts are cut off, not rounded: 59.9999 stays 59 s and 999 ms instead of becoming a full
    // minute. 125.678 is 2 × 60 + 5 s and 678 ms. NaN gives zeros.
    const Case cases[] = {
        {125.678f, 2, 5, 678},
        {59.9999f, 0, 59, 999},
        {0.0f, 0, 0, 0},
        {3600.5f, 60, 0, 500},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output that the call forgets to write fails the comparison.
        int32_t m = -1, s = -1, ms = -1;
        MiscUtils::SplitMinutesSecondsMillis(c.time, m, s, ms);
        EXPECT_EQ(m, c.minutes) << c.time;
        EXPECT_EQ(s, c.seconds) << c.time;
        EXPECT_EQ(ms, c.millis) << c.time;
    }
}

TEST(MiscUtilsSplit, HoursMinutesSeconds) {
    struct Case {
        int64_t time, hours, minutes, seconds;
    };
    // Hours aren't limited to a day: ten years of 365 days are 3650 × 24 = 87600 hours. 86399 is
    // the last second before hours reach 24.
    const Case cases[] = {
        {3725, 1, 2, 5},
        {59, 0, 0, 59},
        {86399, 23, 59, 59},
        {int64_t{10} * 86400 * 365, 87600, 0, 0},  // no overflow for long cooldowns
    };
    for (const Case& c : cases) {
        int64_t h = -1, m = -1, s = -1;
        MiscUtils::SplitHoursMinutesSeconds(c.time, h, m, s);
        EXPECT_EQ(h, c.hours) << c.time;
        EXPECT_EQ(m, c.minutes) << c.time;
        EXPECT_EQ(s, c.seconds) << c.time;
    }
}

TEST(MiscUtilsPickDistinctRandomIndices, AppendsDistinctValuesOfTheRange) {
    engine::Random::InitState(42);
    // 99 lies outside the drawn range of 0 to 7, so it can't be confused with a drawn index.
    std::vector<int32_t> target{99};
    MiscUtils::PickDistinctRandomIndices(target, 5, 8);
    ASSERT_EQ(target.size(), 6u);
    EXPECT_EQ(target[0], 99);
    // A set drops duplicates, so a size of 5 proves that the five draws differ. Its first and last
    // elements are the smallest and largest draw.
    std::set<int32_t> drawn(target.begin() + 1, target.end());
    EXPECT_EQ(drawn.size(), 5u);
    EXPECT_GE(*drawn.begin(), 0);
    EXPECT_LT(*drawn.rbegin(), 8);
}

TEST(MiscUtilsPickDistinctRandomIndices, CountOutsideTheRangeIsClampedOrIgnored) {
    struct Case {
        int32_t count, range;
        std::size_t appended;
    };
    // Asking for 7 out of 4 gives all 4 indices. A count or range of zero or below adds nothing.
    const Case cases[] = {{0, 5, 0}, {-3, 5, 0}, {7, 4, 4}, {3, 0, 0}, {3, -2, 0}};
    for (const Case& c : cases) {
        std::vector<int32_t> target;
        MiscUtils::PickDistinctRandomIndices(target, c.count, c.range);
        EXPECT_EQ(target.size(), c.appended) << c.count << " of " << c.range;
        // adjacent_find compares neighbours only, so equal indices have to be brought together
        // first.
        std::sort(target.begin(), target.end());
        EXPECT_EQ(std::adjacent_find(target.begin(), target.end()), target.end());
    }
}

}  // namespace
}  // namespace zephrin
