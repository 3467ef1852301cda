/*
 * Drives a chase camera from a per-frame sample of the car's position, rotation and velocity. Step
 * derives a smoothed acceleration, eases the yaw damping between grip and drift, places the camera
 * behind the car and aims it at a shifted look point; sprung position and body rotation offsets
 * come on top. Filters and springs keep their state between frames, so attaching, detaching and
 * snapping reset them along with the previous velocity. Yaw and height are eased from the
 * transform's present values, so the last pose is part of the state too.
 */
#include "camera/rigs/CarCamera.h"

#include "car/CarController.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

using engine::Quaternion;
using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {

/// Fraction of the gap a filter of this rate closes in dt, frame-rate independent.
float ExpBlend(float rate, float deltaTime) {
    // Rate 10 over 0.02 s closes 1 - e^-0.2, about 18 % of the gap, the same as two steps of 0.01
    // s.
    return Mathf::Clamp01(1.0f - Mathf::Exp(-deltaTime * rate));
}

float Signed180(float degrees) {
    // Brings an angle from 0..360 to a signed one, 350 becoming -10, so that small tilts either
    // way can be clamped and averaged around zero.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

Quaternion HeadingOnly(Quaternion rotation) {
    return Quaternion::Euler(0.0f, rotation.eulerAngles().y, 0.0f);
}

/// One axis of the damped springs: velocity pulled towards the gap and damped, then integrated.
void SpringAxis(float target, float& offset, float& velocity, float rate, float damp, float deltaTime) {
    // damp is the factor already worked out for this frame, e^(-damping·dt), not a rate. The
    // position uses the new velocity, so the order of the two lines matters.
    velocity = (velocity + (target - offset) * rate * deltaTime) * damp;
    offset += velocity * deltaTime;
}

}  // namespace

void CarCamera::Awake() {
    if (!cam) {
        cam = engine::Ref<engine::Camera>(GetComponentInChildren<engine::Camera>(true));
    }
}

void CarCamera::Start() {
    // Searches again for a camera that was not there yet in Awake; one already set is kept.
    if (!cam) {
        cam = engine::Ref<engine::Camera>(GetComponentInChildren<engine::Camera>(true));
    }
    currentRotationDamping_ = gripRotationDamping;
}

void CarCamera::LateUpdate() {
    CarSample sample;
    if (ReadCar(sample)) {
        Step(sample, engine::Time::deltaTime());
    }
}

bool CarCamera::ReadCar(CarSample& sample) const {
    const engine::Transform* carTransform = carTransform_.Get();
    const engine::Rigidbody* body = carBody_.Get();
    // On false the sample is left as it was, so callers must not use it.
    if (!car_ || carTransform == nullptr || body == nullptr) {
        return false;
    }
    sample.position = carTransform->position();
    sample.rotation = carTransform->rotation();
    sample.velocity = body->velocity();
    return true;
}

CarController* CarCamera::Car() const {
    return car_.Get();
}

void CarCamera::AttachCar(CarController& car) {
    car_ = engine::Ref<CarController>(car);
    carTransform_ = engine::Ref<engine::Transform>(car.transform());
    // The controller's own body reference comes first; the component lookup is the fallback.
    carBody_ = car.Rigid ? car.Rigid : engine::Ref<engine::Rigidbody>(car.GetComponent<engine::Rigidbody>());
    ResetState();
    // Starting from the present velocity keeps the first step from reading the whole speed as
    // acceleration: 30 m/s gained in 0.02 s would count as 1500 m/s².
    previousVelocity_ = carBody_ ? carBody_->velocity() : Vector3::zero;
}

void CarCamera::DetachCar() {
    car_.Reset();
    carTransform_.Reset();
    carBody_.Reset();
    ResetState();
    previousVelocity_ = Vector3::zero;
}

void CarCamera::SnapToCar() {
    CarSample sample;
    if (!ReadCar(sample)) {
        return;
    }
    ResetState();
    previousVelocity_ = sample.velocity;
    PlaceBehind(sample);
}

// Leaves previousVelocity_ to the caller, because the right value differs: the car's velocity when
// attaching or snapping, zero when detaching.
void CarCamera::ResetState() {
    smoothedAcceleration_ = Vector3::zero;
    focusOffset_ = Vector3::zero;
    focusVelocity_ = Vector3::zero;
    positionOffset_ = Vector3::zero;
    positionVelocity_ = Vector3::zero;
    bodyBaseline_ = Vector3::zero;
    bodyOffset_ = Vector3::zero;
    bodyVelocity_ = Vector3::zero;
    currentRotationDamping_ = gripRotationDamping;
    driftHoldTimer_ = 0.0f;
    heldDrift_ = 0.0f;
}

void CarCamera::PlaceBehind(const CarSample& car) {
    engine::Transform& self = transform();
    // Only the heading is used, so a car pitched on a slope does not raise, lower or shorten the
    // camera's distance.
    const Vector3 heading = HeadingOnly(car.rotation) * Vector3::forward;
    Vector3 position = car.position - heading * distance;
    position.y = car.position.y + height;
    self.SetPosition(position);
    self.LookAt(car.position + car.rotation * baseFocusOffset + Vector3::up * heightOffset, Vector3::up);
}

void CarCamera::Step(const CarSample& car, float deltaTime) {
    if (!(deltaTime > 0.0f)) {
        return;
    }
    engine::Transform& self = transform();
    const Quaternion toLocal = Quaternion::Inverse(car.rotation);
    const Vector3 velocity = car.velocity;
    const Vector3 localVelocity = toLocal * velocity;

    const Vector3 acceleration = (velocity - previousVelocity_) / Mathf::Max(deltaTime, 0.0001f);
    previousVelocity_ = velocity;
    // The acceleration is turned into car axes before filtering, so the smoothed x, y and z stay
    // side, up and forward while the car turns.
    smoothedAcceleration_ +=
        (toLocal * acceleration - smoothedAcceleration_) * ExpBlend(accelerationSmooth, deltaTime);

    const float speed = velocity.magnitude();
    const float stable = Mathf::Clamp01(speed / speedForStableRotation);
    const Vector3 carForward = car.rotation * Vector3::forward;
    const float dampingTarget = RotationDampingTarget(velocity, carForward, stable, deltaTime);
    currentRotationDamping_ +=
        (dampingTarget - currentRotationDamping_) * ExpBlend(rotationDampingChangeSpeed, deltaTime);

    const float carYaw = car.rotation.eulerAngles().y;
    float yaw = carYaw;
    if (useSmoothRotation) {
        const float cameraYaw = self.eulerAngles().y;
        // DeltaAngle takes the short way round, from 350 to 10 as +20 rather than -340. The
        // clamped factor cannot pass the car's yaw in a long frame; a damping of 5 at 0.02 s
        // closes a tenth of the gap.
        yaw = cameraYaw +
              Mathf::DeltaAngle(cameraYaw, carYaw) * Mathf::Clamp01(currentRotationDamping_ * deltaTime);
    }

    // Below 20/3 m/s the camera sinks by up to a metre, so a standing car is seen from lower down.
    Vector3 position = car.position - Quaternion::Euler(0.0f, yaw, 0.0f) * Vector3::forward * distance;
    // Read before SetPosition below, because the height is eased from where the camera was last
    // left.
    const float h = self.position().y;
    // At 2 m/s the Min gives 0.3, so the camera aims for 0.7 m below its normal height.
    const float targetHeight = (Mathf::Min(speed * 3.0f / 20.0f, 1.0f) - 1.0f) + car.position.y + height;
    position.y = h + (targetHeight - h) * Mathf::Clamp01(deltaTime * heightDamping);
    self.SetPosition(position);

    const Vector3 lookPoint = car.position + car.rotation * baseFocusOffset + Vector3::up * heightOffset +
                              FocusOffset(localVelocity, car.rotation, deltaTime);
    // Aimed before the position spring runs, because that spring pushes sideways along the
    // camera's own right axis.
    self.LookAt(lookPoint, Vector3::up);

    // This is the aim from the unsprung position. The spring then moves the camera without aiming
    // again, so its offset shows as a shift of the car in the picture.
    const Quaternion r = self.rotation();
    ApplyPositionSpring(localVelocity, car.rotation, deltaTime);
    if (useBodyRotationFollow) {
        self.SetRotation(ApplyBodyFollow(r, car.rotation, deltaTime));
    } else {
        self.SetRotation(r);
        // Cleared while the option is off, so turning it on again does not bring back an old tilt.
        bodyBaseline_ = Vector3::zero;
        bodyOffset_ = Vector3::zero;
        bodyVelocity_ = Vector3::zero;
    }

    if (!useExternalFov) {
        if (engine::Camera* camera = cam.Get()) {
            // Widens in proportion to speed, reaches maximumFOV at fovSpeed and stays there.
            camera->fieldOfView = minimumFOV + (maximumFOV - minimumFOV) * Mathf::Clamp01(speed / fovSpeed);
        }
    }
}

float CarCamera::RotationDampingTarget(Vector3 velocity, Vector3 carForward, float stable, float deltaTime) {
    if (!useSmoothRotation) {
        return gripRotationDamping;
    }
    const float drift = DriftFactor(velocity, carForward);
    // Drift above 0.15 refills the hold timer; otherwise it runs down and stops at zero.
    driftHoldTimer_ = Mathf::Max(drift > 0.15f ? driftHoldTime : driftHoldTimer_ - deltaTime, 0.0f);
    // While the timer runs the target cannot fall below the held drift, so a short straightening
    // in the middle of a slide does not tighten the camera at once.
    const float target = driftHoldTimer_ > 0.0f ? Mathf::Max(drift, heldDrift_) : drift;
    // Rising and falling drift have their own rates; when both values are equal the gap is zero
    // and the choice has no effect.
    const float rate = heldDrift_ < target ? driftEnterSpeed : driftExitSpeed;
    heldDrift_ += (target - heldDrift_) * ExpBlend(rate, deltaTime);
    const float moving =
        gripRotationDamping + (driftRotationDamping - gripRotationDamping) * Mathf::Clamp01(heldDrift_);
    // Stable 0 gives the low-speed damping alone and stable 1 the grip and drift blend alone.
    return lowSpeedRotationDamping + Mathf::Clamp01(stable) * (moving - lowSpeedRotationDamping);
}

float CarCamera::DriftFactor(Vector3 velocity, Vector3 carForward) const {
    const Vector3 flatVelocity{velocity.x, 0.0f, velocity.z};
    const Vector3 flatForward{carForward.x, 0.0f, carForward.z};
    // Under 2 m/s (4 is the square), or with the car pointing almost straight up or down, the flat
    // directions are too short to give a meaningful angle.
    if (flatVelocity.sqrMagnitude() < 4.0f || flatForward.sqrMagnitude() < 0.001f) {
        return 0.0f;
    }
    const float angle = Vector3::Angle(flatVelocity, flatForward);
    // Equal angles would make the divisor below zero. With a start of 10 and a full angle of 30
    // degrees, a slide of 15 gives 0.25.
    if (driftStartAngle == fullDriftAngle || angle < driftStartAngle) {
        return 0.0f;
    }
    return Mathf::Min((angle - driftStartAngle) / (fullDriftAngle - driftStartAngle), 1.0f);
}

Vector3 CarCamera::FocusOffset(Vector3 localVelocity, Quaternion carRotation, float deltaTime) {
    if (!useFocusOffset) {
        // Offset and velocity are cleared together, so the spring starts from rest when the option
        // comes back on.
        focusOffset_ = Vector3::zero;
        focusVelocity_ = Vector3::zero;
        return Vector3::zero;
    }
    const float damp = Mathf::Exp(-focusDamping * deltaTime);
    const float side =
        Mathf::Clamp(localVelocity.x * focusSideForce, -maxFocusSideOffset, maxFocusSideOffset);
    const float forward =
        Mathf::Clamp(localVelocity.z * focusForwardForce - smoothedAcceleration_.z * focusAccelerationForce,
                     -maxFocusForwardOffset, maxFocusForwardOffset);
    const float vertical =
        Mathf::Clamp(smoothedAcceleration_.y * 0.001f, -maxFocusVerticalOffset, maxFocusVerticalOffset);
    SpringAxis(side, focusOffset_.x, focusVelocity_.x, focusSpring, damp, deltaTime);
    SpringAxis(forward, focusOffset_.y, focusVelocity_.y, focusSpring, damp, deltaTime);
    SpringAxis(vertical, focusOffset_.z, focusVelocity_.z, focusSpring, damp, deltaTime);
    // Stored as (side, forward, vertical) and read as the car's (x, y, z): the forward term lifts
    // the look point along the car's up axis, the vertical term moves it along the car's forward.
    return carRotation * focusOffset_;
}

void CarCamera::ApplyPositionSpring(Vector3 localVelocity, Quaternion carRotation, float deltaTime) {
    const float damp = Mathf::Exp(-damping * deltaTime);
    const float side = Mathf::Clamp(-localVelocity.x * sideForce, -maxSideOffset, maxSideOffset);
    // With a positive forwardForce the camera falls back while the car accelerates and closes up
    // while it brakes.
    const float forward =
        Mathf::Clamp(-smoothedAcceleration_.z * forwardForce, -maxForwardOffset, maxForwardOffset);
    const float vertical =
        Mathf::Clamp(smoothedAcceleration_.y * verticalForce, -maxVerticalOffset, maxVerticalOffset);
    SpringAxis(side, positionOffset_.x, positionVelocity_.x, spring, damp, deltaTime);
    SpringAxis(forward, positionOffset_.y, positionVelocity_.y, spring, damp, deltaTime);
    SpringAxis(vertical, positionOffset_.z, positionVelocity_.z, spring, damp, deltaTime);

    engine::Transform& self = transform();
    Vector3 flatForward = carRotation * Vector3::forward;
    flatForward.y = 0.0f;
    // A nearly vertical car leaves the short vector as it is, so the forward offset fades out
    // instead of being scaled up from an unreliable direction.
    if (flatForward.sqrMagnitude() > 0.001f) {
        flatForward = flatForward.normalized();
    }
    // The offset holds side, forward and vertical in x, y and z. Side follows the camera's right,
    // forward the car's flat heading and vertical the world's up.
    self.SetPosition(self.position() + self.right() * positionOffset_.x + flatForward * positionOffset_.y +
                     Vector3::up * positionOffset_.z);
}

Quaternion CarCamera::ApplyBodyFollow(Quaternion r, Quaternion carRotation, float deltaTime) {
    // Taking the heading out leaves the body's tilt, independent of the direction the car drives
    // in.
    const Vector3 raw = (Quaternion::Inverse(HeadingOnly(carRotation)) * carRotation).eulerAngles();
    const Vector3 body{Signed180(raw.x), Signed180(raw.y), Signed180(raw.z)};
    // The baseline drifts towards the present tilt, so a long slope fades out of the offset and
    // only recent changes of tilt move the camera.
    bodyBaseline_ += (body - bodyBaseline_) * ExpBlend(bodyRotationReturnSpeed, deltaTime);
    // Roll is turned round in sign. The influence is applied after the clamp, so the largest
    // offset is the limit times the influence.
    const Vector3 target =
        Vector3(Mathf::Clamp(body.x - bodyBaseline_.x, -maxBodyPitchOffset, maxBodyPitchOffset),
                Mathf::Clamp(body.y - bodyBaseline_.y, -maxBodyYawOffset, maxBodyYawOffset),
                Mathf::Clamp(-(body.z - bodyBaseline_.z), -maxBodyRollOffset, maxBodyRollOffset)) *
        bodyRotationInfluence;
    // The smooth time is the inverse of the speed, so 5 gives 0.2 s; the floor keeps a speed of
    // zero from dividing by zero.
    bodyOffset_ = Vector3::SmoothDamp(bodyOffset_, target, bodyVelocity_,
                                      1.0f / Mathf::Max(bodyRotationSpeed, 0.001f), deltaTime);
    // Multiplied on the right, so the offset turns about the camera's own axes after it has been
    // aimed.
    return r * Quaternion::Euler(bodyOffset_);
}

}  // namespace zephrin
