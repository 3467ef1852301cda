#pragma once

#include "engine/math/Quaternion.h"
#include "engine/scene/Component.h"

namespace zephrin {

/// A camera turned by the device's gyroscope, smoothed towards the device attitude.
class GyroCamera : public engine::Component {
public:
    /// Rate of the smoothing, per second, times sensitivity.
    float speed = 4.0f;
    float sensitivity = 0.8f;

    /// Recalibrates and returns the calibrated yaw, degrees.
    float CalibratedYaw();
    bool GyroActive() const { return gyroActive_; }
    bool GyroSupported() const { return gyroSupported_; }

    void Start() override;
    void Update() override;

private:
    void Calibrate();
    /// The two fixed turns from the device frame to the camera's.
    void TurnToCameraFrame();

    float calibratedYaw_ = 0.0f;
    engine::Quaternion smoothedAttitude_{0.0f, 0.0f, 0.0f, 0.0f};
    bool gyroSupported_ = false;
    bool gyroActive_ = false;
};

/// A camera that leans against the device's tilt, a fifth of the gap each frame.
class GyroCamera2 : public engine::Component {
public:
    /// Read by nothing.
    float speed = 4.0f;
    float sensitivity = 0.8f;

    void Update() override;
};

}  // namespace zephrin
