/*
 * Turns an AI car's speed decisions into gas and brake input. UpdateSpeedPart sets a throttle
 * target, WriteInputs turns it into pedal values, and the Apply methods then adjust those for
 * bends, traffic, a car facing the wrong way, the distance to the player and the throttle's rise.
 * Most of them lower the gas with a minimum and raise the brake with a maximum, so the strictest
 * demand wins. They need to run after WriteInputs, which overwrites the gas. Latches and ramps are
 * kept in speed_ from step to step, and the road geometry comes from roadSample_.
 */
#include "ai/AICarController.h"

#include "ai/navigation/IOpponentNavigator.h"
#include "car/CarController.h"
#include "car/wheels/CCWheelCollider.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "world/traffic/TrafficController.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

constexpr float kKmhToMs = 0.2778f;
// Radians, because ApplyTurnInLift converts its angle before comparing. The lift starts beyond six
// degrees and ends below three, so an angle hovering around one value cannot toggle it.
constexpr float kSixDegrees = 0.10471976f;
constexpr float kThreeDegrees = 0.05235988f;

/// Lateral offset, m, that a yaw rate gives over the horizon at that speed.
float TurnOffset(float speed, float yawRate, float horizon) {
    // The exact formula below divides by the yaw rate, which fails at zero, so small turns use its
    // limit, half of speed times yaw rate times horizon squared. At 20 m/s, 0.4 rad/s and 0.75 s
    // the turn is 0.3 rad and the exact offset about 2.23 m; the short form would give 2.25 m.
    const float turn = horizon * yawRate;
    if (std::abs(turn) < 0.01f) {
        return horizon * horizon * speed * 0.5f * yawRate;
    }
    return speed * (1.0f - std::cos(turn)) / yawRate;
}

/// m from the ray origin (about the front axle) at which a car braking for a vehicle ahead means
/// to stand still: the nose and a little room.
constexpr float kTrafficStopGap = 2.5f;
/// m/s² of deceleration needed to stop short of it: the gas lifts from the first, the brake
/// starts at the second and is full at the third.
constexpr float kTrafficLiftDecel = 2.0f;
constexpr float kTrafficBrakeDecel = 3.5f;
constexpr float kTrafficFullBrakeDecel = 7.0f;
/// m/s under which a vehicle ahead counts as standing, and m from the ray origin at which the car
/// stands behind it: some 3 m of nose room, enough to steer round it. Crept up to the bumper, the
/// car could not turn out and pushed at it until reset.
constexpr float kStandingSpeed = 1.0f;
constexpr float kStandingStopGap = 5.5f;
/// m of room the stop is planned over once the car is at or past where it means to stand.
constexpr float kMinStopRoom = 0.25f;

/// m/s² that stops a car closing at `closingMs` within `room` m; 0 when not closing.
float StopDeceleration(float closingMs, float room) {
    // From v² = 2as: closing at 10 m/s with 10 m of room needs 5 m/s². The room has to be above
    // zero, which the callers ensure by a floor or by testing the gap first.
    return closingMs > 0.0f ? closingMs * closingMs / (2.0f * room) : 0.0f;
}

/// m from the car's nose at which it means to stand behind a vehicle in its path.
constexpr float kPathStopGap = 1.0f;
/// s for which the car's drift across the road widens the strip it sweeps, and m of room kept
/// either side of its body.
constexpr float kPathDriftSeconds = 0.8f;
constexpr float kPathSideRoom = 0.2f;
/// Road metres ahead of the car's nose (and straight-line metres) within which vehicles are watched.
constexpr float kPathReach = 45.0f;

/// Degrees between the car's nose and the road's direction from which the car counts as turning
/// round, the speed it may do so at in m/s, and the gas it keeps while slower than that.
constexpr float kTurnAroundDeg = 60.0f;
constexpr float kTurnAroundSpeed = 6.0f;
constexpr float kTurnAroundGas = 0.35f;

}  // namespace

// ==== Public laws ===============================================================================

void AICarController::SetDriveCompensation(float strength, engine::Vector2 range, float rate) {
    speed_.compensationStrength = engine::Mathf::Clamp(strength, 0.0f, 1.0f);
    // The lower bound cannot exceed 1 and the upper cannot fall below it, so the neutral
    // multiplier of 1 is within the range whatever is passed in.
    speed_.compensationRange =
        engine::Vector2(engine::Mathf::Clamp(range.x, 0.1f, 1.0f), engine::Mathf::Clamp(range.y, 1.0f, 3.0f));
    // The floor keeps the multiplier moving toward its target; at a rate of zero it would stay
    // where it is for good.
    speed_.compensationRate = std::max(rate, 0.01f);
    ResetDriveCompensation();
}

// Takes and returns m/s: negative input becomes 0, then the top speed and the safe speed for the
// road ahead each lower it. It has side effects too, since it clears the turn braking state and
// refreshes roadSample_.
float AICarController::ClampSpeed(float speed) {
    float result = std::max(speed, 0.0f);
    if (limitSpeed && maximumSpeed > 0.0f) {
        result = std::min(result, maximumSpeed * kKmhToMs);
    }
    ResetTurnBraking();
    const engine::LevelGenerator* level = road();
    if (checkTurns_ != nullptr && level != nullptr && level->segmentCount() > 0) {
        const engine::Vector3 position = rigid != nullptr ? rigid->position() : transform().position();
        engine::SplineSample sample;
        // Projected into a local sample first, so a failed projection leaves the last good
        // roadSample_ in place for the look-up below.
        if (level->Project(position, sample, roadHint_)) {
            roadSample_ = sample;
        }
        float safe = 0.0f;
        // A time step of zero asks for the limit at this instant. When no limit is found, the
        // speed stays as the top speed left it.
        if (TryGetTurnSpeed(result, 0.0f, safe)) {
            result = std::min(result, std::max(safe, 0.0f));
        }
    }
    return result;
}

// Full gas up to 90 % of the maximum, then a straight fall to none at the maximum. With a maximum
// of 200 km/h, 180 gives 1, 190 gives 0.5 and 200 gives 0. A maximum of zero or less gives no gas
// at all.
float AICarController::SpeedCapFactor(float speedKmh, float maximumKmh) {
    if (maximumKmh <= 0.0f) {
        return 0.0f;
    }
    return engine::Mathf::Clamp01(10.0f - 10.0f * engine::Mathf::Clamp01(speedKmh / maximumKmh));
}

// Brakes with hysteresis: the latch sets above the engage margin, clears once the car is the
// release margin below the safe speed, and keeps its state in between. The goal grows from 0 at
// the release point to 1 at full excess. With margins of 1 and 1 and full at 5, an excess of 2
// latches and asks for (1 + 2) / (1 + 5) = 0.5.
void AICarController::UpdateTurnBrake(SpeedState& state, const OpponentCheckTurns& settings, float excess,
                                      float dt) {
    const float engage = std::max(settings.brakeEngageMargin, 0.0f);
    const float release = std::max(settings.brakeReleaseMargin, 0.0f);
    // Full braking is kept above the engage margin, which also keeps the divisor of the goal below
    // positive when the settings are zero.
    const float full = std::max(settings.fullBrakeExcess, engage + 0.1f);
    if (excess > engage) {
        state.turnBrakeLatched = true;
    } else if (excess <= -release) {
        state.turnBrakeLatched = false;
    }
    const float goal =
        state.turnBrakeLatched ? engine::Mathf::Clamp01((release + excess) / (release + full)) : 0.0f;
    // At full excess the brake skips the ramp. The latch has been set above, since this threshold
    // lies beyond the engage margin, so the brake later eases down from 1 instead of dropping.
    if (excess >= full) {
        state.turnBrake = 1.0f;
        return;
    }
    float step = std::max(settings.turnBrakeRate, 0.1f) * dt;
    if (goal < state.turnBrake) {
        step *= 2.0f;  // let go faster than it bites
    }
    state.turnBrake = engine::Mathf::MoveTowards(state.turnBrake, goal, step);
}

// ==== Throttle and brake ========================================================================

void AICarController::UpdateSpeedPart() {
    CarController* owner = car();
    if (owner == nullptr) {
        return;
    }
    // The factor needs both slots 6 and 7 to steer, as it is built on their product: 0.5 and 0.4
    // with a steerpower of 2 give 0.2 * 7 / 2 = 0.7. With rubber banding on, the player's own
    // braking scales it by up to double for a full pedal.
    if (brakefactorON) {
        const CarController* player = playerCC.Get();
        const float playerBrake = band_.rubberBanding && player != nullptr ? 1.0f + player->brakeInput : 1.0f;
        const float nearCentre = std::abs(avoid_.slotSteer[6] * avoid_.slotSteer[7]);
        const float amount = steerpower != 0.0f ? playerBrake * nearCentre * 7.0f / steerpower : 0.0f;
        // Kept within 0 to 1 and dropped below 50 km/h. The next test also drops it while the car
        // is steering by more than a quarter. WriteInputs acts on it only above 0.35.
        brakefactor = owner->speed < 50.0f || amount < 0.0f ? 0.0f : std::min(amount, 1.0f);
        if (std::abs(steer_.steerTarget) > 0.25f) {
            brakefactor = 0.0f;
        }
    }
    if (owner->changingGear) {
        owner->gasInput = 0.0f;
    } else {
        speed_.throttleTarget = 1.0f;
    }
    owner->boostInput = 1.0f;
}

// Works out the gas in stages, each overriding or capping the one before, then writes steering and
// brake. Later stages depend on this order: the gear change test has to follow the branches that
// write the gas, or shifting would not cut it.
void AICarController::WriteInputs() {
    CarController* owner = car();
    if (owner == nullptr) {
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    if (!menu) {
        owner->automaticGear = true;
    }
    speed_.throttleTarget = std::max(speed_.throttleTarget, 0.0f);
    speed_.brakeTarget = std::max(speed_.brakeTarget, 0.0f);
    // Here the throttle target is forced to full; a car with a speed limit is held back further
    // down by SpeedCapFactor instead.
    if (limitSpeed || band_.globalMapRace) {
        speed_.throttleTarget = 1.0f;
    }
    float gas = speed_.throttleTarget;
    const CarController* player = playerCC.Get();
    if (band_.rubberBanding && !cop && player != nullptr) {
        // Give a sliding or coasting player the chance to keep up.
        if (std::abs(player->RearSidewaysSlip) > 0.2f && player->speed < owner->speed + 5.0f) {
            gas = 0.5f;
        }
        // Tested after the sliding case, so when both apply the lower 0.4 replaces 0.5.
        if (player->gasInput < 0.1f && owner->speed > 80.0f && distanceFromPlayer > 0.0f &&
            player->speed < owner->speed - 10.0f) {
            gas = 0.4f;
        }
    }
    // Rear slip lowers the gas ceiling from 1 at 0.09 to 0 at about 0.52; a slip of 0.3 leaves
    // about 0.52 of the gas.
    const float slipFactor = engine::Mathf::Clamp01(1.0f - (owner->RearSidewaysSlip - 0.09f) * 2.3076925f);
    speed_.throttleTarget = speed_.tightObstacle ? 0.0f : std::min(gas, slipFactor);

    // The running task is itself the signal: FailedLaneChangeGasCut only waits, and the gas is
    // held at zero here until it ends.
    if (speed_.gasCutTask.IsRunning()) {
        owner->gasInput = 0.0f;
    } else {
        float throttle = speed_.throttleTarget;
        if (owner->reverseGear) {
            throttle = 0.0f;
        } else if (limitSpeed) {
            // The gas eases toward the throttle less the brake factor, closing 70 % of the
            // difference in a step of 0.02 s. The speed cap is not applied in this case.
            if (brakefactor > 0.35f) {
                throttle = owner->gasInput +
                           (throttle - brakefactor - owner->gasInput) * engine::Mathf::Clamp01(35.0f * dt);
            } else {
                // Menu cars get fixed steering gains as well as 70 % gas. The smoothing gain is
                // written before WriteSteering is called below, so it already counts in this step.
                if (menu) {
                    smoothedSteerint = 3.5f;
                    navinput = 5.0f;
                    throttle *= 0.7f;
                }
                throttle *= SpeedCapFactor(owner->speed, maximumSpeed);
            }
        }
        owner->gasInput = throttle;
    }
    if (owner->changingGear) {
        owner->gasInput = 0.0f;
    }
    if (band_.globalMapRace && !cop && distanceFromPlayer <= -15.0f) {
        speed_.throttleTarget = std::min(speed_.throttleTarget, 0.88f);
        owner->gasInput = std::min(owner->gasInput, 0.88f);
    }
    WriteSteering();
    if (brakefactorON) {
        // In reverse the throttle target goes to the brake input while the gas was set to zero
        // above.
        if (owner->reverseGear) {
            owner->brakeInput = speed_.throttleTarget;
        } else {
            // Eased from the brake left by the previous step, so what the later laws added fades
            // out over several steps: a fifth of the difference goes in each step of 0.02 s.
            owner->brakeInput +=
                (speed_.brakeTarget - owner->brakeInput) * engine::Mathf::Clamp01(10.0f * dt);
        }
    } else if (!owner->reverseGear) {
        // The brake starts from zero in each forward step here, so the maximum taken by the later
        // laws cannot hold on to an old value.
        owner->brakeInput = 0.0f;
    }
}

// ==== Turn braking ==============================================================================

void AICarController::ApplyTurnBraking() {
    CarController* owner = car();
    if (owner == nullptr) {
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    float safe = 0.0f;
    // Reversing, or finding no limit ahead, clears the latch and the brake at once, so an old bend
    // cannot keep braking the car.
    if (owner->reverseGear || checkTurns_ == nullptr || !TryGetTurnSpeed(currentSpeed_, dt, safe)) {
        ResetTurnBraking();
        return;
    }
    // Positive when too fast. A safe speed of 20 m/s on a surface factor of 0.65 becomes 13, so a
    // car at 15 m/s has an excess of 2.
    const float excess = currentSpeed_ - safe * speed_.surfaceFactor;
    UpdateTurnBrake(speed_, *checkTurns_, excess, dt);
    owner->brakeInput = std::max(owner->brakeInput, speed_.turnBrake);
    // Gas stays off as long as any turn brake is left, including while it ramps down, so the two
    // pedals do not work against each other.
    if (speed_.turnBrake > 0.0f) {
        owner->gasInput = 0.0f;
    }
}

// Finds how fast the road ahead may be taken, in m/s, looking further at higher speed. On false
// safeSpeed is left untouched, so callers must not use it then.
bool AICarController::TryGetTurnSpeed(float speed, float dt, float& safeSpeed) {
    if (checkTurns_ == nullptr) {
        return false;
    }
    const OpponentCheckTurns& turns = *checkTurns_;
    const float share =
        engine::Mathf::Clamp01(turns.speedDistance.Evaluate(engine::Mathf::Clamp01(speed * 0.01f)));
    // The curve is read at speed / 100, so 25 m/s reads it at 0.25. If it gives 0.4 there, with
    // distances of 20 and 120 m, the car looks 60 m ahead.
    const float look = turns.minDistance + share * (turns.maxDistance - turns.minDistance);
    float limit = 0.0f;
    if (!roadLookAhead_.TryGetMaxSpeed(road(), roadSample_, look, turns, dt, speed, limit,
                                       lookAheadSample_)) {
        return false;
    }
    float safe = limit;
    // Zero switches the mass correction off, which also avoids dividing by it below.
    const float top = turns.maxSpeedRigid;
    if (top != 0.0f) {
        // Heavy and light cars take bends at different speeds, and less so near the top speed.
        float weight = (top - safe) / (0.2f * top);
        // The weight falls from 1 at 80 % of the top speed to 0 at the top. With a top of 50, a
        // limit of 45 has weight 0.5; at full influence a mass factor of 1.2 then raises it by a
        // tenth to 49.5, and the result is capped at 50.
        if (weight > 0.0f && turns.massTurnSpeedMultiplier.length() > 0 &&
            turns.massTurnSpeedInfluence > 0.0f) {
            weight = std::min(weight, 1.0f) * engine::Mathf::Clamp01(turns.massTurnSpeedInfluence);
            const float mass = rigid != nullptr ? rigid->mass() : 0.0f;
            const float factor =
                engine::Mathf::Clamp(turns.massTurnSpeedMultiplier.Evaluate(mass), 0.5f, 1.5f);
            safe = std::min(safe * ((factor - 1.0f) * weight + 1.0f), top);
        }
    }
    safeSpeed = safe * speed_.turnSpeedMultiplier;
    return true;
}

// Clears the turn-in lift along with the turn brake, so a caller that only wants the brake gone
// also puts the lift's throttle back to 1.
void AICarController::ResetTurnBraking() {
    speed_.turnBrakeLatched = false;
    speed_.turnBrake = 0.0f;
    roadLookAhead_.Reset();
    speed_.lifting = false;
    speed_.turnInThrottle = 1.0f;
}

void AICarController::SampleSurfaceFactor() {
    CarController* owner = car();
    // Sampled once: after surfaceSampled is set the factor stays as it is, even if the car later
    // drives onto another surface, until something clears the flag.
    if (speed_.surfaceSampled || menu || owner == nullptr || owner->allWheels.size() < 4) {
        return;
    }
    for (const engine::Ref<CCWheelCollider>& wheel : owner->allWheels) {
        if (!wheel || !wheel->IsGrounded() || wheel->hit.collider == nullptr) {
            return;  // sampled at the first step all four stand on something
        }
    }
    speed_.surfaceSampled = true;
    speed_.surfaceFactor = 1.0f;
    // A single wheel on asphalt is enough to keep the factor at 1, so a car with two wheels on the
    // verge is not slowed.
    const bool allOffAsphalt = std::all_of(owner->allWheels.begin(), owner->allWheels.end(),
                                           [](const engine::Ref<CCWheelCollider>& wheel) {
                                               return wheel->ground != CarController::GroundMaterial::Asphalt;
                                           });
    if (!allOffAsphalt) {
        return;
    }
    const float snowSetting = checkTurns_ != nullptr ? checkTurns_->snowTurnSpeedMultiplier : 0.0f;
    const float offroadSetting = checkTurns_ != nullptr ? checkTurns_->offroadTurnSpeedMultiplier : 0.0f;
    // A setting of zero or less, or no settings at all, means the default is used; it does not
    // mean no speed.
    const float snow = snowSetting > 0.0f ? engine::Mathf::Clamp(snowSetting, 0.1f, 1.0f) : 0.65f;
    const float offroad = offroadSetting > 0.0f ? engine::Mathf::Clamp(offroadSetting, 0.1f, 1.0f) : 0.8f;
    float factor = 1.0f;
    // The slowest surface decides. With the defaults, one wheel on snow and three on other loose
    // ground give 0.65, not an average.
    for (const engine::Ref<CCWheelCollider>& wheel : owner->allWheels) {
        factor = std::min(factor, wheel->ground == CarController::GroundMaterial::Snow ? snow : offroad);
    }
    speed_.surfaceFactor = factor;
}

// ==== Turn-in lift, dense traffic, holding back =================================================

bool AICarController::StartMatchRunning() const {
    // Covers both the armed state and the running timer. The turn-in lift, dense traffic, traffic
    // brake and turn-around laws stand aside while it is true; for a cop it is always false.
    return !cop && (band_.startMatchArmed || band_.startMatchTimer > 0.0f);
}

void AICarController::ApplyTurnInLift() {
    CarController* owner = car();
    const CCWheelCollider* frontLeft = owner != nullptr ? owner->FrontLeftCCWheelCollider.Get() : nullptr;
    const CCWheelCollider* frontRight = owner != nullptr ? owner->FrontRightCCWheelCollider.Get() : nullptr;
    const bool frontGrounded =
        frontLeft != nullptr && frontRight != nullptr && frontLeft->IsGrounded() && frontRight->IsGrounded();
    // Without front wheels on the ground, lifting cannot help them turn the car. The state is
    // reset rather than kept, so the lift starts fresh when the conditions return.
    if (menu || navigator_ == nullptr || owner == nullptr || rigid == nullptr || owner->reverseGear ||
        StartMatchRunning() || !frontGrounded) {
        speed_.lifting = false;
        speed_.turnInThrottle = 1.0f;
        return;
    }
    const engine::Vector3 up = engine::Vector3::Normalize(roadSample_.up);
    // Velocity and target are both flattened onto the road's plane, so a slope or banking does not
    // count as a heading error.
    const engine::Vector3 velocity = engine::Vector3::ProjectOnPlane(rigid->velocity(), up);
    const engine::Vector3 toTarget =
        engine::Vector3::ProjectOnPlane(navigator_->TargetPoint() - rigid->position(), up);
    const float speed = velocity.magnitude();
    const float distance = toTarget.magnitude();
    // These limits also protect the divisions by speed and distance below. A target behind the
    // direction of travel is no bend to turn into.
    if (speed < 10.0f || distance < 2.0f || engine::Vector3::Dot(velocity, toTarget) <= 0.0f) {
        speed_.lifting = false;
        speed_.turnInThrottle = 1.0f;
        return;
    }
    const float alpha = engine::Vector3::SignedAngle(velocity, toTarget, up) * engine::Mathf::Deg2Rad;
    // The yaw rate of the circle that leaves along the velocity and passes through the target. At
    // 20 m/s with the target 20 m away and 30 degrees off, it is 2 * 20 * 0.5 / 20 = 1 rad/s.
    const float needed = 2.0f * speed * std::sin(alpha) / distance;
    const float horizon = std::min(distance / speed, 0.75f);
    const float current = engine::Vector3::Dot(rigid->angularVelocity(), up);
    const float neededOffset = TurnOffset(speed, needed, horizon);
    const float currentOffset = TurnOffset(speed, current, horizon);
    // Signed so that a positive value means turning too little, to either side. In the example
    // above, a car yawing at 0.2 rad/s over 0.75 s moves about 1.1 m sideways where 5.4 m are
    // needed: 4.3 m short, enough to lift.
    const float shortfall = alpha >= 0.0f ? neededOffset - currentOffset : currentOffset - neededOffset;
    float goal = 1.0f;
    if (std::abs(alpha) > kSixDegrees && shortfall > 1.5f) {
        speed_.lifting = true;
        goal = 0.0f;
    } else if (std::abs(alpha) < kThreeDegrees || shortfall < 0.6f) {
        speed_.lifting = false;
        goal = 1.0f;
    } else {
        // Between the two sets of thresholds the last decision stands.
        goal = speed_.lifting ? 0.0f : 1.0f;
    }
    const float dt = engine::Time::fixedDeltaTime();
    // Lifting off takes 0.2 s from full throttle and coming back takes 0.5 s, so the gas does not
    // return abruptly in the middle of a bend.
    speed_.turnInThrottle =
        engine::Mathf::MoveTowards(speed_.turnInThrottle, goal, (speed_.lifting ? 5.0f : 2.0f) * dt);
    owner->gasInput = std::min(owner->gasInput, speed_.turnInThrottle);
}

void AICarController::ApplyDenseTraffic() {
    CarController* owner = car();
    if (owner == nullptr || !IsDriving() || !configured_ || StartMatchRunning()) {
        // The scanner is reset while this law is off, so it does not resume from a scan of an
        // earlier situation.
        denseTrafficScanner_.Reset();
        return;
    }
    // Neutral values: if the scan leaves them alone, the minimum and maximum below change nothing.
    float cap = 1.0f;
    float brake = 0.0f;
    denseTrafficScanner_.Step(road(), rigid, GetColliders(), roadSample_, navigator_, denseTrafficSpeed_, cap,
                              minLaneOffset_, maxLaneOffset_, brake);
    owner->gasInput = std::min(owner->gasInput, cap);
    owner->brakeInput = std::max(owner->brakeInput, brake);
}

// For a vehicle that is moving. A gap of 22.5 m closing at 10 m/s leaves 20 m of room and needs
// 2.5 m/s², which only lifts part of the gas.
float AICarController::TrafficStopDeceleration(float gapM, float closingMs) {
    return StopDeceleration(closingMs, std::max(gapM - kTrafficStopGap, kMinStopRoom));
}

// Plans the stop further back than for moving traffic. Inside that distance it returns at least
// the deceleration that takes all gas away, even when the car is not closing; at 2 m/s the 0.25 m
// of room gives 8 m/s², which is full brake.
float AICarController::StandingVehicleDeceleration(float gapM, float closingMs) {
    if (gapM > kStandingStopGap) {
        return StopDeceleration(closingMs, gapM - kStandingStopGap);
    }
    // Within the room: no gas, and the brake for whatever speed is left.
    return std::max(kTrafficBrakeDecel, StopDeceleration(closingMs, kMinStopRoom));
}

// The gas is gone exactly where the brake begins, so they never overlap. 2.75 m/s² gives half gas
// and no brake, 5.25 gives no gas and half brake.
void AICarController::TrafficBrakeInputs(float deceleration, float& gasCap, float& brake) {
    gasCap = 1.0f - engine::Mathf::Clamp01((deceleration - kTrafficLiftDecel) /
                                           (kTrafficBrakeDecel - kTrafficLiftDecel));
    brake = engine::Mathf::Clamp01((deceleration - kTrafficBrakeDecel) /
                                   (kTrafficFullBrakeDecel - kTrafficBrakeDecel));
}

// Works in road coordinates, with left and right as lateral offsets on the same axis for both.
// Returns 0 when the car is not closing or its swept strip misses the vehicle.
float AICarController::PathVehicleDeceleration(const PathCar& car, const PathVehicle& vehicle) {
    const float closing = car.speed - vehicle.speed;
    if (closing <= 0.0f) {
        return 0.0f;
    }
    const float gap = std::max(vehicle.gap, 0.0f);
    // Drift counts for the time to reach the vehicle, but for 0.8 s at most. A gap of 10 m closing
    // at 5 m/s would take 2 s, so a sideways speed of 2 m/s moves the strip 1.6 m, not 4.
    const float drift = car.lateralSpeed * std::min(gap / closing, kPathDriftSeconds);
    // Where the car's body will be when it gets there: a car pulling out from behind a vehicle
    // passes it instead of braking beside it.
    const float left = car.left + drift - kPathSideRoom;
    const float right = car.right + drift + kPathSideRoom;
    if (vehicle.right <= left || vehicle.left >= right) {
        return 0.0f;
    }
    const float room = std::max(gap - kPathStopGap, 0.25f);
    return closing * closing / (2.0f * room);
}

// Measures gaps along the road instead of along the nose, so it also finds vehicles round a bend.
// Returns the hardest stop needed for any of them, or 0.
float AICarController::PathTrafficDeceleration() {
    const engine::LevelGenerator* level = road();
    if (level == nullptr || rigid == nullptr) {
        return 0.0f;
    }
    const engine::Vector3 velocity = rigid->velocity();
    PathCar path;
    path.speed = engine::Vector3::Dot(velocity, roadSample_.forward);
    // A car hardly moving runs up behind nothing: its own extents are not worth measuring then.
    if (path.speed < 1.0f) {
        return 0.0f;
    }
    // The own extents matter only against a vehicle ahead: measured at the first one measured.
    DenseTrafficScanner::Extents own;
    bool ownMeasured = false;
    path.lateralSpeed = engine::Vector3::Dot(velocity, roadSample_.right());
    const engine::Vector3 position = rigid->position();
    // The list is a member reused from step to step, so it has to be emptied before it is filled
    // again.
    pathRunners_.clear();
    TrafficController::GetActiveRunners(pathRunners_);
    float needed = 0.0f;
    for (const engine::Ref<TrafficLaneRunner>& ref : pathRunners_) {
        TrafficLaneRunner* runner = ref.Get();
        // A cheap straight-line test before the projections and measurements. The extra 10 m allow
        // for positions being compared here, while the gap further down runs from nose to tail.
        if (runner == nullptr ||
            engine::Vector3::Distance(runner->transform().position(), position) > kPathReach + 10.0f) {
            continue;
        }
        engine::LevelSegment* segment = nullptr;
        float roadSpeed = 0.0f;
        std::span<const engine::Ref<engine::Collider>> colliders;
        // Oncoming vehicles are the predictor's: here only those the car runs up behind.
        if (!runner->TryGetRoadState(pathSample_, segment, roadSpeed, colliders) || segment == nullptr ||
            roadSpeed < -1.0f) {
            continue;
        }
        // A negative place means the vehicle's segment is not part of this road, so no distance
        // along it can be worked out.
        const int32_t place = level->PositionOf(*segment);
        if (place < 0) {
            continue;
        }
        const double percent = level->LocalToGlobalPercent(place, pathSample_.percent);
        if (percent < roadSample_.percent) {
            continue;
        }
        DenseTrafficScanner::Extents extents;
        if (!DenseTrafficScanner::MeasureExtents(colliders, nullptr, pathSample_, extents)) {
            continue;
        }
        // Without its own extents the car has no nose to measure from, so no gap can be found for
        // this vehicle or a later one, and the search ends.
        if (!ownMeasured) {
            if (!DenseTrafficScanner::MeasureExtents(GetColliders(), rigid, roadSample_, own)) {
                return 0.0f;
            }
            ownMeasured = true;
            path.left = own.minLateral;
            path.right = own.maxLateral;
        }
        PathVehicle vehicle;
        // Road distance between the two reference points, plus the vehicle's rear extent and less
        // the car's front extent. 20 m apart with a rear at -2.2 and a nose at 2.1 leaves 15.7 m.
        vehicle.gap = static_cast<float>(level->CalculateLength(roadSample_.percent, percent)) +
                      extents.minLongitudinal - own.maxLongitudinal;
        if (vehicle.gap < -1.0f || vehicle.gap > kPathReach) {
            continue;  // beside the car already (the side rays' concern) or too far to matter
        }
        vehicle.left = extents.minLateral;
        vehicle.right = extents.maxLateral;
        vehicle.speed = roadSpeed;
        needed = std::max(needed, PathVehicleDeceleration(path, vehicle));
    }
    return needed;
}

// Takes the harder of two views: what the near-centre rays hit, and the vehicles found along the
// road. A vehicle that one of them misses can still be caught by the other.
float AICarController::TrafficAheadDeceleration() {
    if (rigid == nullptr) {
        return 0.0f;
    }
    const engine::Vector3 forward = transform().forward();
    const engine::Vector3 velocity = rigid->velocity();
    float needed = 0.0f;
    // The near-centre rays only: what they hit lies in the car's own path.
    for (int32_t slot = 4; slot < AvoidanceState::kSlots; ++slot) {
        const std::size_t index = static_cast<std::size_t>(slot);
        engine::Collider* collider = avoid_.slotColliders[index];
        if (collider == nullptr || collider->gameObject().layer() == aiWallLayer_) {
            continue;
        }
        const engine::Rigidbody* body = collider->attachedRigidbody();
        // A collider without a rigidbody of its own is looked up among the traffic runners. What
        // still has no body, or is the car itself, gives no speed to compare and is skipped.
        if (body == nullptr) {
            body = oncomingPredictor_.GetRunnerBody(collider);
        }
        if (body == nullptr || body == rigid) {
            continue;
        }
        // Only the speed difference along the nose counts. Whether the vehicle stands is judged by
        // its full speed, so one crossing the path is not taken for a standing one.
        const float closing = engine::Vector3::Dot(forward, velocity - body->velocity());
        const float gap = avoid_.slotDistance[index];
        needed = std::max(needed, body->velocity().magnitude() < kStandingSpeed
                                      ? StandingVehicleDeceleration(gap, closing)
                                      : TrafficStopDeceleration(gap, closing));
    }
    return std::max(needed, PathTrafficDeceleration());
}

void AICarController::ApplyTrafficBrake() {
    CarController* owner = car();
    if (owner == nullptr || menu || owner->reverseGear || !IsDriving() || StartMatchRunning()) {
        return;
    }
    float gasCap = 1.0f;
    float brake = 0.0f;
    // With nothing ahead the deceleration is 0, which gives a cap of 1 and no brake, so the pedals
    // stay as the earlier laws left them.
    TrafficBrakeInputs(TrafficAheadDeceleration(), gasCap, brake);
    owner->gasInput = std::min(owner->gasInput, gasCap);
    owner->brakeInput = std::max(owner->brakeInput, brake);
}

// Below 60 degrees off the road there is no cap. At 90 degrees a car at 4 m/s keeps 0.35 gas to
// bring itself round, and at 8 m/s it gets none until it has slowed.
float AICarController::TurnAroundGasCap(float headingOffDeg, float speedMs) {
    if (headingOffDeg < kTurnAroundDeg) {
        return 1.0f;
    }
    return speedMs < kTurnAroundSpeed ? kTurnAroundGas : 0.0f;
}

void AICarController::ApplyTurnAroundGas() {
    CarController* owner = car();
    if (owner == nullptr || menu || owner->reverseGear || !IsDriving() || StartMatchRunning()) {
        return;
    }
    const engine::Vector3 up = engine::Vector3::Normalize(roadSample_.up);
    const engine::Vector3 nose = engine::Vector3::ProjectOnPlane(transform().forward(), up);
    const engine::Vector3 road = engine::Vector3::ProjectOnPlane(roadSample_.forward, up);
    // A nose or road direction standing upright on the road's plane has no heading left after the
    // projection, and its angle would mean nothing.
    if (nose.magnitude() < 1e-3f || road.magnitude() < 1e-3f) {
        return;
    }
    const float off = engine::Vector3::Angle(nose, road);
    owner->gasInput = std::min(owner->gasInput, TurnAroundGasCap(off, currentSpeed_));
}

// Unlike the other laws it sets the brake outright instead of taking the maximum, so a stronger
// brake written before it is replaced. Its place in the order of calls therefore matters.
void AICarController::ApplyHoldingBack() {
    CarController* owner = car();
    if (owner != nullptr && !menu && !cop && band_.rubberBanding && farSettings_ != nullptr) {
        const OpponentFar& far = *farSettings_;
        const float own = owner->speed;
        bool hold = distanceFromPlayer >= far.distance && own >= far.velocityKMH;
        // A second condition on top of distance and own speed. With an offset of 20 and the player
        // at 90 km/h, the car is held only from 110 km/h, and only above its own minimum; a
        // missing player counts as standing.
        if (hold && far.playerVelocity) {
            const CarController* player = playerCC.Get();
            const float playerSpeed = player != nullptr ? player->speed : 0.0f;
            hold = own >= far.playerVelocityOpponentMinKMH && own >= playerSpeed + far.playerVelocityOffset;
        }
        if (hold) {
            speed_.holdingBack = true;
            owner->gasInput = 0.0f;
            owner->brakeInput = far.brake;
            return;
        }
    }
    speed_.holdingBack = false;
}

// ==== Throttle rise and drive compensation ======================================================

void AICarController::ApplyThrottleCurve() {
    // Limits how fast the gas may rise, while a fall passes at once. It reads the finished gas and
    // brake, so a law that raises the gas after it would get round the limit.
    CarController* owner = car();
    if (owner == nullptr || menu || cop) {
        return;
    }
    if (throttleCurve_ == nullptr || throttleCurve_->length() == 0) {
        speed_.smoothedThrottle = 0.0f;
        return;
    }
    // The curve turns the car's power into the seconds a full rise takes. At 0.5 s and a step of
    // 0.02 s, the gas gains at most 0.04 per step.
    const float rise = throttleCurve_->Evaluate(static_cast<float>(owner->MaxPower()));
    // No rise time means no limit, but the smoothed value still follows the gas, so the ramp
    // starts from the real pedal if it is needed later.
    if (rise <= 0.0f) {
        speed_.smoothedThrottle = engine::Mathf::Clamp01(owner->gasInput);
        return;
    }
    float throttle = engine::Mathf::Clamp01(owner->gasInput);
    // Any brake, reverse or a gear change drops the gas and the stored value to zero, so the rise
    // starts over afterwards.
    if (owner->brakeInput > 0.0f || owner->reverseGear || owner->changingGear) {
        throttle = 0.0f;
    }
    if (throttle > speed_.smoothedThrottle) {
        throttle = std::min(throttle, speed_.smoothedThrottle + engine::Time::fixedDeltaTime() / rise);
    }
    speed_.smoothedThrottle = throttle;
    owner->gasInput = throttle;
}

void AICarController::UpdateDriveCompensation() {
    CarController* owner = car();
    const CarController* player = playerCC.Get();
    // When any of these holds, the multiplier goes straight back to 1 instead of easing, so a
    // torque change does not outlive the case it was meant for.
    const bool inactive = speed_.compensationStrength <= 0.0f || cop || menu || owner == nullptr ||
                          player == nullptr || player == owner || !owner->AIController || !owner->NotPlayer ||
                          !owner->canControl || owner->ExternalRpm || owner->reverseGear || IsWrecked();
    if (inactive) {
        ResetDriveCompensation();
        return;
    }
    // A gear change only pauses the update: the multiplier already set on the car stays, and the
    // drive force is not compared in the middle of a shift.
    if (owner->changingGear || rigid == nullptr) {
        return;
    }
    const engine::Vector3 velocity = rigid->velocity();
    const float speedKmh = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z) * 3.6f;
    // Both forces are estimated at this car's speed, not each at its own, so the ratio compares
    // the cars and not how fast they happen to be going.
    const float own = owner->EstimateDriveForce(speedKmh, owner->currentGear);
    const float theirs = player->EstimateDriveForce(speedKmh, -1);
    float target = 1.0f;
    // Forces of 1 or less would make the ratio meaningless or divide by zero; the target then
    // stays at 1 and the multiplier drifts back to neutral.
    if (own > 1.0f && theirs > 1.0f) {
        // Fades in from 20 to 60 km/h. At 40 km/h with strength 1 the weight is 0.5, so a player
        // with 5000 against 4000 of force gives 1 + 0.25 * 0.5 = 1.125 before the range is
        // applied.
        const float weight = engine::Mathf::Clamp01((speedKmh - 20.0f) / 40.0f) * speed_.compensationStrength;
        target = engine::Mathf::Clamp((theirs / own - 1.0f) * weight + 1.0f, speed_.compensationRange.x,
                                      speed_.compensationRange.y);
    }
    speed_.compensationMultiplier = engine::Mathf::MoveTowards(
        speed_.compensationMultiplier, target, speed_.compensationRate * engine::Time::fixedDeltaTime());
    owner->SetAiTorqueMultiplier(speed_.compensationMultiplier);
}

void AICarController::ResetDriveCompensation() {
    speed_.compensationMultiplier = 1.0f;
    // The value is also handed to the car, since clearing only the stored multiplier would leave
    // the last torque in force.
    if (CarController* owner = car()) {
        owner->SetAiTorqueMultiplier(1.0f);
    }
}

// ==== Failed lane change and menu driving =======================================================

void AICarController::OnLaneChangeFailed() {
    // The navigator lives on its own object and may report while the car is pooled: nothing to cut.
    if (!speed_.failedLaneChangeGasCut || !isActiveAndEnabled()) {
        return;
    }
    // The running cut is stopped before a new one starts, so a second failure gives the full
    // duration again and two cuts never run side by side.
    StopTask(speed_.gasCutTask);
    speed_.gasCutTask = StartTask(FailedLaneChangeGasCut(), "FailedLaneChangeGasCut");
}

engine::Task AICarController::FailedLaneChangeGasCut() {
    // With no settings the duration is 0, and the task ends without waiting for a frame, so the
    // gas is not cut.
    const float duration = navigation_ != nullptr ? navigation_->failedChangeLineZeroGasInputDuration : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }
}

engine::Task AICarController::NumberGen() {
    if (CarController* owner = car()) {
        owner->automaticGear = true;
    }
    // Runs until the task is stopped, drawing a new top speed in km/h every few seconds.
    // WriteInputs uses it through SpeedCapFactor only while limitSpeed is set.
    for (;;) {
        maximumSpeed = engine::Random::Range(120.0f, 300.0f);
        co_await engine::WaitForSeconds{static_cast<float>(engine::Random::Range(1, 8))};
    }
}

}  // namespace zephrin
