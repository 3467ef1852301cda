/*
 * Resolves two configured names to a physics layer and a message once, in Start, then publishes
 * that message with the root transform taken in Awake whenever a collision begins with an object
 * on that layer.
 */
#include "ai/PlayerCollisionDetector.h"

#include "core/messages/DataRouter.h"
#include "core/services/GameLayerNames.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {

void PlayerCollisionDetector::Awake() {
    root_ = engine::Ref<engine::Transform>(&transform().root());
}

void PlayerCollisionDetector::Start() {
    const int32_t layer = GameLayerNames::NameToLayer(playerLayerName);
    if (layer < 0) {
        engine::Log::Error("PlayerCollisionDetector.Awake: playerLayerName not parsed " +
                           ("no physics layer is named '" + playerLayerName + "'"));
        SetEnabled(false);
        return;
    }
    playerLayer_ = layer;
    signal_ = ParseDataType(signalName);
    if (!signal_) {
        engine::Log::Error("PlayerCollisionDetector.Awake: signalName not parsed " + signalName + " " +
                           "no hub message has that name");
        SetEnabled(false);
    }
}

// Both failures in Start leave signal_ empty, so the check below also holds back contacts for a
// detector whose names did not resolve.
void PlayerCollisionDetector::OnCollisionEnter(const engine::Collision& collision) {
    // Not started yet: nothing to publish.
    if (!signal_) {
        return;
    }
    const engine::GameObject* other = collision.gameObject();
    if (other != nullptr && other->layer() == playerLayer_) {
        DataRouter::Publish(*signal_, root_);
    }
}

}  // namespace zephrin
