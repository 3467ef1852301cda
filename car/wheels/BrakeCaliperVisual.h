#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Renderer;
class Transform;
class WheelCollider;
}  // namespace engine

namespace zephrin {

class CarController;

/// Keeps a brake caliper on its wheel without letting it spin with the rim: the caliper branch of a
/// wheel model follows the wheel collider's pose and steering, not the model's spin. Opponents'
/// calipers stop drawing (and following) farther than opponentVisibleDistance from the player's car.
///
/// It sits on the caliper branch inside one of the car's four wheel models:
///   <wheel model> / <model root> / <caliper root> / ... / BrakeCaliperVisual
class BrakeCaliperVisual final : public engine::Component {
public:
    static constexpr int32_t SetupAttempts = 3;

    /// Degrees about the wheel's right axis.
    float frontAxleAngle = 0.0f;
    float rearAxleAngle = 0.0f;
    bool cullOpponentCalipersByDistance = true;
    /// m.
    float opponentVisibleDistance = 35.0f;
    /// Unscaled seconds.
    float opponentVisibilityCheckInterval = 0.25f;

    BrakeCaliperVisual() = default;
    BrakeCaliperVisual(const BrakeCaliperVisual& original);

    void Start() override;
    void LateUpdate() override;

    bool IsReady() const { return ready_; }
    bool IsVisible() const { return visible_; }
    /// The caliper branch this moves.
    engine::Transform* CaliperRoot() const { return caliperRoot_.Get(); }

    /// The player's car every caliper measures its distance to (the last one set up).
    static CarController* PlayerCar();
    static void ForgetPlayerCar();

private:
    bool TrySetUp();
    void SetRenderersVisible(bool visible);

    engine::Ref<CarController> car_;
    engine::Ref<engine::Transform> wheelModel_;
    engine::Ref<engine::WheelCollider> wheelCollider_;
    engine::Ref<engine::Transform> caliperRoot_;
    std::vector<engine::Ref<engine::Renderer>> renderers_;
    engine::Vector3 positionOffset_;
    engine::Quaternion rotationOffset_ = engine::Quaternion::identity;
    bool ready_ = false;
    bool warned_ = false;
    bool visible_ = true;
    int32_t failedAttempts_ = 0;
    double nextVisibilityCheck_ = 0.0;
};

}  // namespace zephrin
