/*
 * Lays Perlin noise sway over the inherited look-at turn. The regular step and the owner's step
 * share SwayStep, and externallyUpdated lets just one of them through. LookAtStep rebuilds the
 * rotation from the rest pose each time, which keeps the sway from accumulating.
 */
#include "camera/rigs/HandHeldCam.h"

#include "engine/math/MathUtil.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

void HandHeldCam::SetTrackingSwayAmount(float value) {
    m_TrackingSwayAmount = engine::Mathf::Max(value, 0.0f);
}

void HandHeldCam::SetExternalUpdate(bool value) {
    externallyUpdated = value;
    ResetTracking();
}

void HandHeldCam::UpdateExternal(float deltaTime) {
    if (!externallyUpdated || !isActiveAndEnabled() || Target() == nullptr || !(deltaTime > 0.0f)) {
        return;
    }
    SwayStep(deltaTime);
}

void HandHeldCam::FollowTarget(float deltaTime) {
    if (externallyUpdated || Target() == nullptr || !(deltaTime > 0.0f)) {
        return;
    }
    SwayStep(deltaTime);
}

void HandHeldCam::SwayStep(float deltaTime) {
    LookAtStep(deltaTime);
    const float s = engine::Time::time() * m_SwaySpeed;
    const float noiseX = engine::Mathf::PerlinNoise(0.0f, s) - 0.5f;
    // The offset of 100 reads another stretch of the noise, so the two axes do not move in step.
    const float noiseY = engine::Mathf::PerlinNoise(0.0f, s + 100.0f) - 0.5f;
    const float baseX = noiseX * m_BaseSwayAmount;
    const float baseY = noiseY * m_BaseSwayAmount;
    // Negated like the pitch in LookAtStep: noise 0.2, bias 0, gain 0.5 and 10 degrees per second
    // give -1 degree.
    const float trackingX = -(noiseX + m_TrackingBias) * m_TrackingSwayAmount * m_FollowVelocity.x;
    const float trackingY = (noiseY + m_TrackingBias) * m_TrackingSwayAmount * m_FollowVelocity.y;
    transform().Rotate(engine::Vector3(baseX + trackingX, baseY + trackingY, 0.0f));
}

}  // namespace zephrin
