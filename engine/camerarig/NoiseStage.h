#pragma once

#include "engine/camerarig/CameraStage.h"

namespace engine {

/// Noise stage: smooth procedural shake added as corrections (position in the camera's frame,
/// orientation as pitch, yaw, roll). Each of the six channels is Perlin noise of time × frequency ×
/// frequencyGain (its own offset per channel, so channels differ), mapped to -1..1 and scaled by
/// the channel's amplitude × amplitudeGain. Noise time advances by dt, so paused time holds it.
/// Gains of 0 add nothing.
class NoiseStage final : public CameraStage {
public:
    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;
    /// Metres along the camera's right, up and forward.
    Vector3 positionAmplitude;
    /// Degrees of pitch, yaw and roll.
    Vector3 orientationAmplitude = Vector3(0.5f, 0.5f, 0.25f);
    /// Cycles per second at a frequency gain of 1.
    float frequency = 1.0f;

    CameraStageKind kind() const override { return CameraStageKind::Noise; }
    bool IsValid(const VirtualCamera& /*camera*/) const override { return true; }
    void MutateCameraState(VirtualCamera& camera, CameraState& state, float deltaTime) override;
    std::unique_ptr<CameraStage> Clone() const override { return std::make_unique<NoiseStage>(*this); }

    /// Seconds of noise time so far.
    float noiseTime() const { return noiseTime_; }

private:
    float noiseTime_ = 0.0f;
};

}  // namespace engine
