#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/curve/AnimationCurve.h"

#include <cstdint>
#include <vector>

namespace zephrin {

class SlotCarData;

/// The peak figures of an engine as the tuning screens show them.
struct EnginePowerFigures {
    int32_t maxPower = 0;
    int32_t maxTorque = 0;
    float cut = 0.0f;
};

/// The curves and sounds the tuning records point to by index: an engine's `TorqueCurveIndex` and
/// sound indexes, a transmission's whine and a turbine's three sounds. The shared context holds one.
class TuningSettings {
public:
    std::vector<engine::AnimationCurve> engineTorqueCurves;
    std::vector<engine::AudioClipPtr> engineOnClips;
    std::vector<engine::AudioClipPtr> engineOffClips;
    std::vector<engine::AudioClipPtr> transmissionWhineClips;
    std::vector<engine::AudioClipPtr> turbineClips;
    std::vector<engine::AudioClipPtr> turbineBlowOffClips;
    std::vector<engine::AudioClipPtr> turbineAntilagClips;
    engine::AnimationCurve engineSpeedCurve;

    /// Peak power, peak torque and cut of engine swap `engineSwapIndex` of the slot's car: with the
    /// slot's tuning and selected turbine when the engine is bought, else the catalogue defaults and
    /// the engine's default turbine. Repairs the bought engine's turbine selection first.
    EnginePowerFigures ComputeEnginePower(SlotCarData& slot, int32_t engineSwapIndex, float torqueMultiplier) const;

    /// The settings the game ships with: one torque curve per engine character (the catalogue's
    /// `TorqueCurveIndex` 0..2), a flat engine speed curve, the gearbox whine and the turbine
    /// sounds; the engine loops stay those of each car.
    static TuningSettings Packaged();
};

}  // namespace zephrin
