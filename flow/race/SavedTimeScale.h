#pragma once

#include "race/scoring/TimeScaleControl.h"

#include <algorithm>

namespace zephrin {

/// The engine time scale and physics step saved once when a race state slows or freezes time (the
/// pause ease, the end decay), so that leaving puts back exactly what ran before.
struct SavedTimeScale {
    static constexpr float kLowestScale = 0.01f;

    float scale = 1.0f;
    /// Seconds.
    float step = 1.0f / 60.0f;
    bool saved = false;

    /// Keeps the values of the first call; later calls change nothing until Restore.
    void Save() {
        if (saved) {
            return;
        }
        scale = TimeScaleControl::EngineScale();
        step = TimeScaleControl::FixedStep();
        saved = true;
    }
    /// Engine scale x with the physics step shortened in proportion, so physics keeps its real-time rate.
    void Apply(float x) const { TimeScaleControl::ApplyScaleWithStep(x, scale, step, kLowestScale); }
    void Restore() {
        if (!saved) {
            return;
        }
        TimeScaleControl::RestoreScaleAndStep(scale, step);
        saved = false;
    }
    float ScaleOrLowest() const { return std::max(scale, kLowestScale); }
};

}  // namespace zephrin
