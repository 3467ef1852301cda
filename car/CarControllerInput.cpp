// Driver input of the player car: touch controls (relayed into the ctr fields), keyboard, tilt and gamepad,
// and the shaping that turns a steering target into steerInput.
#include "car/CarController.h"

#include "car/GamepadDriveInput.h"
#include "core/messages/DataRouter.h"
#include "data/settings/SettingsController.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zephrin {

namespace {
// Above this reading the half-throttle control takes over from ctrAcceleration; at or below it the
// full control is used.
constexpr float kHalfThrottleThreshold = 0.1f;
// Scales the half-throttle control down: a reading of 0.9 gives 0.5 gas, a full 1.0 gives about
// 0.56.
constexpr float kHalfThrottleDivisor = 1.8f;
constexpr float kHandbrakePressed = 0.1f;
constexpr float kMaxTiltPredictionDeg = 30.0f;

// The relative term is always smaller than a non-zero value itself, so the absolute bound of about
// 9.4e-38 decides: in effect the value must be 0 or next to it.
bool NearlyZero(float value) {
    return std::fabs(value) < std::max(1e-6f * std::fabs(value), 8.0f * std::numeric_limits<float>::min());
}
}  // namespace

// Chooses the handler that ReadDriverInput calls and the high-speed angle it restores when the
// keyboard is not steering.
void CarController::SetControls(Controls scheme) {
    controls = scheme;
    switch (scheme) {
    case Controls::Analog:
        steeringInputHandler = &CarController::SteerWithButtons;
        break;
    case Controls::SteeringWheel:
        // The wheel starts centred, so steering left over from the previous scheme is not carried
        // into this one.
        ctrSteeringWheel = 0.0f;
        steerInput = 0.0f;
        steeringInputHandler = &CarController::SteerWithSteeringWheel;
        break;
    case Controls::Gamepad:
        // ReadGamepadInput applies its own steering, so no handler is needed here.
        steeringInputHandler = nullptr;
        break;
    case Controls::Tilt:
    default:
        steeringInputHandler = &CarController::SteerWithTilt;
        // Asks for the Tilt angle by name and returns early, because an unlisted scheme value also
        // lands here and has to get the tilt settings.
        controlsHighSpeedSteerAngle = SettingsController::GetSteeringHighSpeedAngle(Controls::Tilt);
        highspeedsteerAngle = controlsHighSpeedSteerAngle;
        InitGyroscope();
        return;
    }
    controlsHighSpeedSteerAngle = SettingsController::GetSteeringHighSpeedAngle(scheme);
    highspeedsteerAngle = controlsHighSpeedSteerAngle;
}

// Clears the requests only; gasInput, brakeInput and steerInput keep their values until the next
// ReadDriverInput.
void CarController::ClearControlInputs() {
    ctrAcceleration = ctrHalfAcceleration = ctrBrake = 0.0f;
    ctrLeft = ctrRight = ctrHandbrake = ctrBoost = ctrSteeringWheel = 0.0f;
    ctrShiftUp = ctrShiftDown = ctrLeftPressed = ctrRightPressed = false;
    ClearButtonSteering();
}

// Direction 0 matches neither left (-1) nor right (1), so the next press counts as a new one and
// ButtonSteerHeld starts it from the current steerInput.
void CarController::ClearButtonSteering() {
    buttonSteerValue = 0.0f;
    buttonSteerRamp = 0.0f;
    buttonSteerRampStart = 0.0f;
    buttonSteerDirection = 0;
    buttonSteerCountering = false;
}

void CarController::ReadDriverInput() {
    if (controls == Controls::Gamepad) {
        ReadGamepadInput();
        return;
    }
    if (changingGear) {
        gasInput = 0.0f;
    } else {
        gasInput = ctrHalfAcceleration > kHalfThrottleThreshold ? ctrHalfAcceleration / kHalfThrottleDivisor
                                                                 : ctrAcceleration;
    }
    // Comes after the gear-change branch, so autogas gives full throttle during a shift too. The
    // gamepad path has already returned and does not use it.
    if (autogas) {
        gasInput = 1.0f;
    }
    brakeInput = ctrBrake;
    // Steering keys override the selected scheme for as long as they are held, and bring the
    // Analog high-speed angle with them.
    if (KeyboardIsSteering()) {
        highspeedsteerAngle = SettingsController::GetSteeringHighSpeedAngle(Controls::Analog);
        SteerWithButtons();
    } else {
        // Puts back the scheme's own angle, which the keyboard branch may have replaced on an
        // earlier frame.
        highspeedsteerAngle = controlsHighSpeedSteerAngle;
        // Under Analog the button state must survive, since SteerWithButtons still needs it to
        // bring the value back to the centre.
        if (controls != Controls::Analog) {
            ClearButtonSteering();
        }
        if (steeringInputHandler) {
            (this->*steeringInputHandler)();
        }
    }
    handbrakeInput = ctrHandbrake > kHandbrakePressed ? 1.0f : 0.0f;
}

void CarController::ReadGamepadInput() {
    const GamepadDriveInput pad = GamepadDriveInput::Read();
    gasInput = changingGear ? 0.0f : pad.acceleration;
    brakeInput = pad.brake;
    handbrakeInput = pad.handbrakeHeld ? 1.0f : 0.0f;
    ctrShiftDown = pad.leftShoulderPressed;
    ctrShiftUp = pad.rightShoulderPressed;
    if (pad.eastPressed) {
        DataRouter::Publish(DataType::UI_Race_Slowmo, int32_t{0});
    }
    highspeedsteerAngle = SettingsController::GetSteeringHighSpeedAngle(Controls::Gamepad);
    // Sensitivity is applied before the clamp in ShapeSteeringInput, so 0.6 of stick at
    // sensitivity 2 already asks for full steering.
    ApplySteeringTarget(pad.steering * SettingsController::GetSteeringSensitivity(Controls::Gamepad),
                        Controls::Gamepad, false);
}

float CarController::ShapeSteeringInput(float target, Controls scheme) {
    const float clamped = std::clamp(target, -1.0f, 1.0f);
    // Needed because pow(0, 0) is 1: with an exponent of 0 a centred control would otherwise steer
    // fully.
    if (clamped == 0.0f) {
        return 0.0f;
    }
    // The power is taken of the magnitude and the sign put back after, as a negative base with a
    // fractional exponent gives NaN. With exponent 2, -0.5 becomes -0.25.
    const float shaped = std::pow(std::fabs(clamped), SettingsController::GetSteeringExponent(scheme));
    return clamped > 0.0f ? shaped : -shaped;
}

void CarController::ApplySteeringTarget(float target, Controls scheme, bool fast) {
    const float shaped = ShapeSteeringInput(target, scheme);
    // Part of the remaining gap closed this frame: response 10 at 0.02 s gives 0.2, so from 0
    // towards 1 steerInput goes 0.2, then 0.36. The clamp stops a long frame from overshooting the
    // target.
    const float rate = engine::Mathf::Clamp01(SettingsController::GetSteeringResponse(scheme) * (fast ? 1.5f : 1.0f) *
                                              engine::Time::deltaTime());
    steerInput += (shaped - steerInput) * rate;
}

void CarController::SteerWithTilt() {
    ApplySteeringTarget(2.0f * GetPredictedTiltX() * SettingsController::GetSteeringSensitivity(Controls::Tilt),
                        Controls::Tilt, false);
}

void CarController::SteerWithSteeringWheel() { ApplySteeringTarget(ctrSteeringWheel, Controls::SteeringWheel, false); }

// Buttons: holding one direction ramps the value towards it; holding against the current steering
// first brings the wheels back to exactly 0, then ramps over what is left of the ramp.
void CarController::SteerWithButtons() {
    const bool left = ctrLeftPressed || KeyboardLeftHeld();
    const bool right = ctrRightPressed || KeyboardRightHeld();
    const float sensitivity = SettingsController::GetSteeringSensitivity(Controls::Analog);
    const float dt = engine::Time::deltaTime();
    // Both directions held count as none. buttonSteerDirection is kept, so pressing the same side
    // again carries on from the value still falling back to 0.
    if (left == right) {
        buttonSteerCountering = false;
        buttonSteerRamp = 0.0f;
        buttonSteerRampStart = 0.0f;
        buttonSteerValue = engine::Mathf::MoveTowards(buttonSteerValue, 0.0f, sensitivity * dt * 2.3f);
    } else if (!ButtonSteerHeld(right ? 1 : -1, sensitivity, dt)) {
        // ButtonSteerHeld has already moved steerInput this frame; applying a target as well would
        // move it twice.
        return;
    }
    ApplySteeringTarget(buttonSteerValue, Controls::Analog, NearlyZero(buttonSteerValue));
}

// One direction held; false when this frame only counter-steers towards the centre.
bool CarController::ButtonSteerHeld(int32_t direction, float sensitivity, float dt) {
    const float rampStep = sensitivity * dt * 1.6f;
    const auto dir = static_cast<float>(direction);
    if (direction != buttonSteerDirection) {
        buttonSteerDirection = direction;
        buttonSteerCountering = steerInput * dir < 0.0f;
        buttonSteerRamp = 0.0f;
        buttonSteerRampStart = 0.0f;
        // A press towards the side already steered takes over the present steering: at steerInput
        // 0.4 a right press starts from 0.4, while a left press counter-steers first.
        buttonSteerValue = (!buttonSteerCountering && steerInput * dir > 0.0f) ? std::clamp(steerInput, -1.0f, 1.0f) : 0.0f;
    } else if (!buttonSteerCountering && steerInput * dir < 0.0f) {
        buttonSteerCountering = true;
        buttonSteerRamp = 0.0f;
        buttonSteerRampStart = 0.0f;
        buttonSteerValue = 0.0f;
    }
    if (buttonSteerCountering) {
        // The ramp keeps running while the wheels centre. At sensitivity 1, centring from 0.5
        // takes about 0.067 s and uses up about 0.11 of the ramp.
        buttonSteerRamp = engine::Mathf::MoveTowards(buttonSteerRamp, 1.0f, rampStep);
        steerInput = engine::Mathf::MoveTowards(steerInput, 0.0f, sensitivity * 7.5f * dt);
        // The exact comparison works because MoveTowards stops on its target instead of passing
        // it.
        if (steerInput == 0.0f) {
            buttonSteerCountering = false;
            // The cap below 1 leaves RampButtonSteer a span greater than 0 to divide by.
            buttonSteerRampStart = std::min(buttonSteerRamp, 0.999f);
        }
        return false;
    }
    RampButtonSteer(dir, rampStep);
    return true;
}

void CarController::RampButtonSteer(float dir, float rampStep) {
    // A start of 0 means there was no counter-steering, so the value simply moves towards the held
    // side.
    if (buttonSteerRampStart <= 0.0f) {
        buttonSteerValue = engine::Mathf::MoveTowards(buttonSteerValue, dir, rampStep);
        return;
    }
    buttonSteerRamp = engine::Mathf::MoveTowards(buttonSteerRamp, 1.0f, rampStep);
    const float span = 1.0f - buttonSteerRampStart;
    // Stretches what is left of the ramp over the whole range: with a start of 0.2 and the ramp at
    // 0.6, the value is 0.4 / 0.8 = 0.5.
    buttonSteerValue = span > 0.0f ? dir * engine::Mathf::Clamp01((buttonSteerRamp - buttonSteerRampStart) / span) : 0.0f;
    if (buttonSteerRamp >= 1.0f) {
        buttonSteerRamp = 0.0f;
        buttonSteerRampStart = 0.0f;
    }
}

float CarController::GetPredictedTiltX() {
    const engine::Vector3 accel = engine::Input::acceleration();
    if (!useGyroscopeTiltPrediction || gyroscopeTiltPredictionTime <= 0.0f) {
        return accel.x;
    }
    InitGyroscope();
    if (!gyroscopeAvailable || !gyroscope || !gyroscope->enabled) {
        return accel.x;
    }
    const engine::Vector3 rate = gyroscope->rotationRateUnbiased;
    const float rateSq = rate.sqrMagnitude();
    // Leaves out non-finite rates and those up to 0.001 rad/s, for which the axis division below
    // would be meaningless.
    if (!std::isfinite(rateSq) || rateSq <= 1e-6f) {
        return accel.x;
    }
    const float length = std::sqrt(rateSq);
    // Angle the device will turn in the prediction time: 2 rad/s over 0.05 s is about 5.7 degrees.
    // The cap limits the effect of a sudden jerk.
    const float angle = std::min(length * gyroscopeTiltPredictionTime * engine::Mathf::Rad2Deg, kMaxTiltPredictionDeg);
    // The angle is negative because a fixed direction such as gravity turns the opposite way when
    // seen from the rotating device.
    return (engine::Quaternion::AngleAxis(-angle, rate / length) * accel).x;
}

void CarController::InitGyroscope() {
    if (gyroscopeInitialised || !useGyroscopeTiltPrediction) {
        return;
    }
    // Set before the support check, so a device without a gyroscope is asked only once.
    gyroscopeInitialised = true;
    gyroscopeAvailable = engine::Input::gyroSupported();
    if (gyroscopeAvailable) {
        engine::Gyroscope& gyro = engine::Input::gyro();
        gyro.enabled = true;
        gyro.updateInterval = 0.01f;
        gyroscope = &gyro;
    }
}

}  // namespace zephrin
