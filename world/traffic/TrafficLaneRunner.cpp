/*
 * Drives one traffic vehicle along the lane splines, from spawning to being freed for reuse. Setup
 * stores the lane, speed and settings, OnEnable switches collisions off and subscribes to segment
 * removal, origin shifts and car resets, and StartOnLane puts the vehicle on the road and gives
 * its collisions back. FixedUpdate gathers physics time into coarser traffic steps, in which
 * FollowStep moves a target point ahead of the vehicle and TravelAlong carries that point across
 * segment boundaries. Every way out, whether a removed segment, a reset car or the end of the
 * road, goes through Free, which tells the listeners and deactivates the object.
 */
#include "world/traffic/TrafficLaneRunner.h"

#include "core/messages/CarResetPlace.h"
#include "core/messages/DataRouter.h"
#include "engine/audio/AudioSource.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "world/traffic/TrafficDriveModel.h"
#include "world/wheelphysics/LightweightVehiclePhysics.h"

#include <cmath>
#include <exception>

namespace zephrin {

namespace {

constexpr float kRendererHideSec = 0.1f;
constexpr float kSpawnLift = 0.5f;
const Traffic kDefaultTraffic{};

}  // namespace

// Copies only the configuration and the references to parts. Settings, subscriptions, saved
// collision state and drive phase start from their defaults, so a copy needs its own Awake and
// Setup. The list is written by hand: a new configuration field that is not added here silently
// falls back to its default in copies.
TrafficLaneRunner::TrafficLaneRunner(const TrafficLaneRunner& original)
    : engine::LaneRunner(original),
      afterCollisionDuration(original.afterCollisionDuration),
      layer(original.layer),
      x(original.x),
      pow(original.pow),
      clampMax(original.clampMax),
      clampMin(original.clampMin),
      deltaPercent(original.deltaPercent),
      angVelThreshold(original.angVelThreshold),
      angVelMax(original.angVelMax),
      collisionStun(original.collisionStun),
      com(original.com),
      brakeZoneBoxHalf(original.brakeZoneBoxHalf),
      brakeZoneDistance(original.brakeZoneDistance),
      brakeZoneDistanceMin(original.brakeZoneDistanceMin),
      prefabName(original.prefabName),
      FrontLeftWheelTransform(original.FrontLeftWheelTransform),
      FrontRightWheelTransform(original.FrontRightWheelTransform),
      RearLeftWheelTransform(original.RearLeftWheelTransform),
      RearRightWheelTransform(original.RearRightWheelTransform),
      FrontLeftWheelCollider(original.FrontLeftWheelCollider),
      FrontRightWheelCollider(original.FrontRightWheelCollider),
      RearLeftWheelCollider(original.RearLeftWheelCollider),
      RearRightWheelCollider(original.RearRightWheelCollider),
      rigidTrailer(original.rigidTrailer),
      steerHAngle(original.steerHAngle),
      minSteeringAngularVelocity(original.minSteeringAngularVelocity),
      steeringKoef(original.steeringKoef),
      skidmarks(original.skidmarks) {}

// Falls back to the shared defaults until Setup has stored settings, so the step code can read a
// step length at any time.
const Traffic& TrafficLaneRunner::settings() const {
    return settings_ ? *settings_ : kDefaultTraffic;
}

// --- creation and life cycle ---

void TrafficLaneRunner::Awake() {
    trans = engine::Ref<engine::Transform>(&transform());
    body_ = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    wheelModule_ = engine::Ref<LightweightVehiclePhysics>(GetComponent<LightweightVehiclePhysics>());
    if (body_ && com) {
        body_->SetCenterOfMass(com->localPosition());
    }
    // Seeding with the instance id gives each vehicle its own random sequence.
    random_.InitState(gameObject().GetInstanceID());
    // Kept as the untouched base, because ApplyMotion overwrites motion.offset with this value
    // plus the lane offset.
    baseMotionOffset_ = motion.offset;
    boxCollider = engine::Ref<engine::BoxCollider>(GetComponentInChildren<engine::BoxCollider>(true));
    vehicleLayers_ = engine::LayerMask(
        engine::LayerMask::GetMask("Traffic", "AiVehicle", "Characters", "PlayerVehicle", "WheelCollider"));
    // Has to happen before the first effective HoldVehicleCollisions, since the masks read here
    // are the ones restored later.
    CollectColliders();
    // The trailer's pose is stored in the vehicle's own frame, so PlaceOnLane can rebuild it
    // behind the vehicle for any position and heading.
    if (rigidTrailer) {
        const engine::Quaternion inverse = engine::Quaternion::Inverse(transform().rotation());
        trailerLocalPosition_ = inverse * (rigidTrailer->transform().position() - transform().position());
        trailerLocalRotation_ = inverse * rigidTrailer->transform().rotation();
    }
    for (engine::Renderer* renderer : GetComponentsInChildren<engine::Renderer>(true)) {
        renderers_.emplace_back(renderer);
    }
    FindWheelPartners();
    audioSource_ = engine::Ref<engine::AudioSource>(GetComponentInChildren<engine::AudioSource>(true));
    if (audioSource_) {
        DataRouter::Publish(DataType::Sound_Traffic_Register, audioSource_);
    }
    if (FrontLeftWheelCollider) {
        FrontLeftWheelCollider->ConfigureVehicleSubsteps(10.0f, 1, 1);
    }
}

void TrafficLaneRunner::CollectColliders() {
    colliders_.clear();
    colliderSetups_.clear();
    for (engine::Collider* collider : GetComponentsInChildren<engine::Collider>(true)) {
        colliders_.emplace_back(collider);
        colliderSetups_.push_back({engine::Ref<engine::Collider>(collider), collider->excludeLayers(), true});
    }
}

// Fills lightWheels_ in the fixed order front left, front right, rear left, rear right; a wheel
// that is missing or has no partner leaves a null entry, so the indices stay aligned.
void TrafficLaneRunner::FindWheelPartners() {
    const std::array<const engine::Ref<engine::WheelCollider>*, 4> natives = {
        &FrontLeftWheelCollider, &FrontRightWheelCollider, &RearLeftWheelCollider, &RearRightWheelCollider};
    for (std::size_t i = 0; i < natives.size(); ++i) {
        const engine::WheelCollider* native = natives[i]->Get();
        lightWheels_[i] = engine::Ref<LightweightWheelCollider>(
            native ? native->GetComponent<LightweightWheelCollider>() : nullptr);
    }
}

void TrafficLaneRunner::OnEnable() {
    projection_.valid = false;
    // Detection is remembered before it is switched off, and the flag marks that there is
    // something to give back. Body and trailer are saved separately because their values may
    // differ.
    collisionsHeld_ = true;
    if (body_) {
        savedBodyDetection_ = body_->detectCollisions();
        body_->SetDetectCollisions(false);
    }
    if (rigidTrailer) {
        savedTrailerDetection_ = rigidTrailer->detectCollisions();
        rigidTrailer->SetDetectCollisions(false);
    }
    HoldVehicleCollisions();
    ++spawnGeneration_;
    SubscribeGenerator();
    SubscribeOrigin();
    drivePhase_ = 0;
    if (settings_) {
        // Starting with a full step makes the first FixedUpdate run a traffic step at once. With
        // 0.05 s traffic steps and 0.02 s physics steps the sum is 0.07, leaving 0.02 after the
        // step; the next traffic step comes two physics steps later, at 0.06.
        stepAccumulator_ = settings_->secsPerFixed;
        stepScale_ = settings_->secsPerFixed / engine::Time::fixedDeltaTime();
    } else {
        stepAccumulator_ = 0.05f;
    }
    follow = true;
    wrecked_ = false;
    DataRouter::Subscribe(DataType::Race_CarReset, DataRouter::ObserverCallback::Bind<&TrafficLaneRunner::CarReset>(this));
}

// Undoes what enabling and driving changed, so that a reused vehicle starts clean and the next
// OnEnable saves real detection values instead of the held ones. The renderers are switched on
// here because the pending reveal has just been cancelled.
void TrafficLaneRunner::OnDisable() {
    projection_.valid = false;
    CancelInvoke("EnableRenderers");
    ReleaseCollisionDetection();
    EnableVehicleCollisions();
    SetRenderersEnabled(true);
    UnsubscribeGenerator();
    UnsubscribeOrigin();
    StopStun();
    ZeroBodies();
    follow = false;
    DataRouter::Unsubscribe(DataType::Race_CarReset,
                            DataRouter::ObserverCallback::Bind<&TrafficLaneRunner::CarReset>(this));
}

// Repeating the unsubscribing after OnDisable does no harm, as both calls clear their handler id
// and do nothing when it is 0.
void TrafficLaneRunner::OnDestroy() {
    UnsubscribeGenerator();
    UnsubscribeOrigin();
    if (audioSource_) {
        DataRouter::Publish(DataType::Sound_Traffic_Unregister, audioSource_);
    }
}

void TrafficLaneRunner::SubscribeGenerator() {
    // Dropping any earlier subscription first means repeated calls leave a single handler.
    UnsubscribeGenerator();
    engine::LevelGenerator* owner = generator.Get();
    if (owner == nullptr) {
        return;
    }
    // The generator that got the handler is remembered separately, because Setup may point
    // `generator` at another one before the handler is removed.
    subscribedGenerator_ = generator;
    generatorHandler_ = owner->onSegmentRemoved.Add([this](engine::LevelSegment& segment) { SegmentRemoved(segment); });
}

void TrafficLaneRunner::UnsubscribeGenerator() {
    if (engine::LevelGenerator* owner = subscribedGenerator_.Get(); owner != nullptr && generatorHandler_ != 0) {
        owner->onSegmentRemoved.Remove(generatorHandler_);
    }
    generatorHandler_ = 0;
    subscribedGenerator_.Reset();
}

void TrafficLaneRunner::SubscribeOrigin() {
    UnsubscribeOrigin();
    engine::FloatingOrigin* origin = engine::FindObjectOfType<engine::FloatingOrigin>(true);
    if (origin == nullptr) {
        return;
    }
    origin_ = engine::Ref<engine::FloatingOrigin>(*origin);
    // The handler holds a reference and checks it on each call instead of capturing `this`, so a
    // shift that arrives when the vehicle is gone does nothing.
    const engine::Ref<TrafficLaneRunner> self(*this);
    originHandler_ = origin->AddHandler([self](engine::Vector3 shift) {
        if (TrafficLaneRunner* runner = self.Get()) {
            runner->OnOriginShift(shift);
        }
    });
}

void TrafficLaneRunner::UnsubscribeOrigin() {
    if (engine::FloatingOrigin* origin = origin_.Get(); origin != nullptr && originHandler_ != 0) {
        origin->RemoveHandler(originHandler_);
    }
    originHandler_ = 0;
    origin_.Reset();
}

// Moves the stored world positions along with the world: after a shift of 1000 on x, a target at
// 1010 becomes 10. If they stayed behind, FollowStep would measure a huge gap to the target point
// and make it wait. The cached projection is dropped rather than shifted.
void TrafficLaneRunner::OnOriginShift(engine::Vector3 shift) {
    sample.position = sample.position - shift;
    motion.targetPoint = motion.targetPoint - shift;
    motion.appliedSample.position = motion.appliedSample.position - shift;
    projection_.valid = false;
    if (lastReplayPosition_) {
        *lastReplayPosition_ = *lastReplayPosition_ - shift;
    }
}

// --- spawning and freeing ---

void TrafficLaneRunner::Setup(engine::LevelSegment& segment, float startPercentValue, int32_t laneSpeed,
                              std::string templateName, const Traffic& trafficSettings, float laneOffset,
                              int32_t laneIndex, float offsetJitter) {
    projection_.valid = false;
    // followSpeed keeps the sign while the cruise and target speeds are magnitudes, with the sign
    // moved into direction_. A lane speed of -15 gives a cruise speed of 15 and direction -1; a
    // speed of 0 counts as forward.
    followSpeed = static_cast<float>(laneSpeed);
    brakeDecel_ = TrafficDriveModel::kBaseBrakeDecel;
    speedHold_ = false;
    targetWaiting_ = false;
    cruiseSpeed_ = std::abs(followSpeed);
    targetSpeed_ = cruiseSpeed_;
    direction_ = laneSpeed < 0 ? -1 : 1;
    escaping_ = false;
    // A segment without a generator leaves the previous reference in place.
    if (engine::LevelGenerator* owner = segment.generator()) {
        generator = engine::Ref<engine::LevelGenerator>(owner);
    }
    startSegment_ = engine::Ref<engine::LevelSegment>(&segment);
    startPercent = startPercentValue;
    settings_ = trafficSettings;
    // The distance covered in one traffic step plus a margin: 20 m/s × 0.05 s × (0.1 + 1) = 1.1 m
    // for a deltaPercent of 0.1.
    closingThreshold_ = cruiseSpeed_ * settings_->secsPerFixed * (deltaPercent + 1.0f);
    stepScale_ = settings_->secsPerFixed / engine::Time::fixedDeltaTime();
    prefabName = std::move(templateName);
    // Looked up here too: a vehicle set up before it was ever active has not met its module yet.
    if (auto* module = GetComponent<LightweightVehiclePhysics>()) {
        module->lightweightWheelsOnly = settings_->lightweightWheelsOnly;
    }
    laneOffset_ = laneOffset;
    jitter_ = offsetJitter;
    offsetVector_ = laneVector * (laneOffset + offsetJitter);
    PickWeaveTarget();
    startLane = laneIndex;
    // Before Awake there are no collected colliders and this only sets the flag; OnEnable then
    // applies the hold. On a vehicle that is already awake it takes effect here.
    HoldVehicleCollisions();
    HideBriefly();
}

void TrafficLaneRunner::Free() {
    // Every step runs even when a callback throws: a half-freed vehicle must never keep driving.
    RaiseGuarded("onChangedSegment", [this] { onChangedSegment.Raise(nullptr, currentSegment(), *this); });
    // The segment is cleared only after the announcement above, which still passes it as the one
    // being left. onFree comes last, so its listeners receive a vehicle that is already
    // deactivated and off its segment.
    StopStun();
    SetCurrentSegment(nullptr);
    startSegment_.Reset();
    ClearSkidIndices();
    RaiseGuarded("deactivate", [this] { gameObject().SetActive(false); });
    RaiseGuarded("onFree", [this] { onFree.Raise(*this); });
}

// Logs whatever the call throws and returns normally, so the caller's next step still runs. The
// label names the step; a message is added only for exceptions derived from std::exception.
void TrafficLaneRunner::RaiseGuarded(const char* what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("TrafficLaneRunner.Free: ") + what + ": " + error.what());
    } catch (...) {
        engine::Log::Error(std::string("TrafficLaneRunner.Free: ") + what);
    }
}

bool TrafficLaneRunner::CanBePooled() const {
    return !rigidTrailer;
}

void TrafficLaneRunner::SegmentRemoved(engine::LevelSegment& segment) {
    // A vehicle still waiting for its first step has no current segment yet: its start segment counts.
    engine::LevelSegment* current = currentSegment();
    if (&segment == current || (current == nullptr && &segment == startSegment_.Get())) {
        Free();
    }
}

// Clears the place where the car is put back, reading that place from the router. The tests go
// from cheap to costly: wrecks on or next to the reset segment, then vehicles started in the same
// lane of that segment, and last a measurement of how far the others reach sideways into the lane.
// Without a current segment or a reset segment nothing is freed.
void TrafficLaneRunner::CarReset() {
    const CarResetPlace place = DataRouter::GetData<CarResetPlace>(DataType::Race_CarReset);
    engine::LevelSegment* current = currentSegment();
    engine::LevelSegment* resetOn = place.segment.Get();
    if (current == nullptr || resetOn == nullptr) {
        return;
    }
    // A wreck at the reset place, in any lane, would hold the car and the traffic behind it again. A
    // wreck keeps the segment it stopped following on, so one pushed or slid on (or a long truck)
    // can stand on the reset segment while counted on the one before.
    if (wrecked_ && (current == resetOn || current == resetOn->next() || current->next() == resetOn)) {
        Free();
        return;
    }
    if (current == resetOn && place.lane == startLane) {
        Free();
        return;
    }
    // A vehicle knocked onto the reset lane from its own, even one only straddling its edge, would
    // stand in front of the car again; so would one just past the segment's end.
    if (place.laneHalfWidth <= 0.0f || (current != resetOn && current != resetOn->next())) {
        return;
    }
    const engine::BoxCollider* box = boxCollider.Get();
    // Half the box width in world units; the absolute value covers a mirrored scale. Without a box
    // the vehicle is treated as a point.
    const float reach = box != nullptr ? 0.5f * std::abs(box->size().x * box->transform().lossyScale().x) : 0.0f;
    const auto reachesLane = [&](engine::Vector3 position) {
        engine::SplineSample at;
        Project(position, *current, at);
        const float lateral = engine::Vector3::Dot(position - at.position, at.right());
        // Compares the near edge of the vehicle with the edge of the lane. With the lane centre at
        // 0, a lane half width of 1.75 and a vehicle half width of 1, a lateral position of 2.5
        // gives 1.5 and reaches the lane, while 3.0 gives 2.0 and does not.
        return std::abs(lateral - place.laneOffset) - reach < place.laneHalfWidth;
    };
    const engine::Vector3 position = body_ ? body_->position() : transform().position();
    // The trailer can hang into the lane while the vehicle itself is clear of it, so its centre is
    // tested too, with the vehicle's half width.
    if (reachesLane(position) || (rigidTrailer && reachesLane(rigidTrailer->position()))) {
        Free();
    }
}

// --- collisions held while spawning, renderers ---

void TrafficLaneRunner::HoldVehicleCollisions() {
    // Adds the vehicle layers to the saved mask, not to the collider's current one. Calling this
    // again therefore changes nothing, and EnableVehicleCollisions can restore the saved masks
    // exactly.
    for (const ColliderSetup& setup : colliderSetups_) {
        if (engine::Collider* collider = setup.collider.Get()) {
            collider->SetExcludeLayers(engine::LayerMask(setup.excluded.value | vehicleLayers_.value));
        }
    }
    vehicleCollisionsOff_ = true;
}

void TrafficLaneRunner::EnableVehicleCollisions() {
    for (const ColliderSetup& setup : colliderSetups_) {
        if (engine::Collider* collider = setup.collider.Get()) {
            collider->SetExcludeLayers(setup.excluded);
        }
    }
    vehicleCollisionsOff_ = false;
}

void TrafficLaneRunner::ReleaseCollisionDetection() {
    // Both StartOnLane and OnDisable call this; the flag lets only the first one write, so a later
    // call cannot overwrite detection values set in the meantime.
    if (!collisionsHeld_) {
        return;
    }
    collisionsHeld_ = false;
    if (body_) {
        body_->SetDetectCollisions(savedBodyDetection_);
    }
    if (rigidTrailer) {
        rigidTrailer->SetDetectCollisions(savedTrailerDetection_);
    }
}

void TrafficLaneRunner::HideBriefly() {
    // A reveal still pending from an earlier call would otherwise show the vehicle before its full
    // 0.1 s has passed.
    CancelInvoke("EnableRenderers");
    SetRenderersEnabled(false);
    Invoke("EnableRenderers", kRendererHideSec, [this] { EnableRenderers(); });
}

void TrafficLaneRunner::EnableRenderers() {
    SetRenderersEnabled(true);
}

void TrafficLaneRunner::SetRenderersEnabled(bool enabled) {
    for (const auto& renderer : renderers_) {
        if (renderer) {
            renderer->SetEnabled(enabled);
        }
    }
}

void TrafficLaneRunner::ZeroBodies() {
    for (engine::Rigidbody* body : {body_.Get(), rigidTrailer.Get()}) {
        if (body != nullptr) {
            body->SetVelocity(engine::Vector3::zero);
            body->SetAngularVelocity(engine::Vector3::zero);
        }
    }
}

// --- the traffic step ---

void TrafficLaneRunner::FixedUpdate() {
    // A frozen vehicle gathers no step time, so it has no backlog of traffic steps when it is
    // released.
    if (frozen_) {
        UpdateWheelPoses();
        return;
    }
    const float physicsStep = engine::Time::fixedDeltaTime();
    stepAccumulator_ += physicsStep;
    // The wheels run on every physics step, outside the coarser traffic step and also when
    // `follow` is off, as for a wreck.
    UpdateWheels(physicsStep);
    const float step = settings().secsPerFixed;
    if (stepAccumulator_ < step || !follow) {
        return;
    }
    // The brake zone and the weave stay out of the first traffic steps, until drivePhase_ has
    // passed 2.
    if (drivePhase_ > 2) {
        BrakeZoneStep(step);
        WeaveStep(step);
    }
    FollowUpdate(step);
    // Subtracting instead of zeroing carries the remainder over, which keeps the average traffic
    // rate right when the step is not a multiple of the physics step. At most one traffic step
    // runs per call.
    stepAccumulator_ -= step;
}

void TrafficLaneRunner::StartOnLane() {
    currentLane = startLane;
    engine::LevelSegment* start = startSegment_.Get();
    if (start == nullptr) {
        // Its start segment went away before the first step: nothing to drive on.
        Free();
        return;
    }
    // Set before the announcement, so that a listener which frees the vehicle leaves a different
    // current segment behind and the check below can notice it.
    SetCurrentSegment(start);
    onChangedSegment.Raise(start, nullptr, *this);
    if (currentSegment() != start) {
        return;  // freed from inside the announcement
    }
    Evaluate(startPercent, sample);
    PlaceOnLane();
    lastSqrDistance_ = 0.0f;
    SetSteerAngle(0.0f);
    // Collisions come back only once the vehicle stands at its new place. Released earlier, it
    // could hit something at the pose left from its previous use.
    EnableVehicleCollisions();
    ReleaseCollisionDetection();
}

void TrafficLaneRunner::PlaceOnLane() {
    engine::Vector2 offset = offsetVector_;
    if (motion.usePathSize) {
        offset = offset * sample.size;
    }
    engine::Vector3 position = sample.position;
    // Offsets shorter than about 0.00001 are skipped as zero.
    if (offset.sqrMagnitude() >= 1e-10f) {
        position = position + sample.right() * offset.x + sample.up * offset.y;
    }
    position = position + engine::Vector3::up * kSpawnLift;
    engine::Quaternion rotation = sample.rotation();
    // The sample faces along the spline, so a vehicle driving against it is turned around. The
    // trailer follows from the turned rotation: one stored 6 m behind ends up 6 m further along
    // the spline.
    if (direction_ < 0) {
        rotation = rotation * engine::Quaternion::Euler(0.0f, 180.0f, 0.0f);
    }
    transform().SetPositionAndRotation(position, rotation);
    // The pose is written to both the transform and the body because both are read: FollowStep
    // takes the position from the body, IsTippedOver the angles from the transform.
    if (body_) {
        body_->SetPosition(position);
        body_->SetRotation(rotation);
    }
    if (rigidTrailer) {
        const engine::Vector3 trailerPosition = position + rotation * trailerLocalPosition_;
        const engine::Quaternion trailerRotation = rotation * trailerLocalRotation_;
        rigidTrailer->transform().SetPositionAndRotation(trailerPosition, trailerRotation);
        rigidTrailer->SetPosition(trailerPosition);
        rigidTrailer->SetRotation(trailerRotation);
    }
    // Clears any motion the bodies had before the placement, which would otherwise carry on from
    // the new pose.
    ZeroBodies();
    if (wheelModule_) {
        wheelModule_->NotifyTeleported();
    }
}

void TrafficLaneRunner::FollowStep(engine::SplineSample& followed, float dtSec) {
    // Ends the following for good until the next OnEnable: FixedUpdate then skips the traffic
    // steps, and CarReset treats the vehicle as a wreck.
    if (IsTippedOver()) {
        follow = false;
        wrecked_ = true;
        return;
    }
    const Traffic& traffic = settings();
    const engine::Vector3 position = body_ ? body_->position() : transform().position();
    targetWaiting_ = false;
    // From the second phase on, the point stops while it is too far ahead, with the limit given as
    // a squared distance: 100 means 10 m. In phase 0 the step is stretched instead to give the
    // point its first lead; at 20 m/s, 0.05 s and a factor of 10 it moves 10 m, not 1 m.
    if (drivePhase_ != 0) {
        if ((followed.position - position).sqrMagnitude() > traffic.mathPointMaxSqrDistance) {
            targetWaiting_ = true;  // the target point waits for the vehicle
            return;
        }
    } else {
        dtSec *= traffic.mathPointAdvance;
    }
    double distance = static_cast<double>(dtSec) * targetSpeed_;
    if (speedHold_) {
        const engine::Vector3 along = followed.forward * static_cast<float>(direction_);
        const float ahead = engine::Vector3::Dot(motion.targetPoint - position, along);
        const float forwardSpeed = body_ ? engine::Vector3::Dot(body_->velocity(), along) : 0.0f;
        // While the speed is held, a low target speed must not let the rolling vehicle overtake
        // its point. The point moves at least far enough to be 2 m ahead after this step: 1.5 m
        // ahead at 10 m/s and 0.05 s gives 0.5 + 0.5 = 1 m, even with a target speed of 0. Rolling
        // backwards counts as 0.
        distance = std::max(distance, static_cast<double>(std::max(0.0f, 2.0f - ahead) + dtSec * std::max(0.0f, forwardSpeed)));
    }
    TravelAlong(followed, distance);
}

// Spends the distance on the current segment and carries the rest into the neighbour. For a 1 m
// move with 0.4 m of road left, the point enters the next segment and goes 0.6 m from percent 0;
// against the spline it enters the previous one from percent 1. A call crosses at most one
// boundary.
void TrafficLaneRunner::TravelAlong(engine::SplineSample& followed, double distance) {
    double travelled = 0.0;
    double percent = Travel(followed.percent, distance, direction_, travelled);
    Evaluate(percent, followed);
    // A small tolerance, as the computed percent need not land exactly on 0 or 1.
    const bool atEnd = direction_ > 0 ? percent > 0.99999 : percent < 0.00001;
    if (travelled >= distance || !atEnd) {
        return;
    }
    engine::LevelSegment* left = currentSegment();
    engine::LevelSegment* entered = left == nullptr ? nullptr : (direction_ > 0 ? left->next() : left->previous());
    if (entered == nullptr) {
        Free();  // the road ends here: better gone than parked on it
        return;
    }
    onChangedSegment.Raise(entered, left, *this);
    SetCurrentSegment(entered);
    percent = Travel(direction_ > 0 ? 0.0 : 1.0, distance - travelled, direction_, travelled);
    Evaluate(percent, followed);
}

void TrafficLaneRunner::ApplyMotion(const engine::SplineSample& at) {
    // Assigned from the base each time; adding to motion.offset would push the vehicle further
    // sideways with every call.
    motion.offset = baseMotionOffset_ + offsetVector_;
    engine::LaneRunner::ApplyMotion(at);
}

// Passes segment changes reported through this method to the same event that StartOnLane,
// TravelAlong and Free raise, so listeners need only one subscription.
void TrafficLaneRunner::SegmentChanged(engine::LevelSegment* entered, engine::LevelSegment* left) {
    onChangedSegment.Raise(entered, left, *this);
}

bool TrafficLaneRunner::IsTippedOver() const {
    return TrafficDriveModel::IsTippedOver(transform().eulerAngles());
}

}  // namespace zephrin
