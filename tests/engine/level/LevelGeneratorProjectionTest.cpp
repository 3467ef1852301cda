/*
 * Holds the quick projection, which starts from a remembered segment and chord, to the answer of
 * the search over the whole road. SameAsFullSearch runs both and compares them field by field; it
 * takes the hint by reference, so a test that passes the same hint again carries it along as a
 * moving car would. The tests feed it hints that are carried, stale, foreign or out of range. Two
 * tests look at single segments instead: one carries a bare chord through LaneRunner::Project, the
 * other compares distance bounds asked before and after a segment moves.
 */
#include "LevelTestRoad.h"

#include "engine/level/LaneRunner.h"
#include "engine/level/ProjectionHint.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::LevelTestRoad;

/// The projection started from `hint` equals the full search to the bit, and the hint is left on a
/// live segment whose own projection is that answer.
::testing::AssertionResult SameAsFullSearch(const LevelGenerator& level, Vector3 point, ProjectionHint& hint,
                                            bool accurate = false) {
    SplineSample full;
    const bool fullFound = level.Project(point, full, accurate);
    SplineSample seeded;
    // No real percent is negative, so a value still at -7 after a miss proves that the sample was
    // not written.
    seeded.percent = -7.0;
    const bool seededFound = level.Project(point, seeded, hint, accurate);
    if (seededFound != fullFound) {
        return ::testing::AssertionFailure() << "found " << seededFound << ", the full search " << fullFound;
    }
    if (!fullFound) {
        return seeded.percent == -7.0 ? ::testing::AssertionSuccess()
                                      : ::testing::AssertionFailure() << "the sample changed";
    }
    // Compared without a tolerance on purpose: a hint may only save work, never change a result,
    // not even in the last digit.
    if (seeded.position != full.position || seeded.up != full.up || seeded.forward != full.forward ||
        seeded.size != full.size || seeded.color != full.color || seeded.percent != full.percent) {
        return ::testing::AssertionFailure()
               << "at " << seeded.position.ToString() << " percent " << seeded.percent
               << ", the full search at " << full.position.ToString() << " percent " << full.percent;
    }
    const LevelSegment* segment = hint.segment.Get();
    // A removed segment can still exist as an object for a while, so a pointer that is not null is
    // not enough; it must also have a place in the level's list.
    if (segment == nullptr || level.PositionOf(*segment) < 0) {
        return ::testing::AssertionFailure() << "the hint is not on a live segment";
    }
    // Only the position is compared: the segment's percent runs over that segment alone, the
    // level's over the whole road, so the two numbers differ even for the same point.
    if (segment->Project(point, accurate).position != full.position) {
        return ::testing::AssertionFailure()
               << "the hint is on segment " << segment->index() << ", which is not where the answer lies";
    }
    return ::testing::AssertionSuccess();
}

/// A point `side` metres right of the road and `up` above it, at a global percent.
Vector3 Beside(const LevelGenerator& level, double global, float side, float up = 0.0f) {
    const SplineSample at = level.Evaluate(global);
    return at.position + at.right() * side + at.up * up;
}

TEST(LevelGeneratorProjection, AHintCarriedAlongAndBesideTheRoadGivesTheFullSearch) {
    // 16 segments turning 30 degrees each: a circle and a third, so the last four lie on the first
    // four and every point there has two nearly equal answers.
    LevelTestRoad road(15, 16);
    road.StartAndWait();
    const LevelGenerator& level = *road.generator;
    // The overlap described above needs all 16 segments: 16 times 30 degrees is 480, a full circle
    // and 120 degrees more.
    ASSERT_EQ(level.segmentCount(), 16);
    // Neighbouring steps take different entries, so the point also jumps sideways, by up to 30 m,
    // while the hint comes from the step before. The entry 0.2 serves as a mark too: its points
    // are lifted 1 m off the road.
    const float sides[] = {0.0f, 1.5f, -3.0f, 6.0f, -12.0f, 0.2f, 30.0f};
    for (bool accurate : {false, true}) {
        ProjectionHint hint;
        // Forty points a segment, 640 steps in all; on segments of about 50 m the point advances
        // some 1.25 m along the road each time.
        const int steps = 40 * level.segmentCount();
        for (int k = 0; k <= steps; ++k) {
            const float side = sides[k % 7];
            const Vector3 point =
                Beside(level, static_cast<double>(k) / steps, side, side == 0.2f ? 1.0f : 0.0f);
            ASSERT_TRUE(SameAsFullSearch(level, point, hint, accurate)) << k << (accurate ? " accurate" : "");
        }
    }
}

TEST(LevelGeneratorProjection, SegmentJoinsGiveTheFullSearchFromEitherSide) {
    LevelTestRoad road(7, 8);
    road.StartAndWait();
    const LevelGenerator& level = *road.generator;
    const int n = level.segmentCount();
    // Both ends of the road count as joins here, so `join` runs up to and including n, and `from`
    // can fall outside the road, to -1 at the start and to n or n + 1 at the end.
    for (int join = 0; join <= n; ++join) {
        const double global = static_cast<double>(join) / n;
        for (int from : {join - 1, join, join + 1}) {
            for (float side : {0.0f, 2.0f, -2.0f}) {
                // Made anew for each side but kept over the three nudges: the first projection
                // starts from the segment chosen by `from`, the next two from wherever the one
                // before left the hint.
                ProjectionHint hint;
                hint.segment = Ref<LevelSegment>(level.GetSegment(from));
                hint.chord = 0;
                // On a road of eight segments of about 50 m, 1e-4 is some 4 cm, so the points lie
                // just before, on and just after the join.
                for (double nudge : {-1e-4, 0.0, 1e-4}) {
                    ASSERT_TRUE(SameAsFullSearch(level, Beside(level, global + nudge, side), hint))
                        << "join " << join << " from " << from << " side " << side << " nudge " << nudge;
                }
            }
        }
    }
}

// Follows two hints while the road moves on: `stale` keeps pointing at the first segment, which is
// removed on the way, and `driving` is brought up to date at each step. Both must give the full
// answer whether the old segment is gone from the list only or destroyed as well.
TEST(LevelGeneratorProjection, AHintToADestroyedSegmentIsLostNotWrong) {
    LevelTestRoad road(3, 5);
    road.StartAndWait();
    LevelGenerator& level = *road.generator;
    ProjectionHint onFirst;
    ASSERT_TRUE(SameAsFullSearch(level, Beside(level, 0.05, 1.0f), onFirst));
    ASSERT_EQ(onFirst.segment.Get(), level.GetSegment(0));
    const ProjectionHint stale = onFirst;
    ProjectionHint driving = onFirst;
    // Drive on: entering segments builds new ones ahead and removes the oldest behind.
    for (int step = 0; step < 12; ++step) {
        // Nothing has been entered at the first step, so the drive begins with the second segment.
        LevelSegment* next = level.enteredSegment() ? level.enteredSegment()->next() : level.GetSegment(1);
        ASSERT_NE(next, nullptr) << step;
        const Vector3 point = next->Evaluate(0.3).position + next->Evaluate(0.3).right() * 2.0f;
        // Entered before the projections, so that they already meet a road with new segments ahead
        // and old ones taken off behind.
        next->Enter();
        // The loop works on copies: `stale` has to stay as it was for the later steps, and
        // `driving` is advanced only by the call after the loop.
        for (ProjectionHint hint : {stale, driving}) {
            ASSERT_TRUE(SameAsFullSearch(level, point, hint)) << step;
        }
        ASSERT_TRUE(SameAsFullSearch(level, point, driving)) << step;
        // Skipping frames leaves steps in which removed segments are out of the level but not yet
        // destroyed, which is the harder case for a hint that points at one.
        if (step % 3 == 0) {
            road.world.Frame();  // the removed segments are destroyed at the end of a frame
        }
    }
    road.world.Frame();
    EXPECT_EQ(stale.segment.Get(), nullptr);
    ProjectionHint again = stale;
    EXPECT_TRUE(SameAsFullSearch(level, Beside(level, 0.5, -1.0f), again));
}

TEST(LevelGeneratorProjection, LostOrOddHintsAndFarPointsGiveTheFullSearch) {
    LevelTestRoad road(7, 8);
    road.StartAndWait();
    const LevelGenerator& level = *road.generator;
    // A second level in the same world, laid over the first one.
    auto& other = GameObject::Create("Other level").AddComponent<LevelGenerator>();
    other.SetSharedPathGenerator(std::make_shared<ArcPathGenerator>());
    // The same sequences give a road in the same place, so a segment of the other level would fit
    // a point just as well. The helper still rejects it, because it has no position in `level`.
    other.sequences = level.sequences;
    other.StartGeneration();
    road.world.Frame(10);
    ASSERT_TRUE(other.ready());
    struct Case {
        const char* name;
        LevelSegment* segment;
        int32_t chord;
    };
    const Case hints[] = {{"empty", nullptr, -1},
                          {"another level's segment", other.GetSegment(1), 50},
                          {"the far end of the road", level.GetSegment(level.segmentCount() - 1), 249},
                          {"a chord out of range", level.GetSegment(2), 1 << 30},
                          {"a negative chord", level.GetSegment(2), -5}};
    // Points on the road's edge, kilometres away, and with coordinates that are not finite. For
    // the last two as well, both searches must agree on whether anything is found, and a miss must
    // leave the sample alone.
    const Vector3 points[] = {Beside(level, 0.3, 4.0f),   Vector3(5000, 0, 0),
                              Vector3(-2000, 300, 8000),  Vector3(0, -1e6f, 0),
                              Beside(level, 0.0, -50.0f), Beside(level, 1.0, 0, 40.0f),
                              Vector3(NAN, 0, 0),         Vector3(INFINITY, 0, 0)};
    for (const Case& c : hints) {
        for (const Vector3& point : points) {
            // A new hint for every pair: the projection repairs the hint it is given, so a shared
            // one would be odd for the first point only.
            ProjectionHint hint;
            hint.segment = Ref<LevelSegment>(c.segment);
            hint.chord = c.chord;
            EXPECT_TRUE(SameAsFullSearch(level, point, hint)) << c.name << " at " << point.ToString();
        }
    }
}

TEST(LevelGeneratorProjection, AFloatingOriginShiftKeepsTheHintGood) {
    LevelTestRoad road(5, 6);
    road.StartAndWait();
    LevelGenerator& level = *road.generator;
    ProjectionHint hint;
    const Vector3 point = Beside(level, 0.45, 1.75f, 0.5f);
    ASSERT_TRUE(SameAsFullSearch(level, point, hint));
    SplineSample before;
    level.Project(point, before, hint);
    const Vector3 shift(180.0f, 0.0f, 120.0f);
    // Called on the level directly, without a FloatingOrigin; everything at p is then at p -
    // shift, so the same spot has to be asked for as point - shift.
    level.OnOriginShift(shift);
    ASSERT_TRUE(SameAsFullSearch(level, point - shift, hint));
    SplineSample after;
    level.Project(point - shift, after, hint);
    // A tolerance is needed here, unlike in the helper: subtracting the shift rounds the
    // coordinates anew, so before and after are not equal to the bit.
    EXPECT_NEAR(after.percent, before.percent, 1e-6);
    EXPECT_LT(Vector3::Distance(after.position, before.position - shift), 1e-3f);
}

TEST(LevelGeneratorProjection, ALaneRunnerCarryingItsChordGetsTheFullProjectionOfItsSegment) {
    LevelTestRoad road(3, 6);
    road.StartAndWait();
    const LevelSegment& segment = *road.generator->GetSegment(1);
    // Starts as "no chord known" and is then carried from point to point; each call must leave a
    // usable chord, zero or above, behind.
    int32_t chord = -1;
    // Runs from -0.1 to 1.1, so the points go past both ends of the segment. The side changes
    // between 2 m right and 2 m left at each step, and before the start the point is also pushed
    // back, by 5 m at k = -10.
    for (int k = -10; k <= 110; ++k) {
        const SplineSample at = segment.Evaluate(k / 100.0);
        const Vector3 point =
            at.position + at.right() * (k % 2 == 0 ? 2.0f : -2.0f) + at.forward * (k < 0 ? k * 0.5f : 0.0f);
        SplineSample full;
        LaneRunner::Project(point, segment, full);
        SplineSample seeded;
        LaneRunner::Project(point, segment, seeded, chord);
        ASSERT_EQ(seeded.position, full.position) << k;
        ASSERT_EQ(seeded.percent, full.percent) << k;
        ASSERT_GE(chord, 0) << k;
    }
}

/// A segment's bound after it moved is the bound a segment never asked before gets there, to the
/// bit, for every segment and point: asking before the move must not leave an old answer behind.
TEST(LevelGeneratorProjection, DistanceBoundsAfterAMoveAreTheFreshOnes) {
    struct Edit {
        const char* name;
        // The last argument asks for all bounds in the middle of an edit, so that an answer from a
        // halfway state can be remembered. An edit made of one step has no use for it.
        std::function<void(LevelGenerator&, LevelSegment&, std::function<void()>)> apply;
    };
    const auto moveTo = [](Vector3 at) {
        // `at` is captured by value, since the returned function runs long after moveTo has ended.
        // It is a place in the world, not an offset.
        return [at](LevelGenerator&, LevelSegment& s, const std::function<void()>&) { s.transform().SetPosition(at); };
    };
    const Edit edits[] = {
        {"none", [](LevelGenerator&, LevelSegment&, const std::function<void()>&) {}},
        {"moved", moveTo({3.0f, -1.0f, 250.0f})},
        {"moved by a hair", moveTo({0.0f, 0.0f, 1e-3f})},
        {"turned",
         [](LevelGenerator&, LevelSegment& s, const std::function<void()>&) {
             s.transform().SetLocalRotation(Quaternion::Euler(0.0f, 40.0f, 3.0f));
         }},
        {"scaled",
         [](LevelGenerator&, LevelSegment& s, const std::function<void()>&) {
             s.transform().SetLocalScale({1.5f, 1.0f, 2.0f});
         }},
        {"origin shift",
         [](LevelGenerator& level, LevelSegment&, const std::function<void()>&) {
             level.OnOriginShift({180.0f, 0.0f, 120.0f});
         }},
        {"moved and moved back",
         [](LevelGenerator&, LevelSegment& s, const std::function<void()>& ask) {
             // The transform ends as it began, so comparing only the start and the end would show
             // no change; what was remembered at the place 40 m away must not survive.
             const Vector3 was = s.transform().position();
             s.transform().SetPosition(was + Vector3(40.0f, 0.0f, 0.0f));
             ask();
             s.transform().SetPosition(was);
         }},
        {"under a parent that moves",
         [](LevelGenerator&, LevelSegment& s, const std::function<void()>& ask) {
             // Once attached, the segment's own local values stay the same while the holder moves
             // and grows, so the bound has to notice changes further up the hierarchy.
             GameObject& holder = GameObject::Create("Holder");
             s.transform().SetParent(&holder.transform());
             ask();
             holder.transform().SetPosition({-60.0f, 2.0f, 15.0f});
             ask();
             holder.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
         }},
        {"taken from a moved parent",
         [](LevelGenerator&, LevelSegment& s, const std::function<void()>& ask) {
             GameObject& holder = GameObject::Create("Holder");
             // Here the holder moves before the segment is attached, and the last step is the
             // detaching, so a change of parent alone has to count as a move.
             holder.transform().SetPosition({25.0f, 0.0f, -5.0f});
             s.transform().SetParent(&holder.transform(), false);
             ask();
             s.transform().SetParent(nullptr, false);
         }},
    };
    // Builds a level of its own for each call, so that the run which asked early and the run which
    // did not share nothing. Returns the bounds after the edit, segment by segment: 6 segments
    // times 26 points are 156 values.
    const auto bounds = [](const Edit& edit, bool askBefore) {
        LevelTestRoad road(5, 6);
        road.StartAndWait();
        LevelGenerator& level = *road.generator;
        std::vector<Vector3> points;
        // The points are worked out before the edit and stay where they are, so both runs ask
        // about the same places although segment 1 has moved.
        for (int k = 0; k <= 24; ++k) {
            points.push_back(Beside(level, k / 24.0, k % 2 == 0 ? 3.0f : -20.0f));
        }
        points.push_back({200.0f, -3.0f, 300.0f});
        std::vector<double> found;
        const auto ask = [&] {
            for (int i = 0; i < level.segmentCount(); ++i) {
                for (Vector3 point : points) {
                    found.push_back(level.GetSegment(i)->DistanceBound(point));
                }
            }
        };
        if (askBefore) {
            ask();
        }
        edit.apply(level, *level.GetSegment(1), askBefore ? std::function<void()>(ask) : [] {});
        // Drops what was asked before and during the edit; only the answers after it are compared,
        // and both runs return lists of equal length.
        found.clear();
        ask();
        return found;
    };
    for (const Edit& edit : edits) {
        const std::vector<double> fresh = bounds(edit, false);
        const std::vector<double> asked = bounds(edit, true);
        ASSERT_EQ(asked.size(), fresh.size()) << edit.name;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            // Compares the bytes because == would take 0.0 and -0.0 for equal and would call two
            // equal NaN values different.
            ASSERT_EQ(std::memcmp(&asked[i], &fresh[i], sizeof(double)), 0)
                << edit.name << " #" << i << ": " << asked[i] << " vs " << fresh[i];
        }
    }
}

TEST(LevelGeneratorProjection, WithoutBuiltSegmentsNothingIsFoundAndTheHintIsForgotten) {
    LevelTestRoad road(3, 6);
    ProjectionHint hint;
    // A chord without a segment: a leftover like this must not matter.
    hint.chord = 12;
    SplineSample sample;
    sample.percent = 0.25;
    EXPECT_FALSE(road.generator->Project({1, 2, 3}, sample, hint));
    EXPECT_EQ(sample.percent, 0.25);
    road.StartAndWait();
    ASSERT_TRUE(SameAsFullSearch(*road.generator, {1, 2, 3}, hint));
    road.generator->StartClear();
    EXPECT_FALSE(road.generator->Project({1, 2, 3}, sample, hint));
    // No frame has run since the clear, so the hint is not empty because its segment was
    // destroyed; the projection that found nothing has reset it.
    EXPECT_EQ(hint.segment.Get(), nullptr);
    EXPECT_EQ(hint.chord, -1);
}

}  // namespace
}  // namespace engine
