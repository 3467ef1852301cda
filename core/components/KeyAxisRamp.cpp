/*
 * Moves a value up or down by rate times frame time, clamps it and publishes it on change.
 */
#include "core/components/KeyAxisRamp.h"

#include "core/components/UserSettingsView.h"
#include "core/messages/DataRouter.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace zephrin {

namespace {
/// The brake starts biting at once rather than creeping up from nothing.
constexpr float kBrakeFloor = 0.1f;
}  // namespace

void KeyAxisRamp::Tick(float dtSec) {
    held = engine::Input::GetKey(key);
    float factor = sensitivityScaled ? UserSettingsView::AnalogSteeringSensitivity() : 1.0f;
    if (held) {
        if (dataType == DataType::UI_RaceBrake) {
            // With a rise rate of 1.4 and a 0.02 s frame, the first tick gives 0.1 + 0.028 =
            // 0.128.
            value = std::max(value, kBrakeFloor);
        }
        value += factor * dtSec * riseRate;
    } else if (resetOnRelease) {
        value = 0.0f;
    } else {
        value -= factor * dtSec * fallRate;
    }
    value = std::clamp(value, 0.0f, 1.0f);
    // Exact comparison is enough: the clamp pins a resting value to exactly 0 or 1, which then
    // stays quiet.
    if (value != lastPublished) {
        DataRouter::Publish(dataType, value);
    }
    lastPublished = value;
}

}  // namespace zephrin
