#include "core/components/TriggerActor.h"

#include "engine/scene/GameObject.h"

#if __has_include("engine/physics/Collider.h")
#include "engine/physics/Collider.h"
#define ZEPHRIN_HAS_COLLIDER 1
#endif

namespace zephrin {

void TriggerActor::OnTriggerEnter([[maybe_unused]] engine::Collider& other) {
#ifdef ZEPHRIN_HAS_COLLIDER
    OnObjectEntered(other.gameObject());
#endif
    // Without the physics module no trigger ever enters, so there is nothing to forward.
}

void TriggerActor::OnObjectEntered(const engine::GameObject& other) {
    if (!tag.empty() && other.CompareTag(tag) && event) {
        event();
    }
}

}  // namespace zephrin
