#pragma once

#include "core/messages/DataType.h"
#include "engine/input/KeyCode.h"

namespace zephrin {

/// One key turned into an analog value 0..1 that rises while the key is held and falls after, and is
/// published on the hub (as float) each time it changes.
struct KeyAxisRamp {
    engine::KeyCode key = engine::KeyCode::None;
    /// The hub key the value is published with.
    DataType dataType{};
    /// Units per second while held.
    float riseRate = 0.0f;
    /// Units per second after release.
    float fallRate = 0.0f;
    /// Drops to 0 at once on release instead of falling.
    bool resetOnRelease = false;
    /// Rates scaled by the analog scheme's steering sensitivity (0.5..1.5).
    bool sensitivityScaled = false;
    float value = 0.0f;
    float lastPublished = 0.0f;
    /// Whether the key was down at the last tick.
    bool held = false;

    /// Advances by one frame of `dtSec` seconds.
    void Tick(float dtSec);
};

}  // namespace zephrin
