/*
 * Each late update copies the target's position, and its rotation when asked for, onto this
 * object's own transform.
 */
#include "core/components/TransformFollower.h"

namespace zephrin {

void TransformFollower::LateUpdate() {
    if (!target) {
        return;
    }
    if (followRotation) {
        transform().SetPositionAndRotation(target->position(), target->rotation());
    } else {
        transform().SetPosition(target->position());
    }
}

}  // namespace zephrin
