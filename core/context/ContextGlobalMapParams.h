#pragma once

#include <memory>

namespace zephrin {

class FreeRideGMData;

/// The global-map choice of the coming race.
struct ContextGlobalMapParams {
    /// The next race was chosen on the global map.
    bool globalRaceSelected = false;
    /// The chosen road level.
    std::shared_ptr<FreeRideGMData> freeRideLevel;
    /// The road is driven from its `to` point towards its `from` point.
    bool freeRideInverceDirection = false;
};

}  // namespace zephrin
