#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"

#include <optional>

namespace engine {

class Rigidbody;

/// Grip as a function of slip: rises from (0, 0) to the extremum, falls to the asymptote, flat beyond.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    /// Multiplies the whole curve.
    float stiffness = 1.0f;
};

/// Suspension spring: N/m, N·s/m, and the rest point 0 (fully extended) .. 1 (fully compressed).
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

/// The contact of a grounded wheel.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    /// Rolling direction on the ground plane.
    Vector3 forwardDir;
    /// normal × forwardDir: to the wheel's right.
    Vector3 sidewaysDir;
    /// Suspension force along the car's up axis, N.
    float force = 0.0f;
    /// Slip ratio (positive while the wheel spins faster than the ground).
    float forwardSlip = 0.0f;
    /// Slip angle, rad (positive while the patch moves to the right).
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
};

/// Our own raycast wheel on the car's rigid body (the nearest body above it). Each physics step,
/// before the bodies move:
///  - Suspension: a ray from the wheel centre C (`center` in the wheel object's space) along the car's
///    down axis, of length `suspensionDistance` + `radius`, against non-trigger colliders of other
///    bodies. Hit at distance d: compression x = clamp(suspensionDistance + radius - d, 0, distance);
///    force F = max(0, sprungMass·g + spring·(x - targetPosition·distance) + damper·ẋ), along the car's
///    up axis, where ẋ is the closing speed of the contact. At rest the weight share is carried with
///    the spring at its target. `sprungMass` = body mass / wheels on the body.
///  - Contact frame: forward = the steered wheel forward projected on the ground plane, sideways =
///    normal × forward. v = the contact's velocity relative to the ground body, vf and vs along them.
///  - Slips: forward = (ω·r - vf) / max(|vf|, kMinSlipSpeed); sideways = atan2(vs, max(|vf|, kMinSlipSpeed)).
///  - Friction: EvaluateFriction(curve, slip) × load F; forward pushes along +slip, sideways against
///    it; the pair is then held inside the ellipse (Ff/Ffmax)² + (Fs/Fsmax)² ≤ 1 of the curves' peaks.
///    Neither force may reverse its relative speed within the step (low-speed stability).
///  - Braked hold: below kMinSlipSpeed, when the brake can stop the spin within the step and take the
///    road's torque on top of the motor's (|motorTorque - Ff·r| ≤ brakeTorque), the wheel stays still
///    and the patch grips statically: Ff = -sprungMass·(vf + drift/kHoldReturnTime)/dt, limited to the
///    curve's peak × F, where drift is the patch's travel since the hold began. The slip curve alone
///    would hold a still wheel only viscously, letting a braked car creep down a slope.
///  - Spin over inertia I = 0.5·mass·radius²: ω += h·(motorTorque - wheelDampingRate·ω)/I; the brake
///    torque then slows ω towards 0 and never past it; the road's reaction -Ff·r follows, never
///    carrying ω past the free-rolling speed vf/r. Run in sub-steps h = dt/n, n from
///    ConfigureVehicleSubsteps by the car's speed; the forces (mean of the sub-steps) are applied at
///    `forceAppPointDistance` below the wheel centre.
///  - In the air: no force, no hit; the spin keeps integrating torque, brake and damping.
class WheelCollider final : public Collider {
public:
    static constexpr float kMinSlipSpeed = 0.5f;
    /// s over which a braked hold pulls its patch back to where it began.
    static constexpr float kHoldReturnTime = 0.1f;

    WheelCollider() = default;
    WheelCollider(const WheelCollider& original);
    ~WheelCollider() override;

    /// m.
    float radius = 0.5f;
    /// kg.
    float mass = 20.0f;
    /// N·m per rad/s.
    float wheelDampingRate = 0.25f;
    /// m of travel.
    float suspensionDistance = 0.3f;
    /// m below the wheel centre where the forces act.
    float forceAppPointDistance = 0.0f;
    /// Local to the wheel object.
    Vector3 center;
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    /// N·m; positive drives forward.
    float motorTorque = 0.0f;
    /// N·m, not below 0.
    float brakeTorque = 0.0f;
    /// Degrees about the car's up axis; positive turns right.
    float steerAngle = 0.0f;

    /// Wheel speed, revolutions per minute.
    float rpm() const { return omega_ * 60.0f / (2.0f * Mathf::PI); }
    /// rad/s.
    float angularVelocity() const { return omega_; }
    bool isGrounded() const { return grounded_; }
    /// kg carried by this wheel.
    float sprungMass() const { return sprungMass_; }
    /// The last contact; false (hit untouched) in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// Where the wheel is drawn: suspension position, steer and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    /// Spin sub-steps: `stepsBelow` under `speedThreshold` m/s, `stepsAbove` from it.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
    Rigidbody* attachedBody() const;
    ColliderShape shape() const override { return {}; }

    /// One physics step of `dtSec`: ground ray, suspension, friction and spin; adds forces to the body.
    void Simulate(float dtSec);

    void OnEnable() override;
    void OnDisable() override;
    /// `collider` is leaving the physics world: a contact on it is forgotten, so that nobody reads a
    /// dead collider from the last hit before the next step casts again.
    void ForgetGround(const Collider& collider);

    /// The friction curve at a signed slip (sign kept, stiffness applied, load not).
    static float EvaluateFriction(const WheelFrictionCurve& curve, float slip);
    /// The largest value of the curve (stiffness applied).
    static float PeakFriction(const WheelFrictionCurve& curve);
    static float ForwardSlip(float wheelSurfaceSpeed, float groundSpeed);
    static float SidewaysSlip(float sidewaysSpeed, float forwardSpeed);
    /// ω after a brake of `torque` N·m for `dt` over `inertia`, never past zero.
    static float ApplyBrake(float omega, float torque, float inertia, float dt);
    /// Scales (forward, sideways) into the ellipse of the two limits.
    static void LimitToEllipse(float& forward, float& sideways, float forwardMax, float sidewaysMax);

private:
    struct Contact;
    struct Forces {
        float forward = 0.0f;
        float sideways = 0.0f;
    };
    bool CastGround(Rigidbody& body, Contact& contact);
    float SuspensionForce(Rigidbody& body, const Contact& contact) const;
    Forces SpinGrounded(float dt, float stepSec, float load, float vf, float vs, float sprungMass,
                        std::optional<float> holdForce);
    /// The forward force of a braked wheel holding still over a step of `dt`, or none when it rolls.
    std::optional<float> BrakeHold(float dt, float load, float vf);
    void SpinFree(float dt);
    void ApplyForces(Rigidbody& body, const Contact& contact, float suspension, Forces forces);
    float inertia() const { return 0.5f * mass * radius * radius; }
    void Reset();

    float omega_ = 0.0f;
    float spinAngleDeg_ = 0.0f;
    float compression_ = 0.0f;
    /// m the patch of a braked, held wheel has travelled since the hold began.
    float holdDrift_ = 0.0f;
    float sprungMass_ = 0.0f;
    bool grounded_ = false;
    WheelHit hit_;
    float substepThreshold_ = 5.0f;
    int stepsBelow_ = 1;
    int stepsAbove_ = 1;
    Ref<Rigidbody> body_;
};

}  // namespace engine
