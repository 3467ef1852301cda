/*
 * Takes the level generator through its life, from the start over entered segments, requests and
 * restarts to the clear, and checks the road it leaves. Building is spread over frames, so a test
 * makes a call, looks at what changed at once, then runs frames and looks again; moving a check
 * across a Frame call changes what it proves. Entering a segment moves the window of live segments
 * on. The first number of LevelTestRoad sets the segments ahead, so 3 gives 4 after a start, and
 * the second limits how many stay live.
 */
#include "LevelTestRoad.h"

#include "engine/level/SeedableRandomizer.h"
#include "engine/log/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::LevelTestRoad;

TEST(LevelGenerator, BuildsTheFirstSegmentsOverFramesThenReportsReady) {
    LevelTestRoad road(3, 6);
    int readyCount = 0;
    // The event is static and outlives this test, while the handler refers to a local counter;
    // that is why the id is kept and the handler removed at the end.
    const int32_t staticId = LevelGenerator::onReady().Add([&readyCount] { ++readyCount; });
    int callbackCount = 0;
    road.generator->AddLevelReadyCallback([&callbackCount] { ++callbackCount; });
    const int32_t cancelled =
        road.generator->AddLevelReadyCallback([] { FAIL() << "cancelled callback ran"; });
    EXPECT_TRUE(road.generator->CancelLevelReadyCallback(cancelled));

    road.generator->StartGeneration();
    EXPECT_TRUE(road.generator->busy());
    // One segment is built a frame, so three frames leave the fourth segment, and with it the
    // ready report, to the next frame.
    road.world.Frame(3);
    EXPECT_FALSE(road.generator->ready());
    EXPECT_EQ(road.generator->segmentCount(), 3);
    road.world.Frame();
    EXPECT_TRUE(road.generator->ready());
    EXPECT_FALSE(road.generator->busy());
    EXPECT_EQ(road.generator->segmentCount(), 4);
    EXPECT_EQ(readyCount, 1);
    EXPECT_EQ(callbackCount, 1);
    // Further frames must not report again: ready is told once for each start.
    road.world.Frame(5);
    EXPECT_EQ(readyCount, 1);
    EXPECT_EQ(callbackCount, 1);
    // Segments after the entered one + activeAhead wait inactive.
    EXPECT_TRUE(road.generator->GetSegment(2)->gameObject().activeSelf());
    EXPECT_FALSE(road.generator->GetSegment(3)->gameObject().activeSelf());
    LevelGenerator::onReady().Remove(staticId);
}

TEST(LevelGenerator, KeepsSegmentsAheadAndRemovesThemBehindAsTheDriverAdvances) {
    LevelTestRoad road(3, 6);
    std::vector<int32_t> removed;
    road.generator->onSegmentRemoved.Add([&removed](LevelSegment& s) { removed.push_back(s.index()); });
    road.StartAndWait();
    for (int step = 0; step < 10; ++step) {
        LevelSegment* entered = road.generator->enteredSegment();
        // Nothing is entered by the start itself, so the first step goes to the second segment and
        // the tenth reaches index 10.
        LevelSegment* next = entered ? entered->next() : road.generator->GetSegment(1);
        ASSERT_NE(next, nullptr);
        next->Enter();
        const int position = road.generator->PositionOf(*next);
        // Checked before the frame runs: entering a segment builds the missing road within the
        // call. With index 10 entered, the last live index is 13.
        EXPECT_EQ(road.generator->segmentCount() - 1 - position, 3) << step;
        EXPECT_LE(road.generator->segmentCount(), 6) << step;
        road.world.Frame();
    }
    // Running indexes stay consecutive and the links agree with the list.
    const auto& live = road.generator->segments();
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (std::size_t i = 0; i + 1 < live.size(); ++i) {
        EXPECT_EQ(live[i + 1]->index(), live[i]->index() + 1);
        EXPECT_EQ(live[i]->next(), live[i + 1]);
        EXPECT_EQ(live[i + 1]->previous(), live[i]);
    }
    // The segment before the front one has been removed, and the link to it must be gone as well.
    EXPECT_EQ(live.front()->previous(), nullptr);
    ASSERT_FALSE(removed.empty());
    // Removal goes strictly from the oldest on, so the n-th removed segment carries index n, with
    // none skipped or reported twice.
    for (std::size_t i = 0; i < removed.size(); ++i) {
        EXPECT_EQ(removed[i], static_cast<int32_t>(i));
    }
}

TEST(LevelGenerator, EmergencyBuildsTheRoadAheadAtOnce) {
    LevelTestRoad road(1, 20);
    road.generator->emergencyTriggerAhead = 3;
    road.generator->emergencyRecoveryAhead = 4;
    road.StartAndWait();
    ASSERT_EQ(road.generator->segmentCount(), 2);
    // Raised only after the start, which keeps the road at two segments. Entering the last one
    // leaves none ahead; six ahead would make eight segments, but the burst stops at the recovery
    // count: 2 + 4 = 6.
    road.generator->generateAhead = 6;
    road.generator->GetSegment(1)->Enter();
    // Fewer than three ahead of the entered segment: four are built at once, in this frame.
    EXPECT_EQ(road.generator->segmentCount(), 6);
}

TEST(LevelGenerator, EmergencyNeverBuildsBeyondTheNormalRoadAhead) {
    LevelTestRoad road(1, 20);
    road.generator->emergencyTriggerAhead = 3;
    road.generator->emergencyRecoveryAhead = 4;
    road.StartAndWait();
    // Now the normal road ahead is shorter than the recovery count of 4, and the smaller number
    // wins: 2 + 2 = 4 segments.
    road.generator->generateAhead = 2;
    road.generator->GetSegment(1)->Enter();
    EXPECT_EQ(road.generator->segmentCount(), 4);  // two ahead of the entered one, as normal
}

// A clock that moves on by `stepSec` at every reading: a build, timed by two readings, costs one step.
struct SteppingClock {
    double now = 0.0;
    double stepSec = 0.003;
    // The function holds a pointer to this clock, so copies of it share one time, and the clock
    // must stay in place for as long as the function may be called.
    std::function<double()> Reader() {
        return [this] { return now += stepSec; };
    }
};

// In seek mode the time already used in a frame decides whether another build starts;
// buildsPerFrame counts only in normal mode. The clock is replaced, so the numbers do not depend
// on the speed of the machine.
TEST(LevelGenerator, SeekModeBuildsWithinEightMillisecondsOfRealTimeAFrameWhateverTheCountSays) {
    struct Case {
        const char* label;
        bool seek;
        int32_t buildsPerFrame;
        int32_t afterOneFrame;
        int32_t afterTwoFrames;
    };
    // 3 ms a build in seek mode: builds start at 0, 3 and 6 ms, the fourth would start at 9 ms.
    const std::vector<Case> cases = {
        {"seek, count of 1", true, 1, 3, 6},
        {"seek, count of 20", true, 20, 3, 6},
        {"normal, count of 2", false, 2, 2, 4},
    };
    for (const Case& c : cases) {
        // Thirteen segments are wanted, more than two frames can build in any case, so the budget
        // or the count is what stops the building and not the end of the work.
        LevelTestRoad road(12, 40);
        SteppingClock clock;
        road.generator->seekClock = clock.Reader();
        road.generator->seek = c.seek;
        road.generator->buildsPerFrame = c.buildsPerFrame;
        road.generator->StartGeneration();
        road.world.Frame();
        EXPECT_EQ(road.generator->segmentCount(), c.afterOneFrame) << c.label;
        road.world.Frame();
        EXPECT_EQ(road.generator->segmentCount(), c.afterTwoFrames) << c.label;
    }
}

// Shows that the budget belongs to the frame and not to the call: builds made inside Enter use it
// up, a second Enter in the same frame gets nothing, and the next frame starts with a full one.
TEST(LevelGenerator, SeekBudgetCoversTheRoadAheadOfAnEnteredSegment) {
    LevelTestRoad road(8, 40);
    road.StartAndWait();
    SteppingClock clock;
    // Builds start at 0 and 4 ms; a third would start at 8 ms, when the budget is spent.
    clock.stepSec = 0.004;  // two builds a frame
    // Set after the start, so the first nine segments are built in normal mode with the usual
    // clock.
    road.generator->seekClock = clock.Reader();
    road.generator->seek = true;
    // Twenty ahead of the last segment make 29, below the limit of 40: nothing is removed here,
    // and the counts show builds alone.
    road.generator->generateAhead = 20;
    const int32_t before = road.generator->segmentCount();
    road.generator->GetSegment(before - 1)->Enter();
    EXPECT_EQ(road.generator->segmentCount(), before + 2) << "the entering frame's budget";
    road.generator->GetSegment(before - 1)->Enter();
    EXPECT_EQ(road.generator->segmentCount(), before + 2) << "nothing left of this frame's budget";
    road.world.Frame();
    EXPECT_EQ(road.generator->segmentCount(), before + 4) << "the rest goes on in the next frame";
}

// A request only raises a counter; the frames that follow serve it. As the road is already at its
// limit of four, each new segment pushes out the oldest one.
TEST(LevelGenerator, ARequestedSegmentArrivesInALaterFrameAndMakesRoomAtTheFront) {
    LevelTestRoad road(3, 4);
    road.StartAndWait();
    ASSERT_EQ(road.generator->segmentCount(), 4);
    std::vector<int32_t> added;
    road.generator->onSegmentAdded.Add([&added](LevelSegment& s) { added.push_back(s.index()); });
    road.generator->RequestOneMoreSegment();
    road.generator->RequestOneMoreSegment();
    EXPECT_TRUE(added.empty()) << "nothing is built inside the request";
    EXPECT_EQ(road.generator->pendingSegmentRequests(), 2);
    road.world.Frame();
    road.world.Frame();
    EXPECT_EQ(added, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(road.generator->pendingSegmentRequests(), 0);
    EXPECT_EQ(road.generator->segmentCount(), 4) << "nothing was entered, yet the oldest made room";
    // GetSegment takes a position in the live list, index() the running number: with 0 and 1 gone,
    // position 0 holds segment 2.
    EXPECT_EQ(road.generator->GetSegment(0)->index(), 2);
}

TEST(LevelGenerator, AClearDropsRequestsNotYetServed) {
    LevelTestRoad road(3, 6);
    road.StartAndWait();
    road.generator->RequestOneMoreSegment();
    road.generator->StartClear();
    // Checked without running a frame: the requests go with the clear itself, so none can reach
    // the level that is started next.
    EXPECT_EQ(road.generator->pendingSegmentRequests(), 0);
}

TEST(LevelGenerator, HoldsABuiltSegmentOnlyWhileItIsLive) {
    LevelTestRoad road(3, 4);
    road.StartAndWait();
    LevelSegment& first = *road.generator->GetSegment(0);
    EXPECT_TRUE(road.generator->HoldsBuiltSegment(first));
    // Entering index 2 calls for three segments ahead, up to index 5. Only four may stay live, so
    // 0 and 1 are removed.
    road.generator->GetSegment(2)->Enter();
    road.world.Frame();
    ASSERT_NE(road.generator->GetSegment(0), &first);
    EXPECT_FALSE(road.generator->HoldsBuiltSegment(first)) << "removed behind the driver";
}

TEST(LevelGenerator, SegmentsJoinWithoutAGap) {
    LevelTestRoad road(4, 8);
    road.StartAndWait();
    for (int i = 0; i + 1 < road.generator->segmentCount(); ++i) {
        const SplineSample end = road.generator->GetSegment(i)->Evaluate(1.0);
        const SplineSample start = road.generator->GetSegment(i + 1)->Evaluate(0.0);
        EXPECT_LT(Vector3::Distance(end.position, start.position), 1e-3f) << i;
        // A dot product above 0.9999 allows less than one degree between the two directions, so
        // the road has no visible kink at the join either.
        EXPECT_GT(Vector3::Dot(end.forward, start.forward), 0.9999f) << i;
        EXPECT_NEAR(road.generator->GetSegment(i)->length(), 50.0, 0.05);
    }
}

TEST(LevelGenerator, ProjectionAndTravelAgreeAcrossJoins) {
    LevelTestRoad road(4, 8);
    road.StartAndWait();
    LevelGenerator& level = *road.generator;
    const double total = level.CalculateLength(0.0, 1.0);
    // Every join (global k / n, local 0 and 1) and points between them.
    const int n = level.segmentCount();
    // Four steps a segment, so every fourth k falls on a join: with five segments k = 4 is global
    // 0.2, the start of segment 1.
    for (int k = 0; k <= 4 * n; ++k) {
        const double global = static_cast<double>(k) / (4.0 * n);
        const SplineSample at = level.Evaluate(global);
        SplineSample projected;
        ASSERT_TRUE(level.Project(at.position, projected, true));
        // Distances are compared instead of percents, which makes the tolerance 1 cm wherever the
        // point lies.
        EXPECT_NEAR(level.CalculateLength(0.0, projected.percent), level.CalculateLength(0.0, global), 0.01)
            << k;
        double travelled = 0.0;
        const double reached = level.Travel(0.0, level.CalculateLength(0.0, global), 1, travelled);
        EXPECT_NEAR(travelled, level.CalculateLength(0.0, global), 1e-6) << k;
        EXPECT_LT(Vector3::Distance(level.Evaluate(reached).position, at.position), 1e-3f) << k;
    }
    double travelled = 0.0;
    // Asks for twice the length of the road from its middle. Travel stops at the end and reports
    // the distance really covered, about half the road, and the same holds backwards.
    EXPECT_EQ(level.Travel(0.5, total * 2.0, 1, travelled), 1.0);
    EXPECT_NEAR(travelled, level.CalculateLength(0.5, 1.0), 1e-6);
    EXPECT_EQ(level.Travel(0.5, total * 2.0, -1, travelled), 0.0);
    EXPECT_NEAR(travelled, level.CalculateLength(0.0, 0.5), 1e-6);
    int32_t index = -1;
    double local = -1.0;
    // The end of the road is the end of the last segment, not the start of one after it. Every
    // inner join belongs to the later segment: 1 / n is segment 1 at 0, not segment 0 at 1.
    level.GlobalToLocalPercent(1.0, index, local);
    EXPECT_EQ(index, n - 1);
    EXPECT_EQ(local, 1.0);
    level.GlobalToLocalPercent(1.0 / n, index, local);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(local, 0.0);
}

TEST(LevelGenerator, TheSameSeedGivesTheSameLevel) {
    // Plays two rounds on one level and returns the names drawn, each round closed by "|". The
    // string therefore shows both whether a restart repeats the draw and whether another level
    // with the same seed does.
    auto drawTemplates = [](int32_t seed) {
        LevelTestRoad road(6, 8);
        LevelSequence& sequence = road.generator->sequences.front();
        for (const char* name : {"A", "B", "C"}) {
            // A copy with a new name only, so the drawn names differ while each choice stays
            // buildable. It is taken before push_back, which may move the templates in memory.
            SegmentTemplate extra = sequence.templates.front();
            extra.name = name;
            sequence.templates.push_back(extra);
        }
        sequence.randomizer = std::make_shared<SeedableRandomizer>();
        std::string names;
        for (int round = 0; round < 2; ++round) {
            // Seeded anew in each round: the first round has already drawn numbers, and without a
            // reset the second would go on from there.
            road.generator->SeedRandomizer(seed);
            road.generator->SetFixedSeed(seed);
            road.StartAndWait();
            for (LevelSegment* segment : road.generator->segments()) {
                names += segment->segmentTemplate().name + ",";
            }
            names += "|";
            road.generator->StartClear();
            road.world.Frame(2);
        }
        return names;
    };
    const std::string first = drawTemplates(42);
    // Both halves keep their "|", so equal halves mean the same names in the same order and
    // number.
    const auto half = first.find('|');
    EXPECT_EQ(first.substr(0, half + 1), first.substr(half + 1)) << "a restart replays the seed";
    EXPECT_EQ(drawTemplates(42), first);
    EXPECT_NE(drawTemplates(7), first);
}

TEST(LevelGenerator, ClearDestroysEverySegmentAndNotifiesAFrameLater) {
    LevelTestRoad road;
    road.StartAndWait();
    int cleared = 0;
    const int32_t id = LevelGenerator::onCleared().Add([&cleared] { ++cleared; });
    // A Ref does not keep the segment alive, so it turns empty when the object is really
    // destroyed, which the check after the frame relies on.
    const Ref<LevelSegment> first(road.generator->GetSegment(0));
    road.generator->StartClear();
    // The list is emptied inside the call, but the level stays busy until the next frame, when
    // onCleared is raised.
    EXPECT_EQ(road.generator->segmentCount(), 0);
    EXPECT_FALSE(road.generator->ready());
    EXPECT_TRUE(road.generator->busy());
    EXPECT_EQ(cleared, 0);
    road.world.Frame();
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(road.generator->busy());
    // A start asked for during a clear runs after it.
    road.generator->StartClear();
    road.generator->StartGeneration();
    road.world.Frame(10);
    EXPECT_TRUE(road.generator->ready());
    // The running index starts again at 0 after a clear instead of going on from the old level.
    EXPECT_EQ(road.generator->GetSegment(0)->index(), 0);
    LevelGenerator::onCleared().Remove(id);
}

TEST(LevelGenerator, ASegmentThatCannotBeGeneratedStopsTheLevelWithAnError) {
    LevelTestRoad road;
    // A length of zero gives the road no extent, so the first segment already fails and none is
    // left in the list.
    road.generator->sequences.front().templates.front().length = 0.0f;
    // Must exist before the start, since the error is logged while the level is being built.
    LogCapture log;
    road.StartAndWait();
    EXPECT_FALSE(road.generator->ready());
    // A failed level must not stay busy, or whoever waits for it would wait for ever.
    EXPECT_FALSE(road.generator->busy());
    EXPECT_EQ(road.generator->segmentCount(), 0);
    // Exactly one error: the generator gives up instead of trying the same segment again in each
    // frame.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "positive extrusion length"));
}

TEST(LevelGenerator, RoadMeshIsLaidOutByLaneAndRowOnTheRoadLayer) {
    // The name has to be in place before any segment is built, because the layer is expected on
    // the finished collider. Layer names are shared by the whole process, hence the reset at the
    // end.
    LayerMask::SetLayerName(9, "Road");
    LevelTestRoad road;
    std::vector<LevelSegment*> built;
    road.generator->onSegmentBuilt.Add([&built](LevelSegment& s) { built.push_back(&s); });
    road.StartAndWait();
    ASSERT_EQ(built.size(), 4u);
    const LevelSegment& segment = *built.front();
    const RoadMeshLayout& layout = segment.meshLayout();
    EXPECT_EQ(layout.strips, 2);
    EXPECT_EQ(layout.rows, 25);
    ASSERT_NE(segment.roadMesh(), nullptr);
    EXPECT_EQ(static_cast<int>(segment.roadMesh()->triangleCount()), layout.triangleCount());
    // Each cell has two triangles, and the strips of a row come before the next row: 0 and 1 lie
    // in strip 0, 2 and 3 in strip 1, and 4 begins row 1. Two strips by 25 rows give 100
    // triangles, so number 100 is the first outside and yields -1.
    EXPECT_EQ(layout.StripOfTriangle(0), 0);
    EXPECT_EQ(layout.StripOfTriangle(2), 1);
    EXPECT_EQ(layout.RowOfTriangle(4), 1);
    EXPECT_EQ(layout.StripOfTriangle(layout.triangleCount()), -1);
    auto* collider = segment.GetComponentInChildren<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->gameObject().layer(), 9);
    // Collider and layout must describe the same mesh, otherwise a triangle number from a hit on
    // the road could not be turned into its strip and row.
    EXPECT_EQ(collider->sharedMesh(), segment.roadMesh());
    LayerMask::ResetNames();
}

TEST(LevelGenerator, RestartFromASegmentRegeneratesTheRoadAfterIt) {
    LevelTestRoad road(3, 6);
    road.StartAndWait();
    LevelSegment& keep = *road.generator->GetSegment(1);
    // Kept as a value, because the segment it comes from is thrown away by the restart.
    const Vector3 oldEnd = road.generator->GetSegment(3)->Evaluate(1.0).position;
    road.generator->RestartFrom(keep);
    // Everything after `keep` is gone at once, and its forward link with it; the new road comes in
    // the following frames, one segment each.
    EXPECT_EQ(road.generator->segmentCount(), 2);
    EXPECT_EQ(keep.next(), nullptr);
    road.world.Frame(3);
    ASSERT_EQ(road.generator->segmentCount(), 5);  // three ahead of the segment it went on from
    // The new segments start from the end of the one that was kept, so with the same path rules
    // the road ends up where it was before.
    EXPECT_LT(Vector3::Distance(road.generator->GetSegment(3)->Evaluate(1.0).position, oldEnd), 1e-3f);
}

}  // namespace
}  // namespace engine
