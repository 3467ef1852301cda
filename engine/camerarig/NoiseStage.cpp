/*
 * Samples Perlin noise on six channels and adds the result to the state's corrections, leaving the
 * raw pose alone.
 */
#include "engine/camerarig/NoiseStage.h"

#include "engine/math/MathUtil.h"

namespace engine {
namespace {
// Fixed offsets into the noise field, one row per channel, so the six channels never move together.
constexpr float kChannelOffsets[6][2] = {{0.13f, 7.31f}, {3.71f, 1.17f}, {5.29f, 9.43f},
                                         {8.87f, 2.61f}, {1.53f, 4.97f}, {6.41f, 8.19f}};

float Channel(int index, float time) {
    return Mathf::PerlinNoise(time + kChannelOffsets[index][0], kChannelOffsets[index][1]) * 2.0f - 1.0f;
}
}  // namespace

void NoiseStage::MutateCameraState(VirtualCamera& /*camera*/, CameraState& state, float deltaTime) {
    if (deltaTime > 0.0f) {
        // The gain scales each step rather than the total, so changing it alters the pace without
        // a jump in the shake.
        noiseTime_ += deltaTime * frequencyGain;
    }
    // Checked after the clock has advanced, so noise time keeps running while the amplitude is 0.
    if (amplitudeGain == 0.0f) {
        return;
    }
    const float t = noiseTime_ * frequency;
    const Vector3 offset(Channel(0, t) * positionAmplitude.x, Channel(1, t) * positionAmplitude.y,
                         Channel(2, t) * positionAmplitude.z);
    const Vector3 angles(Channel(3, t) * orientationAmplitude.x, Channel(4, t) * orientationAmplitude.y,
                         Channel(5, t) * orientationAmplitude.z);
    // The offset uses the orientation before this update's angular shake, so the position must be
    // written first.
    state.positionCorrection += state.FinalOrientation() * (offset * amplitudeGain);
    state.orientationCorrection = state.orientationCorrection * Quaternion::Euler(angles * amplitudeGain);
}

}  // namespace engine
