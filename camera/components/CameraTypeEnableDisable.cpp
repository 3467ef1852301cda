/*
 * Switches its own object off when the announced camera type equals cameraType, and on for any
 * other type.
 */
#include "camera/components/CameraTypeEnableDisable.h"

#include "core/messages/DataRouter.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {

void CameraTypeEnableDisable::Awake() {
    own_ = &gameObject();
    root_ = &transform().root().gameObject();
    layer_ = engine::LayerMask::NameToLayer(layerName);
}

void CameraTypeEnableDisable::Start() {
    // The subscription lasts until OnDestroy rather than ending on disable, so an object that has
    // hidden itself still hears the change that shows it again.
    if (root_ && root_->layer() == layer_) {
        DataRouter::Subscribe(DataType::CameraManager_CameraChanged,
                              ObserverCallback::Bind<&CameraTypeEnableDisable::OnCameraChanged>(this));
    }
}

void CameraTypeEnableDisable::OnDestroy() {
    DataRouter::Unsubscribe(DataType::CameraManager_CameraChanged,
                            ObserverCallback::Bind<&CameraTypeEnableDisable::OnCameraChanged>(this));
}

void CameraTypeEnableDisable::OnCameraChanged() {
    const CamTypes shown = DataRouter::GetData<CamTypes>(DataType::CameraManager_CameraChanged);
    if (own_) {
        own_->SetActive(shown != cameraType);
    }
}

}  // namespace zephrin
