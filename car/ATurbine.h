#pragma once

namespace zephrin {

/// The turbo of a car: stepped once per physics step, its boost multiplies engine torque.
/// A car without a turbo holds a NullTurbine.
class ATurbine {
public:
    virtual ~ATurbine() = default;

    /// One physics step: gas 0..1, engine rpm, step time in seconds.
    virtual void Step(float gas, float rpm, float stepSec, bool notPlayer) = 0;
    /// Largest boost factor this turbo reaches (power * maxPressure + 1).
    virtual float GetMaxBoost() const = 0;
    /// Whether this is the no-turbo object.
    virtual bool IsNull() const { return false; }

    float minPressure = -1.0f;
    float maxPressure = 0.8f;
    float minEngineRPM = 3000.0f;
    float maxEngineRPM = 7000.0f;
    float minVelocity = 0.1f;
    float maxVelocity = 3.0f;
    float decayVelocity = 6.0f;
    float power = 1.0f;
    float blowPressureDecayLimit = 1.0f;
    float blowPressureOffMin = -0.5f;
    /// Seconds of antilag after the gas is released.
    float antilag = 0.0f;
    /// Pressure decay factor during antilag.
    float antilagThreshold = 0.0f;
    float minSoundPitch = 0.3f;
    float maxSoundPitch = 1.0f;
    float minSoundVolume = 0.0f;
    float maxSoundVolume = 0.1f;
    float pressure = -1.0f;
    /// Boost factor of the last step (1 = none).
    float result = 1.0f;
};

/// No turbo: never boosts.
class NullTurbine final : public ATurbine {
public:
    void Step(float /*gas*/, float /*rpm*/, float /*stepSec*/, bool /*notPlayer*/) override {}
    float GetMaxBoost() const override { return 1.0f; }
    bool IsNull() const override { return true; }
};

}  // namespace zephrin
