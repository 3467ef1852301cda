/*
 * Checks how a road curve is measured, travelled, projected onto and bounded, using small roads
 * built by helpers: a quarter circle, a straight and a hairpin. Positions along a road are
 * percents from 0 to 1 by arc length, and distances are in metres. ProjectFrom and EvaluateNear
 * take a chord index as a starting hint, and the tests hold them to exactly the results of Project
 * and Evaluate, so a hint can never alter an answer. PointsAround feeds both of those comparisons,
 * while the hairpin supplies the case where two stretches of road compete for the nearest point.
 */
#include "engine/level/RoadSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace {

/// Points on a quarter circle of radius 50 m (about 78.5 m of road), handles a third of the spacing.
RoadSpline QuarterCircle(int pointCount = 9, int sampleRate = 10) {
    std::vector<SplinePoint> points;
    const double radius = 50.0;
    // The angle between neighbouring points: 9 points leave 8 intervals of 11.25 degrees, which is
    // 9.82 m of arc and a handle of 3.27 m. pointCount must be at least 2, or this divides by
    // zero.
    const double step = (3.14159265358979 / 2.0) / (pointCount - 1);
    const float handle = static_cast<float>(radius * step / 3.0);
    for (int i = 0; i < pointCount; ++i) {
        const double a = step * i;
        // The centre is at (50, 0, 0), so the road leaves the origin heading along +z and ends at
        // (50, 0, 50) heading along +x.
        const Vector3 position(static_cast<float>(radius - radius * std::cos(a)), 0.0f,
                               static_cast<float>(radius * std::sin(a)));
        const Vector3 tangent(static_cast<float>(std::sin(a)), 0.0f, static_cast<float>(std::cos(a)));
        points.push_back(SplinePoint::Mirrored(position, position - tangent * handle, Vector3::up));
    }
    RoadSpline spline;
    spline.SetPoints(points, sampleRate);
    return spline;
}

RoadSpline Straight(float length) {
    RoadSpline spline;
    // Mirrored takes the handle as a position, not an offset: for 100 m the handles behind the two
    // ends sit at z = -33.3 and z = 66.7.
    spline.SetPoints({SplinePoint::Mirrored({0, 0, 0}, {0, 0, -length / 3}, Vector3::up),
                      SplinePoint::Mirrored({0, 0, length}, {0, 0, 2 * length / 3}, Vector3::up)},
                     4);
    return spline;
}

// On a straight road, percent and distance must be proportional: 0.25 of 100 m is z = 25. The
// percent is compared exactly because the sample has to hand back the very value asked for, and
// values outside 0 to 1 are clamped to the ends.
TEST(RoadSpline, StraightSplineIsParameterisedByArcLength) {
    const RoadSpline spline = Straight(100.0f);
    EXPECT_NEAR(spline.length(), 100.0, 1e-4);
    for (double percent : {0.0, 0.25, 0.5, 1.0}) {
        const SplineSample sample = spline.Evaluate(percent);
        EXPECT_NEAR(sample.position.z, 100.0 * percent, 1e-3) << percent;
        EXPECT_EQ(sample.percent, percent);
        EXPECT_TRUE(Vector3::Approximately(sample.forward, Vector3::forward));
        EXPECT_TRUE(Vector3::Approximately(sample.up, Vector3::up));
        EXPECT_TRUE(Vector3::Approximately(sample.right(), Vector3::right));
    }
    EXPECT_EQ(spline.Evaluate(-0.5).percent, 0.0);
    EXPECT_EQ(spline.Evaluate(1.5).percent, 1.0);
}

TEST(RoadSpline, CurvedLengthIsCloseToTheArc) {
    const RoadSpline spline = QuarterCircle();
    // The arc is 78.54 m. Eighty straight chords of 1.125 degrees would fall only about 1 mm short
    // of it, so 5 cm leaves ample room.
    EXPECT_NEAR(spline.length(), 50.0 * 3.14159265358979 / 2.0, 0.05);
}

TEST(RoadSpline, TravelAndLengthAgree) {
    const RoadSpline spline = QuarterCircle();
    const double total = spline.length();
    struct Case {
        double from;
        double distance;
        int direction;
        double expectedTravelled;
        double expectedPercent;  // negative: from + travelled / length
    };
    // Moves that would leave the road are cut at its end: from 0.9 only a tenth of the road, about
    // 7.85 m, is left of the 1000 m asked for. Starting at an end and heading outwards travels
    // nothing.
    const Case cases[] = {
        {0.0, 10.0, 1, 10.0, -1},
        {0.5, 5.0, -1, 5.0, -1},
        {0.5, -5.0, 1, 5.0, -1},  // a negative distance goes back
        {0.9, 1000.0, 1, 0.1 * total, 1.0},
        {0.1, 1000.0, -1, 0.1 * total, 0.0},
        {1.0, 3.0, 1, 0.0, 1.0},
        {0.0, 3.0, -1, 0.0, 0.0},
        {0.3, 0.0, 1, 0.0, 0.3},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a Travel that left it unwritten would be noticed.
        double travelled = -1.0;
        const double reached = spline.Travel(c.from, c.distance, c.direction, travelled);
        EXPECT_NEAR(travelled, c.expectedTravelled, 1e-6) << c.from << " " << c.distance;
        // The move goes back when exactly one of direction and distance is negative; two negatives
        // would cancel. For 0.5, -5 and 1 the sign is -1, so the expected percent is 0.5 - 5 /
        // 78.54, about 0.436.
        const int sign = (c.direction < 0) != (c.distance < 0) ? -1 : 1;
        const double expected =
            c.expectedPercent >= 0 ? c.expectedPercent : c.from + sign * travelled / total;
        EXPECT_NEAR(reached, expected, 1e-9) << c.from << " " << c.distance;
        // After a backward move the second percent is the smaller one, yet the length must still
        // come out positive.
        EXPECT_NEAR(spline.CalculateLength(c.from, reached), travelled, 1e-6);
    }
    double travelled = 0.0;
    EXPECT_EQ(spline.Travel(0.5, 1e6, 1, travelled), 1.0);  // the end is exactly 1
}

TEST(RoadSpline, ProjectionFindsTheEvaluatedPercentBack) {
    const RoadSpline spline = QuarterCircle();
    for (double percent : {0.0, 0.001, 0.2, 0.5, 0.777, 0.999, 1.0}) {
        const SplineSample sample = spline.Evaluate(percent);
        // On this road 2e-4 is about 16 mm, and the accurate search below has to be ten times
        // closer, about 1.6 mm.
        EXPECT_NEAR(spline.Project(sample.position, false), percent, 2e-4) << percent;
        EXPECT_NEAR(spline.Project(sample.position, true), percent, 2e-5) << percent;
        // A point beside the road projects to the same place.
        const Vector3 beside = sample.position + sample.right() * 3.0f + sample.up * 0.5f;
        // The looser limit, about 8 cm of road, allows for the point lying 3 m to the side and
        // half a metre up.
        EXPECT_NEAR(spline.Project(beside, true), percent, 1e-3) << percent;
    }
    // Points behind the start or beyond the end project to the end itself, exactly, with no
    // percent outside 0 to 1.
    EXPECT_EQ(spline.Project({-20, 0, -20}), 0.0);
    EXPECT_EQ(spline.Project({200, 0, 50}), 1.0);
}

/// A smooth spline through the given positions (Catmull-Rom tangents, handles a third of the spacing).
RoadSpline Through(const std::vector<Vector3>& positions, int sampleRate) {
    std::vector<SplinePoint> points;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vector3 before = positions[i == 0 ? 0 : i - 1];
        // The last point has no successor, so it stands in for its own; the first does the same
        // for its predecessor.
        const Vector3 after = positions[std::min(i + 1, positions.size() - 1)];
        // Inner points span two intervals and take half the difference, while the ends span one
        // and take it whole. With points 2 m apart both give a 2 m tangent and so a handle of 0.67
        // m.
        const Vector3 tangent = (after - before) * (i == 0 || i + 1 == positions.size() ? 1.0f : 0.5f);
        points.push_back(SplinePoint::Mirrored(positions[i], positions[i] - tangent / 3.0f, Vector3::up));
    }
    RoadSpline spline;
    spline.SetPoints(points, sampleRate);
    return spline;
}

/// 40 m out along +z, a tight U-turn of radius 2 m, and 40 m back 4 m beside the way out: the two legs
/// are closer to each other than a lane change, where a search that only looks near its start is wrong.
RoadSpline Hairpin(int sampleRate) {
    std::vector<Vector3> positions;
    // Stops at z = 38, because the turn below adds the point at z = 40 itself; a repeated position
    // would make an interval of no length. The way back starts at 38 for the same reason. In all
    // there are 20 + 9 + 20 = 49 points.
    for (float z = 0.0f; z < 40.0f; z += 2.0f) {
        positions.emplace_back(0.0f, 0.0f, z);
    }
    for (int k = 0; k <= 8; ++k) {
        // Goes from 0 to pi, which carries the road from (0, 0, 40) over (2, 0, 42) to (4, 0, 40).
        const float a = 3.14159265f * static_cast<float>(k) / 8.0f;
        positions.emplace_back(2.0f - 2.0f * std::cos(a), 0.0f, 40.0f + 2.0f * std::sin(a));
    }
    for (float z = 38.0f; z >= 0.0f; z -= 2.0f) {
        positions.emplace_back(4.0f, 0.0f, z);
    }
    return Through(positions, sampleRate);
}

/// Points on, beside, above and far from a spline, and one that is not a number.
std::vector<Vector3> PointsAround(const RoadSpline& spline) {
    std::vector<Vector3> points;
    for (int k = 0; k <= 100; ++k) {
        const SplineSample at = spline.Evaluate(k / 100.0);
        // On both hairpin legs the right side faces the other leg 4 m away, so 2.0 lands midway
        // between them and the nearest place is a tie. 1.9 falls just on the near side of that
        // line. Points off the road are also raised by half a metre.
        for (float side : {0.0f, -0.4f, 1.9f, 2.0f, -8.0f}) {
            points.push_back(at.position + at.right() * side + at.up * (side == 0.0f ? 0.0f : 0.5f));
        }
    }
    // The last of these, (2, 0, 20), is again midway between the hairpin's legs.
    for (Vector3 far :
         {Vector3(5000, 0, 0), Vector3(-3000, 200, 4000), Vector3(0, -1e6f, 0), Vector3(2, 0, 20)}) {
        points.push_back(far);
    }
    points.push_back(spline.points().front().position);
    points.push_back(spline.points().back().position);
    // Comparisons with NaN are false, so a search never finds a nearest chord by distance here.
    // The tests compare with ==, so the projection must still be an ordinary number.
    points.emplace_back(NAN, 0.0f, 0.0f);
    return points;
}

// The hint may only save work. Results are compared with == rather than a tolerance, so ties
// between equally near chords must also be settled as the full search settles them.
TEST(RoadSpline, ProjectionFromAnyStartingChordGivesTheFullSearchToTheBit) {
    struct Case {
        const char* name;
        RoadSpline spline;
    };
    const Case cases[] = {{"quarter circle, 1 chord an interval", QuarterCircle(9, 1)},
                          {"quarter circle, 3", QuarterCircle(9, 3)},
                          {"quarter circle, 10", QuarterCircle(30, 10)},
                          {"quarter circle, 64", QuarterCircle(5, 64)},
                          {"straight, one interval", Straight(100.0f)},
                          {"hairpin", Hairpin(10)},
                          {"hairpin, 7 chords an interval", Hairpin(7)}};
    for (const Case& c : cases) {
        // Each interval between two points is cut into sampleRate chords: 9 points at rate 1 give
        // 8, and the hairpin's 49 points at rate 7 give 336.
        const auto chords = static_cast<int32_t>((c.spline.points().size() - 1) * c.spline.sampleRate());
        for (const Vector3& point : PointsAround(c.spline)) {
            for (bool accurate : {false, true}) {
                const double full = c.spline.Project(point, accurate);
                // -1, chords and 1 << 30 are not valid indices; the search has to accept them and
                // still give the full result.
                for (int32_t start : {-1, 0, chords / 3, chords - 1, chords, 1 << 30}) {
                    // ProjectFrom overwrites its argument with the chord it found, so each run
                    // gets a fresh copy of the start.
                    int32_t chord = start;
                    ASSERT_EQ(c.spline.ProjectFrom(point, accurate, chord), full)
                        << c.name << " at " << point.ToString() << " from chord " << start;
                    ASSERT_GE(chord, 0);
                    ASSERT_LT(chord, chords);
                }
            }
        }
    }
}

// Compares bytes, which is stricter than == for 0.0 against -0.0 but lets identical NaNs match.
// Going field by field keeps any padding between the fields out of the comparison.
bool SameBits(const SplineSample& a, const SplineSample& b) {
    const auto same = [](auto x, auto y) { return std::memcmp(&x, &y, sizeof(x)) == 0; };
    return same(a.position, b.position) && same(a.forward, b.forward) && same(a.up, b.up) &&
           same(a.size, b.size) && same(a.color, b.color) && same(a.percent, b.percent);
}

TEST(RoadSpline, EvaluationNearAnyChordGivesTheSearchedOneToTheBit) {
    for (const RoadSpline& spline : {QuarterCircle(9, 1), QuarterCircle(30, 10), Straight(100.0f), Hairpin(7)}) {
        const auto chords = static_cast<int32_t>((spline.points().size() - 1) * spline.sampleRate());
        // Includes values outside the range, NaN, a percent barely above 0 and the largest double
        // below 1, where picking a chord is most likely to go off by one.
        std::vector<double> percents{0.0, 1.0, -0.5, 1.5, NAN, 1e-300, 1.0 - 1e-16};
        for (int k = 0; k <= 997; ++k) {
            percents.push_back(k / 997.0);
        }
        // Percents a projection gives, each with the chord it found: the common case.
        for (const Vector3& point : PointsAround(spline)) {
            for (bool accurate : {false, true}) {
                int32_t found = -1;
                const double percent = spline.ProjectFrom(point, accurate, found);
                const SplineSample searched = spline.Evaluate(percent);
                ASSERT_TRUE(SameBits(spline.EvaluateNear(percent, found), searched))
                    << point.ToString() << " near chord " << found;
            }
        }
        for (double percent : percents) {
            const SplineSample searched = spline.Evaluate(percent);
            // NaN is handled first because clamp passes it through and converting it to an integer
            // is undefined. Otherwise this estimates the chord as if all were equally long, for
            // example 0.5 of 290 chords gives 145; trying its neighbours too covers chords of
            // uneven length.
            const auto at = std::isnan(percent) ? 0 : static_cast<int32_t>(std::clamp(percent, 0.0, 1.0) * chords);
            for (int32_t chord : {-1, 0, at - 1, at, at + 1, chords - 1, chords, 1 << 30}) {
                ASSERT_TRUE(SameBits(spline.EvaluateNear(percent, chord), searched))
                    << percent << " near chord " << chord;
            }
        }
    }
}

TEST(RoadSpline, ProjectionCarryingItsChordAlongBothLegsOfAHairpin) {
    const RoadSpline spline = Hairpin(10);
    int32_t chord = -1;
    for (int k = 0; k <= 400; ++k) {
        const SplineSample at = spline.Evaluate(k / 400.0);
        // Wandering across the road, 1.9 m out on the side that faces the other leg.
        const Vector3 point = at.position + at.right() * (1.9f * std::sin(k * 0.37f));
        // The chord found in one step is the hint for the next, starting from -1. At 1.9 m out on
        // a straight leg the other leg is 2.1 m away, so the right answer wins by only 0.2 m.
        const double seeded = spline.ProjectFrom(point, false, chord);
        ASSERT_EQ(seeded, spline.Project(point, false)) << k;
        // One percent of this road is a little under 0.9 m, far too little to hide a jump to the
        // other leg.
        EXPECT_NEAR(seeded, k / 400.0, 0.01) << k;
    }
}

TEST(RoadSpline, BoundsHoldTheWholeCurve) {
    for (const RoadSpline& spline : {QuarterCircle(), Hairpin(10), Straight(30.0f)}) {
        for (int k = 0; k <= 500; ++k) {
            const Vector3d at(spline.Evaluate(k / 500.0).position);
            // There is no tolerance here: the sphere must contain each sampled point even after
            // rounding.
            EXPECT_LE(Vector3d::Distance(at, spline.boundsCentre()), spline.boundsRadius()) << k;
        }
    }
    // Half of 30 m is 15, so the sphere may be only slightly larger than needed. Without this
    // limit a huge radius would pass the loop above.
    EXPECT_LT(Straight(30.0f).boundsRadius(), 15.1);
}

// The two end normals lean by equal amounts to opposite sides, so halfway the leans cancel and up
// is vertical. Near the start, where a lean remains, up must still be at right angles to forward.
TEST(RoadSpline, NormalsAreKeptUpright) {
    std::vector<SplinePoint> points = {
        SplinePoint::Mirrored({0, 0, 0}, {0, 0, -1}, Vector3::Normalize({0.2f, 1, 0})),
        SplinePoint::Mirrored({0, 0, 9}, {0, 0, 8}, Vector3::Normalize({-0.2f, 1, 0}))};
    RoadSpline spline;
    spline.SetPoints(points, 8);
    const SplineSample middle = spline.Evaluate(0.5);
    EXPECT_TRUE(Vector3::Approximately(middle.up, Vector3::up));
    EXPECT_NEAR(Vector3::Dot(spline.Evaluate(0.1).up, spline.Evaluate(0.1).forward), 0.0f, 1e-5f);
}

// One point makes no interval, so the road has no length, but Evaluate still gives that point.
// Travel returns the percent it was given and reports 0 travelled, and ProjectFrom replaces the
// hint with -1 because there is no chord to name.
TEST(RoadSpline, FewerThanTwoPointsIsAnEmptyRoad) {
    RoadSpline spline;
    spline.SetPoints({SplinePoint::Mirrored({1, 2, 3}, {1, 2, 3}, Vector3::up)}, 10);
    EXPECT_FALSE(spline.valid());
    EXPECT_EQ(spline.length(), 0.0);
    EXPECT_TRUE(Vector3::Approximately(spline.Evaluate(0.5).position, {1, 2, 3}));
    double travelled = 1.0;
    EXPECT_EQ(spline.Travel(0.4, 10.0, 1, travelled), 0.4);
    EXPECT_EQ(travelled, 0.0);
    EXPECT_EQ(spline.Project({5, 5, 5}), 0.0);
    int32_t chord = 7;
    EXPECT_EQ(spline.ProjectFrom({5, 5, 5}, true, chord), 0.0);
    EXPECT_EQ(chord, -1);
    EXPECT_EQ(spline.boundsRadius(), 0.0);
    EXPECT_EQ(spline.boundsCentre(), Vector3d(1, 2, 3));
}

}  // namespace
}  // namespace engine
