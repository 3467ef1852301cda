#pragma once

#include <string>

namespace zephrin {

class DayNightCycle;

/// Builds the scene's sky as scene data would hold it: the cycle, its sky sphere with the dome's
/// parts (stars, background with its two horizons, back, clouds, moon), the sun light (with its
/// flare) and the main sky animator on the Ambient object. Start-up initialises it with the camera
/// director's camera (it is not initialised on awake).
class SkyBuilder {
public:
    /// Sun elevation above the horizon, degrees.
    static constexpr float kSunElevationDeg = 35.0f;
    /// Fog never ends nearer than this, m.
    static constexpr float kMinimumFogEndM = 650.0f;

    static DayNightCycle& Build(std::string name = "Sky");
};

}  // namespace zephrin
