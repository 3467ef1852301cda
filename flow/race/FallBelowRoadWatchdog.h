#pragma once

#include "engine/level/SplineSample.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class LevelSegment;
}

namespace zephrin {

class GameContext;

/// Notices a player car that has fallen through the road: more than 15 m below the surface of the
/// segment it was last on, for at least 0.5 s of game time. Checked by the play state every 0.1 s.
class FallBelowRoadWatchdog {
public:
    /// What a check found.
    enum class Verdict {
        /// Nothing to watch (no road, no usable car, or the car is on or near the surface).
        Clear,
        /// Below the surface but within the tolerated depth, or not yet long enough.
        Watching,
        /// Far below for long enough: the car must be put back on the road.
        Reset
    };

    static constexpr float kCheckIntervalSec = 0.1f;
    static constexpr float kResetDelaySec = 0.5f;
    /// Road pieces whose normal points less upward than this are steep or overturned: never judged.
    static constexpr float kMinNormalY = 0.25f;
    /// Heights at or above this (m along the road normal) count as on the road.
    static constexpr float kSurfaceToleranceM = -1.0f;
    /// Heights at or above this are tolerated without a timer.
    static constexpr float kFallDepthM = -15.0f;
    static constexpr float kMinNormalLength = 0.00001f;
    static constexpr float kTimeToleranceSec = 0.0005f;

    /// One whole check of the context's player car at game time `nowSec`.
    Verdict Check(GameContext& context, float nowSec);
    /// The height rule alone, for the tracked segment: `normalY` of the road normal, the car's
    /// height along it.
    Verdict Judge(float normalY, float heightM, float nowSec);

    /// Road normal of a sample: normalise(forward x right), zero when degenerate.
    static engine::Vector3 RoadNormal(const engine::SplineSample& sample);

    engine::LevelSegment* TrackedSegment() const { return tracked_.Get(); }
    /// Percent along the tracked segment of the last projection.
    double Percent() const { return sample_.percent; }
    bool TimerRunning() const { return timerStartSec_ >= 0.0f; }

private:
    void Forget();

    engine::Ref<engine::LevelSegment> tracked_;
    engine::SplineSample sample_{};
    /// Chord the last projection ended on: the next search starts there.
    int32_t chord_ = -1;
    /// Game time at which the car was first seen far below; -1 = not running.
    float timerStartSec_ = -1.0f;
};

}  // namespace zephrin
