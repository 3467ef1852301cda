/*
 * Shows the recorded opponents at a given time around the player's transform. AdvanceTo first
 * releases the cars of tracks that are not active, then finds a car for each active track that
 * lacks one, from the pool or the factory, and places it between two samples. Recorded positions
 * are relative to the player, so the player's car must already stand at the same time when
 * AdvanceTo runs. Slots run parallel to the tracks, and slots and pool entries name an appearance
 * by track index.
 */
#include "replay/ReplayOpponentsPlayback.h"

#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace zephrin {
namespace {

/// Samples usable for placing: times and samples pair up one to one.
int32_t SampleCount(const OpponentReplayTrack& track) {
    if (!track.times || !track.samples) {
        return 0;
    }
    return std::min(track.times->Count(), track.samples->Count());
}

/// Index of the last event at or before `time`, -1 when none (events are in time order).
template <class Event>
int32_t LastEventAt(const std::vector<Event>& events, float time) {
    // With events at 1, 2 and 2 s, time 2 gives index 2, the later of the equal pair; time 0.5
    // finds the beginning and gives 0 - 1 = -1.
    const auto after = std::upper_bound(events.begin(), events.end(), time,
                                        [](float t, const Event& event) { return t < event.time; });
    return static_cast<int32_t>(after - events.begin()) - 1;
}

CarCrashDamage* CrashDamageOf(CarController& car) {
    CarCrashDamage* crash = car.CrashDamage();
    return crash != nullptr ? crash : car.gameObject().GetComponentInChildren<CarCrashDamage>(true);
}

CarSurfaceDamage* SurfaceDamageOf(CarController& car) {
    CarSurfaceDamage* surface = car.surfaceDamage.Get();
    return surface != nullptr ? surface : car.gameObject().GetComponentInChildren<CarSurfaceDamage>(true);
}

}  // namespace

// Members are initialised in the order of their declaration, so slots_ must stay declared after
// tracks_ to take its size from the filled vector.
ReplayOpponentsPlayback::ReplayOpponentsPlayback(engine::Ref<engine::Transform> player,
                                                 std::vector<OpponentReplayTrack> tracks,
                                                 CarFactory carFactory)
    : player_(std::move(player)),
      tracks_(std::move(tracks)),
      carFactory_(std::move(carFactory)),
      slots_(tracks_.size()) {}

// Destroying the shown and pooled cars is the work of Dispose, which is not called from here.
ReplayOpponentsPlayback::~ReplayOpponentsPlayback() = default;

bool ReplayOpponentsPlayback::IsActive(const OpponentReplayTrack& track, float time) const {
    const int32_t count = SampleCount(track);
    // The count is tested first because it is 0 when an array is missing, and the times are read
    // only after that. Samples from 2 s to 5 s make a track active from 2 s to about 5.067 s, both
    // ends included.
    return count > 0 && time >= (*track.times)[0] && time <= (*track.times)[count - 1] + TrackTail;
}

void ReplayOpponentsPlayback::AdvanceTo(float time, bool apply) {
    const engine::Transform* origin = player_.Get();
    const bool placeable = origin != nullptr && std::isfinite(time);
    if (!std::isfinite(time)) {
        engine::Log::Error("ReplayOpponentsPlayback.AdvanceTo: time " + std::to_string(time) +
                           " is not a number of seconds, opponents hidden");
    }
    // Releasing in a pass of its own lets a track that starts now reuse the car of one that has
    // just ended, whichever comes first in the list.
    for (std::size_t index = 0; index < tracks_.size(); ++index) {
        if (!placeable || !IsActive(tracks_[index], time)) {
            Release(slots_[index]);
        }
    }
    if (!placeable) {
        return;
    }
    for (std::size_t index = 0; index < tracks_.size(); ++index) {
        const OpponentReplayTrack& track = tracks_[index];
        if (!IsActive(track, time)) {
            continue;
        }
        Slot& slot = slots_[index];
        // A slot whose car was destroyed from outside counts as empty as well and gets a new one.
        const bool taken = !slot.car;
        // A failed take leaves the slot empty, so it is tried again at the next call while the
        // track is active.
        if (taken && !Take(index, slot)) {
            continue;
        }
        // A car just taken may still show the damage of its earlier track, so its state is applied
        // by force.
        Place(track, slot, time, apply || taken, taken);
    }
}

void ReplayOpponentsPlayback::Release(Slot& slot) {
    if (CarController* car = slot.car.Get()) {
        if (CarSurfaceDamage* surface = slot.surfaceDamage.Get()) {
            surface->StopReplay();
        }
        car->PauseAudio();
        car->gameObject().SetActive(false);
        if (pool_.size() < PoolSize) {
            pool_.push_back(PooledCar{slot.appearance, slot.car});
        } else {
            engine::Destroy(car->gameObject());
        }
    }
    // Also resets the damage cursors, and clears a slot whose car is already gone.
    slot = Slot{};
}

bool ReplayOpponentsPlayback::Take(std::size_t track, Slot& slot) {
    // Cars destroyed from outside leave dead entries behind.
    std::erase_if(pool_, [](const PooledCar& pooled) { return !pooled.car; });
    engine::Ref<CarController> car;
    std::size_t appearance = track;
    for (auto it = pool_.rbegin(); it != pool_.rend(); ++it) {
        if (tracks_[it->appearance].SameAppearance(tracks_[track])) {
            car = it->car;
            appearance = it->appearance;
            // The base of a reverse iterator lies one past its element, so the base of the next
            // one is the element itself. The erase invalidates `it`, hence the break right after.
            pool_.erase(std::next(it).base());
            break;
        }
    }
    if (!car && carFactory_) {
        car = carFactory_(tracks_[track]);
    }
    CarController* taken = car.Get();
    if (taken == nullptr) {
        return false;
    }
    // Release has paused a pooled car, so the current audio state must be set anew.
    if (audioPlaying_) {
        taken->ResumeAudio();
    } else {
        taken->PauseAudio();
    }
    slot.car = car;
    slot.appearance = appearance;
    slot.surfaceDamage = engine::Ref<CarSurfaceDamage>(SurfaceDamageOf(*taken));
    return true;
}

// Relies on what AdvanceTo has checked: a live player transform, a live car in the slot and at
// least one sample.
void ReplayOpponentsPlayback::Place(const OpponentReplayTrack& track, Slot& slot, float time, bool force,
                                    bool taken) {
    CarController& car = *slot.car;
    const ChunkedSampleArray<float>& times = *track.times;
    // Halves the span until lo and hi are neighbours. With times 0, 1, 2, 3 and time 1.5, mid 1
    // raises lo to 1, then mid 2 lowers hi to 2, and u becomes 0.5.
    int32_t lo = 0;
    int32_t hi = SampleCount(track) - 1;
    while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (time >= times[mid]) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    float u = 0.0f;
    // A single sample, or two with the same time, would divide by zero, so u stays 0. In the tail
    // the clamp holds u at 1, the last sample's pose.
    if (hi != lo && times[hi] != times[lo]) {
        u = std::clamp((time - times[lo]) / (times[hi] - times[lo]), 0.0f, 1.0f);
    }
    const OpponentReplaySample& a = (*track.samples)[lo];
    const OpponentReplaySample& b = (*track.samples)[hi];
    // The offset is added along the world axes; the player's rotation takes no part.
    const engine::Vector3 position =
        player_->position() + engine::Vector3::Lerp(a.relativePosition, b.relativePosition, u);
    const engine::Quaternion rotation =
        engine::Quaternion::Lerp(a.rotation.ToQuaternion(), b.rotation.ToQuaternion(), u);
    car.transform().SetPositionAndRotation(position, rotation);
    engine::Rigidbody* body = car.Rigid.Get();
    if (body == nullptr) {
        body = car.gameObject().GetComponent<engine::Rigidbody>();
    }
    if (body != nullptr) {
        body->SetPosition(position);
        body->SetRotation(rotation);
        body->SetVelocity(engine::Vector3::Lerp(a.velocity, b.velocity, u));
        body->SetAngularVelocity(engine::Vector3::Lerp(a.angularVelocity, b.angularVelocity, u));
    }
    // Activated only once the pose is set, so the car does not appear where it was last left.
    if (taken) {
        car.gameObject().SetActive(true);
        car.CreateWheelSlipEffectsAsync();
        car.FreezeDriverIkDelayed();
    }
    if (CarCrashDamage* crash = CrashDamageOf(car)) {
        const int32_t k = LastEventAt(track.crashEvents, time);
        // The cursor changes only when the time crosses an event, forwards or backwards, so the
        // state is not applied again on each call. Before the first event k is -1 and the default
        // state is applied.
        if (force || k != slot.crashCursor) {
            slot.crashCursor = k;
            crash->ApplyState(
                k >= 0 ? track.crashEvents[static_cast<std::size_t>(k)].state : CarCrashDamage::State{},
                true);
        }
    }
    if (CarSurfaceDamage* surface = slot.surfaceDamage.Get()) {
        const int32_t k = LastEventAt(track.surfaceEvents, time);
        if (force || k != slot.surfaceCursor) {
            slot.surfaceCursor = k;
            if (k >= 0) {
                surface->ApplyState(track.surfaceEvents[static_cast<std::size_t>(k)].snapshot);
            } else {
                surface->ApplyState(std::nullopt);
            }
        }
    }
    const auto lerp = [u](float from, float to) { return from + (to - from) * u; };
    // Gear and lights are those of the last sample at or before the time: in the tail after the
    // track's end that is the end sample, not the one before it.
    const OpponentReplaySample& reached = time >= times[hi] ? b : a;
    car.currentGear = reached.gear;
    car.headLightsOn = reached.headlights;
    car.steerInput = lerp(a.steer, b.steer);
    car.engineRPM = lerp(a.rpm, b.rpm);
    car.gasInput = lerp(a.gas, b.gas);
    car.brakeInput = lerp(a.brake, b.brake);
    if (force) {
        car.ResetWheelEffects();
    }
}

// Stored for Take, which gives it to cars shown later; pooled cars are not touched and stay
// paused.
void ReplayOpponentsPlayback::SetAudioPlaying(bool playing) {
    audioPlaying_ = playing;
    for (const Slot& slot : slots_) {
        if (CarController* car = slot.car.Get()) {
            if (playing) {
                car->ResumeAudio();
            } else {
                car->PauseAudio();
            }
        }
    }
}

CarController* ReplayOpponentsPlayback::CarOf(std::size_t track) const {
    return track < slots_.size() ? slots_[track].car.Get() : nullptr;
}

// Tracks and factory are kept, so an AdvanceTo after this would fill the slots again.
void ReplayOpponentsPlayback::Dispose() {
    for (Slot& slot : slots_) {
        if (CarController* car = slot.car.Get()) {
            engine::Destroy(car->gameObject());
        }
        slot = Slot{};
    }
    for (const PooledCar& pooled : pool_) {
        if (CarController* car = pooled.car.Get()) {
            engine::Destroy(car->gameObject());
        }
    }
    pool_.clear();
}

}  // namespace zephrin
