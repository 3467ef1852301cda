#pragma once

#include "car/CarCrashDamage.h"
#include "car/CarSurfaceDamage.h"
#include "car/tuning/GhostTuning.h"
#include "engine/math/Vector3.h"
#include "replay/ChunkedSampleBuffer.h"
#include "replay/OpponentReplayTrack.h"
#include "replay/ReplayEffectEvent.h"
#include "replay/ReplayRotation.h"
#include "replay/TrafficReplayTrack.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zephrin {

/// One recorded race held in memory: the player car's sampled motion and inputs, the traffic and
/// opponent tracks, the effect, crash and surface-damage events, and what rebuilds the car.
///
/// A record built by the recorder has every per-sample player track with `frameCount` entries,
/// strictly increasing timestamps and event times no later than the last one. A record read from a
/// ghost file has no events and no opponents, and older files lack the later tracks: an absent
/// (nullopt) array or track reads as empty everywhere.
struct RaceReplayData {
    static constexpr int32_t CurrentVersion = 4;

    std::optional<std::vector<ReplayEffectEvent>> effectEvents;
    std::optional<std::vector<CarCrashDamage::ReplayEvent>> crashEvents;
    std::optional<std::vector<CarSurfaceDamage::ReplayEvent>> surfaceEvents;
    int32_t version = CurrentVersion;
    /// Key of the player's car in the car data.
    std::string carKey;
    std::vector<int32_t> customizationItems;
    /// Number of player samples.
    int32_t frameCount = 0;
    /// Recording time of each player sample, s.
    std::optional<ChunkedSampleArray<float>> timestamps;
    /// Positions are continuous world positions (the floating origin's shifts added back).
    bool originCompensated = false;
    std::optional<std::vector<OpponentReplayTrack>> opponents;
    std::optional<ChunkedSampleArray<engine::Vector3>> positions;
    std::optional<ChunkedSampleArray<ReplayRotation>> rotations;
    /// Distance along the road, m, never below 0.
    std::optional<ChunkedSampleArray<float>> roadDistances;
    std::optional<ChunkedSampleArray<engine::Vector3>> velocities;
    std::optional<ChunkedSampleArray<engine::Vector3>> angularVelocities;
    std::optional<ChunkedSampleArray<float>> steer;
    std::optional<ChunkedSampleArray<float>> brake;
    std::optional<ChunkedSampleArray<float>> gas;
    std::optional<ChunkedSampleArray<int32_t>> gear;
    std::optional<ChunkedSampleArray<float>> rpm;
    std::optional<ChunkedSampleArray<float>> handbrake;
    std::optional<std::vector<TrafficReplayTrack>> traffic;
    GhostTuning tuning;

    /// Fractional player-sample index at `time`, s: from the timestamps when there is one per
    /// sample, else `time` / `sampleInterval`; always within 0 .. frameCount - 1 (0 when empty).
    float FrameAtTime(float time, float sampleInterval) const;
    /// Timestamps present with one per sample.
    bool HasUsableTimestamps() const { return timestamps && timestamps->Count() == frameCount; }
};

}  // namespace zephrin
