// Endurance: the reserve of opponents left behind comes back in repainted waves ahead of the player.
#include "ai/RandomOpponentsController.h"

#include "ai/AICarController.h"
#include "car/CarController.h"
#include "car/customization/CustomizationExtensions.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/OpponentRecords.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "race/events/EventEndurance.h"
#include "replay/ReplayOpponentSource.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace zephrin {

// Brings one endurance wave back: waits the event's random delay, shuffles the reserve, then moves
// cars from reserve_ to active_ at one per frame. WatchRoutine starts this task once active_ has
// run empty, and the task starts the watch again when cars are on the road, so the two take turns.
engine::Task RandomOpponentsController::ReactivateEnduranceOpponents() {
    const EventEndurance* event = SelectedEndurance();
    if (reserve_.empty() || !pool_ || pool_->OpponentDistance.empty() || event == nullptr) {
        spawnTask_ = {};
        co_return;
    }
    const float delay = event->RandomRespawnDelay();
    if (delay > 0.0f) {
        co_await engine::WaitForSeconds{delay};
    }
    ShuffleReserve();
    // The event is looked up again because the selection may have changed during the wait; without
    // one, wanted is 0 and the wave is a single car.
    const int32_t wanted = SelectedEndurance() != nullptr ? SelectedEndurance()->RandomOpponentsCount() : 0;
    // With 4 wanted, 3 in reserve and 5 spawn distances, the wave is 3 cars. Capping at the number
    // of distances gives each car of the wave its own index j.
    const int32_t wave =
        wanted <= 0 ? 1
                    : std::min({wanted, static_cast<int32_t>(reserve_.size()),
                                static_cast<int32_t>(pool_->OpponentDistance.size())});
    const float speed = EnduranceOpponentSpeed();

    for (int32_t j = 0; j < wave && !reserve_.empty(); ++j) {
        // Copied, not referenced: erasing the front of reserve_ below would leave a reference
        // pointing at another entry, and active_ still needs this one.
        const Opponent entry = reserve_.front();
        AICarController* driver = entry.driver.Get();
        CarController* car = driver != nullptr ? driver->GetComponent<CarController>() : nullptr;
        const std::shared_ptr<CarData> record = CarRecord(entry.carIndex);
        if (car == nullptr || !record) {
            engine::Log::Error(
                "RandomOpponentsController.ReactivateEnduranceOpponents: не удалось восстановить подготовленного "
                "соперника.");
            // An entry that cannot be restored leaves the reserve for good, or the next turn would
            // meet it at the front again. It still uses up its j, so that distance stays empty in
            // this wave.
            reserve_.erase(reserve_.begin());
            ForgetPaint(driver);
            if (driver != nullptr) {
                engine::Destroy(driver->gameObject());
            }
            continue;
        }
        // Tested before anything is changed on the car: on failure the entry simply stays in the
        // reserve for a later wave.
        if (!SampleAhead(DistanceAt(j), spawnSample_)) {
            break;
        }
        const std::string paint = PickDifferentPaint(entry.carIndex, PaintOf(*driver));
        RepaintOpponent(car, record.get(), paint);
        RecordPaint(*driver, paint);
        driver->gameObject().SetActive(true);
        driver->SetEnabled(true);
        car->StartEngineInstantly();
        // Clears whatever motion the body still had from before it was parked; LaunchAtSpeed gives
        // it the new velocity after the teleport.
        if (engine::Rigidbody* body = car->Rigid.Get()) {
            body->SetVelocity(engine::Vector3::zero);
            body->SetAngularVelocity(engine::Vector3::zero);
        }
        driver->TeleportTo(SpawnPosition(spawnSample_), spawnSample_.rotation());
        LaunchAtSpeed(*driver, *car, speed, spawnSample_.forward);
        reserve_.erase(reserve_.begin());
        active_.push_back(entry);
        DataRouter::Publish(DataType::RaceOpponentInstantiated, entry.driver);
        co_await engine::NextFrame{};
    }
    spawnTask_ = {};
    if (!active_.empty()) {
        StartWatchTask();
    }
}

void RandomOpponentsController::ShuffleReserve() {
    // Fisher-Yates from the back. Range excludes its upper end, so with 3 entries slot 2 swaps
    // with one of 0 to 2, then slot 1 with 0 or 1.
    for (auto k = static_cast<int32_t>(reserve_.size()); k >= 2; --k) {
        const int32_t j = engine::Random::Range(0, k);
        std::swap(reserve_[static_cast<std::size_t>(k - 1)], reserve_[static_cast<std::size_t>(j)]);
    }
}

void RandomOpponentsController::RepaintOpponent(CarController* car, const CarData* carData, const std::string& paint) {
    if (car == nullptr || carData == nullptr || paint.empty()) {
        return;
    }
    std::vector<int32_t> itemIds;
    if (!CustomizationExtensions::DeserializeCustomization(paint, itemIds)) {
        return;
    }
    CustomizationExtensions::ApplyCustomization(*car, itemIds, *carData);
    // The replay source gets the same item ids as the car, so both describe the same look.
    if (auto* source = car->GetComponent<ReplayOpponentSource>()) {
        source->SetCustomization(itemIds);
    }
}

float RandomOpponentsController::EnduranceOpponentSpeed() {
    const EventEndurance* event = SelectedEndurance();
    return event != nullptr ? event->OpponentSpeed(PlayerSpeedKmh()) : 0.0f;
}

void RandomOpponentsController::RecordPaint(AICarController& driver, const std::string& paint) {
    // Keeps one record per driver by overwriting an existing one; PaintOf would otherwise have
    // several candidates for a car that was repainted.
    for (PaintRecord& record : paintByDriver_) {
        if (record.driver.Get() == &driver) {
            record.paint = paint;
            return;
        }
    }
    paintByDriver_.push_back({engine::Ref<AICarController>(driver), paint});
}

void RandomOpponentsController::ForgetPaint(const AICarController* driver) {
    // Also sweeps out records whose driver is already gone, so a null driver is valid here and
    // removes just those.
    std::erase_if(paintByDriver_, [driver](const PaintRecord& record) {
        return record.driver.Get() == nullptr || record.driver.Get() == driver;
    });
}

}  // namespace zephrin
