#pragma once

#include "car/tuning/GhostTuning.h"
#include "engine/math/Vector3.h"
#include "replay/OpponentReplayTrack.h"
#include "replay/ReplayRotation.h"
#include "replay/ReplayTracks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zephrin {

/// One recorded race: the car and its look and tuning, and the samples of its run. The recorder
/// that fills it is not built yet, so every recording is empty.
struct RaceReplayData {
    std::string carKey;
    std::vector<int32_t> customizationItemIds;
    GhostTuning ghostTuning;
    std::vector<engine::Vector3> positions;
    std::vector<ReplayRotation> rotations;
    /// Road distance per sample, when present.
    std::vector<float> roadDistances;
    std::vector<engine::Vector3> velocities;
    /// Sample times, seconds; empty: samples are one step apart.
    std::vector<float> timestamps;
    /// Positions were corrected for the floating origin's shifts.
    bool originCompensated = false;
    std::vector<ReplayEffectEvent> effectEvents;
    std::vector<TrafficReplayTrack> trafficTracks;
    std::vector<OpponentReplayTrack> opponentTracks;

    std::size_t SampleCount() const { return positions.size(); }
    /// Fractional sample index at `time` with samples `stepLength` apart, at most the last
    /// sample; 0 for an empty recording.
    double FrameAtTime(float time, float stepLength) const;
};

}  // namespace zephrin
