#pragma once

#include "engine/curve/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "race/scoring/DriftScorer.h"

#include <memory>
#include <string_view>

namespace zephrin {

class CarController;
class DPCalculatorConfigData;
class RoadProjection;

/// The player car's drift scorer. Each physics step of play it samples the car (speed, wheels on the
/// ground, body velocity and yaw rate, facing, road distance) and hands the sample to its
/// DriftScorer; it also tells the scorer of "CloseToWall" triggers and of the car's collisions
/// (Player_Collision carries an engine::Collision).
///
/// Disabled until StateRacePlay_Activated, again on StateRacePlay_Deactivated; a pause keeps the
/// current drift, the total and every timer.
class DriftPointsCalculator final : public engine::Component {
public:
    static constexpr std::string_view kWallTag = "CloseToWall";

    DriftPointsCalculator() = default;
    DriftPointsCalculator(const DriftPointsCalculator&) = delete;

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;

    /// Keeps the configuration (its derived values prepared for the present physics step), the
    /// speed factor curve (km/h to factor) and the flags; the collision values are clamped to at
    /// least 0. Single-player races pay the bonuses' event points and score forward only.
    void Configure(std::shared_ptr<DPCalculatorConfigData> config, const engine::AnimationCurve& speedCurve,
                   float collisionMinNormalSpeed, float collisionTimeout, bool useEventPoints, bool forwardOnly);
    /// Idle, total 0, the car's road distance back to 0, no wall, external coefficient 1.
    void Reset();
    /// The float total; the race reads it truncated toward zero.
    float TotalPoints() const { return scorer_.TotalPoints(); }
    /// Called by a collision bonus trigger.
    void AwardCollisionBonus() { scorer_.AwardCollisionBonus(); }

    const DriftScorer& Scorer() const { return scorer_; }

private:
    void FindCar();
    DriftSample PresentSample();
    void OnPlayActivated();
    void OnPlayDeactivated();
    void OnExternalKoeff();
    void OnPlayerCollision();

    DriftScorer scorer_;
    engine::Ref<CarController> car_;
    engine::Ref<RoadProjection> projection_;
    bool subscribed_ = false;
};

}  // namespace zephrin
