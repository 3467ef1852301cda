/*
 * Zooms the virtual camera on its own object with the mouse wheel.
 */
#include "camera/extensions/CameraController.h"

#include "engine/camerarig/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"

namespace zephrin {

void CameraController::Start() {
    camera_ = GetComponent<engine::VirtualCamera>();
}

void CameraController::Update() {
    engine::VirtualCamera* camera = camera_.Get();
    if (camera == nullptr) {
        return;
    }
    const float wheel = engine::Input::GetAxis("Mouse ScrollWheel");
    // The clamp runs every frame, so a field of view set elsewhere is also pulled into 40 to 100.
    camera->lens.fieldOfView =
        engine::Mathf::Clamp(camera->lens.fieldOfView - wheel * zoomSpeed, 40.0f, 100.0f);
}

}  // namespace zephrin
