#pragma once

namespace zephrin {

class CarController;

/// Stand-in for keeping a ghost out of the traffic's collisions.
class GhostTrafficCollisionFilter {
public:
    static void Setup(CarController& ghost);
};

}  // namespace zephrin
