/*
 * Ends races and records how they ended. Activate hooks a rule set to its triggers: the published
 * distance, the time-left message, the finish gate's physics step or a crash callback. When a
 * trigger meets the end condition, the handler fills the race type's record in the shared
 * GameContext and only then publishes the result, so an observer of that message reads a complete
 * record; the tutorial just publishes. Deactivate undoes the hooks.
 */
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "race/scoring/DriftPointsCalculator.h"
#include "race/scoring/EnduranceCollisionDetector.h"
#include "race/scoring/EnduranceRaceRules.h"
#include "race/scoring/FreeRideGMRaceRules.h"
#include "race/scoring/FinishLine.h"
#include "race/scoring/FreeRideGMTestRaceRules.h"
#include "race/scoring/OpponentRaceRules.h"
#include "race/scoring/RaceTimer.h"
#include "race/scoring/SinglePlayerRaceRules.h"
#include "race/scoring/TandemRaceRules.h"
#include "race/scoring/TimeRaceRules.h"
#include "race/scoring/TutorialRaceRules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace zephrin {

namespace {

/// The player's drift total truncated toward zero; 0 without a car or a drift scorer.
int32_t PlayerDriftPoints(const GameContext& context) {
    const CarController* car = context.PlayerCar.Get();
    const auto* scorer = car != nullptr ? car->gameObject().GetComponent<DriftPointsCalculator>() : nullptr;
    if (scorer == nullptr || !std::isfinite(scorer->TotalPoints())) {
        return 0;
    }
    // Clamped before the cast, because converting a double outside the int32_t range is undefined.
    // A total of 1299.9 gives 1299 and -3.7 gives -3.
    return static_cast<int32_t>(std::clamp<double>(std::trunc(scorer->TotalPoints()),
                                                   std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

double PublishedDistance() {
    return DataRouter::GetData<double>(DataType::RaceDistance);
}

// Reaching the goal exactly counts: 1000.0 m meets a goal of 1000, 999.9 m does not. A NaN
// distance compares false and ends nothing.
bool GoalReached(int32_t goalMetres) {
    return PublishedDistance() >= static_cast<double>(goalMetres);
}

/// The goal of a level record, or none (logged) without the record.
template <typename Level>
bool GoalOf(const std::shared_ptr<Level>& level, const char* rules, int32_t& goal) {
    if (level == nullptr) {
        engine::Log::Error(std::string(rules) + ": no level record; the race cannot end by distance");
        return false;
    }
    goal = level->GoalDistance;
    return true;
}

// The flag tells Deactivate that there is something to undo. Rules with a second message subscribe
// that one directly, as one flag covers both.
void Subscribe(bool& active, DataType key, const ObserverCallback& callback) {
    active = true;
    DataRouter::Subscribe(key, callback);
}

}  // namespace

// ---- Single player ------------------------------------------------------------------------------

void SinglePlayerRaceRules::Activate() {
    Subscribe(active_, DataType::RaceDistance,
              ObserverCallback::Bind<&SinglePlayerRaceRules::OnRaceDistance>(this));
    DataRouter::Subscribe(DataType::RaceNoTimeLeft,
                          ObserverCallback::Bind<&SinglePlayerRaceRules::OnNoTimeLeft>(this));
}

void SinglePlayerRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&SinglePlayerRaceRules::OnRaceDistance>(this));
    DataRouter::Unsubscribe(DataType::RaceNoTimeLeft,
                            ObserverCallback::Bind<&SinglePlayerRaceRules::OnNoTimeLeft>(this));
}

void SinglePlayerRaceRules::OnRaceDistance() {
    if (!GoalReached(goalDistance_)) {
        return;
    }
    context_.SinglePlayerResult.Result = RaceResult::Ok;
    context_.SinglePlayerResult.DriftPoints = PlayerDriftPoints(context_);
    DataRouter::Publish(DataType::RaceSinglePlayerResult, RaceResult::Ok);
}

// Time running out ends the race whatever the distance; the drift points earned so far are still
// recorded.
void SinglePlayerRaceRules::OnNoTimeLeft() {
    context_.SinglePlayerResult.Result = RaceResult::NoTimeLeft;
    context_.SinglePlayerResult.DriftPoints = PlayerDriftPoints(context_);
    DataRouter::Publish(DataType::RaceSinglePlayerResult, RaceResult::NoTimeLeft);
}

// ---- Tandem -------------------------------------------------------------------------------------

void TandemRaceRules::Activate() {
    Subscribe(active_, DataType::RaceDistance,
              ObserverCallback::Bind<&TandemRaceRules::OnRaceDistance>(this));
    DataRouter::Subscribe(DataType::RaceNoTimeLeft,
                          ObserverCallback::Bind<&TandemRaceRules::OnNoTimeLeft>(this));
}

void TandemRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&TandemRaceRules::OnRaceDistance>(this));
    DataRouter::Unsubscribe(DataType::RaceNoTimeLeft,
                            ObserverCallback::Bind<&TandemRaceRules::OnNoTimeLeft>(this));
}

// Running out of time outranks the points: 5000 points of a required 4000 still end as NoTimeLeft.
// At the goal distance the points decide, and an exact match is enough: 4000 of 4000 is Ok, 3999
// is NotEnoughDriftPoints.
void TandemRaceRules::Finish(int32_t requiredDriftPoints, bool timeOut) {
    TandemResult& result = context_.TandemResult;
    result.DriftPoints = PlayerDriftPoints(context_);
    result.DriftPointsRequired = requiredDriftPoints;
    if (timeOut) {
        result.Result = RaceResult::NoTimeLeft;
    } else {
        result.Result = result.DriftPoints < result.DriftPointsRequired ? RaceResult::NotEnoughDriftPoints
                                                                        : RaceResult::Ok;
    }
    DataRouter::Publish(DataType::RaceTandemResult, result.Result);
}

namespace {

int32_t RequiredTandemPoints(const GameContext& context) {
    if (context.SelectedTandemData == nullptr) {
        engine::Log::Error("TandemRaceRules: no tandem level record; no drift points are required");
        // With a requirement of 0, a total of zero or more ends Ok at the goal, so the race can
        // still be finished.
        return 0;
    }
    return context.SelectedTandemData->GoalDriftPoints;
}

}  // namespace

void TandemRaceRules::OnRaceDistance() {
    if (GoalReached(goalDistance_)) {
        Finish(RequiredTandemPoints(context_), false);
    }
}

void TandemRaceRules::OnNoTimeLeft() {
    Finish(RequiredTandemPoints(context_), true);
}

// ---- Time race ----------------------------------------------------------------------------------

void TimeRaceRules::Activate() {
    Subscribe(active_, DataType::RaceDistance, ObserverCallback::Bind<&TimeRaceRules::OnRaceDistance>(this));
}

void TimeRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&TimeRaceRules::OnRaceDistance>(this));
}

void TimeRaceRules::OnRaceDistance() {
    int32_t goal = 0;
    // The order of the tests matters: GoalOf fills goal, and GoalReached must not run on the
    // initial 0, which a distance of 0 would already meet.
    if (!GoalOf(context_.SelectedTimeRaceData, "TimeRaceRules", goal) || !GoalReached(goal)) {
        return;
    }
    context_.TimeRaceResult.Result = RaceResult::Ok;
    // Read while the goal message is handled, so the duration stands for the moment of finishing.
    context_.TimeRaceResult.Duration = RaceTimer::Elapsed();
    DataRouter::Publish(DataType::RaceTimeRaceResult, RaceResult::Ok);
}

// ---- Global-map road and its test level ---------------------------------------------------------

void FreeRideGMRaceRules::Activate() {
    Subscribe(active_, DataType::RaceDistance,
              ObserverCallback::Bind<&FreeRideGMRaceRules::OnRaceDistance>(this));
}

void FreeRideGMRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&FreeRideGMRaceRules::OnRaceDistance>(this));
}

void FreeRideGMRaceRules::OnRaceDistance() {
    int32_t goal = 0;
    if (!GoalOf(context_.GlobalMapParams.freeRideLevel, "FreeRideGMRaceRules", goal) || !GoalReached(goal)) {
        return;
    }
    FreeRideGMResult& result = context_.FreeRideGMResult;
    result.Result = RaceResult::Ok;
    // The goal is stored, not the published distance, so an overshoot does not show: 3004.2 m on a
    // goal of 3000 is kept as 3000.
    result.Distance = goal;
    result.DriftPoints = PlayerDriftPoints(context_);
    engine::Vector2Int deliveryReward{};
    if (context_.DeliveryActive) {
        // An observer of the delivery message returns its reward by calling keep. The lambda
        // refers to a local of this method, so the call has to happen during Publish; a copy
        // called later would write to a variable that no longer exists.
        const std::function<void(engine::Vector2Int)> keep = [&deliveryReward](engine::Vector2Int reward) {
            deliveryReward = reward;
        };
        DataRouter::Publish(DataType::Race_FreeRideGM_Delivery_RaceSuccess, keep);
    }
    // Written without a delivery as well, so that a reward from an earlier race does not stay in
    // the record.
    result.RewardDeliveryEvent = deliveryReward;
    DataRouter::Publish(DataType::RaceFreeRideGMFinishLine, int32_t{0});
    DataRouter::Publish(DataType::RaceFreeRideGMResult, RaceResult::Ok);
}

void FreeRideGMTestRaceRules::Activate() {
    Subscribe(active_, DataType::RaceDistance,
              ObserverCallback::Bind<&FreeRideGMTestRaceRules::OnRaceDistance>(this));
}

void FreeRideGMTestRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&FreeRideGMTestRaceRules::OnRaceDistance>(this));
}

// Fills the same record and publishes the same result message as the global-map road, but offers
// no delivery and sends no finish-line message.
void FreeRideGMTestRaceRules::OnRaceDistance() {
    int32_t goal = 0;
    if (!GoalOf(context_.SelectedFreeRideGMTestData, "FreeRideGMTestRaceRules", goal) || !GoalReached(goal)) {
        return;
    }
    FreeRideGMResult& result = context_.FreeRideGMResult;
    result.Result = RaceResult::Ok;
    result.Distance = goal;
    result.DriftPoints = PlayerDriftPoints(context_);
    DataRouter::Publish(DataType::RaceFreeRideGMResult, RaceResult::Ok);
}

// ---- Tutorial -----------------------------------------------------------------------------------

void TutorialRaceRules::Activate() {
    // Distance is not watched: time running out is the one trigger of these rules.
    Subscribe(active_, DataType::RaceNoTimeLeft,
              ObserverCallback::Bind<&TutorialRaceRules::OnNoTimeLeft>(this));
}

void TutorialRaceRules::Deactivate() {
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceNoTimeLeft,
                            ObserverCallback::Bind<&TutorialRaceRules::OnNoTimeLeft>(this));
}

void TutorialRaceRules::OnNoTimeLeft() {
    DataRouter::Publish(DataType::RaceTutorialResult, int32_t{0});
}

// ---- Opponent race -----------------------------------------------------------------------------

void OpponentRaceRules::Activate() {
    // Removes a listener left from an earlier Activate, so that one step is not judged twice.
    Deactivate();
    finished_ = false;
    box_ = {};
    entrants_.clear();
    // The player has to be entrant 0, because OnFinishLineStep tells a win from a loss by that
    // index.
    AddEntrant(context_.PlayerCar);
    for (const engine::Ref<CarController>& opponent : context_.OpponentCars) {
        AddEntrant(opponent);
    }
    // The listener captures this and sits in a static event that outlives the rules, so
    // Deactivate, which the destructor also calls, must remove it.
    listener_ = FinishLine::AddStepListener([this](engine::BoxCollider& box) { OnFinishLineStep(box); });
}

void OpponentRaceRules::Deactivate() {
    FinishLine::RemoveStepListener(listener_);
    listener_ = 0;
    entrants_.clear();
    box_ = {};
}

void OpponentRaceRules::AddEntrant(const engine::Ref<CarController>& car) {
    Entrant entrant;
    if (const CarController* live = car.Get()) {
        entrant.body = live->Rigid;
        // Measured once per activation; a collider that changes during the race does not move the
        // nose.
        entrant.nose = NosePoint(*live);
    }
    // A missing car is added too, with an empty body that the step skips. Leaving out a missing
    // player would move the first opponent to index 0 and score its finish as the player's.
    entrants_.push_back(entrant);
}

// Takes the eight corners of the collider's local box into the body's space, bounds them there and
// returns the middle of the front (+z) face. Going through the corners allows for a collider that
// is turned or offset against the body.
engine::Vector3 OpponentRaceRules::NosePoint(const CarController& car) {
    const engine::Rigidbody* body = car.Rigid.Get();
    if (body == nullptr) {
        return engine::Vector3::zero;
    }
    // The car's shape: its mesh collider where it has one, else the solid box on its body. Without
    // either the body's origin finishes, and a car whose origin rides below the road never does.
    const engine::MeshCollider* meshCollider = car.meshCollider.Get();
    const engine::Collider* collider = meshCollider;
    engine::Vector3 lo;
    engine::Vector3 hi;
    if (const engine::Mesh* mesh = meshCollider != nullptr ? meshCollider->sharedMesh().get() : nullptr) {
        lo = mesh->bounds().min();
        hi = mesh->bounds().max();
    } else {
        const std::vector<engine::BoxCollider*> boxes = body->gameObject().GetComponents<engine::BoxCollider>();
        const auto solid = std::find_if(boxes.begin(), boxes.end(), [](const engine::BoxCollider* box) {
            return !box->isTrigger();
        });
        if (solid == boxes.end()) {
            return engine::Vector3::zero;
        }
        collider = *solid;
        lo = (*solid)->center() - (*solid)->size() * 0.5f;
        hi = (*solid)->center() + (*solid)->size() * 0.5f;
    }
    const engine::Transform& bodySpace = body->transform();
    engine::Vector3 min;
    engine::Vector3 max;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner pick the ends: 5 is binary 101, so it takes hi.x, lo.y and hi.z.
        const engine::Vector3 local((corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y,
                                    (corner & 4) != 0 ? hi.z : lo.z);
        const engine::Vector3 point =
            bodySpace.InverseTransformPoint(collider->transform().TransformPoint(local));
        // Corner 0 seeds the bounds; starting from a fixed point such as the origin would pull
        // that point into the box.
        min = corner == 0 ? point : engine::Vector3::Min(min, point);
        max = corner == 0 ? point : engine::Vector3::Max(max, point);
    }
    const engine::Vector3 centre = (min + max) * 0.5f;
    const engine::Vector3 scale = bodySpace.lossyScale();
    // The inverse transform divided the body's scale out, and the step applies only rotation and
    // position to the nose, so the scale is multiplied back in. With z from -2 to 2.4 the front is
    // 0.2 + 2.2 = 2.4, and a z scale of 1.5 puts the nose at 3.6.
    return {centre.x * scale.x, centre.y * scale.y, (centre.z + (max.z - min.z) * 0.5f) * scale.z};
}

// Takes each live car's nose into the box's space and compares it with the point of the step
// before. A car crosses when z goes from below 0 to 0 or more at a point within the box's width
// and height; of the cars that crossed, the smallest step fraction wins.
void OpponentRaceRules::OnFinishLineStep(engine::BoxCollider& box) {
    if (finished_) {
        return;
    }
    const engine::Transform& space = box.transform();
    // Stored points belong to the space of the box they were taken in, so the first step with
    // another box only records positions. Activate empties box_, which makes the first step of a
    // race such a step.
    const bool newBox = box_.Get() != &space;
    box_ = engine::Ref<engine::Transform>(box.transform());
    const engine::Vector3 centre = box.center();
    const engine::Vector3 half = box.size() * 0.5f;
    std::optional<std::size_t> first;
    double firstT = 0.0;
    for (std::size_t i = 0; i < entrants_.size(); ++i) {
        Entrant& entrant = entrants_[i];
        const engine::Rigidbody* body = entrant.body.Get();
        if (body == nullptr) {
            continue;
        }
        const engine::Vector3 p = space.InverseTransformPoint(body->position() + body->rotation() * entrant.nose);
        const engine::Vector3 q = entrant.last;
        // Stored before the tests can skip the car, so the next step compares with this one. A
        // nose that passed beside the box is now at z >= 0 and must come back behind the plane
        // before it can cross again.
        entrant.last = p;
        if (newBox || !(q.z < 0.0f && p.z >= 0.0f)) {
            continue;
        }
        // Fraction of the step at which the nose met z = 0, taking the motion as straight: from -1
        // to 3 it is 1 / 4 = 0.25. The divisor is positive because q.z is below 0 and p.z is not.
        const double t = -static_cast<double>(q.z) / (static_cast<double>(p.z) - q.z);
        const double at = std::clamp(t, 0.0, 1.0);
        // The gate opening is tested where the nose crossed, not where the step ended: x going
        // from 2 to 6 with at = 0.25 gives 3.
        const double x = q.x + (p.x - q.x) * at;
        const double y = q.y + (p.y - q.y) * at;
        if (std::abs(x - centre.x) > half.x || std::abs(y - centre.y) > half.y) {
            continue;
        }
        // Strictly less, so on equal fractions the entrant added earlier keeps the win; a tie with
        // the player goes to the player.
        if (!first || t < firstT) {
            first = i;
            firstT = t;
        }
    }
    if (!first) {
        return;
    }
    finished_ = true;
    context_.OpponentRaceResult.Result = *first == 0 ? RaceResult::Ok : RaceResult::OpponentFinishedFirst;
    DataRouter::Publish(DataType::RaceOpponentRaceResult, context_.OpponentRaceResult.Result);
}

// ---- Endurance ----------------------------------------------------------------------------------

EnduranceRaceRules::EnduranceRaceRules(GameContext& context) : context_(context) {
    // Held for the object's whole life and not tied to active_, so a restart reaches Reset even
    // while the rules are deactivated.
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated,
                          ObserverCallback::Bind<&EnduranceRaceRules::Reset>(this));
}

EnduranceRaceRules::~EnduranceRaceRules() {
    Deactivate();
    DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated,
                            ObserverCallback::Bind<&EnduranceRaceRules::Reset>(this));
}

void EnduranceRaceRules::Activate() {
    // bestDistance_ is kept here, so a second Activate goes on from the distance already reached;
    // Reset is what returns it to 0.
    finished_ = false;
    Subscribe(active_, DataType::RaceDistance,
              ObserverCallback::Bind<&EnduranceRaceRules::OnRaceDistance>(this));
    ArmCrashDetector();
    PublishProgress();
}

void EnduranceRaceRules::Deactivate() {
    // The detector sits on the car and its callback captures this, so it is cleared whether or not
    // the distance message is subscribed.
    if (EnduranceCollisionDetector* detector = detector_.Get()) {
        detector->ClearCallback();
    }
    if (!active_) {
        return;
    }
    active_ = false;
    DataRouter::Unsubscribe(DataType::RaceDistance,
                            ObserverCallback::Bind<&EnduranceRaceRules::OnRaceDistance>(this));
}

void EnduranceRaceRules::Reset() {
    detector_ = {};
    bestDistance_ = 0;
    finished_ = false;
}

void EnduranceRaceRules::ArmCrashDetector() {
    CarController* car = context_.PlayerCar.Get();
    if (car == nullptr) {
        return;
    }
    EnduranceCollisionDetector* detector = car->gameObject().GetComponent<EnduranceCollisionDetector>();
    // An existing detector is armed again, so repeated activations do not pile up components on
    // the car.
    if (detector == nullptr) {
        detector = &car->gameObject().AddComponent<EnduranceCollisionDetector>();
    }
    detector_ = engine::Ref<EnduranceCollisionDetector>(*detector);
    const EnduranceData* level = context_.SelectedEnduranceData.get();
    // Without a level record both limits are 0, and negative values in a record are raised to 0.
    const float minimum = level != nullptr ? level->CrashRelativeVelocity : 0.0f;
    const float grace = level != nullptr ? level->CrashGraceDuration : 0.0f;
    detector->Arm(std::max(minimum, 0.0f), std::max(grace, 0.0f),
                  [this](float impact, engine::Vector3 point, engine::Vector3 normal) { OnCrash(impact, point, normal); });
}

void EnduranceRaceRules::OnCrash(float impactSpeed, engine::Vector3 point, engine::Vector3 normal) {
    if (finished_) {
        return;
    }
    const CarController* car = context_.PlayerCar.Get();
    if (CarCrashDamage* damage = car != nullptr ? car->CrashDamage() : nullptr) {
        const EnduranceData* level = context_.SelectedEnduranceData.get();
        const float limit = level != nullptr ? level->CrashRelativeVelocity : 0.0f;
        // Severity is the impact relative to the level's limit: 12 against 8 gives 1.5. The floor
        // of 1 keeps a missing or zero limit from dividing by zero. A car without crash damage
        // skips the wreck but still ends the race.
        damage->Wreck(point, normal, impactSpeed / std::max(limit, 1.0f));
    }
    Finish(RaceResult::Crashed);
}

void EnduranceRaceRules::OnRaceDistance() {
    // The distance as a float, floored: what the race shows as whole metres.
    const double metres = std::floor(static_cast<double>(static_cast<float>(PublishedDistance())));
    // A NaN or infinite distance counts as 0, which the maximum below turns into no change; the
    // clamp keeps the cast in range.
    const int32_t d =
        std::isfinite(metres)
            ? static_cast<int32_t>(std::clamp<double>(metres, 0.0, std::numeric_limits<int32_t>::max()))
            : 0;
    // Progress never shrinks: after 820 m, driving back to 790 still reports 820.
    bestDistance_ = std::max(bestDistance_, d);
    context_.EnduranceResult.Distance = bestDistance_;
    PublishProgress();
    const EnduranceData* level = context_.SelectedEnduranceData.get();
    // The last rank distance is the goal, which needs the list in rising order. The empty test
    // must come before back(), which is undefined on an empty vector. Without a record or ranks,
    // distance does not end the race.
    if (!finished_ && level != nullptr && !level->RanksDistances.empty() &&
        bestDistance_ >= level->RanksDistances.back()) {
        Finish(RaceResult::Ok);
    }
}

void EnduranceRaceRules::PublishProgress() const {
    EnduranceProgress progress;
    progress.Distance = bestDistance_;
    if (const EnduranceData* level = context_.SelectedEnduranceData.get()) {
        // The two lists are read in parallel, so the shorter one sets the limit.
        const std::size_t n = std::min(level->RanksDistances.size(), level->RanksNames.size());
        for (std::size_t i = 0; i < n; ++i) {
            // Picks the first rank still ahead. With ranks at 500 and 1000, a distance of 500 has
            // reached the first and shows 1000 as next; past the last rank the fields keep their
            // defaults.
            if (bestDistance_ < level->RanksDistances[i]) {
                progress.NextRankName = level->RanksNames[i];
                progress.NextRankDistance = level->RanksDistances[i];
                break;
            }
        }
    }
    DataRouter::Publish(DataType::RaceEnduranceProgress, progress);
}

void EnduranceRaceRules::FinishWithDistance(int32_t metres) {
    if (finished_) {
        return;
    }
    // The given distance can raise the best one but not lower it: 650 after a best of 700 leaves
    // 700, and a negative value counts as 0.
    bestDistance_ = std::max(bestDistance_, std::max(metres, 0));
    Finish(RaceResult::Ok);
}

void EnduranceRaceRules::Finish(RaceResult result) {
    if (finished_) {
        return;
    }
    // Set before publishing, so a call that comes back here while the message is handled finds the
    // race ended. The first result stands.
    finished_ = true;
    context_.EnduranceResult.Result = result;
    context_.EnduranceResult.Distance = bestDistance_;
    DataRouter::Publish(DataType::RaceEnduranceResult, result);
}

}  // namespace zephrin
