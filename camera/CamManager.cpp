#include "camera/CamManager.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {

void CamManager::Awake() {
    engine::Log::Info("CamManager: stand-in, the camera rigs and blends are not built yet");
    if (!Cam) {
        Cam = engine::Ref<engine::Camera>(&engine::GameObject::Create("Cam", transform()).AddComponent<engine::Camera>());
    }
    if (!GlobalMapMenuCamera) {
        GlobalMapMenuCamera = engine::Ref<engine::VirtualCamera>(
            &engine::GameObject::Create("GlobalMapMenuCamera", transform()).AddComponent<engine::VirtualCamera>());
    }
}

void CamManager::AttachToCar(CarController& /*car*/) {}
void CamManager::DetachFromCar() {}
void CamManager::WarpRigTo(engine::Vector3 /*position*/) {}
void CamManager::PlaceRaceIntroCamera(engine::Vector3 /*position*/) {}
void CamManager::SetRoadLanes(const std::vector<float>& /*passingOffsets*/,
                              const std::vector<float>& /*oncomingOffsets*/, bool /*trafficActive*/) {}
void CamManager::SwitchCamera(CameraType /*type*/, bool /*systemSwitch*/) {}
void CamManager::OnCarWarped(engine::Vector3 /*displacement*/) {}
void CamManager::StartMenuIntro() {}
void CamManager::FreezeOrbitDamping() {}
void CamManager::ResnapOrbitCamera() {}

}  // namespace zephrin
