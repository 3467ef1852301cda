/*
 * Turns an object by the device attitude, and moves another by the accelerometer. Start enables
 * the gyroscope where supported and calibrates; GyroCamera's Update then runs only while it is
 * active. Smoothing works on the raw attitude, and the fixed camera turns are added afterwards on
 * the transform.
 */
#include "camera/rigs/GyroCamera.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

void GyroCamera::Start() {
    engine::Transform& self = transform();
    self.Rotate(engine::Vector3(0.0f, 0.0f, self.eulerAngles().y + 360.0f));
    gyroSupported_ = engine::Input::gyroSupported();
    if (gyroSupported_) {
        engine::Input::gyro().enabled = true;
        gyroActive_ = true;
    } else {
        engine::Log::Info("NO GYRO");
    }
    Calibrate();
}

void GyroCamera::Update() {
    if (!gyroActive_) {
        return;
    }
    const engine::Quaternion attitude = engine::Input::gyro().attitude;
    // A 0.02 s frame at the default rates closes 0.02 * 4 * 0.8 = 0.064 of the gap.
    smoothedAttitude_ = engine::Quaternion::Slerp(smoothedAttitude_, attitude,
                                                  engine::Time::deltaTime() * speed * sensitivity);
    transform().SetLocalRotation(smoothedAttitude_);
    TurnToCameraFrame();
}

// Leaves the object at the unsmoothed attitude until the next active Update.
float GyroCamera::CalibratedYaw() {
    Calibrate();
    return calibratedYaw_;
}

void GyroCamera::Calibrate() {
    transform().SetLocalRotation(engine::Input::gyro().attitude);
    TurnToCameraFrame();
    calibratedYaw_ = transform().eulerAngles().y;
}

// Adds to the current rotation, so callers set the local rotation first or the turns would pile
// up.
void GyroCamera::TurnToCameraFrame() {
    engine::Transform& self = transform();
    self.Rotate(engine::Vector3(30.0f, 0.0f, 180.0f), true);
    self.Rotate(engine::Vector3(90.0f, 180.0f, 0.0f), false);
}

void GyroCamera2::Update() {
    const engine::Vector3 tilt = engine::Input::acceleration();
    engine::Vector3 position = transform().position();
    position.x += (tilt.x * -20.0f - position.x) * 0.2f;
    position.y += (tilt.y * -20.0f - position.y) * 0.2f;
    position.z = -10.0f;
    transform().SetPosition(position);
}

}  // namespace zephrin
