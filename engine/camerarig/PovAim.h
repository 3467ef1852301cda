#pragma once

#include "engine/camerarig/CameraStage.h"

#include <string>

namespace engine {

/// One axis of a POV aim: a value in degrees driven by an input axis.
///
/// Each update the input (Input::GetAxis(inputAxisName) when a name is set, else inputAxisValue as
/// last written; times -1 with invertInput) sets a target speed of input × maxSpeed (degrees per
/// second); the speed moves towards it over accelTime (speeding up) or decelTime (slowing down)
/// seconds, 0 meaning at once; value += speed × dt, then wrapped into [minValue, maxValue) with wrap
/// or clamped to it without (the speed stops at a clamp).
struct AxisState {
    float value = 0.0f;
    std::string inputAxisName;
    float inputAxisValue = 0.0f;
    bool invertInput = false;
    float maxSpeed = 300.0f;
    float accelTime = 0.1f;
    float decelTime = 0.1f;
    float minValue = -180.0f;
    float maxValue = 180.0f;
    bool wrap = true;

    /// Returns whether the value changed; dt <= 0 changes nothing.
    bool Update(float deltaTime);
    /// Stops the axis at once: speed and input value 0 (the value stays).
    void Reset();
    float speed() const { return speed_; }

private:
    float speed_ = 0.0f;
};

/// Aim stage: the camera's orientation is set by two axes, yaw (horizontal, about the state's
/// reference up) and pitch (vertical, positive looks down), both degrees in world space. Needs no
/// target; it runs the axes with the update's dt (not on a no-time-step update).
class PovAim final : public CameraStage {
public:
    PovAim();

    AxisState horizontalAxis;
    AxisState verticalAxis;

    CameraStageKind kind() const override { return CameraStageKind::Aim; }
    bool IsValid(const VirtualCamera& camera) const override;
    void MutateCameraState(VirtualCamera& camera, CameraState& state, float deltaTime) override;
    /// Takes yaw and pitch from the rotation.
    void ForceCameraPosition(Vector3 position, Quaternion rotation) override;
    std::unique_ptr<CameraStage> Clone() const override { return std::make_unique<PovAim>(*this); }
};

}  // namespace engine
