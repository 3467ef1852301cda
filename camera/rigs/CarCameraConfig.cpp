#include "camera/rigs/CarCameraConfig.h"

#include "camera/rigs/CarCamera.h"
#include "engine/render/Camera.h"
#include "engine/scene/Find.h"

namespace zephrin {

void CarCameraConfig::OnEnable() {
    // Only the chase camera that sits on a rendering camera is the game's; a bare one is left alone.
    for (CarCamera* chase : engine::FindObjectsOfType<CarCamera>()) {
        if (chase->GetComponent<engine::Camera>() != nullptr) {
            chase->distance = distance;
            chase->height = height;
            return;
        }
    }
}

}  // namespace zephrin
