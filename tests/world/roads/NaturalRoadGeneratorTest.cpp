/*
 * Builds short roads through NaturalRoadTestLevel and checks the points, joints and bookkeeping
 * that the path generator leaves behind. The level turns the generator's output into segments,
 * whose splines can be read back in world space, so that two roads can be compared point by point.
 * Settings are changed between constructing the level and StartAndWait, because building starts
 * there. The later tests disturb the road by regenerating, switching generators, shifting the
 * origin or restarting, then check that it still fits together.
 */
#include "NaturalRoadTestLevel.h"

#include "engine/level/PathRule.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Vector3;
using testing::NaturalRoadTestLevel;

// Joins the segments' points in order, moved to world space by each segment's own transform. A
// joint shows up twice, as the last point of one segment and the first of the next, so four
// segments of 51 points give 204.
std::vector<Vector3> WorldPoints(const engine::LevelGenerator& level) {
    std::vector<Vector3> points;
    for (const engine::LevelSegment* segment : level.segments()) {
        for (const engine::SplinePoint& p : segment->spline().points()) {
            points.push_back(segment->transform().TransformPoint(p.position));
        }
    }
    return points;
}

TEST(NaturalRoadGenerator, PointCountFollowsTheClampedSpacing) {
    struct Case {
        float spacing;
        std::size_t count;
        double gap;
    };
    // On 100 m, 2 m spacing gives 50 gaps and so 51 points. Asking for 10 m still gives 34 gaps of
    // about 2.94 m, and 0.1 m gives 200 gaps of 0.5 m, so the request is limited at both ends and
    // the gap is evened out to fit the length.
    for (const Case c : {Case{2.0f, 51, 2.0}, Case{10.0f, 35, 100.0 / 34}, Case{0.1f, 201, 0.5}}) {
        NaturalRoadTestLevel level(100.0f, 0, 1);
        level.road->pointSpacing = c.spacing;
        level.StartAndWait();
        ASSERT_TRUE(level.generator->ready()) << c.spacing;
        const auto& points = level.generator->GetSegment(0)->spline().points();
        ASSERT_EQ(points.size(), c.count) << c.spacing;
        for (std::size_t i = 1; i < points.size(); ++i) {
            // Planner samples are spaced along the road, so chords are a hair shorter than the gap.
            EXPECT_NEAR(Vector3::Distance(points[i - 1].position, points[i].position), c.gap, 2e-3) << i;
        }
        EXPECT_EQ(level.road->pathType, engine::PathType::Bezier);
        EXPECT_NEAR(level.road->distance(), 100.0, 1e-9);
        EXPECT_NEAR(level.road->segmentEnds().at(0), 100.0, 1e-9);
    }
}

TEST(NaturalRoadGenerator, RefusesSegmentsItCannotPlan) {
    struct Case {
        float length;
        float spacing;
        double history;
        const char* message;
    };
    // Each row is aimed at one rule: 600 m needs 2400 m of history but has 2000, whereas 4500 m
    // needs 18000 of its 20000 and fails on its point count instead, about 9000 gaps of 0.5 m.
    const Case cases[] = {
        {0.0f, 2.0f, 20000, "Natural Road requires a segment with positive extrusion length."},
        {600.0f, 2.0f, 2000,
         "Natural Road requires valid spacing and road history at least four times the segment length."},
        {100.0f, NAN, 20000,
         "Natural Road requires valid spacing and road history at least four times the segment length."},
        {4500.0f, 0.5f, 20000, "Natural Road segment is too long for the selected point spacing."},
    };
    for (const Case& c : cases) {
        NaturalRoadTestLevel level(c.length, 0, 1);
        level.road->pointSpacing = c.spacing;
        level.road->road.historyLength = c.history;
        LogCapture log;
        level.StartAndWait();
        EXPECT_FALSE(level.generator->ready()) << c.message;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.message;
    }
}

TEST(NaturalRoadGenerator, SegmentsJoinSmoothlyAndTheSameSeedGivesTheSameRoad) {
    auto roadOf = [](int32_t seed) {
        NaturalRoadTestLevel level;  // one test world at a time: each one resets the runtime
        level.road->seed = seed;
        level.StartAndWait();
        const auto& live = level.generator->segments();
        for (std::size_t i = 0; i + 1 < live.size(); ++i) {
            const auto end = live[i]->Evaluate(1.0);
            const auto start = live[i + 1]->Evaluate(0.0);
            EXPECT_LT(Vector3::Distance(end.position, start.position), 1e-3f) << i;
            // A dot product of 0.9999 allows a bend of about 0.8 degrees at the joint.
            EXPECT_GT(Vector3::Dot(end.forward, start.forward), 0.9999f) << i;
        }
        return WorldPoints(*level.generator);
    };
    const std::vector<Vector3> first = roadOf(1801);
    EXPECT_EQ(first.size(), 4u * 51u);
    EXPECT_EQ(roadOf(1801), first);
    EXPECT_NE(roadOf(7), first);
}

TEST(NaturalRoadGenerator, RegeneratingTheSameSegmentGivesTheSamePoints) {
    NaturalRoadTestLevel level(100.0f, 0, 1);
    level.StartAndWait();
    const std::vector<engine::SplinePoint> before = level.road->generatedPoints();
    // The target segment and start index are set by hand before the direct call. The earlier
    // points were copied so that they survive it, and the comparison below is exact, with no
    // tolerance for drift.
    level.road->currentSegment = level.generator->GetSegment(0);
    level.road->pointStartIndex = 0;
    std::vector<engine::SplinePoint> points(before.size());
    level.road->GenerateSegment(points);
    const auto& after = level.road->generatedPoints();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].position, before[i].position) << i;
        EXPECT_EQ(after[i].normal, before[i].normal) << i;
    }
}

TEST(NaturalRoadGenerator, AFollowingGeneratorWithTheSameSettingsContinuesThePlan) {
    // Six segments are built: two by the first generator, the other four by the second, whose
    // distance therefore reads 600 m if it took over the running plan and 400 m if it began its
    // own.
    auto buildWithSecondGenerator = [](auto adjust) {
        NaturalRoadTestLevel level(100.0f, 5, 8);
        auto second = std::make_shared<NaturalRoadGenerator>();
        adjust(*second);
        level.generator->sequences.front().segmentCount = 2;
        engine::LevelSequence next = level.generator->sequences.front();
        next.segmentCount = 0;
        next.pathGenerator = second;
        level.generator->sequences.push_back(next);
        level.StartAndWait();
        std::vector<Vector3> points = WorldPoints(*level.generator);
        return std::make_pair(points, second->distance());
    };
    NaturalRoadTestLevel single(100.0f, 5, 8);
    single.StartAndWait();
    const std::vector<Vector3> reference = WorldPoints(*single.generator);

    const auto same = buildWithSecondGenerator([](NaturalRoadGenerator&) {});
    ASSERT_EQ(same.first.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) {
        EXPECT_LT(Vector3::Distance(same.first[i], reference[i]), 1e-3f) << i;
    }
    EXPECT_NEAR(same.second, 600.0, 1e-9) << "the plan ran on from 200 m";

    // A single changed setting, here 0.009 for the short waves, is enough to stop the second
    // generator from adopting the plan; a different seed does the same.
    const auto waves = buildWithSecondGenerator([](NaturalRoadGenerator& g) { g.road.shortWaves = 0.009; });
    EXPECT_NEAR(waves.second, 400.0, 1e-9) << "a new plan from the second generator's first point";
    const auto seeded = buildWithSecondGenerator([](NaturalRoadGenerator& g) { g.seed = 5; });
    EXPECT_NEAR(seeded.second, 400.0, 1e-9);
    // The new plan still starts where the old road ended.
    EXPECT_LT(Vector3::Distance(waves.first[2 * 51 - 1], waves.first[2 * 51]), 1e-3f);
}

TEST(NaturalRoadGenerator, OriginShiftMovesTheOriginInTheGeneratorsFrame) {
    NaturalRoadTestLevel level(100.0f, 2, 6);
    // With a quarter turn, world and local axes no longer coincide, so a shift applied without
    // converting it to the generator's frame would miss the expected origin.
    level.generator->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    level.StartAndWait();
    const Vector3 before = level.road->origin();
    const Vector3 shift(30.0f, 0.0f, 500.0f);
    level.generator->OnOriginShift(shift);
    const Vector3 expected = before - level.generator->transform().InverseTransformVector(shift);
    EXPECT_LT(Vector3::Distance(level.road->origin(), expected), 1e-3f);
    // Index 2 is the last segment built, and its end is read after the shift, because the added
    // segment has to attach to the moved road.
    const Vector3 shiftedEnd = level.generator->GetSegment(2)->Evaluate(1.0).position;
    engine::LevelSegment* added = level.generator->BuildOneMoreSegment();
    ASSERT_NE(added, nullptr);
    EXPECT_LT(Vector3::Distance(added->Evaluate(0.0).position, shiftedEnd), 1e-3f);
}

TEST(NaturalRoadGenerator, RestartAtAKnownSegmentGoesOnFromItsEnd) {
    NaturalRoadTestLevel level(100.0f, 3, 6);
    level.StartAndWait();
    const std::vector<Vector3> before = WorldPoints(*level.generator);
    // Segment 1 ends at 200 m, so that is where the distance goes back to. The level builds
    // onwards only in the frame below, which is why the state is checked before it.
    level.generator->RestartFrom(*level.generator->GetSegment(1));
    EXPECT_NEAR(level.road->distance(), 200.0, 1e-9);
    EXPECT_EQ(level.road->generatedIndex(), -1);
    level.world.Frame();
    const std::vector<Vector3> after = WorldPoints(*level.generator);
    ASSERT_GE(after.size(), before.size());  // it went on from the second segment, so one more is ahead
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_LT(Vector3::Distance(after[i], before[i]), 1e-3f) << i;  // the same road, up to float rounding
    }

    level.road->RestartAt(*level.generator->GetSegment(0));  // known: its end is remembered
    EXPECT_NEAR(level.road->distance(), 100.0, 1e-9);
    // A new seed drops the plan together with the remembered segment ends, since both belong to
    // the old road.
    level.road->SetSeed(9);
    EXPECT_EQ(level.road->planner(), nullptr);
    EXPECT_TRUE(level.road->segmentEnds().empty());
}

// Notes each call as index/count, plus whether the position differs from the previous point. Index
// 0 gets no suffix because no point comes before it.
class RecordingRule final : public engine::PathRule {
public:
    std::vector<std::string> seen;
    void OnPoint(engine::SplinePoint point, engine::SplinePoint previous, int32_t index,
                 int32_t count) override {
        seen.push_back(std::to_string(index) + "/" + std::to_string(count) +
                       (index == 0 ? "" : (point.position == previous.position ? " same" : " moved")));
    }
};

TEST(NaturalRoadGenerator, CustomRulesSeeEveryPointHandedOut) {
    // 4 m at the default 2 m spacing is two gaps, hence three points; the suffixes prove that
    // previous really is another point.
    NaturalRoadTestLevel level(4.0f, 0, 1);
    auto rule = std::make_shared<RecordingRule>();
    level.road->customRules.push_back(rule);
    level.StartAndWait();
    EXPECT_EQ(rule->seen, (std::vector<std::string>{"0/3", "1/3 moved", "2/3 moved"}));
    EXPECT_FALSE(level.road->SupportsOutOfOrderGeneration());
}

}  // namespace
}  // namespace zephrin
