/*
 * Turns the camera from two input-driven angles, with no target involved. Each axis ramps a speed
 * from its input, integrates it into a value and wraps or clamps that value; PovAim then builds
 * the orientation from both values.
 */
#include "engine/camerarig/PovAim.h"

#include "engine/camerarig/Orientation.h"
#include "engine/input/Input.h"

namespace engine {

bool AxisState::Update(float deltaTime) {
    if (deltaTime <= 0.0f) {
        return false;
    }
    if (!inputAxisName.empty()) {
        inputAxisValue = Input::GetAxis(inputAxisName);
    }
    const float input = invertInput ? -inputAxisValue : inputAxisValue;
    const float targetSpeed = input * maxSpeed;
    // Reversing gives a negative product, so it uses decelTime; starting from rest uses accelTime.
    const bool speedingUp = Mathf::Abs(targetSpeed) > Mathf::Abs(speed_) && targetSpeed * speed_ >= 0.0f;
    const float rampTime = speedingUp ? accelTime : decelTime;
    if (rampTime <= 0.0f) {
        speed_ = targetSpeed;
    } else {
        // With maxSpeed 300 and a ramp time of 0.1 s, a 0.02 s step changes the speed by 60, so
        // full speed takes five updates.
        speed_ = Mathf::MoveTowards(speed_, targetSpeed, Mathf::Max(maxSpeed, Mathf::Abs(speed_)) / rampTime * deltaTime);
    }
    const float before = value;
    value += speed_ * deltaTime;
    const float range = maxValue - minValue;
    if (wrap && range > 0.0f) {
        // For a range of −180 to 180, 190 becomes −170.
        value = minValue + Mathf::Repeat(value - minValue, range);
    } else if (value <= minValue || value >= maxValue) {
        // Stopping at the limit means that turning back starts from rest.
        value = Mathf::Clamp(value, minValue, maxValue);
        speed_ = 0.0f;
    }
    return value != before;
}

void AxisState::Reset() {
    speed_ = 0.0f;
    inputAxisValue = 0.0f;
}

PovAim::PovAim() {
    verticalAxis.minValue = -70.0f;
    verticalAxis.maxValue = 70.0f;
    verticalAxis.wrap = false;
}

bool PovAim::IsValid(const VirtualCamera& /*camera*/) const { return true; }

void PovAim::MutateCameraState(VirtualCamera& /*camera*/, CameraState& state, float deltaTime) {
    if (deltaTime > 0.0f) {
        horizontalAxis.Update(deltaTime);
        verticalAxis.Update(deltaTime);
    }
    state.rawOrientation = rigdetail::FromYawPitch(horizontalAxis.value, verticalAxis.value, state.referenceUp);
}

void PovAim::ForceCameraPosition(Vector3 /*position*/, Quaternion rotation) {
    float yaw = 0.0f;
    float pitch = 0.0f;
    rigdetail::YawPitchOf(rotation * Vector3::forward, Vector3::up, yaw, pitch);
    horizontalAxis.value = yaw;
    // A forced pitch of −80 is held at −70 with the constructor's limits.
    verticalAxis.value = verticalAxis.wrap ? pitch : Mathf::Clamp(pitch, verticalAxis.minValue, verticalAxis.maxValue);
}

}  // namespace engine
