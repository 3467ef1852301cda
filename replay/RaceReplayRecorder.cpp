/*
 * Gathers a race's effects, crash states and surface marks through event handlers and freezes
 * them, with the sampled tracks, into one RaceReplayData. SetCapturing adds and removes the event
 * handlers, while the floating-origin handler lives from the constructor to Dispose. Player events
 * are stamped with eventTime_, and effect positions get originOffset_ added. BuildReplay keeps its
 * result in cached_ and hands it out again until that is cleared.
 */
#include "replay/RaceReplayRecorder.h"

#include "car/CarController.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "replay/ReplayOpponentSource.h"
#include "replay/ReplaySoundEvents.h"
#include "world/roads/RoadProjection.h"

#include <algorithm>
#include <utility>

namespace zephrin {

namespace {

// Prefers the component the car already refers to and searches its children, inactive ones
// included, only without one. The recorder tests for null before each use.
CarSurfaceDamage* SurfaceDamageOf(const CarController& car) {
    if (CarSurfaceDamage* damage = car.surfaceDamage.Get()) {
        return damage;
    }
    return car.gameObject().GetComponentInChildren<CarSurfaceDamage>(true);
}

CarCrashDamage* CrashDamageOf(const CarController& car) {
    if (CarCrashDamage* damage = car.CrashDamage()) {
        return damage;
    }
    return car.gameObject().GetComponentInChildren<CarCrashDamage>(true);
}

// Events can be stamped after the last player sample; pulling them back keeps them inside the
// playable range. With a last sample at 12.50 s, an event at 12.53 s becomes 12.50. The list is
// taken by value, so the recorder's own events keep their times.
template <class Event>
std::vector<Event> ClampedTimes(std::vector<Event> events, float lastTime) {
    for (Event& event : events) {
        event.time = std::min(event.time, lastTime);
    }
    return events;
}

// Keeps a missing trailer absent instead of empty, since the ghost writer decides by presence
// whether a track has a trailer.
template <class T>
std::optional<ChunkedSampleArray<T>> FrozenOrNone(const std::unique_ptr<ChunkedSampleBuffer<T>>& buffer) {
    if (!buffer) {
        return std::nullopt;
    }
    return buffer->Freeze();
}

}  // namespace

RaceReplayRecorder::RaceReplayRecorder(CarController& car, std::string carKey,
                                       std::vector<int32_t> customizationItemIds, GhostTuning tuning)
    : car_(car),
      crashDamage_(CrashDamageOf(car)),
      surfaceDamage_(SurfaceDamageOf(car)),
      projection_(car.gameObject().GetComponent<RoadProjection>()),
      carKey_(std::move(carKey)),
      customizationItemIds_(std::move(customizationItemIds)),
      tuning_(tuning) {
    // The same floating origin every car of the scene follows.
    if (engine::FloatingOrigin* origin = engine::FindObjectOfType<engine::FloatingOrigin>(true)) {
        origin_ = engine::Ref<engine::FloatingOrigin>(*origin);
        // The handler holds a Ref instead of this, so a call that comes after the recorder is gone
        // finds null and does nothing. The handlers in Subscribe do the same.
        const engine::Ref<RaceReplayRecorder> self(*this);
        originHandler_ = origin->AddHandler([self](engine::Vector3 shift) {
            if (RaceReplayRecorder* recorder = self.Get()) {
                recorder->OnOriginShift(shift);
            }
        });
    }
}

RaceReplayRecorder::~RaceReplayRecorder() { Dispose(); }

// ---- Capturing and the event sources ---------------------------------------------------------------

void RaceReplayRecorder::SetCapturing(bool capturing) {
    // Without this a second call with true would add the handlers again and overwrite the ids
    // needed to remove the first ones.
    if (capturing == capturing_) {
        return;
    }
    // Set before Subscribe, because RecordPlayerMarks returns at once while capturing_ is false.
    capturing_ = capturing;
    if (capturing) {
        Subscribe();
    } else {
        Unsubscribe();
    }
}

void RaceReplayRecorder::Subscribe() {
    const engine::Ref<RaceReplayRecorder> self(*this);
    effectHandler_ = ReplaySoundEvents::Recorded::Subscribe([self](const ReplayEffectEvent& event) {
        if (RaceReplayRecorder* recorder = self.Get()) {
            recorder->OnEffectRecorded(event);
        }
    });
    if (CarCrashDamage* crash = crashDamage_.Get()) {
        crashHandler_ = crash->StateChanged.Add([self](const CarCrashDamage::State& state) {
            if (RaceReplayRecorder* recorder = self.Get()) {
                recorder->OnCrashStateChanged(state);
            }
        });
        // The signal reports changes only, so the state the car is in when capturing starts is
        // recorded by hand. The marks below get the same treatment.
        OnCrashStateChanged(crash->CurrentState());
    }
    if (CarSurfaceDamage* surface = surfaceDamage_.Get()) {
        marksHandler_ = surface->MarksChanged.Add([self] {
            if (RaceReplayRecorder* recorder = self.Get()) {
                recorder->OnMarksChanged();
            }
        });
        RecordPlayerMarks();
    }
}

// A handler id of 0 means not subscribed. The ids are zeroed even when the component is already
// gone, so calling this again does nothing.
void RaceReplayRecorder::Unsubscribe() {
    if (effectHandler_ != 0) {
        ReplaySoundEvents::Recorded::Unsubscribe(effectHandler_);
        effectHandler_ = 0;
    }
    if (CarCrashDamage* crash = crashDamage_.Get(); crash != nullptr && crashHandler_ != 0) {
        crash->StateChanged.Remove(crashHandler_);
    }
    crashHandler_ = 0;
    if (CarSurfaceDamage* surface = surfaceDamage_.Get(); surface != nullptr && marksHandler_ != 0) {
        surface->MarksChanged.Remove(marksHandler_);
    }
    marksHandler_ = 0;
}

// Runs whether or not capturing is on, so shifts during a pause are not lost. With a summed offset
// of 1000 on z, an effect at local z 5 is recorded at 1005.
void RaceReplayRecorder::OnOriginShift(engine::Vector3 shift) {
    originOffset_ += shift;
}

void RaceReplayRecorder::OnEffectRecorded(const ReplayEffectEvent& event) {
    // Effects before the first frame or over the limit are dropped; reaching this limit does not
    // set full_.
    if (IsFull() || !HasFrames() || effectEvents_.Count() >= MaxEffectEvents) {
        return;
    }
    ReplayEffectEvent recorded = event;
    // The event's own time is replaced by the recorder's clock, so that effects, crashes and marks
    // share one time base.
    recorded.time = static_cast<float>(eventTime_);
    recorded.position += originOffset_;
    effectEvents_.Add(recorded);
    Changed();
}

void RaceReplayRecorder::OnCrashStateChanged(const CarCrashDamage::State& state) {
    // There is no HasFrames test here, unlike for effects, so the starting state sent by Subscribe
    // is kept even before the first sample.
    if (IsFull() || static_cast<int32_t>(crashEvents_.size()) >= MaxEffectEvents) {
        return;
    }
    crashEvents_.push_back(CarCrashDamage::ReplayEvent{static_cast<float>(eventTime_), state});
    Changed();
}

void RaceReplayRecorder::OnMarksChanged() {
    if (IsFull()) {
        return;
    }
    RecordPlayerMarks();
}

void RaceReplayRecorder::RecordPlayerMarks() {
    CarSurfaceDamage* surface = surfaceDamage_.Get();
    if (!capturing_ || surface == nullptr) {
        return;
    }
    const int32_t revision = surface->MarksRevision();
    // Skips marks already captured, for example when capturing is switched off and on without a
    // change. The valid flag is needed because 0 is also the cleared value of lastMarksRevision_:
    // after a clear, marks at revision 0 must still be recorded.
    if (lastMarksRevisionValid_ && revision == lastMarksRevision_) {
        return;
    }
    // Running out of surface events ends with full_ set, whereas surplus effect and crash events
    // are simply left out.
    if (surfaceEventCount_ >= MaxSurfaceEvents) {
        full_ = true;
        Changed();
        return;
    }
    ++surfaceEventCount_;
    surfaceEvents_.push_back(CarSurfaceDamage::ReplayEvent{static_cast<float>(eventTime_), surface->CaptureState()});
    lastMarksRevision_ = revision;
    lastMarksRevisionValid_ = true;
    Changed();
}

// ---- Building, resetting, disposing ----------------------------------------------------------------

std::shared_ptr<const RaceReplayData> RaceReplayRecorder::BuildReplay() const {
    // Repeated calls share one immutable replay for as long as cached_ is set.
    if (cached_) {
        return cached_;
    }
    auto replay = std::make_shared<RaceReplayData>();

    std::vector<TrafficReplayTrack> traffic;
    traffic.reserve(finishedTraffic_.size() + liveTraffic_.size());
    auto freezeTraffic = [&traffic](const TrafficTrackRecorder& recorder) {
        TrafficReplayTrack track;
        track.templateName = recorder.templateName;
        track.times = recorder.times.Freeze();
        track.relativePositions = recorder.relativePositions.Freeze();
        track.rotations = recorder.rotations.Freeze();
        track.trailerRelativePositions = FrozenOrNone(recorder.trailerRelativePositions);
        track.trailerRotations = FrozenOrNone(recorder.trailerRotations);
        traffic.push_back(std::move(track));
    };
    for (const TrafficTrackRecorder& recorder : finishedTraffic_) {
        freezeTraffic(recorder);
    }
    // Tracks still being recorded are frozen as they stand and stay in the live list, so a replay
    // can be built in the middle of a race. Finished tracks come first in the result.
    for (const LiveTraffic& live : liveTraffic_) {
        freezeTraffic(live.track);
    }

    std::vector<OpponentReplayTrack> opponents;
    opponents.reserve(finishedOpponents_.size() + liveOpponents_.size());
    auto freezeOpponent = [&opponents](const OpponentTrackRecorder& recorder) {
        // The copy brings the car record, tuning and item ids; events and samples are kept beside
        // it in the recorder and filled in below.
        OpponentReplayTrack track = recorder.track;
        track.crashEvents = recorder.crashEvents;
        track.surfaceEvents = recorder.surfaceEvents;
        track.times = recorder.times.Freeze();
        track.samples = recorder.samples.Freeze();
        opponents.push_back(std::move(track));
    };
    for (const OpponentTrackRecorder& recorder : finishedOpponents_) {
        freezeOpponent(recorder);
    }
    for (const LiveOpponent& live : liveOpponents_) {
        freezeOpponent(live.track);
    }

    // With no samples the last time is 0, so no event ends up later than 0.
    const float lastTime = timestamps_.Count() > 0 ? timestamps_.Last() : 0.0f;
    replay->effectEvents = ClampedTimes(effectEvents_.ToArray(), lastTime);
    replay->crashEvents = ClampedTimes(crashEvents_, lastTime);
    replay->surfaceEvents = ClampedTimes(surfaceEvents_, lastTime);
    replay->version = RaceReplayData::CurrentVersion;
    replay->carKey = carKey_;
    replay->customizationItems = customizationItemIds_;
    // Taken from the timestamps, so HasUsableTimestamps holds for the result. The other player
    // buffers must have grown in step, or the ghost writer refuses the recording.
    replay->frameCount = timestamps_.Count();
    replay->timestamps = timestamps_.Freeze();
    replay->originCompensated = true;
    replay->opponents = std::move(opponents);
    replay->positions = positions_.Freeze();
    replay->rotations = rotations_.Freeze();
    replay->roadDistances = roadDistances_.Freeze();
    replay->velocities = velocities_.Freeze();
    replay->angularVelocities = angularVelocities_.Freeze();
    replay->steer = steer_.Freeze();
    replay->brake = brake_.Freeze();
    replay->gas = gas_.Freeze();
    replay->gear = gear_.Freeze();
    replay->rpm = rpm_.Freeze();
    replay->handbrake = handbrake_.Freeze();
    replay->traffic = std::move(traffic);
    replay->tuning = tuning_;
    cached_ = std::move(replay);
    return cached_;
}

// Drops the recorded data and restarts the clocks but leaves capturing_ and the handlers alone, so
// recording can go on at once. Zeroing originOffset_ makes the present origin the reference for
// the next recording.
void RaceReplayRecorder::ClearRecording() {
    for (ChunkedSampleBuffer<float>* buffer : {&timestamps_, &roadDistances_, &steer_, &brake_, &gas_, &rpm_,
                                               &handbrake_}) {
        buffer->Clear();
    }
    positions_.Clear();
    velocities_.Clear();
    angularVelocities_.Clear();
    rotations_.Clear();
    gear_.Clear();
    effectEvents_.Clear();
    crashEvents_.clear();
    surfaceEvents_.clear();
    surfaceEventCount_ = 0;
    lastMarksRevision_ = 0;
    lastMarksRevisionValid_ = false;
    liveTraffic_.clear();
    finishedTraffic_.clear();
    liveOpponents_.clear();
    finishedOpponents_.clear();
    cached_.reset();
    originOffset_ = engine::Vector3();
    time_ = 0.0;
    eventTime_ = 0.0;
    nextPlayerTime_ = 0.0;
    nextTrafficTime_ = 0.0;
    nextOpponentTime_ = 0.0;
    sampleCounter_ = 0;
    full_ = false;
}

void RaceReplayRecorder::Reset() {
    ClearRecording();
    if (capturing_) {
        // Marks already on the car raise no new change signal, so they are captured again as the
        // first surface event, at time 0.
        RecordPlayerMarks();
    }
}

// Can run more than once, as the destructor calls it too: by then capturing is off, the handler id
// is 0 and the references are empty.
void RaceReplayRecorder::Dispose() {
    // Has to come before the references are reset below, since Unsubscribe reaches the damage
    // components through them to remove its handlers.
    SetCapturing(false);
    ClearRecording();
    if (engine::FloatingOrigin* origin = origin_.Get(); origin != nullptr && originHandler_ != 0) {
        origin->RemoveHandler(originHandler_);
    }
    originHandler_ = 0;
    origin_.Reset();
    car_.Reset();
    crashDamage_.Reset();
    surfaceDamage_.Reset();
    projection_.Reset();
}

}  // namespace zephrin
