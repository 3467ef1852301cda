/*
 * Answers questions about the live segments as if they were one road. A global percent gives each
 * segment an equal share of 0..1 whatever its length, and the two conversion methods translate
 * between that and a segment's position and local percent. Projection looks for the nearest sample
 * over the built segments, either in full or starting from a hint that it renews for the next
 * call. Travel and length queries convert their ends to local percents and then walk the list from
 * segment to segment.
 */
#include "engine/level/LevelGenerator.h"

#include "engine/level/LevelSegment.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// The nearest sample found so far by a search over segments.
struct NearestSample {
    // Infinity lets the first sample with a finite distance win.
    float distanceSq = INFINITY;
    int32_t position = -1;
    int32_t chord = -1;
    SplineSample sample;
};

void ConsiderSegment(const LevelSegment& segment, int32_t position, int32_t chord, Vector3 point,
                     bool accurate, NearestSample& nearest) {
    // Project overwrites this function's own copy of chord, so the caller's hint keeps its value
    // unless this segment wins.
    const SplineSample sample = segment.Project(point, accurate, chord);
    const float sq = (sample.position - point).sqrMagnitude();
    // Segments come in any order: on a tie the earlier one wins, as in the full search.
    if (sq < nearest.distanceSq || (sq == nearest.distanceSq && position < nearest.position)) {
        nearest = NearestSample{sq, position, chord, sample};
    }
}

}  // namespace

LevelSegment* LevelGenerator::enteredSegment() const {
    return entered_.Get();
}

LevelSegment* LevelGenerator::GetSegment(int32_t position) const {
    return position >= 0 && position < segmentCount() ? segments_[static_cast<std::size_t>(position)]
                                                      : nullptr;
}

int32_t LevelGenerator::PositionOf(const LevelSegment& segment) const {
    const auto found = std::find(segments_.begin(), segments_.end(), &segment);
    return found == segments_.end() ? -1 : static_cast<int32_t>(found - segments_.begin());
}

bool LevelGenerator::HoldsBuiltSegment(const LevelSegment& segment) const {
    return PositionOf(segment) >= 0 && segment.isBuilt();
}

// Sums whole segments after the entered one; what is left of the entered segment itself is not
// counted.
double LevelGenerator::RoadAhead() const {
    double ahead = 0.0;
    for (int32_t position = EnteredPosition() + 1; position < segmentCount(); ++position) {
        ahead += segments_[static_cast<std::size_t>(position)]->length();
    }
    return ahead;
}

bool LevelGenerator::Project(Vector3 point, SplineSample& result, bool accurate) const {
    float bestSq = INFINITY;
    int32_t bestPosition = -1;
    SplineSample best;
    for (int32_t position = 0; position < segmentCount(); ++position) {
        const LevelSegment& segment = *segments_[static_cast<std::size_t>(position)];
        if (!segment.isBuilt()) {
            continue;
        }
        const SplineSample sample = segment.Project(point, accurate);
        const float sq = (sample.position - point).sqrMagnitude();
        // The strict comparison keeps the earlier segment on a tie, such as at a joint shared by
        // two segments. The hinted search follows the same rule.
        if (sq < bestSq) {
            bestSq = sq;
            bestPosition = position;
            best = sample;
        }
    }
    if (bestPosition < 0) {
        return false;
    }
    best.percent = LocalToGlobalPercent(bestPosition, best.percent);
    result = best;
    return true;
}

// Gives the full search's answer with less work. Measuring a likely segment first makes the best
// distance small early, so the bounds can rule out most far segments without projecting onto them.
// When nothing is found, the hint is cleared and result is left untouched.
bool LevelGenerator::Project(Vector3 point, SplineSample& result, ProjectionHint& hint, bool accurate) const {
    const int32_t hinted = HintPosition(hint);
    const int32_t first = hinted >= 0 ? hinted : NearestBoundsPosition(point);
    if (first < 0) {
        hint.Forget();
        return false;
    }
    NearestSample nearest;
    ConsiderSegment(*segments_[static_cast<std::size_t>(first)], first, hinted >= 0 ? hint.chord : -1, point,
                    accurate, nearest);
    for (int32_t position = 0; position < segmentCount(); ++position) {
        const LevelSegment& segment = *segments_[static_cast<std::size_t>(position)];
        if (position == first || !segment.isBuilt()) {
            continue;
        }
        const double bound = segment.DistanceBound(point);
        // The bound is at most the true distance, so a segment whose bound is beyond the best
        // sample cannot win. With the best at 3 m, a bound of 4 is skipped (16 > 9) and one of 2.5
        // is searched (6.25). Equal values are searched too, so that ties are settled by position.
        if (!(bound > 0.0 && bound * bound > nearest.distanceSq)) {
            ConsiderSegment(segment, position, -1, point, accurate, nearest);
        }
    }
    if (nearest.position < 0) {
        hint.Forget();
        return false;
    }
    hint.segment = Ref<LevelSegment>(segments_[static_cast<std::size_t>(nearest.position)]);
    hint.chord = nearest.chord;
    nearest.sample.percent = LocalToGlobalPercent(nearest.position, nearest.sample.percent);
    result = nearest.sample;
    return true;
}

int32_t LevelGenerator::HintPosition(const ProjectionHint& hint) const {
    const LevelSegment* segment = hint.segment.Get();
    if (segment == nullptr || !segment->isBuilt() || segments_.empty()) {
        return -1;
    }
    // Running indices are consecutive unless the level restarted from a segment: try that first.
    const int32_t guess = segment->index() - segments_.front()->index();
    // Comparing the pointers confirms the guess, so a wrong one costs only a linear search. If the
    // first live index is 40, a hinted segment with index 43 is tried at position 3. The result is
    // still -1 for a segment that is no longer in the list.
    return guess >= 0 && guess < segmentCount() && segments_[static_cast<std::size_t>(guess)] == segment
               ? guess
               : PositionOf(*segment);
}

int32_t LevelGenerator::NearestBoundsPosition(Vector3 point) const {
    int32_t nearest = -1;
    double nearestBound = INFINITY;
    for (int32_t position = 0; position < segmentCount(); ++position) {
        const LevelSegment& segment = *segments_[static_cast<std::size_t>(position)];
        if (!segment.isBuilt()) {
            continue;
        }
        const double bound = segment.DistanceBound(point);
        // The first built segment is taken whatever its bound, so -1 means that none is built.
        if (nearest < 0 || bound < nearestBound) {
            nearest = position;
            nearestBound = bound;
        }
    }
    return nearest;
}

void LevelGenerator::GlobalToLocalPercent(double global, int32_t& index, double& local) const {
    const int32_t count = segmentCount();
    if (count == 0) {
        index = 0;
        local = 0.0;
        return;
    }
    const double scaled = std::clamp(global, 0.0, 1.0) * count;
    // With 4 segments, 0.6 scales to 2.4, giving index 2 and local 0.4. A global 1.0 scales to 4,
    // which the clamp turns into index 3 with local 1.0, the end of the road rather than a segment
    // past it.
    index = std::clamp(static_cast<int32_t>(std::floor(scaled)), 0, count - 1);
    local = std::clamp(scaled - index, 0.0, 1.0);
}

double LevelGenerator::LocalToGlobalPercent(int32_t index, double local) const {
    const int32_t count = segmentCount();
    if (count == 0) {
        return 0.0;
    }
    const int32_t clamped = std::clamp(index, 0, count - 1);
    // With 4 segments, index 2 and local 0.4 give 0.6. The end of one segment and the start of the
    // next share a value: index 1 at 1.0 gives 0.5, which converts back to index 2 at 0.0.
    return std::clamp((clamped + std::clamp(local, 0.0, 1.0)) / count, 0.0, 1.0);
}

SplineSample LevelGenerator::Evaluate(double global) const {
    int32_t index = 0;
    double local = 0.0;
    GlobalToLocalPercent(global, index, local);
    const LevelSegment* segment = GetSegment(index);
    if (segment == nullptr) {
        return {};
    }
    SplineSample sample = segment->Evaluate(local);
    // The segment reports a local percent; callers of the level expect a global one.
    sample.percent = LocalToGlobalPercent(index, local);
    return sample;
}

double LevelGenerator::Travel(double from, double distance, int direction, double& travelled) const {
    travelled = 0.0;
    int32_t index = 0;
    double local = 0.0;
    GlobalToLocalPercent(from, index, local);
    if (GetSegment(index) == nullptr) {
        return from;
    }
    // A negative distance reverses the direction, so a negative direction with a negative distance
    // goes forward.
    const int step = (direction < 0) != (distance < 0.0) ? -1 : 1;
    double remaining = std::abs(distance);
    while (true) {
        double moved = 0.0;
        local = segments_[static_cast<std::size_t>(index)]->Travel(local, remaining, step, moved);
        travelled += moved;
        remaining -= moved;
        const bool atEnd = step > 0 ? local >= 1.0 : local <= 0.0;
        // Goes on only if distance is left, the segment was used up and there is a neighbour. With
        // 15 m left in this segment and 20 m to go, 15 are moved and the next is entered at 0.0
        // with 5 remaining. The tolerance keeps a rounding remainder from causing another hop.
        if (remaining <= 1e-9 || !atEnd || GetSegment(index + step) == nullptr) {
            break;
        }
        index += step;
        local = step > 0 ? 0.0 : 1.0;
    }
    return LocalToGlobalPercent(index, local);
}

double LevelGenerator::CalculateLength(double from, double to) const {
    double low = std::min(from, to);
    double high = std::max(from, to);
    int32_t first = 0;
    int32_t last = 0;
    double firstLocal = 0.0;
    double lastLocal = 0.0;
    GlobalToLocalPercent(low, first, firstLocal);
    GlobalToLocalPercent(high, last, lastLocal);
    if (GetSegment(first) == nullptr) {
        return 0.0;
    }
    if (first == last) {
        return segments_[static_cast<std::size_t>(first)]->CalculateLength(firstLocal, lastLocal);
    }
    // The ends lie in different segments: the tail of the first, the full length of those between
    // and the head of the last add up. The order of from and to does not matter.
    double length = segments_[static_cast<std::size_t>(first)]->CalculateLength(firstLocal, 1.0);
    for (int32_t position = first + 1; position < last; ++position) {
        length += segments_[static_cast<std::size_t>(position)]->length();
    }
    return length + segments_[static_cast<std::size_t>(last)]->CalculateLength(0.0, lastLocal);
}

}  // namespace engine
