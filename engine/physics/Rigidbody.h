#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

namespace detail {
struct BodyState;
class PhysicsWorldImpl;
}

/// A simulated body. Its colliders are those on its object and below it (down to the next body).
/// Settings live here and reach the physics world at once; forces added during a step's FixedUpdate
/// act in that step. Velocities are world-space, m/s and rad/s. Drag follows v *= 1 / (1 + dt * drag).
/// A kinematic body is moved by its transform or MovePosition/MoveRotation and pushes others.
class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& original);
    ~Rigidbody() override;

    Vector3 position() const;
    /// Teleports the body (and its transform).
    void SetPosition(Vector3 position);
    Quaternion rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    /// rad/s, world space.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 radPerSec);

    /// kg, above zero.
    float mass() const { return mass_; }
    void SetMass(float kg);
    /// Local space; computed from the colliders until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    /// Diagonal inertia in the body's axes, kg·m²; computed from the colliders until set.
    Vector3 inertiaTensor() const;
    void SetInertiaTensor(Vector3 diagonal);
    void ResetInertiaTensor();

    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool detect);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation interpolation) { interpolation_ = interpolation; }
    /// rad/s; the angular speed is clamped to it after every step.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radPerSec);
    /// A body that never sleeps (a driven car).
    bool neverSleep() const { return neverSleep_; }
    void SetNeverSleep(bool never);

    void WakeUp();
    /// Puts the body to sleep until something touches it or it is woken.
    void Sleep();
    bool IsSleeping() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// In the body's local axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: the force plus the torque about the centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    /// Velocity of the body at a world point, m/s.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    /// Moves to the pose during the next step (a kinematic body takes the velocity to get there).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void OnEnable() override;
    void OnDisable() override;

    detail::BodyState* state() const { return state_; }
    void SetState(detail::BodyState* state) { state_ = state; }

private:
    friend class detail::PhysicsWorldImpl;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    bool neverSleep_ = false;
    bool customCenterOfMass_ = false;
    bool customInertia_ = false;
    Vector3 centerOfMass_;
    Vector3 inertia_ = Vector3::one;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    // What a body without a world state (disabled) still answers.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    detail::BodyState* state_ = nullptr;
};

}  // namespace engine
