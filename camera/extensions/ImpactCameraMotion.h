#pragma once

#include "camera/extensions/SpringMotion.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/random/RandomGenerator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

/// Moves and rolls a camera target with the car's acceleration and with hits. Runs after all
/// per-frame updates; a pose another script gave the target between frames becomes the new base.
class ImpactCameraMotion : public engine::Component, public ImpactMotionLaw {
public:
    /// The car's body; without it nothing moves.
    engine::Ref<engine::Rigidbody> carRb;
    /// The moved target; when empty, the own transform.
    engine::Ref<engine::Transform> cameraTarget;
    /// Metres per unit of spring offset.
    float positionScale = 0.001f;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

    /// Kicks the target as a collision would.
    void Hit();
    /// Places the target at base + spring offsets (keeping a base another script changed).
    void ApplyPose();
    /// The target's local pose still is the one applied last.
    static bool PoseUnchanged(engine::Vector3 positionA, engine::Quaternion rotationA,
                              engine::Vector3 positionB, engine::Quaternion rotationB);

private:
    engine::Transform* Target() const;

    CarAccelerationMeter meter_;
    engine::RandomGenerator random_;
    engine::Vector3 baseLocalPosition_;
    engine::Quaternion baseLocalRotation_;
    engine::Vector3 appliedLocalPosition_;
    engine::Quaternion appliedLocalRotation_;
    bool applied_ = false;
};

}  // namespace zephrin
