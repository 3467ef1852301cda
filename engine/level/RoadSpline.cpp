#include "engine/level/RoadSpline.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

double Clamp01(double v) {
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

Vector3d ToD(Vector3 v) {
    return Vector3d(v);
}

/// Nearest point parameter (0..1) of p on the chord a-b, and its squared distance.
double ChordParameter(Vector3d p, Vector3d a, Vector3d b, double& distanceSq) {
    const Vector3d ab = b - a;
    const double lengthSq = ab.sqrMagnitude();
    const double u = lengthSq > 0.0 ? Clamp01(Vector3d::Dot(p - a, ab) / lengthSq) : 0.0;
    distanceSq = (p - (a + ab * u)).sqrMagnitude();
    return u;
}

/// Chords per group of the projection search, rounded to whole intervals: small enough that the group
/// holding the answer is cheap to scan, large enough that the spheres are few.
constexpr int kChordsPerGroup = 20;

/// Groups per cluster: a cluster out of reach spares the projection the test of each of its groups.
constexpr std::size_t kGroupsPerCluster = 8;

/// Chords per run inside a group: the scan tests a run's sphere before any of its chords.
constexpr std::size_t kChordsPerRun = 5;

/// How far outside a sphere a point lies (0 or less inside).
double GapTo(Vector3d point, Vector3d centre, double radius) {
    return Vector3d::Distance(point, centre) - radius;
}

}  // namespace

void RoadSpline::SetPoints(std::vector<SplinePoint> points, int sampleRate) {
    points_ = std::move(points);
    sampleRate_ = std::clamp(sampleRate, 1, 64);
    BuildTable();
    BuildGroups();
}

void RoadSpline::BuildTable() {
    table_.clear();
    if (!valid()) {
        return;
    }
    const std::size_t count = (points_.size() - 1) * static_cast<std::size_t>(sampleRate_) + 1;
    table_.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        Entry entry;
        entry.position = PositionAt(static_cast<double>(k) / sampleRate_);
        entry.distance =
            k == 0 ? 0.0
                   : table_.back().distance + Vector3d::Distance(entry.position, table_.back().position);
        table_.push_back(entry);
    }
    for (std::size_t k = 0; k + 1 < table_.size(); ++k) {
        Entry& entry = table_[k];
        entry.middle = (entry.position + table_[k + 1].position) * 0.5;
        // The room covers the rounding of the middle and of a closest point worked out on the chord.
        entry.halfReach = Vector3d::Distance(entry.position, table_[k + 1].position) * 0.5 * (1.0 + 1e-9) + 1e-9;
    }
}

void RoadSpline::BuildGroups() {
    groups_.clear();
    clusters_.clear();
    runs_.clear();
    bounds_ = Sphere{};
    if (!valid()) {
        // Such a spline evaluates to its only point, or to the origin.
        if (!points_.empty()) {
            bounds_.centre = ToD(points_.front().position);
        }
        return;
    }
    const std::size_t intervals = points_.size() - 1;
    const auto perGroup = static_cast<std::size_t>(std::max(1, kChordsPerGroup / sampleRate_));
    chordsPerGroup_ = perGroup * static_cast<std::size_t>(sampleRate_);
    groups_.reserve((intervals + perGroup - 1) / perGroup);
    for (std::size_t first = 0; first < intervals; first += perGroup) {
        groups_.push_back(BoundsOfIntervals(first, std::min(first + perGroup, intervals)));
    }
    for (std::size_t first = 0; first < groups_.size(); first += kGroupsPerCluster) {
        const std::size_t end = std::min(first + kGroupsPerCluster, groups_.size());
        Vector3d low = groups_[first].centre;
        Vector3d high = low;
        for (std::size_t g = first; g < end; ++g) {
            const Vector3d& c = groups_[g].centre;
            const double r = groups_[g].radius;
            low = {std::min(low.x, c.x - r), std::min(low.y, c.y - r), std::min(low.z, c.z - r)};
            high = {std::max(high.x, c.x + r), std::max(high.y, c.y + r), std::max(high.z, c.z + r)};
        }
        Sphere cluster;
        cluster.centre = (low + high) * 0.5;
        for (std::size_t g = first; g < end; ++g) {
            cluster.radius =
                std::max(cluster.radius, Vector3d::Distance(groups_[g].centre, cluster.centre) + groups_[g].radius);
        }
        // Room for the rounding of the centre and of the distances measured to it.
        cluster.radius += 1e-9 * (1.0 + cluster.centre.magnitude() + cluster.radius);
        clusters_.push_back(cluster);
    }
    bounds_ = BoundsOfIntervals(0, intervals);
    BuildRuns();
}

void RoadSpline::BuildRuns() {
    const std::size_t chords = table_.size() - 1;
    runsPerGroup_ = (chordsPerGroup_ + kChordsPerRun - 1) / kChordsPerRun;
    runs_.reserve(groups_.size() * runsPerGroup_);
    for (std::size_t group = 0; group < groups_.size(); ++group) {
        const std::size_t start = group * chordsPerGroup_;
        const std::size_t end = std::min(start + chordsPerGroup_, chords);
        for (std::size_t run = 0; run < runsPerGroup_; ++run) {
            const std::size_t first = std::min(start + run * kChordsPerRun, end);
            const std::size_t last = std::min(first + kChordsPerRun, end);
            runs_.push_back(BoundsOfEntries(first, last));
        }
    }
}

RoadSpline::Sphere RoadSpline::BoundsOfEntries(std::size_t first, std::size_t last) const {
    Vector3d low = table_[first].position;
    Vector3d high = low;
    for (std::size_t k = first; k <= last; ++k) {
        const Vector3d& c = table_[k].position;
        low = {std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z)};
    }
    Sphere sphere;
    sphere.centre = (low + high) * 0.5;
    for (std::size_t k = first; k <= last; ++k) {
        sphere.radius = std::max(sphere.radius, Vector3d::Distance(table_[k].position, sphere.centre));
    }
    // Room for the rounding of the centre and of the distances measured to it.
    sphere.radius += 1e-9 * (1.0 + sphere.centre.magnitude() + sphere.radius);
    return sphere;
}

RoadSpline::Sphere RoadSpline::BoundsOfIntervals(std::size_t first, std::size_t end) const {
    // A Bezier interval lies inside the hull of its point, its forward handle, the next back handle and
    // the next point; the chords join points of the curve, so they lie inside it too.
    std::vector<Vector3d> corners;
    corners.reserve(4 * (end - first));
    for (std::size_t i = first; i < end; ++i) {
        corners.insert(corners.end(), {ToD(points_[i].position), ToD(points_[i].forwardHandle),
                                       ToD(points_[i + 1].backHandle), ToD(points_[i + 1].position)});
    }
    Vector3d low = corners.front();
    Vector3d high = corners.front();
    for (const Vector3d& c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z)};
    }
    Sphere sphere;
    sphere.centre = (low + high) * 0.5;
    for (const Vector3d& c : corners) {
        sphere.radius = std::max(sphere.radius, Vector3d::Distance(c, sphere.centre));
    }
    // Room for the rounding of the table's points and of the distances measured to them.
    sphere.radius += 1e-9 * (1.0 + sphere.centre.magnitude() + sphere.radius);
    return sphere;
}

Vector3d RoadSpline::PositionAt(double t) const {
    const std::size_t last = points_.size() - 2;
    const std::size_t i = std::min(static_cast<std::size_t>(std::max(0.0, std::floor(t))), last);
    const double u = Clamp01(t - static_cast<double>(i));
    const double v = 1.0 - u;
    const SplinePoint& a = points_[i];
    const SplinePoint& b = points_[i + 1];
    return ToD(a.position) * (v * v * v) + ToD(a.forwardHandle) * (3.0 * v * v * u) +
           ToD(b.backHandle) * (3.0 * v * u * u) + ToD(b.position) * (u * u * u);
}

Vector3d RoadSpline::TangentAt(double t) const {
    const std::size_t last = points_.size() - 2;
    const std::size_t i = std::min(static_cast<std::size_t>(std::max(0.0, std::floor(t))), last);
    const double u = Clamp01(t - static_cast<double>(i));
    const double v = 1.0 - u;
    const Vector3d p0 = ToD(points_[i].position);
    const Vector3d p1 = ToD(points_[i].forwardHandle);
    const Vector3d p2 = ToD(points_[i + 1].backHandle);
    const Vector3d p3 = ToD(points_[i + 1].position);
    Vector3d d = (p1 - p0) * (3.0 * v * v) + (p2 - p1) * (6.0 * v * u) + (p3 - p2) * (3.0 * u * u);
    if (d.sqrMagnitude() < 1e-12) {
        d = p3 - p0;  // handles sitting on their points
    }
    return d.normalized();
}

SplineSample RoadSpline::SampleAt(double t, double percent) const {
    const std::size_t last = points_.size() - 2;
    const std::size_t i = std::min(static_cast<std::size_t>(std::max(0.0, std::floor(t))), last);
    const float u = static_cast<float>(Clamp01(t - static_cast<double>(i)));
    const SplinePoint& a = points_[i];
    const SplinePoint& b = points_[i + 1];

    SplineSample sample;
    sample.position = static_cast<Vector3>(PositionAt(t));
    sample.forward = static_cast<Vector3>(TangentAt(t));
    Vector3 up = Vector3::LerpUnclamped(a.normal, b.normal, u);
    up = Vector3::Normalize(up - sample.forward * Vector3::Dot(up, sample.forward));
    if (up == Vector3::zero) {
        up = Vector3::Normalize(Vector3::ProjectOnPlane(Vector3::up, sample.forward));
    }
    sample.up = up == Vector3::zero ? Vector3::up : up;
    sample.size = a.size + (b.size - a.size) * u;
    sample.color = Color::LerpUnclamped(a.color, b.color, u);
    sample.percent = percent;
    return sample;
}

SplineSample RoadSpline::Evaluate(double percent) const {
    return EvaluateNear(percent, -1);
}

SplineSample RoadSpline::EvaluateNear(double percent, int32_t chord) const {
    if (!valid()) {
        SplineSample sample;
        if (!points_.empty()) {
            sample.position = points_.front().position;
            sample.up = points_.front().normal;
        }
        return sample;
    }
    const double clamped = Clamp01(percent);
    return SampleAt(ParameterAtDistance(clamped * length(), chord), clamped);
}

double RoadSpline::ParameterAtDistance(double distance, int32_t chord) const {
    const double total = length();
    const double d = std::clamp(distance, 0.0, total);
    std::size_t j = 0;
    // The search finds the first entry past d and takes the chord before it. Distances never fall, so a
    // chord starting at or before d whose end lies past d is that chord.
    const auto guess = static_cast<std::size_t>(chord);
    if (chord >= 0 && guess + 1 < table_.size() && table_[guess].distance <= d && d < table_[guess + 1].distance) {
        j = guess;
    } else {
        auto upper = std::upper_bound(table_.begin(), table_.end(), d,
                                      [](double value, const Entry& entry) { return value < entry.distance; });
        j = static_cast<std::size_t>(upper - table_.begin());
        j = std::clamp<std::size_t>(j, 1, table_.size() - 1) - 1;
    }
    const double span = table_[j + 1].distance - table_[j].distance;
    const double f = span > 0.0 ? Clamp01((d - table_[j].distance) / span) : 0.0;
    return (static_cast<double>(j) + f) / sampleRate_;
}

double RoadSpline::DistanceAtParameter(double t) const {
    const double k = std::clamp(t * sampleRate_, 0.0, static_cast<double>(table_.size() - 1));
    const std::size_t j = std::min(static_cast<std::size_t>(k), table_.size() - 2);
    const double f = k - static_cast<double>(j);
    return table_[j].distance + (table_[j + 1].distance - table_[j].distance) * f;
}

double RoadSpline::DistanceAt(double percent) const {
    return Clamp01(percent) * length();
}

double RoadSpline::PercentAt(double distance) const {
    const double total = length();
    return total > 0.0 ? Clamp01(distance / total) : 0.0;
}

double RoadSpline::Project(Vector3 point, bool accurate) const {
    if (!valid() || length() <= 0.0) {
        return 0.0;
    }
    const Vector3d p(point);
    double bestSq = INFINITY;
    std::size_t bestChord = 0;
    double bestU = 0.0;
    for (std::size_t j = 0; j + 1 < table_.size(); ++j) {
        double sq = 0.0;
        const double u = ChordParameter(p, table_[j].position, table_[j + 1].position, sq);
        if (sq < bestSq) {
            bestSq = sq;
            bestChord = j;
            bestU = u;
        }
    }
    return PercentOnChord(p, Nearest{bestSq, bestChord, bestU}, accurate);
}

double RoadSpline::ProjectFrom(Vector3 point, bool accurate, int32_t& chord) const {
    if (!valid() || length() <= 0.0) {
        chord = -1;
        return 0.0;
    }
    const Vector3d p(point);
    const std::size_t chords = table_.size() - 1;
    const std::size_t first = chord >= 0 && static_cast<std::size_t>(chord) < chords
                                  ? static_cast<std::size_t>(chord) / chordsPerGroup_
                                  : NearestGroup(p);
    Nearest nearest;
    // The last answer first, so that the scan can leave the chords farther than it untested.
    if (chord >= 0 && static_cast<std::size_t>(chord) < chords) {
        Consider(static_cast<std::size_t>(chord), p, nearest);
    }
    ScanGroup(first, p, nearest);
    double reach = std::sqrt(nearest.distanceSq);
    for (std::size_t cluster = 0; cluster < clusters_.size(); ++cluster) {
        // A cluster, or a group, is skipped only when all of it lies beyond the nearest chord by more
        // than rounding; a NaN point fails the test and scans every group, as Project scans every chord.
        const Sphere& outer = clusters_[cluster];
        const double outerLimit = (outer.radius + reach) * (1.0 + 1e-12);
        if ((p - outer.centre).sqrMagnitude() > outerLimit * outerLimit) {
            continue;
        }
        const std::size_t end = std::min((cluster + 1) * kGroupsPerCluster, groups_.size());
        for (std::size_t group = cluster * kGroupsPerCluster; group < end; ++group) {
            const Sphere& bounds = groups_[group];
            const double limit = (bounds.radius + reach) * (1.0 + 1e-12);
            if (group != first && !((p - bounds.centre).sqrMagnitude() > limit * limit)) {
                ScanGroup(group, p, nearest);
                reach = std::sqrt(nearest.distanceSq);
            }
        }
    }
    chord = static_cast<int32_t>(nearest.chord);
    return PercentOnChord(p, nearest, accurate);
}

std::size_t RoadSpline::NearestGroup(Vector3d point) const {
    std::size_t nearest = 0;
    double nearestGap = INFINITY;
    for (std::size_t group = 0; group < groups_.size(); ++group) {
        const double gap = GapTo(point, groups_[group].centre, groups_[group].radius);
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = group;
        }
    }
    return nearest;
}

void RoadSpline::ScanGroup(std::size_t group, Vector3d point, Nearest& nearest) const {
    const std::size_t start = group * chordsPerGroup_;
    const std::size_t end = std::min(start + chordsPerGroup_, table_.size() - 1);
    // A chord whose middle lies farther than half the chord beyond the nearest distance is farther
    // than the nearest chord, past any rounding: left untested; so are the chords of a run whose
    // sphere lies beyond it. Neither could have become the nearest, so the nearest found, and the
    // reach on the way, are those of a test of every chord. A NaN point tests every chord.
    double reach = std::sqrt(nearest.distanceSq) * (1.0 + 1e-9);
    std::size_t run = group * runsPerGroup_;
    for (std::size_t first = start; first < end; first += kChordsPerRun, ++run) {
        const Sphere& bounds = runs_[run];
        const double runLimit = (bounds.radius + reach) * (1.0 + 1e-12);
        if ((point - bounds.centre).sqrMagnitude() > runLimit * runLimit) {
            continue;
        }
        const std::size_t last = std::min(first + kChordsPerRun, end);
        for (std::size_t j = first; j < last; ++j) {
            const Entry& entry = table_[j];
            const double limit = entry.halfReach + reach;
            if ((point - entry.middle).sqrMagnitude() > limit * limit) {
                continue;
            }
            const double beforeSq = nearest.distanceSq;
            Consider(j, point, nearest);
            if (nearest.distanceSq < beforeSq) {
                reach = std::sqrt(nearest.distanceSq) * (1.0 + 1e-9);
            }
        }
    }
}

void RoadSpline::Consider(std::size_t j, Vector3d point, Nearest& nearest) const {
    double sq = 0.0;
    const double u = ChordParameter(point, table_[j].position, table_[j + 1].position, sq);
    // Chords come in any order: on a tie the earlier chord wins, as in a scan from the start.
    if (sq < nearest.distanceSq || (sq == nearest.distanceSq && j < nearest.chord)) {
        nearest = Nearest{sq, j, u};
    }
}

double RoadSpline::PercentOnChord(Vector3d point, const Nearest& nearest, bool accurate) const {
    if (accurate) {
        return PercentAt(DistanceAtParameter(RefineParameter(point, nearest.chord)));
    }
    const Entry& a = table_[nearest.chord];
    const Entry& b = table_[nearest.chord + 1];
    return PercentAt(a.distance + (b.distance - a.distance) * nearest.u);
}

double RoadSpline::RefineParameter(Vector3d point, std::size_t chord) const {
    constexpr int kSteps = 8;
    const double step = 1.0 / sampleRate_;
    const double tMax = static_cast<double>(points_.size() - 1);
    double lo = std::max(0.0, (static_cast<double>(chord) - 1.0) * step);
    double hi = std::min(tMax, (static_cast<double>(chord) + 2.0) * step);
    double best = lo;
    for (int round = 0; round < 4; ++round) {
        double bestSq = INFINITY;
        const double width = (hi - lo) / kSteps;
        Vector3d previous = PositionAt(lo);
        for (int s = 1; s <= kSteps; ++s) {
            const Vector3d next = PositionAt(lo + width * s);
            double sq = 0.0;
            const double u = ChordParameter(point, previous, next, sq);
            if (sq < bestSq) {
                bestSq = sq;
                best = lo + width * (s - 1 + u);
            }
            previous = next;
        }
        lo = std::max(0.0, best - width);
        hi = std::min(tMax, best + width);
    }
    return best;
}

double RoadSpline::Travel(double from, double distance, int direction, double& travelled) const {
    const double total = length();
    const double start = DistanceAt(from);
    const double signedStep = direction < 0 ? -distance : distance;
    const double end = std::clamp(start + signedStep, 0.0, total);
    travelled = std::abs(end - start);
    if (total <= 0.0) {
        return Clamp01(from);
    }
    return end >= total ? 1.0 : end / total;
}

double RoadSpline::CalculateLength(double from, double to) const {
    return std::abs(DistanceAt(to) - DistanceAt(from));
}

}  // namespace engine
