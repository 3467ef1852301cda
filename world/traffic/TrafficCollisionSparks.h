#pragma once

#include "engine/tasks/Task.h"

#include <cstdint>

namespace engine {
class Collision;
}

namespace zephrin {

class Traffic;

/// Stand-in for the sparks of traffic collisions: no spark pool, nothing is shown.
class TrafficCollisionSparks {
public:
    /// Start-up routine: logs that sparks are not built yet, ends one frame later.
    static engine::Task Initialize(const Traffic& settings);
    static void Spawn(int32_t vehicleId, const engine::Collision& collision);
    static void Reset() {}
};

}  // namespace zephrin
