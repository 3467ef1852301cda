#pragma once

#include "engine/scene/Component.h"

namespace zephrin {

class CarController;
class GameContext;

/// Stand-in for the speed bonus scorer on the player car. Not built yet: no speed bonus is given.
class SpeedDetector : public engine::Component {
public:
    /// Keeps the values; logs once per process that the speed bonus is not built yet.
    void Setup(CarController& car, GameContext& context);

    static void ResetForTests();

private:
    CarController* car_ = nullptr;
    GameContext* context_ = nullptr;
};

}  // namespace zephrin
