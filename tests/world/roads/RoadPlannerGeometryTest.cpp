/*
 * Pins down the planner's static arithmetic without planning a road: sine and cosine, the squared
 * distance between two edges, grid cells with their packed keys, and noise. Distances and cells
 * are checked on small hand-made values, noise against exact stored results, and sine and cosine
 * against the standard library over a fine sweep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>

#include "world/roads/RoadPlanner.h"
#include "world/roads/RoadPlannerMath.h"

namespace zephrin {
namespace {

using Edge = RoadPlanner::Edge;

// Heights keep Edge's defaults, as distances are taken in the x and z plane.
Edge MakeEdge(double x0, double z0, double x1, double z1) {
    Edge edge;
    edge.start.x = x0;
    edge.start.z = z0;
    edge.end.x = x1;
    edge.end.z = z1;
    return edge;
}

// Our sine and cosine stand in for the C library's; they must agree with it to a couple of ulps
// over the headings a road can have, in every quadrant and for negative angles.
TEST(RoadPlannerMath, SinAndCosAgreeWithTheLibraryToTwoUlps) {
    for (double x = -40.0; x <= 40.0; x += 0.000731) {
        // One ulp is taken as the step from the library's value to the next double above it, and
        // twice that is allowed. The 1e-300 floor keeps the tolerance from shrinking to almost
        // nothing when the result is at or near zero.
        const double sinTolerance = 2 * std::abs(std::nextafter(std::sin(x), 2.0) - std::sin(x));
        const double cosTolerance = 2 * std::abs(std::nextafter(std::cos(x), 2.0) - std::cos(x));
        ASSERT_NEAR(road_planner_math::Sin(x), std::sin(x), std::max(sinTolerance, 1e-300)) << x;
        ASSERT_NEAR(road_planner_math::Cos(x), std::cos(x), std::max(cosTolerance, 1e-300)) << x;
    }
    EXPECT_EQ(road_planner_math::Sin(0.0), 0.0);
    EXPECT_EQ(road_planner_math::Cos(0.0), 1.0);
    EXPECT_TRUE(std::isnan(road_planner_math::Sin(INFINITY)));
}

struct EdgeCase {
    const char* name;
    Edge e;
    Edge f;
    double distanceSquared;
};

void PrintTo(const EdgeCase& row, std::ostream* out) {
    *out << row.name;
}

class RoadPlannerEdgeDistanceTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(RoadPlannerEdgeDistanceTest, MeasuresInTheGroundPlane) {
    const EdgeCase& c = GetParam();
    EXPECT_DOUBLE_EQ(RoadPlanner::EdgeDistanceSquared(c.e, c.f), c.distanceSquared);
    EXPECT_DOUBLE_EQ(RoadPlanner::EdgeDistanceSquared(c.f, c.e), c.distanceSquared);
}

// Rows hold squared distances: in BeyondTheEnds the nearest ends are (2, 0) and (5, 4), so 3*3 +
// 4*4 = 25; in EndFacingTheMiddle the end (0, 2) lies 2 below the line z = 4, giving 4.
INSTANTIATE_TEST_SUITE_P(
    Table, RoadPlannerEdgeDistanceTest,
    testing::Values(EdgeCase{"Crossing", MakeEdge(-1, 0, 1, 0), MakeEdge(0, -1, 0, 1), 0},
                    EdgeCase{"TouchingAtAnEnd", MakeEdge(0, 0, 2, 0), MakeEdge(2, 0, 2, 2), 0},
                    EdgeCase{"ParallelApart", MakeEdge(0, 0, 2, 0), MakeEdge(0, 3, 2, 3), 9},
                    EdgeCase{"CollinearApart", MakeEdge(0, 0, 2, 0), MakeEdge(5, 0, 7, 0), 9},
                    EdgeCase{"EndFacingTheMiddle", MakeEdge(-1, 4, 1, 4), MakeEdge(0, 0, 0, 2), 4},
                    EdgeCase{"BeyondTheEnds", MakeEdge(0, 0, 2, 0), MakeEdge(5, 4, 7, 4), 25},
                    EdgeCase{"ZeroLengthMeasuresToItsStart", MakeEdge(3, 4, 3, 4), MakeEdge(0, 0, 0, 0), 25}),
    [](const testing::TestParamInfo<EdgeCase>& row) { return std::string(row.param.name); });

TEST(RoadPlannerEdgeDistance, IgnoresHeight) {
    Edge e = MakeEdge(0, 0, 2, 0);
    Edge f = MakeEdge(0, 3, 2, 3);
    f.start.y = 50;
    f.end.y = -50;
    EXPECT_DOUBLE_EQ(RoadPlanner::EdgeDistanceSquared(e, f), 9);
}

// The cell edge for an argument of 46 falls between 50.9 and 51, and -0.1 goes to -1 rather than
// being cut to 0. In a key the first index fills the upper 32 bits; if a low -1 were sign-extended
// over them, (1, -1) would become equal to (-1, -1).
TEST(RoadPlannerGrid, CellsFloorAndKeysKeepBothSigns) {
    EXPECT_EQ(RoadPlanner::CellOf(50.9, 46), 0);
    EXPECT_EQ(RoadPlanner::CellOf(51.0, 46), 1);
    EXPECT_EQ(RoadPlanner::CellOf(-0.1, 46), -1);
    EXPECT_EQ(RoadPlanner::CellKey(-1, -1), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(RoadPlanner::CellKey(1, -1), 0x00000001FFFFFFFFull);
    EXPECT_NE(RoadPlanner::CellKey(0, -1), RoadPlanner::CellKey(-1, 0));
}

struct NoiseAnswer {
    int32_t seed;
    double v;
    uint32_t salt;
    double value;
};

TEST(RoadPlannerNoise, MatchesKnownAnswers) {
    const NoiseAnswer answers[] = {
        {1801, 0.0, 17, 0.501289612031842},
        {1801, 3.25, 31, 0.5104366387992485},
        {-5, -2.75, 97, 0.0863022731292343},
        {0, 1000000.5, 73, 0.296464786468182},
    };
    // Compared with exact equality, so a change in the arithmetic that moves even the last bit
    // fails here.
    for (const NoiseAnswer& a : answers) {
        EXPECT_EQ(RoadPlanner::Noise(a.seed, a.v, a.salt), a.value) << a.seed << " " << a.v;
    }
}

TEST(RoadPlannerNoise, IsBoundedAndContinuousAcrossLatticePoints) {
    double previous = RoadPlanner::Noise(7, -20.0, 31);
    for (double v = -20.0; v < 20.0; v += 0.001) {
        const double value = RoadPlanner::Noise(7, v, 31);
        ASSERT_GE(value, -1.0);
        ASSERT_LE(value, 1.0);
        // The walk passes the whole numbers between -20 and 20 in steps of 0.001, and a limit of
        // 0.01 per step leaves no room for a jump there.
        ASSERT_NEAR(value, previous, 0.01) << v;
        previous = value;
    }
    EXPECT_NE(RoadPlanner::Noise(7, 2.5, 31), RoadPlanner::Noise(8, 2.5, 31));
    EXPECT_NE(RoadPlanner::Noise(7, 2.5, 31), RoadPlanner::Noise(7, 2.5, 47));
}

}  // namespace
}  // namespace zephrin
