/*
 * Answers whether a new road edge comes too close to earlier ones, and supplies the planner's
 * noise and easing functions. RecordEdge files an edge in a hash grid under the cell of its end
 * point; IsBlocked searches the 3 by 3 cells around a new edge's end and measures the candidates
 * with EdgesConflict. Cell size, search area and distance limit all depend on protectRadius_, so
 * they have to change together. Height plays no part in the distances.
 */
#include <algorithm>
#include <cmath>

#include "world/roads/RoadPlanner.h"

// The clearance test, the edge grid and the surface noise of the planner.
namespace zephrin {
namespace {

double Cross(double ax, double az, double bx, double bz) {
    return ax * bz - az * bx;
}

bool EdgesCross(const RoadPlanner::Edge& e, const RoadPlanner::Edge& f) {
    const double ex = e.end.x - e.start.x;
    const double ez = e.end.z - e.start.z;
    const double fx = f.end.x - f.start.x;
    const double fz = f.end.z - f.start.z;
    const double denominator = Cross(ex, ez, fx, fz);
    // Parallel edges count as not crossing even when they overlap; the end point distances in
    // EdgeDistanceSquared cover that case.
    if (denominator == 0) {
        return false;
    }
    const double gx = f.start.x - e.start.x;
    const double gz = f.start.z - e.start.z;
    const double s = Cross(gx, gz, fx, fz) / denominator;
    const double t = Cross(gx, gz, ex, ez) / denominator;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

uint32_t LatticeValueBits(uint32_t hash, int64_t k) {
    uint32_t u = hash ^ (static_cast<uint32_t>(k) * 0x9E3779B9u);
    u ^= u >> 16;
    u *= 0x7FEB352Du;
    u ^= u >> 15;
    u *= 0x846CA68Bu;
    u ^= u >> 16;
    return u;
}

double LatticeValue(uint32_t hash, int64_t k) {
    // The largest hash, 4294967295, divided by 2147483647.5 is exactly 2, so the result spans -1
    // to 1 with both ends included.
    return LatticeValueBits(hash, k) / 2147483647.5 - 1;
}

}  // namespace

double RoadPlanner::Smootherstep(double t) {
    return t * t * t * (t * (6 * t - 15) + 10);
}

double RoadPlanner::Clamp(double value, double low, double high) {
    return value < low ? low : (value > high ? high : value);
}

double RoadPlanner::Noise(int32_t seed, double v, uint32_t salt) {
    // floor, unlike truncation, keeps t from going negative: v = -0.25 gives cell -1 and t = 0.75.
    const double cell = std::floor(v);
    const int64_t i = static_cast<int64_t>(cell);
    const double t = v - cell;
    const uint32_t hash = static_cast<uint32_t>(seed) ^ (salt * 0x85EBCA6Bu);
    const double a = LatticeValue(hash, i);
    const double b = LatticeValue(hash, i + 1);
    return a + Smootherstep(t) * (b - a);
}

double RoadPlanner::PointEdgeDistanceSquared(double px, double pz, const Edge& edge) {
    const double ex = edge.end.x - edge.start.x;
    const double ez = edge.end.z - edge.start.z;
    const double lengthSquared = ex * ex + ez * ez;
    double t = 0;
    if (lengthSquared > 0) {
        t = Clamp(((px - edge.start.x) * ex + (pz - edge.start.z) * ez) / lengthSquared, 0, 1);
    }
    const double dx = px - (edge.start.x + ex * t);
    const double dz = pz - (edge.start.z + ez * t);
    return dx * dx + dz * dz;
}

double RoadPlanner::EdgeDistanceSquared(const Edge& e, const Edge& f) {
    if (EdgesCross(e, f)) {
        return 0;
    }
    return std::min(
        {PointEdgeDistanceSquared(e.start.x, e.start.z, f), PointEdgeDistanceSquared(e.end.x, e.end.z, f),
         PointEdgeDistanceSquared(f.start.x, f.start.z, e), PointEdgeDistanceSquared(f.end.x, f.end.z, e)});
}

int32_t RoadPlanner::CellOf(double v, double protectRadius) {
    return static_cast<int32_t>(std::floor(v / (protectRadius + 5)));
}

uint64_t RoadPlanner::CellKey(int32_t cx, int32_t cz) {
    // The cast of cz to uint32_t stops a negative value from sign-extending into the upper half
    // and overwriting cx.
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
}

uint64_t RoadPlanner::CellKeyOf(const Sample& sample) const {
    return CellKey(CellOf(sample.x, protectRadius_), CellOf(sample.z, protectRadius_));
}

void RoadPlanner::RecordEdge(const Edge& edge, Grid& grid) const {
    grid[CellKeyOf(edge.end)].push_back(edge);
}

bool RoadPlanner::IsBlocked(const Edge& edge, const Grid& grid) const {
    const int32_t cx = CellOf(edge.end.x, protectRadius_);
    const int32_t cz = CellOf(edge.end.z, protectRadius_);
    // Adjacent cells are enough: a conflict means less than R + 1 between the edges, and each 2 m
    // edge adds at most 2, so the end points are less than R + 5 apart, which is one cell width.
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dz = -1; dz <= 1; ++dz) {
            auto cell = grid.find(CellKey(cx + dx, cz + dz));
            if (cell == grid.end()) {
                continue;
            }
            for (const Edge& other : cell->second) {
                if (EdgesConflict(edge, other)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Neighbours along the road never conflict; only parts at least 1.5 R apart along it are measured.
bool RoadPlanner::EdgesConflict(const Edge& e, const Edge& f) const {
    // e must be the newer edge; swapped, the difference is negative and no pair would conflict.
    // With R = 46 the gap has to reach 69 m.
    if (e.start.distance - f.end.distance < 1.5 * protectRadius_) {
        return false;
    }
    const double limit = protectRadius_ + 1;
    return EdgeDistanceSquared(e, f) < limit * limit;
}

}  // namespace zephrin
