/*
 * Turns the player's car around when it comes too close to the first point of the road. Setup
 * stores the references and subscribes to the play state, whose messages switch the component on
 * and off; while it is on, FixedUpdate does the distance check and the turn.
 */
#include "race/scoring/ForcePlayerTurnBack.h"

#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/Rigidbody.h"
#include "world/roads/RoadProjection.h"

#include <cmath>

namespace zephrin {

void ForcePlayerTurnBack::Setup(CarController& car, RoadProjection& projection) {
    car_ = engine::Ref<CarController>(car);
    projection_ = engine::Ref<RoadProjection>(projection);
    // Disabled before listening, so that the check stays off until the play state is activated.
    SetEnabled(false);
    Listen(true);
}

void ForcePlayerTurnBack::Listen(bool listen) {
    // Makes repeated calls harmless: a second Setup does not subscribe twice, and OnDestroy
    // without a Setup removes nothing.
    if (listening_ == listen) {
        return;
    }
    listening_ = listen;
    const ObserverCallback activated = ObserverCallback::Bind<&ForcePlayerTurnBack::OnPlayActivated>(this);
    const ObserverCallback deactivated = ObserverCallback::Bind<&ForcePlayerTurnBack::OnPlayDeactivated>(this);
    if (listen) {
        DataRouter::Subscribe(DataType::StateRacePlay_Activated, activated);
        DataRouter::Subscribe(DataType::StateRacePlay_Deactivated, deactivated);
    } else {
        DataRouter::Unsubscribe(DataType::StateRacePlay_Activated, activated);
        DataRouter::Unsubscribe(DataType::StateRacePlay_Deactivated, deactivated);
    }
}

void ForcePlayerTurnBack::OnPlayActivated() {
    SetEnabled(true);
}

void ForcePlayerTurnBack::OnPlayDeactivated() {
    SetEnabled(false);
}

void ForcePlayerTurnBack::OnDestroy() {
    Listen(false);
}

void ForcePlayerTurnBack::FixedUpdate() {
    CarController* car = car_.Get();
    RoadProjection* projection = projection_.Get();
    engine::Rigidbody* body = car != nullptr ? car->Rigid.Get() : nullptr;
    if (body == nullptr || projection == nullptr) {
        return;
    }
    engine::LevelGenerator* generator = projection->levelGenerator.Get();
    // The projection may have no generator of its own; the segment the car is on then supplies it.
    if (generator == nullptr && projection->currentSegment() != nullptr) {
        generator = projection->currentSegment()->generator();
    }
    const engine::LevelSegment* first = generator != nullptr ? generator->GetSegment(0) : nullptr;
    if (first == nullptr) {
        return;
    }
    const engine::Vector3 start = first->Evaluate(0.0).position;
    // Squared lengths spare a square root. An offset of (30, 0, 20) gives 1300, below 1600, and
    // turns the car; (24, 0, 32) gives exactly 1600 and does not.
    if ((body->position() - start).sqrMagnitude() >= kTurnRadius * kTurnRadius) {
        return;
    }
    body->SetRotation(projection->sample().rotation());
    const engine::Vector3 velocity = body->velocity();
    // Forward here is world +z, whatever way the car was moving: (3, 0, -10) becomes (-3, 0, 10),
    // while a z that is already positive is kept.
    body->SetVelocity(engine::Vector3(-velocity.x, -velocity.y, std::abs(velocity.z)));
}

}  // namespace zephrin
