#pragma once

namespace zephrin {

class CarController;
class RaceSettings;

/// Stand-in for the soft push between the player's car and a ghost: the two pass through each other.
class GhostSoftCollision {
public:
    static void Setup(CarController& player, CarController& ghost, const RaceSettings& settings);
};

}  // namespace zephrin
