/*
 * Looks up the camera beside an extension and keys per-camera records by the camera's instance ID.
 */
#include "engine/camerarig/CameraExtension.h"

#include "engine/camerarig/VirtualCamera.h"

namespace engine {

VirtualCamera* CameraExtension::VirtualCameraOf() const { return GetComponent<VirtualCamera>(); }

int32_t CameraExtension::KeyOf(const VirtualCamera& camera) { return camera.GetInstanceID(); }

}  // namespace engine
