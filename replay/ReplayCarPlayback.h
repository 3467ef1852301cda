#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "replay/RaceReplayData.h"

#include <cstdint>
#include <memory>

namespace engine {
class FloatingOrigin;
}

namespace zephrin {

class CarController;
class CarCrashDamage;
class CarSurfaceDamage;

/// Drives one car from a recording: the player's car during a replay and the ghost car of a race.
/// Each Advance places the car at the elapsed time (position lerped, rotation by normalised lerp,
/// velocities and inputs lerped, gear of the lower sample) and shows the crash and paint damage
/// recorded up to then; at the end the car holds the last sample, stopped, off the throttle and on
/// the handbrake.
///
/// The sample interval, for records without timestamps, is the fixed physics step at construction.
/// For records with continuous positions the floating origin's shifts since construction are taken
/// off, so a ghost stays on the road while the world moves under a live race.
class ReplayCarPlayback final : public engine::Object {
public:
    /// Cursor value that makes the next Advance apply the damage state whatever it is.
    static constexpr int32_t ApplyOnNextUse = -2;
    static constexpr float MinSampleInterval = 0.0001f;

    ReplayCarPlayback(CarController& car, std::shared_ptr<const RaceReplayData> recording);
    ~ReplayCarPlayback() override;
    ReplayCarPlayback(const ReplayCarPlayback&) = delete;
    ReplayCarPlayback& operator=(const ReplayCarPlayback&) = delete;

    void Advance(float seconds);
    void Seek(float time, bool applyPose) { SeekTo(time, applyPose); }
    /// Jumps to `time` (clamped to the recording); the damage state is applied afresh at the next
    /// Advance, which `applyPose` runs at once.
    void SeekTo(float time, bool applyPose);
    void SeekNormalized(float fraction, bool applyPose);
    /// Elapsed share of the duration, 0..1 (0 for a recording without length).
    float Progress() const;
    bool IsFinished() const { return elapsed_ >= duration_; }
    float ElapsedTime() const { return elapsed_; }
    float Duration() const { return duration_; }
    /// Repairs the car's crash damage, ends its paint replay and lets go of car and recording.
    void Dispose();

    float SampleInterval() const { return sampleInterval_; }
    /// Sum of the floating origin's shifts taken off the recorded positions.
    engine::Vector3 AccumulatedShift() const { return accumulatedShift_; }

private:
    void ApplyDamage();
    void HoldLastSample(CarController& car);
    void PlaceAt(CarController& car, float frame);
    void UnregisterOriginShift();

    engine::Ref<CarController> car_;
    std::shared_ptr<const RaceReplayData> recording_;
    engine::Ref<CarCrashDamage> crashDamage_;
    engine::Ref<CarSurfaceDamage> surfaceDamage_;
    int32_t lastIndex_ = -1;
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
    int32_t crashCursor_ = ApplyOnNextUse;
    int32_t surfaceCursor_ = ApplyOnNextUse;
    float sampleInterval_ = MinSampleInterval;
    engine::Vector3 accumulatedShift_;
    engine::Ref<engine::FloatingOrigin> origin_;
    int32_t originHandler_ = 0;
};

}  // namespace zephrin
