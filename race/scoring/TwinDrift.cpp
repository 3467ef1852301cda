/*
 * Follows the leader during a tandem race and publishes a drift coefficient whenever it changes.
 * Messages drive the state: race loaded either publishes the starting minimum or disables the
 * component, a drift message opens the measuring in FixedUpdate, and the no-drift timeout closes
 * it and returns to the minimum. Configure and SetLeader must both have been called before the
 * race-loaded message arrives. koeff_ holds the last published coefficient and is what new values
 * are compared with.
 */
#include "race/scoring/TwinDrift.h"

#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "core/messages/RaceType.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"

#include <initializer_list>

namespace zephrin {

namespace {

// Subscribe and Unsubscribe both walk this list, so a message added here is hooked up and released
// alike.
constexpr DataType kRaceOver[] = {DataType::StateRacePostFinish_Activated, DataType::StateRaceRestart_Activated,
                                  DataType::StateRaceEnd_Activated};

}  // namespace

void TwinDrift::Configure(const TwinDriftConfig& config) {
    config_ = config;
    configured_ = true;
}

void TwinDrift::SetLeader(engine::Transform& leader) {
    leader_ = engine::Ref<engine::Transform>(leader);
}

TwinDrift::Share TwinDrift::Evaluate(const TwinDriftConfig& config, engine::Vector3 ownPosition,
                                     engine::Vector3 ownVelocity, engine::Vector3 leaderPosition) {
    const engine::Vector3 toLeader = leaderPosition - ownPosition;
    // The dot product is positive only if the leader lies in the direction of travel. A leader
    // behind or exactly abreast, or a car at rest, gives the minimum.
    if (engine::Vector3::Dot(toLeader, ownVelocity) <= 0.0f) {
        return {config.minKoeff, 0.0f};
    }
    const float minSqr = config.minDistance * config.minDistance;
    const float maxSqr = config.maxDistance * config.maxDistance;
    // Working with squares avoids a root but makes the fall-off uneven: with distances 5 and 15, a
    // gap of 10 gives (100 - 25) / (225 - 25) = 0.375, not 0.5. Equal limits would divide by zero,
    // so t is then 0 and the full coefficient applies.
    const float t =
        maxSqr == minSqr ? 0.0f : engine::Mathf::Clamp01((toLeader.sqrMagnitude() - minSqr) / (maxSqr - minSqr));
    // With maxKoeff 2, minKoeff 1 and t 0.375 this is 2 - 0.375 = 1.625.
    return {config.maxKoeff + t * (config.minKoeff - config.maxKoeff), t};
}

void TwinDrift::OnEnable() {
    // The car's own body is preferred; a Rigidbody component on the same object is used only if
    // there is no car or its Rigid is unset.
    if (auto* car = GetComponent<CarController>(); car != nullptr && car->Rigid) {
        body_ = car->Rigid;
    } else if (auto* body = GetComponent<engine::Rigidbody>()) {
        body_ = engine::Ref<engine::Rigidbody>(*body);
    }
    Subscribe();
}

void TwinDrift::OnDisable() {
    Unsubscribe();
}

void TwinDrift::OnDestroy() {
    Unsubscribe();
}

void TwinDrift::Subscribe() {
    if (subscribed_) {
        return;
    }
    subscribed_ = true;
    DataRouter::Subscribe(DataType::StateRaceLoaded_Activated, ObserverCallback::Bind<&TwinDrift::OnRaceLoaded>(this));
    DataRouter::Subscribe(DataType::RaceDrift, ObserverCallback::Bind<&TwinDrift::OnDrift>(this));
    DataRouter::Subscribe(DataType::RaceNoDriftTimeout, ObserverCallback::Bind<&TwinDrift::OnNoDriftTimeout>(this));
    for (DataType key : kRaceOver) {
        DataRouter::Subscribe(key, ObserverCallback::Bind<&TwinDrift::OnRaceOver>(this));
    }
}

void TwinDrift::Unsubscribe() {
    // OnDisable and OnDestroy both end here; the flag makes the second call do nothing.
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    DataRouter::Unsubscribe(DataType::StateRaceLoaded_Activated,
                            ObserverCallback::Bind<&TwinDrift::OnRaceLoaded>(this));
    DataRouter::Unsubscribe(DataType::RaceDrift, ObserverCallback::Bind<&TwinDrift::OnDrift>(this));
    DataRouter::Unsubscribe(DataType::RaceNoDriftTimeout,
                            ObserverCallback::Bind<&TwinDrift::OnNoDriftTimeout>(this));
    for (DataType key : kRaceOver) {
        DataRouter::Unsubscribe(key, ObserverCallback::Bind<&TwinDrift::OnRaceOver>(this));
    }
}

void TwinDrift::Publish(Share share) {
    // Stored before publishing, so Koeff() already agrees with the message when an observer asks.
    koeff_ = share.koeff;
    DataRouter::Publish(DataType::RaceDPExternalKoeff1, share.koeff);
    DataRouter::Publish(DataType::RaceTwinDrift, share.t);
}

void TwinDrift::OnRaceLoaded() {
    // The race type travels as the data of the race-loaded message itself.
    if (DataRouter::GetData<RaceType>(DataType::StateRaceLoaded_Activated) != RaceType::Tandem || !configured_ ||
        !leader_) {
        SetEnabled(false);
        return;
    }
    // Sent without comparing, so the minimum is announced at the start even if koeff_ already
    // equals it.
    Publish({config_.minKoeff, 0.0f});
}

void TwinDrift::OnDrift() {
    drifting_ = true;
}

void TwinDrift::OnNoDriftTimeout() {
    drifting_ = false;
    // Skips the message when the minimum was the last value sent.
    if (koeff_ != config_.minKoeff) {
        Publish({config_.minKoeff, 0.0f});
    }
}

void TwinDrift::OnRaceOver() {
    SetEnabled(false);
}

void TwinDrift::FixedUpdate() {
    // drifting_ stays set between drift messages, so the coefficient keeps following the distance
    // until the timeout clears it.
    if (!drifting_ || !leader_) {
        return;
    }
    // Without a body the velocity is zero, which Evaluate answers with the minimum.
    const engine::Vector3 velocity = body_ ? body_->velocity() : engine::Vector3::zero;
    const Share share = Evaluate(config_, transform().position(), velocity, leader_->position());
    // The distance fraction goes out only together with a changed coefficient, so holding a steady
    // gap sends nothing.
    if (share.koeff != koeff_) {
        Publish(share);
    }
}

}  // namespace zephrin
