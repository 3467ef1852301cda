/*
 * Simulates a raycast wheel: each step casts a ray for the ground, turns the compression into a
 * suspension load and the patch's slip into friction, then pushes the sum onto the car and back
 * onto the ground body. Simulate drives this in a fixed order, since the load scales the friction
 * and the brake hold must be decided before the spin sub-steps use it. Spin, hold drift and the
 * last hit persist between steps, while the contact lasts for one. The friction and brake helpers
 * are static and touch no wheel state.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace engine {

// What one ground ray found, built anew in each step; only the parts callers may read are copied
// into hit_.
struct WheelCollider::Contact {
    Vector3 origin;
    Vector3 up;
    Vector3 point;
    Vector3 normal;
    Vector3 forward;
    Vector3 sideways;
    float compression = 0.0f;
    Collider* collider = nullptr;
    // Null means the ground has no body and counts as standing still.
    Rigidbody* groundBody = nullptr;
};

// Copies the settings only; spin, drift, hit and grounded flag start from their defaults, so a
// copy begins at rest and in the air.
WheelCollider::WheelCollider(const WheelCollider& o)
    : Collider(o),
      radius(o.radius),
      mass(o.mass),
      wheelDampingRate(o.wheelDampingRate),
      suspensionDistance(o.suspensionDistance),
      forceAppPointDistance(o.forceAppPointDistance),
      center(o.center),
      suspensionSpring(o.suspensionSpring),
      forwardFriction(o.forwardFriction),
      sidewaysFriction(o.sidewaysFriction),
      motorTorque(o.motorTorque),
      brakeTorque(o.brakeTorque),
      steerAngle(o.steerAngle),
      substepThreshold_(o.substepThreshold_),
      stepsBelow_(o.stepsBelow_),
      stepsAbove_(o.stepsAbove_) {}

WheelCollider::~WheelCollider() {
    if (state()) {
        PhysicsWorld::Default().RemoveWheel(*this);
    }
}

void WheelCollider::OnEnable() {
    Collider::OnEnable();
    PhysicsWorld::Default().AddWheel(*this);
}

void WheelCollider::OnDisable() {
    PhysicsWorld::Default().RemoveWheel(*this);
    Collider::OnDisable();
    Reset();
}

void WheelCollider::ForgetGround(const Collider& collider) {
    if (hit_.collider == &collider) {
        Reset();
    }
}

// Leaves omega_ and spinAngleDeg_ alone, so a wheel that loses the ground keeps spinning.
void WheelCollider::Reset() {
    grounded_ = false;
    holdDrift_ = 0.0f;
    compression_ = 0.0f;
    hit_ = WheelHit{};
}

// With extremum (0.4, 1), asymptote (0.8, 0.5) and stiffness 1, slip 0.2 gives u = 0.5 and 0.875;
// slip 0.6 gives t = 0.5 and 0.75; slip -0.6 gives -0.75.
float WheelCollider::EvaluateFriction(const WheelFrictionCurve& c, float slip) {
    const float x = Mathf::Abs(slip);
    float value = c.asymptoteValue;
    if (x < c.extremumSlip) {
        // 1 - (1 - t)^3: steepest at zero slip, flat at the extremum.
        const float u = 1.0f - x / c.extremumSlip;
        value = c.extremumValue * (1.0f - u * u * u);
    } else if (x < c.asymptoteSlip) {
        const float t = (x - c.extremumSlip) / (c.asymptoteSlip - c.extremumSlip);
        value = c.extremumValue + (c.asymptoteValue - c.extremumValue) * t * t * (3.0f - 2.0f * t);
    } else if (!(c.asymptoteSlip > c.extremumSlip) && x < c.extremumSlip) {
        value = c.extremumValue;
    }
    return (slip < 0.0f ? -value : value) * c.stiffness;
}

float WheelCollider::PeakFriction(const WheelFrictionCurve& c) {
    return std::max(c.extremumValue, c.asymptoteValue) * c.stiffness;
}

float WheelCollider::ForwardSlip(float wheelSurfaceSpeed, float groundSpeed) {
    // The floor on the divisor keeps the ratio finite near standstill: 0.3 against 0.1 m/s gives
    // 0.2 / 0.5 = 0.4.
    return (wheelSurfaceSpeed - groundSpeed) / std::max(Mathf::Abs(groundSpeed), kMinSlipSpeed);
}

float WheelCollider::SidewaysSlip(float sidewaysSpeed, float forwardSpeed) {
    return Mathf::Atan2(sidewaysSpeed, std::max(Mathf::Abs(forwardSpeed), kMinSlipSpeed));
}

float WheelCollider::ApplyBrake(float omega, float torque, float inertia, float dt) {
    if (!(torque > 0.0f) || !(inertia > 0.0f)) {
        return omega;
    }
    // 100 N·m for 0.02 s over 2.5 kg·m² takes off 0.8 rad/s: 10 becomes 9.2, while 0.5 stops at 0
    // instead of turning backwards.
    const float change = torque * dt / inertia;
    if (change >= Mathf::Abs(omega)) {
        return 0.0f;
    }
    return omega > 0.0f ? omega - change : omega + change;
}

void WheelCollider::LimitToEllipse(float& forward, float& sideways, float forwardMax, float sidewaysMax) {
    if (!(forwardMax > 0.0f) || !(sidewaysMax > 0.0f)) {
        forward = sideways = 0.0f;
        return;
    }
    // Both forces shrink by one factor, so their direction is kept: 1200 and 1600 against limits
    // of 1000 have length 2 and become 600 and 800.
    const float f = forward / forwardMax;
    const float s = sideways / sidewaysMax;
    const float length2 = f * f + s * s;
    if (length2 > 1.0f) {
        const float scale = 1.0f / Mathf::Sqrt(length2);
        forward *= scale;
        sideways *= scale;
    }
}

Rigidbody* WheelCollider::attachedBody() const { return attachedRigidbody(); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (grounded_) {
        hit = hit_;
    }
    return grounded_;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    Rigidbody* body = attachedRigidbody();
    const Vector3 up = body ? body->transform().up() : t.up();
    // In the air compression_ is 0, so the wheel hangs at full extension; with 0.3 m of travel and
    // 0.1 m compressed it sits 0.2 m below its centre point.
    position = t.TransformPoint(center) - up * (suspensionDistance - compression_);
    rotation = t.rotation() * Quaternion::Euler(spinAngleDeg_, steerAngle, 0.0f);
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
    substepThreshold_ = speedThreshold;
    // At least one sub-step, because Simulate divides the step by this count.
    stepsBelow_ = std::max(stepsBelow, 1);
    stepsAbove_ = std::max(stepsAbove, 1);
}

bool WheelCollider::CastGround(Rigidbody& body, Contact& contact) {
    contact.up = body.transform().up();
    contact.origin = transform().TransformPoint(center);
    // Read as one word from the matrix: this runs for every wheel in every step.
    const uint32_t layers = detail::PhysicsSettings::Get().CollidingLayers(gameObject().layer()) &
                            ~static_cast<uint32_t>(excludeLayers().value);
    const auto mask = static_cast<int32_t>(layers);
    QueryFilter filter{mask, QueryTriggerInteraction::Ignore, &body};
    filter.ignoredWith = this;
    RaycastHit hit;
    if (!PhysicsWorld::Default().Raycast(contact.origin, -contact.up, hit, suspensionDistance + radius, filter)) {
        return false;
    }
    contact.point = hit.point;
    contact.normal = hit.normal;
    // Travel 0.3, radius 0.5 and a hit at 0.6 give 0.2 m; a hit nearer than the radius stays at
    // the full 0.3.
    contact.compression = Mathf::Clamp(suspensionDistance + radius - hit.distance, 0.0f, suspensionDistance);
    contact.collider = hit.collider;
    contact.groundBody = hit.rigidbody;
    const Vector3 steered = Quaternion::AngleAxis(steerAngle, contact.up) * transform().forward();
    // Removing the part along the normal keeps drive and brake forces in the ground plane on
    // slopes.
    contact.forward = Vector3::Normalize(steered - contact.normal * Vector3::Dot(steered, contact.normal));
    contact.sideways = Vector3::Cross(contact.normal, contact.forward);
    return true;
}

float WheelCollider::SuspensionForce(Rigidbody& body, const Contact& contact) const {
    Vector3 relative = body.GetPointVelocity(contact.point);
    if (contact.groundBody) {
        relative -= contact.groundBody->GetPointVelocity(contact.point);
    }
    // Positive while wheel and ground approach, so the damper adds load on the way in and takes it
    // off on rebound.
    const float closing = -Vector3::Dot(relative, contact.up);
    const JointSpring& s = suspensionSpring;
    const float weight = sprungMass_ * Physics::gravity().magnitude();
    const float spring = s.spring * (contact.compression - s.targetPosition * suspensionDistance);
    // For 3000 N of weight, default spring settings, 0.2 m compressed and closing at 0.1 m/s: 3000
    // + 35000 * 0.05 + 4500 * 0.1 = 5200 N. The floor at 0 keeps the suspension from pulling the
    // car down.
    return std::max(0.0f, weight + spring + s.damper * closing);
}

// Runs one sub-step of dt: motor and damping, then brake, then the road's reaction on omega_.
// stepSec is the whole physics step.
WheelCollider::Forces WheelCollider::SpinGrounded(float dt, float stepSec, float load, float vf, float vs,
                                                  float sprung, std::optional<float> holdForce) {
    const float inertiaKgM2 = inertia();
    omega_ += dt * (motorTorque - wheelDampingRate * omega_) / inertiaKgM2;
    omega_ = ApplyBrake(omega_, brakeTorque, inertiaKgM2, dt);
    if (holdForce) {
        // The brake holds the wheel against the road: it stays still and the patch grips.
        omega_ = 0.0f;
    }
    const float slipSpeed = omega_ * radius - vf;
    const float forwardSlip = ForwardSlip(omega_ * radius, vf);
    const float sidewaysSlip = SidewaysSlip(vs, vf);
    Forces f;
    // A held wheel swaps the slip curve for the hold force, which still shares the ellipse below
    // with the sideways force.
    f.forward = holdForce ? *holdForce : EvaluateFriction(forwardFriction, forwardSlip) * load;
    f.sideways = -EvaluateFriction(sidewaysFriction, sidewaysSlip) * load;
    LimitToEllipse(f.forward, f.sideways, PeakFriction(forwardFriction) * load, PeakFriction(sidewaysFriction) * load);
    // Neither force may overshoot the relative speed it works against. The body moves once per step
    // (vs holds for every sub-step), the wheel's spin in each sub-step.
    const float massShare = std::max(sprung, 1e-3f);
    const float sidewaysCap = Mathf::Abs(vs) * massShare / stepSec;
    f.sideways = Mathf::Clamp(f.sideways, -sidewaysCap, sidewaysCap);
    if (!holdForce) {
        // A force F changes the slip speed by dt * F * (r² / I + 1 / m), through the wheel and the
        // car together. For 1 m/s of slip, dt 0.02, r 0.5, I 2.5 and 300 kg the cap is about 484
        // N.
        const float forwardCap = Mathf::Abs(slipSpeed) / (dt * (radius * radius / inertiaKgM2 + 1.0f / massShare));
        f.forward = Mathf::Clamp(f.forward, -forwardCap, forwardCap);
        omega_ -= dt * f.forward * radius / inertiaKgM2;
    }
    // Overwritten in each sub-step, so the hit reports the slips of the last one.
    hit_.forwardSlip = forwardSlip;
    hit_.sidewaysSlip = sidewaysSlip;
    return f;
}

// Called once per step with the full step time, since holdDrift_ adds up the travel; each refusal
// clears the drift, so the next hold starts from a new place.
std::optional<float> WheelCollider::BrakeHold(float dt, float load, float vf) {
    const float inertiaKgM2 = inertia();
    const bool slow = Mathf::Abs(vf) < kMinSlipSpeed;
    if (!(brakeTorque > 0.0f) || !slow || !(inertiaKgM2 > 0.0f) || !(dt > 0.0f) || !(radius > 0.0f)) {
        holdDrift_ = 0.0f;
        return std::nullopt;
    }
    // The spin the brake has to stop within this step.
    const float free = omega_ + dt * (motorTorque - wheelDampingRate * omega_) / inertiaKgM2;
    if (brakeTorque * dt / inertiaKgM2 < Mathf::Abs(free)) {
        holdDrift_ = 0.0f;
        return std::nullopt;
    }
    const float massShare = std::max(sprungMass_, 1e-3f);
    const float limit = PeakFriction(forwardFriction) * load;
    // The patch is pulled back to where the hold began, so that a steady pull (a slope) leaves no creep.
    const float maxDrift = limit * dt * kHoldReturnTime / massShare;
    holdDrift_ = Mathf::Clamp(holdDrift_ + vf * dt, -maxDrift, maxDrift);
    // For 300 kg, vf 0.1, no earlier drift and dt 0.02, the drift becomes 0.002 m and the force
    // -300 * (0.1 + 0.02) / 0.02 = -1800 N.
    const float wanted = -massShare * (vf + holdDrift_ / kHoldReturnTime) / dt;
    const float force = Mathf::Clamp(wanted, -limit, limit);
    // Held only while the brake can take the road's torque on top of the motor's.
    const float wheelTorque = motorTorque - force * radius;
    if (Mathf::Abs(wheelTorque) > brakeTorque) {
        holdDrift_ = 0.0f;
        return std::nullopt;
    }
    return force;
}

void WheelCollider::SpinFree(float dt) {
    const float inertiaKgM2 = inertia();
    if (!(inertiaKgM2 > 0.0f) || !(dt > 0.0f)) {
        return;
    }
    const float damped = omega_ + dt * (motorTorque - wheelDampingRate * omega_) / inertiaKgM2;
    // Damping alone never reverses the spin.
    omega_ = (motorTorque == 0.0f && damped * omega_ < 0.0f) ? 0.0f : damped;
    omega_ = ApplyBrake(omega_, brakeTorque, inertiaKgM2, dt);
}

void WheelCollider::ApplyForces(Rigidbody& body, const Contact& contact, float suspension, Forces forces) {
    const Vector3 wheelCentre = contact.origin - contact.up * (suspensionDistance - contact.compression);
    // Acting at the wheel centre or below it, not at the patch, sets the lever arm that pitches
    // and rolls the car.
    const Vector3 at = wheelCentre - contact.up * forceAppPointDistance;
    const Vector3 force = contact.up * suspension + contact.forward * forces.forward + contact.sideways * forces.sideways;
    body.AddForceAtPosition(force, at);
    // The ground body gets the opposite force at the patch; a kinematic one follows its own motion
    // and takes none.
    if (contact.groundBody && !contact.groundBody->isKinematic()) {
        contact.groundBody->AddForceAtPosition(-force, contact.point);
    }
}

void WheelCollider::Simulate(float dtSec) {
    Rigidbody* body = attachedRigidbody();
    if (!body || !(dtSec > 0.0f)) {
        Reset();
        SpinFree(dtSec);
        return;
    }
    const int wheels = PhysicsWorld::Default().impl().WheelsOn(body);
    // An even split, whatever the wheel positions: 1200 kg on 4 wheels gives 300 kg each.
    sprungMass_ = body->mass() / static_cast<float>(std::max(wheels, 1));
    Contact contact;
    grounded_ = CastGround(*body, contact);
    const int steps = body->velocity().magnitude() < substepThreshold_ ? stepsBelow_ : stepsAbove_;
    const float h = dtSec / static_cast<float>(steps);
    if (!grounded_) {
        // Drops the old hit and the hold drift, so a landing starts a fresh hold.
        Reset();
        for (int i = 0; i < steps; ++i) {
            SpinFree(h);
        }
    } else {
        compression_ = contact.compression;
        // Taken once, before any force of this wheel is added; the sub-steps share this load and
        // the speeds below, and only the spin changes between them.
        const float load = SuspensionForce(*body, contact);
        Vector3 relative = body->GetPointVelocity(contact.point);
        if (contact.groundBody) {
            relative -= contact.groundBody->GetPointVelocity(contact.point);
        }
        const float vf = Vector3::Dot(relative, contact.forward);
        const float vs = Vector3::Dot(relative, contact.sideways);
        const std::optional<float> hold = BrakeHold(dtSec, load, vf);
        Forces total;
        for (int i = 0; i < steps; ++i) {
            const Forces f = SpinGrounded(h, dtSec, load, vf, vs, sprungMass_, hold);
            // The body receives one force for the whole step, so the sub-steps are averaged;
            // summing them would multiply the push by their count.
            total.forward += f.forward / static_cast<float>(steps);
            total.sideways += f.sideways / static_cast<float>(steps);
        }
        ApplyForces(*body, contact, load, total);
        hit_.point = contact.point;
        hit_.normal = contact.normal;
        hit_.forwardDir = contact.forward;
        hit_.sidewaysDir = contact.sideways;
        hit_.force = load;
        hit_.collider = contact.collider;
    }
    // Wrapping keeps the angle small, so a long drive does not wear away float precision.
    spinAngleDeg_ = Mathf::Repeat(spinAngleDeg_ + omega_ * dtSec * Mathf::Rad2Deg, 360.0f);
}

}  // namespace engine
