/*
 * Passes a trailer's collision on to its lane runner, provided this component is active and the
 * runner still resolves.
 */
#include "world/traffic/TrafficTrailerCollision.h"

#include "world/traffic/TrafficLaneRunner.h"

namespace zephrin {

void TrafficTrailerCollision::OnCollisionEnter(const engine::Collision& /*collision*/) {
    if (!isActiveAndEnabled()) {
        return;
    }
    if (TrafficLaneRunner* owner = runner.Get()) {
        owner->TryDespawnAfterCollision();
    }
}

}  // namespace zephrin
