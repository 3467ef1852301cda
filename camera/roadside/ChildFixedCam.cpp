/*
 * Aims the object at the player each frame; without one the rotation stays as it is.
 */
#include "camera/roadside/ChildFixedCam.h"

#include "engine/scene/Transform.h"

namespace zephrin {

void ChildFixedCam::Update() {
    if (const engine::Transform* looked = player.Get()) {
        transform().LookAt(looked->position());
    }
}

}  // namespace zephrin
