#include "ai/OpponentCarFactory.h"

#include "ai/AICarController.h"
#include "car/CarController.h"
#include "car/CarUtils.h"
#include "car/templates/CarTemplateBuilder.h"
#include "core/context/GameContext.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace zephrin {

void OpponentCarFactory::Initialize(GameContext& context) {
    engine::Log::Info("OpponentCarFactory: stand-in, opponent and police cars are only placed, not set up");
    context_ = &context;
}

void OpponentCarFactory::Reset() {
    for (const auto& [id, car] : parked_) {
        if (CarController* parked = car.Get()) {
            engine::Destroy(parked->gameObject());
        }
    }
    parked_.clear();
}

engine::Task OpponentCarFactory::WaitUntilReady() { co_return; }

engine::Task OpponentCarFactory::SpawnOpponent(OpponentSpawnRequest request) {
    CarController* car = nullptr;
    if (request.spawnId > 0 && !request.prepared) {
        car = Parked(request.spawnId);
        parked_.erase(request.spawnId);
    }
    if (car == nullptr) {
        if (!request.carTemplate) {
            co_return;
        }
        car = &CarTemplateBuilder::Spawn(request.carTemplate->gameObject(), request.position, request.rotation);
    }
    engine::Ref<AICarController> driver;
    if (context_ != nullptr) {
        driver = PrepareDriver(*car, request);
    } else if (AICarController* existing = car->GetComponent<AICarController>()) {
        driver = engine::Ref<AICarController>(existing);
    } else {
        driver = engine::Ref<AICarController>(car->gameObject().AddComponent<AICarController>());
    }
    if (request.speedLimit > 0.0f) {
        driver->maximumSpeed = request.speedLimit;
    }
    if (request.prepared) {
        car->gameObject().SetActive(false);
        if (request.spawnId > 0) {
            parked_[request.spawnId] = engine::Ref<CarController>(*car);
        }
        co_return;
    }
    car->gameObject().SetActive(true);
    driver->TeleportTo(request.position, request.rotation);
    if (request.launch) {
        Launch(*car, request);
    }
    if (request.onSpawned) {
        request.onSpawned(*driver, *car);
    }
}

engine::Ref<AICarController> OpponentCarFactory::PrepareDriver(CarController& car,
                                                               const OpponentSpawnRequest& request) {
    const float helper =
        context_->RaceSettings ? context_->RaceSettings->AISteeringHelper : RaceSettings{}.AISteeringHelper;
    CarUtils::PrepareForAiDriver(car, helper);
    AICarController* driver = car.GetComponent<AICarController>();
    if (driver == nullptr) {
        driver = &car.gameObject().AddComponent<AICarController>();
    }
    driver->limitSpeed = request.speedLimit > 0.0f;
    driver->context = context_;
    // Opponents drive against the player's car, not their own.
    driver->playerCC = context_->PlayerCar;
    driver->projectedPlayer = context_->ProjectedPlayer;
    CarController* player = context_->PlayerCar.Get();
    driver->playerRigidbody = player != nullptr ? player->Rigid : engine::Ref<engine::Rigidbody>();
    std::vector<float> lanes = request.laneOffsets;
    if (lanes.empty()) {
        lanes = context_->PassingLanesOffsets;
    }
    if (lanes.empty()) {
        lanes.push_back(0.0f);
    }
    driver->Configure(AiDriverSetup::Shared(*context_, lanes));
    return engine::Ref<AICarController>(driver);
}

void OpponentCarFactory::Launch(CarController& car, const OpponentSpawnRequest& request) {
    engine::Rigidbody* body = car.Rigid.Get();
    if (body == nullptr) {
        return;
    }
    const CarController* player = context_ != nullptr ? context_->PlayerCar.Get() : nullptr;
    const engine::Rigidbody* playerBody = player != nullptr ? player->Rigid.Get() : nullptr;
    const float playerSpeed = playerBody != nullptr ? playerBody->velocity().magnitude() : 0.0f;
    const float speed = std::max(playerSpeed * request.launchSpeedFactor, request.launchMinimumSpeed);
    body->SetVelocity(engine::Vector3::Normalize(request.launchDirection) * speed);
}

bool OpponentCarFactory::TryTakePrepared(int32_t spawnId, engine::Ref<AICarController>& driver,
                                         engine::Ref<CarController>& car) {
    driver = {};
    car = {};
    CarController* parked = Parked(spawnId);
    parked_.erase(spawnId);
    if (parked == nullptr) {
        return false;
    }
    AICarController* ai = parked->GetComponent<AICarController>();
    if (ai == nullptr) {
        engine::Destroy(parked->gameObject());
        return false;
    }
    driver = engine::Ref<AICarController>(*ai);
    car = engine::Ref<CarController>(*parked);
    return true;
}

void OpponentCarFactory::DestroySpawned(int32_t spawnId) {
    if (CarController* car = Parked(spawnId)) {
        engine::Destroy(car->gameObject());
    }
    parked_.erase(spawnId);
}

CarController* OpponentCarFactory::Parked(int32_t spawnId) {
    const auto found = parked_.find(spawnId);
    return found != parked_.end() ? found->second.Get() : nullptr;
}

void OpponentCarFactory::ResetForTests() {
    context_ = nullptr;
    lastSpawnId_ = 0;
    parked_.clear();
}

}  // namespace zephrin
