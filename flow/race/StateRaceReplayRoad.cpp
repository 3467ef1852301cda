/*
 * Turns a point in a replay into a distance along the road and a world position, and records which
 * stretch of road each generated segment covers. SpanAt finds the two samples around a time, and
 * RoadDistanceAt and PositionAt blend between them. Segment tracking takes in the generator's
 * present segments, then follows its add and remove events, laying the ranges end to end from 0.
 * FindSegmentAt joins the two halves by looking up a road distance in those ranges.
 */
#include "flow/race/StateRaceReplay.h"

#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "flow/race/StateRaceReplayInternal.h"
#include "replay/RaceReplayData.h"
#include "replay/ReplayCarPlayback.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zephrin {

using namespace replay_detail;

namespace {

int32_t PositionCount(const RaceReplayData& replay) {
    return replay.positions ? replay.positions->Count() : 0;
}

float Lerp(float a, float b, float u) {
    return a + (b - a) * u;
}

engine::Vector3 Scaled(engine::Vector3 v, engine::Vector3 factors) {
    return {v.x * factors.x, v.y * factors.y, v.z * factors.z};
}

/// The step the previous sample's velocity makes until the next sample.
engine::Vector3 ExpectedStep(const RaceReplayData& replay, int32_t previous, float sampleInterval) {
    // With no velocity to go by, the car is taken to have stood still between the two samples.
    if (!replay.velocities || previous >= replay.velocities->Count()) {
        return engine::Vector3::zero;
    }
    // Positions may outnumber the samples of an odd recording: past the timestamps the interval holds.
    const bool timed = replay.HasUsableTimestamps() && previous + 1 < replay.timestamps->Count();
    // At 50 m/s over an interval of 0.02 s the step is 1 m.
    const float dt = timed ? (*replay.timestamps)[previous + 1] - (*replay.timestamps)[previous] : sampleInterval;
    return (*replay.velocities)[previous] * dt;
}

}  // namespace

// ---- Mapping a replay time onto the road ---------------------------------------------------------------

StateRaceReplay::SampleSpan StateRaceReplay::SpanAt(const RaceReplayData& replay, float time, float sampleInterval) {
    // An empty replay gives 0 here, not -1, which keeps the clamp bounds in order. The span then
    // names sample 0, which does not exist, so callers check the count before indexing.
    const int32_t last = std::max(PositionCount(replay), 1) - 1;
    const float x = replay.FrameAtTime(time, sampleInterval);
    SampleSpan span;
    // With 11 samples, x = 3.25 gives i = 3, j = 4 and u = 0.25. Past the end, x = 12 gives i = j
    // = 10, which holds the last sample.
    span.i = std::clamp(static_cast<int32_t>(std::floor(x)), 0, last);
    span.j = std::min(span.i + 1, last);
    span.u = std::clamp(x - static_cast<float>(span.i), 0.0f, 1.0f);
    return span;
}

float StateRaceReplay::RoadDistanceAt(const RaceReplayData& replay, const std::vector<float>& pathDistances,
                                      float endRoadDistance, SampleSpan span, float fraction) {
    const int32_t count = PositionCount(replay);
    // Recorded road distances come first, but only when there is one for each position, because
    // the span's indices were clamped to the position count.
    if (count > 0 && replay.roadDistances && replay.roadDistances->Count() == count) {
        return std::max(Lerp((*replay.roadDistances)[span.i], (*replay.roadDistances)[span.j], span.u), 0.0f);
    }
    if (pathDistances.empty()) {
        return endRoadDistance * fraction;
    }
    const float driven = pathDistances.back();
    // The car hardly moved, so dividing by the driven length would be meaningless or a division by
    // zero. The fraction of the replay stands in for it.
    if (driven <= kRangeTolerance) {
        return endRoadDistance * fraction;
    }
    const auto last = static_cast<int32_t>(pathDistances.size()) - 1;
    // The path list comes from the caller and may be shorter than the positions, so both indices
    // are limited to its own end.
    const float at = Lerp(pathDistances[static_cast<std::size_t>(std::min(span.i, last))],
                          pathDistances[static_cast<std::size_t>(std::min(span.j, last))], span.u);
    // The driven path is scaled so that its end meets endRoadDistance. With 2000 m driven on 1800
    // m of road, 500 m along the path becomes 450 m.
    return at * endRoadDistance / driven;
}

engine::Vector3 StateRaceReplay::PositionAt(const RaceReplayData& replay, SampleSpan span) {
    if (PositionCount(replay) == 0) {
        return engine::Vector3::zero;
    }
    return engine::Vector3::Lerp((*replay.positions)[span.i], (*replay.positions)[span.j], span.u);
}

std::vector<float> StateRaceReplay::BuildPathDistances(const RaceReplayData& replay) {
    const int32_t count = PositionCount(replay);
    // One running total per position, starting at 0; a replay without positions gives an empty
    // list, which RoadDistanceAt accepts.
    std::vector<float> path(static_cast<std::size_t>(count), 0.0f);
    for (int32_t k = 0; k + 1 < count; ++k) {
        const float step = engine::Vector3::Distance((*replay.positions)[k + 1], (*replay.positions)[k]);
        const auto at = static_cast<std::size_t>(k);
        // A step longer than kMaxDrivenStep is a jump in the coordinates and not driving, so it
        // adds nothing to the total.
        path[at + 1] = path[at] + (step <= kMaxDrivenStep ? step : 0.0f);
    }
    return path;
}

int32_t StateRaceReplay::NormalizeOriginJumps(RaceReplayData& replay, engine::Vector3 axisFactors,
                                              float sampleInterval) {
    const int32_t count = PositionCount(replay);
    if (replay.originCompensated || count < 2) {
        return 0;
    }
    const ChunkedSampleArray<engine::Vector3>& raw = *replay.positions;
    std::vector<engine::Vector3> adjusted = raw.ToVector();
    engine::Vector3 offset = engine::Vector3::zero;
    int32_t jumps = 0;
    for (int32_t k = 1; k < count; ++k) {
        // Jumps are looked for in the raw samples. The adjusted ones carry the offset on one side
        // of the pair only, which would look like another jump.
        const engine::Vector3 previous = raw[k - 1];
        const engine::Vector3 next = raw[k];
        if (engine::Vector3::Distance(next, previous) > kMaxDrivenStep) {
            ++jumps;
            // The offset grows by the gap between where the car should have been and where the
            // sample puts it. From z = 1000 with an expected step of 1, a sample at z = 1 adds
            // 1000 and is moved to 1001. An axis with factor 0 is left as recorded.
            offset += Scaled(previous + ExpectedStep(replay, k - 1, sampleInterval) - next, axisFactors);
        }
        // The offset stays in force for the later samples too, since they share the shifted origin
        // until the next jump.
        adjusted[static_cast<std::size_t>(k)] = next + offset;
    }
    if (jumps > 0) {
        // A new track: the samples may be shared with the recorder's own buffer.
        replay.positions = ChunkedSampleArray<engine::Vector3>::FromArray(std::move(adjusted));
        engine::Log::Info("Replay normalized " + std::to_string(jumps) + " FloatingOrigin position jumps.");
    }
    return jumps;
}

float StateRaceReplay::RoadDistanceAt(float fraction) {
    const ReplayStateFields& s = ReplayState();
    if (!s.replay) {
        return 0.0f;
    }
    // Without a car playback the time becomes 0 and the first sample is used, though the distance
    // fallbacks still work from the fraction.
    const float duration = s.carPlayback ? s.carPlayback->Duration() : 0.0f;
    return RoadDistanceAt(*s.replay, s.pathDistances, s.endRoadDistance,
                          SpanAt(*s.replay, fraction * duration, s.savedFixedDeltaTime), fraction);
}

engine::Vector3 StateRaceReplay::PositionAt(float fraction) {
    const ReplayStateFields& s = ReplayState();
    if (!s.replay) {
        return engine::Vector3::zero;
    }
    const float duration = s.carPlayback ? s.carPlayback->Duration() : 0.0f;
    return PositionAt(*s.replay, SpanAt(*s.replay, fraction * duration, s.savedFixedDeltaTime));
}

float StateRaceReplay::EndRoadDistance() {
    return ReplayState().endRoadDistance;
}

const std::vector<float>& StateRaceReplay::PathDistances() {
    return ReplayState().pathDistances;
}

// ---- Segment tracking -----------------------------------------------------------------------------------

void StateRaceReplay::StartSegmentTracking() {
    ReplayStateFields& s = ReplayState();
    // Drops old handlers and ranges and sets the running distance to 0, so starting twice cannot
    // count a segment twice.
    StopSegmentTracking();
    engine::LevelGenerator* generator = Generator();
    if (generator == nullptr) {
        return;
    }
    for (engine::LevelSegment* segment : generator->segments()) {
        AddSegmentRange(*segment);
    }
    // Kept so that the handlers are later removed from the generator they were added to, even if
    // Generator() returns another one by then.
    s.trackedGenerator = engine::Ref<engine::LevelGenerator>(*generator);
    s.trackAddedId = generator->onSegmentAdded.Add([](engine::LevelSegment& segment) { AddSegmentRange(segment); });
    s.trackRemovedId =
        generator->onSegmentRemoved.Add([](engine::LevelSegment& segment) { RemoveSegmentRanges(segment); });
}

void StateRaceReplay::AddSegmentRange(engine::LevelSegment& segment) {
    ReplayStateFields& s = ReplayState();
    // Segments must arrive in road order, since each range starts where the last one ended.
    // Lengths of 100 and 80 give 0 to 100 and 100 to 180.
    const auto length = static_cast<float>(segment.CalculateLength(0.0, 1.0));
    s.segmentRanges.push_back({engine::Ref<engine::LevelSegment>(segment), s.generatedDistance,
                               s.generatedDistance + length});
    s.generatedDistance += length;
}

void StateRaceReplay::RemoveSegmentRanges(engine::LevelSegment& segment) {
    // generatedDistance is not lowered: it marks the far end of the road, and the ranges that
    // remain keep their distances.
    std::erase_if(ReplayState().segmentRanges,
                  [&segment](const ReplaySegmentRange& range) { return range.segment.Get() == &segment; });
}

void StateRaceReplay::StopSegmentTracking() {
    ReplayStateFields& s = ReplayState();
    // If the generator is already gone, its events went with it and only the fields need clearing.
    if (engine::LevelGenerator* generator = s.trackedGenerator.Get()) {
        generator->onSegmentAdded.Remove(s.trackAddedId);
        generator->onSegmentRemoved.Remove(s.trackRemovedId);
    }
    s.trackedGenerator.Reset();
    s.trackAddedId = 0;
    s.trackRemovedId = 0;
    s.segmentRanges.clear();
    s.generatedDistance = 0.0f;
}

const StateRaceReplay::ReplaySegmentRange* StateRaceReplay::FindSegmentAt(float distance) {
    const engine::LevelGenerator* generator = Generator();
    // The result points into segmentRanges, so it holds only until a range is added or removed. A
    // caller that suspends must copy the segment reference first.
    const ReplaySegmentRange* best = nullptr;
    float bestGap = 0.0f;
    for (const ReplaySegmentRange& range : ReplayState().segmentRanges) {
        const engine::LevelSegment* segment = range.segment.Get();
        // Ranges can outlive their segment or name one the generator no longer holds; neither
        // offers road to stand on.
        if (segment == nullptr || generator == nullptr || generator->PositionOf(*segment) < 0) {
            continue;
        }
        // The gap is 0 inside a range and otherwise the distance to its nearer end: for 100 to
        // 180, a target of 97 has a gap of 3.
        const float gap = distance < range.from ? range.from - distance
                          : distance > range.to ? distance - range.to
                                                : 0.0f;
        // On a shared border both ranges have gap 0, and the strict comparison keeps the one
        // listed first.
        if (gap <= kRangeTolerance && (best == nullptr || gap < bestGap)) {
            best = &range;
            bestGap = gap;
        }
    }
    return best;
}

float StateRaceReplay::FirstTrackedDistance() {
    const ReplayStateFields& s = ReplayState();
    bool found = false;
    float first = 0.0f;
    for (const ReplaySegmentRange& range : s.segmentRanges) {
        if (range.segment && (!found || range.from < first)) {
            first = range.from;
            found = true;
        }
    }
    // With no live segment left, the whole generated length counts as behind, so a seek to a
    // target well inside it rebuilds the road.
    return found ? first : s.generatedDistance;
}

float StateRaceReplay::GeneratedDistance() {
    return ReplayState().generatedDistance;
}

const std::vector<StateRaceReplay::ReplaySegmentRange>& StateRaceReplay::SegmentRanges() {
    return ReplayState().segmentRanges;
}

}  // namespace zephrin
