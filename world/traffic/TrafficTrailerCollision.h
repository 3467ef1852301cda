#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace zephrin {

class TrafficLaneRunner;

/// On a traffic trailer: its hits may clear the whole vehicle (as the vehicle's own hits do) but
/// never stun it.
class TrafficTrailerCollision final : public engine::Component {
public:
    /// The vehicle pulling this trailer.
    engine::Ref<TrafficLaneRunner> runner;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace zephrin
