#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace zephrin {

/// Builds the car's four rim models from rim templates under the wheel models and swaps a pair for
/// another template (a bought rim). Rim templates are made at a diameter of 0.5 m and a depth of
/// 0.15 m; each axle's parameters scale them to the car's wheels.
class CarWheelsInstantiator final : public engine::Component {
public:
    /// An axle's rims, m.
    struct WheelParams {
        float diameter = 0.5f;
        float depth = 0.15f;
        /// Along each wheel model's x axis: the left rim at +offset, the right one at -offset.
        float offset = 0.0f;
    };

    static constexpr float kTemplateDiameter = 0.5f;
    static constexpr float kTemplateDepth = 0.15f;

    engine::Ref<engine::GameObject> frontWheelReference;
    engine::Ref<engine::GameObject> rearWheelReference;
    engine::Ref<engine::Transform> wheelFL;
    engine::Ref<engine::Transform> wheelFR;
    engine::Ref<engine::Transform> wheelRL;
    engine::Ref<engine::Transform> wheelRR;
    WheelParams frontWheelParams;
    WheelParams rearWheelParams;

    /// Builds both pairs, hidden until EnableRenderers.
    void Awake() override;
    void OnDestroy() override;

    /// Replace a pair with copies of `rim` at the old rims' world poses and local scales.
    void SetFrontWheels(const engine::GameObject& rim);
    void SetRearWheels(const engine::GameObject& rim);
    /// Shows all four rims; called when the car is shown.
    void EnableRenderers();

    /// The rim instances: front-left, front-right, rear-left, rear-right (empty where none was built).
    const std::array<engine::Ref<engine::GameObject>, 4>& Rims() const { return rims_; }

private:
    void BuildPair(const engine::GameObject* rim, std::size_t left, const WheelParams& params, bool hidden);
    void ReplacePair(const engine::GameObject& rim, std::size_t left, const WheelParams& params);
    engine::Transform* Parent(std::size_t wheel) const;
    /// The wheel model's blur source draws the rims now under it.
    void RefreshBlur(std::size_t wheel) const;

    std::array<engine::Ref<engine::GameObject>, 4> rims_;
};

}  // namespace zephrin
