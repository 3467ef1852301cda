/*
 * Pairs the ghost's colliders with those of each newly met traffic vehicle and tells the physics
 * to ignore the contacts. Setup collects the ghost's colliders, and from then on FixedUpdate looks
 * for runners whose instance id is not yet in treated_.
 */
#include "replay/GhostTrafficCollisionFilter.h"

#include "car/CarController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"

namespace zephrin {
namespace {

constexpr std::size_t kRunnerCapacity = 64;

}  // namespace

GhostTrafficCollisionFilter::GhostTrafficCollisionFilter() {
    runners_.reserve(kRunnerCapacity);
}

// Copies only the component base; with no ghost colliders the copy does nothing until its own
// Setup.
GhostTrafficCollisionFilter::GhostTrafficCollisionFilter(const GhostTrafficCollisionFilter& original)
    : engine::Component(original) {
    runners_.reserve(kRunnerCapacity);
}

void GhostTrafficCollisionFilter::Setup(CarController& ghost) {
    ghostColliders_.clear();
    for (engine::Collider* collider : ghost.gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        ghostColliders_.emplace_back(collider);
    }
    FilterTraffic();
}

void GhostTrafficCollisionFilter::FixedUpdate() {
    FilterTraffic();
}

void GhostTrafficCollisionFilter::FilterTraffic() {
    // Must come before the insert below, or vehicles would be marked as treated without any pair
    // being ignored.
    if (ghostColliders_.empty()) {
        return;
    }
    TrafficController::GetAllActiveRunners(runners_);
    for (const engine::Ref<TrafficLaneRunner>& runner : runners_) {
        TrafficLaneRunner* vehicle = runner.Get();
        // insert reports true only for a new id, so collider lookups are paid once per vehicle.
        if (vehicle != nullptr && treated_.insert(vehicle->GetInstanceID()).second) {
            IgnoreVehicle(*vehicle);
        }
    }
}

void GhostTrafficCollisionFilter::IgnoreVehicle(TrafficLaneRunner& vehicle) {
    for (engine::Collider* theirs : vehicle.gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        for (const engine::Ref<engine::Collider>& mine : ghostColliders_) {
            if (engine::Collider* collider = mine.Get()) {
                engine::Physics::IgnoreCollision(*collider, *theirs);
            }
        }
    }
}

}  // namespace zephrin
