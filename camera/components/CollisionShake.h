#pragma once

#include "engine/curve/AnimationCurve.h"

#include <array>
#include <cstddef>

namespace zephrin {

/// Amplitude and frequency gains of one rig's noise stage.
struct NoiseGains {
    float amplitude = 1.0f;
    float frequency = 1.0f;
};

/// The collision shake of the race rigs as a value: it raises the gains of the three noise stages
/// along a curve for `duration` seconds of real time, scaled by the collision's impulse, and gives
/// the base gains back when it ends or stops. A weaker hit while one runs is ignored.
class CollisionShake {
public:
    static constexpr std::size_t kStages = 3;

    /// Gain per unit of curve and impulse.
    float freq = 1.0f;
    float ampl = 1.0f;
    /// Seconds, real time.
    float duration = 1.0f;
    /// The impulse below which a hit counts as this strong.
    float minImpulse = 100.0f;
    /// Shape of the shake over its normalised time.
    engine::AnimationCurve curve;

    /// The gains each stage has without a shake.
    void SetBase(std::size_t stage, NoiseGains gains) { base_[stage] = gains; }
    NoiseGains base(std::size_t stage) const { return base_[stage]; }

    /// A hit of this impulse (N·s): true when it starts a new shake (a stronger one replaces the
    /// running shake; a weaker or equal one changes nothing).
    bool Start(float impulse);
    /// One frame of the running shake; the stage gains to set are written into `gains`. Returns
    /// false (with base gains written) once the shake has ended.
    bool Step(float unscaledDt, std::array<NoiseGains, kStages>& gains);
    /// Ends a running shake and forgets its impulse.
    void Stop();

    bool running() const { return running_; }
    float impulse() const { return impulse_; }

private:
    std::array<NoiseGains, kStages> base_{};
    bool running_ = false;
    float impulse_ = 0.0f;
    float time_ = 0.0f;
};

}  // namespace zephrin
