#pragma once

#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class Transform;
}

namespace zephrin {

class AICarController;

/// The race's view of how near its AI cars (opponents and police alike) are to each other and to
/// the player.
class IOpponentProximity {
public:
    virtual ~IOpponentProximity() = default;

    /// The cars now tracked, in index order.
    virtual const std::vector<engine::Ref<AICarController>>& Opponents() const = 0;
    /// Whether the other car is closing in on the asking one; distance and factor are 0 unless so.
    virtual bool TryGetClosing(const engine::Transform& asking, const engine::Transform& other, float& distance,
                               float& factor) const = 0;

protected:
    IOpponentProximity() = default;
    IOpponentProximity(const IOpponentProximity&) = default;
    IOpponentProximity& operator=(const IOpponentProximity&) = default;
};

}  // namespace zephrin
