/*
 * Drives a car through a recorded race by writing poses, inputs and damage straight into it.
 * Advance moves the clock, applies the damage due at that time, then either blends the two samples
 * around it or, at the end, holds the last one. Seeking sets the clock and makes the damage apply
 * again. A floating-origin handler sums the shifts that happen meanwhile, and each placement
 * subtracts that sum from the recorded position. Dispose restores the car's damage state and lets
 * go of everything, after which Advance no longer touches the car.
 */
#include "replay/ReplayCarPlayback.h"

#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zephrin {
namespace {

/// A sample of a track that may be absent or shorter than the record says: reads as `fallback`.
template <class T>
T At(const std::optional<ChunkedSampleArray<T>>& track, int32_t index, T fallback) {
    return track && index >= 0 && index < track->Count() ? (*track)[index] : fallback;
}

engine::Quaternion RotationAt(const RaceReplayData& record, int32_t index) {
    return At(record.rotations, index, ReplayRotation{}).ToQuaternion();
}

/// Index of the last event at or before `time`, -1 when none. The recorder writes events in time
/// order, so the search can halve.
template <class Event>
int32_t LastEventAt(const std::optional<std::vector<Event>>& events, float time) {
    // Of events with equal times the last one wins: with times 1, 3, 3, 5, a time of 3 gives index
    // 2 and 0.5 gives -1. An empty list also gives -1.
    if (!events) {
        return -1;
    }
    const auto after = std::upper_bound(events->begin(), events->end(), time,
                                        [](float t, const Event& event) { return t < event.time; });
    return static_cast<int32_t>(after - events->begin()) - 1;
}

engine::Rigidbody* BodyOf(CarController& car) {
    if (engine::Rigidbody* body = car.Rigid.Get()) {
        return body;
    }
    return car.gameObject().GetComponent<engine::Rigidbody>();
}

void SetPose(CarController& car, engine::Vector3 position, engine::Quaternion rotation,
             engine::Vector3 velocity, engine::Vector3 angularVelocity) {
    // Transform and body are both written so that they agree; without a body the velocities are
    // dropped.
    car.transform().SetPositionAndRotation(position, rotation);
    if (engine::Rigidbody* body = BodyOf(car)) {
        body->SetPosition(position);
        body->SetRotation(rotation);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(angularVelocity);
    }
}

// Applied before std::max or std::clamp, since a NaN can pass through their comparisons unchanged.
float FiniteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

ReplayCarPlayback::ReplayCarPlayback(CarController& car, std::shared_ptr<const RaceReplayData> recording)
    : car_(&car), recording_(std::move(recording)) {
    sampleInterval_ = std::max(FiniteOr(engine::Time::fixedDeltaTime(), 0.0f), MinSampleInterval);
    CarCrashDamage* crash = car.CrashDamage();
    crashDamage_ = engine::Ref<CarCrashDamage>(
        crash != nullptr ? crash : car.gameObject().GetComponentInChildren<CarCrashDamage>(true));
    CarSurfaceDamage* surface = car.surfaceDamage.Get();
    surfaceDamage_ = engine::Ref<CarSurfaceDamage>(
        surface != nullptr ? surface : car.gameObject().GetComponentInChildren<CarSurfaceDamage>(true));
    // Without a recording the object still exists, but Advance never moves the car.
    if (!recording_) {
        return;
    }
    lastIndex_ = recording_->frameCount - 1;
    if (lastIndex_ >= 0) {
        // Without usable timestamps the samples count as evenly spaced, and the length is the
        // number of gaps: 101 frames at 0.02 s last 2 s.
        duration_ = recording_->HasUsableTimestamps() ? (*recording_->timestamps)[lastIndex_]
                                                      : sampleInterval_ * static_cast<float>(lastIndex_);
        duration_ = std::max(FiniteOr(duration_, 0.0f), 0.0f);
    }
    // Only continuous positions need the world's shifts taken off again.
    if (recording_->originCompensated) {
        if (engine::FloatingOrigin* origin = engine::FindObjectOfType<engine::FloatingOrigin>(true)) {
            origin_ = engine::Ref<engine::FloatingOrigin>(*origin);
            const engine::Ref<ReplayCarPlayback> self(this);
            // The handler only adds up; the car is moved by the next placement. It goes through a
            // handle, not a bare this, and checks it at each call.
            originHandler_ = origin->AddHandler([self](engine::Vector3 shift) {
                if (ReplayCarPlayback* playback = self.Get()) {
                    playback->accumulatedShift_ += shift;
                }
            });
        }
    }
}

ReplayCarPlayback::~ReplayCarPlayback() {
    UnregisterOriginShift();
}

// A handler id of 0 means none is registered, so calling this from both Dispose and the destructor
// is harmless.
void ReplayCarPlayback::UnregisterOriginShift() {
    if (engine::FloatingOrigin* origin = origin_.Get(); origin != nullptr && originHandler_ != 0) {
        origin->RemoveHandler(originHandler_);
    }
    origin_.Reset();
    originHandler_ = 0;
}

// Never runs backwards: negative or non-finite steps count as 0, which still applies the current
// pose again. The clamp relies on duration_ not being negative, which the constructor ensures.
void ReplayCarPlayback::Advance(float seconds) {
    const float step = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    elapsed_ = std::clamp(elapsed_ + step, 0.0f, duration_);
    CarController* car = car_.Get();
    if (!recording_ || car == nullptr) {
        return;
    }
    ApplyDamage();
    if (lastIndex_ < 0) {
        return;  // nothing recorded to show
    }
    // Also the path of a recording with no length, such as one with a single timestampless frame.
    if (elapsed_ >= duration_) {
        HoldLastSample(*car);
        return;
    }
    PlaceAt(*car, recording_->FrameAtTime(elapsed_, sampleInterval_));
}

void ReplayCarPlayback::ApplyDamage() {
    const RaceReplayData& record = *recording_;
    if (CarCrashDamage* crash = crashDamage_.Get()) {
        const int32_t k = LastEventAt(record.crashEvents, elapsed_);
        // Each event is a whole state, so it is applied only when the index changes, and events
        // jumped over are not needed: a step from 0.9 to 1.2 s past events at 1.0 and 1.1 applies
        // just the second. Before the first event the default state is used.
        if (k != crashCursor_) {
            crashCursor_ = k;
            crash->ApplyState(
                k >= 0 ? (*record.crashEvents)[static_cast<std::size_t>(k)].state : CarCrashDamage::State{},
                true);
        }
    }
    if (CarSurfaceDamage* surface = surfaceDamage_.Get()) {
        const int32_t k = LastEventAt(record.surfaceEvents, elapsed_);
        if (k != surfaceCursor_) {
            surfaceCursor_ = k;
            if (k >= 0) {
                surface->ApplyState((*record.surfaceEvents)[static_cast<std::size_t>(k)].snapshot);
            } else {
                surface->ApplyState(std::nullopt);
            }
        }
    }
}

void ReplayCarPlayback::HoldLastSample(CarController& car) {
    const RaceReplayData& record = *recording_;
    const int32_t last = lastIndex_;
    SetPose(car, At(record.positions, last, engine::Vector3::zero) - accumulatedShift_,
            RotationAt(record, last), engine::Vector3::zero, engine::Vector3::zero);
    car.steerInput = At(record.steer, last, 0.0f);
    car.brakeInput = At(record.brake, last, 0.0f);
    car.currentGear = At(record.gear, last, int32_t{0});
    car.engineRPM = At(record.rpm, last, 0.0f);
    // Gas and handbrake ignore the recording here, and the velocities above are zero, so the car
    // stays put at the end.
    car.gasInput = 0.0f;
    car.handbrakeInput = 1.0f;
}

void ReplayCarPlayback::PlaceAt(CarController& car, float frame) {
    const RaceReplayData& record = *recording_;
    const int32_t i = std::clamp(static_cast<int32_t>(std::floor(frame)), 0, lastIndex_);
    // A frame that rounds onto the last sample must not read one past it.
    const int32_t j = std::min(i + 1, lastIndex_);
    // Leaves the range 0 to 1 only when the index above was clamped. Frame 12.25 gives samples 12
    // and 13 with a weight of 0.25, so gas values 0.4 and 0.8 blend to 0.5.
    const float u = frame - static_cast<float>(i);
    const float uc = std::clamp(u, 0.0f, 1.0f);
    const auto lerp = [uc](float a, float b) { return a + (b - a) * uc; };
    const auto lerpTrack = [&](const std::optional<ChunkedSampleArray<float>>& track) {
        return lerp(At(track, i, 0.0f), At(track, j, 0.0f));
    };
    const auto lerpVector = [&](const std::optional<ChunkedSampleArray<engine::Vector3>>& track) {
        return engine::Vector3::Lerp(At(track, i, engine::Vector3::zero), At(track, j, engine::Vector3::zero),
                                     uc);
    };
    SetPose(car, lerpVector(record.positions) - accumulatedShift_,
            engine::Quaternion::Lerp(RotationAt(record, i), RotationAt(record, j), u),
            lerpVector(record.velocities), lerpVector(record.angularVelocities));
    car.steerInput = lerpTrack(record.steer);
    car.brakeInput = lerpTrack(record.brake);
    car.gasInput = lerpTrack(record.gas);
    car.engineRPM = lerpTrack(record.rpm);
    car.handbrakeInput = lerpTrack(record.handbrake);
    // Gears are whole numbers, so the earlier sample's gear holds until the next sample is
    // reached.
    car.currentGear = At(record.gear, i, int32_t{0});
}

void ReplayCarPlayback::SeekTo(float time, bool applyPose) {
    elapsed_ = std::isfinite(time) ? std::clamp(time, 0.0f, duration_) : 0.0f;
    // Forgets which events were applied, so the next ApplyDamage applies its state even if the
    // index is the same as before the seek.
    crashCursor_ = ApplyOnNextUse;
    surfaceCursor_ = ApplyOnNextUse;
    if (applyPose) {
        Advance(0.0f);
    }
}

void ReplayCarPlayback::SeekNormalized(float fraction, bool applyPose) {
    const float clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    SeekTo(clamped * duration_, applyPose);
}

// A recording with no length reports 0, even while its last sample is held.
float ReplayCarPlayback::Progress() const {
    return duration_ > 0.0f ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 0.0f;
}

// The damage components must be reset before their handles are dropped. The destructor only
// unregisters the handler, so without this call the car keeps its replayed damage.
void ReplayCarPlayback::Dispose() {
    UnregisterOriginShift();
    if (CarCrashDamage* crash = crashDamage_.Get()) {
        crash->Repair();
    }
    if (CarSurfaceDamage* surface = surfaceDamage_.Get()) {
        surface->StopReplay();
    }
    crashDamage_.Reset();
    surfaceDamage_.Reset();
    car_.Reset();
    recording_.reset();
}

}  // namespace zephrin
