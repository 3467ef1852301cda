// Rays, threats and side push: what the car sees ahead and beside it each physics step.
#include "ai/AICarController.h"
#include "ai/navigation/IOpponentNavigator.h"
#include "car/CarController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

using engine::Collider;
using engine::Physics;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {

// One row of the front fan. CastRayFan picks the angle by layout and uses reach as an index into
// its three-entry lengths array, so a new reach value needs a new length there.
struct FrontRaySlot {
    float newerAngle;
    float classicAngle;
    /// 0: wideRayLength2, 1: wideRayLength, 2: the long reach.
    int32_t reach;
    // Size of the steer for an obstacle right at the ray's origin; RayValue fades it in a straight
    // line to zero at the ray's end.
    float weight;
    /// While the newer fan follows a bend, this ray still looks along the nose, as far as the bend allows.
    bool alongNose = false;
};

/// The non-trigger colliders of the mask but the car's own body: the rays start inside the car,
/// every caller passes over its hits, and its shapes are the dearest part of a cast.
engine::QueryFilter SolidsOtherThan(const Rigidbody* own, int32_t mask) {
    engine::QueryFilter filter;
    filter.layerMask = mask;
    filter.triggers = Physics::QTI::Ignore;
    filter.ignoreBody = own;
    return filter;
}

// Even slots push left, odd slots push right.
constexpr std::array<FrontRaySlot, AICarController::AvoidanceState::kSlots> kFrontRays = {{
    {10.0f, 10.0f, 0, 0.4f},
    {-10.0f, -10.0f, 0, 0.4f},
    {6.0f, 6.0f, 1, 0.5f},
    {-6.0f, -6.0f, 1, 0.5f},
    {1.3f, 2.5f, 2, 0.5f},
    {-1.3f, -2.5f, 2, 0.5f},
    {1.3f, 1.3f, 2, 0.5f, true},
    {-1.3f, -1.3f, 2, 0.5f, true},
}};

/// For each slot of the fan, an earlier slot casting the very same ray (same angle, same reach), or -1:
/// that ray's answer stands for both, as nothing moves between the two casts.
constexpr std::array<int32_t, AICarController::AvoidanceState::kSlots> EarlierTwins(bool classic) {
    // The inner loop runs from slot 0 and stops at the first match, so a twin is itself a slot
    // without a twin. CastRayFan relies on this: the answer it copies comes from a ray that was
    // really cast, and earlier in the same pass.
    std::array<int32_t, AICarController::AvoidanceState::kSlots> twins{};
    for (std::size_t slot = 0; slot < kFrontRays.size(); ++slot) {
        twins[slot] = -1;
        const FrontRaySlot& ray = kFrontRays[slot];
        for (std::size_t earlier = 0; earlier < slot && twins[slot] < 0; ++earlier) {
            const FrontRaySlot& other = kFrontRays[earlier];
            const float a = classic ? ray.classicAngle : ray.newerAngle;
            const float b = classic ? other.classicAngle : other.newerAngle;
            // Exact float comparison is enough here, since both angles are literals from the same
            // table and nothing has been computed on them.
            if (a == b && ray.reach == other.reach) {
                twins[slot] = static_cast<int32_t>(earlier);
            }
        }
    }
    return twins;
}

constexpr auto kNewerTwins = EarlierTwins(false);
constexpr auto kClassicTwins = EarlierTwins(true);
// In the newer layout slots 6 and 7 repeat the 1.3 degrees of slots 4 and 5; in the classic one
// those look at 2.5 degrees, so slot 6 needs a cast of its own. A change to the table that upsets
// this pairing stops the build.
static_assert(kNewerTwins[6] == 4 && kNewerTwins[7] == 5 && kClassicTwins[6] == -1);

// m; both the distance walls are looked for at the side and the length over which the value of a
// side hit fades.
constexpr float kSideWallReach = 12.0f;
// How far the own path may run off a ray along the nose: about the room between the car's side and
// its lane's edge.
constexpr float kNoseLineSlackM = 1.0f;
// m; counted from the car's centreline, where these rays start, so half the car's own width is
// part of it.
constexpr float kNeighbourReach = 3.0f;
// The layer the road's far-away upkeep drops, by its index in the layer table.
constexpr int32_t kFarDroppedLayerBit = 1 << 13;
// m; matters only while rubber banding is on.
constexpr float kFarFromPlayer = 150.0f;

// A missing collider gives -1, so callers comparing with a layer that may be unset (negative) have
// to rule that out first, as IsWallHit does.
int32_t LayerOf(const Collider* collider) {
    return collider ? collider->gameObject().layer() : -1;
}

/// Full weight at the ray's origin, none at its end; `left` rays give the negative value.
float RayValue(float hitDistance, float rayLength, float weight, bool left) {
    // A hit 5 m along a 20 m ray of weight 0.4 gives q = 0.25 and a value of 0.3, or -0.3 for a
    // left-pushing ray. A ray of no length counts as hit at its very end and gives zero instead of
    // dividing by zero.
    const float q = rayLength > 0.0f ? std::min(hitDistance / rayLength, 1.0f) : 1.0f;
    return left ? -weight + q * weight : weight - q * weight;
}

}  // namespace

// ==== Laws =====================================================================================

int32_t AICarController::CastAll(Vector3 origin, Vector3 direction, float length, int32_t mask,
                                 std::vector<RaycastHit>& buffer) {
    // The buffer belongs to the caller and keeps the size it has grown to, so after a crowded step
    // the next casts fit at the first try.
    if (buffer.empty()) {
        buffer.resize(16);
    }
    const engine::QueryFilter filter = SolidsOtherThan(rigid, mask);
    for (;;) {
        const int32_t count =
            engine::PhysicsWorld::Default().RaycastNonAlloc(origin, direction, buffer, length, filter);
        // A completely full buffer may have cut hits off, so only a count below its size is taken
        // as the whole answer; otherwise the buffer doubles and the cast is repeated.
        if (static_cast<std::size_t>(count) < buffer.size()) {
            return count;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Angle by which a ray must turn so that its end lies on a path of this curvature. The base
// direction already includes the steered wheels, so their share, atan(curvature * wheelbase), is
// taken off. With curvature 0.02, reach 40 m and wheelbase 2.5 m: 21.8 degrees less 2.9 leaves
// about 18.9.
float AICarController::FanBendDegrees(float curvature, float reachM, float wheelbaseM) {
    if (reachM <= 0.0f) {
        return 0.0f;
    }
    const float chord = std::atan(std::abs(curvature) * reachM * 0.5f);
    const float wheels = std::atan(std::abs(curvature) * std::max(wheelbaseM, 0.0f));
    // Floored at zero: for a reach under two wheelbases the wheels' share is the larger one, and
    // the ray would otherwise turn against the bend.
    const float turn = std::max(chord - wheels, 0.0f) * Mathf::Rad2Deg;
    return curvature >= 0.0f ? turn : -turn;
}

// A path of curvature k strays k * d * d / 2 from the nose line after d metres; solved for the
// allowed slack this gives the reach. With k = 0.02 and 1 m of slack the ray ends at 10 m.
float AICarController::NoseRayReach(float curvature, float reachM) {
    const float k = std::abs(curvature);
    // On a practically straight path the full reach holds, and the division below never sees a
    // zero.
    if (k < 1e-6f) {
        return reachM;
    }
    return std::min(reachM, std::sqrt(2.0f * kNoseLineSlackM / k));
}

float AICarController::threat() const {
    return std::max(avoid_.leftwardThreat, avoid_.rightwardThreat);
}

// Between the start gap and the full gap the threat rises smoothly from 0 to 1, and both gaps grow
// with closing speed. Closing at 5: start is 8 m, full is 2 m, so a gap of 5 m gives t = 0.5 and a
// threat of 0.5. An opening gap counts as closing at 0, with 2 m and 0.5 m as the bounds. The
// start exceeds the full gap by at least 1.5 m, so the division holds.
float AICarController::ThreatFromGap(float gap, float closing) {
    const float v = std::max(closing, 0.0f);
    const float k = Mathf::Clamp01((v - 5.0f) / 10.0f);
    const float start = 2.0f + (1.2f + 0.8f * k) * v;
    const float full = 0.5f + (0.3f + 0.6f * k) * v;
    const float t = Mathf::Clamp01((start - gap) / (start - full));
    return t * t * (3.0f - 2.0f * t);
}

// The push is capped at 0.08 at standstill, falling to 0.035 from speed 40 on, so the same gap
// moves a fast car less. Between 0.4 and 0.55 m only closing speed can produce a push: gap 0.5 and
// closing 2 give 0.05 of the cap. From 0.55 m on there is none, however fast the cars close.
float AICarController::SidePushAmount(float gap, float closing, float speed) {
    if (gap >= 0.55f) {
        return 0.0f;
    }
    return Mathf::Clamp01((0.4f - gap) / 0.4f + closing * 0.15f) *
           (0.08f - 0.045f * Mathf::Clamp01(speed / 40.0f));
}

// Fades a wall's steer in from the far distance to full strength at the near one. To the front at
// speed 20 the bounds are 10 m and 2 m, so a wall at 6 m keeps half its value; to the side they
// stay at 6 m and 3 m. The 6 m minimum keeps far above near at low speed.
float AICarController::ScaleWallSteer(float value, float hitDistance, float currentSpeed, bool front) {
    const float far = front ? std::max(currentSpeed * 0.5f, 6.0f) : 6.0f;
    const float near = front ? 2.0f : 3.0f;
    const float g = Mathf::Clamp01((far - hitDistance) / (far - near));
    return value * g * g * (3.0f - 2.0f * g);
}

// ==== Neighbours and side push =================================================================

void AICarController::CastSideRays() {
    // Cleared before the early return, so a car that is not driving keeps neither a push nor a
    // neighbour from an earlier step. ScoreSideHit reads the neighbours found here, so it sees
    // this step's ones only if this runs before the side rays are cast.
    avoid_.leftPush = 0.0f;
    avoid_.rightPush = 0.0f;
    avoid_.leftNeighbour = nullptr;
    avoid_.rightNeighbour = nullptr;
    avoid_.netPush = 0.0f;
    CarController* own = car();
    if (!IsDriving() || own == nullptr || rigid == nullptr) {
        return;
    }
    const engine::Transform& pose = transform();
    const Vector3 com = rigid->worldCenterOfMass();
    const Vector3 up = pose.up();
    const Vector3 forward = pose.forward();
    const engine::WheelCollider* frontLeft = own->FrontLeftWheelCollider.Get();
    const engine::WheelCollider* rearLeft = own->RearLeftWheelCollider.Get();
    // Without the wheel the centre of mass stands in; the offset along the car is then zero and
    // that ray simply repeats the middle one.
    const Vector3 front = frontLeft ? frontLeft->transform().position() : com;
    const Vector3 rear = rearLeft ? rearLeft->transform().position() : com;
    // Three start points at front wheel height plus 0.2 m: at the centre of mass, the front axle
    // and the rear axle. Only the forward part of each wheel's offset is used, so the points stay
    // on the centreline although left wheels are measured, and both sides get the same reach.
    const Vector3 base = com + up * (Vector3::Dot(up, front - com) + 0.2f);
    const std::array<Vector3, 3> points = {base, base + forward * Vector3::Dot(forward, front - com),
                                           base + forward * Vector3::Dot(forward, rear - com)};
    for (const Vector3& point : points) {
        CastNeighbourRay(point, true);
        CastNeighbourRay(point, false);
    }
    // Contacts keep a floor under the push while the cars still rub.
    const float floor = 0.08f - 0.045f * Mathf::Clamp01(currentSpeed_ / 40.0f);
    // Physics time, the same clock the side contact window is compared with elsewhere in these
    // rays.
    const double now = engine::Time::fixedTimeAsDouble();
    if (now < avoid_.leftContactUntil) {
        avoid_.leftPush = std::max(avoid_.leftPush, floor);
    }
    if (now < avoid_.rightContactUntil) {
        avoid_.rightPush = std::max(avoid_.rightPush, floor);
    }
    // Positive when the left neighbour pushes harder; cars pressing equally from both sides cancel
    // out.
    avoid_.netPush = avoid_.leftPush - avoid_.rightPush;
}

// Takes the nearest foreign hit whatever it is and only then asks whether it is a car. A wall or
// post between the two cars therefore hides the neighbour and leaves that side without a push.
void AICarController::CastNeighbourRay(Vector3 point, bool right) {
    const Vector3 side = right ? transform().right() : -transform().right();
    // Both car masks are added here whatever obstacleLayersMask holds at the moment, so a car
    // alongside is still hit.
    const int32_t mask = obstacleLayersMask | aiVehicleMask_ | playercarMask_;
    const int32_t count = CastAll(point, side, kNeighbourReach, mask, avoid_.neighbourHits);
    const RaycastHit* nearest = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const RaycastHit& hit = avoid_.neighbourHits[static_cast<std::size_t>(i)];
        // The cast already ignores the car's own body; the root test also drops colliders under
        // the same root that hang on another body or none.
        if (hit.collider == nullptr || hit.rigidbody == rigid || IsOwnRoot(*hit.collider)) {
            continue;
        }
        if (nearest == nullptr || hit.distance < nearest->distance) {
            nearest = &hit;
        }
    }
    if (nearest != nullptr) {
        MeasureNeighbour(*nearest, right);
    }
}

// Records a car running alongside and turns its gap and closing speed into a push. Hits without a
// rigidbody, and bodies that are neither the player's nor on the AI vehicle layer, change nothing.
void AICarController::MeasureNeighbour(const RaycastHit& hit, bool right) {
    Rigidbody* body = hit.rigidbody;
    if (body == nullptr) {
        return;
    }
    const bool player = body == playerRigidbody.Get();
    const bool aiCar =
        body->gameObject().layer() == aiVehicleLayer_ || LayerOf(hit.collider) == aiVehicleLayer_;
    if (!player && !aiCar) {
        return;
    }
    // 0.7 is the cosine of about 45 degrees: a car crossing or coming the other way is no
    // neighbour.
    if (Vector3::Dot(transform().forward(), body->transform().forward()) < 0.7f) {
        return;
    }
    (right ? avoid_.rightNeighbour : avoid_.leftNeighbour) = body;
    // The ray starts inside the car, so its hit distance includes part of the car's own width. The
    // real gap is the distance from the hit point to the nearest of the car's own solid shapes.
    float gap = Mathf::Infinity;
    for (const engine::Ref<Collider>& ref : GetColliders()) {
        const Collider* collider = ref.Get();
        if (collider != nullptr && IsOwnSolidCollider(*collider)) {
            gap = std::min(gap, Vector3::Distance(hit.point, collider->ClosestPoint(hit.point)));
        }
    }
    // With no usable shape there is no gap to judge by: the neighbour stays recorded but gives no
    // push.
    if (gap == Mathf::Infinity) {
        return;
    }
    const Vector3 side = right ? transform().right() : -transform().right();
    // Velocities are taken at the hit point, so spin counts too: a tail swinging toward the
    // neighbour closes the gap even when both centres keep their distance.
    const float closing =
        Vector3::Dot(side, rigid->GetPointVelocity(hit.point) - body->GetPointVelocity(hit.point));
    float& push = right ? avoid_.rightPush : avoid_.leftPush;
    // Three rays look to each side; the strongest push among them stands rather than their sum.
    push = std::max(SidePushAmount(gap, closing, currentSpeed_), push);
}

// ==== Front and side rays ======================================================================

Vector3 AICarController::RayOrigin() const {
    // Only the height comes from the front left wheel, 0.2 m above its centre; along and across
    // the car the origin stays at the car's own position. Without the wheel it is 0.2 m above that
    // position.
    const engine::Transform& pose = transform();
    const Vector3 position = pose.position();
    const CarController* own = car();
    const engine::WheelCollider* wheel = own ? own->FrontLeftWheelCollider.Get() : nullptr;
    const Vector3 centre = wheel ? wheel->transform().TransformPoint(wheel->center) : position;
    const Vector3 up = pose.up();
    return position + up * (Vector3::Dot(up, centre - position) + 0.2f);
}

// The middle of the fan: the nose in the newer layout, the direction to the navigator's target in
// the classic one, in both cases turned by the current steer angle so the rays look where the
// wheels lead.
Vector3 AICarController::RayBaseDirection() const {
    const engine::Transform& pose = transform();
    const CarController* own = car();
    const engine::WheelCollider* wheel = own ? own->FrontLeftWheelCollider.Get() : nullptr;
    Vector3 heading = pose.forward();
    if (!newRaycasts && navigator_ != nullptr) {
        // Toward the target, kept in the car's own vertical plane.
        Vector3 toTarget = navigator_->TargetPoint() + Vector3::up * 0.5f - pose.position();
        const Vector3 right = pose.right();
        if (right.magnitude() > Mathf::Epsilon) {
            toTarget = Vector3::ProjectOnPlane(toTarget, right);
        }
        const Vector3 planar = Vector3::Normalize(toTarget);
        // A target with no direction left after the projection normalises to zero; the nose then
        // stays the heading.
        if (planar != Vector3::zero) {
            heading = planar;
        }
    }
    const float steer = wheel ? wheel->steerAngle : 0.0f;
    return Quaternion::AngleAxis(steer, pose.up()) * heading;
}

// Nine tenths of the way to the navigator's position, within bounds: 60 m away gives 54 m, while
// 30 m away gives the minimum of 40 m in the newer layout or 45 m in the classic one.
float AICarController::LongRayLength() const {
    const float lowest = newRaycasts ? 40.0f : 45.0f;
    if (navigator_ == nullptr || rigid == nullptr) {
        return lowest;
    }
    return Mathf::Clamp(0.9f * Vector3::Distance(rigid->position(), navigator_->Position()), lowest, 1000.0f);
}

// Clears what one fan writes per slot and per side. The leftward and rightward threats,
// steerRequests and closeSide are not touched here; scoring only ever raises them or adds bits, so
// they go on from the values they hold.
void AICarController::BeginFrontRays() {
    avoid_.slotColliders.fill(nullptr);
    avoid_.slotSteer.fill(0.0f);
    // Infinity marks a slot without a scored hit, so it fails the distance limit in CastFrontRays.
    avoid_.slotDistance.fill(Mathf::Infinity);
    avoid_.carHitMask = 0;
    // Stays at 1000 when the fan meets only walls and cars; the limit is then 1500 m, beyond the
    // longest ray, and no slot is dropped.
    avoid_.nearestObstacle = 1000.0f;
    avoid_.anyHit = false;
    avoid_.rightSideSteer = 0.0f;
    avoid_.leftSideSteer = 0.0f;
    // A tight obstacle holds the throttle only while a ray still sees it.
    speed_.tightObstacle = false;
}

// The front fan in either layout, then the two side rays; skipped fan while only side rays look.
void AICarController::CastRayFan(bool classic) {
    // Worked out once for the fan and the side rays: casting moves nothing.
    const Vector3 origin = RayOrigin();
    const Vector3 base = RayBaseDirection();
    if (!navSteering_.sideRaysOnly) {
        const Vector3 up = transform().up();
        const std::array<float, 3> lengths = {static_cast<float>(wideRayLength2),
                                              static_cast<float>(wideRayLength), LongRayLength()};
        const auto& twins = classic ? kClassicTwins : kNewerTwins;
        // Round a tight bend a ray cast along the nose runs across into the oncoming lanes and reads a
        // vehicle keeping to its own half as one in the way; the newer fan follows the bend instead
        // (the classic one already looks toward the target). Police cars keep the fan along the nose:
        // following the bend, they pressed the car they chase toward the oncoming lanes far more often.
        std::array<float, 3> bendDeg{};
        const CarController* own = car();
        // For the classic layout, police cars and a car in reverse the three bend angles stay
        // zero, which also keeps the nose pair at full length and lets it share its twins' casts.
        if (!classic && !cop && own != nullptr && !own->reverseGear) {
            const float wheelbase = Wheelbase();
            for (std::size_t reach = 0; reach < lengths.size(); ++reach) {
                bendDeg[reach] = FanBendDegrees(steer_.bendCurvature, lengths[reach], wheelbase);
            }
        }
        // Turned to end on the path, a ray cuts the bend's inside on the way and passes beside a vehicle
        // standing right ahead, where the path has hardly curved yet: the near-centre pair keeps looking
        // along the nose, only as far as the path stays within its lane there.
        const bool turned = bendDeg[0] != 0.0f || bendDeg[1] != 0.0f || bendDeg[2] != 0.0f;
        // Kept by slot until the loop ends, so that a later twin can copy an earlier answer.
        std::array<FrontRayResult, AvoidanceState::kSlots> results{};
        for (int32_t slot = 0; slot < AvoidanceState::kSlots; ++slot) {
            const std::size_t index = static_cast<std::size_t>(slot);
            const FrontRaySlot& ray = kFrontRays[index];
            const bool alongNose = turned && ray.alongNose;
            float length = lengths[static_cast<std::size_t>(ray.reach)];
            if (alongNose) {
                // The shortened length is also the one the hit is scored with, so the steer of
                // this ray fades to zero at its own end and not at the long reach.
                length = NoseRayReach(steer_.bendCurvature, length);
            }
            // In a bend the nose ray differs from its table twin in both angle and length, so the
            // twin's answer no longer fits and it is cast separately.
            const int32_t twin = alongNose ? -1 : twins[index];
            if (twin >= 0) {
                // Only the cast is saved: the copy is still scored and voted under its own slot,
                // so on a straight road the near-centre rays count twice.
                results[index] = results[static_cast<std::size_t>(twin)];
            } else {
                const float angle = (classic ? ray.classicAngle : ray.newerAngle) +
                                    (alongNose ? 0.0f : bendDeg[static_cast<std::size_t>(ray.reach)]);
                FrontRayResult& result = results[index];
                result.found = CastAvoidanceRay(origin, Quaternion::AngleAxis(angle, up) * base, length,
                                                obstacleLayersMask, true, result.hit);
            }
            ScoreFrontRay(slot, results[index], length);
        }
    }
    // Cast even when the front fan is skipped.
    CastSideRay(true, origin, base);
    CastSideRay(false, origin, base);
}

// Casts the newer fan, then adds up the slots near enough to matter and the two side rays, which
// have no distance limit. UpdateObstacleLayers comes last on both ways out, so its mask applies
// from the next cast on.
void AICarController::CastFrontRays() {
    BeginFrontRays();
    if (car() == nullptr) {
        steer_.avoidanceSteer = 0.0f;
        UpdateObstacleLayers();
        return;
    }
    CastRayFan(false);
    // Only what lies not far beyond the nearest obstacle counts: a wall behind it is not this step's concern.
    float sum = 0.0f;
    if (avoid_.anyHit) {
        // With the nearest obstacle at 20 m, hits from 30 m on are dropped. Walls and cars do not
        // set this distance but are measured against it.
        const float limit = 1.5f * avoid_.nearestObstacle;
        for (int32_t slot = 0; slot < AvoidanceState::kSlots; ++slot) {
            // A dropped slot skips VoteRay entirely, so it gives no vote to obstacle avoidance
            // either.
            if (avoid_.slotDistance[static_cast<std::size_t>(slot)] < limit) {
                sum += VoteRay(slot, avoid_.slotSteer[static_cast<std::size_t>(slot)]);
            }
        }
    }
    steer_.avoidanceSteer = (sum + avoid_.rightSideSteer + avoid_.leftSideSteer) * steerpower;
    UpdateObstacleLayers();
}

// Sums the slots without the distance limit of CastFrontRays, so a far hit counts by its weight
// alone.
void AICarController::CastFrontRaysClassic() {
    BeginFrontRays();
    CarController* own = car();
    if (own == nullptr) {
        steer_.avoidanceSteer = 0.0f;
        UpdateObstacleLayers();
        return;
    }
    CastRayFan(true);
    float sum = 0.0f;
    for (int32_t slot = 0; slot < AvoidanceState::kSlots; ++slot) {
        sum += VoteRay(slot, avoid_.slotSteer[static_cast<std::size_t>(slot)]);
    }
    steer_.avoidanceSteer = (sum + avoid_.rightSideSteer + avoid_.leftSideSteer) * steerpower;
    // The flag is cleared once it has been handled, so one collision is answered once; in the menu
    // it stays set.
    if (own->ColliderEffect && !menu) {
        OnPlayerCollision();
        own->ColliderEffect = false;
    }
    UpdateObstacleLayers();
}

// Turns one ray's answer into the slot's steer and distance. A miss, or a car that poses no
// threat, returns early and leaves the slot as BeginFrontRays set it.
void AICarController::ScoreFrontRay(int32_t slot, const FrontRayResult& result, float length) {
    if (!result.found) {
        return;
    }
    const RaycastHit& hit = result.hit;
    const bool carHit = IsCarHit(hit);
    float t = 1.0f;
    if (carHit) {
        t = GetThreat(hit);
        if (t <= 0.0f) {
            return;
        }
        const CarController* own = car();
        // Only the near-centre rays, slots 4 and up, can report a tight obstacle, and only for a
        // car that is both close enough and approached above the set speed.
        if (slot >= 4 && speed_.tightRaycastCheck && raycastSettings_ != nullptr && own != nullptr &&
            hit.distance < raycastSettings_->tightDistanceM &&
            own->speed > raycastSettings_->tightVelocityKMH) {
            speed_.tightObstacle = true;
        }
    }
    const std::size_t index = static_cast<std::size_t>(slot);
    const FrontRaySlot& ray = kFrontRays[index];
    const float raw = RayValue(hit.distance, length, ray.weight, slot % 2 == 0);
    avoid_.slotSteer[index] = ScoreFrontHit(hit, slot, raw, t);
    avoid_.slotDistance[index] = hit.distance;
    // Walls and cars are left out, so neither of them can narrow the limit that decides which
    // other hits count.
    if (newRaycasts && !IsWallHit(hit) && !carHit) {
        avoid_.nearestObstacle = std::min(avoid_.nearestObstacle, hit.distance);
    }
    avoid_.anyHit = true;
}

// During a side contact the ray starts level with the centre of mass instead of the car's
// position; its height stays the same, because only the part within the car's own plane is added.
Vector3 AICarController::GetSideRayOrigin(Vector3 origin) const {
    if (rigid == nullptr || engine::Time::fixedTimeAsDouble() >= contact_.sideContactUntil) {
        return origin;
    }
    const Vector3 up = transform().up();
    return origin + Vector3::ProjectOnPlane(rigid->worldCenterOfMass() - origin, up);
}

// In contact the ray looks straight out at whatever is touching; otherwise it looks 20 degrees off
// the fan's middle, so it follows steering and, in the classic layout, the target.
Vector3 AICarController::GetSideRayDirection(bool right, Vector3 base) const {
    const engine::Transform& pose = transform();
    if (engine::Time::fixedTimeAsDouble() < contact_.sideContactUntil) {
        return right ? pose.right() : -pose.right();
    }
    return Quaternion::AngleAxis(right ? 20.0f : -20.0f, pose.up()) * base;
}

void AICarController::CastSideRay(bool right, Vector3 rayOrigin, Vector3 base) {
    float& steer = right ? avoid_.rightSideSteer : avoid_.leftSideSteer;
    steer = 0.0f;
    const Vector3 origin = GetSideRayOrigin(rayOrigin);
    const Vector3 direction = GetSideRayDirection(right, base);
    RaycastHit hit;
    // No car filter here: ScoreSideHit must see harmless cars too and decides itself what they
    // mean.
    bool found = CastAvoidanceRay(origin, direction, static_cast<float>(sideRayLength), obstacleLayersMask,
                                  false, hit);
    // Walls are looked for farther than the side ray reaches.
    RaycastHit wall;
    // Looking past the hit already found would be pointless, as only a nearer wall replaces it.
    const float wallReach = found ? std::min(hit.distance, kSideWallReach) : kSideWallReach;
    if (Physics::Raycast(origin, direction, wall, wallReach, obstacleLayersMask & aiWallMask_,
                         Physics::QTI::Ignore) &&
        (!found || wall.distance < hit.distance)) {
        hit = wall;
        found = true;
    }
    if (!found) {
        return;
    }
    const float weight = newRaycasts ? 0.6f : 0.8f;
    // The side of the ray is passed as the push direction, since something on the right pushes
    // left. In the newer layout a hit 3 m to the right gives -0.45; for a wall, which is at full
    // strength at 3 m, the division below leaves about -0.28.
    steer = ScoreSideHit(hit, RayValue(hit.distance, kSideWallReach, weight, right));
    if (IsWallHit(hit)) {
        steer /= 1.6f;
    }
}

// Tries the cheap cast for the first hit and falls back to collecting all hits only when that one
// is part of the car itself or a car to look through. Returns true only with hit filled in.
bool AICarController::CastAvoidanceRay(Vector3 origin, Vector3 direction, float length, int32_t mask,
                                       bool carFilter, RaycastHit& hit) {
    bool found = false;
    RaycastHit first;
    const engine::QueryFilter filter = SolidsOtherThan(rigid, mask);
    if (engine::PhysicsWorld::Default().Raycast(origin, direction, first, length, filter)) {
        const bool own = first.collider == nullptr || IsOwnRoot(*first.collider);
        // Only cars on the AI vehicle layer are looked through, and only without a threat: what
        // stands behind such a car may still matter.
        const bool harmlessCar =
            carFilter && IsCarHit(first) && LayerOf(first.collider) == aiVehicleLayer_ && GetThreat(first) <= 0.0f;
        if (!own && !harmlessCar) {
            hit = first;
            found = true;
        } else {
            found = NearestAcceptedHit(origin, direction, length, mask, carFilter, hit);
        }
    }
    // Where oncoming traffic will be matters more than where it is.
    RaycastHit predicted;
    // Searched only as far as the hit already found, so the prediction is asked just about what
    // comes before it.
    if (oncomingPredictor_.Raycast(origin, direction, predicted, found ? hit.distance : length)) {
        hit = predicted;
        found = true;
    }
    return found;
}

// Applies the same rules as CastAvoidanceRay to every hit along the ray and keeps the nearest that
// passes. The buffer is not taken to be sorted by distance.
bool AICarController::NearestAcceptedHit(Vector3 origin, Vector3 direction, float length, int32_t mask,
                                         bool carFilter, RaycastHit& hit) {
    const int32_t count = CastAll(origin, direction, length, mask, avoid_.hits);
    const RaycastHit* nearest = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const RaycastHit& candidate = avoid_.hits[static_cast<std::size_t>(i)];
        if (candidate.collider == nullptr || IsOwnRoot(*candidate.collider)) {
            continue;
        }
        // Tested before the car filter, so the threat is not worked out for hits that could not
        // win anyway.
        if (nearest != nullptr && candidate.distance >= nearest->distance) {
            continue;
        }
        if (carFilter && IsCarHit(candidate) && LayerOf(candidate.collider) == aiVehicleLayer_ &&
            GetThreat(candidate) <= 0.0f) {
            continue;
        }
        nearest = &candidate;
    }
    if (nearest == nullptr) {
        return false;
    }
    // Copied out, because nearest points into the shared buffer, which the next cast overwrites.
    hit = *nearest;
    return true;
}

// ==== Threats ==================================================================================

float AICarController::GetThreat(const RaycastHit& hit) {
    // Scenery without a rigidbody is no threat in this sense; it is steered around by its distance
    // instead.
    const Rigidbody* body = hit.rigidbody;
    if (body == nullptr || rigid == nullptr || body == rigid || !IsDriving()) {
        return 0.0f;
    }
    const Vector3 forward = transform().forward();
    const Vector3 own = rigid->worldCenterOfMass();
    // Bodies level with or behind the car's centre of mass pose no threat, however close they are.
    if (Vector3::Dot(forward, body->worldCenterOfMass() - own) <= 0.0f) {
        return 0.0f;
    }
    // A negative extent means not measured yet; measuring goes through all the car's colliders, so
    // it is done only on demand.
    if (avoid_.frontExtent < 0.0f) {
        MeasureFrontExtent();
    }
    if (IsFastClosing(hit)) {
        return 1.0f;
    }
    // Measured from the car's foremost point, not its centre, and floored at zero when the hit
    // lies within the car's own length. Closing speeds of 10 and above have already returned full
    // threat.
    const float gap = std::max(Vector3::Dot(forward, hit.point - own) - avoid_.frontExtent, 0.0f);
    const float closing = Vector3::Dot(forward, rigid->velocity() - body->velocity());
    return ThreatFromGap(gap, closing);
}

void AICarController::MeasureFrontExtent() {
    const Vector3 forward = transform().forward();
    const Vector3 own = rigid->worldCenterOfMass();
    // The closest point of a shape to a spot far ahead is practically its foremost point, which
    // gives the distance from centre of mass to front without knowing the shape's dimensions.
    const Vector3 ahead = own + forward * 100.0f;
    float extent = 0.0f;
    for (const engine::Ref<Collider>& ref : GetColliders()) {
        const Collider* collider = ref.Get();
        if (collider != nullptr && IsOwnSolidCollider(*collider)) {
            extent = std::max(extent, Vector3::Dot(forward, collider->ClosestPoint(ahead) - own));
        }
    }
    // Zero at the least, so even a car without usable shapes counts as measured afterwards.
    avoid_.frontExtent = extent;
}

// True when the car gains at least 10 m/s on a body ahead. It repeats the guards of GetThreat
// because the scoring methods call it directly.
bool AICarController::IsFastClosing(const RaycastHit& hit) const {
    const Rigidbody* body = hit.rigidbody;
    if (body == nullptr || rigid == nullptr || body == rigid || !IsDriving()) {
        return false;
    }
    const Vector3 forward = transform().forward();
    if (Vector3::Dot(forward, body->worldCenterOfMass() - rigid->worldCenterOfMass()) <= 0.0f) {
        return false;
    }
    return Vector3::Dot(forward, rigid->velocity() - body->velocity()) >= 10.0f;
}

// The player is recognised by its body, whatever its layer. A wreck is not a car here, so it is
// scored like any fixed obstacle.
bool AICarController::IsCarHit(const RaycastHit& hit) const {
    const Rigidbody* player = playerRigidbody.Get();
    if (player != nullptr && hit.rigidbody == player) {
        return true;
    }
    return LayerOf(hit.collider) == aiVehicleLayer_ && !IsWreckHit(hit);
}

bool AICarController::IsWreckHit(const RaycastHit& hit) const {
    // A wreck never drives on: waiting behind it, or looking through it, leaves the car pinned there.
    const Rigidbody* body = hit.rigidbody;
    if (body == nullptr || body == rigid) {
        return false;
    }
    const AICarController* driver = body->GetComponent<AICarController>();
    return driver != nullptr && driver != this && driver->IsWrecked();
}

bool AICarController::IsWallHit(const RaycastHit& hit) const {
    // The check for a negative layer matters: a missing collider also reads as -1 and would
    // otherwise pass for a wall when no wall layer is set.
    return aiWallLayer_ >= 0 && LayerOf(hit.collider) == aiWallLayer_;
}

bool AICarController::IsOwnRoot(const Collider& collider) const {
    return &collider.transform().root() == &transform().root();
}

// Picks the shapes that stand for the car's bodywork when its front or side gap is measured
// through ClosestPoint. Triggers, disabled colliders, those of other bodies and all kinds not
// listed, such as wheels, stay out.
bool AICarController::IsOwnSolidCollider(const Collider& collider) const {
    if (!collider.isActiveAndEnabled() || collider.isTrigger() || collider.attachedRigidbody() != rigid) {
        return false;
    }
    using Kind = engine::ColliderShape::Kind;
    const Kind kind = collider.shape().kind;
    return kind == Kind::Box || kind == Kind::Sphere || kind == Kind::Capsule || kind == Kind::ConvexMesh;
}

// ==== Scoring ==================================================================================

float AICarController::ScoreFrontHit(const RaycastHit& hit, int32_t slot, float value, float threat) {
    // Splits hits into two kinds. A car not closing fast only raises the threat on the side the
    // ray pushes to, and its slot bit makes VoteRay drop the steer; everything else steers the car
    // and is noted as a request.
    const std::size_t index = static_cast<std::size_t>(slot);
    const uint32_t bit = 1u << slot;
    avoid_.slotColliders[index] = hit.collider;
    if (IsCarHit(hit) && !IsFastClosing(hit)) {
        // A car ahead that is not closing fast is for the escape steer, not for a swerve.
        avoid_.carHitMask |= bit;
        // The sign is the direction the ray pushes in, so a negative value belongs to the leftward
        // threat.
        if (value < 0.0f) {
            avoid_.leftwardThreat = std::max(avoid_.leftwardThreat, threat);
        } else if (value > 0.0f) {
            avoid_.rightwardThreat = std::max(avoid_.rightwardThreat, threat);
        }
        return value * threat;
    }
    avoid_.carHitMask &= ~bit;
    const bool wall = IsWallHit(hit);
    if (wall) {
        value = ScaleWallSteer(value, hit.distance, currentSpeed_, true);
    }
    NoteSteerRequest(value, hit.distance, wall);
    return value;
}

// A car gives side steer only when it is closing fast; otherwise the result is zero and at most a
// threat is noted. Walls and other obstacles steer by distance.
float AICarController::ScoreSideHit(const RaycastHit& hit, float value) {
    const bool carHit = IsCarHit(hit);
    if (carHit && IsFastClosing(hit)) {
        NoteSteerRequest(value, hit.distance, false);
        return value;
    }
    // True during a side contact, or when the body hit is one of the neighbours found by
    // CastSideRays.
    const bool touching = engine::Time::fixedTimeAsDouble() < contact_.sideContactUntil ||
                          (hit.rigidbody != nullptr &&
                           (hit.rigidbody == avoid_.leftNeighbour || hit.rigidbody == avoid_.rightNeighbour));
    if (carHit) {
        // A car already alongside is the side push's business.
        if (!touching) {
            const float t = GetThreat(hit);
            if (value < 0.0f) {
                avoid_.leftwardThreat = std::max(avoid_.leftwardThreat, t);
            } else if (value > 0.0f) {
                avoid_.rightwardThreat = std::max(avoid_.rightwardThreat, t);
            }
        }
        return 0.0f;
    }
    const bool wall = IsWallHit(hit);
    if (wall) {
        value = ScaleWallSteer(value, hit.distance, currentSpeed_, false);
    }
    NoteSteerRequest(value, hit.distance, wall);
    return value;
}

// Collects directions as bits, 1 for right and 2 for left, so 3 means obstacles press from both
// sides. Values within 0.05 of zero ask for nothing. closeSide is set only by things other than
// walls, within half the speed in metres but at least 3: at speed 20, within 10 m.
void AICarController::NoteSteerRequest(float value, float hitDistance, bool wall) {
    if (std::fabs(value) > 0.05f && !wall && hitDistance <= std::max(currentSpeed_ * 0.5f, 3.0f)) {
        avoid_.closeSide = true;
    }
    if (value > 0.05f) {
        avoid_.steerRequests |= 1;
    } else if (value < -0.05f) {
        avoid_.steerRequests |= 2;
    }
}

float AICarController::VoteRay(int32_t slot, float value) {
    const std::size_t index = static_cast<std::size_t>(slot);
    // Slots holding a slow-closing car neither steer nor vote; their threat was already recorded
    // during scoring.
    if ((avoid_.carHitMask & (1u << slot)) != 0) {
        return 0.0f;
    }
    Collider* collider = avoid_.slotColliders[index];
    if (collider != nullptr && value != 0.0f) {
        // A meeting proxy stands for a traffic vehicle: the vote goes to the vehicle itself.
        Rigidbody* body = LayerOf(collider) == trafficLayer_ ? collider->attachedRigidbody()
                                                             : oncomingPredictor_.GetRunnerBody(collider);
        obstacleAvoidance_.AddVote(body, collider, value);
    }
    return value;
}

// Runs after the casts of a step and sets the mask for the next ones. It also overrides the steer
// and brake targets in two cases, far from the player and rolling backward.
void AICarController::UpdateObstacleLayers() {
    if (band_.rubberBanding && distanceFromPlayer > kFarFromPlayer) {
        obstacleLayersMask &= ~kFarDroppedLayerBit;
        speed_.brakeTarget = 0.0f;
    } else {
        // Puts the car layers back once the car is near again or rubber banding is off.
        obstacleLayersMask |= aiVehicleMask_ | playercarMask_;
    }
    // Walls and vehicles are added after the far case, so they stay visible at any distance from
    // the player.
    obstacleLayersMask |= aiWallMask_ | vehiclesMask_;
    // The velocity is turned into the car's own axes, where a negative z means it is rolling
    // backward, whichever way it faces in the world.
    if (rigid != nullptr && transform().InverseTransformDirection(rigid->velocity()).z < 0.0f) {
        steer_.steerTarget = 5.0f;
        speed_.brakeTarget = 0.0f;
    }
}

}  // namespace zephrin
