#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class FloatingOrigin;
}

namespace zephrin {

class CarController;

/// Keeps the car on show (the race's player car, the garage's car) with the world when the floating
/// origin shifts it. A driven car moves itself on a shift (its body and its next physics step), so it
/// is not one of the origin's registered objects; this component, on the origin's object, holds the one
/// handler that moves the followed car, whichever it is now.
class CarOriginShiftFollower final : public engine::Component {
public:
    ~CarOriginShiftFollower() override;

    /// Makes `car` the origin's target and the car moved with its shifts, in place of the one before.
    static void Follow(engine::FloatingOrigin& origin, CarController& car);
    /// The car moved with the shifts now; null when none.
    CarController* followed() const;

private:
    void Watch(engine::FloatingOrigin& origin, CarController& car);

    engine::Ref<engine::FloatingOrigin> origin_;
    engine::Ref<CarController> car_;
    int32_t handler_ = 0;
};

}  // namespace zephrin
