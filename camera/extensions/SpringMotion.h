#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/random/RandomGenerator.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace zephrin {

/// One damped spring axis of the motion add-ons (semi-implicit: velocity first, then position).
struct MotionSpring {
    float position = 0.0f;
    float velocity = 0.0f;

    /// velocity += (target − position)·stiffness·dt; velocity ·= e^(−damping·dt); position += velocity·dt.
    void Step(float target, float stiffness, float damping, float dt);
    /// Position clamped to ±limit.
    void Limit(float limit);
};

/// The car's acceleration from the change of its body's velocity, in the car's axes (x right, y up,
/// z forward), m/s².
class CarAccelerationMeter {
public:
    /// Takes the body's present velocity as the previous one.
    void Start(engine::Vector3 velocity);
    /// Acceleration since the last call; zero (and nothing stored) when dt ≤ 0.
    engine::Vector3 Measure(engine::Vector3 velocity, engine::Quaternion carRotation, float dt);
    engine::Vector3 previousVelocity() const { return previous_; }

private:
    engine::Vector3 previous_;
};

/// Smooth noise in 0..1 of time·frequency, two channels apart: (t, 0) and (0, t).
float MotionNoiseX(float t);
float MotionNoiseY(float t);

/// The shared law of the two impact components: position springs for x and y, a roll spring, a
/// speed shake and hit impulses that soften the damping for a moment. The defaults are those of the
/// camera target; the HUD sets its own.
struct ImpactMotionLaw {
    float springStrength = 1000.0f;
    float damping = 30.0f;
    float lateralForce = 1.0f;
    float accelerationForce = -1.0f;
    float bumpForce = -1.0f;
    float rotationForce = -0.03f;
    float rotationSpring = 55.0f;
    float rotationDamping = 10.0f;
    /// Degrees.
    float maxRotation = 8.0f;
    float shakeAmount = 15.0f;
    float shakeFrequency = 333.0f;
    float maxOffset = 77.0f;
    float hitPositionForce = 65.0f;
    float hitRotationForce = 18.0f;
    float hitRandomX = 1.0f;
    float hitRandomY = 1.0f;
    float hitDirectionY = -1.0f;
    float hitDampingMultiplier = 0.35f;
    float hitRotationDampingMultiplier = 0.35f;
    /// Seconds of softer damping after a hit.
    float hitDampingDuration = 0.18f;
    engine::KeyCode testHitKey = engine::KeyCode::B;

    MotionSpring springX;
    MotionSpring springY;
    /// Degrees.
    MotionSpring roll;
    /// Seconds of softer damping left.
    float hitTimer = 0.0f;

    /// One frame: acceleration a (car axes), speed |v| m/s, time for the noise, frame dt.
    void Step(engine::Vector3 a, float speed, float time, float dt);
    /// Kicks the springs in a random direction and softens the damping for hitDampingDuration.
    void Hit(engine::RandomGenerator& random);
};

}  // namespace zephrin
