#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class FloatingOrigin;
}

namespace zephrin {

class CarController;

/// Makes the car on show (the race's player car, the garage's car) the floating origin's target. Every
/// car moves itself on a shift (its body and its next physics step) through its own handler; one made
/// before the origin existed has none, and this component, on the origin's object, moves it instead.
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
