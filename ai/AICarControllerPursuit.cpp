// Police pursuit: whom the cop chases, its role in the chase, the manoeuvres beside and in front
// of the target and the speed that keeps the role's gap.
#include "ai/AICarController.h"

#include "ai/IOpponentProximity.h"
#include "ai/navigation/IOpponentNavigator.h"
#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "engine/level/LevelGenerator.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "world/roads/RoadProjection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace zephrin {

namespace {

/// m; the road gap each role keeps to the target: trailing, close behind, alongside.
constexpr std::array<float, 3> kRoleGap{18.0f, 9.0f, 1.0f};
/// m; farther than this from the target the cop only closes in.
constexpr float kRoleRange = 40.0f;
constexpr float kRoleFirstPause = 4.0f;
/// m; a manoeuvre starts only inside this gap window (behind is negative).
constexpr float kManoeuvreBehind = -15.0f;
constexpr float kManoeuvreAhead = 35.0f;
/// m; a cop this far ahead of the target cuts in front of it.
constexpr float kCutOffGap = 5.0f;
constexpr float kBesideOffset = 3.0f;
constexpr float kBesideReached = 0.75f;
constexpr float kExtraBrakingSeconds = 1.25f;
/// m to the side under which a police car covers its target (as for blocking).
constexpr float kInLineLateral = 2.2f;
/// m; behind its target and in line with it, a police car keeps this road gap instead of its role's,
/// so that it starts its manoeuvre from here rather than shoving the target from behind.
constexpr float kTailGap = 12.0f;
/// s; a manoeuvre holds the role cycle this long at most: boxed in straight in front of its target,
/// a cop never gets beside it, and the role that slows it for the target would hold both for good.
constexpr double kManoeuvreHoldMax = 4.0;

/// m, police car centre ahead of the car's: from there its rear quarter is beside the car's nose, up
/// to its rear bumper at the car's nose.
constexpr float kCutInAheadMin = 0.5f;
constexpr float kCutInAheadMax = 5.0f;
/// m; a car already out in its lane's outer half is caught late: the police car has slid on past its
/// nose but still holds it yawed out, so the brake reaches this far.
constexpr float kCutInLateAheadMax = 6.5f;
/// m the police car sits further in than the car: their sides touch or nearly do.
constexpr float kCutInInnerMin = 0.2f;
constexpr float kCutInInnerMax = 2.3f;
/// m inside the outermost lane's centre where the brake starts; full from the centre outward.
constexpr float kCutInBand = 0.5f;
/// m/s toward the edge: a car riding along with a police car beside it keeps its line; one shoved out
/// moves out faster than this, and fully brakes from the second.
constexpr float kCutInDriftMin = 0.3f;
constexpr float kCutInDriftFull = 1.0f;
/// m; the search box reaches this far past the window either way, so a police car's body is found
/// whole.
constexpr float kCarHalfLength = 2.5f;

double GameNow() {
    return engine::Time::time();
}

/// The pause before the next role change once the new role is taken.
float RolePause(int32_t role) {
    return role == 0 ? engine::Random::Range(3.0f, 4.0f) : engine::Random::Range(2.0f, 3.0f);
}

engine::Vector3 PositionOf(const CarController& car) {
    return car.Rigid ? car.Rigid->position() : car.transform().position();
}

const std::vector<engine::Ref<AICarController>>& NoOpponents() {
    static const std::vector<engine::Ref<AICarController>> none;
    return none;
}

}  // namespace

// ==== Target ====================================================================================

CarController* AICarController::GetPursuitTargetCar() const {
    if (const AICarController* leader = PursuitLeader()) {
        return leader->car();
    }
    return playerCC.Get();
}

const engine::SplineSample* AICarController::GetPursuitTargetSample() const {
    if (PursuitLeader() != nullptr) {
        return &pursuit_.leaderSample;
    }
    const RoadProjection* projection = projectedPlayer.Get();
    return projection != nullptr ? &projection->sample() : nullptr;
}

bool AICarController::PursuitLateral(float& target, float& own) const {
    const CarController* targetCar = GetPursuitTargetCar();
    const engine::SplineSample* sample = GetPursuitTargetSample();
    if (targetCar == nullptr || sample == nullptr) {
        return false;
    }
    const engine::Vector3 ownPosition = rigid != nullptr ? rigid->position() : carTransform().position();
    target = engine::Vector3::Dot(PositionOf(*targetCar) - sample->position, sample->right());
    own = engine::Vector3::Dot(ownPosition - roadSample_.position, roadSample_.right());
    return true;
}

// ==== Leader and role ===========================================================================

void AICarController::ResetPursuit() {
    const double now = GameNow();
    pursuit_.leader = nullptr;
    pursuit_.leaderRef.Reset();
    pursuit_.leaderUntil = 0.0;
    pursuit_.leaderChoice = false;
    pursuit_.pursuitGap = 0.0f;
    RestorenNavigationOffset();
    pursuit_.copBrake = 0.0f;
    pursuit_.extraBraking = false;
    pursuit_.cutOffAnnounced = false;
    pursuit_.role = 0;
    pursuit_.side = 1;
    pursuit_.extraBrakingEnd = 0.0;
    pursuit_.nextRoleChange = now + kRoleFirstPause;
    pursuit_.nextOffsetTime = now + 0.5;
}

bool AICarController::CanLead(const AICarController* driver) const {
    if (driver == nullptr || !driver->isActiveAndEnabled() || driver->cop || driver->menu) {
        return false;
    }
    const CarController* led = driver->car();
    return led != nullptr && led->canControl && driver->rigid != nullptr && !driver->IsWrecked();
}

void AICarController::SetPursuitLeader(AICarController* leader) {
    RestorenNavigationOffset();
    pursuit_.leader = leader;
    pursuit_.leaderRef = engine::Ref<AICarController>(leader);
    pursuit_.leaderUntil = 0.0;
    pursuit_.copBrake = 0.0f;
    pursuit_.role = 0;
    const double now = GameNow();
    pursuit_.nextRoleChange = now + kRoleFirstPause;
    pursuit_.nextOffsetTime = now;
}

void AICarController::ChoosePursuitLeader() {
    const double now = GameNow();
    const CarController* own = car();
    const CarController* player = playerCC.Get();
    const bool following = pursuit_.leaderUntil > 0.0 || pursuit_.leader != nullptr;
    if (menu || player == nullptr || !projectedPlayer || own == nullptr || own->reverseGear) {
        if (following) {
            SetPursuitLeader(nullptr);
        }
        pursuit_.pursuitGap = distanceFromPlayer;
        return;
    }
    const std::vector<engine::Ref<AICarController>>& opponents =
        proximity_ ? proximity_->Opponents() : NoOpponents();

    if (pursuit_.leaderUntil > 0.0) {
        AICarController* leader = PursuitLeader();
        const bool listed =
            leader != nullptr && std::any_of(opponents.begin(), opponents.end(),
                                             [leader](const auto& ref) { return ref.Get() == leader; });
        if (!listed || now >= pursuit_.leaderUntil || !CanLead(leader)) {
            SetPursuitLeader(nullptr);
        }
    } else {
        const engine::Vector3 ownPosition = rigid != nullptr ? rigid->position() : transform().position();
        const float playerDistance = (PositionOf(*player) - ownPosition).magnitude();
        AICarController* candidate = nullptr;
        float nearest = playerDistance;
        for (const engine::Ref<AICarController>& ref : opponents) {
            AICarController* other = ref.Get();
            if (other == nullptr || other == this || !CanLead(other) || other->car() == player) {
                continue;
            }
            const float distance = (other->rigid->position() - ownPosition).magnitude();
            if (distance < nearest) {
                nearest = distance;
                candidate = other;
            }
        }
        if (candidate == nullptr) {
            pursuit_.leaderChoice = false;
        } else if (!pursuit_.leaderChoice) {
            // One draw per candidate sighting: a lost draw is not retried until no one is near.
            pursuit_.leaderChoice = true;
            if (engine::Random::value() < 0.5f) {
                SetPursuitLeader(candidate);
                pursuit_.leaderUntil = now + engine::Random::Range(10.0f, 30.0f);
            }
        }
    }

    const AICarController* leader = PursuitLeader();
    const engine::LevelGenerator* generator = road();
    if (leader != nullptr && leader->rigid != nullptr && generator != nullptr) {
        generator->Project(leader->rigid->position(), pursuit_.leaderSample, pursuit_.leaderHint);
        const double a = roadSample_.percent;
        const double b = pursuit_.leaderSample.percent;
        const auto length = static_cast<float>(generator->CalculateLength(std::min(a, b), std::max(a, b)));
        pursuit_.pursuitGap = a >= b ? length : -length;
    } else {
        pursuit_.pursuitGap = distanceFromPlayer;
    }
}

void AICarController::CyclePursuitRole() {
    const double now = GameNow();
    if (std::fabs(pursuit_.pursuitGap) > kRoleRange) {
        RestorenNavigationOffset();
        pursuit_.role = 0;
        pursuit_.nextRoleChange = now + kRoleFirstPause;
        return;
    }
    const bool manoeuvreOnItsWay =
        pursuit_.offsetActive && !pursuit_.beside && now < pursuit_.manoeuvreSince + kManoeuvreHoldMax;
    if (pursuit_.extraBraking || manoeuvreOnItsWay) {
        return;  // a manoeuvre on its way is finished first
    }
    if (now >= pursuit_.nextRoleChange) {
        RestorenNavigationOffset();
        pursuit_.role = (pursuit_.role + 1) % 3;
        pursuit_.nextRoleChange = now + RolePause(pursuit_.role);
    }
}

// ==== Lateral manoeuvre =========================================================================

float AICarController::GetPursuitOffset(bool& active) const {
    // The navigator's per-step query is what moves the manoeuvre on.
    return const_cast<AICarController*>(this)->UpdatePursuitOffset(active);
}

float AICarController::UpdatePursuitOffset(bool& active) {
    active = pursuit_.offsetActive;
    if (!cop) {
        return pursuit_.offset;
    }
    const CarController* own = car();
    float target = 0.0f;
    float lateral = 0.0f;
    if (menu || !projectedPlayer || own == nullptr || own->reverseGear || !PursuitLateral(target, lateral)) {
        RestorenNavigationOffset();
        active = false;
        return pursuit_.offset;
    }
    const double now = GameNow();
    const float gap = pursuit_.pursuitGap;
    if (!pursuit_.offsetActive) {
        if (now < pursuit_.nextOffsetTime || gap < kManoeuvreBehind || gap > kManoeuvreAhead) {
            return pursuit_.offset;
        }
        StartPursuitManoeuvre(target, lateral, gap);
    }
    if (!pursuit_.cutOff && pursuit_.beside && pursuit_.role != 2 && gap >= kCutOffGap) {
        pursuit_.beside = false;
        pursuit_.cutOff = true;
        pursuit_.manoeuvreSince = now;
        if (navigator_ != nullptr) {
            navigator_->BeginLaneChange();
        }
    }
    // Said once per manoeuvre, when the cut-off begins; a flank is never announced.
    if (pursuit_.cutOff && !pursuit_.cutOffAnnounced) {
        pursuit_.cutOffAnnounced = true;
        if (PursuitLeader() == nullptr) {
            DataRouter::Publish(DataType::Race_Cop_CutOff, int32_t{0});
        }
    }
    const float right = maxLaneOffset_ - target;
    const float left = target - minLaneOffset_;
    const float room = pursuit_.side > 0 ? right : left;
    const float other = pursuit_.side > 0 ? left : right;
    if (!pursuit_.cutOff && room < other && room < 2.5f) {
        pursuit_.side = -pursuit_.side;
    }
    const float beside = pursuit_.cutOff ? 0.0f : kBesideOffset * static_cast<float>(pursuit_.side);
    pursuit_.offset = engine::Mathf::Clamp(target + beside, minLaneOffset_, maxLaneOffset_);
    if (!pursuit_.beside && std::fabs(lateral - pursuit_.offset) <= kBesideReached) {
        pursuit_.beside = true;
        pursuit_.nextRoleChange = now + RolePause(pursuit_.role);
    }
    active = true;
    return pursuit_.offset;
}

void AICarController::StartPursuitManoeuvre(float target, float own, float gap) {
    pursuit_.offsetActive = true;
    pursuit_.beside = false;
    pursuit_.cutOff = pursuit_.role != 2 && gap >= kCutOffGap;
    pursuit_.manoeuvreSince = GameNow();
    if (navigator_ != nullptr) {
        navigator_->BeginLaneChange();
    }
    if (std::fabs(own - target) <= 0.5f) {
        // Right behind the target: pass on the side with more road.
        pursuit_.side = maxLaneOffset_ - target >= target - minLaneOffset_ ? 1 : -1;
    } else {
        pursuit_.side = own - target > 0.0f ? 1 : -1;
    }
}

void AICarController::RestorenNavigationOffset() {
    if (!pursuit_.offsetActive) {
        return;
    }
    pursuit_.offset = 0.0f;
    pursuit_.offsetActive = false;
    pursuit_.extraBraking = false;
    pursuit_.extraBrakingEnd = 0.0;
    pursuit_.cutOffAnnounced = false;
    pursuit_.beside = false;
    pursuit_.cutOff = false;
    pursuit_.nextOffsetTime = GameNow() + engine::Mathf::Clamp(copPeriod * 0.5f, 0.5f, 1.2f);
    if (navigator_ != nullptr) {
        navigator_->EndLaneChange();
    }
}

// ==== Speed =====================================================================================

bool AICarController::PursuitBlocks(float gap, float lead, float lateralGap) {
    return gap >= 4.0f && gap <= 26.0f && gap - lead >= 6.0f && lateralGap < 2.2f;
}

void AICarController::UpdateExtraBraking(bool blocks, float gap) {
    const double now = GameNow();
    if (pursuit_.extraBraking) {
        if (!blocks || now >= pursuit_.extraBrakingEnd) {
            RestorenNavigationOffset();
        }
    } else if (blocks && gap >= 6.0f) {
        pursuit_.extraBraking = true;
        pursuit_.extraBrakingEnd = now + kExtraBrakingSeconds;
        CancelInvoke("RestorenNavigationOffset");
        if (PursuitLeader() == nullptr) {
            DataRouter::Publish(DataType::Race_Cop_AdditionalBraking, int32_t{0});
        }
    }
}

float AICarController::PursuitSpeedGoal(float targetSpeed, float gap, float lead, float desiredGap,
                                        float lateralGap, bool extraBraking) {
    if (extraBraking) {
        return std::max(targetSpeed - 7.0f, 0.0f);
    }
    // The role's gap lies ahead of the target; closing on it from straight behind runs into its tail
    // at the full closing speed.
    const float wanted = gap < 0.0f && lateralGap < kInLineLateral ? -kTailGap : desiredGap;
    return std::max(targetSpeed + engine::Mathf::Clamp(0.65f * (wanted - (gap - lead)), -8.0f, 12.0f), 0.0f);
}

void AICarController::ApplyPursuitSpeed() {
    CarController* own = car();
    const CarController* target = GetPursuitTargetCar();
    const engine::SplineSample* targetSample = GetPursuitTargetSample();
    float targetLateral = 0.0f;
    float ownLateral = 0.0f;
    if (!cop || menu || own == nullptr || rigid == nullptr || target == nullptr || !target->Rigid ||
        !projectedPlayer || targetSample == nullptr || own->reverseGear ||
        !PursuitLateral(targetLateral, ownLateral)) {
        pursuit_.copBrake = 0.0f;
        pursuit_.extraBraking = false;
        return;
    }
    const float gap = pursuit_.pursuitGap;
    const float speed = std::max(engine::Vector3::Dot(rigid->velocity(), roadSample_.forward), 0.0f);
    const float targetSpeed =
        std::max(engine::Vector3::Dot(target->Rigid->velocity(), targetSample->forward), 0.0f);
    const float overtaking = std::max(targetSpeed - speed, 0.0f);
    // The road the faster target gains while the cop reacts.
    const float lead = 1.5f * overtaking + 0.25f * overtaking * overtaking;
    const bool blocks = pursuit_.offsetActive && pursuit_.cutOff && pursuit_.beside &&
                        PursuitBlocks(gap, lead, std::fabs(targetLateral - ownLateral));

    UpdateExtraBraking(blocks, gap);

    const float desiredGap = kRoleGap[static_cast<std::size_t>(std::clamp(pursuit_.role, 0, 2))];
    const float goal = PursuitSpeedGoal(targetSpeed, gap, lead, desiredGap,
                                        std::fabs(targetLateral - ownLateral), pursuit_.extraBraking);
    const float brakeGoal = engine::Mathf::Clamp01((speed - goal - 0.5f) * 0.125f) * 0.6f;
    pursuit_.copBrake =
        engine::Mathf::MoveTowards(pursuit_.copBrake, brakeGoal, 2.0f * engine::Time::fixedDeltaTime());
    own->brakeInput = std::max(own->brakeInput, pursuit_.copBrake);
    own->boostInput = 1.0f;
    if (pursuit_.copBrake > 0.01f) {
        own->gasInput = 0.0f;
    } else {
        own->gasInput = std::min(own->gasInput, engine::Mathf::Clamp01((goal - speed) / 3.0f));
    }
}

// ==== Pursued: a police car cutting in ===========================================================

namespace {

/// How exposed (0..1) the car is to a police car shoving it off: out in its outermost lane and moving
/// toward the edge. Where police stand does not matter to it, so a car that is not exposed skips the
/// search for them.
float CutInExposure(float lateral, float lateralSpeed, float outerLane) {
    const float side = lateral >= 0.0f ? 1.0f : -1.0f;
    const float band = engine::Mathf::Clamp01((std::fabs(lateral) - (outerLane - kCutInBand)) / kCutInBand);
    const float drift =
        engine::Mathf::Clamp01((lateralSpeed * side - kCutInDriftMin) / (kCutInDriftFull - kCutInDriftMin));
    return band * drift;
}

}  // namespace

float AICarController::PoliceCutInBrake(float lateral, float lateralSpeed, float policeLateral,
                                        float policeAheadM, float outerLane) {
    const bool late = std::fabs(lateral) >= outerLane + kCutInBand;
    if (policeAheadM < kCutInAheadMin || policeAheadM > (late ? kCutInLateAheadMax : kCutInAheadMax)) {
        return 0.0f;
    }
    const float side = lateral >= 0.0f ? 1.0f : -1.0f;
    const float inner = (lateral - policeLateral) * side;
    if (inner < kCutInInnerMin || inner > kCutInInnerMax) {
        return 0.0f;
    }
    return CutInExposure(lateral, lateralSpeed, outerLane);
}

void AICarController::ApplyPoliceCutInBrake() {
    CarController* owner = car();
    if (cop || menu || owner == nullptr || owner->reverseGear || rigid == nullptr || !IsDriving() ||
        aiVehicleLayer_ < 0) {
        return;
    }
    const engine::Vector3 right = roadSample_.right();
    const engine::Vector3 position = rigid->position();
    const float lateral = engine::Vector3::Dot(position - roadSample_.position, right);
    const float lateralSpeed = engine::Vector3::Dot(rigid->velocity(), right);
    const float outerLane = lateral >= 0.0f ? maxLaneOffset_ : -minLaneOffset_;
    if (CutInExposure(lateral, lateralSpeed, outerLane) <= 0.0f) {
        return;
    }
    const engine::Vector3 ahead = roadSample_.forward * ((kCutInAheadMin + kCutInLateAheadMax) * 0.5f);
    const engine::Vector3 halfSize(kCutInInnerMax + 1.0f, 1.0f,
                                   (kCutInLateAheadMax - kCutInAheadMin) * 0.5f + kCarHalfLength);
    std::array<engine::Collider*, 8> found{};
    const int count = engine::Physics::OverlapBoxNonAlloc(
        position + ahead, halfSize, found, engine::Quaternion::LookRotation(roadSample_.forward),
        1 << aiVehicleLayer_);
    float brake = 0.0f;
    for (int i = 0; i < count; ++i) {
        const engine::Collider* collider = found[static_cast<std::size_t>(i)];
        engine::Rigidbody* body = collider != nullptr ? collider->attachedRigidbody() : nullptr;
        if (body == nullptr || body == rigid) {
            continue;
        }
        const AICarController* other = body->GetComponent<AICarController>();
        if (other == nullptr || other == this || !other->cop) {
            continue;
        }
        const engine::Vector3 offset = body->position() - position;
        brake = std::max(
            brake, PoliceCutInBrake(lateral, lateralSpeed, lateral + engine::Vector3::Dot(offset, right),
                                    engine::Vector3::Dot(offset, roadSample_.forward), outerLane));
    }
    if (brake > 0.0f) {
        owner->gasInput = 0.0f;
        owner->brakeInput = std::max(owner->brakeInput, brake);
    }
}

}  // namespace zephrin
