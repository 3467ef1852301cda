#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace zephrin {

/// Stand-in for a traffic vehicle that drives along a lane: the type the traffic templates carry;
/// it does not drive yet.
class TrafficLaneRunner : public engine::Component {
public:
    /// Logs that traffic vehicles are not built yet (once per process).
    void Awake() override;

    /// Name of the template this vehicle was made from.
    std::string prefabName;
};

}  // namespace zephrin
