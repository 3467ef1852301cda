#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace engine {
class Collider;
}

namespace zephrin {

class CarController;
class TrafficLaneRunner;

/// Lets a ghost car drive through the traffic: at set-up and at every physics step, every traffic
/// vehicle (live or lent to a replay) not met before gets all its contacts with the ghost's
/// colliders ignored. Each vehicle is treated once; a pooled vehicle that comes back keeps its
/// ignored pairs. Lives on the ghost's object.
class GhostTrafficCollisionFilter final : public engine::Component {
public:
    GhostTrafficCollisionFilter();
    /// A copy starts unset.
    GhostTrafficCollisionFilter(const GhostTrafficCollisionFilter& original);
    GhostTrafficCollisionFilter& operator=(const GhostTrafficCollisionFilter&) = delete;

    /// Called once after the component is added: takes the ghost's colliders (inactive ones too)
    /// and treats the traffic there is now.
    void Setup(CarController& ghost);

    void FixedUpdate() override;

    /// Vehicles treated so far.
    std::size_t TreatedCount() const { return treated_.size(); }

private:
    void FilterTraffic();
    void IgnoreVehicle(TrafficLaneRunner& vehicle);

    std::vector<engine::Ref<engine::Collider>> ghostColliders_;
    std::vector<engine::Ref<TrafficLaneRunner>> runners_;
    /// Instance ids of the vehicles already treated; never cleared.
    std::unordered_set<int32_t> treated_;
};

}  // namespace zephrin
