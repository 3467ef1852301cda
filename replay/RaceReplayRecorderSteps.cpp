/*
 * Appends one physics step of a race to growing sample tracks. RecordStep decides what is due,
 * then takes a player sample and, only in a step that has one, a traffic pass and an opponent
 * pass. Both passes store positions relative to the player, so they need that player sample to be
 * placed in the world again. They draw on one shared sample budget; once it or the time limit is
 * passed, further steps are ignored. Tracks move from the live lists to the finished ones when
 * their vehicle or source goes away or starts a new life.
 */
#include "car/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "replay/RaceReplayRecorder.h"
#include "replay/ReplayOpponentSource.h"
#include "world/roads/RoadProjection.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <algorithm>
#include <utility>

namespace zephrin {

namespace {

// A new track reserves a chunk's worth of the sample budget.
constexpr int32_t kTrackCost = kReplayChunkSize;
// Absorbs rounding in the summed step times: without it, a time a hair short of the due time would
// push the sample to the next step.
constexpr double kPlayerEpsilon = 1e-6;
// Wider than the player's tolerance, because this is tested only when a player sample is taken, so
// a near miss would cost a whole player interval.
constexpr double kTrafficEpsilon = 0.0001;

struct Pose {
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity;
    engine::Vector3 velocity;
    engine::Vector3 angularVelocity;
};

// Prefers the physics body. Without one the transform gives the pose and both velocities keep
// their default values.
Pose PoseOf(const CarController& car) {
    Pose pose;
    if (const engine::Rigidbody* body = car.Rigid.Get()) {
        pose.position = body->position();
        pose.rotation = body->rotation();
        pose.velocity = body->velocity();
        pose.angularVelocity = body->angularVelocity();
    } else {
        pose.position = car.transform().position();
        pose.rotation = car.transform().rotation();
    }
    return pose;
}

}  // namespace

void RaceReplayRecorder::RecordStep() {
    if (IsFull() || !car_) {
        return;
    }
    // Keeps the time this step was sampled at, since time_ moves on below.
    eventTime_ = time_;
    const double dt = engine::Time::fixedDeltaTime();
    if (time_ + kPlayerEpsilon >= nextPlayerTime_) {
        nextPlayerTime_ = time_ + kPlayerInterval;
        RecordPlayerSample();
        if (nextTrafficTime_ <= time_ + kTrafficEpsilon) {
            RecordTraffic();
            nextTrafficTime_ = time_ + kTrafficInterval;
        }
        if (nextOpponentTime_ <= time_ + kTrafficEpsilon) {
            RecordOpponents();
            nextOpponentTime_ = time_ + kTrafficInterval;
        }
        // Latches, so later steps return at the top; this one still advances the clock.
        full_ = full_ || sampleCounter_ > MaxSamples - 1;
    }
    time_ += dt;
    // Needed even in a step without samples, because the recorded time has changed.
    Changed();
}

// Adds exactly one entry to each player track, so one index means the same moment in all of them.
// A new track must be filled here too.
void RaceReplayRecorder::RecordPlayerSample() {
    const CarController& car = *car_;
    const Pose pose = PoseOf(car);
    // Looked up on first use and tried again at each sample until found; until then the road
    // distance is recorded as 0.
    if (!projection_) {
        projection_ = engine::Ref<RoadProjection>(car.gameObject().GetComponent<RoadProjection>());
    }
    const RoadProjection* projection = projection_.Get();
    const float distance = projection != nullptr ? static_cast<float>(projection->distance()) : 0.0f;

    timestamps_.Add(static_cast<float>(time_));
    // Adding the summed shifts undoes them: a car at 5000 that a shift of 5000 puts back at 0 is
    // still recorded at 5000.
    positions_.Add(pose.position + originOffset_);
    rotations_.Add(ReplayRotation::FromQuaternion(pose.rotation));
    roadDistances_.Add(std::max(distance, 0.0f));
    velocities_.Add(pose.velocity);
    angularVelocities_.Add(pose.angularVelocity);
    steer_.Add(car.steerInput);
    brake_.Add(car.brakeInput);
    gas_.Add(car.gasInput);
    gear_.Add(car.currentGear);
    rpm_.Add(car.engineRPM);
    handbrake_.Add(car.handbrakeInput);
}

// ---- Traffic ---------------------------------------------------------------------------------------

void RaceReplayRecorder::RecordTraffic() {
    std::vector<engine::Ref<TrafficLaneRunner>> runners;
    TrafficController::GetActiveRunners(runners);
    for (LiveTraffic& live : liveTraffic_) {
        live.seen = false;
    }
    const engine::Vector3 playerPosition = PoseOf(*car_).position;
    const float time = static_cast<float>(time_);

    for (const engine::Ref<TrafficLaneRunner>& handle : runners) {
        // Vehicles not reached keep seen == false, so the sweep at the end closes their tracks.
        if (sampleCounter_ > MaxSamples - 1) {
            break;
        }
        TrafficLaneRunner* runner = handle.Get();
        if (runner == nullptr) {
            continue;
        }
        engine::Vector3 trailerPosition;
        engine::Quaternion trailerRotation = engine::Quaternion::identity;
        const bool hasTrailer = runner->TryGetTrailerPose(trailerPosition, trailerRotation);
        const int32_t id = runner->GetInstanceID();
        auto live = std::find_if(liveTraffic_.begin(), liveTraffic_.end(),
                                 [id](const LiveTraffic& entry) { return entry.vehicleId == id; });
        // A pooled vehicle spawned again is another vehicle's life: its old track ends here.
        if (live != liveTraffic_.end() && live->track.spawnGeneration != runner->SpawnGeneration()) {
            finishedTraffic_.push_back(std::move(live->track));
            liveTraffic_.erase(live);
            live = liveTraffic_.end();
        }
        if (live == liveTraffic_.end()) {
            LiveTraffic entry;
            entry.vehicleId = id;
            entry.track.templateName = runner->prefabName;
            entry.track.spawnGeneration = runner->SpawnGeneration();
            // Decided once, when the track begins: a trailer gained later is not recorded. At 256
            // per track, a new vehicle with a trailer costs 256 + 256, plus 1 + 1 for its first
            // samples, 514 in all.
            if (hasTrailer) {
                entry.track.trailerRelativePositions = std::make_unique<ChunkedSampleBuffer<engine::Vector3>>();
                entry.track.trailerRotations = std::make_unique<ChunkedSampleBuffer<ReplayRotation>>();
                sampleCounter_ += kTrackCost;
            }
            sampleCounter_ += kTrackCost;
            liveTraffic_.push_back(std::move(entry));
            // Adding may have moved the vector's storage, so the iterator is taken afresh.
            live = liveTraffic_.end() - 1;
        }
        live->seen = true;
        TrafficTrackRecorder& track = live->track;
        const engine::Transform& transform = runner->transform();
        track.times.Add(time);
        // Both positions are in the current world frame, so origin shifts cancel out and
        // originOffset_ must not be added. Player at 120 and vehicle at 150 give 30; after a shift
        // of 100 they stand at 20 and 50, still 30.
        track.relativePositions.Add(transform.position() - playerPosition);
        track.rotations.Add(ReplayRotation::FromQuaternion(transform.rotation()));
        ++sampleCounter_;
        if (track.trailerRelativePositions && track.trailerRotations) {
            // A trailer lost on the way keeps its track filled: zero offset, no rotation.
            track.trailerRelativePositions->Add(hasTrailer ? trailerPosition - playerPosition : engine::Vector3());
            track.trailerRotations->Add(
                ReplayRotation::FromQuaternion(hasTrailer ? trailerRotation : engine::Quaternion::identity));
            ++sampleCounter_;
        }
    }

    // Closes the track of each vehicle that was not among the runners handled in this pass.
    for (auto it = liveTraffic_.begin(); it != liveTraffic_.end();) {
        if (it->seen) {
            ++it;
            continue;
        }
        finishedTraffic_.push_back(std::move(it->track));
        it = liveTraffic_.erase(it);
    }
}

// ---- Opponents -------------------------------------------------------------------------------------

void RaceReplayRecorder::RecordOpponents() {
    // Runs before sampling because the lookup below compares only the source: a reconfigured
    // source must lose its old entry first to get a new track in this same pass.
    for (auto it = liveOpponents_.begin(); it != liveOpponents_.end();) {
        const ReplayOpponentSource* source = it->source.Get();
        if (source != nullptr && source->isActiveAndEnabled() && source->Revision() == it->track.revision) {
            ++it;
            continue;
        }
        finishedOpponents_.push_back(std::move(it->track));
        it = liveOpponents_.erase(it);
    }

    const engine::Vector3 playerPosition = PoseOf(*car_).position;
    const float time = static_cast<float>(time_);
    // Sources may come and go while cars are read; walk a copy.
    const std::vector<engine::Ref<ReplayOpponentSource>> sources = ReplayOpponentSource::Enabled();
    for (const engine::Ref<ReplayOpponentSource>& handle : sources) {
        if (sampleCounter_ >= MaxSamples) {
            break;
        }
        ReplayOpponentSource* source = handle.Get();
        CarController* car = source != nullptr ? source->Car() : nullptr;
        // A source without a car or car data is skipped but its live track stays open, so the
        // track can have a gap in its times.
        if (car == nullptr || !source->CarData()) {
            continue;
        }
        auto live = std::find_if(liveOpponents_.begin(), liveOpponents_.end(),
                                 [source](const LiveOpponent& entry) { return entry.source.Get() == source; });
        if (live == liveOpponents_.end()) {
            LiveOpponent entry;
            entry.source = engine::Ref<ReplayOpponentSource>(*source);
            entry.track.revision = source->Revision();
            entry.track.track.carData = source->CarData();
            entry.track.track.tuning = source->Tuning();
            entry.track.track.playerStyleTuning = source->PlayerStyleTuning();
            entry.track.track.customizationItems = source->CustomizationItems();
            entry.track.surfaceDamage = engine::Ref<CarSurfaceDamage>(
                car->surfaceDamage ? car->surfaceDamage.Get()
                                   : car->gameObject().GetComponentInChildren<CarSurfaceDamage>(true));
            sampleCounter_ += kTrackCost;
            liveOpponents_.push_back(std::move(entry));
            live = liveOpponents_.end() - 1;
        }
        OpponentTrackRecorder& track = live->track;

        // The first snapshot is taken whatever the revision, as there is none yet to compare with;
        // after that, only a changed revision adds one.
        if (CarSurfaceDamage* surface = track.surfaceDamage.Get(); capturing_ && surface != nullptr &&
                                                                   (!track.lastMarksRevisionValid ||
                                                                    surface->MarksRevision() != track.lastMarksRevision)) {
            if (IsFull()) {
                break;
            }
            // Reaching the snapshot limit ends the whole recording, not just the paint marks. The
            // break also skips this opponent's crash state and sample, so a track begun in this
            // pass can stay without samples.
            if (surfaceEventCount_ >= MaxSurfaceEvents) {
                full_ = true;
                break;
            }
            ++surfaceEventCount_;
            track.surfaceEvents.push_back(CarSurfaceDamage::ReplayEvent{time, surface->CaptureState()});
            track.lastMarksRevision = surface->MarksRevision();
            track.lastMarksRevisionValid = true;
        }

        const CarCrashDamage* crash = car->CrashDamage();
        const CarCrashDamage::State state = crash != nullptr ? crash->CurrentState() : CarCrashDamage::State{};
        // The first pass always stores a state, so playback has a starting point; later ones are
        // stored only when wrecked flips, and other changes in the state do not add an event.
        if (track.crashEvents.empty() || track.crashEvents.back().state.wrecked != state.wrecked) {
            track.crashEvents.push_back(CarCrashDamage::ReplayEvent{time, state});
        }

        const Pose pose = PoseOf(*car);
        OpponentReplaySample sample;
        sample.relativePosition = pose.position - playerPosition;
        sample.rotation = ReplayRotation::FromQuaternion(pose.rotation);
        sample.velocity = pose.velocity;
        sample.angularVelocity = pose.angularVelocity;
        sample.steer = car->steerInput;
        sample.rpm = car->engineRPM;
        sample.gas = car->gasInput;
        sample.brake = car->brakeInput;
        sample.gear = car->currentGear;
        sample.headlights = car->headLightsOn;
        track.times.Add(time);
        track.samples.Add(sample);
        ++sampleCounter_;
    }
}

}  // namespace zephrin
