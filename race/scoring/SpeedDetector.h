#pragma once

#include "engine/scene/Component.h"
#include "race/scoring/SpeedBonusTimer.h"

#include <cstdint>

namespace zephrin {

class CarController;
class GameContext;

/// The speed bonus on the player car: every `SpeedBonus.duration` seconds of game time at or above
/// `SpeedBonus.speed` publishes "Race_SpeedBonus" with its points and counts one speed bonus. It only
/// reads the car's speed each frame; SpeedBonusTimer keeps the time.
class SpeedDetector : public engine::Component {
public:
    SpeedDetector() = default;
    /// A copy starts without set-up.
    SpeedDetector(const SpeedDetector& original) : Component(original) {}

    /// Takes the bonus from the race settings; a duration not above 0 is refused (logged) and gives no bonus.
    void Setup(CarController& car, GameContext& context);

    /// One frame at `speedKmh` lasting `dtSec`; true when it earned a bonus.
    bool Advance(float speedKmh, float dtSec);
    const SpeedBonusTimer& timer() const { return timer_; }

    void Update() override;

private:
    engine::Ref<CarController> car_;
    GameContext* context_ = nullptr;
    SpeedBonusTimer timer_;
    int32_t points_ = 0;
    bool active_ = false;
};

}  // namespace zephrin
