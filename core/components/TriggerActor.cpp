/*
 * Compares the tag of each entering object and calls the designer event on a match; both must be
 * set.
 */
#include "core/components/TriggerActor.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace zephrin {

void TriggerActor::OnTriggerEnter(engine::Collider& other) { OnObjectEntered(other.gameObject()); }

void TriggerActor::OnObjectEntered(const engine::GameObject& other) {
    if (!tag.empty() && other.CompareTag(tag) && event) {
        event();
    }
}

}  // namespace zephrin
