/*
 * Puts an opponent back onto its road sample for two separate reasons. Update looks for a fall
 * every frame and otherwise counts how long the car has been slow; CheckRoutine reads that count
 * at intervals and lets ResetToRoad decide whether to act on it. Setup has to run first, because
 * without its two references neither path moves anything.
 */
#include "ai/OpponentResetter.h"

#include "ai/AICarController.h"
#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "engine/level/SplineSample.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/race/StateRace.h"

#include <algorithm>

namespace zephrin {

void OpponentResetter::Setup(CarController& car, AICarController& driver) {
    car_ = engine::Ref<CarController>(car);
    driver_ = engine::Ref<AICarController>(driver);
    stuckTime_ = 0.0f;
    armed_ = true;
    // On an inactive component the start is left to OnEnable, which goes ahead because armed_ is
    // now set; before Setup, enabling starts nothing.
    if (isActiveAndEnabled()) {
        StartCheck();
    }
}

void OpponentResetter::OnEnable() {
    if (armed_) {
        StartCheck();
    }
}

void OpponentResetter::OnDisable() {
    if (check_.IsRunning()) {
        StopTask(check_);
    }
    check_ = {};
}

void OpponentResetter::Update() {
    const CarController* car = car_.Get();
    if (car == nullptr) {
        return;
    }
    if (RecoverFromFall()) {
        stuckTime_ = 0.0f;
        return;
    }
    if (car->speed > kMovingKmh) {
        stuckTime_ = 0.0f;
    } else {
        stuckTime_ += engine::Time::deltaTime();
    }
}

void OpponentResetter::StartCheck() {
    if (!check_.IsRunning()) {
        check_ = StartTask(CheckRoutine(), "OpponentResetter.Check");
    }
}

engine::Task OpponentResetter::CheckRoutine() {
    // The first check runs at once and the later ones about 3 s apart, so a car is usually moved 3
    // to 6 s after it stops: one that stops 1 s after a check has 2 s at the next check and 5 s at
    // the one after.
    for (;;) {
        // The stuck time sums the same frames the wait counted; their rounding must not put the
        // reset off to the next check.
        if (stuckTime_ >= kStuckSeconds - kFrameRounding) {
            // The teleport moves the bodies; it belongs to the physics step.
            co_await engine::WaitForFixedUpdate{};
            // A car left where it is keeps counting, so it is looked at again at every check.
            if (ResetToRoad()) {
                stuckTime_ = 0.0f;
            }
        }
        co_await engine::WaitForSeconds{kStuckSeconds};
    }
}

bool OpponentResetter::ResetToRoad() {
    CarController* car = car_.Get();
    AICarController* driver = driver_.Get();
    if (car == nullptr || driver == nullptr) {
        return false;
    }
    if (const CarCrashDamage* damage = car->CrashDamage(); damage != nullptr && damage->IsWrecked()) {
        return false;
    }
    // Distances behind the player are negative: -60 goes on, -20 stops here.
    if (driver->distanceFromPlayer > -kBehindMetres) {
        return false;
    }
    // Between races, or while the player's car is rebuilt, there is no heading to compare with.
    const CarController* player = driver->playerCC.Get();
    if (player == nullptr) {
        return false;
    }
    // A dot of -0.5 is 120 degrees between the headings, so a car standing sideways to the player
    // still passes.
    if (engine::Vector3::Dot(player->transform().forward(), car->transform().forward()) < kMinFacingDot) {
        return false;
    }
    const engine::SplineSample& sample = driver->roadSample();
    const engine::Vector3 position =
        sample.position + sample.right() * StateRace::PlayerLaneOffset() + engine::Vector3(0.0f, 1.0f, 0.0f);
    driver->TeleportTo(position, sample.rotation());
    return true;
}

bool OpponentResetter::RecoverFromFall() {
    CarController* car = car_.Get();
    AICarController* driver = driver_.Get();
    engine::Rigidbody* body = car != nullptr ? car->Rigid.Get() : nullptr;
    if (driver == nullptr || body == nullptr) {
        return false;
    }
    const engine::SplineSample& sample = driver->roadSample();
    // With the sample at height 12, a body at 2 or lower is recovered and one at 2.5 is not.
    if (body->position().y > sample.position.y - kFallenMetres) {
        return false;
    }
    const engine::Vector3 position =
        sample.position + sample.right() * StateRace::PlayerLaneOffset() + engine::Vector3(0.0f, 1.0f, 0.0f);
    driver->TeleportTo(position, sample.rotation());
    // Only the horizontal speed is carried over, not that of the drop: (3, -20, 4) gives 5 m/s
    // along the road, while (30, 0, 40) gives 50 and is cut to 25.
    engine::Vector3 flat = body->velocity();
    flat.y = 0.0f;
    body->SetVelocity(sample.forward * std::min(flat.magnitude(), kRecoveredMaxSpeed));
    body->SetAngularVelocity(engine::Vector3::zero);
    return true;
}

}  // namespace zephrin
