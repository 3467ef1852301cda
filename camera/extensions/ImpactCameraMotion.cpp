/*
 * Offsets and rolls a transform by spring values driven from a car body's acceleration. Each frame
 * LateUpdate measures the acceleration, steps the inherited springs and lets ApplyPose write base
 * plus offset. The pose read back after writing is remembered, and comparing it with the next
 * frame's pose tells whether the base is still good. OnDisable uses the same comparison before it
 * puts the base back.
 */
#include "camera/extensions/ImpactCameraMotion.h"

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

using engine::Quaternion;
using engine::Vector3;

bool ImpactCameraMotion::PoseUnchanged(Vector3 positionA, Quaternion rotationA, Vector3 positionB,
                                       Quaternion rotationB) {
    // 1e-7 is a squared length, so positions about 0.3 mm apart already count as moved.
    if ((positionA - positionB).sqrMagnitude() >= 1e-7f) {
        return false;
    }
    return Quaternion::Approximately(rotationA, rotationB) || Quaternion::Angle(rotationA, rotationB) < 0.01f;
}

engine::Transform* ImpactCameraMotion::Target() const {
    return cameraTarget ? cameraTarget.Get() : &transform();
}

void ImpactCameraMotion::Start() {
    if (carRb) {
        meter_.Start(carRb->velocity());
    }
}

void ImpactCameraMotion::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    if (!carRb || !(dt > 0.0f)) {
        return;
    }
    // The kick comes before Step, so it is in place for this frame's step.
    if (engine::Input::GetKeyDown(testHitKey)) {
        Hit();
    }
    const Vector3 v = carRb->velocity();
    const Vector3 a = meter_.Measure(v, carRb->transform().rotation(), dt);
    Step(a, v.magnitude(), engine::Time::time(), dt);
    ApplyPose();
}

void ImpactCameraMotion::Hit() {
    ImpactMotionLaw::Hit(random_);
}

void ImpactCameraMotion::ApplyPose() {
    engine::Transform& target = *Target();
    const Vector3 localPosition = target.localPosition();
    const Quaternion localRotation = target.localRotation();
    // Without this test the offset pose would itself become the base, and the offsets would add up
    // frame after frame.
    if (!applied_ ||
        !PoseUnchanged(localPosition, localRotation, appliedLocalPosition_, appliedLocalRotation_)) {
        // Someone else placed the target since our last frame: that pose is the new base.
        baseLocalPosition_ = localPosition;
        baseLocalRotation_ = localRotation;
    }
    const engine::Transform* parent = target.parent();
    const Vector3 basePoint =
        parent != nullptr ? parent->TransformPoint(baseLocalPosition_) : baseLocalPosition_;
    const Quaternion baseRotation =
        parent != nullptr ? parent->rotation() * baseLocalRotation_ : baseLocalRotation_;
    // Offsets run along the base's own axes, untouched by the roll: springX at 10 with
    // positionScale 0.001 moves the target 0.01 to its right.
    const Vector3 position = basePoint + baseRotation * Vector3::right * (springX.position * positionScale) +
                             baseRotation * Vector3::up * (springY.position * positionScale);
    target.SetPositionAndRotation(position,
                                  baseRotation * Quaternion::AngleAxis(roll.position, Vector3::forward));
    // Read back rather than computed, so that rounding in the world-to-local conversion does not
    // look like a foreign move.
    appliedLocalPosition_ = target.localPosition();
    appliedLocalRotation_ = target.localRotation();
    applied_ = true;
}

void ImpactCameraMotion::OnDisable() {
    if (!applied_) {
        return;
    }
    applied_ = false;
    engine::Transform& target = *Target();
    // A pose set by someone else since the last frame is left alone.
    if (PoseUnchanged(target.localPosition(), target.localRotation(), appliedLocalPosition_,
                      appliedLocalRotation_)) {
        target.SetLocalPosition(baseLocalPosition_);
        target.SetLocalRotation(baseLocalRotation_);
    }
}

}  // namespace zephrin
