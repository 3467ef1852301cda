/*
 * Starts the motion record of a chase camera and runs the shake signals it holds. The record's
 * Reset picks the car's transform and body, seeds the filters from the present velocity and
 * forward axis, and restarts three shake channels from fixed seeds. Next then advances a channel
 * by a time step and draws a new target from the channel's own state once a segment has run out.
 */
#include "camera/extensions/DynaChaseState.h"

#include "camera/extensions/DynaChaseCamera.h"
#include "car/CarController.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace zephrin {

using engine::Vector3;

// Zero maps to zero, so a zero state would stay stuck; Reset therefore swaps a zero seed for 1.
uint32_t ShakeChannel::Xorshift(uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

void ShakeChannel::Reset(uint32_t seed) {
    state = Xorshift(seed == 0 ? 1u : seed);
    value = 0.0f;
    target = static_cast<float>(state & 0xFFFFFFu) / 16777215.0f > 0.5f ? 1.0f : -1.0f;
    elapsed = 0.0f;
    duration = 0.0f;
}

float ShakeChannel::Next(float periodScale, float timeMultiplier, float dt) {
    // With periodScale 9 and timeMultiplier 1 a segment lasts 9 / 90 = 0.1 s. A changed length
    // waits until the running segment ends.
    const float segment =
        engine::Mathf::Max(periodScale / 90.0f * engine::Mathf::Max(timeMultiplier, 0.01f), 0.001f);
    if (duration <= 0.0f) {
        duration = segment;
    }
    if (elapsed < duration) {
        elapsed += dt;
        // The fraction reaches 1 by the segment's end, so the value lands on the target: with
        // duration 0.1 and dt 0.04 the steps close 0.4, 0.8 and then all of the remaining gap.
        value += (target - value) * engine::Mathf::Clamp01(elapsed / duration);
        return value;
    }
    // The new segment starts from where the last one ended, so this frame holds still.
    duration = segment;
    elapsed = 0.0f;
    state = Xorshift(state);
    const float sign = target < 0.0f ? -1.0f : 1.0f;
    target = -sign * static_cast<float>(state & 0xFFFFFFu) / 16777215.0f;
    return value;
}

void DynaChaseState::Reset(engine::Transform* target, CarController* boundCar, bool plainCameraStages,
                           double physicsClock) {
    hasFramingStages = plainCameraStages;
    steadyTime = 0.0f;
    levelReferenceValid = false;
    slopeTarget = slopeLag1 = slopeLag2 = Vector3{};
    followTarget = target;
    car = boundCar;
    carTransform = boundCar != nullptr && boundCar->Transform ? boundCar->Transform.Get() : target;
    engine::Rigidbody* body = nullptr;
    if (boundCar != nullptr && boundCar->Rigid) {
        body = boundCar->Rigid.Get();
    } else if (carTransform) {
        body = carTransform->GetComponent<engine::Rigidbody>();
    }
    carBody = body;
    const Vector3 velocity = body != nullptr ? body->velocity() : Vector3{};
    previousVelocity = smoothedVelocity = velocity;
    previousG = rawG = accelG = vibrationG = movementG = jerk = Vector3{};
    heading = Vector3::forward;
    smoothedVertical = 0.0f;
    if (carTransform) {
        const Vector3 forward = carTransform->forward();
        const Vector3 flat = forward - Vector3::up * Vector3::Dot(forward, Vector3::up);
        // A car pointing straight up or down has no usable flat direction; heading then stays
        // world forward.
        if (flat.sqrMagnitude() > 0.0001f) {
            heading = Vector3::Normalize(flat);
        }
        smoothedVertical = forward.y;
    }
    slipLean = springPosition = springVelocity = aftershock = fovOffset = 0.0f;
    smoothedSpeed = velocity.magnitude();
    lastFixedTime = physicsClock;
    halfWheelbase = DynaChaseCamera::HalfWheelbase(boundCar);
    channel1.Reset(kSeed1);
    channel2.Reset(kSeed2);
    channel3.Reset(kSeed3);
    bound = true;
}

}  // namespace zephrin
