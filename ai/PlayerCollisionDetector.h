#pragma once

#include "core/messages/DataType.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <optional>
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

    void Awake() override;
    /// Resolves both names; a name that does not resolve is logged and leaves the detector disabled.
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// -1 until resolved.
    int32_t playerLayer() const { return playerLayer_; }

private:
    engine::Ref<engine::Transform> root_;
    int32_t playerLayer_ = -1;
    std::optional<DataType> signal_;
};

}  // namespace zephrin
