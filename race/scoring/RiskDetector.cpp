/*
 * Feeds a NearMissJudge from two sides: hub messages report which vehicles touched the player or
 * were deactivated, and trigger exits ask whether the leaving vehicle counts. Both sides name a
 * vehicle by a transform's instance id, so those ids have to agree for a touch to matter at the
 * exit. A near miss goes out first as the risk value and then as the updated tally. Setup has to
 * run first, because without a context exits are ignored and no message is subscribed.
 */
#include "race/scoring/RiskDetector.h"

#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "race/scoring/FreeRideBonusTally.h"

namespace zephrin {

namespace {

/// The vehicle a hub message names: the instance id of its transform, 0 when it is gone.
int32_t VehicleIdOf(DataType key) {
    // OnTriggerExit uses the id of the root transform, so a message matches an exit only when it
    // carries that same root.
    const auto vehicle = DataRouter::GetData<engine::Ref<engine::Transform>>(key);
    return vehicle ? vehicle->GetInstanceID() : 0;
}

}  // namespace

void RiskDetector::Setup(int32_t riskValue, GameContext& context) {
    riskValue_ = riskValue;
    context_ = &context;
    RaceSettings defaults;
    if (!context.RaceSettings) {
        engine::Log::Error("RiskDetector: no race settings; near misses use the default speeds");
    }
    // The fallback lives at function scope, so the reference stays valid while the judge is built
    // from it.
    const RaceSettings& settings = context.RaceSettings ? *context.RaceSettings : defaults;
    // Assigning a new judge on a repeated Setup drops what the old one had recorded.
    judge_ = NearMissJudge(static_cast<float>(settings.RiskMinSpeedKMH), static_cast<float>(settings.RiskSpeedDiffKMh));
    DataRouter::Publish(DataType::RaceFreeRideRiskCount, int32_t{0});
    Subscribe();
}

bool RiskDetector::VehicleLeft(float playerSpeedKmh, int32_t vehicleId, std::optional<float> otherSpeedMs) {
    // The context is tested first: the judge isn't consulted before Setup, and the tally below
    // dereferences the pointer.
    if (context_ == nullptr || !judge_.IsNearMiss(playerSpeedKmh, vehicleId, otherSpeedMs)) {
        return false;
    }
    DataRouter::Publish(DataType::RaceFreeRideRisk, riskValue_);
    const int32_t count = FreeRideBonusTally::Add(*context_, FreeRideBonusTally::Bonus::Risk, 1);
    DataRouter::Publish(DataType::RaceFreeRideRiskCount, count);
    return true;
}

void RiskDetector::OnTriggerExit(engine::Collider& other) {
    // Another car's own trigger is not the car: its body leaves on its own.
    if (context_ == nullptr || other.isTrigger()) {
        return;
    }
    // Stays empty without a rigidbody, which keeps an unknown speed distinct from a standing
    // vehicle's 0.
    std::optional<float> otherSpeedMs;
    if (const engine::Rigidbody* body = other.attachedRigidbody()) {
        otherSpeedMs = body->velocity().magnitude();
    }
    // The collider may sit on a child object; the root's id stands for the whole vehicle. The
    // player's speed is in km/h, the other one in m/s.
    VehicleLeft(PlayerSpeedKmh(), other.transform().root().GetInstanceID(), otherSpeedMs);
}

// The subscriptions hold a pointer to this component, so they must be gone before it is.
void RiskDetector::OnDestroy() {
    judge_.Clear();
    Unsubscribe();
}

// Prefers the context's player car, then a controller among this component's parents, and gives 0
// when neither exists. Needs a non-null context.
float RiskDetector::PlayerSpeedKmh() const {
    if (const CarController* player = context_->PlayerCar.Get()) {
        return player->speed;
    }
    const CarController* own = GetComponentInParent<CarController>(true);
    return own != nullptr ? own->speed : 0.0f;
}

void RiskDetector::OnTrafficTouched() {
    judge_.Touched(NearMissJudge::Kind::Traffic, VehicleIdOf(DataType::RaceTrafficLaneRunnerPlayerCollision));
}

void RiskDetector::OnTrafficDeactivated() {
    judge_.Released(NearMissJudge::Kind::Traffic, VehicleIdOf(DataType::RaceTrafficLaneRunnerDeactivated));
}

void RiskDetector::OnOpponentTouched() {
    judge_.Touched(NearMissJudge::Kind::Opponent, VehicleIdOf(DataType::RaceOpponentPlayerCollision));
}

void RiskDetector::OnOpponentDeactivated() {
    judge_.Released(NearMissJudge::Kind::Opponent, VehicleIdOf(DataType::RaceOpponentDeactivated));
}

// The flag keeps a second Setup from registering the handlers twice. A copied component starts
// with it false, so its own Setup subscribes it separately.
void RiskDetector::Subscribe() {
    if (subscribed_) {
        return;
    }
    subscribed_ = true;
    DataRouter::Subscribe(DataType::RaceTrafficLaneRunnerPlayerCollision,
                          ObserverCallback::Bind<&RiskDetector::OnTrafficTouched>(this));
    DataRouter::Subscribe(DataType::RaceTrafficLaneRunnerDeactivated,
                          ObserverCallback::Bind<&RiskDetector::OnTrafficDeactivated>(this));
    DataRouter::Subscribe(DataType::RaceOpponentPlayerCollision,
                          ObserverCallback::Bind<&RiskDetector::OnOpponentTouched>(this));
    DataRouter::Subscribe(DataType::RaceOpponentDeactivated,
                          ObserverCallback::Bind<&RiskDetector::OnOpponentDeactivated>(this));
}

// Mirrors Subscribe pair by pair, with the same method and object in each binding; a message added
// there needs its counterpart here. Does nothing if Setup never ran.
void RiskDetector::Unsubscribe() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    DataRouter::Unsubscribe(DataType::RaceTrafficLaneRunnerPlayerCollision,
                            ObserverCallback::Bind<&RiskDetector::OnTrafficTouched>(this));
    DataRouter::Unsubscribe(DataType::RaceTrafficLaneRunnerDeactivated,
                            ObserverCallback::Bind<&RiskDetector::OnTrafficDeactivated>(this));
    DataRouter::Unsubscribe(DataType::RaceOpponentPlayerCollision,
                            ObserverCallback::Bind<&RiskDetector::OnOpponentTouched>(this));
    DataRouter::Unsubscribe(DataType::RaceOpponentDeactivated,
                            ObserverCallback::Bind<&RiskDetector::OnOpponentDeactivated>(this));
}

}  // namespace zephrin
