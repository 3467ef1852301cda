// The visual body leans on its springs: back under acceleration, forward under braking, out in a turn.
#include "car/CarController.h"

#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;

// Degrees, because the angles end up in Quaternion::Euler. It bounds the targets as well as the
// angles themselves.
constexpr float kLeanLimit = 3.0f;
constexpr float kGravity = 9.81f;
/// Undamped angular frequency of the lean spring, rad/s; it rings at 5.654867 rad/s.
constexpr float kLeanOmega = 7.5398226f;
constexpr float kLeanDampedOmega = 5.654867f;

/// One step of the lean spring towards its target, held within the lean limit.
void StepLeanSpring(float& angle, float& velocity, float target, float dt) {
    // The damping ratio follows from the two frequencies: 5.654867 / 7.5398226 is 0.75, and the
    // root of 1 - 0.5625 is about 0.66, so the body overshoots a little before it settles. The max
    // keeps the root real if the damped frequency is ever set above the undamped one.
    const float zeta = std::sqrt(std::max(1.0f - (kLeanDampedOmega / kLeanOmega) * (kLeanDampedOmega / kLeanOmega), 0.0f));
    // Velocity is stepped first and the angle then uses the new velocity; the other order would
    // feed energy into the spring. From rest with a target of 1 and a step of 0.02 s, velocity
    // becomes about 1.14 and the angle about 0.023.
    velocity += (kLeanOmega * kLeanOmega * (target - angle) - 2.0f * zeta * kLeanOmega * velocity) * dt;
    angle += velocity * dt;
    // Dropping the velocity at the stop lets the body come away as soon as the target falls,
    // instead of first working off speed directed into the limit.
    if (std::fabs(angle) >= kLeanLimit) {
        angle = Clamp(angle, -kLeanLimit, kLeanLimit);
        velocity = 0.0f;
    }
}

}  // namespace

void CarController::UpdateChassisLean() {
    engine::Transform* body = chassisTransform.Get();
    if (body == nullptr || !Rigid) {
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    if (usePhysicalChassisLean) {
        const engine::Vector3 position = Rigid->position();
        const engine::Quaternion rotation = Rigid->rotation();
        const engine::Vector3 velocity = Rigid->velocity();
        // A teleport or a reset would read as a huge acceleration: start the history again instead.
        const float jump = (position - chassisLastPosition).magnitude();
        const float turn = engine::Quaternion::Angle(chassisLastRotation, rotation);
        const float angularSpeed = Rigid->angularVelocity().magnitude() * engine::Mathf::Rad2Deg;
        // The limits are twice the expected movement plus a margin. At 30 m/s and a 0.02 s step
        // the car travels 0.6 m, and a jump counts from 2.2 m. The early return leaves the lean as
        // it was for this step.
        if (!chassisLeanPrimed || jump > 2.0f * dt * velocity.magnitude() + 1.0f ||
            turn > 2.0f * dt * angularSpeed + 30.0f) {
            chassisLeanPrimed = true;
            chassisLastPosition = position;
            chassisLastRotation = rotation;
            chassisLastVelocity = velocity;
            return;
        }
        // Taking gravity away gives what an accelerometer would read: a car at rest on level
        // ground has 9.81 straight up and no lean, while on a slope part of it falls on x or z.
        // The old velocity must be used here before it is overwritten below.
        const engine::Vector3 worldAcceleration = (velocity - chassisLastVelocity) / dt - engine::Vector3(0.0f, -kGravity, 0.0f);
        const engine::Vector3 a = transform().InverseTransformDirection(worldAcceleration);
        chassisLastPosition = position;
        chassisLastRotation = rotation;
        chassisLastVelocity = velocity;
        float pitchTarget = Clamp(chassisVerticalLean * a.z / -kGravity, -kLeanLimit, kLeanLimit);
        float rollTarget = Clamp(a.x / kGravity * chassisHorizontalLean, -kLeanLimit, kLeanLimit);
        // Just the targets go to zero, so the spring brings the body back smoothly instead of
        // snapping it upright.
        if (!AnyWheelGrounded() || Rigid->isKinematic()) {
            pitchTarget = rollTarget = 0.0f;
        }
        StepLeanSpring(chassisPitchAngle, chassisPitchVelocity, pitchTarget, dt);
        StepLeanSpring(chassisRollAngle, chassisRollVelocity, rollTarget, dt);
    } else {
        const engine::Vector3 spin = transform().InverseTransformDirection(Rigid->angularVelocity());
        // The share of the gap closed per step, 6 % at 0.02 s. The clamp stops a long step from
        // overshooting the target.
        const float rate = Clamp01(3.0f * dt);
        chassisPitchAngle += (spin.x * chassisVerticalLean - chassisPitchAngle) * rate;
        // Roll follows the turn rate only while the car moves forward; standing or reversing, it
        // holds its last value.
        if (transform().InverseTransformDirection(Rigid->velocity()).z > 0.0f) {
            chassisRollAngle += (spin.y * chassisHorizontalLean - chassisRollAngle) * rate;
        }
        chassisPitchAngle = Clamp(chassisPitchAngle, -kLeanLimit, kLeanLimit);
        chassisRollAngle = Clamp(chassisRollAngle, -kLeanLimit, kLeanLimit);
    }
    // The lean is applied to the rest rotation afresh each time, so it can't build up from step to
    // step.
    body->SetLocalRotation(chassisDefaultRotation * engine::Quaternion::Euler(chassisPitchAngle, 0.0f, chassisRollAngle));
}

void CarController::SetSmoothCamber(bool on) {
    smoothCamber = on;
    const engine::Transform* body = chassisTransform.Get();
    // The reference starts from the present position, so a stale one from an earlier use does not
    // remain. Without a chassis the car's own position serves.
    lastChassisPosition = body != nullptr ? body->position() : transform().position();
}

}  // namespace zephrin
