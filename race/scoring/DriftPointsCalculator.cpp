/*
 * Links the car and the message hub to a DriftScorer, which holds the scoring state. Awake loads
 * the bonuses, resets and subscribes, but leaves the component disabled; Configure has to supply a
 * configuration before play is activated, or it stays disabled. During play FixedUpdate samples
 * the car and steps the scorer, while messages and triggers pass on the coefficient, collisions
 * and walls. Deactivation only disables the component, so the score is still there when play
 * resumes.
 */
#include "race/scoring/DriftPointsCalculator.h"

#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/DriftPointsRecords.h"
#include "data/gamedata/GameDataManager.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "world/roads/RoadProjection.h"

#include <utility>

namespace zephrin {

void DriftPointsCalculator::Awake() {
    scorer_.SetBonuses(DriftBonusRecords::Load(GameDataManager::Data()));
    FindCar();
    Reset();
    SetEnabled(false);
    subscribed_ = true;
    DataRouter::Subscribe(DataType::StateRacePlay_Activated,
                          ObserverCallback::Bind<&DriftPointsCalculator::OnPlayActivated>(this));
    DataRouter::Subscribe(DataType::StateRacePlay_Deactivated,
                          ObserverCallback::Bind<&DriftPointsCalculator::OnPlayDeactivated>(this));
    DataRouter::Subscribe(DataType::RaceDPExternalKoeff1,
                          ObserverCallback::Bind<&DriftPointsCalculator::OnExternalKoeff>(this));
    DataRouter::Subscribe(DataType::Player_Collision,
                          ObserverCallback::Bind<&DriftPointsCalculator::OnPlayerCollision>(this));
}

void DriftPointsCalculator::OnDestroy() {
    // Nothing to undo if Awake never ran or this has run already. The pairs below must match those
    // in Awake, method for method.
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    DataRouter::Unsubscribe(DataType::StateRacePlay_Activated,
                            ObserverCallback::Bind<&DriftPointsCalculator::OnPlayActivated>(this));
    DataRouter::Unsubscribe(DataType::StateRacePlay_Deactivated,
                            ObserverCallback::Bind<&DriftPointsCalculator::OnPlayDeactivated>(this));
    DataRouter::Unsubscribe(DataType::RaceDPExternalKoeff1,
                            ObserverCallback::Bind<&DriftPointsCalculator::OnExternalKoeff>(this));
    DataRouter::Unsubscribe(DataType::Player_Collision,
                            ObserverCallback::Bind<&DriftPointsCalculator::OnPlayerCollision>(this));
    car_.Reset();
    projection_.Reset();
}

void DriftPointsCalculator::Configure(std::shared_ptr<DPCalculatorConfigData> config,
                                      const engine::AnimationCurve& speedCurve, float collisionMinNormalSpeed,
                                      float collisionTimeout, bool useEventPoints, bool forwardOnly) {
    // The physics step is read once, here: if it changes later, the derived values keep the old
    // one until Configure runs again. The running score is left alone.
    scorer_.Configure(std::move(config), speedCurve, collisionMinNormalSpeed, collisionTimeout, useEventPoints,
                      forwardOnly, engine::Time::fixedDeltaTime());
}

// The race set-up may give the car its road projection after this component.
void DriftPointsCalculator::FindCar() {
    // Only an empty reference is looked up, so calling this for every sample needs no search once
    // both parts are found.
    if (!car_) {
        if (auto* car = GetComponent<CarController>()) {
            car_ = engine::Ref<CarController>(*car);
        }
    }
    if (!projection_) {
        if (auto* projection = GetComponent<RoadProjection>()) {
            projection_ = engine::Ref<RoadProjection>(*projection);
        }
    }
}

// The projection goes back to 0 together with the scorer's own road distance; otherwise the next
// step would take the whole earlier distance for new progress.
void DriftPointsCalculator::Reset() {
    FindCar();
    if (projection_) {
        projection_->ResetDistance();
    }
    scorer_.Reset(PresentSample());
}

// Missing parts give neutral values: without a car the speed is 0 and no wheel is grounded,
// without a body both velocities are zero, and without a projection the road distance is 0.
DriftSample DriftPointsCalculator::PresentSample() {
    FindCar();
    const CarController* car = car_.Get();
    const engine::Rigidbody* body = car != nullptr ? car->Rigid.Get() : nullptr;
    return DriftSample::FromKinematics(
        car != nullptr ? car->speed : 0.0f, car != nullptr && car->AnyWheelGrounded(),
        body != nullptr ? body->velocity() : engine::Vector3::zero, transform().forward(),
        body != nullptr ? body->angularVelocity() : engine::Vector3::zero,
        projection_ ? projection_->distance() : 0.0);
}

void DriftPointsCalculator::FixedUpdate() {
    scorer_.Step(PresentSample(), engine::Time::fixedDeltaTime());
}

void DriftPointsCalculator::OnPlayActivated() {
    if (!scorer_.HasConfig()) {
        engine::Log::Error("DriftPointsCalculator.Start: config is null.");
        return;
    }
    SetEnabled(true);
    // Replaces the pose stored before the pause, so the next step is not compared with an outdated
    // one.
    scorer_.Resume(PresentSample());
}

void DriftPointsCalculator::OnPlayDeactivated() {
    SetEnabled(false);
}

// Has no enabled check, so a coefficient sent during a pause counts once play resumes.
void DriftPointsCalculator::OnExternalKoeff() {
    scorer_.SetExternalKoeff(DataRouter::GetData<float>(DataType::RaceDPExternalKoeff1));
}

void DriftPointsCalculator::OnPlayerCollision() {
    // The subscription lasts through pauses, so a hit outside play has to be dropped here or it
    // would start a timeout.
    if (!isActiveAndEnabled()) {
        return;
    }
    scorer_.Collide(DataRouter::GetData<engine::Collision>(DataType::Player_Collision));
}

void DriftPointsCalculator::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(kWallTag)) {
        scorer_.EnterWall(other.GetInstanceID());
    }
}

void DriftPointsCalculator::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag(kWallTag)) {
        // The id lets the scorer ignore the exit from a wall that is no longer its current one.
        scorer_.LeaveWall(other.GetInstanceID());
    }
}

}  // namespace zephrin
