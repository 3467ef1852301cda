#pragma once

#include "camera/rigs/AbstractTargetFollower.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace zephrin {

/// Turns its object towards the target within a pitch and yaw range about its rest pose, with
/// smoothing.
class LookatTarget : public AbstractTargetFollower {
public:
    /// x: pitch range, y: yaw range, degrees (the object turns up to half of each either way).
    engine::Vector2 m_RotationRange{70.0f, 70.0f};

    /// Smooth time of the turn, seconds.
    float FollowSpeed() const { return m_FollowSpeed; }
    /// Negative values are kept as 0.
    void SetFollowSpeed(float value);
    /// The rest pose becomes the current local rotation; the smoothed angles start again from zero.
    void ResetTracking();

    /// Current smoothed (pitch, yaw, 0), degrees.
    engine::Vector3 FollowAngles() const { return m_FollowAngles; }
    /// Smoothing velocity of the angles, degrees per second.
    engine::Vector3 FollowVelocity() const { return m_FollowVelocity; }
    engine::Quaternion OriginalRotation() const { return m_OriginalRotation; }

    void Start() override;

protected:
    void FollowTarget(float deltaTime) override;
    /// The look-at step itself, also used by derived cameras with their own scheduling.
    void LookAtStep(float deltaTime);

    float m_FollowSpeed = 1.0f;
    engine::Vector3 m_FollowAngles;
    engine::Quaternion m_OriginalRotation = engine::Quaternion::identity;
    engine::Vector3 m_FollowVelocity;
};

}  // namespace zephrin
