/*
 * Checks how StateRaceReplay turns a seek fraction into a place in a recording and a distance
 * along the road. The first tests call its static functions directly on small recordings that
 * MakeRecording builds from a RecordingShape, so no replay has to run. They cover the chain from
 * sample span to road distance, the driven path used when no road distances were recorded, and the
 * removal of floating origin jumps. The last tests start a replay through the fixture and check
 * that it uses the same results, and that its tracked ranges stay in step with the generator's
 * segments.
 */
#include "RaceReplayFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin::testing {
namespace {

using engine::Vector3;

// ---- Seek fraction to road distance ----------------------------------------------------------------

struct RoadDistanceCase {
    const char* name;
    // Left empty, it stands for a recording without road distances, and the case falls through to
    // the path.
    std::vector<float> roadDistances;
    std::vector<float> path;
    float endRoadDistance;
    // Two sample indexes and the share of the way between them: {1, 2, 0.25} on the distances 30
    // and 50 gives 30 + 0.25 × 20 = 35.
    StateRaceReplay::SampleSpan span;
    float fraction;
    float expected;
};

// The sources are tried in order: recorded distances, then the path scaled to the end distance,
// then the bare fraction. In the path cases the fraction would give another number, so a wrong
// source shows up: sample 1 of the 1000 m path gives 500 / 1000 × 900 = 450, while the fraction
// 0.3 would give 270. A path under 1 mm is not divided by, as its ratio would say nothing about
// the drive.
TEST(StateRaceReplayMapping, RoadDistanceComesFromTheRecordedDistancesElseTheScaledPathElseTheFraction) {
    const std::vector<RoadDistanceCase> cases = {
        {"recorded distances are lerped", {10.0f, 30.0f, 50.0f}, {0.0f, 5.0f, 9.0f}, 900.0f, {1, 2, 0.25f}, 0.5f, 35.0f},
        {"recorded distances never read below 0", {-4.0f, -2.0f, 0.0f}, {}, 900.0f, {0, 1, 0.5f}, 0.2f, 0.0f},
        {"path of 1000 m onto 900 m of road", {}, {0.0f, 500.0f, 1000.0f}, 900.0f, {1, 2, 0.0f}, 0.3f, 450.0f},
        {"path lerped between samples", {}, {0.0f, 500.0f, 1000.0f}, 900.0f, {0, 1, 0.5f}, 0.3f, 225.0f},
        {"path shorter than 1 mm maps the fraction", {}, {0.0f, 0.0005f, 0.0009f}, 900.0f, {1, 2, 0.0f}, 0.3f, 270.0f},
        {"no path maps the fraction", {}, {}, 900.0f, {1, 2, 0.0f}, 0.25f, 225.0f},
    };
    for (const RoadDistanceCase& c : cases) {
        RecordingShape shape;
        // Three positions match the three recorded distances; with another count those distances
        // would be ignored.
        shape.positions.assign(3, Vector3::zero);
        shape.roadDistances = c.roadDistances;
        const RaceReplayData replay = MakeRecording(shape);
        EXPECT_NEAR(StateRaceReplay::RoadDistanceAt(replay, c.path, c.endRoadDistance, c.span, c.fraction), c.expected,
                    1e-3f)
            << c.name;
    }
}

// Two distances for three positions cannot be matched up by index, so both are ignored. The path
// gives 10 / 20 × 40 = 20, and the fraction 0.5 × 40 gives 20 as well, so the check tells that the
// recorded values were left out, not which fallback was taken.
TEST(StateRaceReplayMapping, RoadDistancesNotOnePerPositionAreNotUsed) {
    RecordingShape shape;
    shape.positions.assign(3, Vector3::zero);
    shape.roadDistances = {100.0f, 200.0f};  // an odd recording: one short
    const RaceReplayData replay = MakeRecording(shape);
    EXPECT_NEAR(StateRaceReplay::RoadDistanceAt(replay, {0.0f, 10.0f, 20.0f}, 40.0f, {1, 2, 0.0f}, 0.5f), 20.0f, 1e-4f);
}

// A time past the end is held on the last sample. With j equal to i and u at 0, code that blends
// sample i with sample j needs no bounds check of its own.
TEST(StateRaceReplayMapping, SpanOfTheLastSampleKeepsBothIndexesOnIt) {
    RecordingShape shape;
    shape.positions = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
    // Both ways of finding the time must agree: from the timestamps, and from the sample interval
    // passed as the third argument.
    for (const bool timed : {true, false}) {
        shape.withTimestamps = timed;
        const RaceReplayData replay = MakeRecording(shape);
        const StateRaceReplay::SampleSpan end = StateRaceReplay::SpanAt(replay, 10.0f, kSampleSec);
        EXPECT_EQ(end.i, 3) << timed;
        EXPECT_EQ(end.j, 3) << timed;
        EXPECT_FLOAT_EQ(end.u, 0.0f) << timed;
        // One and a half intervals lie halfway between samples 1 and 2, so z is 1 + 0.5 × (2 - 1)
        // = 1.5.
        const StateRaceReplay::SampleSpan between = StateRaceReplay::SpanAt(replay, 1.5f * kSampleSec, kSampleSec);
        EXPECT_EQ(between.i, 1) << timed;
        EXPECT_EQ(between.j, 2) << timed;
        EXPECT_NEAR(between.u, 0.5f, 1e-4f) << timed;
        EXPECT_NEAR(StateRaceReplay::PositionAt(replay, between).z, 1.5f, 1e-4f) << timed;
    }
}

// ---- Driven path ---------------------------------------------------------------------------------------

TEST(StateRaceReplayMapping, PathAddsDrivenStepsOfUpTo50mAndNothingForATeleport) {
    RecordingShape shape;
    // The steps are 5 m (3 across, 4 along), 80 m, 50 m and 50.5 m, which puts one step exactly on
    // the limit and one just above it.
    shape.positions = {{0, 0, 0}, {3, 0, 4}, {3, 0, 84}, {3, 0, 134}, {3, 0, 184.5f}};
    const std::vector<float> path = StateRaceReplay::BuildPathDistances(MakeRecording(shape));
    ASSERT_EQ(path.size(), 5u);
    EXPECT_FLOAT_EQ(path[0], 0.0f);
    EXPECT_FLOAT_EQ(path[1], 5.0f);
    EXPECT_FLOAT_EQ(path[2], 5.0f) << "80 m in one step is a teleport";
    EXPECT_FLOAT_EQ(path[3], 55.0f) << "exactly 50 m still counts as driving";
    // The last step of 50.5 m is over the limit, so the total stays at 55.
    EXPECT_FLOAT_EQ(path[4], 55.0f);
}

// ---- Origin jumps --------------------------------------------------------------------------------------

struct JumpCase {
    const char* name;
    bool timestamps;
    bool velocities;
    // Weight of the correction on each axis: 1 takes the jump out, 0 leaves the recorded value as
    // it is.
    Vector3 factors;
    /// Positions after the normalisation.
    std::vector<Vector3> expected;
};

// A jump is replaced by previous velocity × step time, and the shift is carried on to the samples
// after it. Sample 2 becomes 1 + 30 × 1/30 = 2 instead of -998, and sample 3 follows from -997 to
// 3. Without velocities the replacing step is zero, so sample 2 stays at 1 and sample 4 stays on
// sample 3.
TEST(StateRaceReplayMapping, OriginJumpsAreReplacedByTheStepThePreviousVelocityMakes) {
    // The origin moved the world back 1000 m on X between samples 1 and 2, and 500 m on Y (which a
    // floating origin with a Y factor of 0 never shifts) between 3 and 4.
    const std::vector<Vector3> raw = {{0, 0, 0}, {1, 0, 0}, {-998, 0, 0}, {-997, 0, 0}, {-996, 500, 0}};
    const Vector3 velocity(30.0f, 0.0f, 0.0f);  // 1 m per 1/30 s sample
    const std::vector<JumpCase> cases = {
        {"timestamps and velocities", true, true, {1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}},
        {"the sample interval without timestamps", false, true, {1, 1, 1},
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}},
        {"no step without velocities", true, false, {1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}}},
        {"only the origin's axes", true, true, {1, 0, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 500, 0}}},
    };
    for (const JumpCase& c : cases) {
        RecordingShape shape;
        shape.positions = raw;
        shape.withTimestamps = c.timestamps;
        // A recording marked as compensated would be skipped, and the count would be 0.
        shape.originCompensated = false;
        if (c.velocities) {
            shape.velocities.assign(raw.size(), velocity);
        }
        RaceReplayData replay = MakeRecording(shape);
        // Made anew for each case, so a message from one case cannot satisfy the check of the
        // next.
        engine::LogCapture logs;
        // The jump on Y counts even in the case whose factor leaves it in place.
        EXPECT_EQ(StateRaceReplay::NormalizeOriginJumps(replay, c.factors, kSampleSec), 2) << c.name;
        EXPECT_TRUE(logs.Has(engine::LogLevel::Info, "Replay normalized 2 FloatingOrigin position jumps.")) << c.name;
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            EXPECT_NEAR(Vector3::Distance((*replay.positions)[static_cast<int32_t>(k)], c.expected[k]), 0.0f, 1e-3f)
                << c.name << ", sample " << k;
        }
    }
}

// Two reasons to do nothing: the recording is marked as compensated, so its 999 m step is kept, or
// it has a single sample and therefore no step to judge. Neither logs anything.
TEST(StateRaceReplayMapping, ContinuousRecordingsAndShortOnesAreLeftAlone) {
    RecordingShape shape;
    shape.positions = {{0, 0, 0}, {-999, 0, 0}};
    shape.originCompensated = true;
    // Both recordings come from the same shape, so this one has to be built before the positions
    // are replaced below.
    RaceReplayData compensated = MakeRecording(shape);
    shape.originCompensated = false;
    shape.positions = {{5, 0, 0}};
    RaceReplayData single = MakeRecording(shape);
    engine::LogCapture logs;
    EXPECT_EQ(StateRaceReplay::NormalizeOriginJumps(compensated, {1, 1, 1}, kSampleSec), 0);
    EXPECT_EQ(StateRaceReplay::NormalizeOriginJumps(single, {1, 1, 1}, kSampleSec), 0);
    EXPECT_FLOAT_EQ((*compensated.positions)[1].x, -999.0f);
    EXPECT_EQ(logs.Lines().size(), 0u);
}

// The step into sample 2 has no timestamp at its end, so its length comes from the interval
// argument: 1 + 30 × 1/30 = 2.
TEST(StateRaceReplayMapping, PositionsBeyondTheTimestampsUseTheSampleInterval) {
    RecordingShape shape;
    shape.positions = {{0, 0, 0}, {1, 0, 0}, {-998, 0, 0}};
    shape.velocities.assign(3, Vector3(30.0f, 0.0f, 0.0f));
    shape.originCompensated = false;
    RaceReplayData replay = MakeRecording(shape);
    replay.frameCount = 2;  // timestamps for two samples only, positions for three
    replay.timestamps = ChunkedSampleArray<float>::FromArray({0.0f, kSampleSec});
    EXPECT_EQ(StateRaceReplay::NormalizeOriginJumps(replay, {1, 1, 1}, kSampleSec), 1);
    EXPECT_NEAR((*replay.positions)[2].x, 2.0f, 1e-3f);
}

// ---- Normalisation inside the running replay -------------------------------------------------------------

TEST_F(RaceReplayFixture, TheReplayPlaysTheNormalisedPositionsAndLeavesTheRecordingItWasGivenAsItWas) {
    RecordingShape shape;
    for (int k = 0; k < 10; ++k) {
        // Samples 5 to 9 lie 1000 m back, so sample 7 is recorded at 7 - 1000 = -993. Once
        // normalised, x equals the sample index again.
        shape.positions.emplace_back(static_cast<float>(k) - (k >= 5 ? 1000.0f : 0.0f), 0.0f, 0.0f);
    }
    shape.velocities.assign(shape.positions.size(), Vector3(1.0f / kSampleSec, 0.0f, 0.0f));
    shape.originCompensated = false;
    const auto recording = std::make_shared<const RaceReplayData>(MakeRecording(shape));
    engine::Time::SetFixedDeltaTime(kSampleSec);

    ASSERT_TRUE(StartReplay(recording));
    EXPECT_TRUE(logs.Has(engine::LogLevel::Info, "Replay normalized 1 FloatingOrigin position jumps."));
    EXPECT_FLOAT_EQ((*recording->positions)[7].x, -993.0f) << "the recorder's samples are not changed";
    // Ten samples span nine intervals, so the fraction 7/9 falls on sample 7.
    EXPECT_NEAR(StateRaceReplay::PositionAt(7.0f / 9.0f).x, 7.0f, 1e-3f);
    // Nine steps of 1 m. Had the jump stayed in, its 999 m step would count as a teleport and the
    // path would end at 8.
    EXPECT_NEAR(StateRaceReplay::PathDistances().back(), 9.0f, 1e-3f);
    EXPECT_NEAR(StateRaceReplay::EndRoadDistance(), 9.0f, 1e-3f) << "no road distance asked: the driven path";
}

// ---- Segment tracking ------------------------------------------------------------------------------------

/// The tracked ranges name the generator's live segments in order, each as long as its spline, end to end.
void ExpectRangesMatchTheRoad(const engine::LevelGenerator& generator) {
    const std::vector<StateRaceReplay::ReplaySegmentRange>& ranges = StateRaceReplay::SegmentRanges();
    // An ASSERT, because the loop below indexes both lists with the same k.
    ASSERT_EQ(ranges.size(), generator.segments().size());
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        EXPECT_EQ(ranges[k].segment.Get(), generator.segments()[k]) << k;
        EXPECT_NEAR(ranges[k].to - ranges[k].from, generator.segments()[k]->CalculateLength(0.0, 1.0), 1e-3) << k;
        if (k > 0) {
            // Neighbouring ranges share the same boundary value, so no distance can fall into a
            // gap between them.
            EXPECT_FLOAT_EQ(ranges[k].from, ranges[k - 1].to) << k;
        }
    }
    EXPECT_FLOAT_EQ(StateRaceReplay::GeneratedDistance(), ranges.back().to);
}

TEST_F(RaceReplayFixture, TrackedRangesFollowTheRoadAsItGrowsAndDropsSegments) {
    ASSERT_TRUE(StartReplay(StraightDrive(20.0f, 30.0f)));
    ExpectRangesMatchTheRoad(*generator);
    // Held by reference, so the checks after the seek read the updated list through the same name.
    const std::vector<StateRaceReplay::ReplaySegmentRange>& ranges = StateRaceReplay::SegmentRanges();
    EXPECT_FLOAT_EQ(ranges.front().from, 0.0f);

    EXPECT_EQ(StateRaceReplay::FindSegmentAt(ranges[1].from), &ranges[0]) << "a boundary belongs to the earlier range";
    const float end = StateRaceReplay::GeneratedDistance();
    // The lookup accepts a small overshoot at both ends of the road: 0.9 mm is still on the last
    // range, 2 mm is off it.
    EXPECT_EQ(StateRaceReplay::FindSegmentAt(end + 0.0009f), &ranges.back());
    EXPECT_EQ(StateRaceReplay::FindSegmentAt(end + 0.002f), nullptr);
    EXPECT_EQ(StateRaceReplay::FindSegmentAt(-0.002f), nullptr);

    DragTo(0.9f);  // 540 m: segments are added at the end and dropped at the start
    ASSERT_TRUE(RunUntilSeekEnds());
    ExpectRangesMatchTheRoad(*generator);
    // Dropped segments do not renumber the rest: the first range keeps its distance from the start
    // of the road.
    EXPECT_GT(StateRaceReplay::FirstTrackedDistance(), 0.0f);
    EXPECT_FLOAT_EQ(StateRaceReplay::FirstTrackedDistance(), ranges.front().from);
}

}  // namespace
}  // namespace zephrin::testing
