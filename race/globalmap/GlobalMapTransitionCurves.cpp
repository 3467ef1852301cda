/*
 * Reads a designer's camera blend as a curve over time and turns its weight into time scales for
 * entering and leaving the map. Each call builds its own engine blend definition, so nothing is
 * kept between calls.
 */
#include "race/globalmap/GlobalMapTransitionCurves.h"

#include "data/settings_records/DesignerSettings.h"
#include "engine/camerarig/CameraBrain.h"

#include <algorithm>

namespace zephrin {

namespace {

engine::BlendDefinition Definition(const CameraBlend& blend) {
    engine::BlendDefinition definition;
    // Clamped before the cast so that a bad number cannot become an undefined style: -1 turns into
    // 0.
    const int style = std::clamp(blend.style, 0, static_cast<int>(engine::BlendDefinition::Style::Custom));
    definition.style = static_cast<engine::BlendDefinition::Style>(style);
    definition.time = blend.time;
    return definition;
}

}  // namespace

float GlobalMapTransitionCurves::Duration(const CameraBlend& blend) {
    return Definition(blend).isCut() ? 0.0f : blend.time;
}

float GlobalMapTransitionCurves::Weight(const CameraBlend& blend, float t) {
    const float duration = Duration(blend);
    // A skipped phase counts as finished, and the division below never meets a zero duration.
    if (duration <= 0.0f) {
        return 1.0f;
    }
    return Definition(blend).Weight(t / duration);
}

// The weight is capped at 1, so an overshooting curve cannot push the scale below 0: 0.25 gives
// 0.75, 1.1 gives 0.
float GlobalMapTransitionCurves::TimeScaleIn(const CameraBlend& blend, float t) {
    const float a = Weight(blend, t);
    return a < 0.0f ? 1.0f : 1.0f - std::min(a, 1.0f);
}

float GlobalMapTransitionCurves::TimeScaleOut(const CameraBlend& blend, float t) {
    const float a = Weight(blend, t);
    return a < 0.0f ? 0.0f : std::min(a, 1.0f);
}

}  // namespace zephrin
