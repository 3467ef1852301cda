#pragma once

#include "engine/scene/Component.h"

namespace zephrin {

class CarController;
class RoadProjection;

/// Stand-in for the turn-back of a player driving the wrong way. Not built yet: nothing is forced.
class ForcePlayerTurnBack : public engine::Component {
public:
    /// Keeps the values; logs once per process that the turn-back is not built yet.
    void Setup(CarController& car, RoadProjection& projection);

    static void ResetForTests();

private:
    CarController* car_ = nullptr;
    RoadProjection* projection_ = nullptr;
};

}  // namespace zephrin
