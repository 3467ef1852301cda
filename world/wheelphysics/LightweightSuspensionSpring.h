#pragma once

#include "engine/physics/WheelCollider.h"

namespace zephrin {

/// Suspension spring of a lightweight wheel: the same fields as the engine's joint spring, so a
/// car can hand its wheels between the two models.
struct LightweightSuspensionSpring {
    /// N/m.
    float spring = 35000.0f;
    /// N·s/m.
    float damper = 4500.0f;
    /// Rest point, 0 (fully extended) .. 1 (fully compressed).
    float targetPosition = 0.5f;

    engine::JointSpring ToJointSpring() const { return {spring, damper, targetPosition}; }
    static LightweightSuspensionSpring FromJointSpring(const engine::JointSpring& s) {
        return {s.spring, s.damper, s.targetPosition};
    }
};

}  // namespace zephrin
