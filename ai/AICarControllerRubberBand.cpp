// Rubber-banding: boost fights and speed as the player keep the race near the player; the start
// speed match holds the opponents to the player's pace through the intro; touching the player costs
// grip for a moment.
#include "ai/AICarController.h"
#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/random/Random.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cstddef>

namespace zephrin {

using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {

// The speed-as-player window opens only strictly between the From and To distances, lasts three
// seconds, and then needs the rearm time before it can go active again.
constexpr float kSpeedAsPlayerFrom = 27.0f;
constexpr float kSpeedAsPlayerTo = 32.0f;
constexpr float kSpeedAsPlayerSeconds = 3.0f;
constexpr float kSpeedAsPlayerRearm = 7.0f;
constexpr float kBoostCeiling = 4.0f;
constexpr float kSwerve = 4.0f;
constexpr const char* kSpeedAsPlayerTask = "SpeedAsPlayer";
constexpr const char* kNeedSpeedAsPlayerTask = "NeedSpeedAsPlayer";

}  // namespace

// ==== Laws =====================================================================================

float AICarController::FightBoost(float boost, double start, float duration, double now) {
    // The boost climbs linearly over the first half of the fight and holds its full value for the
    // second half. With boost 1.4, start 10 and duration 4, time 11 gives t = 0.5 and a result of
    // 1.2; from time 12 on it stays 1.4. A zero or negative duration skips the ramp and avoids the
    // division.
    const float half = duration * 0.5f;
    const float t = half > 0.0f ? Mathf::Clamp01(static_cast<float>((now - start) / half)) : 1.0f;
    return (boost - 1.0f) * t + 1.0f;
}

float AICarController::ScaleBoostByPlayerPower(float boost, int32_t playerMaxPower) {
    if (boost <= 1.0f) {
        return boost;
    }
    return (boost - 1.0f) * 200.0f / static_cast<float>(std::max(playerMaxPower, 200)) + 1.0f;
}

// ==== Boost ====================================================================================

void AICarController::UpdateBoost() {
    CarController* own = car();
    CarController* player = playerCC.Get();
    if (own == nullptr || player == nullptr) {
        return;
    }
    const float d = distanceFromPlayer;
    const float v = own->speed;
    const float p = player->speed;
    const double now = engine::Time::time();
    if (!cop) {
        // The far band starts where the near band ends, and a far distance not above the near one
        // turns far fights off. The task counts as running through its cooldown too, so that check
        // is also what spaces the fights out.
        if (band_.farDistance > band_.nearDistance && d > band_.nearDistance && d <= band_.farDistance &&
            v < p && !band_.farTask.IsRunning()) {
            band_.farTask = StartTask(FarFight());
        }
        if (band_.farActive) {
            // Taking the maximum lets a fight raise the boost but never lower a stronger one
            // already set.
            own->boostInput =
                std::max(own->boostInput, FightBoost(band_.farBoost, band_.farStart, band_.farDuration, now));
        }
        // The distance is signed here: the near fight also accepts negative values down to
        // -nearBehind. A nearDistance of zero disables it.
        if (band_.nearDistance > 0.0f && d >= -band_.nearBehind && d <= band_.nearDistance && v < p &&
            !band_.nearTask.IsRunning()) {
            band_.nearTask = StartTask(NearFight());
        }
        if (band_.nearActive) {
            own->boostInput = std::max(own->boostInput,
                                       FightBoost(band_.nearBoost, band_.nearStart, band_.nearDuration, now));
        }
    }
    if (band_.rubberBanding && !cop) {
        if (d > kSpeedAsPlayerFrom && d < kSpeedAsPlayerTo) {
            StartTask(SpeedAsPlayer(), kSpeedAsPlayerTask);
        }
        // This runs after the fights, so while the window is active it overrides what they set,
        // including the drop to 1 once the player is no longer faster.
        if (band_.speedAsPlayerActive) {
            const float dt = engine::Time::fixedDeltaTime();
            const bool ordinaryRace = !band_.globalMapRace && !cop;
            if (p > v) {
                if (ordinaryRace) {
                    // Each step closes a share of the gap to the ceiling, and the clamp prevents
                    // overshoot on a long step. With dt 0.02, a boost of 1.0 becomes 1.36; if the
                    // player leads by more than 10, the second pull takes it on to about 1.78.
                    own->boostInput += (kBoostCeiling - own->boostInput) * Mathf::Clamp01(6.0f * dt);
                    if (p > v + 10.0f) {
                        own->boostInput += (kBoostCeiling - own->boostInput) * Mathf::Clamp01(8.0f * dt);
                    }
                }
            } else {
                own->boostInput = 1.0f;
                // Ahead and faster: ease back to the player's pace along the world's z axis.
                const engine::Rigidbody* playerBody = playerRigidbody.Get();
                if (rigid != nullptr && playerBody != nullptr) {
                    Vector3 velocity = rigid->velocity();
                    const float goal = playerBody->velocity().z - 0.05f;
                    if (velocity.z > goal) {
                        velocity.z += (goal - velocity.z) * Mathf::Clamp01(1.5f * dt);
                        rigid->SetVelocity(velocity);
                    }
                }
            }
        }
    }
    // Scaling comes last so that it applies to the final boost of this step, whichever branch
    // above produced it.
    if (band_.globalMapRace && !cop) {
        own->boostInput = ScaleBoostByPlayerPower(own->boostInput, player->MaxPower());
    }
}

// The active flag covers only the boost phase, while the handle stays set until the cooldown has
// passed. UpdateBoost reads the flag to apply the boost and the handle to decide whether a new
// fight may start.
engine::Task AICarController::FarFight() {
    band_.farStart = engine::Time::time();
    band_.farActive = true;
    co_await engine::WaitForSeconds{band_.farDuration};
    band_.farActive = false;
    co_await engine::WaitForSeconds{band_.farCooldown};
    band_.farTask = {};
}

engine::Task AICarController::NearFight() {
    band_.nearStart = engine::Time::time();
    band_.nearActive = true;
    co_await engine::WaitForSeconds{band_.nearDuration};
    band_.nearActive = false;
    co_await engine::WaitForSeconds{band_.nearCooldown};
    band_.nearTask = {};
}

engine::Task AICarController::SpeedAsPlayer() {
    // In a global map race readiness is spent as the window opens, so later calls leave at once
    // and cannot prolong it. Other races keep it set until the window ends.
    const bool singleWindow = band_.globalMapRace && !cop;
    if (singleWindow && (!band_.speedAsPlayerReady || band_.speedAsPlayerActive)) {
        co_return;
    }
    if (band_.speedAsPlayerReady) {
        band_.speedAsPlayerActive = true;
        if (singleWindow) {
            band_.speedAsPlayerReady = false;
        }
    }
    co_await engine::WaitForSeconds{kSpeedAsPlayerSeconds};
    band_.speedAsPlayerActive = false;
    // The car is looked up again after the wait, since it may be gone by then. Resetting to 1
    // keeps the raised boost from outliving the window.
    if (CarController* own = car()) {
        own->boostInput = 1.0f;
    }
    band_.speedAsPlayerReady = false;
    StartTask(NeedSpeedAsPlayer(), kNeedSpeedAsPlayerTask);
}

engine::Task AICarController::NeedSpeedAsPlayer() {
    band_.speedAsPlayerReady = false;
    co_await engine::WaitForSeconds{kSpeedAsPlayerRearm};
    band_.speedAsPlayerReady = true;
}

// ==== Start speed match ========================================================================

void AICarController::ArmStartSpeedMatch() {
    // While armed, the match holds with no time limit; the timer starts to count only when race
    // play is activated.
    band_.startMatchArmed = true;
    band_.startMatchTimer = 0.0f;
    SubscribeRacePlay();
}

void AICarController::OnRacePlayActivatedMessage() {
    OnRacePlayActivated(DataRouter::GetData<bool>(DataType::StateRacePlay_Activated));
}

void AICarController::OnRacePlayActivated(bool afterIntro) {
    band_.startMatchArmed = false;
    // Without an intro, or with a zero duration, the timer keeps the zero set when arming, so the
    // match ends as soon as the armed flag drops.
    if (afterIntro && band_.startMatchDuration > 0.0f) {
        band_.startMatchTimer = band_.startMatchDuration;
    }
}

void AICarController::SubscribeRacePlay() {
    if (band_.startMatchSubscribed) {
        return;
    }
    band_.startMatchSubscribed = true;
    // The hub keeps no track of its subscribers' lives: a driver destroyed before it was ever
    // enabled never unsubscribes, so the callback asks whether the driver is still there.
    const engine::Ref<AICarController> self(this);
    DataRouter::Subscribe(DataType::StateRacePlay_Activated,
                          ObserverCallback::FromFunction(
                              &band_,
                              [self] {
                                  if (AICarController* driver = self.Get()) {
                                      driver->OnRacePlayActivatedMessage();
                                  }
                              },
                              "AICarController::OnRacePlayActivated"));
}

void AICarController::UnsubscribeRacePlay() {
    if (!band_.startMatchSubscribed) {
        return;
    }
    band_.startMatchSubscribed = false;
    // The callback passed here is empty, so the address of band_ is what ties this call to the
    // earlier subscription; both calls must use the same one.
    DataRouter::Unsubscribe(DataType::StateRacePlay_Activated,
                            ObserverCallback::FromFunction(&band_, {}, {}));
}

void AICarController::ApplyStartSpeedMatch() {
    if (cop || (!band_.startMatchArmed && band_.startMatchTimer <= 0.0f)) {
        return;
    }
    const engine::Rigidbody* playerBody = playerRigidbody.Get();
    if (playerBody == nullptr || rigid == nullptr) {
        return;
    }
    // The countdown is held while armed. The step that brings the timer to zero still applies the
    // match once more.
    if (!band_.startMatchArmed) {
        band_.startMatchTimer = std::max(band_.startMatchTimer - engine::Time::fixedDeltaTime(), 0.0f);
    }
    const Vector3 roadForward = roadSample_.forward;
    // A road direction shorter than 0.1 is too small to normalize reliably, so the car's own
    // forward stands in.
    const Vector3 along =
        roadForward.sqrMagnitude() > 0.01f ? Vector3::Normalize(roadForward) : transform().forward();
    const CarController* player = playerCC.Get();
    const Vector3 playerForward = player != nullptr ? player->transform().forward() : along;
    const Vector3 velocity = rigid->velocity();
    // Each car's speed is measured along its own direction, so the paces match even when the two
    // point different ways. A reversing player counts as standing still. Player 20 against own 15
    // adds 5 along the road, own 24 takes off 4, and sideways and vertical motion stay untouched.
    const float excess =
        std::max(Vector3::Dot(playerForward, playerBody->velocity()), 0.0f) - Vector3::Dot(along, velocity);
    rigid->SetVelocity(velocity + along * excess);
}

// ==== Touching the player ======================================================================

void AICarController::OnPlayerCollision() {
    if (IsWrecked()) {
        return;
    }
    steer_.collisionSwerve = band_.rubberBanding ? engine::Random::Range(-kSwerve, kSwerve) : 0.0f;
    // Each new contact pushes the deadline out, and a running grip task reads it every frame, so
    // repeated touches extend one drop instead of stacking several. The floor keeps the drop from
    // having no length.
    band_.wheelGripUntil =
        engine::Time::time() + static_cast<double>(std::max(playerCollisionWheelStiffnessDuration, 0.02f));
    if (!band_.gripTask.IsRunning()) {
        band_.gripTask = StartTask(WheelGripDrop());
    }
}

void AICarController::ReduceWheelGrip() {
    // A second reduction would save the already lowered friction as the original, and the grip
    // would never fully come back.
    if (band_.gripReduced) {
        return;
    }
    band_.savedForward.clear();
    band_.savedSideways.clear();
    const float factor = Mathf::Clamp(playerCollisionWheelStiffnessMultiplier, 0.05f, 1.0f);
    for (engine::WheelCollider* wheel : band_.wheels) {
        if (wheel == nullptr) {
            // Empty entries keep the saved lists in step with the wheel list, because restoring
            // pairs them by index.
            band_.savedForward.push_back({});
            band_.savedSideways.push_back({});
            continue;
        }
        band_.savedForward.push_back(wheel->forwardFriction);
        band_.savedSideways.push_back(wheel->sidewaysFriction);
        wheel->forwardFriction.stiffness *= factor;
        wheel->sidewaysFriction.stiffness *= factor;
    }
    band_.gripReduced = true;
}

void AICarController::RestoreWheelGrip() {
    if (!band_.gripReduced) {
        return;
    }
    // The smallest size bounds the loop in case the wheel list has changed length since the
    // friction was saved.
    const std::size_t count =
        std::min({band_.wheels.size(), band_.savedForward.size(), band_.savedSideways.size()});
    for (std::size_t i = 0; i < count; ++i) {
        if (engine::WheelCollider* wheel = band_.wheels[i]) {
            wheel->forwardFriction = band_.savedForward[i];
            wheel->sidewaysFriction = band_.savedSideways[i];
        }
    }
    band_.gripReduced = false;
}

engine::Task AICarController::WheelGripDrop() {
    ReduceWheelGrip();
    // A wreck ends the drop early; either way the code below puts the grip back and clears the
    // swerve.
    while (engine::Time::time() < band_.wheelGripUntil && !IsWrecked()) {
        co_await engine::NextFrame{};
    }
    RestoreWheelGrip();
    steer_.collisionSwerve = 0.0f;
    band_.gripTask = {};
}

// ==== Disabling ================================================================================

void AICarController::StopRubberBandTasks() {
    // Stopped tasks never reach their own closing lines, so what they would have undone is done
    // here: handles, active flags, wheel grip and swerve. Restoring does nothing if the grip was
    // not reduced.
    StopTask(band_.farTask);
    StopTask(band_.nearTask);
    StopTask(band_.gripTask);
    band_.farTask = {};
    band_.nearTask = {};
    band_.gripTask = {};
    band_.farActive = false;
    band_.nearActive = false;
    RestoreWheelGrip();
    steer_.collisionSwerve = 0.0f;
    // Only a global map race resets the speed-as-player window. Both named tasks stop before
    // readiness is set again, so neither can later overwrite it.
    if (band_.globalMapRace && !cop) {
        StopTask(std::string_view(kSpeedAsPlayerTask));
        StopTask(std::string_view(kNeedSpeedAsPlayerTask));
        band_.speedAsPlayerActive = false;
        band_.speedAsPlayerReady = true;
    }
    band_.startMatchArmed = false;
    band_.startMatchTimer = 0.0f;
}

}  // namespace zephrin
