#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace zephrin {

/// Makes the current point's marker pulse: a triangle wave that adds 0 .. `scaleLimit` to every axis
/// of the marker's scale and back, in real time. Each enabling starts the wave again from the base.
class PulsateScale : public engine::Component {
public:
    PulsateScale() = default;
    PulsateScale(const PulsateScale& other)
        : engine::Component(other), speed(other.speed), scaleLimit(other.scaleLimit) {}

    /// Wave units per second; one period is 2 × scaleLimit / speed seconds.
    float speed = 2.0f;
    /// Largest growth of each axis of the scale.
    float scaleLimit = 0.5f;

    /// The growth at `elapsedSec` after enabling: 0 at the start and at every full period.
    static float WaveAt(float elapsedSec, float speed, float scaleLimit);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Vector3 baseScale_ = engine::Vector3::one;
    /// Unscaled time of the last enabling, s.
    float startTime_ = 0.0f;
};

}  // namespace zephrin
