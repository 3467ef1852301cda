#pragma once

#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine::rigdetail {

/// Yaw (about up) and pitch (positive looks down) of a direction, degrees, in the frame of `up`.
inline void YawPitchOf(Vector3 direction, Vector3 up, float& yaw, float& pitch) {
    const Vector3 local = Quaternion::FromToRotation(up, Vector3::up) * direction.normalized();
    yaw = Mathf::Atan2(local.x, local.z) * Mathf::Rad2Deg;
    pitch = -Mathf::Asin(Mathf::Clamp(local.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

/// The orientation of that yaw and pitch in the frame of `up`.
inline Quaternion FromYawPitch(float yaw, float pitch, Vector3 up) {
    return Quaternion::FromToRotation(Vector3::up, up) * Quaternion::Euler(pitch, yaw, 0.0f);
}

}  // namespace engine::rigdetail
