/*
 * Drives a HUD element from the same spring law as the camera target, with its own tuning. Update
 * measures the car's acceleration, steps the springs and writes their offsets and roll straight to
 * the element.
 */
#include "camera/extensions/ImpactHudMotion.h"

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

using engine::Quaternion;
using engine::Vector3;

// These fields are inherited, so they are assigned in the body; an initialiser list could not name
// them.
ImpactHudMotion::ImpactHudMotion() {
    // Screen units instead of the camera target's metres.
    springStrength = 90.0f;
    damping = 12.0f;
    lateralForce = 7.0f;
    accelerationForce = 5.0f;
    bumpForce = 16.0f;
    rotationForce = 4.0f;
    rotationSpring = 80.0f;
    rotationDamping = 10.0f;
    maxRotation = 8.0f;
    shakeAmount = 1.2f;
    shakeFrequency = 14.0f;
    maxOffset = 35.0f;
}

void ImpactHudMotion::Start() {
    if (carRb) {
        meter_.Start(carRb->velocity());
    }
}

void ImpactHudMotion::Update() {
    const float dt = engine::Time::deltaTime();
    if (!carRb || !hud || !(dt > 0.0f)) {
        return;
    }
    if (engine::Input::GetKeyDown(testHitKey)) {
        Hit();
    }
    const Vector3 v = carRb->velocity();
    const Vector3 a = meter_.Measure(v, carRb->transform().rotation(), dt);
    Step(a, v.magnitude(), engine::Time::time(), dt);
    const Vector3 local = hud->localPosition();
    // No base is added: a spring offset of 10 puts local x at 10, whatever it was before. Only z
    // is kept.
    hud->SetLocalPosition({springX.position, springY.position, local.z});
    hud->SetLocalRotation(Quaternion::AngleAxis(roll.position, Vector3::forward));
}

void ImpactHudMotion::Hit() {
    ImpactMotionLaw::Hit(random_);
}

}  // namespace zephrin
