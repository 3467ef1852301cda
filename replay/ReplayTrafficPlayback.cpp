/*
 * Shows recorded traffic by posing borrowed vehicles around the player car at a given time.
 * AdvanceTo and Seek both reject times that are not finite, then hand over to PlaceAll, which
 * walks tracks and slots in parallel: slot i holds the vehicle lent for track i. A vehicle is
 * borrowed when the time enters its track, posed between two neighbouring samples and released
 * when the time leaves. The player car must already stand at its pose for the same time, since
 * each position is an offset from it.
 */
#include "replay/ReplayTrafficPlayback.h"

#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace zephrin {
namespace {

/// The last index with times[k] <= time; 0 when time is before all.
int32_t LastSampleAt(const ChunkedSampleArray<float>& times, float time) {
    // Binary search over ascending times; the array must not be empty. With times 0, 1, 2 and time
    // 1.5, mid is 1 and lo becomes 1, then mid is 2 and hi becomes 1, so the result is 1.
    int32_t lo = 0;
    int32_t hi = times.Count() - 1;
    if (time < times[0]) {
        return 0;
    }
    while (lo < hi) {
        // Rounds up on purpose: with lo 1 and hi 2, rounding down would give mid 1 again and `lo =
        // mid` would loop forever.
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if (times[mid] <= time) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

// NaN has to be stopped here: it compares false with everything, so the range test in PlaceAll
// would let it through as a time inside every track.
bool UsableTime(float time, const char* operation) {
    if (std::isfinite(time)) {
        return true;
    }
    engine::Log::Error(std::string("ReplayTrafficPlayback.") + operation + ": time " + std::to_string(time) +
                       " is not a number of seconds, traffic hidden");
    return false;
}

}  // namespace

// The slots are sized from the member `tracks_`, which is declared before `slots_` and so already
// filled; the parameter is moved from by then.
ReplayTrafficPlayback::ReplayTrafficPlayback(engine::Ref<engine::Transform> player,
                                             std::vector<TrafficReplayTrack> tracks)
    : player_(std::move(player)), tracks_(std::move(tracks)), slots_(tracks_.size()) {}

ReplayTrafficPlayback::~ReplayTrafficPlayback() = default;

void ReplayTrafficPlayback::AdvanceTo(float time) {
    if (!UsableTime(time, "AdvanceTo")) {
        Stop();  // nothing can be placed at such a time, and it must not become the last one
        return;
    }
    // Stays 0 on the first call and after a step back, when no time has passed for the vehicles.
    // From 2.0 to 2.5 it is 0.5.
    float delta = 0.0f;
    if (lastTime_ && time < *lastTime_) {
        ReleaseAll();
    } else if (lastTime_) {
        delta = std::max(time - *lastTime_, 0.0f);
    }
    PlaceAll(time, delta);
    lastTime_ = time;
}

void ReplayTrafficPlayback::Seek(float time) {
    if (!UsableTime(time, "Seek")) {
        Stop();
        return;
    }
    ReleaseAll();
    // Delta 0, so the jump is not passed on as driving time.
    PlaceAll(time, 0.0f);
    lastTime_ = time;
}

void ReplayTrafficPlayback::Stop() {
    ReleaseAll();
    // Without a last time, the next AdvanceTo starts with a delta of 0.
    lastTime_.reset();
}

TrafficLaneRunner* ReplayTrafficPlayback::VehicleOf(std::size_t track) const {
    return track < slots_.size() ? slots_[track].runner.Get() : nullptr;
}

bool ReplayTrafficPlayback::Owns(const Slot& slot) {
    // A vehicle the controller already took back (and maybe spawned again) is no longer ours.
    const TrafficLaneRunner* runner = slot.runner.Get();
    return runner != nullptr && runner->frozen() && runner->SpawnGeneration() == slot.generation;
}

// Can be called on an empty slot. The reference is dropped even when the vehicle is no longer
// ours; only the hand-back is skipped then.
void ReplayTrafficPlayback::Release(Slot& slot) {
    if (Owns(slot)) {
        TrafficController::ReleaseReplayRunner(slot.runner.Get());
    }
    slot.runner.Reset();
}

void ReplayTrafficPlayback::ReleaseAll() {
    for (Slot& slot : slots_) {
        Release(slot);
    }
}

void ReplayTrafficPlayback::PlaceAll(float time, float delta) {
    const engine::Transform* origin = player_.Get();
    // Without the player car there is no origin for the offsets, so no vehicle may stay on the
    // road.
    if (origin == nullptr) {
        ReleaseAll();
        return;
    }
    const engine::Vector3 originPosition = origin->position();
    for (std::size_t index = 0; index < tracks_.size(); ++index) {
        const TrafficReplayTrack& track = tracks_[index];
        Slot& slot = slots_[index];
        // IsValid comes first because the other tests dereference `times`. A track sampled from
        // 2.0 to 5.0 s shows its vehicle from 2.0 to about 5.067 s.
        if (!track.IsValid() || time < (*track.times)[0] || time > track.times->Last() + TrackTail) {
            Release(slot);
            continue;
        }
        if (slot.runner && !Owns(slot)) {
            slot.runner.Reset();  // taken back from outside: never pose a vehicle that drives again
        }
        if (!slot.runner) {
            TrafficLaneRunner* runner = TrafficController::AcquireReplayRunner(track.templateName);
            // The slot stays empty, so the next call asks the controller again.
            if (runner == nullptr) {
                continue;
            }
            slot.runner = engine::Ref<TrafficLaneRunner>(runner);
            slot.generation = runner->SpawnGeneration();
        }
        TrafficLaneRunner& runner = *slot.runner;
        const ChunkedSampleArray<float>& times = *track.times;
        const int32_t k = LastSampleAt(times, time);
        // At the last sample and during the tail n equals k, so u stays 0 and the vehicle holds
        // its last pose.
        const int32_t n = std::min(k + 1, times.Count() - 1);
        float u = 0.0f;
        // The gap test avoids dividing by almost nothing when two samples share a time. For
        // samples at 1.0 and 1.2 s, time 1.05 gives u = 0.25.
        if (n != k && std::abs(times[n] - times[k]) > 0.0001f) {
            u = std::clamp((time - times[k]) / (times[n] - times[k]), 0.0f, 1.0f);
        }
        const engine::Vector3 position =
            originPosition +
            engine::Vector3::Lerp((*track.relativePositions)[k], (*track.relativePositions)[n], u);
        const engine::Quaternion rotation = engine::Quaternion::Slerp(
            (*track.rotations)[k].ToQuaternion(), (*track.rotations)[n].ToQuaternion(), u);
        runner.SetReplayPose(position, rotation, delta);
        // The trailer can reuse k, n and u because HasTrailer requires as many trailer samples as
        // times.
        if (track.HasTrailer()) {
            const auto& trailerPositions = *track.trailerRelativePositions;
            const auto& trailerRotations = *track.trailerRotations;
            runner.SetTrailerPose(
                originPosition + engine::Vector3::Lerp(trailerPositions[k], trailerPositions[n], u),
                engine::Quaternion::Slerp(trailerRotations[k].ToQuaternion(),
                                          trailerRotations[n].ToQuaternion(), u));
        }
    }
}

}  // namespace zephrin
