#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/scene/Component.h"
#include "race/scoring/SlipstreamBonusCounter.h"

#include <cstdint>

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

class CarController;
class GameContext;

/// A car's slipstream: while it drives fast enough with another car ("AiVehicle" or "PlayerVehicle") close
/// ahead, its body drag is lowered, the leading car shows the registry's particle pair and, for the player,
/// every whole `bonus.nSeconds` of unbroken slipstream pays `bonus.pointsPerSec`. Once per physics step it
/// only gathers its speed and the car ahead; Advance does the rest.
class Slipstream : public engine::Component {
public:
    /// The cast box's half width, half height and half length, m.
    static constexpr float kCastHalfWidth = 0.5f;
    static constexpr float kCastHalfHeight = 1.0f;
    static constexpr float kCastHalfLength = 1.0f;

    Slipstream() = default;
    /// A copy starts without set-up.
    Slipstream(const Slipstream& original) : Component(original) {}

    /// `givesBonus`: the player's slipstream counts bonuses; an opponent's only pulls.
    void Setup(GameContext& context, const SlipstreamSettings& settings, engine::Rigidbody& body,
               bool givesBonus);
    bool GivesBonus() const { return givesBonus_; }

    /// One physics step of `dtSec` at squared speed `sqrSpeed` ((m/s)²) with `leader` the car found ahead
    /// (null for none; it is only looked at when fast enough).
    void Advance(float sqrSpeed, engine::Transform* leader, float dtSec);
    /// Lets the current leader go and takes the drag reduction back.
    void Clear();

    /// Instance id of the transform followed now, 0 for none.
    int32_t LeaderId() const { return leaderId_; }
    /// The drag reduction applied now.
    float AppliedReduction() const { return appliedReduction_; }
    const SlipstreamBonusCounter& counter() const { return counter_; }

    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Transform* CastAhead() const;
    void ApplyReduction(float reduction);

    GameContext* context_ = nullptr;
    SlipstreamSettings settings_;
    bool hasSettings_ = false;
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<CarController> car_;
    int32_t layerMask_ = 0;
    int32_t leaderId_ = 0;
    float appliedReduction_ = 0.0f;
    SlipstreamBonusCounter counter_;
    bool givesBonus_ = false;
};

}  // namespace zephrin
