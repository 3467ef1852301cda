#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace zephrin {

/// Turns a contact between its car and the player into a hub message.
class PlayerCollisionDetector : public engine::Component {
public:
    PlayerCollisionDetector() = default;
    PlayerCollisionDetector(const PlayerCollisionDetector& original) = default;

    /// Physics layer whose contacts count.
    std::string playerLayerName = "Characters";
    /// Name of the message published on such a contact, with the car's root transform.
    std::string signalName;
};

}  // namespace zephrin
