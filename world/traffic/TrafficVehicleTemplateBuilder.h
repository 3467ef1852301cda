#pragma once

#include "world/traffic/TrafficVehicleTemplate.h"

namespace engine {
class GameObject;
}

namespace zephrin {

class TrafficLaneRunner;

/// Builds the template object of a traffic vehicle from its packaged data: a body on the "Traffic"
/// layer with its box, light blocks, four wheels (the engine's wheel colliders paired with
/// lightweight wheels) and wheel models, the lightweight vehicle physics and the lane runner; a
/// trailer hangs on a joint behind, with its own wheels and a collision relay to the runner.
class TrafficVehicleTemplateBuilder {
public:
    TrafficVehicleTemplateBuilder() = delete;

    /// A template (inactive, never simulated); copies of it are the vehicles.
    static engine::GameObject& BuildTemplate(const TrafficVehicleTemplate& data);
    /// Copies the drive settings onto a runner.
    static void ApplyDrive(const TrafficDriveTemplate& drive, TrafficLaneRunner& runner);
};

}  // namespace zephrin
