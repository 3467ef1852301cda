#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

#include <functional>

namespace engine {
class Collision;
}

namespace zephrin {

/// The hard-crash detector of an endurance race, on the player car: once armed, the first collision
/// after the grace seconds whose sideways impact (walls and car sides, not floors or roofs) reaches
/// the minimum calls back with that impact, its contact point and the contact's normal. Fires at most
/// once per arming.
class EnduranceCollisionDetector final : public engine::Component {
public:
    using Callback = std::function<void(float impactSpeed, engine::Vector3 point, engine::Vector3 normal)>;

    EnduranceCollisionDetector() = default;
    EnduranceCollisionDetector(const EnduranceCollisionDetector&) = default;

    /// Minimum impact (m/s along the contact's horizontal normal) and grace seconds of game time.
    void Arm(float minimumImpactSpeed, float graceSeconds, Callback callback);
    /// Forgets the callback: nothing fires until armed again.
    void ClearCallback() { callback_ = nullptr; }

    void OnCollisionEnter(const engine::Collision& collision) override;

    bool Fired() const { return fired_; }

private:
    float minimumImpact_ = 0.0f;
    float ignoreUntil_ = 0.0f;
    bool fired_ = false;
    Callback callback_;
};

}  // namespace zephrin
