#pragma once

#include "engine/physics/WheelCollider.h"

namespace zephrin {

/// Grip of a lightweight wheel against slip: linear from 0 to the extremum, linear to the
/// asymptote, flat beyond. The fields match the engine's wheel friction curve.
struct LightweightFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    /// Multiplies the whole curve.
    float stiffness = 1.0f;

    engine::WheelFrictionCurve ToWheelFrictionCurve() const {
        return {extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness};
    }
    static LightweightFrictionCurve FromWheelFrictionCurve(const engine::WheelFrictionCurve& c) {
        return {c.extremumSlip, c.extremumValue, c.asymptoteSlip, c.asymptoteValue, c.stiffness};
    }
};

}  // namespace zephrin
