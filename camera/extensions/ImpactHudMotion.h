#pragma once

#include "camera/extensions/SpringMotion.h"
#include "engine/random/RandomGenerator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

/// Moves and rolls a HUD rectangle with the car's acceleration and with hits, once per frame: its
/// anchored position (the local x and y) becomes the spring offset and its local rotation the roll.
class ImpactHudMotion : public engine::Component, public ImpactMotionLaw {
public:
    ImpactHudMotion();

    engine::Ref<engine::Rigidbody> carRb;
    /// The HUD rectangle; without it nothing moves.
    engine::Ref<engine::Transform> hud;

    void Start() override;
    void Update() override;

    void Hit();

private:
    CarAccelerationMeter meter_;
    engine::RandomGenerator random_;
};

}  // namespace zephrin
