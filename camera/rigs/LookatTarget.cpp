/*
 * Turns the object to its target by measuring clamped yaw and pitch from a stored rest pose and
 * smoothing towards them. LookAtStep measures with the transform itself, so it writes two
 * temporary rotations before the final one. The smoothed angles and their velocity carry over
 * between steps until ResetTracking clears them.
 */
#include "camera/rigs/LookatTarget.h"

#include "engine/math/MathUtil.h"
#include "engine/scene/Transform.h"

namespace zephrin {

using engine::Mathf::Clamp;
using engine::Mathf::DeltaAngle;

void LookatTarget::SetFollowSpeed(float value) {
    m_FollowSpeed = engine::Mathf::Max(value, 0.0f);
}

void LookatTarget::ResetTracking() {
    m_OriginalRotation = transform().localRotation();
    m_FollowAngles = engine::Vector3::zero;
    m_FollowVelocity = engine::Vector3::zero;
}

void LookatTarget::Start() {
    AbstractTargetFollower::Start();
    ResetTracking();
}

void LookatTarget::FollowTarget(float deltaTime) {
    LookAtStep(deltaTime);
}

void LookatTarget::LookAtStep(float deltaTime) {
    engine::Transform& self = transform();
    const engine::Transform* followed = Target();
    if (followed == nullptr) {
        return;
    }
    // Without this the angles would be measured from the last step's turn instead of the rest
    // pose.
    self.SetLocalRotation(m_OriginalRotation);

    // Yaw first, then the pitch seen from the turned object, so the two limits stay independent.
    engine::Vector3 local = self.InverseTransformPoint(followed->position());
    const float halfYaw = m_RotationRange.y * 0.5f;
    // A target at local x = z > 0 lies at 45 degrees, clamped to 35 by the default range of 70.
    const float yaw =
        Clamp(engine::Mathf::Atan2(local.x, local.z) * engine::Mathf::Rad2Deg, -halfYaw, halfYaw);
    self.SetLocalRotation(m_OriginalRotation * engine::Quaternion::Euler(0.0f, yaw, 0.0f));

    local = self.InverseTransformPoint(followed->position());
    const float halfPitch = m_RotationRange.x * 0.5f;
    const float pitch =
        Clamp(engine::Mathf::Atan2(local.y, local.z) * engine::Mathf::Rad2Deg, -halfPitch, halfPitch);

    // Takes the short way round: from 170 to a yaw of -170 the goal becomes 190, not a swing back
    // through 0.
    const engine::Vector3 targetAngles{m_FollowAngles.x + DeltaAngle(m_FollowAngles.x, pitch),
                                       m_FollowAngles.y + DeltaAngle(m_FollowAngles.y, yaw), 0.0f};
    m_FollowAngles =
        engine::Vector3::SmoothDamp(m_FollowAngles, targetAngles, m_FollowVelocity, m_FollowSpeed, deltaTime);
    self.SetLocalRotation(m_OriginalRotation *
                          engine::Quaternion::Euler(-m_FollowAngles.x, m_FollowAngles.y, 0.0f));
}

}  // namespace zephrin
