#pragma once

#include "world/wheelphysics/LightweightFrictionCurve.h"
#include "world/wheelphysics/LightweightSuspensionSpring.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

/// A cheap stand-in for the engine's wheel collider, for the many traffic cars. One sphere cast finds
/// the ground; the wheel spins with its own inertia, reads its slips off a piecewise-linear friction
/// curve and pushes the car's body with impulses. The wheel never steps itself: its vehicle
/// (LightweightVehiclePhysics) calls Simulate on simulated steps and ApplyCachedForce in between.
///
/// Stable traffic mode (the default) trades realism for calm: the suspension holds a ride height by
/// acceleration instead of a stiff spring, sideways sliding is cancelled in one step, and the lateral
/// force acts at the height of the centre of mass so that the car cannot be rolled over by it.
class LightweightWheelCollider final : public engine::Component {
public:
    static constexpr int kSettingsVersion = 4;
    /// The ground probe picks from the nearest this many hits, as a fixed buffer of them would.
    static constexpr int kHitBufferSize = 64;

    LightweightWheelCollider() = default;
    /// Copies the settings only (Instantiate); run-time state starts fresh.
    LightweightWheelCollider(const LightweightWheelCollider& original);

    // --- settings (as stored; OnValidate clamps them) ---
    /// kg, at least 0.001.
    float _mass = 20.0f;
    /// m, at least 0.001.
    float _radius = 0.35f;
    /// Spin damping, N·m per rad/s, at least 0.
    float _wheelDampingRate = 0.25f;
    /// m of travel, at least 0.
    float _suspensionDistance = 0.2f;
    /// Height of the force application point above the contact, along the wheel's up axis, m.
    float _forceAppPointDistance = 0.0f;
    /// Top of the suspension, in the wheel object's local space.
    engine::Vector3 _center;
    LightweightSuspensionSpring _suspensionSpring;
    LightweightFrictionCurve _forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    LightweightFrictionCurve _sidewaysFriction{0.05f, 1.0f, 0.2f, 0.85f, 1.5f};
    engine::LayerMask _groundLayers{~0};
    engine::QueryTriggerInteraction _triggerInteraction = engine::QueryTriggerInteraction::Ignore;
    /// Cap of the suspension force, N.
    float _maxSuspensionForce = 30000.0f;
    /// Cap of the suspension force per kilogram of the car, m/s².
    float _maxSuspensionAcceleration = 20.0f;
    /// Smallest speed used as the slip denominator, m/s, at least 0.01.
    float _lowSpeedSlipReference = 2.0f;
    /// Moved to the wheel's pose by ApplyVisualPose.
    engine::Ref<engine::Transform> _visualWheel;
    bool _stableTrafficMode = true;
    /// Ride-height spring of the traffic model, 1/s².
    float _ridePositionStrength = 60.0f;
    /// Vertical damping of the traffic model, 1/s.
    float _verticalVelocityDamping = 14.0f;
    /// Friction limit of the traffic model, in multiples of the supported weight.
    float _trafficGrip = 5.0f;
    int _settingsVersion = 0;
    /// Takes the shared steering input.
    bool _steeringWheel = false;
    /// Takes the shared motor torque.
    bool _drivenWheel = false;
    /// Takes the shared brake torque.
    bool _brakedWheel = true;
    /// Scales shared motor and brake torque, at least 0.
    float _torqueMultiplier = 1.0f;

    // --- properties ---
    float mass() const { return _mass; }
    void SetMass(float kg);
    float radius() const { return _radius; }
    void SetRadius(float m);
    float wheelDampingRate() const { return _wheelDampingRate; }
    void SetWheelDampingRate(float rate);
    float suspensionDistance() const { return _suspensionDistance; }
    void SetSuspensionDistance(float m);
    float forceAppPointDistance() const { return _forceAppPointDistance; }
    void SetForceAppPointDistance(float m) { _forceAppPointDistance = m; }
    engine::Vector3 center() const { return _center; }
    void SetCenter(engine::Vector3 local) { _center = local; }
    engine::JointSpring suspensionSpring() const { return _suspensionSpring.ToJointSpring(); }
    void SetSuspensionSpring(const engine::JointSpring& s) {
        _suspensionSpring = LightweightSuspensionSpring::FromJointSpring(s);
    }
    engine::WheelFrictionCurve forwardFriction() const { return _forwardFriction.ToWheelFrictionCurve(); }
    void SetForwardFriction(const engine::WheelFrictionCurve& c) {
        _forwardFriction = LightweightFrictionCurve::FromWheelFrictionCurve(c);
    }
    engine::WheelFrictionCurve sidewaysFriction() const { return _sidewaysFriction.ToWheelFrictionCurve(); }
    void SetSidewaysFriction(const engine::WheelFrictionCurve& c) {
        _sidewaysFriction = LightweightFrictionCurve::FromWheelFrictionCurve(c);
    }
    /// N·m; positive drives forward.
    float motorTorque = 0.0f;
    /// N·m, never negative.
    float brakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float torqueNm);
    /// Degrees about the wheel's up axis.
    float steerAngle = 0.0f;
    float rpm() const { return angularVelocity_ * 9.549296f; }
    /// rad/s.
    float angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(float radPerSec) { angularVelocity_ = radPerSec; }
    bool isGrounded() const { return grounded_; }
    bool HasGroundContact() const { return grounded_; }
    /// The body's mass over the active wheels of the vehicle (counted as 1 below 2); 0 without a body.
    float sprungMass() const;
    engine::Vector3 GroundNormal() const;
    bool steeringWheel() const { return _steeringWheel; }
    bool drivenWheel() const { return _drivenWheel; }
    bool brakedWheel() const { return _brakedWheel; }
    float torqueMultiplier() const { return _torqueMultiplier; }

    // --- run-time state, read by the vehicle and tests ---
    /// m: 0 fully up, suspensionDistance fully extended.
    float currentTravel() const { return currentTravel_; }
    /// N, the last suspension force.
    float springForce() const { return springForce_; }
    float forwardSlip() const { return forwardSlip_; }
    float sidewaysSlip() const { return sidewaysSlip_; }
    /// Probe distance along the suspension (sphere centre below the suspension top), m; may be negative.
    float probeDistance() const { return probeDistance_; }
    bool hasCachedForce() const { return hasCachedForce_; }
    /// Degrees, [0, 360).
    float rotationAngle() const { return rotationAngle_; }
    engine::Rigidbody* body() const;

    // --- operations ---
    /// The body to push; the suspension starts fully extended.
    void Bind(engine::Rigidbody* body);
    /// One full wheel step. `sampleStepSec` is the time since the wheel was last simulated, `forceStepSec`
    /// the physics step (the forces are applied for it).
    void Simulate(engine::Rigidbody* body, float sampleStepSec, float forceStepSec, int activeWheelCount);
    /// Re-applies the forces of the last simulated step for one physics step.
    void ApplyCachedForce(engine::Rigidbody* body, float stepSec);
    /// Steering wheels take the steering, driven ones the motor torque, braked ones the brake torque.
    void ApplySharedControls(float steeringDeg, float motorNm, float brakeNm);
    void ResetSimulationState();
    /// The suspension at its ride position, nothing cached, not grounded.
    void PrimeSpawnPose();
    /// The lift that puts the wheel at its ride position above the ground found from `probeHeight` up.
    bool TryGetSpawnLift(engine::Rigidbody* body, float probeHeight, float& requiredLift);
    /// The lift out of ground that rose above the top of the suspension travel (traffic mode only).
    bool TryGetRuntimePenetrationLift(float& requiredLift) const;
    void GetWorldPose(engine::Vector3& position, engine::Quaternion& rotation) const;
    bool GetGroundHit(engine::WheelHit& hit) const;
    void ApplyVisualPose();
    /// Active and enabled wheels of the wheel's vehicle (or of its body when it has no vehicle).
    int CountActiveWheels() const;
    /// Set by the vehicle around its wheel loop, right after it brought the physics world up to date:
    /// the ground probes then skip doing it again for every wheel.
    void SetPhysicsSynced(bool synced) { physicsSynced_ = synced; }
    /// Kept for the native wheel's interface; the lightweight wheel has no sub-steps.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

    /// Brings old stored settings up to the current version.
    void UpgradeSettings();
    /// After the settings were edited: upgrade, then clamp every setting to its minimum.
    void OnValidate();

    static float EvaluateFriction(const LightweightFrictionCurve& curve, float slip);
    static float PeakFriction(const LightweightFrictionCurve& curve);
    /// The brake torque for this step: against the spin and never more than stops it within the step.
    static float CalculateBrakeTorque(float angularVelocity, float requestedTorque, float inertia,
                                      float stepSec);

    void Awake() override;

private:
    struct Hit {
        engine::Vector3 point;
        engine::Vector3 normal;
        float distance = 0.0f;
        engine::Collider* collider = nullptr;
        engine::Rigidbody* rigidbody = nullptr;
    };

    engine::Vector3 SuspensionTop() const;
    engine::Vector3 WheelUp() const;
    float Inertia() const;
    /// Nearest hit of a downward sphere cast that is not the car itself.
    bool CastDown(engine::Rigidbody* body, engine::Vector3 from, float length, Hit& hit);
    bool FindGround(engine::Rigidbody* body);
    void Spin(float stepSec);
    void IntegrateFreeWheel(float stepSec);
    void AdvanceVisualRotation(float stepSec);
    void SimulateGrounded(engine::Rigidbody& body, float h, int activeWheelCount);
    engine::Vector3 SteeredForward(engine::Vector3 normal) const;
    void CacheForce(engine::Rigidbody& body, engine::Vector3 mainForce, engine::Vector3 mainPoint,
                    engine::Vector3 lateralForce, engine::Vector3 lateralPoint);
    void ClearGround();

    float brakeTorque_ = 0.0f;
    float angularVelocity_ = 0.0f;
    float rotationAngle_ = 0.0f;
    float currentTravel_ = 0.2f;
    float springForce_ = 0.0f;
    float forwardSlip_ = 0.0f;
    float sidewaysSlip_ = 0.0f;
    float probeDistance_ = 0.0f;
    bool grounded_ = false;
    bool physicsSynced_ = false;
    Hit groundHit_;
    engine::Vector3 groundForward_;
    engine::Vector3 groundSideways_;
    engine::Ref<engine::Rigidbody> body_;

    bool hasCachedForce_ = false;
    engine::Vector3 cachedMainForce_;
    engine::Vector3 cachedMainPoint_;
    engine::Vector3 cachedLateralForce_;
    engine::Vector3 cachedLateralPoint_;
    engine::Ref<engine::Rigidbody> cachedGroundBody_;
    engine::Vector3 cachedGroundForce_;
    engine::Vector3 cachedGroundPoint_;
};

}  // namespace zephrin
