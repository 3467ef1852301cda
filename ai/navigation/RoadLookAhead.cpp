/*
 * Turns the shape of the road in front of an AI car into one speed limit. TryGetMaxSpeed first
 * tries the cached limit; otherwise Scan walks the road and fills points_, distances_ and count_,
 * which the limit methods then read, so they need a finished walk. TurnLimit sets the base limit
 * from heading change, bend and slope, ApplyCrestTurnBraking may lower it where a crest is
 * followed by a turn, and GripLimit caps the result by side grip and braking distance. Curvatures
 * and headings are taken in the horizontal plane; height matters just for slopes and crests.
 */
#include "ai/navigation/RoadLookAhead.h"

#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

using engine::Vector3;

// Age and distance both end a cached answer: below 62.5 m/s the 0.08 s run out first, above it the
// 5 m do.
constexpr float kCacheSeconds = 0.08f;
constexpr float kCacheMetres = 5.0f;
constexpr float kCacheLookMetres = 5.0f;
// cos(3 degrees): a heading that has swung more than this gets a fresh scan.
constexpr float kCacheHeadingDot = 0.9986f;

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

float FlatSqr(Vector3 v) {
    return v.x * v.x + v.z * v.z;
}

// A vertical or zero forward gives the zero vector instead of a division by nearly nothing.
// Callers treat that as "no heading", and its dot product of 0 can't pass the cache's heading
// test.
Vector3 FlatHeading(Vector3 forward) {
    const Vector3 flat = Flat(forward);
    const float length = flat.magnitude();
    return length <= 0.00001f ? Vector3::zero : flat / length;
}

// The circle tangent to a flat heading that passes through the far end of the chord (dx, dz).
float TangentCircleCurvature(Vector3 heading, float dx, float dz) {
    // The cross product is chord length times the sine of the angle off the heading, so this is 2
    // sin(angle) / chord. Heading (0, 0, 1) with dx = 2, dz = 10 gives 4 / 104, a radius of 26 m.
    // The chord must not be zero; callers check its length first.
    return 2.0f * std::fabs(heading.x * dz - heading.z * dx) / (dx * dx + dz * dz);
}

// The circle through three flat points, from the chords first to second (a), second to third (b) and
// first to third (c).
float CircleCurvature(Vector3 a, Vector3 b, Vector3 c) {
    // Four times the triangle's area over the product of its sides, the cross product being twice
    // that area. Points in a line give 0. All three chords need some length.
    return 2.0f * std::fabs(a.x * b.z - a.z * b.x) / (a.magnitude() * b.magnitude() * c.magnitude());
}

// Speed between the rigid limits that the curve gives for a direction measure of 0..1.
float CurveSpeed(const OpponentCheckTurns& settings, float measure) {
    // With limits of 20 and 60 m/s, a curve value of 0.5 gives 40. The clamp keeps a curve that
    // overshoots 0..1 from leaving the limits.
    return settings.minSpeedRigid +
           (settings.maxSpeedRigid - settings.minSpeedRigid) * Clamp01(settings.dotSpeed.Evaluate(measure));
}

}  // namespace

void RoadLookAhead::Reset() {
    cacheValid_ = false;
    cachedRoad_.Reset();
    cachedFirst_.Reset();
    cachedLast_.Reset();
    cachedSegmentCount_ = 0;
}

bool RoadLookAhead::TryGetMaxSpeed(const engine::LevelGenerator* road, const engine::SplineSample& carSample,
                                   float lookDistance, const OpponentCheckTurns& settings, float stepSeconds,
                                   float carSpeed, float& limit, engine::SplineSample& end) {
    // The counters grow before the cache test, so the step now being taken counts towards the age.
    // Reversing adds no distance.
    sinceScanSeconds_ += stepSeconds;
    sinceScanMetres_ += std::max(carSpeed, 0.0f) * stepSeconds;
    const Vector3 heading = FlatHeading(carSample.forward);

    const int32_t segmentCount = road != nullptr ? road->segmentCount() : 0;
    // The end segments are compared as well as the count, because a road that gains a piece in
    // front and drops one behind keeps its count. A hit returns before `end` is written.
    if (cacheValid_ && road != nullptr && cachedRoad_.Get() == road && segmentCount > 0 &&
        segmentCount == cachedSegmentCount_ && cachedFirst_.Get() == road->segments().front() &&
        cachedLast_.Get() == road->segments().back() && sinceScanSeconds_ < kCacheSeconds &&
        sinceScanMetres_ < kCacheMetres && std::fabs(lookDistance - cachedLook_) < kCacheLookMetres &&
        Vector3::Dot(heading, cachedHeading_) > kCacheHeadingDot) {
        limit = cachedLimit_;
        return true;
    }

    const bool scanned = Scan(road, carSample, lookDistance, settings, carSpeed, limit, end);
    // A failed scan is never reused: the flag stays false and the next call walks the road again.
    cacheValid_ = scanned;
    cachedLimit_ = limit;
    cachedRoad_ = const_cast<engine::LevelGenerator*>(road);
    sinceScanSeconds_ = 0.0f;
    sinceScanMetres_ = 0.0f;
    cachedLook_ = lookDistance;
    cachedHeading_ = heading;
    cachedSegmentCount_ = segmentCount;
    if (segmentCount > 0) {
        cachedFirst_ = road->segments().front();
        cachedLast_ = road->segments().back();
    } else {
        cachedFirst_.Reset();
        cachedLast_.Reset();
    }
    return scanned;
}

bool RoadLookAhead::Scan(const engine::LevelGenerator* road, const engine::SplineSample& carSample,
                         float lookDistance, const OpponentCheckTurns& settings, float carSpeed,
                         float& limit, engine::SplineSample& end) {
    // Set before the early returns, so that a failed scan still hands back maxSpeedRigid and no
    // points.
    limit = settings.maxSpeedRigid;
    count_ = 0;
    if (road == nullptr || road->segmentCount() == 0) {
        return false;
    }
    // The walk goes one window past the look distance, since a point near the end of the look
    // still needs a chord about a window long. Look 100 m and window 30 m give 130 / 32, raised to
    // steps of 10 m, so 13 steps; look 600 m and window 40 m give 32 steps of 20 m.
    const float window = std::clamp(settings.elevationWindowMeters, 5.0f, 60.0f);
    const float look = std::clamp(lookDistance, 1.0f, 1000.0f);
    const float total = look + window;
    const float step = std::max(total / static_cast<float>(kSteps), 10.0f);

    int32_t segment = 0;
    double local = 0.0;
    road->GlobalToLocalPercent(carSample.percent, segment, local);
    points_[0] = carSample.position;
    distances_[0] = 0.0f;
    end = carSample;
    count_ = 1;
    for (int32_t i = 0; i < kSteps && distances_[static_cast<std::size_t>(i)] < total; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The last step is cut to what is left, so the walk ends at the total and not beyond it.
        const float want = std::min(step, total - distances_[at]);
        const float moved = TravelOverSegments(*road, segment, local, want, end);
        if (moved < 0.001f) {
            break;
        }
        points_[at + 1] = end.position;
        distances_[at + 1] = distances_[at] + moved;
        count_ = i + 2;
        if (moved < want - 0.001f) {
            break;  // the road ends here
        }
    }
    if (count_ < 2) {
        return false;
    }
    // The order matters: the crest step scales down the turn limit it is given, and the grip limit
    // is an independent cap on the outcome.
    const Vector3 heading = FlatHeading(carSample.forward);
    limit = ApplyCrestTurnBraking(TurnLimit(heading, look, settings), look, settings);
    limit = std::min(limit, GripLimit(heading, settings, carSpeed));
    return true;
}

// Moves up to `want` metres and returns the metres covered. `segment` and `local` are carried from
// call to call, so each step goes on where the last one stopped. In `end` just the position and
// percent move; its other fields stay those of the car's sample.
float RoadLookAhead::TravelOverSegments(const engine::LevelGenerator& road, int32_t& segment, double& local,
                                        float want, engine::SplineSample& end) const {
    float remaining = want;
    while (segment >= 0 && segment < road.segmentCount()) {
        const engine::LevelSegment* piece = road.GetSegment(segment);
        if (piece == nullptr || !piece->isBuilt()) {
            break;
        }
        double moved = 0.0;
        const double reached = piece->Travel(local, static_cast<double>(remaining), 1, moved);
        if (!std::isfinite(reached)) {
            break;
        }
        local = reached;
        end.position = piece->Evaluate(local).position;
        end.percent = road.LocalToGlobalPercent(segment, local);
        // The clamp keeps the remainder from going negative, whatever distance the segment
        // reports.
        remaining -= std::clamp(static_cast<float>(moved), 0.0f, remaining);
        // Going on to the next segment is right only from the very end of this one; stopping short
        // inside it ends the step. After the last segment the index equals the count, and a
        // further call returns 0.
        if (remaining <= 0.001f || local < 0.999999) {
            break;
        }
        ++segment;
        local = 0.0;
    }
    return want - remaining;
}

// Compares the car's heading with the chord from each point within the look to a point about a
// window farther on. The sharpest chord decides, so one tight turn anywhere in the look sets the
// limit.
float RoadLookAhead::TurnLimit(Vector3 heading, float look, const OpponentCheckTurns& settings) const {
    if (heading.sqrMagnitude() < 0.0001f) {
        return settings.maxSpeedRigid;
    }
    const int32_t n = count_;
    const float window = std::clamp(settings.elevationWindowMeters, 5.0f, 60.0f);
    const float deadZone = std::max(settings.elevationDeadZoneDegrees, 0.0f);
    const float reduction = std::clamp(settings.elevationMaxSpeedReduction, 0.0f, 0.3f);
    float headingLimit = settings.maxSpeedRigid;
    // Bend speeds are collected apart from heading speeds and joined at the end: a heading limit
    // of 30 with a bend limit of 40 gives 33, with a bend limit of 25 it stays 30.
    float bendLimit = settings.maxSpeedRigid;
    float steepest = 0.0f;
    int32_t far = 1;
    for (int32_t i = 0; i < n - 1 && distances_[static_cast<std::size_t>(i)] < look; ++i) {
        const float from = distances_[static_cast<std::size_t>(i)];
        // The far index never moves back, because the distances only grow; the search therefore
        // passes over the points once in all.
        int32_t o = std::max(i + 1, far);
        while (o < n - 1 && distances_[static_cast<std::size_t>(o)] - from < window) {
            ++o;
        }
        o = std::min(o, n - 1);
        far = o;
        const Vector3 chord = points_[static_cast<std::size_t>(o)] - points_[static_cast<std::size_t>(i)];
        const float flatLength = std::sqrt(FlatSqr(chord));
        if (flatLength < 0.01f) {
            continue;
        }
        // Near the end of the road the chord gets short and its slope unreliable, so it is left
        // out. `steepest` is a running maximum: a hill also slows the turns that come after it.
        if (distances_[static_cast<std::size_t>(o)] - from >= 0.75f * window) {
            steepest =
                std::max(steepest, std::fabs(std::atan2(chord.y, flatLength)) * engine::Mathf::Rad2Deg);
        }
        // Rounding can push the dot product just past 1, where acos would return NaN.
        const float v = std::clamp(Vector3::Dot(heading, Flat(chord) / flatLength), -1.0f, 1.0f);
        // Slope slows the car only together with a turn. A 9 degree turn gives 0.5; a slope 3
        // degrees over the dead zone gives 0.5; with a reduction of 0.2 the factor is 1 - 0.05 =
        // 0.95.
        const float turn = Clamp01((std::acos(v) * engine::Mathf::Rad2Deg - 3.0f) / 12.0f);
        const float elevation = Clamp01((steepest - deadZone) / 6.0f);
        const float factor = 1.0f - elevation * turn * reduction;
        headingLimit = std::min(headingLimit, factor * CurveSpeed(settings, std::max(v, 0.0f)));
        const float bend = BendFactor(i, o, heading, v);
        bendLimit = std::min(bendLimit, factor * CurveSpeed(settings, Clamp01(bend)));
    }
    // The bend may lift the heading limit by a tenth at most and never lowers it.
    return std::max(headingLimit, std::min(bendLimit, 1.1f * headingLimit));
}

// The cosine of the angle the road would turn over 100 m at this curvature: a 200 m radius gives
// cos(0.5) = 0.88, and about 64 m or less gives 0. Points under 5 m apart are too close for a
// steady curvature, so the heading measure `v` stands in. Point 0 has no predecessor and uses the
// heading instead.
float RoadLookAhead::BendFactor(int32_t i, int32_t o, Vector3 heading, float v) const {
    const Vector3 at = points_[static_cast<std::size_t>(i)];
    const Vector3 to = points_[static_cast<std::size_t>(o)];
    const float dx = to.x - at.x;
    const float dz = to.z - at.z;
    const float chordSqr = dx * dx + dz * dz;
    if (chordSqr < 25.0f) {
        return v;
    }
    float curvature = 0.0f;
    if (i == 0) {
        curvature = TangentCircleCurvature(heading, dx, dz);
    } else {
        const Vector3 p = points_[static_cast<std::size_t>(i - 1)];
        const Vector3 a = Flat(at - p);
        const Vector3 b = Flat(to - at);
        const Vector3 c = Flat(to - p);
        if (a.sqrMagnitude() < 25.0f || c.sqrMagnitude() < 25.0f) {
            return v;
        }
        curvature = CircleCurvature(a, b, c);
    }
    return std::cos(std::min(100.0f * curvature, engine::Mathf::PI * 0.5f));
}

// The heading limit reads only how far the road turns within the look, so it climbs back while the
// car is still in a long tight bend and lets it slide out wide. This one holds the car to the speed
// at which every bend point ahead takes no more side grip than given, braking at the given rate.
float RoadLookAhead::GripLimit(Vector3 heading, const OpponentCheckTurns& settings, float carSpeed) const {
    const float grip = settings.bendGripAcceleration;
    // A grip of zero or less switches this limit off.
    if (grip <= 0.0f || count_ < 2) {
        return settings.maxSpeedRigid;
    }
    const float brake = std::max(settings.bendBrakeDeceleration, 0.0f);
    // The brake follows the allowed speed only once the car is over it and takes a while to bite, so
    // the braking is planned to end that long before the bend point rather than at it.
    const float lead = std::max(settings.bendBrakeLeadSeconds, 0.0f) * std::max(carSpeed, 0.0f);
    // Speed squared at the bend is grip times radius, plus 2 * brake * distance for what can still
    // be braked away. Grip 8, radius 50 m, brake 5, a bend 30 m off and a lead of 10 m give
    // sqrt(400 + 200) = 24.5 m/s; at the bend itself 20. Nearly straight points set no limit,
    // which also avoids dividing by zero.
    float result = settings.maxSpeedRigid;
    const auto consider = [&](float curvature, float distance) {
        if (curvature > 1e-5f) {
            const float braking = std::max(distance - lead, 0.0f);
            result = std::min(result, std::sqrt(grip / curvature + 2.0f * brake * braking));
        }
    };
    // Where the car is: the circle tangent to the road's heading through the next point.
    const Vector3 first = Flat(points_[1] - points_[0]);
    if (first.sqrMagnitude() >= 25.0f && heading.sqrMagnitude() >= 0.0001f) {
        consider(TangentCircleCurvature(heading, first.x, first.z), 0.0f);
    }
    for (int32_t j = 1; j + 1 < count_; ++j) {
        const auto at = static_cast<std::size_t>(j);
        const Vector3 a = Flat(points_[at] - points_[at - 1]);
        const Vector3 b = Flat(points_[at + 1] - points_[at]);
        const Vector3 c = Flat(points_[at + 1] - points_[at - 1]);
        if (a.sqrMagnitude() < 25.0f || b.sqrMagnitude() < 25.0f) {
            continue;
        }
        consider(CircleCurvature(a, b, c), distances_[at]);
    }
    // Never below minSpeedRigid, unless maxSpeedRigid is lower still.
    return std::max(result, std::min(settings.minSpeedRigid, settings.maxSpeedRigid));
}

float RoadLookAhead::ApplyCrestTurnBraking(float limit, float look,
                                           const OpponentCheckTurns& settings) const {
    const int32_t n = count_;
    // A crest needs a point with a neighbour on both sides.
    if (n < 3 || !settings.crestTurnBraking || settings.crestMaxSpeedReduction <= 0.0f) {
        return limit;
    }
    const float window = std::clamp(settings.crestTurnWindowMeters, 10.0f, 60.0f);
    const float budget =
        std::max(-engine::Physics::gravity().y, 0.0f) * std::clamp(settings.crestGripBudget, 0.2f, 1.0f);
    // The crest may take off 60 percent of the limit at most, whatever the setting says.
    const float floor = limit * (1.0f - std::min(settings.crestMaxSpeedReduction, 0.6f));
    const float lowest = std::min(settings.minSpeedRigid, limit);
    float result = limit;
    int32_t far = 2;
    for (int32_t j = 1; j < n - 1 && distances_[static_cast<std::size_t>(j)] < look; ++j) {
        const auto at = static_cast<std::size_t>(j);
        const float d1 = distances_[at] - distances_[at - 1];
        const float d2 = distances_[at + 1] - distances_[at];
        if (d1 < 5.0f || d2 < 5.0f) {
            continue;
        }
        // How much the grade falls over the point.
        const float crest =
            (points_[at].y - points_[at - 1].y) / d1 - (points_[at + 1].y - points_[at].y) / d2;
        // A grade of +4 percent turning into -2 percent gives 0.06. Dips come out negative and are
        // skipped along with nearly even road.
        if (crest <= 0.01f) {
            continue;
        }
        // The turn is read from the stretch after the crest: the direction into the point against
        // the chord to about a window beyond it.
        int32_t w = std::max(j + 1, far);
        while (w < n - 1 && distances_[static_cast<std::size_t>(w)] - distances_[at] < window) {
            ++w;
        }
        w = std::min(w, n - 1);
        far = w;
        const Vector3 u = Flat(points_[at] - points_[at - 1]);
        const Vector3 t = Flat(points_[static_cast<std::size_t>(w)] - points_[at]);
        const float lengths = u.sqrMagnitude() * t.sqrMagnitude();
        if (lengths < 0.0001f) {
            continue;
        }
        const float cosine = Vector3::Dot(u, t) / std::sqrt(lengths);
        // 0 at a 2 degree turn, 1 at 10 degrees.
        float turn = (0.9993908f - cosine) / 0.014582992f;
        if (turn <= 0.0f) {
            continue;
        }
        turn = std::min(turn, 1.0f);
        // The speed at which the crest's vertical curvature uses up the grip budget.
        float crestSpeed = std::sqrt(budget / (crest / ((d1 + d2) * 0.5f)));
        // With a budget of 4.9 m/s² and 0.06 of grade lost over 10 m, the crest speed is about
        // 28.6 m/s. It is held between the floor and the incoming limit, or set to `lowest` if it
        // falls below that.
        crestSpeed = std::max(crestSpeed, floor);
        crestSpeed = crestSpeed >= lowest ? std::min(crestSpeed, limit) : lowest;
        // The sharper the turn, the more of the reduction applies: limit 40, crest speed 28.6 and
        // turn 0.5 give 34.3. The lowest crest wins.
        result = std::min(result, limit + turn * (crestSpeed - limit));
    }
    return result;
}

}  // namespace zephrin
