/*
 * Runs seeks through a live replay: DragTo asks for a fraction, then world frames pass until the
 * seek ends, and the tests compare car, road, clock, messages and logs with that target. A seek
 * can extend the road, build it again from its start, or give up and leave the replay where it
 * was. In each of these cases the car, the generator and the play state have to be handed back.
 * The waits are counted in frames of 0.02 s.
 */
#include "RaceReplayFixture.h"

#include "engine/physics/Rigidbody.h"
#include "world/roads/RoadProjection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zephrin::testing {
namespace {

using engine::LogLevel;
using engine::Vector3;

// The message goes on with numbers after the equals sign, so tests either append them or look for
// this part with Contains.
constexpr const char* kAbortStart =
    "Replay seek aborted: no active road segment exists under the target ghost position. targetRoadDistance=";
constexpr const char* kNoNextSegment = "Replay seek stopped because the next road segment could not be generated.";
constexpr const char* kPreparationTimedOut = "Replay seek road preparation timed out.";

/// Counts the road generator's ready notifications while it lives.
struct ReadyCounter {
    // The handler captures this, so the counter must stay where it was made, and the destructor
    // has to remove the handler before the object is gone.
    ReadyCounter() { id = engine::LevelGenerator::onReady().Add([this] { ++count; }); }
    ~ReadyCounter() { engine::LevelGenerator::onReady().Remove(id); }
    int count = 0;
    int id = 0;
};

// Fractions turn into plain numbers on this drive: 0.75 is 15 s into the recording and 450 m along
// the road.
class ReplaySeekTest : public RaceReplayFixture {
protected:
    /// 20 s at 30 m/s along +Z: 600 m of road, road distance = z.
    bool StartDrive() { return StartReplay(StraightDrive(20.0f, 30.0f)); }
};

// ---- Seeking along the rebuilt road ------------------------------------------------------------------

TEST_F(ReplaySeekTest, SeekBeyondTheBuiltRoadExtendsItOneSegmentAtATimeAndPutsEverythingAtTheTarget) {
    ASSERT_TRUE(StartDrive());
    // If the road already reached 450 m, the seek would have nothing to extend and the test would
    // prove nothing.
    ASSERT_LT(StateRaceReplay::GeneratedDistance(), 450.0f) << "the target lies beyond the road at the start";
    // Created after the start, so the messages of loading the replay stay out of the log.
    MessageLog log(ReplayMessages());
    MessageValues<bool> playing(DataType::Race_ReplayPlayingChanged);
    engine::Rigidbody& body = *context.PlayerCar->Rigid;
    // Kept to compare with afterwards, since the seek has to put back the state it found.
    const bool kinematicBefore = body.isKinematic();

    DragTo(0.75f);
    EXPECT_TRUE(StateRaceReplay::IsSeeking());
    EXPECT_TRUE(body.isKinematic()) << "the seek holds the car";
    EXPECT_FALSE(context.ProjectedPlayer->enabled());
    world.Frame(2);
    EXPECT_TRUE(generator->seek) << "the generator builds under the seek budget meanwhile";
    EXPECT_LE(generator->pendingSegmentRequests(), 1) << "one segment asked for at a time";

    ASSERT_TRUE(RunUntilSeekEnds());
    EXPECT_EQ(log.Joined(), "Race_ReplaySeekLoad_Start Race_ReplaySeekLoad_End");
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
    EXPECT_GE(StateRaceReplay::GeneratedDistance(), 450.0f);
    EXPECT_NE(StateRaceReplay::FindSegmentAt(450.0f), nullptr);
    EXPECT_NEAR(Elapsed(), 15.0f, 0.05f);
    // The replay runs on once the seek ends, so a few frames may already have passed: at 30 m/s a
    // frame is 0.6 m, and 2 m allows for about three.
    EXPECT_NEAR(context.PlayerCar->transform().position().z, 450.0f, 2.0f);
    EXPECT_NEAR(body.position().z, context.PlayerCar->transform().position().z, 1e-3f) << "the body follows the jump";
    EXPECT_FALSE(generator->seek);
    EXPECT_EQ(body.isKinematic(), kinematicBefore);
    EXPECT_TRUE(context.ProjectedPlayer->enabled());
    EXPECT_TRUE(StateRaceReplay::IsPlaying()) << "it was playing when the bar was grabbed";
    EXPECT_EQ(playing.Last(), true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

// The first seek to 450 m makes the generator drop segments at the start. The second target, 30 m,
// then lies before the first tracked range, where the road can no longer be extended to, so it is
// built again from the start level.
TEST_F(ReplaySeekTest, SeekBehindTheRoadThatStillExistsRebuildsItFromTheStart) {
    ASSERT_TRUE(StartDrive());
    DragTo(0.75f);
    ASSERT_TRUE(RunUntilSeekEnds());
    ASSERT_GT(StateRaceReplay::FirstTrackedDistance(), 60.0f) << "the first segments made room for the road ahead";

    // Counts from here on, so the single notification expected below belongs to the rebuild.
    ReadyCounter ready;
    DragTo(0.05f);  // 30 m
    ASSERT_TRUE(RunUntilSeekEnds());
    EXPECT_EQ(ready.count, 1);
    EXPECT_FLOAT_EQ(StateRaceReplay::FirstTrackedDistance(), 0.0f);
    EXPECT_EQ(generator->startLevelIndex, StateRace::StartLevel);
    EXPECT_NEAR(context.PlayerCar->transform().position().z, 30.0f, 2.0f);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
}

// The pause has to be lifted for the seek, because the world must run to build road, and then
// restored. A quarter of 20 s puts the replay at 5 s.
TEST_F(ReplaySeekTest, APausedReplayStaysPausedAfterTheSeek) {
    ASSERT_TRUE(StartDrive());
    Send(DataType::UI_RaceReplayPlayPause);
    DragTo(0.25f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the seek runs the world at full speed";
    ASSERT_TRUE(RunUntilSeekEnds());
    EXPECT_FALSE(StateRaceReplay::IsPlaying());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_NEAR(Elapsed(), 5.0f, 0.05f);
}

TEST_F(ReplaySeekTest, ASeekAskedForWhileOneRunsIsDropped) {
    ASSERT_TRUE(StartDrive());
    DragTo(0.5f);
    world.Frame();
    DragTo(0.1f);
    ASSERT_TRUE(RunUntilSeekEnds());
    // Gives a seek that had been queued, rather than dropped, time to start. The frames add 0.06 s
    // to the clock, hence the wider tolerance; the second target would have been 2 s.
    world.Frame(3);
    EXPECT_FALSE(StateRaceReplay::IsSeeking());
    EXPECT_NEAR(Elapsed(), 10.0f, 0.2f);
    EXPECT_TRUE(StateRaceReplay::IsPlaying()) << "the dropped seek's grab did not change what resumes";
}

// ---- At the start of the tracked road ----------------------------------------------------------------

struct EdgeCase {
    /// Metres before the start of the first tracked segment.
    float before;
    // The target misses the first range, yet is too close to it to count as lying behind the road.
    bool aborted;
    // The target lies far enough behind the first range for the road to be built again.
    bool rebuilt;
};

class SeekNearTrackedStartTest : public RaceReplayFixture, public ::testing::WithParamInterface<EdgeCase> {};

// Three outcomes side by side: 0.5 mm before the first range still finds it, 5 mm finds no segment
// and aborts, 20 mm starts a rebuild.
TEST_P(SeekNearTrackedStartTest, TheTargetIsOnTheFirstSegmentMissesTheRoadOrLiesBehindIt) {
    const EdgeCase c = GetParam();
    constexpr float kEnd = 1000.0f;  // a car standing still: road distance = 1000 m × fraction
    ASSERT_TRUE(StartReplay(StandingStill(10.0f, Vector3(0, 0, 5)), kEnd));
    // The first segment's range is given up, as when the generator drops it behind the car.
    StateRaceReplay::RemoveSegmentRanges(*generator->segments().front());
    const float first = StateRaceReplay::FirstTrackedDistance();
    ASSERT_GT(first, 1.0f);
    // Paused, so the clock does not move after the seek and can be compared to within 1 ms.
    Send(DataType::UI_RaceReplayPlayPause);
    const float pausedAt = Elapsed();

    ReadyCounter ready;
    // The distance mapping turned round: the fraction that lands the given number of metres before
    // the first range.
    const float fraction = (first - c.before) / kEnd;
    DragTo(fraction);
    ASSERT_TRUE(RunUntilSeekEnds());
    EXPECT_EQ(logs.Contains(LogLevel::Error, kAbortStart), c.aborted);
    EXPECT_EQ(ready.count, c.rebuilt ? 1 : 0);
    EXPECT_NEAR(Elapsed(), c.aborted ? pausedAt : fraction * 10.0f, 1e-3f);
    if (c.rebuilt) {
        EXPECT_FLOAT_EQ(StateRaceReplay::FirstTrackedDistance(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(HalfAMillimetreFiveMillimetresTwoCentimetres, SeekNearTrackedStartTest,
                         ::testing::Values(EdgeCase{0.0005f, false, false}, EdgeCase{0.005f, true, false},
                                           EdgeCase{0.02f, false, true}));

// ---- A road that cannot follow ------------------------------------------------------------------------

std::string OneDecimal(float value) {
    // Writes a distance with one decimal, as the abort text shows it; snprintf would cut text
    // longer than 31 characters and still terminate it.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

TEST_F(RaceReplayFixture, ARoadThatStopsGrowingEndsTheSeekAfter20RealSecondsWithTheAbortText) {
    ASSERT_TRUE(StartReplay(StandingStill(10.0f, Vector3(1.234f, 2.0f, -3.456f)), 5000.0f));
    // Done after the start, so the replay has a road to begin with and fails only when it needs
    // more.
    for (engine::LevelSequence& sequence : generator->sequences) {
        sequence.templates.clear();  // every further segment fails to build
    }
    MessageLog log(ReplayMessages());
    const float elapsed = Elapsed();

    DragTo(1.0f);
    world.Frame(900);  // 18 s
    EXPECT_TRUE(StateRaceReplay::IsSeeking()) << "the seek still waits for its segment";
    EXPECT_FALSE(logs.Has(LogLevel::Warning, kNoNextSegment));

    // Up to 4 s more on top of the 18 s, which takes the wait past the 20 s limit.
    ASSERT_TRUE(RunUntilSeekEnds(200));
    EXPECT_TRUE(logs.Has(LogLevel::Warning, kNoNextSegment));
    // The target is 1.0 × 5000 m, and the position is the standing car's, rounded to two decimals.
    EXPECT_TRUE(logs.Has(LogLevel::Error, std::string(kAbortStart) + "5000.0, generatedRoadDistance=" +
                                              OneDecimal(StateRaceReplay::GeneratedDistance()) +
                                              ", targetPosition=(1.23, 2.00, -3.46)"));
    EXPECT_EQ(log.Joined(), "Race_ReplaySeekLoad_Start Race_ReplaySeekLoad_End");
    EXPECT_NEAR(Elapsed(), elapsed, 1e-4f) << "the replay stays where it was";
    EXPECT_TRUE(StateRaceReplay::IsPlaying());
    EXPECT_FALSE(generator->seek);
}

TEST_F(RaceReplayFixture, ATargetSegmentThatIsNotReadyIn20RealSecondsTimesOutAndAborts) {
    ASSERT_TRUE(StartReplay(StraightDrive(10.0f, 10.0f)));
    // The road goes away as the seek enters its target segment, and nothing builds it again.
    const int handler = generator->onSegmentEntered.Add([this](engine::LevelSegment&) {
        if (StateRaceReplay::IsSeeking()) {
            generator->StartClear();
        }
    });

    DragTo(0.5f);  // 50 m
    world.Frame(900);
    EXPECT_TRUE(StateRaceReplay::IsSeeking());
    ASSERT_TRUE(RunUntilSeekEnds(200));
    generator->onSegmentEntered.Remove(handler);
    EXPECT_TRUE(logs.Has(LogLevel::Warning, kPreparationTimedOut));
    // Matches the text only up to the target, 0.5 × 100 m; the generated distance after it is left
    // open.
    EXPECT_TRUE(logs.Contains(LogLevel::Error, std::string(kAbortStart) + "50.0, "));
    EXPECT_FALSE(StateRaceReplay::IsSeeking());
}

TEST_F(RaceReplayFixture, LeavingDuringASeekStopsItAndGivesTheCarAndTheGeneratorBack) {
    ASSERT_TRUE(StartReplay(StraightDrive(20.0f, 30.0f)));
    engine::Rigidbody& body = *context.PlayerCar->Rigid;
    const bool kinematicBefore = body.isKinematic();
    DragTo(0.9f);
    world.Frame(2);
    ASSERT_TRUE(StateRaceReplay::IsSeeking());

    // No frame runs between this message and the checks below, so the seek has to be stopped while
    // the message is handled.
    Send(DataType::UI_RaceReplayExit);
    EXPECT_FALSE(StateRaceReplay::IsSeeking());
    EXPECT_FALSE(generator->seek);
    ASSERT_TRUE(context.PlayerCar) << "the end screen takes the car away only when it is left";
    EXPECT_EQ(body.isKinematic(), kinematicBefore);
    EXPECT_TRUE(StateRaceEnd::IsActive());
    // Time for a handler still attached to the generator to add ranges again.
    world.Frame(5);
    EXPECT_TRUE(StateRaceReplay::SegmentRanges().empty()) << "no tracking handler is left behind";
}

}  // namespace
}  // namespace zephrin::testing
