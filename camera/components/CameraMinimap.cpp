/*
 * Ties a minimap camera and an arrow to the player's car by way of race messages. Awake hides the
 * map object and empties the texture, the intro message shows it, and the player message parents
 * the transforms to the car. Race end, exit and restart all lead to Hide, which undoes both steps.
 */
#include "camera/components/CameraMinimap.h"

#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <memory>

namespace zephrin {

namespace {

/// Puts the previous render target back however the clear ends.
class ActiveTargetRestore {
public:
    // Taken at construction, so the object must be created before the active target is changed.
    ActiveTargetRestore() : previous_(engine::RenderTexture::active()) {}
    ~ActiveTargetRestore() { engine::RenderTexture::SetActive(previous_); }
    // A copy would set the previous target a second time from its own destructor.
    ActiveTargetRestore(const ActiveTargetRestore&) = delete;
    ActiveTargetRestore& operator=(const ActiveTargetRestore&) = delete;

private:
    // Shared ownership keeps the previous target alive until it is active again.
    std::shared_ptr<engine::RenderTexture> previous_;
};

}  // namespace

void CameraMinimap::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    // Must come before ClearTexture, which does nothing without a camera.
    camera_ = GetComponent<engine::Camera>();
    ClearTexture();
    if (go) {
        go->SetActive(false);
    }
    // Attach later gives this value to the carried transform as its local rotation.
    rotation_ = transform().rotation();
    DataRouter::Subscribe(DataType::StateRaceIntro_Activated,
                          ObserverCallback::Bind<&CameraMinimap::Show>(this));
    DataRouter::Subscribe(DataType::RacePlayerInstantiated,
                          ObserverCallback::Bind<&CameraMinimap::Attach>(this));
    DataRouter::Subscribe(DataType::StateRaceEnd_Activated,
                          ObserverCallback::Bind<&CameraMinimap::Hide>(this));
    DataRouter::Subscribe(DataType::StateRaceExiting_Activated,
                          ObserverCallback::Bind<&CameraMinimap::Hide>(this));
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated,
                          ObserverCallback::Bind<&CameraMinimap::Hide>(this));
}

void CameraMinimap::OnDestroy() {
    DataRouter::Unsubscribe(DataType::StateRaceIntro_Activated,
                            ObserverCallback::Bind<&CameraMinimap::Show>(this));
    DataRouter::Unsubscribe(DataType::RacePlayerInstantiated,
                            ObserverCallback::Bind<&CameraMinimap::Attach>(this));
    DataRouter::Unsubscribe(DataType::StateRaceEnd_Activated,
                            ObserverCallback::Bind<&CameraMinimap::Hide>(this));
    DataRouter::Unsubscribe(DataType::StateRaceExiting_Activated,
                            ObserverCallback::Bind<&CameraMinimap::Hide>(this));
    DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated,
                            ObserverCallback::Bind<&CameraMinimap::Hide>(this));
}

void CameraMinimap::ClearTexture() {
    if (!camera_ || !camera_->targetTexture) {
        return;
    }
    ActiveTargetRestore restore;
    engine::RenderTexture::SetActive(camera_->targetTexture);
    engine::RenderTexture::ClearActive(true, true, engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
}

void CameraMinimap::Show() {
    if (go) {
        go->SetActive(true);
    }
    // Draws the map at once, since the texture has been blank since the last clear.
    if (camera_) {
        camera_->Render();
    }
}

void CameraMinimap::Attach() {
    const engine::Ref<CarController> car =
        DataRouter::GetData<engine::Ref<CarController>>(DataType::RacePlayerInstantiated);
    if (!car) {
        return;
    }
    engine::Transform& carTransform = car->transform();
    // The parent is set first because the local values that follow are meant relative to the car.
    if (trans) {
        trans->SetParent(&carTransform);
        trans->SetLocalPosition(position);
        trans->SetLocalRotation(rotation_);
    }
    if (transArrow) {
        transArrow->SetParent(&carTransform);
        transArrow->SetLocalPosition(positionArrow);
    }
}

// Detaches the map from the car, then moves the arrow from the car to the map's transform, so that
// neither depends on the car's hierarchy. The texture is cleared last, which removes the final
// image of the race.
void CameraMinimap::Hide() {
    if (trans) {
        trans->SetParent(nullptr);
    }
    if (go) {
        go->SetActive(false);
    }
    if (transArrow && trans) {
        transArrow->SetParent(trans.Get());
    }
    ClearTexture();
}

}  // namespace zephrin
