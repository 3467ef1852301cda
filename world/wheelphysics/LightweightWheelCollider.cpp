/*
 * Simulates a wheel as a sphere cast down along its own up axis and turns the contact into
 * suspension, tire and ground-reaction forces. Simulate drives the step: it probes, computes
 * forces, caches them in body-local frames and applies them as impulses. ApplyCachedForce can
 * repeat the cached result on further steps without a new probe, which is why the sample step and
 * the force step are separate. Stable traffic mode and the spring-and-friction-curve mode share
 * this path and differ in how forces are computed and where they act. Other methods report the
 * lift needed to clear the ground and the pose for the visual wheel.
 */
#include "world/wheelphysics/LightweightWheelCollider.h"

#include "world/wheelphysics/LightweightVehiclePhysics.h"

#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <functional>

namespace zephrin {

using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {

constexpr float kRadToDeg = 57.29578f;

// Forces and directions take only the rotation, while the point versions also take the position.
// Swapping the pairs would add the body's location to a force.
Vector3 ToBodyFrame(const Rigidbody& body, Vector3 worldVector) {
    return Quaternion::Inverse(body.rotation()) * worldVector;
}
Vector3 PointToBodyFrame(const Rigidbody& body, Vector3 worldPoint) {
    return Quaternion::Inverse(body.rotation()) * (worldPoint - body.position());
}
Vector3 FromBodyFrame(const Rigidbody& body, Vector3 localVector) {
    return body.rotation() * localVector;
}
Vector3 PointFromBodyFrame(const Rigidbody& body, Vector3 localPoint) {
    return body.position() + body.rotation() * localPoint;
}

/// Gravity's pull into the ground along `up`, m/s², never negative.
float GravityAlong(Vector3 up) {
    // A wheel leaning 60 degrees gets half of gravity, and one lying on its side or upside down
    // gets 0.
    return std::max(0.0f, -Vector3::Dot(up, engine::Physics::gravity()));
}

}  // namespace

// Copies settings only. The bound body, contact, cached force, spin and control inputs are not
// taken over, so a copy never pushes the source's car, and its suspension starts fully extended.
LightweightWheelCollider::LightweightWheelCollider(const LightweightWheelCollider& o)
    : Component(o),
      _mass(o._mass),
      _radius(o._radius),
      _wheelDampingRate(o._wheelDampingRate),
      _suspensionDistance(o._suspensionDistance),
      _forceAppPointDistance(o._forceAppPointDistance),
      _center(o._center),
      _suspensionSpring(o._suspensionSpring),
      _forwardFriction(o._forwardFriction),
      _sidewaysFriction(o._sidewaysFriction),
      _groundLayers(o._groundLayers),
      _triggerInteraction(o._triggerInteraction),
      _maxSuspensionForce(o._maxSuspensionForce),
      _maxSuspensionAcceleration(o._maxSuspensionAcceleration),
      _lowSpeedSlipReference(o._lowSpeedSlipReference),
      _visualWheel(o._visualWheel),
      _stableTrafficMode(o._stableTrafficMode),
      _ridePositionStrength(o._ridePositionStrength),
      _verticalVelocityDamping(o._verticalVelocityDamping),
      _trafficGrip(o._trafficGrip),
      _settingsVersion(o._settingsVersion),
      _steeringWheel(o._steeringWheel),
      _drivenWheel(o._drivenWheel),
      _brakedWheel(o._brakedWheel),
      _torqueMultiplier(o._torqueMultiplier),
      currentTravel_(o._suspensionDistance) {}

void LightweightWheelCollider::Awake() {
    UpgradeSettings();
    currentTravel_ = _suspensionDistance;
}

engine::Rigidbody* LightweightWheelCollider::body() const {
    return body_.Get();
}

// --- settings ---

void LightweightWheelCollider::SetMass(float kg) {
    _mass = std::max(0.001f, kg);
}
void LightweightWheelCollider::SetRadius(float m) {
    // The floor matters because the rolling speed is found by dividing by the radius.
    _radius = std::max(0.001f, m);
}
void LightweightWheelCollider::SetWheelDampingRate(float rate) {
    _wheelDampingRate = std::max(0.0f, rate);
}
void LightweightWheelCollider::SetSuspensionDistance(float m) {
    _suspensionDistance = std::max(0.0f, m);
}
void LightweightWheelCollider::SetBrakeTorque(float torqueNm) {
    brakeTorque_ = std::max(0.0f, torqueNm);
}

void LightweightWheelCollider::UpgradeSettings() {
    // Data at version 3 or below has its values for these four fields overwritten, while newer
    // data keeps its own tuning.
    if (_settingsVersion > 3) {
        return;
    }
    _stableTrafficMode = true;
    _ridePositionStrength = 60.0f;
    _verticalVelocityDamping = 14.0f;
    _trafficGrip = 5.0f;
    _settingsVersion = kSettingsVersion;
}

void LightweightWheelCollider::OnValidate() {
    // The upgrade runs before the limits, so the values it writes pass through the same checks as
    // edited ones.
    UpgradeSettings();
    SetMass(_mass);
    SetRadius(_radius);
    SetWheelDampingRate(_wheelDampingRate);
    SetSuspensionDistance(_suspensionDistance);
    _maxSuspensionForce = std::max(0.0f, _maxSuspensionForce);
    _maxSuspensionAcceleration = std::max(0.0f, _maxSuspensionAcceleration);
    // This value is a divisor in the slip formulas, so it needs a floor above zero.
    _lowSpeedSlipReference = std::max(0.01f, _lowSpeedSlipReference);
    _ridePositionStrength = std::max(0.0f, _ridePositionStrength);
    _verticalVelocityDamping = std::max(0.0f, _verticalVelocityDamping);
    _trafficGrip = std::max(0.0f, _trafficGrip);
    _torqueMultiplier = std::max(0.0f, _torqueMultiplier);
}

// --- read-outs ---

float LightweightWheelCollider::sprungMass() const {
    const Rigidbody* b = body_.Get();
    if (!b) {
        return 0.0f;
    }
    // An equal share, not a measured load: 1200 kg on four active wheels gives 300 each. With none
    // active the divisor stays 1.
    return b->mass() / static_cast<float>(std::max(1, CountActiveWheels()));
}

Vector3 LightweightWheelCollider::GroundNormal() const {
    return grounded_ ? groundHit_.normal : WheelUp();
}

int LightweightWheelCollider::CountActiveWheels() const {
    int count = 0;
    // The vehicle's own list is preferred and may hold empty entries. Without a vehicle, the
    // wheels below the bound body are counted, and with neither the result is 0.
    if (const auto* vehicle = GetComponentInParent<LightweightVehiclePhysics>(true)) {
        for (const auto& wheel : vehicle->Wheels()) {
            count += wheel && wheel->isActiveAndEnabled() ? 1 : 0;
        }
        return count;
    }
    if (const Rigidbody* b = body_.Get()) {
        for (const auto* wheel : b->GetComponentsInChildren<LightweightWheelCollider>(true)) {
            count += wheel->isActiveAndEnabled() ? 1 : 0;
        }
    }
    return count;
}

// Accepts substep settings and ignores them, since step lengths come in through Simulate.
void LightweightWheelCollider::ConfigureVehicleSubsteps(float, int, int) {}

Vector3 LightweightWheelCollider::SuspensionTop() const {
    return transform().TransformPoint(_center);
}
Vector3 LightweightWheelCollider::WheelUp() const {
    return transform().up();
}
float LightweightWheelCollider::Inertia() const {
    // A solid disc's inertia: mass 20 and radius 0.35 give 1.225. The floor protects the divisions
    // by it.
    return std::max(0.0001f, 0.5f * _mass * _radius * _radius);
}

// --- friction and brake ---

float LightweightWheelCollider::EvaluateFriction(const LightweightFrictionCurve& c, float slip) {
    // The curve rises straight to the extremum, runs straight to the asymptote and then stays
    // flat. With points (0.4, 1) and (0.8, 0.5), a slip of 0.6 gives 0.75 before stiffness. The
    // sign of the slip is put back at the end.
    const float x = Mathf::Abs(slip);
    float value = c.asymptoteValue;
    if (x <= c.extremumSlip) {
        value = Mathf::Clamp01(x / std::max(c.extremumSlip, 0.0001f)) * c.extremumValue;
    } else if (x <= c.asymptoteSlip) {
        const float t =
            Mathf::Clamp01((x - c.extremumSlip) / std::max(c.asymptoteSlip - c.extremumSlip, 0.0001f));
        value = c.extremumValue + t * (c.asymptoteValue - c.extremumValue);
    }
    return (slip < 0.0f ? -value : value) * c.stiffness;
}

float LightweightWheelCollider::PeakFriction(const LightweightFrictionCurve& c) {
    // Straight segments cannot rise above their end points, so the larger of the two values is the
    // peak.
    return c.stiffness * std::max(c.extremumValue, c.asymptoteValue);
}

float LightweightWheelCollider::CalculateBrakeTorque(float omega, float requested, float inertia,
                                                     float stepSec) {
    if (!(requested > 0.0f) || Mathf::Abs(omega) < 0.0001f) {
        return 0.0f;
    }
    // Limited to the torque that stops the wheel in this step: at 10 rad/s, inertia 1.2 and a 0.02
    // s step, a request of 2000 is cut to 600.
    const float torque = std::min(requested, Mathf::Abs(omega) * inertia / std::max(stepSec, 0.0001f));
    return omega >= 0.0f ? -torque : torque;
}

void LightweightWheelCollider::Spin(float h) {
    const float inertia = Inertia();
    const float omega = angularVelocity_;
    const float brake = CalculateBrakeTorque(omega, brakeTorque_, inertia, h);
    float next = omega + (motorTorque - omega * _wheelDampingRate + brake) / inertia * h;
    // Brake and spin damping only slow the wheel: a brake that exactly stops it must not leave the
    // damping term to turn it backwards. Only the motor may reverse the spin.
    if (next * omega < 0.0f && !(motorTorque * next > 0.0f)) {
        next = 0.0f;
    }
    angularVelocity_ = next;
}

void LightweightWheelCollider::IntegrateFreeWheel(float h) {
    Spin(h);
}

void LightweightWheelCollider::AdvanceVisualRotation(float h) {
    rotationAngle_ = Mathf::Repeat(rotationAngle_ + angularVelocity_ * kRadToDeg * h, 360.0f);
    // Catches NaN, which fails both comparisons, and a result rounded up to exactly 360.
    if (!(rotationAngle_ >= 0.0f && rotationAngle_ < 360.0f)) {
        rotationAngle_ = 0.0f;
    }
}

// --- ground probe ---

bool LightweightWheelCollider::CastDown(Rigidbody* body, Vector3 from, float length, Hit& hit) {
    engine::QueryFilter filter;
    filter.layerMask = _groundLayers;
    filter.triggers = _triggerInteraction;
    filter.ignoreBody = body;
    // A sync before the query is requested only while physicsSynced_ is unset.
    filter.syncTransforms = !physicsSynced_;
    const Vector3 down = -WheelUp();
    const engine::Transform* own = body ? &body->transform() : nullptr;
    // The nearest hit of the first kHitBufferSize that is not the car's own.
    const std::function<bool(const engine::RaycastHit&)> keep = [body, own](const engine::RaycastHit& candidate) {
        // The car is excluded by rigidbody and by hierarchy. The second test catches colliders
        // below its transform that belong to another body or to none.
        return candidate.collider && !(body && candidate.rigidbody == body) &&
               !(own && candidate.collider->transform().IsChildOf(*own));
    };
    engine::RaycastHit nearest;
    if (!engine::PhysicsWorld::Default().SphereCastFirst(from, _radius, down, nearest, length, filter, keep,
                                                         kHitBufferSize)) {
        return false;
    }
    hit = {nearest.point, nearest.normal, nearest.distance, nearest.collider, nearest.rigidbody};
    return true;
}

void LightweightWheelCollider::ClearGround() {
    // probeDistance_ keeps its last value here, so code that reads it must check grounded_ first.
    groundHit_ = Hit{};
    grounded_ = false;
}

bool LightweightWheelCollider::FindGround(Rigidbody* body) {
    // The cast starts high so that ground which has risen past the suspension top is still below
    // the sphere. With radius 0.35 and travel 0.2 the start is 0.9 up: a hit at 1.0 means a travel
    // of 0.1, and one at 0.85 means -0.05, beyond full compression.
    const float above = 2.0f * _radius + _suspensionDistance;
    Hit hit;
    if (!CastDown(body, SuspensionTop() + WheelUp() * above, _suspensionDistance + above, hit)) {
        ClearGround();
        return false;
    }
    groundHit_ = hit;
    grounded_ = true;
    probeDistance_ = hit.distance - above;
    return true;
}

// --- the step ---

void LightweightWheelCollider::Simulate(Rigidbody* body, float sampleStepSec, float forceStepSec,
                                        int activeWheelCount) {
    if (!isActiveAndEnabled() || !body || !(sampleStepSec > 0.0f) || !(forceStepSec > 0.0f)) {
        return;
    }
    body_ = body;
    if (!FindGround(body)) {
        forwardSlip_ = sidewaysSlip_ = springForce_ = 0.0f;
        // Without this, ApplyCachedForce would keep pushing an airborne car with the force of its
        // last contact.
        hasCachedForce_ = false;
        currentTravel_ = _suspensionDistance;
        cachedGroundBody_.Reset();
        IntegrateFreeWheel(sampleStepSec);
    } else {
        SimulateGrounded(*body, sampleStepSec, activeWheelCount);
        // The forces come from the sample step, but the impulse is scaled by the force step, which
        // may be shorter when one sample serves several steps.
        ApplyCachedForce(body, forceStepSec);
    }
    AdvanceVisualRotation(sampleStepSec);
}

Vector3 LightweightWheelCollider::SteeredForward(Vector3 normal) const {
    const Vector3 up = WheelUp();
    const Vector3 steered = Quaternion::AngleAxis(steerAngle, up) * transform().forward();
    const Vector3 onGround = Vector3::ProjectOnPlane(steered, normal);
    // The projection's length is the cosine of the angle to the ground, so below 0.5 squared the
    // direction points more than 45 degrees out of the plane. The fallback ignores both steering
    // and ground normal.
    if (onGround.sqrMagnitude() >= 0.5f) {
        return onGround.normalized();
    }
    return Vector3::ProjectOnPlane(transform().forward(), up).normalized();
}

void LightweightWheelCollider::SimulateGrounded(Rigidbody& body, float h, int activeWheelCount) {
    const float s = _suspensionDistance;
    const float r = _radius;
    const float m = body.mass();
    const float ms = m / static_cast<float>(std::max(1, activeWheelCount));
    const Vector3 up = WheelUp();
    const float gravityUp = GravityAlong(up);
    const Vector3 contact = groundHit_.point;
    const Vector3 normal = groundHit_.normal;

    // Travel stays between 0 and the full distance, while probeDistance_ keeps the negative part
    // for TryGetRuntimePenetrationLift.
    currentTravel_ = Mathf::Clamp(probeDistance_, 0.0f, s);
    Vector3 v = body.GetPointVelocity(contact);
    // Velocity is taken relative to a moving ground body, so a car riding along on a platform
    // shows no slip.
    if (groundHit_.rigidbody) {
        v = v - groundHit_.rigidbody->GetPointVelocity(contact);
    }
    const float vu = Vector3::Dot(v, up);

    float force;
    if (_stableTrafficMode) {
        // The gravity term carries the wheel's share at the target height, and the strength term
        // corrects the rest. With distance 0.2, target position 0.5, travel 0.08, strength 60 and
        // no vertical speed, the acceleration is 1.2 plus gravity.
        const float targetTravel = s * (1.0f - _suspensionSpring.targetPosition);
        const float accel = (targetTravel - currentTravel_) * _ridePositionStrength + gravityUp -
                            vu * _verticalVelocityDamping;
        force = ms * std::max(0.0f, accel);
    } else {
        force = (s - currentTravel_) * _suspensionSpring.spring - vu * _suspensionSpring.damper;
    }
    // The lower bound keeps the ground from pulling the car down when damping outweighs the
    // spring.
    springForce_ = Mathf::Clamp(force, 0.0f, std::min(_maxSuspensionForce, m * _maxSuspensionAcceleration));

    const Vector3 forward = SteeredForward(normal);
    const Vector3 side = Vector3::Cross(normal, forward).normalized();
    groundForward_ = forward;
    groundSideways_ = side;

    // Spin runs before the slip is computed, so this step's motor and brake torque already show in
    // the tire force.
    Spin(h);

    const float vf = Vector3::Dot(v, forward);
    // Slip is relative to forward speed: a rim speed of 2.2 over a road speed of 2 gives 0.1. The
    // floor keeps the division finite near standstill.
    const float reference = std::max(_lowSpeedSlipReference, Mathf::Abs(vf));
    forwardSlip_ = (r * angularVelocity_ - vf) / reference;
    const float vs = Vector3::Dot(v, side);
    sidewaysSlip_ = vs / reference;

    const float forwardForce = EvaluateFriction(_forwardFriction, forwardSlip_) * springForce_;
    // Stable mode asks for the force that would cancel all sideways speed in one step: 300 kg
    // sliding at 0.5 m/s over 0.02 s needs 7500 N, before the grip limit.
    const float lateralForce = _stableTrafficMode
                                   ? ms * -vs / std::max(h, 0.001f)
                                   : -EvaluateFriction(_sidewaysFriction, sidewaysSlip_) * springForce_;
    Vector3 tire = forward * forwardForce + side * lateralForce;
    // Stable mode uses at least the static load, so grip does not vanish when the spring force
    // dips for a moment.
    const float limit =
        _stableTrafficMode
            ? std::max(0.0f, _trafficGrip) * std::max(springForce_, ms * gravityUp)
            : std::max(PeakFriction(_forwardFriction), PeakFriction(_sidewaysFriction)) * springForce_;
    // Clamping the combined vector makes drive and side force share one budget and keeps their
    // direction.
    tire = Vector3::ClampMagnitude(tire, limit);

    // The road's reaction turns the wheel toward rolling with the ground, never past it: at low speed
    // the slip reference is small and a full explicit reaction would flip the slip every step.
    const float rolling = vf / r;
    const float reacted = angularVelocity_ - forwardForce * r / Inertia() * h;
    // Opposite signs mean the reaction crossed the rolling speed. With rolling at 20, spin 22 and
    // a reacted value of 17, the wheel settles at 20.
    angularVelocity_ = (angularVelocity_ - rolling) * (reacted - rolling) < 0.0f ? rolling : reacted;

    const Vector3 point = contact + up * _forceAppPointDistance;
    if (_stableTrafficMode) {
        const Vector3 lateral = side * Vector3::Dot(side, tire);
        // The side force is moved along up to the height of the center of mass, so cornering does
        // not roll the body. Its fore-and-aft offset remains, so it still yaws the car.
        const Vector3 lateralPoint = point + up * Vector3::Dot(up, body.worldCenterOfMass() - point);
        CacheForce(body, tire - lateral + up * springForce_, point, lateral, lateralPoint);
    } else {
        CacheForce(body, tire + up * springForce_, point, Vector3::zero, point);
    }
}

void LightweightWheelCollider::CacheForce(Rigidbody& body, Vector3 mainForce, Vector3 mainPoint,
                                          Vector3 lateralForce, Vector3 lateralPoint) {
    hasCachedForce_ = true;
    // Stored in the body's frame, so a force reused on later steps turns and moves with the car.
    cachedMainForce_ = ToBodyFrame(body, mainForce);
    cachedMainPoint_ = PointToBodyFrame(body, mainPoint);
    cachedLateralForce_ = ToBodyFrame(body, lateralForce);
    cachedLateralPoint_ = PointToBodyFrame(body, lateralPoint);
    cachedGroundBody_ = groundHit_.rigidbody;
    if (Rigidbody* ground = groundHit_.rigidbody) {
        // The ground gets the equal and opposite force at the true contact point, without the
        // application offset.
        cachedGroundForce_ = ToBodyFrame(*ground, -(mainForce + lateralForce));
        cachedGroundPoint_ = PointToBodyFrame(*ground, groundHit_.point);
    }
}

void LightweightWheelCollider::ApplyCachedForce(Rigidbody* body, float stepSec) {
    if (!hasCachedForce_ || !isActiveAndEnabled() || !body || !(stepSec > 0.0f)) {
        return;
    }
    using engine::ForceMode;
    // Force times step gives the impulse, so 3000 N over 0.02 s adds 60 N·s. The cache is left in
    // place and can be applied again.
    body->AddForceAtPosition(FromBodyFrame(*body, cachedMainForce_) * stepSec,
                             PointFromBodyFrame(*body, cachedMainPoint_), ForceMode::Impulse);
    if (cachedLateralForce_.sqrMagnitude() > 0.000001f) {
        body->AddForceAtPosition(FromBodyFrame(*body, cachedLateralForce_) * stepSec,
                                 PointFromBodyFrame(*body, cachedLateralPoint_), ForceMode::Impulse);
    }
    Rigidbody* ground = cachedGroundBody_.Get();
    // The ground body may be gone since the sample, and a kinematic one is not pushed.
    if (ground && !ground->isKinematic()) {
        ground->AddForceAtPosition(FromBodyFrame(*ground, cachedGroundForce_) * stepSec,
                                   PointFromBodyFrame(*ground, cachedGroundPoint_), ForceMode::Impulse);
    }
}

// --- controls and state ---

void LightweightWheelCollider::Bind(Rigidbody* body) {
    body_ = body;
    currentTravel_ = _suspensionDistance;
}

void LightweightWheelCollider::ApplySharedControls(float steeringDeg, float motorNm, float brakeNm) {
    // A wheel without a flag keeps its present value for that control. The torque multiplier
    // scales braking as well as drive.
    if (_steeringWheel) {
        steerAngle = steeringDeg;
    }
    if (_drivenWheel) {
        motorTorque = _torqueMultiplier * motorNm;
    }
    if (_brakedWheel) {
        SetBrakeTorque(_torqueMultiplier * brakeNm);
    }
}

void LightweightWheelCollider::ResetSimulationState() {
    // Spin, rotation angle and control inputs survive the reset; only contact, force, slip and
    // travel are cleared.
    hasCachedForce_ = false;
    cachedGroundBody_.Reset();
    ClearGround();
    forwardSlip_ = sidewaysSlip_ = springForce_ = 0.0f;
    currentTravel_ = _suspensionDistance;
}

void LightweightWheelCollider::PrimeSpawnPose() {
    hasCachedForce_ = false;
    grounded_ = false;
    // Places the wheel at its rest height rather than full extension, so its pose is right before
    // the first simulated step.
    currentTravel_ = _suspensionDistance * (1.0f - _suspensionSpring.targetPosition);
}

bool LightweightWheelCollider::TryGetSpawnLift(Rigidbody* body, float probeHeight, float& requiredLift) {
    requiredLift = 0.0f;
    const Vector3 up = WheelUp();
    const Vector3 top = SuspensionTop();
    Hit hit;
    if (!CastDown(body, top + up * probeHeight, _radius + probeHeight + _suspensionDistance + 1.0f, hit)) {
        return false;
    }
    const float facing = Vector3::Dot(up, hit.normal);
    // Surfaces steeper than about 78 degrees to the wheel's up are ignored, which also keeps the
    // division below from producing a huge lift.
    if (facing <= 0.2f) {
        return false;
    }
    const Vector3 ride = top - up * (_suspensionDistance * (1.0f - _suspensionSpring.targetPosition));
    const float penetration = _radius - Vector3::Dot(ride - hit.point, hit.normal);
    if (!(penetration > 0.0f)) {
        return false;
    }
    // Depth is measured along the normal but the car moves along up, gaining only the facing part
    // of each unit: a depth of 0.1 at facing 0.8 needs 0.125.
    requiredLift = penetration / facing;
    return true;
}

bool LightweightWheelCollider::TryGetRuntimePenetrationLift(float& requiredLift) const {
    requiredLift = 0.0f;
    if (!_stableTrafficMode || !grounded_ || !(probeDistance_ < 0.0f)) {
        return false;
    }
    // Raises the wheel slightly past the top stop: a probe distance of -0.05 asks for 0.06.
    requiredLift = 0.01f - probeDistance_;
    return true;
}

// --- pose and hit ---

void LightweightWheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Vector3 up = WheelUp();
    position = SuspensionTop() - up * currentTravel_;
    if (grounded_) {
        // Pushes the displayed wheel out along the normal if it would still cut into the contact
        // plane, without changing the simulated travel.
        const float depth = _radius - Vector3::Dot(position - groundHit_.point, groundHit_.normal);
        if (depth > 0.0f) {
            position = position + groundHit_.normal * depth;
        }
    }
    // Steering is applied before the roll. In the other order the steering axis would spin with
    // the wheel.
    rotation = transform().rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up) *
               Quaternion::AngleAxis(rotationAngle_, Vector3::right);
}

bool LightweightWheelCollider::GetGroundHit(engine::WheelHit& hit) const {
    if (!grounded_) {
        hit = engine::WheelHit{};
        return false;
    }
    hit.collider = groundHit_.collider;
    hit.point = groundHit_.point;
    hit.normal = groundHit_.normal;
    // Directions follow the current steer angle, while force and slip are those of the last
    // simulated sample.
    hit.forwardDir = SteeredForward(groundHit_.normal);
    hit.sidewaysDir = Vector3::Cross(groundHit_.normal, hit.forwardDir).normalized();
    hit.force = springForce_;
    hit.forwardSlip = forwardSlip_;
    hit.sidewaysSlip = sidewaysSlip_;
    return true;
}

void LightweightWheelCollider::ApplyVisualPose() {
    engine::Transform* visual = _visualWheel.Get();
    // The visual is optional, and a disabled wheel leaves it at its last pose.
    if (!visual || !isActiveAndEnabled()) {
        return;
    }
    Vector3 position;
    Quaternion rotation;
    GetWorldPose(position, rotation);
    visual->SetPositionAndRotation(position, rotation);
}

}  // namespace zephrin
