#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace zephrin {

/// Crash damage of a car, as far as the driving model reads it: whether the car is wrecked, how far
/// damage has raised the centre of mass, and the grip left to the wheels. The damage model itself
/// grows on this component.
class CarCrashDamage : public engine::Component {
public:
    bool IsWrecked() const { return wrecked; }
    /// Clears the damage. Until the damage model exists this only resets the values below.
    void Repair() {
        wrecked = false;
        centerOfMassOffsetY = 0.0f;
        crashGripMultiplier = 1.0f;
    }

    /// Wrecks the car by a crash at that contact; severity 1 is a hit at the crash limit. Until the
    /// damage model exists this only marks the car wrecked.
    void Wreck(engine::Vector3 /*point*/, engine::Vector3 /*normal*/, float /*severity*/) { wrecked = true; }

    bool wrecked = false;
    /// Raise of the centre of mass, m.
    float centerOfMassOffsetY = 0.0f;
    /// Grip factor of damaged wheels (1 = undamaged).
    float crashGripMultiplier = 1.0f;
};

/// Paint and surface damage of a car; the car keeps it enabled only while surface damage is on.
class CarSurfaceDamage : public engine::Component {
public:
    /// Removes all paint marks; there are no marks until surface damage exists.
    void ClearMarks() {}
};

}  // namespace zephrin
