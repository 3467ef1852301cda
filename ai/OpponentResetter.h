#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

namespace zephrin {

class AICarController;
class CarController;

/// Puts an opponent that has stood still for a while far behind the player back on the road, in the
/// player's start lane.
class OpponentResetter : public engine::Component {
public:
    /// s standing still before a car counts as stuck; also the pause between two checks.
    static constexpr float kStuckSeconds = 3.0f;
    /// s of summed frame times that still count as the full stuck time.
    static constexpr float kFrameRounding = 0.001f;
    /// km/h above which the car counts as moving.
    static constexpr float kMovingKmh = 1.0f;
    /// m the car must be behind the player before it is put back.
    static constexpr float kBehindMetres = 50.0f;
    /// Cars facing further apart than this (dot of their forward axes) are left alone.
    static constexpr float kMinFacingDot = -0.5f;
    /// m below its road sample at which a car has fallen off the road.
    static constexpr float kFallenMetres = 10.0f;
    /// m/s a fallen car keeps along the road when it is put back, at most.
    static constexpr float kRecoveredMaxSpeed = 25.0f;

    OpponentResetter() = default;
    /// A copy starts without set-up.
    OpponentResetter(const OpponentResetter& original) : Component(original) {}

    /// Keeps both and arms the check.
    void Setup(CarController& car, AICarController& driver);
    /// Puts the car on its road sample in the player's start lane, 1 m up, unless it is wrecked,
    /// not far enough behind the player, turned against the player's heading, or there is no player.
    /// True when the car was moved.
    bool ResetToRoad();
    /// A car that has fallen off the road (nothing stops it under the road's edges) is put back on its
    /// road sample at once, wherever the player is, with its speed turned along the road. True when moved.
    bool RecoverFromFall();

    /// s since the car last moved (read by tests).
    float stuckTime() const { return stuckTime_; }
    bool checking() const { return check_.IsRunning(); }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void StartCheck();
    engine::Task CheckRoutine();

    engine::Ref<CarController> car_;
    engine::Ref<AICarController> driver_;
    float stuckTime_ = 0.0f;
    bool armed_ = false;
    engine::TaskHandle check_{};
};

}  // namespace zephrin
