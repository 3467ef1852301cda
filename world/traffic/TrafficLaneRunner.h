#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/level/LaneRunner.h"
#include "engine/level/LevelEvent.h"
#include "engine/level/LevelSegment.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/random/RandomGenerator.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class BoxCollider;
class FloatingOrigin;
struct WheelHit;
class Collider;
class LevelSegment;
class Renderer;
class Rigidbody;
class Transform;
class WheelCollider;
}  // namespace engine

namespace zephrin {

class LightweightVehiclePhysics;
class LightweightWheelCollider;
class Skidmarks;

/// One traffic vehicle: a body on four wheels (and maybe a trailer) that follows one lane of the
/// generated road by forces. It keeps its distance to what drives ahead with a forward box cast,
/// weaves a little inside its lane, spins out for a moment after a hard hit and frees itself when
/// its road ends or is removed. TrafficController spawns (Setup + activate), pools and frees it.
///
/// Traffic steps run every `secsPerFixed` seconds of physics time, at most one per physics step:
/// brake zone and weave (once driving), then the lane follow step, which ends in DriveStep.
class TrafficLaneRunner : public engine::LaneRunner {
public:
    TrafficLaneRunner() = default;
    /// Copies the template settings only (Instantiate); events, callbacks and run-time state start fresh.
    TrafficLaneRunner(const TrafficLaneRunner& original);

    // --- template settings ---
    /// Seconds of the spin-out after a hard impact.
    float afterCollisionDuration = 1.0f;
    /// Layers that can stun the vehicle and that the brake zone sees.
    engine::LayerMask layer;
    /// Added to the squared distance to the target point in the force law, m².
    float x = -3.0f;
    /// Exponent of the force law.
    float pow = 5.0f;
    /// Largest drive force, N.
    float clampMax = 1000.0f;
    /// Smallest drive force, N (negative brakes).
    float clampMin = -2000.0f;
    /// Widens the closing threshold.
    float deltaPercent = 0.0f;
    /// Squared distance to the target point below which the vehicle does not turn, m² (at least 1).
    float angVelThreshold = 1.0f;
    /// Largest yaw rate, degrees per second.
    float angVelMax = 100.0f;
    /// Impulse that starts a spin-out, N·s.
    float collisionStun = 1000.0f;
    /// Centre of mass (its local position).
    engine::Ref<engine::Transform> com;
    /// Half extents of the brake-zone box, m.
    engine::Vector3 brakeZoneBoxHalf;
    /// Shortest brake-zone reach, m.
    float brakeZoneDistance = 10.0f;
    /// Gap kept to the obstacle, m.
    float brakeZoneDistanceMin = 2.0f;
    /// Template name, the pool key; set by Setup.
    std::string prefabName;
    engine::Ref<engine::Transform> FrontLeftWheelTransform;
    engine::Ref<engine::Transform> FrontRightWheelTransform;
    engine::Ref<engine::Transform> RearLeftWheelTransform;
    engine::Ref<engine::Transform> RearRightWheelTransform;
    engine::Ref<engine::WheelCollider> FrontLeftWheelCollider;
    engine::Ref<engine::WheelCollider> FrontRightWheelCollider;
    engine::Ref<engine::WheelCollider> RearLeftWheelCollider;
    engine::Ref<engine::WheelCollider> RearRightWheelCollider;
    /// The trailer's body; a vehicle with a trailer is never pooled.
    engine::Ref<engine::Rigidbody> rigidTrailer;
    /// Largest steer angle, degrees.
    float steerHAngle = 50.0f;
    /// Steer requests below this (degrees) give a steer angle of 0.
    float minSteeringAngularVelocity = 0.5f;
    /// Gain from yaw error to steer angle.
    float steeringKoef = 3.0f;

    // --- set at run time ---
    engine::Ref<engine::Transform> trans;
    /// The first box collider among the vehicle's children.
    engine::Ref<engine::BoxCollider> boxCollider;
    /// The shared skid-mark service, given by whoever creates the vehicle.
    engine::Ref<Skidmarks> skidmarks;
    /// (entered segment or null, left segment or null, this): on starting, on each segment change
    /// along the path and (entered null) when freed.
    engine::LevelEvent<engine::LevelSegment*, engine::LevelSegment*, TrafficLaneRunner&> onChangedSegment;
    /// Raised after the vehicle deactivated itself in Free.
    engine::LevelEvent<TrafficLaneRunner&> onFree;
    /// Asked after a collision: true frees the vehicle at once. Empty answers false.
    std::function<bool(TrafficLaneRunner&)> onCollision;

    /// Raised by 1 each time the vehicle is enabled, so observers notice a reused pooled vehicle.
    int32_t SpawnGeneration() const { return spawnGeneration_; }

    // --- called by the traffic controller ---
    /// Configures a (still inactive) vehicle for a lane: `laneSpeed` m/s signed (negative drives
    /// against the path), `settings` copied, lateral `laneOffset` m plus `offsetJitter` m, start
    /// lane `laneIndex`. Hides the renderers for 0.1 s. The controller activates it afterwards.
    void Setup(engine::LevelSegment& segment, float startPercent, int32_t laneSpeed, std::string templateName,
               const Traffic& settings, float laneOffset, int32_t laneIndex, float offsetJitter);
    /// Leaves the road and deactivates the vehicle, then raises onFree. Never throws.
    void Free();
    /// True without a trailer.
    bool CanBePooled() const;
    /// Makes the vehicle a replay puppet: kinematic, colliders off (light blocks kept), no driving.
    void FreezeForReplay();
    void UnfreezeFromReplay();
    bool frozen() const { return frozen_; }

    // --- queried by the replay and the AI ---
    /// Where the vehicle is on its road; false when it is not a live driving vehicle right now.
    bool TryGetRoadState(engine::SplineSample& roadSample, engine::LevelSegment*& segment, float& speedAlongRoad,
                         std::span<const engine::Ref<engine::Collider>>& vehicleColliders);
    /// For oncoming vehicles only: closing speed = max(0, -speed along the road).
    bool TryGetOncomingState(engine::SplineSample& roadSample, engine::LevelSegment*& segment, float& closingSpeed);
    /// The trailer body's pose (zero and identity without one); true when there is a trailer.
    bool TryGetTrailerPose(engine::Vector3& position, engine::Quaternion& rotation) const;
    /// Only while frozen and with a trailer.
    void SetTrailerPose(engine::Vector3 position, engine::Quaternion rotation);
    /// Poses the frozen puppet; `elapsedSec` since the last pose spins the wheels and sets the sound.
    void SetReplayPose(engine::Vector3 position, engine::Quaternion rotation, float elapsedSec);
    /// Every collider of the vehicle and its children.
    std::span<const engine::Ref<engine::Collider>> Colliders() const { return colliders_; }

    /// +1 along the path, -1 against it (oncoming).
    int direction() const { return direction_; }
    float targetSpeed() const { return targetSpeed_; }
    float cruiseSpeed() const { return cruiseSpeed_; }
    bool speedHold() const { return speedHold_; }
    float brakeDecel() const { return brakeDecel_; }
    int drivePhase() const { return drivePhase_; }
    bool isSpinning() const { return stunRoutine_.IsRunning(); }
    /// Stopped following because it tipped over; it stays so until it is freed, or until a spin-out
    /// puts it back on the road.
    bool wrecked() const { return wrecked_; }
    bool collisionsHeld() const { return collisionsHeld_; }
    bool vehicleCollisionsOff() const { return vehicleCollisionsOff_; }
    engine::LevelSegment* startSegment() const { return startSegment_.Get(); }

    // --- named by the engine ---
    void EnableRenderers();
    void EnableVehicleCollisions();
    /// Called after a hit (also by the trailer, whose hits never stun): frees the vehicle when it is
    /// live and onCollision answers true. True when it was freed.
    bool TryDespawnAfterCollision();
    /// Pitch (0..360) within [15, 345] or roll within [10, 350].
    bool IsTippedOver() const;
    /// The world moved by -shift: the lane points the vehicle keeps move with it (its bodies are
    /// moved by their own floating-origin listeners).
    void OnOriginShift(engine::Vector3 shift);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    void StartOnLane() override;
    void FollowStep(engine::SplineSample& followed, float dtSec) override;
    void ApplyMotion(const engine::SplineSample& at) override;
    void SegmentChanged(engine::LevelSegment* entered, engine::LevelSegment* left) override;
    void DriveStep(engine::LaneMotion& applied, engine::Rigidbody& body) override;

private:
    struct ColliderSetup {
        engine::Ref<engine::Collider> collider;
        engine::LayerMask excluded;
        bool enabled = true;
    };
    struct BodyReplayState {
        bool kinematic = false;
        engine::RigidbodyInterpolation interpolation = engine::RigidbodyInterpolation::None;
    };

    /// The settings given by Setup, or the code defaults before it.
    const Traffic& settings() const;
    void CollectColliders();
    void FindWheelPartners();
    void SubscribeGenerator();
    void UnsubscribeGenerator();
    void SubscribeOrigin();
    void UnsubscribeOrigin();
    void SegmentRemoved(engine::LevelSegment& segment);
    void CarReset();
    static void RaiseGuarded(const char* what, const std::function<void()>& call);

    void PlaceOnLane();
    void TravelAlong(engine::SplineSample& followed, double distance);

    void PushTowardTarget(engine::Rigidbody& body, engine::Vector3 forward, float sqrDistance);
    void StopPush(engine::Rigidbody& body);
    void Turn(engine::Rigidbody& body, engine::Vector3 forward, engine::Vector3 toTarget, float sqrDistance);
    void SetYawRate(engine::Rigidbody& body, float degPerSec);
    void RampVelocity(engine::Rigidbody& body, engine::Vector3 forward);
    void BrakeZoneStep(float dtSec);
    void WeaveStep(float dtSec);
    void PickWeaveTarget();
    /// The path's forward (reversed against it), or the escape direction since a spin-out.
    engine::Vector3 SteerDirection() const;
    void SteerToward(engine::Vector3 toward, float gain);
    void SteerAlongPath(float gain);
    void SetSteerLimited(float angleDeg);
    void SetSteerAngle(float angleDeg);

    void HoldVehicleCollisions();
    void ReleaseCollisionDetection();
    void HideBriefly();
    void SetRenderersEnabled(bool enabled);
    void ZeroBodies();

    engine::Task StunRoutine();
    void PickEscapeDirection();
    void ReprojectOnRoad();
    void StopStun();
    void ClearSkidIndices();
    std::array<engine::WheelCollider*, 4> NativeWheels() const;
    bool LightweightInCharge() const;
    float WheelRpm(std::size_t wheel) const;
    bool WheelGroundHit(std::size_t wheel, engine::WheelHit& hit) const;
    void DrawSkidMarks();
    void UpdateWheels(float dtSec);
    void UpdateWheelPoses();

    bool IsDriving() const;
    bool ProjectOnSegment(engine::SplineSample& result);
    static void MakePuppet(engine::Rigidbody& body, BodyReplayState& saved);
    static void RestoreFromPuppet(engine::Rigidbody& body, const BodyReplayState& saved);
    void FreezeColliders();

    engine::Ref<engine::LevelSegment> startSegment_;
    int32_t spawnGeneration_ = 0;
    int drivePhase_ = 0;
    engine::TaskHandle stunRoutine_;
    engine::Ref<engine::Rigidbody> body_;
    float lastSqrDistance_ = 0.0f;
    /// The target point stood still this step: the vehicle is too far behind it.
    bool targetWaiting_ = false;
    float closingThreshold_ = 0.0f;
    float cruiseSpeed_ = 0.0f;
    float targetSpeed_ = 0.0f;
    bool speedHold_ = false;
    float brakeDecel_ = 8.0f;
    int direction_ = 1;
    /// Steering follows escapeDirection_ since a spin-out, until the next Setup.
    bool escaping_ = false;
    engine::Vector3 escapeDirection_;
    std::array<float, 4> spinAngles_{};
    float steerAngle_ = 0.0f;
    engine::Vector2 baseMotionOffset_;
    std::vector<ColliderSetup> colliderSetups_;
    std::vector<engine::Ref<engine::Collider>> colliders_;
    engine::LayerMask vehicleLayers_;
    std::array<engine::Ref<LightweightWheelCollider>, 4> lightWheels_;

    struct ProjectionCache {
        bool valid = false;
        double time = 0.0;
        const engine::LevelSegment* segment = nullptr;
        engine::Vector3 bodyPosition;
        engine::Vector3 segmentPosition;
        engine::Quaternion segmentRotation;
        engine::Vector3 segmentScale;
        engine::SplineSample sample;
        /// Chord the last search ended on: the next one starts there.
        int32_t chord = -1;
    } projection_;

    bool wrecked_ = false;
    bool vehicleCollisionsOff_ = false;
    bool collisionsHeld_ = false;
    bool savedBodyDetection_ = true;
    bool savedTrailerDetection_ = true;
    engine::Vector3 trailerLocalPosition_;
    engine::Quaternion trailerLocalRotation_;
    std::vector<engine::Ref<engine::Renderer>> renderers_;
    float stepAccumulator_ = 0.05f;
    std::optional<Traffic> settings_;
    engine::Ref<LightweightVehiclePhysics> wheelModule_;
    engine::Vector2 offsetVector_;
    float laneOffset_ = 0.0f;
    float jitter_ = 0.0f;
    float jitterTarget_ = 0.0f;
    float jitterElapsed_ = 0.0f;
    float jitterDuration_ = 1.0f;
    engine::RandomGenerator random_;
    float stepScale_ = 1.0f;
    std::array<int32_t, 4> skidIndices_{-1, -1, -1, -1};
    engine::Ref<engine::AudioSource> audioSource_;
    int32_t generatorHandler_ = 0;
    engine::Ref<engine::LevelGenerator> subscribedGenerator_;
    engine::Ref<engine::FloatingOrigin> origin_;
    int32_t originHandler_ = 0;

    bool frozen_ = false;
    engine::AudioVelocityUpdateMode savedAudioMode_ = engine::AudioVelocityUpdateMode::Auto;
    BodyReplayState bodyReplay_;
    BodyReplayState trailerReplay_;
    engine::Vector3 replayTrailerLocalPosition_;
    engine::Quaternion replayTrailerLocalRotation_;
    std::vector<ColliderSetup> replayColliders_;
    std::optional<engine::Vector3> lastReplayPosition_;
    float replaySpeedSq_ = 0.0f;
};

}  // namespace zephrin
