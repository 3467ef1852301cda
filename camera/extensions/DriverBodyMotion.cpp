/*
 * Sways the driver's body against the car's acceleration. Start records the rest pose and primes
 * the meter; each Update turns one measurement into targets, steps five springs and writes the
 * pose. The pose is built from the stored rest pose plus the current offset, so sway does not add
 * up over frames, and Update does nothing until Start has run.
 */
#include "camera/extensions/DriverBodyMotion.h"

#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

using engine::Quaternion;
using engine::Vector3;
namespace Mathf = engine::Mathf;

engine::Transform* DriverBodyMotion::Body() const {
    return driverBody ? driverBody.Get() : &transform();
}

void DriverBodyMotion::Start() {
    restPosition_ = Body()->localPosition();
    restRotation_ = Body()->localRotation();
    started_ = true;
    if (carRb) {
        meter_.Start(carRb->velocity());
    }
}

void DriverBodyMotion::Update() {
    const float dt = engine::Time::deltaTime();
    if (!started_ || !carRb || !(dt > 0.0f)) {
        return;
    }
    const Vector3 a = meter_.Measure(carRb->velocity(), carRb->transform().rotation(), dt);
    const Vector3 target = Vector3::ClampMagnitude(
        {sideForce * (-a.x), verticalForce * (-a.y), forwardForce * (-a.z)}, maxPositionOffset);
    x.Step(target.x, springStrength, damping, dt);
    y.Step(target.y, springStrength, damping, dt);
    z.Step(target.z, springStrength, damping, dt);
    const Vector3 offset = Vector3::ClampMagnitude({x.position, y.position, z.position}, maxPositionOffset);
    // The clamped offset goes back into the springs, so the next step starts from the pose shown
    // and not from a point beyond maxPositionOffset. The spring velocities are not changed here.
    x.position = offset.x;
    y.position = offset.y;
    z.position = offset.z;
    pitch.Step(Mathf::Clamp(a.z * pitchForce, -maxPitch, maxPitch), rotationSpring, rotationDamping, dt);
    roll.Step(Mathf::Clamp(-a.x * rollForce, -maxRoll, maxRoll), rotationSpring, rotationDamping, dt);
    pitch.Limit(maxPitch);
    roll.Limit(maxRoll);

    engine::Transform& body = *Body();
    body.SetLocalPosition(restPosition_ + offset);
    body.SetLocalRotation(restRotation_ * Quaternion::Euler(pitch.position, 0.0f, roll.position));
}

}  // namespace zephrin
