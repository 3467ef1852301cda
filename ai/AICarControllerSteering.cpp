#include "ai/AICarController.h"

#include "ai/IOpponentProximity.h"
#include "ai/navigation/IOpponentNavigator.h"
#include "car/CarController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zephrin {

namespace {

/// Degrees: only small errors are damped, and only while they shrink no faster than this per second.
constexpr float kDampMaxError = 12.0f;
constexpr float kDampMaxRate = 120.0f;
constexpr float kDampRateTimeConstant = 0.08f;

/// Metres from the road's edge to the car's centre: the edge guard starts (the outer lanes' centres
/// lie further in) and holds fully (the car's side is about at the edge).
constexpr float kEdgeGuardFromEdge = 2.4f;
constexpr float kEdgeGuardFullFromEdge = 1.2f;
constexpr float kEdgeGuardMinBand = 0.6f;
/// s: how far ahead the edge guard looks along the car's drift toward the edge. A car swerving out
/// at speed crosses the band in less than this; judged by where it is, the guard comes too late.
constexpr float kEdgeGuardLeadSeconds = 0.5f;
/// m from the edge: the side push starts to give way to it (the outer lanes' centres, on the coast road).
constexpr float kSidePushEdgeFromEdge = 2.6f;
/// The drift toward the edge a car can still take out: its side may come this close to the edge (m),
/// the wheels and the body need this long to turn the car back (s), and it then sheds its sideways
/// speed at this rate (m/s², well inside the grip: in a bend most of that is already spent).
constexpr float kDriftSideFromCentre = 1.0f;
constexpr float kDriftReactSeconds = 0.25f;
constexpr float kDriftLateralDecel = 3.0f;
/// m: the guard comes in over this much room before the distance needed is reached.
constexpr float kDriftBand = 0.5f;
constexpr float kDriftBrake = 0.8f;
/// m/s: slower, the car is creeping and the edge trap's stop and back-out take over.
constexpr float kDriftMinSpeed = 3.0f;

/// 0 up to `fromEdge` metres from the edge (or the outer lane's centre, if that lies further out), 1
/// once the car's side is about at the edge; measured outward on the car's side of the road.
float EdgeBandWeight(float lateral, float halfWidth, float minLaneOffset, float maxLaneOffset, float fromEdge) {
    if (halfWidth <= kEdgeGuardFullFromEdge) {
        return 0.0f;
    }
    const float out = std::abs(lateral);
    const float lane = lateral >= 0.0f ? std::max(maxLaneOffset, 0.0f) : std::max(-minLaneOffset, 0.0f);
    const float start = std::max(halfWidth - fromEdge, lane);
    const float full = std::max(halfWidth - kEdgeGuardFullFromEdge, start + kEdgeGuardMinBand);
    return engine::Mathf::Clamp01((out - start) / (full - start));
}

/// m: the chord to the steering aim keeps its middle this far inside the road's edge (the car's half
/// width and a margin), moving the aim in by at most the second.
constexpr float kChordEdgeMargin = 1.6f;
constexpr float kChordMaxShift = 3.0f;

/// m from the car's side to a vehicle alongside: the flank guard starts and holds fully.
constexpr float kFlankGuardGap = 1.2f;
constexpr float kFlankGuardFullGap = 0.3f;
/// m/s: below it the car creeps round things and may come close to them.
constexpr float kFlankGuardMinSpeed = 3.0f;
/// m: the searched space beside the car, from its centre outward and either way lengthwise.
constexpr float kFlankReach = 2.4f;
constexpr float kFlankHalfLength = 3.0f;

/// m/s²: the sideways pull a road car's tires give with some margin, and the front slip angle in
/// degrees they hold near their peak; together they bound the lock worth asking for at speed.
constexpr float kSteerGripLateralAccel = 8.5f;
constexpr float kSteerGripSlipDeg = 6.0f;
/// m: used when the car's wheels cannot be measured.
constexpr float kDefaultWheelbase = 2.6f;

/// Degrees of the steering helper counted as its share in a steady bend.
constexpr float kBendHelperShareDeg = 3.0f;
/// s: the course hold takes a drift across the road out in about this time; the trim's learning time
/// and its largest value (input units).
constexpr float kCourseHoldSeconds = 0.5f;
constexpr float kBendTrimSeconds = 0.5f;
constexpr float kBendTrimMax = 0.05f;
/// m: the course hold takes the road's bend over this stretch ahead of the car: the bend under it.
/// The mean bend to the target leads the car by half the look distance; held to it, the car turns in
/// early and runs wide late, and drifts across its lane through an S-bend.
constexpr float kHoldBendSpan = 2.0f;
/// Bounds the car's line's radius at this share of the middle's, for a car far inside a tight bend.
constexpr float kHoldBendMinRadiusShare = 0.5f;


float WrapDegrees(float angle) {
    float wrapped = std::fmod(angle, 360.0f);
    if (wrapped <= -180.0f) {
        wrapped += 360.0f;
    } else if (wrapped > 180.0f) {
        wrapped -= 360.0f;
    }
    return wrapped;
}

}  // namespace

float AICarController::DampHeadingError(SteeringState& state, bool& primed, float error, float dt,
                                        double now) {
    if (!primed || now <= state.lastHeadingTime || dt <= 0.0f) {
        state.lastHeadingError = error;
        state.lastHeadingTime = now;
        primed = true;
        state.smoothedErrorRate = 0.0f;
        return error;
    }
    const float previous = state.lastHeadingError;
    const double previousTime = state.lastHeadingTime;
    state.lastHeadingError = error;
    state.lastHeadingTime = now;
    const bool sameSign = error * previous > 0.0f;
    const bool fresh = now - previousTime <= 1.5 * static_cast<double>(dt) + 1e-9;
    if (sameSign && fresh && std::abs(error) < kDampMaxError && std::abs(previous) < kDampMaxError) {
        const float rate = WrapDegrees(error - previous) / dt;
        // Only a shrinking error is damped: the car is already turning toward the target.
        if (rate * error < 0.0f && std::abs(rate) <= kDampMaxRate) {
            state.smoothedErrorRate += engine::Mathf::Clamp01(1.0f - std::exp(-dt / kDampRateTimeConstant)) *
                                       (rate - state.smoothedErrorRate);
            const float reduction =
                std::min(std::abs(state.smoothedErrorRate) * 0.035f, std::abs(error) * 0.15f) *
                (1.0f - std::abs(error) / kDampMaxError);
            return engine::Mathf::MoveTowards(error, 0.0f, reduction);
        }
    }
    state.smoothedErrorRate = 0.0f;
    return error;
}

float AICarController::ChordAimShift(float midLateral, float halfWidth) {
    const float limit = halfWidth - kChordEdgeMargin;
    if (limit <= 0.0f) {
        return 0.0f;
    }
    return std::min(std::max(std::abs(midLateral) - limit, 0.0f) * 2.0f, kChordMaxShift);
}

engine::Vector3 AICarController::SteeringAim(engine::Vector3 position, engine::Vector3 target) {
    const engine::LevelGenerator* level = road();
    const float halfWidth = RoadHalfWidth();
    engine::SplineSample middle;
    const engine::Vector3 mid = (position + target) * 0.5f;
    if (level == nullptr || halfWidth <= 0.0f || !level->Project(mid, middle, steer_.aimHint)) {
        return target;
    }
    const engine::Vector3 right = middle.right();
    const float lateral = engine::Vector3::Dot(mid - middle.position, right);
    const float shift = ChordAimShift(lateral, halfWidth);
    return shift > 0.0f ? target - right * (lateral >= 0.0f ? shift : -shift) : target;
}

float AICarController::BendFollowSteer(float curvature, float wheelbaseM, float helperDeg, float steerAngleDeg) {
    if (steerAngleDeg <= 0.0f || wheelbaseM <= 0.0f) {
        return 0.0f;
    }
    // In a steady bend the helper takes a degree or two off the wheels; more than that is it
    // catching a slide, which is left to it.
    const float helper = engine::Mathf::Clamp(helperDeg, -kBendHelperShareDeg, kBendHelperShareDeg);
    const float wheelDeg = std::atan(curvature * wheelbaseM) * engine::Mathf::Rad2Deg;
    return engine::Mathf::Clamp((wheelDeg - helper) / steerAngleDeg, -1.0f, 1.0f);
}

float AICarController::CourseHoldSteer(float curvature, float speedMs, float yawRate, float acrossMs,
                                       float wheelbaseM, float steerAngleDeg) {
    if (steerAngleDeg <= 0.0f || wheelbaseM <= 0.0f) {
        return 0.0f;
    }
    const float speed = std::max(speedMs, 1.0f);
    // The turn rate that follows the road and takes the drift across it out in about half a second.
    const float wanted = speed * curvature - acrossMs / speed / kCourseHoldSeconds;
    return (wanted - yawRate) * wheelbaseM / speed * engine::Mathf::Rad2Deg / steerAngleDeg;
}

float AICarController::BendHoldSteer() {
    const CarController* owner = car();
    if (owner == nullptr || rigid == nullptr || owner->steerAngle <= 0.0f) {
        return steer_.bendSteer;
    }
    const float yawRate = engine::Vector3::Dot(rigid->angularVelocity(), transform().up());
    const float across = RoadAcrossSpeed();
    const float curvature = RoadCurvatureUnderCar();
    const float wheelbase = Wheelbase();
    const float follow = BendFollowSteer(curvature, wheelbase,
                                         owner->steeringHelperBlend * owner->steeringHelperAngle, owner->steerAngle);
    const float hold = CourseHoldSteer(curvature, currentSpeed_, yawRate, across, wheelbase, owner->steerAngle);
    // What the tyres' slip still takes away is learned while the hold runs, and forgotten once the
    // car leaves the band.
    steer_.bendTrim = engine::Mathf::Clamp(
        steer_.bendTrim + hold * engine::Time::fixedDeltaTime() / kBendTrimSeconds, -kBendTrimMax, kBendTrimMax);
    return follow + hold + steer_.bendTrim;
}

float AICarController::RoadCurvatureUnderCar() {
    const engine::LevelGenerator* level = road();
    if (level == nullptr || rigid == nullptr) {
        return steer_.bendCurvature;
    }
    const engine::Vector3 up = engine::Vector3::Normalize(roadSample_.up);
    const engine::Vector3 from = engine::Vector3::ProjectOnPlane(roadSample_.forward, up);
    const int direction = engine::Vector3::Dot(rigid->velocity(), from) >= 0.0f ? 1 : -1;
    double travelled = 0.0;
    const double percent = level->Travel(roadSample_.percent, kHoldBendSpan, direction, travelled);
    if (travelled < 0.5 * kHoldBendSpan) {
        return steer_.bendCurvature;  // at the end of the live road
    }
    const engine::Vector3 to = engine::Vector3::ProjectOnPlane(level->Evaluate(percent).forward, up);
    if (from.sqrMagnitude() < 1e-6f || to.sqrMagnitude() < 1e-6f) {
        return steer_.bendCurvature;
    }
    const float centre =
        engine::Vector3::SignedAngle(from, to, up) * engine::Mathf::Deg2Rad / static_cast<float>(travelled);
    // The car's own line round the bend is tighter on the inside of the road's middle and wider on
    // the outside: a lane 5.4 m in on a 57 m bend turns a tenth faster than the middle does.
    const float lateral = engine::Vector3::Dot(rigid->position() - roadSample_.position, roadSample_.right());
    return centre / std::max(1.0f - centre * lateral, kHoldBendMinRadiusShare);
}

float AICarController::BendAimBearing(float turnDeg, float wheelDeg, float bendSteer, float navInput) {
    if (navInput <= 0.0f) {
        return 0.0f;
    }
    const float held = std::abs(wheelDeg) + std::abs(bendSteer) * 180.0f / navInput;
    const float bearing = std::max(std::abs(turnDeg) * 0.5f - held, 0.0f);
    return turnDeg >= 0.0f ? bearing : -bearing;
}

float AICarController::RoadBendCurvature(engine::Vector3 target, float& turnDeg) {
    turnDeg = 0.0f;
    const engine::LevelGenerator* level = road();
    engine::SplineSample ahead;
    // The navigator has just projected its target onto this road, and nothing has changed the road
    // since: its answer is the one a projection here would give.
    const bool known = level != nullptr && targetPlacedNow_ && navigator_ != nullptr &&
                       navigator_->LastProjected(*level, target, ahead);
    if (level == nullptr || (!known && !level->Project(target, ahead, steer_.bendHint))) {
        return 0.0f;
    }
    const engine::Vector3 up = engine::Vector3::Normalize(roadSample_.up);
    const engine::Vector3 from = engine::Vector3::ProjectOnPlane(roadSample_.forward, up);
    const engine::Vector3 to = engine::Vector3::ProjectOnPlane(ahead.forward, up);
    const float arc = engine::Vector3::ProjectOnPlane(ahead.position - roadSample_.position, up).magnitude();
    if (arc < 1.0f || from.sqrMagnitude() < 1e-6f || to.sqrMagnitude() < 1e-6f) {
        return 0.0f;
    }
    turnDeg = engine::Vector3::SignedAngle(from, to, up);
    return turnDeg * engine::Mathf::Deg2Rad / arc;
}

void AICarController::ComputePathSteer() {
    CarController* owner = car();
    if (owner == nullptr || navigator_ == nullptr) {
        return;
    }
    const engine::Transform& own = transform();
    const engine::Vector3 position = own.position();
    const engine::Vector3 target = SteeringAim(position, navigator_->TargetPoint());
    engine::Vector3 heading = target + engine::Vector3::up * 0.5f - position;
    const engine::Vector3 right = own.right();
    if (right.magnitude() > engine::Mathf::Epsilon) {
        heading = engine::Vector3::ProjectOnPlane(heading, right);
    }
    heading = engine::Vector3::Normalize(heading);
    // The heading is the car's nose direction in its own vertical plane (pitched toward the target):
    // a target behind or square to the side must not turn it round, or it would read as no error.
    const engine::Vector3 forward = own.forward();
    const float along = engine::Vector3::Dot(heading, forward);
    if (std::abs(along) < 1e-3f) {
        heading = forward;
    } else if (along < 0.0f) {
        heading = heading * -1.0f;
    }
    const engine::WheelCollider* frontLeft = owner->FrontLeftWheelCollider.Get();
    const float wheelAngle = frontLeft != nullptr ? frontLeft->steerAngle : 0.0f;
    const engine::Vector3 wheelDirection = engine::Quaternion::AngleAxis(wheelAngle, own.up()) * heading;
    const engine::Vector3 roadUp = engine::Vector3::Normalize(roadSample_.up);
    const engine::Vector3 from = engine::Vector3::ProjectOnPlane(wheelDirection, roadUp);
    const engine::Vector3 to = engine::Vector3::ProjectOnPlane(target - position, roadUp);
    float error = engine::Vector3::SignedAngle(from, to, roadUp);
    if (std::abs(error) > 179.9f) {
        // Straight behind: turn toward the side the road lies on.
        const float side = engine::Vector3::Dot(
            roadUp, engine::Vector3::Cross(own.forward(), roadSample_.position - position));
        error = side < 0.0f ? -180.0f : 180.0f;
    }
    float turnDeg = 0.0f;
    float bearing = 0.0f;
    const float wheelbase = Wheelbase();
    steer_.bendCurvature = RoadBendCurvature(navigator_->TargetPoint(), turnDeg);
    targetPlacedNow_ = false;
    steer_.bendSteer = BendFollowSteer(steer_.bendCurvature, wheelbase,
                                       owner->steeringHelperBlend * owner->steeringHelperAngle, owner->steerAngle);
    if (owner->reverseGear) {
        navSteering_.steeringFilterPrimed = false;
    } else {
        // Round a tight bend a target 30 m ahead on the car's own lane lies well off the wheels; read
        // as error, that turns the car in until it sits at the inside edge, where the bearing is small.
        const float wheelDeg = std::atan(steer_.bendCurvature * wheelbase) * engine::Mathf::Rad2Deg;
        if (std::abs(error) < 179.9f) {
            bearing = BendAimBearing(turnDeg, wheelDeg, steer_.bendSteer, navinput);
            error -= bearing;
        }
        error = DampHeadingError(steer_, navSteering_.steeringFilterPrimed, error,
                                 engine::Time::fixedDeltaTime(), engine::Time::fixedTimeAsDouble());
    }
    steer_.pathSteer = engine::Mathf::Clamp(error / 180.0f, -1.0f, 1.0f);
    steer_.plainPathSteer = engine::Mathf::Clamp((error + bearing) / 180.0f, -1.0f, 1.0f);
}

bool AICarController::InsideLaneBand() const {
    const float lateral = RoadLateral();
    return lateral >= minLaneOffset_ && lateral <= maxLaneOffset_;
}

void AICarController::UpdateSteeringAndBoost() {
    UpdateDistanceFromPlayer();
    UpdateRoadPosition();
    CarController* owner = car();
    if (owner == nullptr) {
        return;
    }
    ComputePathSteer();
    ignoreWaypointNow = std::abs(steer_.plainPathSteer) <= 0.05f && std::abs(steer_.avoidanceSteer) <= 0.35f &&
                        owner->speed >= 30.0f && InsideLaneBand();
    if (owner->reverseGear) {
        steer_.steerTarget =
            engine::Mathf::Clamp(steer_.avoidanceSteer - steer_.pathSteer, -1.0f, 1.0f) / 3.0f;
    } else {
        // Inside the dead band the wheels keep following the bend: steering straight there would run
        // the car wide until the error is large enough to snap it back in.
        if (!ignoreWaypointNow) {
            steer_.bendTrim = 0.0f;
        }
        const float wanted = ignoreWaypointNow ? steer_.avoidanceSteer + BendHoldSteer()
                                               : steer_.avoidanceSteer * 0.5f + steer_.pathSteer * navinput;
        steer_.steerTarget =
            engine::Mathf::Clamp(wanted, -1.0f, 1.0f) + (band_.rubberBanding ? steer_.collisionSwerve : 0.0f);
    }
    UpdateSpeedPart();
    UpdateBoost();
}

void AICarController::ApplyObstacleAvoidance() {
    CarController* owner = car();
    if (!IsDriving() || owner == nullptr || owner->reverseGear || navSteering_.sideRaysOnly ||
        currentSpeed_ < 1.0f || rigid == nullptr || navigator_ == nullptr) {
        return;
    }
    std::span<const engine::Ref<AICarController>> opponents;
    if (proximity_ != nullptr) {
        opponents = proximity_->Opponents();
    }
    int32_t side = 0;
    float strength = 0.0f;
    if (!obstacleAvoidance_.TryGetAvoidance(*rigid, GetColliders(), obstacleLayersMask, playerCC.Get(),
                                            opponents, side, strength, roadSample_.forward,
                                            roadSample_.right(), roadSample_.up, roadSample_.position,
                                            navigator_->TargetPoint(), minLaneOffset_, maxLaneOffset_)) {
        return;
    }
    const float blended = steer_.avoidanceSteer + strength * steerpower;
    if (blended * static_cast<float>(side) <= 0.0f) {
        return;
    }
    steer_.avoidanceSteer = blended;
    float path = steer_.pathSteer * navinput;
    if (path * static_cast<float>(side) < 0.0f) {
        path = 0.0f;
    }
    steer_.steerTarget = engine::Mathf::Clamp(blended * 0.5f + path, -1.0f, 1.0f) +
                         (band_.rubberBanding ? steer_.collisionSwerve : 0.0f);
}

float AICarController::EscapeSteerTarget(float threat, int32_t side, float lateral, float acrossMs,
                                         float minLaneOffset, float maxLaneOffset) {
    constexpr float kFadeRoom = 2.0f;
    // A swerve that already carries the car toward its side runs on after it lets go: the room left
    // is what remains where the car will be, or the escape fades only once it is too late.
    if (acrossMs * static_cast<float>(side) > 0.0f) {
        lateral += acrossMs * kEdgeGuardLeadSeconds;
    }
    float room = 0.0f;
    if (side > 0) {
        room = maxLaneOffset - lateral;
    } else if (side < 0) {
        room = lateral - minLaneOffset;
    }
    return threat * static_cast<float>(side) * 0.65f * engine::Mathf::Clamp01(room / kFadeRoom);
}

void AICarController::ApplyEscapeSteer() {
    const int32_t requests = avoid_.steerRequests;
    const bool wantsRight = (requests & 1) != 0;
    const bool wantsLeft = (requests & 2) != 0;
    if ((steer_.escapeSide == -1 && wantsRight) || (steer_.escapeSide == 1 && wantsLeft)) {
        steer_.escapeSide = 0;
        steer_.escapeSteer = 0.0f;
    }
    const float threat = std::max(avoid_.leftwardThreat, avoid_.rightwardThreat);
    if (!(wantsRight && wantsLeft) && threat > 0.0f && steer_.escapeSide == 0) {
        if (wantsRight) {
            steer_.escapeSide = 1;
        } else if (wantsLeft) {
            steer_.escapeSide = -1;
        } else {
            const float threatBalance = avoid_.rightwardThreat - avoid_.leftwardThreat;
            float base = -1.0f;
            if (std::abs(steer_.avoidanceSteer) > 0.05f) {
                base = steer_.avoidanceSteer;
            } else if (std::abs(threatBalance) >= 0.01f) {
                base = threatBalance;
            } else if (std::abs(steer_.pathSteer) > 0.05f) {
                base = steer_.pathSteer;
            }
            steer_.escapeSide = base >= 0.0f ? 1 : -1;
        }
    }
    const float rate = threat > 0.0f ? std::min(threat * threat, 1.0f) * 2.8f + 1.2f : 1.5f;
    const float lateral = RoadLateral();
    const float across = RoadAcrossSpeed();
    steer_.escapeSteer = engine::Mathf::MoveTowards(
        steer_.escapeSteer,
        EscapeSteerTarget(threat, steer_.escapeSide, lateral, across, minLaneOffset_, maxLaneOffset_),
        rate * engine::Time::fixedDeltaTime());
    if (threat == 0.0f && steer_.escapeSteer == 0.0f) {
        steer_.escapeSide = 0;
    }
    if (steer_.escapeSteer != 0.0f) {
        steer_.steerTarget = engine::Mathf::Clamp(steer_.steerTarget + steer_.escapeSteer, -1.0f, 1.0f);
    }
}

void AICarController::ApplySidePush() {
    const float dt = engine::Time::fixedDeltaTime();
    const float contactRange = 0.08f - 0.045f * engine::Mathf::Clamp01(currentSpeed_ / 40.0f);
    steer_.leftPushRatio = engine::Mathf::MoveTowards(
        steer_.leftPushRatio, engine::Mathf::Clamp01(avoid_.leftPush / contactRange), 4.0f * dt);
    steer_.rightPushRatio = engine::Mathf::MoveTowards(
        steer_.rightPushRatio, engine::Mathf::Clamp01(avoid_.rightPush / contactRange), 4.0f * dt);
    if (avoid_.closeSide) {
        return;
    }
    const float steer = steer_.steerTarget;
    const float lateral = RoadLateral();
    // Judged, like the edge guard, by where a car drifting out will be: pressed by a neighbour it
    // is often already moving toward the edge, and let go only there, it cannot turn back in time.
    const float across = RoadAcrossSpeed();
    const float edgeWeight = SidePushEdgeWeight(lateral, across, RoadHalfWidth(), minLaneOffset_, maxLaneOffset_);
    float pushed = SidePushSteer(steer, steer_.smoothedNetPush, steer_.leftPushRatio, steer_.rightPushRatio,
                                 lateral >= 0.0f ? 1.0f : -1.0f, edgeWeight);
    if (pushed == steer || navigator_ == nullptr) {
        return;
    }
    const engine::Vector3 roadUp = engine::Vector3::Normalize(roadSample_.up);
    const engine::Transform& own = transform();
    const engine::Vector3 forward = engine::Vector3::ProjectOnPlane(own.forward(), roadUp);
    const engine::Vector3 toTarget =
        engine::Vector3::ProjectOnPlane(navigator_->TargetPoint() - own.position(), roadUp);
    if (forward.sqrMagnitude() < 1e-4f || toTarget.sqrMagnitude() < 1e-4f) {
        return;
    }
    const float angle = engine::Vector3::SignedAngle(forward, toTarget, roadUp);
    if (angle * (pushed - steer) < 0.0f) {
        // A push away from the target fades out while the car is already well off its heading.
        pushed = steer + (pushed - steer) * engine::Mathf::Clamp01((20.0f - std::abs(angle)) / 10.0f);
    }
    steer_.steerTarget = pushed;
}

float AICarController::SidePushEdgeWeight(float lateral, float acrossMs, float halfWidth, float minLaneOffset,
                                           float maxLaneOffset) {
    return EdgeBandWeight(RoadEdgeGuardLateral(lateral, acrossMs), halfWidth, minLaneOffset, maxLaneOffset,
                          kSidePushEdgeFromEdge);
}

float AICarController::SidePushSteer(float steer, float netPush, float leftRatio, float rightRatio, float edgeSide,
                                     float edgeWeight) {
    const float keep = 1.0f - engine::Mathf::Clamp01(edgeWeight);
    float ratio = steer < 0.0f ? leftRatio : rightRatio;
    // A car pinned against the edge by a neighbour must still steer back in, or the next shove puts
    // it over; and no push may send it further out.
    if (steer * edgeSide < 0.0f) {
        ratio *= keep;
    }
    if (netPush * edgeSide > 0.0f) {
        netPush *= keep;
    }
    return engine::Mathf::Clamp(netPush + steer * (1.0f - ratio), -1.0f, 1.0f);
}

float AICarController::RoadLateral() const {
    return engine::Vector3::Dot(transform().position() - roadSample_.position, roadSample_.right());
}

float AICarController::RoadAcrossSpeed() const {
    return rigid != nullptr ? engine::Vector3::Dot(rigid->velocity(), roadSample_.right()) : 0.0f;
}

float AICarController::RoadHalfWidth() const {
    const engine::LevelGenerator* level = road();
    if (level == nullptr) {
        return 0.0f;
    }
    int32_t index = 0;
    double local = 0.0;
    level->GlobalToLocalPercent(roadSample_.percent, index, local);
    const engine::LevelSegment* segment = level->GetSegment(index);
    return segment != nullptr ? segment->segmentTemplate().width * 0.5f : 0.0f;
}

float AICarController::RoadEdgeGuardWeight(float lateral, float halfWidth, float minLaneOffset,
                                            float maxLaneOffset) {
    return EdgeBandWeight(lateral, halfWidth, minLaneOffset, maxLaneOffset, kEdgeGuardFromEdge);
}

float AICarController::RoadEdgeGuardLateral(float lateral, float acrossMs) {
    return acrossMs * lateral > 0.0f ? lateral + acrossMs * kEdgeGuardLeadSeconds : lateral;
}

float AICarController::EdgeDriftWeight(float lateral, float acrossMs, float halfWidth) {
    const float outward = lateral >= 0.0f ? acrossMs : -acrossMs;
    if (outward <= 0.0f || halfWidth <= kDriftSideFromCentre) {
        return 0.0f;
    }
    const float room = halfWidth - kDriftSideFromCentre - std::abs(lateral);
    const float needed = outward * kDriftReactSeconds + outward * outward / (2.0f * kDriftLateralDecel);
    return engine::Mathf::Clamp01((needed - room + kDriftBand) / kDriftBand);
}

float AICarController::EdgeDriftBrake(float weight) {
    return kDriftBrake * engine::Mathf::Clamp01(weight);
}

float AICarController::EdgeDriftNow() const {
    return EdgeDriftWeight(RoadLateral(), RoadAcrossSpeed(), RoadHalfWidth());
}

void AICarController::ApplyEdgeDriftBrake() {
    CarController* owner = car();
    if (owner == nullptr || menu || owner->reverseGear || !IsDriving() || currentSpeed_ < kDriftMinSpeed) {
        return;
    }
    const float weight = EdgeDriftNow();
    if (weight <= 0.0f) {
        return;
    }
    owner->gasInput *= 1.0f - weight;
    owner->brakeInput = std::max(owner->brakeInput, EdgeDriftBrake(weight));
}

void AICarController::ApplyRoadEdgeGuard() {
    const CarController* owner = car();
    if (owner == nullptr || owner->reverseGear || navigator_ == nullptr) {
        return;
    }
    const float lateral = RoadLateral();
    const float across = RoadAcrossSpeed();
    // A car drifting out faster than it can take back gets no outward steer at all, however far in
    // the band it still is: a swerve toward the edge is trimmed to what keeps it on the road.
    const float weight = std::max(RoadEdgeGuardWeight(RoadEdgeGuardLateral(lateral, across), RoadHalfWidth(),
                                                      minLaneOffset_, maxLaneOffset_),
                                  EdgeDriftNow());
    if (weight <= 0.0f) {
        return;
    }
    const float side = lateral >= 0.0f ? 1.0f : -1.0f;
    const float laneSteer = engine::Mathf::Clamp(steer_.pathSteer * navinput, -1.0f, 1.0f);
    if ((steer_.steerTarget - laneSteer) * side <= 0.0f) {
        return;  // already turning in at least as hard as the lane asks
    }
    steer_.steerTarget += (laneSteer - steer_.steerTarget) * weight;
}

float AICarController::FlankGuardWeight(float gapM) {
    return engine::Mathf::Clamp01((kFlankGuardGap - gapM) / (kFlankGuardGap - kFlankGuardFullGap));
}

float AICarController::FlankGap(bool right) {
    const engine::Transform& own = transform();
    const engine::Vector3 side = right ? own.right() : own.right() * -1.0f;
    const engine::Vector3 centre = rigid->worldCenterOfMass();
    const engine::Vector3 boxCentre = centre + side * (kFlankReach * 0.5f) + own.up() * 0.3f;
    // AI cars and the player have the side push; traffic has nothing else watching it alongside.
    if (trafficLayer_ < 0) {
        return engine::Mathf::Infinity;
    }
    const int32_t mask = 1 << trafficLayer_;
    std::array<engine::Collider*, 8> found{};
    const int count = engine::Physics::OverlapBoxNonAlloc(
        boxCentre, engine::Vector3(kFlankReach * 0.5f, 0.8f, kFlankHalfLength), found, own.rotation(), mask);
    float gap = engine::Mathf::Infinity;
    for (int i = 0; i < count; ++i) {
        const engine::Collider* other = found[static_cast<std::size_t>(i)];
        if (other == nullptr || other->isTrigger() || IsOwnRoot(*other) ||
            other->attachedRigidbody() == nullptr) {
            continue;
        }
        const engine::Vector3 near = other->ClosestPoint(centre);
        for (const engine::Ref<engine::Collider>& ref : GetColliders()) {
            const engine::Collider* mine = ref.Get();
            if (mine != nullptr && IsOwnSolidCollider(*mine)) {
                gap = std::min(gap, engine::Vector3::Distance(near, mine->ClosestPoint(near)));
            }
        }
    }
    return gap;
}

void AICarController::ApplyFlankGuard() {
    const CarController* owner = car();
    if (owner == nullptr || owner->reverseGear || navigator_ == nullptr || rigid == nullptr || !IsDriving() ||
        currentSpeed_ < kFlankGuardMinSpeed) {
        return;
    }
    const float laneSteer = engine::Mathf::Clamp(steer_.pathSteer * navinput, -1.0f, 1.0f);
    for (const float side : {1.0f, -1.0f}) {
        if ((steer_.steerTarget - laneSteer) * side <= 0.0f) {
            continue;  // not steering toward that side more than the lane asks
        }
        const float weight = FlankGuardWeight(FlankGap(side > 0.0f));
        steer_.steerTarget += (laneSteer - steer_.steerTarget) * weight;
    }
}

float AICarController::GripSteerLimit(float speedMs, float steerAngleDeg, float wheelbaseM) {
    constexpr float kNoLimit = 1000.0f;
    if (steerAngleDeg <= 0.0f || wheelbaseM <= 0.0f) {
        return kNoLimit;
    }
    const float speedSq = std::max(speedMs * speedMs, 1e-4f);
    const float bendDeg = std::atan(kSteerGripLateralAccel * wheelbaseM / speedSq) * engine::Mathf::Rad2Deg;
    return (bendDeg + kSteerGripSlipDeg) / steerAngleDeg;
}

float AICarController::Wheelbase() const {
    const CarController* owner = car();
    const engine::WheelCollider* front = owner != nullptr ? owner->WheelAt(0) : nullptr;
    const engine::WheelCollider* rear = owner != nullptr ? owner->WheelAt(2) : nullptr;
    if (front == nullptr || rear == nullptr) {
        return kDefaultWheelbase;
    }
    const float length =
        engine::Vector3::Dot(front->transform().position() - rear->transform().position(), transform().forward());
    return length > 0.5f ? length : kDefaultWheelbase;
}

void AICarController::WriteSteering() {
    CarController* owner = car();
    if (owner == nullptr) {
        return;
    }
    if (!smoothedSteer) {
        owner->steerInput = steer_.steerTarget;
    } else {
        if (navigation_ == nullptr) {
            return;
        }
        float delta = (steer_.steerTarget - owner->steerInput) *
                      engine::Mathf::Clamp01(engine::Time::fixedDeltaTime() * smoothedSteerint);
        const float bound = navigation_->smoothClampAnim.Evaluate(owner->speed);
        const engine::Vector2 clamp = navigation_->smoothClamp;
        delta = engine::Mathf::Clamp(delta, bound * clamp.x, bound * clamp.y);
        owner->steerInput += delta;
    }
    // Full lock at speed only spins the car: every source of steer together stays within the grip.
    if (!owner->reverseGear) {
        const float limit = GripSteerLimit(currentSpeed_, owner->steerAngle, Wheelbase());
        owner->steerInput = engine::Mathf::Clamp(owner->steerInput, -limit, limit);
    }
}

void AICarController::StartHeadingRecovery() {
    if (!configured_ || !isActiveAndEnabled() || steer_.headingRecoveryTask.IsRunning()) {
        return;
    }
    steer_.headingRecoveryTask = StartTask(HeadingRecovery(), "HeadingRecovery");
}

engine::Task AICarController::HeadingRecovery() {
    for (;;) {
        co_await engine::WaitForSeconds{5.0f};
        while (currentSpeed_ < 1.0f) {
            co_await engine::WaitForFixedUpdate{};
            // A car that may not be controlled (the race intro, a reset in progress) is left as it stands.
            const CarController* owner = car();
            if (!IsWrecked() && rigid != nullptr && owner != nullptr && owner->canControl) {
                const engine::Quaternion along = engine::Quaternion::LookRotation(roadSample_.forward);
                rigid->MoveRotation(
                    engine::Quaternion::Slerp(rigid->rotation(), along, steer_.headingRecoveryBlend));
            }
            co_await engine::WaitForSeconds{0.2f};
        }
    }
}

}  // namespace zephrin
