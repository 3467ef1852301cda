#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"

namespace zephrin {

/// A pickup's marker on a map point: pulses while shown; the pickup animation grows and fades it.
class GlobalMapRewardMarker : public engine::Component {
public:
    GlobalMapRewardMarker() = default;
    GlobalMapRewardMarker(const GlobalMapRewardMarker& original) = default;

    engine::Ref<engine::Transform> animatedTransform;
    float pulseSpeed = 2.0f;
    float pulseAmount = 0.15f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    /// Grows the marker by 65 % and fades it out over 0.65 s of real time, then hides it.
    engine::Task PlayPickup();
    bool PickupPlaying() const { return pickup_; }

private:
    engine::Transform& Animated() const;

    engine::Vector3 baseScale_{1, 1, 1};
    float phase_ = 0.0f;
    bool pickup_ = false;
};

}  // namespace zephrin
