#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// How AddForce and its relatives read their vector.
enum class ForceMode {
    Force,           ///< N, integrated over the step, divided by mass.
    Acceleration,    ///< m/s², integrated over the step, mass ignored.
    Impulse,         ///< N·s, applied at once, divided by mass.
    VelocityChange,  ///< m/s, applied at once, mass ignored.
};

/// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// Visual smoothing of a body's transform between steps; the headless engine only stores it.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

/// One hit of a ray, sphere or box cast. The pointers stay valid until the end of the frame.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    /// Along the cast, m.
    float distance = 0.0f;
    /// Triangle of a triangle-mesh collider, else -1.
    int triangleIndex = -1;
    Collider* collider = nullptr;
    /// The body the collider is attached to, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
    Transform* transform() const;
};

/// One point of a contact between two colliders.
struct ContactPoint {
    Vector3 point;
    /// Points from the other collider towards this one.
    Vector3 normal;
    /// Negative while penetrating, m.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A contact as seen from one side: the other collider and body, the points, the relative velocity
/// (this side's minus the other's, at the first point, m/s) and the impulse of the step (N·s).
class Collision {
public:
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vector3 relativeVelocity;
    Vector3 impulse;
    std::vector<ContactPoint> contacts;

    Transform* transform() const;
    GameObject* gameObject() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace engine
