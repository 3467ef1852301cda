/*
 * Measures the car's acceleration each late update, drives six springs with it and adds their
 * positions to the camera's local pose. Speed-dependent noise is mixed into the sideways and
 * vertical springs.
 */
#include "camera/extensions/AdditiveCameraMotion.h"

#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

using engine::Quaternion;
using engine::Vector3;
namespace Mathf = engine::Mathf;

void AdditiveCameraMotion::Start() {
    if (carRb) {
        meter_.Start(carRb->velocity());
    }
}

void AdditiveCameraMotion::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // A frame of zero length, as in a pause, adds no offset and leaves the springs as they are.
    if (!carRb || !(dt > 0.0f)) {
        return;
    }
    const Vector3 v = carRb->velocity();
    const Vector3 a = meter_.Measure(v, carRb->transform().rotation(), dt);
    // The speed factor reaches its cap at 50: a speed of 25 gives 0.5 · 0.003 = 0.0015 with the
    // default speedShake.
    const float shake = Mathf::Min(v.magnitude() * 0.02f, 1.0f) * speedShake;
    const float t = engine::Time::time() * shakeFrequency;
    x.Step(shake * (MotionNoiseX(t) - 0.5f) - a.x * lateralForce, springStrength, damping, dt);
    y.Step(bumpForce * (-a.y) - a.z * accelerationForce + shake * (MotionNoiseY(t) - 0.5f), springStrength,
           damping, dt);
    z.Step(0.0f, springStrength, damping, dt);
    pitch.Step(a.z * pitchForce, springStrength, damping, dt);
    yaw.Step(0.0f, springStrength, damping, dt);
    roll.Step(-a.x * rollForce, springStrength, damping, dt);
    // The z and yaw springs are driven with zero force, so they get no limit.
    x.Limit(maxPosOffset);
    y.Limit(maxPosOffset);
    pitch.Limit(maxRotOffset);
    roll.Limit(maxRotOffset);

    // On top of the pose the rig gave the camera this frame.
    engine::Transform& own = transform();
    own.SetLocalPosition(own.localPosition() + Vector3{x.position, y.position, z.position});
    own.SetLocalRotation(own.localRotation() *
                         Quaternion::Euler(pitch.position, yaw.position, roll.position));
}

}  // namespace zephrin
