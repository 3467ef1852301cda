/*
 * Tests how RaceReplayData::FrameAtTime turns a playback time into a fractional frame index, and
 * what a new record holds. There are two paths: with usable timestamps the index comes from a
 * search in the stamps, otherwise from the time divided by an interval. WithStamps and
 * WithoutStamps build a record for one path each. Both paths are held to the range from 0 to the
 * last frame, for times that are late, negative, infinite or not a number as well.
 */
#include "replay/RaceReplayData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace zephrin {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The frame count is set to the number of stamps, which is what makes them usable. It is read
// first because the vector is moved from on the next line.
RaceReplayData WithStamps(std::vector<float> stamps) {
    RaceReplayData replay;
    replay.frameCount = static_cast<int32_t>(stamps.size());
    replay.timestamps = ChunkedSampleArray<float>::FromArray(std::move(stamps));
    return replay;
}

// Leaves the stamps absent, which sends FrameAtTime down the interval path.
RaceReplayData WithoutStamps(int32_t frames) {
    RaceReplayData replay;
    replay.frameCount = frames;
    return replay;
}

// One lookup by stamps; `frame` is the expected index, where 1.5 means halfway between samples 1
// and 2.
struct FrameCase {
    const char* name;
    std::vector<float> stamps;
    float time;
    float frame;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class FrameAtTimeStampsTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameAtTimeStampsTest, FindsTheFractionalSampleByBinarySearch) {
    const FrameCase& c = GetParam();
    // The interval must not matter while the stamps are usable.
    EXPECT_FLOAT_EQ(WithStamps(c.stamps).FrameAtTime(c.time, 0.5f), c.frame);
}

// The fraction is measured within the gap that holds the time. In "unevenGaps", 0.25 lies between
// 0.1 and 0.4, so (0.25 - 0.1) / 0.3 = 0.5 is added to index 1. In "equalNeighboursAfter" the gap
// starts at index 2, the later of the equal stamps, which also avoids a gap of zero length. Not a
// number gives 0, and infinity gives the last index.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameAtTimeStampsTest,
    ::testing::Values(FrameCase{"between", {0.0f, 0.1f, 0.2f}, 0.15f, 1.5f},
                      FrameCase{"quarter", {0.0f, 0.1f, 0.2f}, 0.025f, 0.25f},
                      FrameCase{"onASample", {0.0f, 0.1f, 0.2f, 0.3f}, 0.1f, 1.0f},
                      FrameCase{"atTheEnd", {0.0f, 0.1f, 0.2f}, 0.2f, 2.0f},
                      FrameCase{"pastTheEnd", {0.0f, 0.1f, 0.2f}, 5.0f, 2.0f},
                      FrameCase{"infinitelyLate", {0.0f, 0.1f, 0.2f}, kInf, 2.0f},
                      FrameCase{"beforeTheStart", {0.0f, 0.1f, 0.2f}, -1.0f, 0.0f},
                      FrameCase{"atTheStart", {0.5f, 0.6f}, 0.5f, 0.0f},
                      FrameCase{"beforeALateStart", {0.5f, 0.6f}, 0.2f, 0.0f},
                      FrameCase{"unevenGaps", {0.0f, 0.1f, 0.4f, 0.5f}, 0.25f, 1.5f},
                      // The search moves past a run of equal stamps to the last of them.
                      FrameCase{"equalNeighbours", {0.0f, 0.1f, 0.1f, 0.3f}, 0.1f, 2.0f},
                      FrameCase{"equalNeighboursAfter", {0.0f, 0.1f, 0.1f, 0.3f}, 0.2f, 2.5f},
                      FrameCase{"oneSample", {0.3f}, 0.7f, 0.0f},
                      FrameCase{"noSample", {}, 0.7f, 0.0f},
                      FrameCase{"notANumber", {0.0f, 0.1f, 0.2f}, kNaN, 0.0f}));

TEST(FrameAtTimeTest, EveryTimeBetweenTwoSamplesStaysBetweenTheirIndexes) {
    std::vector<float> stamps;
    for (int32_t i = 0; i < 1000; ++i) {
        stamps.push_back(static_cast<float>(i) / 30.0f);
    }
    const RaceReplayData replay = WithStamps(stamps);
    // The condition keeps i + 1 a valid sample; the step of 37 spreads the checks over the whole
    // recording.
    for (int32_t i = 0; i + 1 < 1000; i += 37) {
        for (float part : {0.0f, 0.3f, 0.7f, 0.999f}) {
            const float time = stamps[static_cast<std::size_t>(i)] + part * (1.0f / 30.0f);
            const float frame = replay.FrameAtTime(time, 0.02f);
            EXPECT_GE(frame, static_cast<float>(i)) << i << " " << part;
            EXPECT_LE(frame, static_cast<float>(i + 1)) << i << " " << part;
            // Near 32 s neighbouring floats are about 4e-6 s apart, roughly 1e-4 of a frame, so
            // the tolerance leaves room for rounding but not for a wrong sample.
            EXPECT_NEAR(frame, static_cast<float>(i) + part, 2e-3f) << i << " " << part;
        }
    }
}

// Just before the last stamp of a long recording the fraction is so close to 1 that the float sum
// may round to the last index: it must never pass it, so that playback's next index stays valid.
TEST(FrameAtTimeTest, TimesJustBeforeTheLastStampStayWithinTheLastTwoFrames) {
    std::vector<float> stamps;
    for (int32_t i = 0; i < 18000; ++i) {
        // Divided in double and rounded once, so that each stamp is the float nearest to i / 30.
        stamps.push_back(static_cast<float>(static_cast<double>(i) / 30.0));
    }
    const RaceReplayData replay = WithStamps(stamps);
    const float last = stamps.back();
    float time = last;
    for (int32_t step = 0; step < 64; ++step) {
        // Goes to the next smaller float each turn. Near 600 s that is about 6e-5 s, so 64 steps
        // cover some 0.004 s and stay inside the last gap of 0.033 s.
        time = std::nextafter(time, 0.0f);
        const float frame = replay.FrameAtTime(time, 1.0f / 30.0f);
        ASSERT_LE(frame, 17999.0f) << step;
        ASSERT_GE(frame, 17998.0f) << step;
    }
    // The last stamp itself must give the last index exactly, with no tolerance.
    EXPECT_EQ(replay.FrameAtTime(last, 1.0f / 30.0f), 17999.0f);
}

// One lookup by interval: `frames` is the frame count and `frame` the expected index.
struct IntervalCase {
    const char* name;
    int32_t frames;
    float interval;
    float time;
    float frame;
};

void PrintTo(const IntervalCase& c, std::ostream* out) { *out << c.name; }

class FrameAtTimeIntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(FrameAtTimeIntervalTest, DividesByTheIntervalAndClampsToTheFrames) {
    const IntervalCase& c = GetParam();
    EXPECT_FLOAT_EQ(WithoutStamps(c.frames).FrameAtTime(c.time, c.interval), c.frame);
}

// In "clampedAtTheEnd", 1.0 / 0.02 = 50 is cut to 9, the last of 10 frames. With no frames the
// result is 0 and not -1, and an interval of zero or less gives 0 instead of a division.
INSTANTIATE_TEST_SUITE_P(Cases, FrameAtTimeIntervalTest,
                         ::testing::Values(IntervalCase{"clampedAtTheEnd", 10, 0.02f, 1.0f, 9.0f},
                                           IntervalCase{"between", 10, 0.02f, 0.05f, 2.5f},
                                           IntervalCase{"negative", 10, 0.02f, -0.3f, 0.0f},
                                           IntervalCase{"noFrames", 0, 0.02f, 1.0f, 0.0f},
                                           IntervalCase{"oneFrame", 1, 0.02f, 1.0f, 0.0f},
                                           IntervalCase{"zeroInterval", 10, 0.0f, 1.0f, 0.0f},
                                           IntervalCase{"negativeInterval", 10, -0.02f, 1.0f, 0.0f},
                                           IntervalCase{"notANumber", 10, 0.02f, kNaN, 0.0f},
                                           IntervalCase{"infinite", 10, 0.02f, kInf, 9.0f}));

// The quotient of a time just below the end rounds up onto the last frame; a frame count one larger
// than the quotient must not slip through the clamp either.
TEST(FrameAtTimeTest, JustBeforeTheEndWithoutStampsRoundsOntoTheLastFrameAndNoFurther) {
    const float interval = 1.0f / 30.0f;
    const float justBefore = std::nextafter(3.0f * interval, 0.0f);
    // With 4 frames the last index is 3, where the quotient lands by rounding. With 3 frames the
    // same quotient has to be cut to 2.
    EXPECT_EQ(WithoutStamps(4).FrameAtTime(justBefore, interval), 3.0f);
    EXPECT_EQ(WithoutStamps(3).FrameAtTime(justBefore, interval), 2.0f);
    EXPECT_EQ(WithoutStamps(4).FrameAtTime(std::nextafter(3.0f * interval, 1.0f), interval), 3.0f);
}

TEST(FrameAtTimeTest, StampsWhoseCountDiffersFromTheFramesAreIgnored) {
    // The stamps are one second apart, so using them would give 0.1 for the time 0.1; the interval
    // gives 0.1 / 0.02 = 5. Three stamps against 10 frames make them unusable.
    RaceReplayData replay = WithStamps({0.0f, 1.0f, 2.0f});
    replay.frameCount = 10;
    EXPECT_FALSE(replay.HasUsableTimestamps());
    EXPECT_FLOAT_EQ(replay.FrameAtTime(0.1f, 0.02f), 5.0f) << "falls back to the interval";
    const RaceReplayData bare = WithoutStamps(10);
    EXPECT_FALSE(bare.HasUsableTimestamps());
    EXPECT_FLOAT_EQ(bare.FrameAtTime(0.1f, 0.02f), 5.0f);
}

TEST(RaceReplayDataTest, ANewRecordIsTheCurrentVersionWithEveryOptionalTrackAbsent) {
    const RaceReplayData replay;
    // The number is spelled out next to the constant, so raising the version makes this test fail
    // until it is changed too.
    EXPECT_EQ(replay.version, 4);
    EXPECT_EQ(RaceReplayData::CurrentVersion, 4);
    EXPECT_EQ(replay.frameCount, 0);
    EXPECT_FALSE(replay.originCompensated);
    EXPECT_FALSE(replay.timestamps.has_value());
    EXPECT_FALSE(replay.traffic.has_value());
    EXPECT_FALSE(replay.opponents.has_value());
    EXPECT_FALSE(replay.effectEvents.has_value());
    // Absent stamps are not usable even with a frame count of 0.
    EXPECT_FALSE(replay.HasUsableTimestamps());
}

}  // namespace
}  // namespace zephrin
