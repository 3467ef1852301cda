#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

class CarController;

/// One shake signal: a value that eases toward a random target of alternating sign, segment by
/// segment. Each channel owns its generator so that the shake never touches shared randomness.
struct ShakeChannel {
    uint32_t state = 1;
    float value = 0.0f;
    /// -1..1, its sign flips every segment.
    float target = 1.0f;
    float elapsed = 0.0f;
    /// Seconds of the running segment; 0 before the first.
    float duration = 0.0f;

    /// 13 left, 17 right, 5 left.
    static uint32_t Xorshift(uint32_t x);
    void Reset(uint32_t seed);
    /// Advances by dt; on the frame a segment ends it returns the previous value unchanged.
    float Next(float periodScale, float timeMultiplier, float dt);
};

/// Per virtual camera record of the dynamic chase extension: filters, springs and shake of the
/// car it follows. Bound on first use; kept across blends and disabling.
struct DynaChaseState {
    static constexpr uint32_t kSeed1 = 0xA341316Cu;
    static constexpr uint32_t kSeed2 = 0xC8013EA4u;
    static constexpr uint32_t kSeed3 = 0xAD90777Du;

    ShakeChannel channel1;
    ShakeChannel channel2;
    ShakeChannel channel3;

    engine::Ref<engine::Transform> followTarget;
    engine::Ref<CarController> car;
    engine::Ref<engine::Transform> carTransform;
    engine::Ref<engine::Rigidbody> carBody;
    /// False until the first Reset.
    bool bound = false;

    engine::Vector3 previousVelocity;
    engine::Vector3 smoothedVelocity;
    engine::Vector3 previousG;
    engine::Vector3 rawG;
    engine::Vector3 accelG;
    engine::Vector3 vibrationG;
    engine::Vector3 movementG;
    engine::Vector3 jerk;
    /// Smoothed horizontal travel direction (not renormalised after smoothing).
    engine::Vector3 heading = engine::Vector3::forward;
    /// Smoothed y of the car's forward axis.
    float smoothedVertical = 0.0f;
    /// m/s.
    float smoothedSpeed = 0.0f;
    /// Radians.
    float slipLean = 0.0f;
    float springPosition = 0.0f;
    float springVelocity = 0.0f;
    float aftershock = 0.0f;
    /// Degrees.
    float fovOffset = 0.0f;
    /// Physics time of the last acceleration sample, s.
    double lastFixedTime = 0.0;
    /// Metres.
    float halfWheelbase = 1.25f;

    /// The camera has a framing body stage and a composer aim stage (a plain virtual camera).
    bool hasFramingStages = false;

    engine::Vector3 slopeLag1;
    engine::Vector3 slopeLag2;
    engine::Vector3 slopeTarget;
    engine::Vector3 levelReference;
    int32_t slopeGeneration = 0;
    /// Degrees.
    float lastCarPitch = 0.0f;
    /// Seconds the car's pitch has held still.
    float steadyTime = 0.0f;
    bool levelReferenceValid = false;

    /// Binds the record to the follow target and car and restarts every filter from the car's
    /// present motion; physicsClock is the physics time now, s.
    void Reset(engine::Transform* target, CarController* boundCar, bool plainCameraStages,
               double physicsClock);
};

}  // namespace zephrin
