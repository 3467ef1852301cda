#pragma once

#include "engine/level/SplinePoint.h"
#include "engine/level/SplineSample.h"
#include "engine/math/Vector3d.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// A cubic Bézier spline through control points (each interval runs from a point's forward handle to
/// the next point's back handle), in the space of its points.
///
/// Percent is the fraction of the spline's arc length (0 at the first point, 1 at the last), so that
/// a difference of percents times length() is metres. The arc length comes from a table of
/// `sampleRate` chords per interval; evaluation, projection, travel and lengths all read the same
/// table, so that travelling d metres from a percent and measuring back gives d again.
///
/// The chords are grouped by a few intervals, each group with a sphere holding its control points
/// and handles (so its piece of curve and its chords too), which lets a search skip whole groups.
class RoadSpline {
public:
    RoadSpline() = default;

    /// Replaces the points; `sampleRate` (chords per interval) is clamped to 1..64.
    void SetPoints(std::vector<SplinePoint> points, int sampleRate);
    const std::vector<SplinePoint>& points() const { return points_; }
    int sampleRate() const { return sampleRate_; }
    /// At least two points.
    bool valid() const { return points_.size() >= 2; }
    /// Arc length, m.
    double length() const { return table_.empty() ? 0.0 : table_.back().distance; }

    /// The spline at a percent (clamped to 0..1), carrying that percent.
    SplineSample Evaluate(double percent) const;
    /// Evaluate's sample to the bit, found without a search of the table when the percent lies on chord
    /// `chord` (as it does right after a projection that found that chord); any chord value may be given.
    SplineSample EvaluateNear(double percent, int32_t chord) const;
    /// Percent of the point of the spline nearest to `point`; `accurate` refines it on the curve itself.
    /// Checks every chord: the reference answer for ProjectFrom.
    double Project(Vector3 point, bool accurate = false) const;
    /// Project's answer to the last bit, found by starting at `chord` (the chord found last time, any
    /// value: -1 or one out of range starts at the group nearest the point) and skipping the groups
    /// that cannot hold a nearer chord. `chord` gets the chord found (-1 on an invalid spline).
    double ProjectFrom(Vector3 point, bool accurate, int32_t& chord) const;
    /// A sphere holding the whole curve and every sample of it, in the space of the points (on an
    /// invalid spline: radius 0 at the point its samples sit on).
    Vector3d boundsCentre() const { return bounds_.centre; }
    double boundsRadius() const { return bounds_.radius; }
    /// Moves `distance` metres (signed) from `from` in `direction` (+1 forward, -1 back) and returns the
    /// percent reached; stops at either end. `travelled` gets the metres really moved (never negative).
    double Travel(double from, double distance, int direction, double& travelled) const;
    /// Metres between two percents (order does not matter).
    double CalculateLength(double from = 0.0, double to = 1.0) const;
    /// Metres from the start at a percent, and back.
    double DistanceAt(double percent) const;
    double PercentAt(double distance) const;

private:
    struct Entry {
        Vector3d position;
        double distance = 0.0;
        /// The middle of the chord to the next entry, and a little over half its length: every
        /// point of the chord lies within that of the middle.
        Vector3d middle;
        double halfReach = 0.0;
    };
    struct Sphere {
        Vector3d centre;
        double radius = 0.0;
    };
    /// The nearest chord found so far: the first chord at the smallest squared distance.
    struct Nearest {
        double distanceSq = INFINITY;
        std::size_t chord = 0;
        double u = 0.0;
    };

    void BuildTable();
    void BuildGroups();
    Sphere BoundsOfIntervals(std::size_t first, std::size_t end) const;
    /// A sphere holding table entries first..last (both included), with room for rounding.
    Sphere BoundsOfEntries(std::size_t first, std::size_t last) const;
    void BuildRuns();
    std::size_t NearestGroup(Vector3d point) const;
    void ScanGroup(std::size_t group, Vector3d point, Nearest& nearest) const;
    /// Takes chord `j` as the nearest if it is nearer than `nearest` (or as near and earlier).
    void Consider(std::size_t j, Vector3d point, Nearest& nearest) const;
    double PercentOnChord(Vector3d point, const Nearest& nearest, bool accurate) const;
    Vector3d PositionAt(double t) const;
    Vector3d TangentAt(double t) const;
    SplineSample SampleAt(double t, double percent) const;
    double ParameterAtDistance(double distance, int32_t chord) const;
    double DistanceAtParameter(double t) const;
    double RefineParameter(Vector3d point, std::size_t chord) const;

    std::vector<SplinePoint> points_;
    std::vector<Entry> table_;
    std::vector<Sphere> groups_;
    std::vector<Sphere> clusters_;  // each holds kGroupsPerCluster groups' spheres, in order
    std::size_t chordsPerGroup_ = 1;
    /// Each group's chords in runs of a few, each run with a sphere holding the ends of its chords:
    /// a run out of reach spares the scan the test of each chord.
    std::vector<Sphere> runs_;
    std::size_t runsPerGroup_ = 1;
    Sphere bounds_;
    int sampleRate_ = 10;
};

}  // namespace engine
