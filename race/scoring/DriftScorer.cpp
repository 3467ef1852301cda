/*
 * Scores drifting from one sample per physics step. Step stores the sample and runs the current
 * state (idle, active or timeout), and the host methods let the states switch phase, add points
 * and ask for bonuses. Each change of the total is published at once. With forwardOnly_ set,
 * neither points nor bonuses are paid while the car is behind its furthest road distance.
 * SetBonuses and Configure may come in either order, but Step does nothing without a
 * configuration. Reset starts from zero, while Resume carries on after a pause.
 */
#include "race/scoring/DriftScorer.h"

#include "core/messages/DataRouter.h"
#include "data/gamedata/DriftPointsRecords.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsTypes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace zephrin {

namespace {

// Angles beyond this count one fifth.
constexpr float kFullAngle = 45.0f;
constexpr float kBeyondFullShare = 0.2f;

// A record that is not found is logged once here, at loading; the paying methods then test for
// null and stay silent.
template <typename T>
std::shared_ptr<T> LoadBonus(const GameDataDictionary& data, std::string_view key) {
    std::shared_ptr<T> record;
    if (!GameDataDictExtensions::TryGetCustom(data, key, record)) {
        engine::Log::Error("DriftPointsCalculator: the bonus record '" + std::string(key) +
                           "' was not found; that bonus pays nothing.");
    }
    return record;
}

}  // namespace

DriftBonusRecords DriftBonusRecords::Load(const GameDataDictionary& data) {
    DriftBonusRecords records;
    records.bigAngle = LoadBonus<DPBonusBigAngleData>(data, "DPBonusBigAngle");
    records.bigDrift = LoadBonus<DPBonusBigDriftData>(data, "DPBonusBigDrift");
    records.jump = LoadBonus<DPBonusJumpData>(data, "DPBonusJump");
    records.closeToWall = LoadBonus<DPBonusCloseToWallData>(data, "DPBonusCloseToWall");
    records.collision = LoadBonus<DPBonusCollisionData>(data, "DPBonusCollision");
    return records;
}

// current_ points at a member of this same object, so a copied pointer would lead to another
// scorer's state. It is set here so that it is never null.
DriftScorer::DriftScorer() : idle_(telemetry_, *this), active_(telemetry_, *this), timeout_(*this) {
    current_ = &idle_;
}

void DriftScorer::SetBonuses(DriftBonusRecords bonuses) {
    bonuses_ = std::move(bonuses);
    ConfigureStates();
}

void DriftScorer::Configure(std::shared_ptr<DPCalculatorConfigData> config,
                            const engine::AnimationCurve& speedCurve, float collisionMinNormalSpeed,
                            float collisionTimeout, bool useEventPoints, bool forwardOnly, float fixedDeltaTime) {
    config_ = std::move(config);
    if (config_) {
        config_->PrepareDerivedValues(fixedDeltaTime);
        // A copy: a later change to the record's KoeffAngle has no effect until Configure runs
        // again, whereas MaxDriftAngle is read from the record at each step.
        koeffAngle_ = config_->KoeffAngle;
    }
    speedCurve_ = speedCurve;
    collisionMinNormalSpeed_ = std::max(collisionMinNormalSpeed, 0.0f);
    collisionTimeout_ = std::max(collisionTimeout, 0.0f);
    useEventPoints_ = useEventPoints;
    forwardOnly_ = forwardOnly;
    ConfigureStates();
}

// Runs after either the configuration or the bonuses are replaced, because the states are handed
// raw pointers. config_ and bonuses_ own those records and must keep them alive.
void DriftScorer::ConfigureStates() {
    if (bonuses_.bigAngle) {
        bonuses_.bigAngle->PrepareDerivedValues();
    }
    for (IDriftState* state : {static_cast<IDriftState*>(&idle_), static_cast<IDriftState*>(&active_),
                               static_cast<IDriftState*>(&timeout_)}) {
        state->Configure(config_.get(), bonuses_.bigAngle.get(), bonuses_.jump.get());
    }
}

void DriftScorer::Reset(const DriftSample& present) {
    // Enter, not EnterIdle, so a reset publishes no RaceNoDrift message.
    Enter(idle_);
    totalPoints_ = 0.0f;
    DataRouter::Publish(DataType::RaceDriftPoints, totalPoints_);
    DriftSample start = present;
    start.roadDistance = 0.0;
    telemetry_.current = start;
    telemetry_.previous = start;
    ClearWindows();
    wallCooldown_ = 0.0f;
    // A car that is already inside a wall trigger counts as away from walls until it enters one
    // again.
    currentWall_ = -1;
    externalKoeff_ = 1.0f;
    furthestDistance_ = start.roadDistance;
}

// Step overwrites the current sample as a whole, so what carries over into the next step is the
// pose put into previous. Phase, total, timers and furthest distance are not touched.
void DriftScorer::Resume(const DriftSample& present) {
    telemetry_.current.speed = present.speed;
    telemetry_.current.grounded = present.grounded;
    DriftSample& previous = telemetry_.previous;
    previous.angleCosine = present.angleCosine;
    previous.signedAngle = present.signedAngle;
    previous.velocityDirection = present.velocityDirection;
    previous.forward = present.forward;
    previous.roadDistance = present.roadDistance;
}

void DriftScorer::Step(const DriftSample& sample, float seconds) {
    if (!config_) {
        return;
    }
    telemetry_.current = sample;
    stepSeconds_ = seconds;
    if (forwardOnly_) {
        // Comes before the state's step, so that BehindFurthest already judges this sample against
        // the updated distance.
        TrackFurthest();
    }
    current_->Step(seconds);
    // Last, because the state needs the sample of the step before while it runs.
    telemetry_.previous = telemetry_.current;
}

// Driving back along the road restarts the windows of the sustained bonuses.
void DriftScorer::TrackFurthest() {
    const double distance = telemetry_.current.roadDistance;
    if (distance > furthestDistance_) {
        furthestDistance_ = distance;
    } else if (distance < furthestDistance_) {
        // With a furthest distance of 120, a sample at 119.5 clears the windows, and nothing is
        // paid until the car is back at 120. Standing exactly at 120 changes nothing.
        ClearWindows();
    }
}

bool DriftScorer::BehindFurthest() const {
    return forwardOnly_ && telemetry_.current.roadDistance < furthestDistance_;
}

// Leaves wallCooldown_ running, so reversing does not shorten the wait for the next wall bonus.
void DriftScorer::ClearWindows() {
    bigDriftTime_ = 0.0f;
    bigDriftPoints_ = 0.0f;
    wallTime_ = 0.0f;
}

DriftPhase DriftScorer::Phase() const {
    if (current_ == &active_) {
        return DriftPhase::Active;
    }
    return current_ == &timeout_ ? DriftPhase::Timeout : DriftPhase::Idle;
}

void DriftScorer::Enter(IDriftState& state) {
    // Set before Activate, so a switch made from inside Activate would not be overwritten.
    current_ = &state;
    state.Activate();
}

void DriftScorer::EnterIdle() {
    Enter(idle_);
    DataRouter::Publish(DataType::RaceNoDrift, int32_t{1});
}

void DriftScorer::EnterDrift() {
    Enter(active_);
    DataRouter::Publish(DataType::RaceDrift, int32_t{1});
    bigDriftTime_ = 0.0f;
    bigDriftPoints_ = 0.0f;
    wallTime_ = 0.0f;
    // Unlike ClearWindows, a new drift also drops the cooldown, so its first wall bonus needs only
    // the full time at a wall.
    wallCooldown_ = 0.0f;
}

// A drift ends in a timeout and not directly in idle; without a configuration the timeout is 0 s
// long.
void DriftScorer::StopDrift() {
    EnterTimeout(config_ ? config_->NoDriftTimeoutDuration : 0.0f);
}

// Sets the state by hand, not through Enter, because this Activate takes a length.
void DriftScorer::EnterTimeout(float seconds) {
    current_ = &timeout_;
    timeout_.Activate(seconds);
    DataRouter::Publish(DataType::RaceNoDriftTimeout, timeout_.limit());
}

// The sign is dropped and the maximum applied before the fold at 45: -60 with a maximum of 90
// counts 45 + 15 × 0.2 = 48, with a maximum of 50 it counts 46.
float DriftScorer::CountedAngle(float driftAngleDeg, float maxDriftAngle) {
    const float angle = std::min(std::abs(driftAngleDeg), maxDriftAngle);
    return angle <= kFullAngle ? angle : kFullAngle + (angle - kFullAngle) * kBeyondFullShare;
}

float DriftScorer::PointsPerSecond(float driftAngleDeg, float speedKmh, float koeffAngle, float maxDriftAngle,
                                   const engine::AnimationCurve& speedCurve) {
    return koeffAngle * CountedAngle(driftAngleDeg, maxDriftAngle) * speedCurve.Evaluate(speedKmh);
}

// While the car is behind its furthest distance this returns before the bonus steps too, so the
// wall cooldown stands still as well. Example: a counted angle of 48, both coefficients and the
// speed factor at 1 and a step of 0.02 s add 0.96 points.
void DriftScorer::AddStepPoints() {
    if (BehindFurthest() || !config_) {
        return;
    }
    const DriftSample& now = telemetry_.current;
    const float points =
        externalKoeff_ *
        (stepSeconds_ * PointsPerSecond(now.signedAngle, now.speed, koeffAngle_, config_->MaxDriftAngle, speedCurve_));
    totalPoints_ += points;
    DataRouter::Publish(DataType::RaceDriftPointsPerUpdate, points);
    DataRouter::Publish(DataType::RaceDriftPoints, totalPoints_);
    StepBigDrift(points);
    StepCloseToWall();
}

// Pays when the points gathered over each `Duration` window reach `PointsPerDuration`.
void DriftScorer::StepBigDrift(float points) {
    const DPBonusBigDriftData* bigDrift = bonuses_.bigDrift.get();
    if (bigDrift == nullptr) {
        return;
    }
    bigDriftTime_ += stepSeconds_;
    bigDriftPoints_ += points;
    if (bigDriftTime_ < bigDrift->Duration) {
        return;
    }
    if (bigDriftPoints_ >= static_cast<float>(bigDrift->PointsPerDuration)) {
        Award(bigDrift->Points, bigDrift->EventPoints, DataType::RaceDriftPointsBonusBigDrift);
    }
    // The window restarts whether it paid or not, so windows do not overlap. With Duration 2 and
    // PointsPerDuration 100, 96 points after 2 s pay nothing and are not carried over.
    bigDriftTime_ = 0.0f;
    bigDriftPoints_ = 0.0f;
}

void DriftScorer::StepCloseToWall() {
    const DPBonusCloseToWallData* wall = bonuses_.closeToWall.get();
    if (wall == nullptr) {
        return;
    }
    // Tested before the wall, so the cooldown also runs down away from walls; time at a wall
    // during it does not count. With Duration 1 and Cooldown 3, a car that stays at a wall is paid
    // about every 4 s.
    if (wallCooldown_ > 0.0f) {
        wallCooldown_ -= stepSeconds_;
        return;
    }
    if (currentWall_ == -1) {
        return;
    }
    wallTime_ += stepSeconds_;
    if (wallTime_ >= wall->Duration) {
        Award(wall->Points, wall->EventPoints, DataType::RaceDriftPointsBonusCloseToWall);
        wallTime_ = 0.0f;
        wallCooldown_ = wall->Cooldown;
    }
}

// Bonuses skip the external coefficient and do not count towards the big-drift window. The total
// goes out first, so whoever receives the bonus message has already been sent a total that
// includes it.
void DriftScorer::Award(int32_t points, int32_t eventPoints, DataType message) {
    const int32_t amount = useEventPoints_ ? eventPoints : points;
    totalPoints_ += static_cast<float>(amount);
    DataRouter::Publish(DataType::RaceDriftPoints, totalPoints_);
    DataRouter::Publish(message, amount);
}

void DriftScorer::AwardBigAngleBonus() {
    if (BehindFurthest() || !bonuses_.bigAngle) {
        return;
    }
    Award(bonuses_.bigAngle->Points, bonuses_.bigAngle->EventPoints, DataType::RaceDriftPointsBonusBigAngle);
}

void DriftScorer::AwardJumpBonus() {
    if (BehindFurthest() || !bonuses_.jump) {
        return;
    }
    Award(bonuses_.jump->Points, bonuses_.jump->EventPoints, DataType::RaceDriftPointsBonusJump);
}

void DriftScorer::AwardCollisionBonus() {
    // The phase is tested here because the call comes from a trigger on the road, at any time, and
    // not from a drift state.
    if (current_ != &active_ || BehindFurthest() || !bonuses_.collision) {
        return;
    }
    Award(bonuses_.collision->Points, bonuses_.collision->EventPoints, DataType::RaceDriftPointsBonusCollision);
}

// Only the latest wall is remembered, and wallTime_ is kept, so passing straight from one wall
// into an overlapping one does not restart the window.
void DriftScorer::EnterWall(int32_t wallId) {
    currentWall_ = wallId;
}

void DriftScorer::LeaveWall(int32_t wallId) {
    // After entering wall 7 and then 9, leaving 7 is ignored; leaving 9 ends the stay.
    if (wallId != currentWall_) {
        return;
    }
    currentWall_ = -1;
    wallTime_ = 0.0f;
}

float DriftScorer::LargestNormalSpeed(const engine::Collision& collision) {
    float largest = 0.0f;
    for (const engine::ContactPoint& contact : collision.contacts) {
        // Taken as an absolute value, since the normal may point either way. Only the part along
        // the normal counts: a relative velocity of (20, 0, 3) against the normal (0, 0, 1) gives
        // 3, so a fast scrape can stay below the limit.
        largest = std::max(largest, std::abs(engine::Vector3::Dot(collision.relativeVelocity, contact.normal)));
    }
    return largest;
}

void DriftScorer::Collide(const engine::Collision& collision) {
    // Needed when the limit is 0: the largest speed without contacts is also 0 and would pass the
    // test below.
    if (collision.contacts.empty()) {
        return;
    }
    if (LargestNormalSpeed(collision) >= collisionMinNormalSpeed_) {
        EnterTimeout(collisionTimeout_);
    }
}

}  // namespace zephrin
