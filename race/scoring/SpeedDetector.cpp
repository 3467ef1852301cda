/*
 * Turns the car's speed into bonuses: Update passes speed and frame time to Advance, which lets
 * the timer decide and then announces and tallies a completed bonus. Until Setup succeeds, Advance
 * returns false.
 */
#include "race/scoring/SpeedDetector.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "race/scoring/FreeRideBonusTally.h"

namespace zephrin {

void SpeedDetector::Setup(CarController& car, GameContext& context) {
    car_ = engine::Ref<CarController>(car);
    context_ = &context;
    // Cleared before the checks, so a refused Setup also switches off the bonus that an earlier
    // Setup had turned on.
    active_ = false;
    if (!context.RaceSettings) {
        engine::Log::Error("SpeedDetector: no race settings; no speed bonus is given");
        return;
    }
    const SpeedBonus& bonus = context.RaceSettings->SpeedBonus;
    // Negated so that a NaN duration is refused too.
    if (!(bonus.duration > 0.0f)) {
        engine::Log::Error("SpeedDetector: the speed bonus duration must be above 0; no speed bonus is given");
        return;
    }
    timer_ = SpeedBonusTimer(bonus.speed, bonus.duration);
    points_ = bonus.points;
    active_ = true;
}

bool SpeedDetector::Advance(float speedKmh, float dtSec) {
    // The timer comes last in the chain, so no time builds up while the detector is inactive.
    if (!active_ || context_ == nullptr || !timer_.Advance(speedKmh, dtSec)) {
        return false;
    }
    DataRouter::Publish(DataType::Race_SpeedBonus, points_);
    FreeRideBonusTally::Add(*context_, FreeRideBonusTally::Bonus::Speed, 1);
    return true;
}

void SpeedDetector::Update() {
    if (const CarController* car = car_.Get()) {
        Advance(car->speed, engine::Time::deltaTime());
    }
}

}  // namespace zephrin
