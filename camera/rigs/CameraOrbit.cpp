/*
 * Keeps a yaw and a pitch, changes them from the mouse while the right button is held, and sets
 * the object on a sphere around the target, facing it. Start takes both angles from the object's
 * own rotation, so Step continues from there.
 */
#include "camera/rigs/CameraOrbit.h"

#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

void CameraOrbit::Start() {
    const engine::Vector3 angles = transform().eulerAngles();
    x_ = angles.y;
    y_ = angles.x;
    // The orbit alone turns the object; a body on it must not spin from contacts.
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
        body->SetAngularVelocity(engine::Vector3::zero);
        body->SetMaxAngularVelocity(0.0f);
    }
}

void CameraOrbit::LateUpdate() {
    Step(engine::Time::deltaTime());
}

void CameraOrbit::Step(float deltaTime) {
    const engine::Transform* around = target.Get();
    if (around == nullptr) {
        return;
    }
    if (engine::Input::GetMouseButton(1)) {
        x_ += engine::Input::GetAxis("Mouse X") * xSpeed * deltaTime;
        y_ -= engine::Input::GetAxis("Mouse Y") * ySpeed * deltaTime;
    }
    // One turn is added or removed before the clamp, so -365 becomes -5 and is then tested against
    // the limits.
    if (y_ < -360.0f) {
        y_ += 360.0f;
    }
    if (y_ > 360.0f) {
        y_ -= 360.0f;
    }
    y_ = engine::Mathf::Clamp(y_, yMinLimit, yMaxLimit);
    const engine::Quaternion rotation = engine::Quaternion::Euler(y_, x_, 0.0f);
    // Written whether or not the button is held, so the camera keeps up with a moving target.
    // Stepping back along the rotated z axis leaves the target straight ahead.
    transform().SetPositionAndRotation(rotation * engine::Vector3(0.0f, 0.0f, -distance) + around->position(),
                                       rotation);
}

}  // namespace zephrin
