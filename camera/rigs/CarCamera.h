#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

class CarController;

/// The chase camera: sits behind the car at a fixed distance, turns with the car's heading with a
/// damping that loosens while the car drifts, and adds spring-damped offsets to its position, its
/// look point and its rotation from the car's motion. Moves its own object once per frame after all
/// per-frame updates; the director enables, binds and snaps it.
class CarCamera : public engine::Component {
public:
    /// What one step reads of the car, once per frame.
    struct CarSample {
        engine::Vector3 position;
        engine::Quaternion rotation = engine::Quaternion::identity;
        /// World velocity of the body, m/s.
        engine::Vector3 velocity;
    };

    /// Camera whose field of view this sets; found on the object or below it when missing.
    engine::Ref<engine::Camera> cam;
    /// Metres behind and above the car (the director writes both from the car's config).
    float distance = 7.7f;
    float height = 1.22f;
    /// Metres above the car's focus point the camera looks at.
    float heightOffset = 1.0f;
    /// Per second.
    float heightDamping = 5.0f;
    /// Off: the heading is the car's at once.
    bool useSmoothRotation = true;
    /// Heading damping rates in grip, full drift and standstill, per second.
    float gripRotationDamping = 9.0f;
    float driftRotationDamping = 4.0f;
    float lowSpeedRotationDamping = 1.0f;
    /// m/s from which the grip/drift damping applies fully.
    float speedForStableRotation = 50.0f;
    /// Degrees between velocity and heading where the drift measure starts and reaches 1.
    float driftStartAngle = 2.0f;
    float fullDriftAngle = 4.0f;
    /// Per second.
    float rotationDampingChangeSpeed = 10.0f;
    /// Seconds the drift measure is held after the angle falls.
    float driftHoldTime = 0.6f;
    /// Rise and fall rates of the held drift measure, per second.
    float driftEnterSpeed = 18.0f;
    float driftExitSpeed = 2.5f;
    /// Look point offset in the car's frame.
    engine::Vector3 baseFocusOffset;
    bool useFocusOffset = true;
    float focusSideForce = 0.002f;
    float focusForwardForce = 0.001f;
    float focusAccelerationForce = 0.001f;
    float maxFocusSideOffset = 55.0f;
    float maxFocusForwardOffset = 55.0f;
    float maxFocusVerticalOffset = 55.0f;
    float focusSpring = 250.0f;
    float focusDamping = 20.0f;
    bool useBodyRotationFollow = true;
    float bodyRotationInfluence = 1.3f;
    /// The body offset's smoothing time is 1 / this.
    float bodyRotationSpeed = 60.0f;
    /// Rate of the slowly following body baseline, per second.
    float bodyRotationReturnSpeed = 10.0f;
    /// Degrees.
    float maxBodyPitchOffset = 1.0f;
    float maxBodyRollOffset = 1.0f;
    float maxBodyYawOffset = 1.0f;
    float sideForce = 0.0f;
    float forwardForce = 0.07f;
    float verticalForce = -0.001f;
    float spring = 90.0f;
    float damping = 15.0f;
    /// Metres.
    float maxSideOffset = 33.0f;
    float maxForwardOffset = 33.0f;
    float maxVerticalOffset = 33.0f;
    /// Rate of the acceleration smoothing, per second.
    float accelerationSmooth = 333.0f;
    /// On: the director sets the field of view; off: it follows speed.
    bool useExternalFov = true;
    float minimumFOV = 45.0f;
    float maximumFOV = 60.0f;
    /// m/s at which the field of view reaches maximumFOV.
    float fovSpeed = 80.0f;

    /// Follows the car from now on; all springs, damping and drift state start again.
    void AttachCar(CarController& car);
    void DetachCar();
    /// As attach for the state, then puts the camera straight behind the car.
    void SnapToCar();
    CarController* Car() const;

    /// One chase step over dt seconds (LateUpdate runs it with the car's state and the frame time);
    /// nothing when dt is not above 0.
    void Step(const CarSample& car, float deltaTime);

    /// Heading damping the step moves towards, per second; advances the drift hold by dt.
    float RotationDampingTarget(engine::Vector3 velocity, engine::Vector3 carForward, float stable,
                                float deltaTime);
    /// 0..1: how far the angle between horizontal velocity and heading is into the drift window.
    float DriftFactor(engine::Vector3 velocity, engine::Vector3 carForward) const;
    /// Advances the look point spring; the offset in world space.
    engine::Vector3 FocusOffset(engine::Vector3 localVelocity, engine::Quaternion carRotation,
                                float deltaTime);
    /// Advances the position spring and moves the camera by it.
    void ApplyPositionSpring(engine::Vector3 localVelocity, engine::Quaternion carRotation, float deltaTime);
    /// Advances the body follow; r turned by the car body's short-term pitch, yaw and roll.
    engine::Quaternion ApplyBodyFollow(engine::Quaternion r, engine::Quaternion carRotation, float deltaTime);

    /// Heading damping now in use, per second.
    float CurrentRotationDamping() const { return currentRotationDamping_; }
    /// Drift measure held through the hold time, 0..1.
    float HeldDrift() const { return heldDrift_; }
    float DriftHoldTimer() const { return driftHoldTimer_; }
    engine::Vector3 SmoothedAcceleration() const { return smoothedAcceleration_; }
    engine::Vector3 FocusOffsetValue() const { return focusOffset_; }
    engine::Vector3 PositionOffset() const { return positionOffset_; }
    /// (pitch, yaw, roll) degrees added by the body follow.
    engine::Vector3 BodyOffset() const { return bodyOffset_; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    /// Zeroes every spring, the body state and the drift state; damping back to grip.
    void ResetState();
    /// The car's state now, or false without car, transform or body.
    bool ReadCar(CarSample& sample) const;
    void PlaceBehind(const CarSample& car);

    engine::Ref<CarController> car_;
    engine::Ref<engine::Transform> carTransform_;
    engine::Ref<engine::Rigidbody> carBody_;
    engine::Vector3 previousVelocity_;
    engine::Vector3 smoothedAcceleration_;
    engine::Vector3 focusOffset_;
    engine::Vector3 focusVelocity_;
    engine::Vector3 positionOffset_;
    engine::Vector3 positionVelocity_;
    engine::Vector3 bodyBaseline_;
    engine::Vector3 bodyOffset_;
    engine::Vector3 bodyVelocity_;
    float currentRotationDamping_ = 9.0f;
    float driftHoldTimer_ = 0.0f;
    float heldDrift_ = 0.0f;
};

}  // namespace zephrin
