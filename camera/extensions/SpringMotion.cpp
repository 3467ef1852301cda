/*
 * Turns a car's velocity changes, its speed and its hits into spring-driven x, y and roll offsets.
 * The measured acceleration and some noise give each spring a target, which it is stepped towards
 * and then limited. A hit only adds velocity and starts a timer, and the following steps turn that
 * into visible movement.
 */
#include "camera/extensions/SpringMotion.h"

#include "engine/math/MathUtil.h"

namespace zephrin {

using engine::Quaternion;
using engine::Vector3;
namespace Mathf = engine::Mathf;

void MotionSpring::Step(float target, float stiffness, float damping, float dt) {
    velocity += (target - position) * stiffness * dt;
    // The exponential factor stays between 0 and 1, so damping alone cannot reverse the velocity:
    // damping 30 over 0.02 s keeps e^-0.6, about 55 %.
    velocity *= Mathf::Exp(-damping * dt);
    position += velocity * dt;
}

void MotionSpring::Limit(float limit) {
    // Only the position is cut; the velocity carries on into the next step.
    position = Mathf::Clamp(position, -limit, limit);
}

void CarAccelerationMeter::Start(Vector3 velocity) {
    previous_ = velocity;
}

Vector3 CarAccelerationMeter::Measure(Vector3 velocity, Quaternion carRotation, float dt) {
    // Written as a negation so that a NaN dt is turned away too.
    if (!(dt > 0.0f)) {
        return {};
    }
    const Vector3 a = Quaternion::Inverse(carRotation) * ((velocity - previous_) / dt);
    previous_ = velocity;
    return a;
}

float MotionNoiseX(float t) {
    return Mathf::Clamp01(Mathf::PerlinNoise(t, 0.0f));
}

float MotionNoiseY(float t) {
    return Mathf::Clamp01(Mathf::PerlinNoise(0.0f, t));
}

void ImpactMotionLaw::Step(Vector3 a, float speed, float time, float dt) {
    // The shake grows with speed up to 50 m/s; 25 m/s gives half of shakeAmount.
    const float shake = Mathf::Min(speed * 0.02f, 1.0f) * shakeAmount;
    const float nx = MotionNoiseX(time * shakeFrequency);
    const float ny = MotionNoiseY(time * shakeFrequency);
    // Taking off half the shake centres the 0..1 noise on zero, so a shake of 15 moves the target
    // by at most 7.5 either way.
    const float targetX = shake * nx - shake / 2.0f - a.x * lateralForce;
    const float targetY = bumpForce * (-a.y) - a.z * accelerationForce + shake * ny - shake / 2.0f;
    float positionDamping = damping;
    float rollDamping = rotationDamping;
    if (hitTimer > 0.0f) {
        hitTimer -= dt;
        positionDamping *= hitDampingMultiplier;
        rollDamping *= hitRotationDampingMultiplier;
    }
    springX.Step(targetX, springStrength, positionDamping, dt);
    springX.Limit(maxOffset);
    springY.Step(targetY, springStrength, positionDamping, dt);
    springY.Limit(maxOffset);
    roll.Step(-a.x * rotationForce, rotationSpring, rollDamping, dt);
    roll.Limit(maxRotation);
}

void ImpactMotionLaw::Hit(engine::RandomGenerator& random) {
    const float dx = random.Range(-hitRandomX, hitRandomX);
    const float dy = random.Range(-hitRandomY, hitRandomY) + hitDirectionY;
    // Normalised so that the kick is equally strong in whichever direction it falls; with the
    // default fields dy runs from -2 to 0.
    const Vector3 direction = Vector3::Normalize({dx, dy, 0.0f});
    springX.velocity += direction.x * hitPositionForce;
    springY.velocity += direction.y * hitPositionForce;
    roll.velocity += random.Range(-hitRotationForce, hitRotationForce);
    hitTimer = hitDampingDuration;
}

}  // namespace zephrin
