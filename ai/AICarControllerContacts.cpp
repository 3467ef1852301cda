// Contacts with other cars, ghost mode, the automatic respawns, teleports and origin shifts.
#include "ai/AICarController.h"

#include "ai/navigation/IOpponentNavigator.h"
#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/race/StateRace.h"
#include "world/roads/RoadProjection.h"
#include "world/traffic/CopFastForward.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

// Every MoveCar call hands this to StartGhost, so a relocated car passes through other vehicles
// for its first four seconds at the new spot.
constexpr float kGhostSeconds = 4.0f;
/// m; a car this far ahead of the player drives through vehicles.
constexpr float kFarAheadDistance = 150.0f;
// Lifetime in seconds of a side mark. Each physics step that still sees the contact renews it, so
// it runs out 0.2 s after the last such step.
constexpr double kContactMark = 0.2;
// A contact or push must last this many seconds before it has consequences, so a brief brush
// changes nobody's throttle.
constexpr double kContactSettle = 0.5;
// Also the time in which ResolveSideBySide makes no new decision for either car of the pair.
constexpr double kYieldSeconds = 2.5;
constexpr float kYieldGasCap = 0.7f;
// Renewed on each pushing step once the push has settled, so the throttle block outlasts the last
// shove by 0.2 s.
constexpr double kNoGasSeconds = 0.2;
/// Contact times build up from physics steps; this keeps 0.5 s of steps from reading as 0.4999.
constexpr double kTimeSlack = 1e-6;

// All contact timers use the physics clock, because they are written in collision callbacks.
// Comparing them with frame time would make the windows below unreliable.
double PhysicsNow() {
    return engine::Time::fixedTimeAsDouble();
}

/// How long a contact may go unseen and still count as the same one.
double ContactWindow() {
    // Two steps let a contact drop out for one step without restarting its timer. With a 0.02 s
    // step the window is 0.04 s; the 0.01 s floor only counts for steps shorter than 0.005 s.
    return std::max(2.0 * engine::Time::fixedDeltaTime(), 0.01);
}

// A push may flicker for longer than a side contact: with a 0.02 s step the 0.08 s floor wins over
// two steps and bridges a gap of about four.
double PushWindow() {
    return std::max(2.0 * engine::Time::fixedDeltaTime(), 0.08);
}

engine::Vector3 Forward(const engine::Rigidbody& body) {
    return body.rotation() * engine::Vector3::forward;
}
engine::Vector3 Right(const engine::Rigidbody& body) {
    return body.rotation() * engine::Vector3::right;
}
engine::Vector3 Up(const engine::Rigidbody& body) {
    return body.rotation() * engine::Vector3::up;
}

/// The body's speed brought down to the driver's cap, its direction kept.
void CapSpeed(engine::Rigidbody& body, float cap) {
    const engine::Vector3 velocity = body.velocity();
    const float speed = velocity.magnitude();
    if (speed > cap && speed > 0.0f) {
        // A negative cap counts as zero and stops the body. The test for a speed above zero keeps
        // a resting body out of the division when the cap is negative.
        body.SetVelocity(velocity * (std::max(cap, 0.0f) / speed));
    }
}

}  // namespace

// ==== Contacts ==================================================================================

engine::Rigidbody* AICarController::TouchablePlayerBody() const {
    // Returns null while the player's car is inactive or not under control. Callers compare
    // addresses with the result, so in that state the player's body matches nothing and is no
    // contact partner.
    const CarController* player = playerCC.Get();
    if (player == nullptr || !player->isActiveAndEnabled() || !player->canControl) {
        return nullptr;
    }
    return player->Rigid.Get();
}

// Each touching step goes through the same chain: partner check, side marks, then either push
// tracking or side-by-side tracking. A rear-end point wins over the side-by-side case, so one step
// never feeds both timers.
void AICarController::OnCollisionStay(const engine::Collision& collision) {
    engine::Rigidbody* other = collision.rigidbody;
    if (other == nullptr || rigid == nullptr || other == rigid || car() == nullptr || !IsDriving() ||
        InGhost()) {
        return;
    }
    AICarController* partner = nullptr;
    if (!FindContactPartner(*other, partner)) {
        return;
    }
    const double now = PhysicsNow();
    // One partner at a time: another car rubbing at the same moment waits its turn.
    if (contact_.partnerBody != nullptr && contact_.partnerBody != other && contact_.contactLastSeen >= 0.0 &&
        now - contact_.contactLastSeen <= ContactWindow()) {
        return;
    }
    // Only cars heading within about 45 degrees of each other and meeting at no more than 3 m/s
    // count as rubbing. A crash or a crossing car leaves here without refreshing contactLastSeen,
    // so a running contact lapses after ContactWindow.
    if (engine::Vector3::Dot(Forward(*rigid), Forward(*other)) < 0.7f ||
        collision.relativeVelocity.magnitude() > 3.0f) {
        return;
    }
    MarkSideContacts(collision, *other, now);
    for (const engine::ContactPoint& contact : collision.contacts) {
        if (IsRearEndContact(contact, *other)) {
            // The first matching point is enough; going on would renew the push several times in
            // one step for no gain.
            TrackPush(*other, now);
            return;
        }
    }
    TrackSideBySide(collision, *other, partner, now);
}

// Returning true with partner left null means the other body is the player's. The rest of the
// contact code relies on that null to tell the player from an AI car.
bool AICarController::FindContactPartner(engine::Rigidbody& other, AICarController*& partner) const {
    partner = nullptr;
    if (&other == TouchablePlayerBody()) {
        return true;
    }
    if (other.gameObject().layer() != aiVehicleLayer_) {
        return false;
    }
    // The partner recorded for the running contact is reused while its body still matches, which
    // spares a component lookup on each step.
    AICarController* recorded = contact_.partnerRef.Get();
    partner =
        recorded != nullptr && recorded->rigid == &other ? recorded : other.GetComponent<AICarController>();
    // Both cars must be driving and solid. A ghosted partner is refused here just as this car's
    // own ghost state is refused in OnCollisionStay.
    return partner != nullptr && partner != this && partner->IsDriving() && !partner->InGhost();
}

// Sets an expiry time per side instead of a flag, so nothing has to clear the marks. The other
// car's centre and the contact point must lie on the same side: a centre 1.8 m to the right with a
// point 0.9 m to the right marks the right side until now + 0.2.
void AICarController::MarkSideContacts(const engine::Collision& collision, const engine::Rigidbody& other,
                                       double now) {
    const engine::Vector3 right = Right(*rigid);
    const engine::Vector3 up = Up(*rigid);
    const engine::Vector3 ownCentre = rigid->worldCenterOfMass();
    const float side = engine::Vector3::Dot(right, other.worldCenterOfMass() - ownCentre);
    for (const engine::ContactPoint& contact : collision.contacts) {
        if (std::fabs(engine::Vector3::Dot(contact.normal, up)) > 0.5f) {
            continue;  // floor or roof contact: says nothing about the sides
        }
        const float across = engine::Vector3::Dot(right, contact.point - ownCentre);
        if (side > 0.3f && across > 0.25f) {
            avoid_.rightContactUntil = now + kContactMark;
        } else if (side < -0.3f && across < -0.25f) {
            avoid_.leftContactUntil = now + kContactMark;
        }
    }
}

// The first contact point that faces sideways for both cars stands for the whole contact; the
// remaining points are not looked at.
void AICarController::TrackSideBySide(const engine::Collision& collision, engine::Rigidbody& other,
                                      AICarController* partner, double now) {
    const engine::Vector3 right = Right(*rigid);
    const engine::Vector3 otherRight = Right(other);
    for (const engine::ContactPoint& contact : collision.contacts) {
        // A dot product of 0.65 allows the normal to lean about 49 degrees from each car's side
        // axis. Testing both cars keeps out a nose pressed into a flank.
        if (std::fabs(engine::Vector3::Dot(contact.normal, right)) < 0.65f ||
            std::fabs(engine::Vector3::Dot(contact.normal, otherRight)) < 0.65f) {
            continue;
        }
        // A new partner or too long a gap starts a fresh contact. Clearing resolved here is what
        // lets the new contact lead to its own yield decision.
        if (contact_.partnerBody != &other || contact_.contactLastSeen < 0.0 ||
            now - contact_.contactLastSeen > ContactWindow()) {
            contact_.resolved = false;
            contact_.sideContactUntil = -1.0;
            // The plain pointer records whether the partner was an AI car, even after that car is
            // gone; the Ref beside it is the one to dereference. For the player both are null.
            contact_.partner = partner;
            contact_.partnerRef = engine::Ref<AICarController>(partner);
            contact_.partnerBody = &other;
            contact_.contactStart = now;
        }
        contact_.contactLastSeen = now;
        // A contact begun at 10.00 settles at 10.50. Summed steps may come out a hair below 0.5,
        // which the slack absorbs.
        if (now - contact_.contactStart >= kContactSettle - kTimeSlack) {
            contact_.sideContactUntil = now + kContactMark;
            // The side mark is renewed on every settled step, but who yields is decided once per
            // contact.
            if (!contact_.resolved) {
                ResolveSideBySide(now);
            }
        }
        return;
    }
}

// True only for the car behind, since the other centre must be more than 0.5 m ahead along the
// shared heading. For example, a centre 4 m ahead and 0.5 m aside, touched at a point 2 m ahead
// with a normal mostly along the heading, passes all the tests.
bool AICarController::IsRearEndContact(const engine::ContactPoint& contact,
                                       const engine::Rigidbody& other) const {
    const engine::Vector3 sum = Forward(*rigid) + Forward(other);
    // Opposite headings cancel out and leave no shared direction to normalise.
    if (sum.magnitude() < 1e-4f) {
        return false;
    }
    const engine::Vector3 along = sum.normalized();
    const engine::Vector3 ownCentre = rigid->worldCenterOfMass();
    const engine::Vector3 otherCentre = other.worldCenterOfMass();
    const engine::Vector3 between = otherCentre - ownCentre;
    const float ahead = engine::Vector3::Dot(along, between);
    const float aside = (between - along * ahead).magnitude();
    return ahead > 0.5f && aside > 0.3f && engine::Vector3::Dot(along, contact.point - ownCentre) > 0.25f &&
           engine::Vector3::Dot(along, otherCentre - contact.point) > 0.25f &&
           std::fabs(engine::Vector3::Dot(along, contact.normal)) > 0.35f;
}

void AICarController::TrackPush(engine::Rigidbody& body, double now) {
    const CarController* player = playerCC.Get();
    if (&body == playerRigidbody.Get() || (player != nullptr && &body == player->Rigid.Get())) {
        return;  // the player is never spared a shove
    }
    // Pushes have their own body and timers, apart from the side-by-side partner, so the two kinds
    // of contact do not restart each other.
    if (contact_.pushBody != &body || contact_.pushLastSeen < 0.0 ||
        now - contact_.pushLastSeen > PushWindow()) {
        contact_.pushBody = &body;
        contact_.pushStart = now;
    }
    contact_.pushLastSeen = now;
    // After half a second of steady pushing the throttle is cut at once through gasInput and also
    // blocked through noGasUntil, so the cut holds after this callback.
    if (now - contact_.pushStart >= kContactSettle - kTimeSlack) {
        contact_.noGasUntil = now + kNoGasSeconds;
        if (CarController* own = car()) {
            own->gasInput = 0.0f;
        }
    }
}

void AICarController::ResolveSideBySide(double now) {
    // Set before the early returns below, so a contact with the player or with a car that is
    // already yielding is not decided again on each step.
    contact_.resolved = true;
    AICarController* partner = contact_.partnerRef.Get();
    if (partner == nullptr || partner->rigid == nullptr || rigid == nullptr) {
        return;  // the player never yields to the AI, nor is asked to
    }
    // The partner gets its own callback for the same contact. Marking its side resolved stops it
    // from making a second decision.
    if (partner->contact_.partnerRef.Get() == this) {
        partner->contact_.resolved = true;
    }
    // While either car is still yielding the earlier choice stands; otherwise both could end up
    // throttled when the lead changes.
    if (now < contact_.yieldUntil || now < partner->contact_.yieldUntil) {
        return;
    }
    // The road direction is a steadier measure of who leads than two rubbing cars. The car
    // headings step in when the road samples nearly cancel out or are empty.
    engine::Vector3 along = roadSample_.forward + partner->roadSample_.forward;
    if (along.magnitude() < 0.1f) {
        along = Forward(*rigid) + Forward(*partner->rigid);
    }
    along = along.normalized();
    // Positive when this car is in front. The car behind yields: a lead of -1.2 picks this car,
    // +1.2 picks the partner, and anything within 0.05 m counts as level.
    const float lead = engine::Vector3::Dot(along, rigid->position() - partner->rigid->position());
    AICarController* yielder = nullptr;
    if (lead < -0.05f) {
        yielder = this;
    } else if (lead > 0.05f) {
        yielder = partner;
    } else {
        // Dead level: a fixed rule so that both sides of the contact pick the same car.
        yielder = partner->GetInstanceID() >= GetInstanceID() ? partner : this;
    }
    yielder->contact_.yieldUntil = now + kYieldSeconds;
    yielder->contact_.yieldGasCap = kYieldGasCap;
    // The cap is applied to the present input too, so yielding starts at once. A gas value already
    // below 0.7 stays as it is.
    if (CarController* yielding = yielder->car()) {
        yielding->gasInput = std::min(yielding->gasInput, kYieldGasCap);
    }
}

// Ages the state that the collision callbacks build up. No callback reports that a contact has
// ended, so stale partners are dropped here by time.
void AICarController::UpdateContactState() {
    const bool driving = IsDriving();
    if (!driving || InGhost()) {
        // A ghosted car that still drives loses its contacts but keeps its pushes and neighbours;
        // a car that is not driving loses both.
        ResetContacts(!driving);
        return;
    }
    const double now = PhysicsNow();
    contact_.yieldGasCap = now < contact_.yieldUntil ? kYieldGasCap : 1.0f;
    if (contact_.partnerBody == nullptr) {
        return;
    }
    bool valid = false;
    // The plain pointer is only tested against null here, as it may outlive its car. The Ref then
    // tells whether that car still exists.
    if (contact_.partner != nullptr) {
        const AICarController* partner = contact_.partnerRef.Get();
        valid = partner != nullptr && partner->IsDriving() && !partner->InGhost();
    } else {
        valid = contact_.partnerBody == TouchablePlayerBody();
    }
    // A settled contact also counts as recent until its side mark expires, so it survives a longer
    // gap than ContactWindow allows.
    const bool recent =
        (contact_.contactLastSeen >= 0.0 && now - contact_.contactLastSeen <= ContactWindow()) ||
        now < contact_.sideContactUntil;
    if (!valid || !recent) {
        // Only the partner's fields are cleared. The yield and push timers run on, so a yielding
        // car keeps its cap after the two have parted.
        contact_.partner = nullptr;
        contact_.partnerRef.Reset();
        contact_.partnerBody = nullptr;
        contact_.contactStart = -1.0;
        contact_.contactLastSeen = -1.0;
        contact_.sideContactUntil = -1.0;
        contact_.resolved = false;
    }
}

void AICarController::ResetContacts(bool notDriving) {
    // Replacing the whole state also ends a running yield and throttle block.
    contact_ = ContactState{};
    if (notDriving) {
        avoid_.leftPush = 0.0f;
        avoid_.rightPush = 0.0f;
        steer_.leftPushRatio = 0.0f;
        steer_.rightPushRatio = 0.0f;
        avoid_.leftNeighbour = nullptr;
        avoid_.rightNeighbour = nullptr;
    }
}

// ==== Ghost mode ================================================================================

void AICarController::SaveColliderLayers() {
    ghost_.mask =
        engine::LayerMask::GetMask("Traffic", "AiVehicle", "Characters", "PlayerVehicle", "WheelCollider");
    ghost_.savedExcludeLayers.clear();
    const CarController* owner = car() != nullptr ? car() : GetComponent<CarController>();
    if (owner == nullptr) {
        return;
    }
    // The saved masks match allColliders by index. A collider that is gone still gets an empty
    // entry, or all later masks would go to the wrong collider.
    for (const engine::Ref<engine::Collider>& collider : owner->allColliders) {
        const engine::Collider* shape = collider.Get();
        ghost_.savedExcludeLayers.push_back(shape != nullptr ? shape->excludeLayers() : engine::LayerMask{});
    }
}

// Calling again restarts the timer instead of adding a second one: a 4 s ghost renewed after 3 s
// ends 7 s after the first call.
void AICarController::StartGhost(float seconds) {
    ghost_.requested = true;
    ApplyGhostLayers();
    CancelInvoke("EnableVehicleCollisions");
    Invoke("EnableVehicleCollisions", seconds, [this] { EnableVehicleCollisions(); });
}

void AICarController::ApplyGhostLayers() {
    const CarController* owner = car() != nullptr ? car() : GetComponent<CarController>();
    // Applying twice does nothing. This matters for saving too: masks read while ghosted would
    // contain the ghost layers and be restored as if they were the originals.
    if (ghost_.applied || owner == nullptr) {
        return;
    }
    if (ghost_.savedExcludeLayers.size() != owner->allColliders.size()) {
        SaveColliderLayers();  // colliders added since the driver was created
    }
    ghost_.applied = true;
    for (std::size_t i = 0; i < owner->allColliders.size(); ++i) {
        if (engine::Collider* collider = owner->allColliders[i].Get()) {
            // The ghost layers are added to the collider's own exclusions: a saved mask of 0b0001
            // with a ghost mask of 0b0110 gives 0b0111.
            collider->SetExcludeLayers(ghost_.savedExcludeLayers[i].value | ghost_.mask);
        }
    }
}

// Ends the ghost at once, whatever its timer says. UpdateGhost may still apply it again if the car
// is far ahead.
void AICarController::RestoreCollisionLayers() {
    CancelInvoke("EnableVehicleCollisions");
    ghost_.requested = false;
    RestoreSavedLayers();
}

void AICarController::RestoreSavedLayers() {
    if (!ghost_.applied) {
        return;
    }
    ghost_.applied = false;
    const CarController* owner = car() != nullptr ? car() : GetComponent<CarController>();
    if (owner == nullptr) {
        return;
    }
    // The collider list may have changed length since the masks were saved, so only entries
    // present in both are restored.
    const std::size_t count = std::min(owner->allColliders.size(), ghost_.savedExcludeLayers.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (engine::Collider* collider = owner->allColliders[i].Get()) {
            collider->SetExcludeLayers(ghost_.savedExcludeLayers[i]);
        }
    }
}

// The timer only withdraws the request. UpdateGhost decides whether the layers come back, so a car
// far ahead of the player stays ghosted.
void AICarController::EnableVehicleCollisions() {
    ghost_.requested = false;
    UpdateGhost();
}

// Two independent reasons can hold the ghost, a timed request and the distance; the layers are
// restored only when neither applies.
void AICarController::UpdateGhost() {
    bool farAhead = false;
    const CarController* player = playerCC.Get();
    const RoadProjection* projection = projectedPlayer.Get();
    // The road percentage decides who is in front, since the straight-line distance below would be
    // just as large for a car far behind.
    if (isActiveAndEnabled() && player != nullptr && projection != nullptr && rigid != nullptr &&
        roadSample_.percent > projection->sample().percent) {
        const engine::Vector3 playerPosition =
            player->Rigid ? player->Rigid->position() : player->transform().position();
        farAhead = (rigid->position() - playerPosition).magnitude() >= kFarAheadDistance;
    }
    if (ghost_.requested || farAhead) {
        ApplyGhostLayers();
    } else {
        RestoreSavedLayers();
    }
}

// ==== Road position and the automatic respawns ==================================================

void AICarController::UpdateDistanceFromPlayer() {
    const engine::LevelGenerator* generator = road();
    const RoadProjection* projection = projectedPlayer.Get();
    if (generator == nullptr || projection == nullptr) {
        return;
    }
    // The length is always measured from the lower to the higher percentage and the sign added
    // afterwards. With this car at 0.40, the player at 0.55 and 300 m between them, the result is
    // -300.
    const double player = projection->sample().percent;
    const double own = roadSample_.percent;
    const auto length =
        static_cast<float>(generator->CalculateLength(std::min(own, player), std::max(own, player)));
    distanceFromPlayer = own >= player ? length : -length;
}

// Keeps roadSample_ current and handles both ends of the road before steering. targetPlacedNow_
// becomes true only if this very call updated the navigator's target; each early return leaves it
// false.
void AICarController::UpdateRoadPosition() {
    targetPlacedNow_ = false;
    engine::LevelGenerator* generator = road();
    if (StateRace::IsCrashedEventOpponent(car()) || generator == nullptr || rigid == nullptr) {
        return;
    }
    generator->Project(rigid->position(), roadSample_, roadHint_);
    if (cop) {
        UpdateDistanceFromPlayer();
        ChoosePursuitLeader();
        CyclePursuitRole();
    }
    // A cheap test that spares the segment lookup on most of the road. Only a segment with no
    // successor counts as the end.
    if (roadSample_.percent > 0.95) {
        int32_t index = 0;
        double local = 0.0;
        generator->GlobalToLocalPercent(roadSample_.percent, index, local);
        if (engine::LevelSegment* last = generator->GetSegment(index);
            last != nullptr && last->next() == nullptr) {
            if (!cop) {
                RespawnAtSegmentStart(*last, respawnHeight_);
            }
            return;
        }
    }
    if (roadSample_.percent == 0.0) {
        // Behind the start of the generated road: an opponent jumps back into the race; a police car
        // left behind the player asks the police controller, which may rather take it off the road.
        if (!cop) {
            FastForward();
        } else if (playerCC && projectedPlayer && distanceFromPlayer < 0.0f) {
            // The request carries a Ref instead of this, so a callback that runs after the car is
            // gone does nothing.
            const engine::Ref<AICarController> self(*this);
            DataRouter::Publish(DataType::Race_Cop_FastForward,
                                CopFastForwardRequest{self, [self] {
                                                          if (AICarController* driver = self.Get()) {
                                                              driver->FastForward();
                                                          }
                                                      }});
        }
        return;
    }
    if (navigator_ != nullptr && !IsWrecked()) {
        navigator_->UpdateTarget(rigid->position());
        targetPlacedNow_ = true;
    }
}

void AICarController::RespawnAtSegmentStart(engine::LevelSegment& segment, float height) {
    engine::LevelGenerator* generator = road();
    if (generator == nullptr || rigid == nullptr) {
        return;
    }
    const engine::SplineSample point = segment.Evaluate(0.01);
    // The projection gives the sample on the whole road; if it fails, the segment's own sample
    // stands in so that the lane offset and rotation below still have a direction.
    if (!generator->Project(point.position, roadSample_, roadHint_)) {
        roadSample_ = point;
    }
    const float lane = navigator_ != nullptr ? navigator_->CurrentLaneOffset() : 0.0f;
    const engine::Vector3 position =
        point.position + roadSample_.right() * lane + engine::Vector3::up * height;
    MoveCar(position, roadSample_.rotation());
    // The car now stands beside the sampled centre point, offset by its lane, so the sample is
    // taken again from where it really is.
    generator->Project(rigid->position(), roadSample_, roadHint_);
    if (navigator_ != nullptr) {
        navigator_->UpdateTarget(position);
    }
    // MoveCar leaves the main body's velocity alone, so the car arrives with its old speed. This
    // can only lower it.
    CapSpeed(*rigid, ClampSpeed(rigid->velocity().magnitude()));
}

void AICarController::FastForward() {
    engine::LevelGenerator* generator = road();
    const CarController* player = playerCC.Get();
    if (generator == nullptr || rigid == nullptr || player == nullptr || generator->segmentCount() == 0) {
        return;  // the race is going away
    }
    engine::LevelSegment* first = generator->GetSegment(0);
    if (first == nullptr) {
        return;
    }
    // The launch speed below is added to the current velocity, so any old motion has to be removed
    // first.
    rigid->SetVelocity(engine::Vector3::zero);
    rigid->SetAngularVelocity(engine::Vector3::zero);
    // Cars sent ahead in the same frame are spread along the first segment; past its end the road
    // would hand back a point off the segment, so the spread stops just short of it.
    const double fraction = std::min(0.5 + 0.1 * fastForwardCount, 0.99);
    // With fastForwardCount at 0 the car lands halfway along the segment, at 3 it lands at 0.8,
    // and from 5 on the cap holds it at 0.99.
    const engine::SplineSample point = first->Evaluate(fraction);
    if (!generator->Project(point.position, roadSample_, roadHint_)) {
        roadSample_ = point;
    }
    const float lane = navigator_ != nullptr ? navigator_->CurrentLaneOffset() : 0.0f;
    const engine::Vector3 position =
        point.position + roadSample_.right() * lane + engine::Vector3::up * respawnHeight_;
    MoveCar(position, roadSample_.rotation());
    if (navigator_ != nullptr) {
        navigator_->UpdateTarget(position);
    }
    const engine::Rigidbody* playerBody =
        playerRigidbody.Get() != nullptr ? playerRigidbody.Get() : player->Rigid.Get();
    // Without a body the speed comes from the player's car in km/h; dividing by 3.6 gives m/s.
    const float playerSpeed =
        playerBody != nullptr ? playerBody->velocity().magnitude() : player->speed / 3.6f;
    // VelocityChange ignores mass, so the car starts at exactly this speed. A player at 30 m/s and
    // a factor of 0.9 ask for 27 m/s before ClampSpeed.
    rigid->AddForce(roadSample_.forward * ClampSpeed(playerSpeed * fastForwardSpeedFactor_),
                    engine::ForceMode::VelocityChange);
    ++fastForwardCount;
}

// ==== Moves =====================================================================================

void AICarController::TeleportTo(engine::Vector3 position, engine::Quaternion rotation) {
    // UpdateRoadPosition may move the car a second time if the requested spot lies at an end of
    // the road, so the speed is capped after it.
    MoveCar(position, rotation);
    UpdateRoadPosition();
    CarController* owner = car() != nullptr ? car() : GetComponent<CarController>();
    if (engine::Rigidbody* body = owner != nullptr ? owner->Rigid.Get() : rigid) {
        CapSpeed(*body, ClampSpeed(body->velocity().magnitude()));
    }
}

// Moves the car as one rigid unit and drops state tied to the old place. The joint body's pose
// relative to the car must be measured before anything moves, while the old pose can still be
// read.
void AICarController::MoveCar(engine::Vector3 position, engine::Quaternion rotation) {
    // A driver whose car was never woken (an inactive object) still moves it.
    CarController* owner = car() != nullptr ? car() : GetComponent<CarController>();
    engine::Rigidbody* body = rigid != nullptr ? rigid : (owner != nullptr ? owner->Rigid.Get() : nullptr);
    if (owner != nullptr) {
        owner->ResetAirborneThrottleCut();
        owner->RestoreChassisJoint();
    }
    ResetDriveCompensation();
    RepairDamage();
    ResetTurnBraking();
    // Started before the move, so the colliders already ignore other vehicles when they arrive at
    // a spot that may be occupied.
    StartGhost(kGhostSeconds);

    engine::Transform& root = transform();
    const engine::Vector3 oldPosition = body != nullptr ? body->position() : root.position();
    const engine::Quaternion oldRotation = body != nullptr ? body->rotation() : root.rotation();
    engine::Rigidbody* joint = owner != nullptr ? owner->jointRigid.Get() : nullptr;
    // If the joint is the main body itself, it is moved once below and its velocity is not zeroed.
    if (joint == body) {
        joint = nullptr;
    }
    // The joint's pose is stored in the car's own frame and rebuilt at the target. A joint 1 m
    // ahead of a car facing east ends up 1 m north of it when the car is turned north.
    const engine::Quaternion inverse = engine::Quaternion::Inverse(oldRotation);
    const engine::Vector3 jointOffset =
        joint != nullptr ? inverse * (joint->position() - oldPosition) : engine::Vector3::zero;
    const engine::Quaternion jointTurn =
        joint != nullptr ? inverse * joint->rotation() : engine::Quaternion::identity;

    root.SetPositionAndRotation(position, rotation);
    if (body != nullptr) {
        body->SetPosition(position);
        body->SetRotation(rotation);
    }
    if (joint != nullptr) {
        joint->SetPosition(position + rotation * jointOffset);
        joint->SetRotation(rotation * jointTurn);
        joint->SetVelocity(engine::Vector3::zero);
        joint->SetAngularVelocity(engine::Vector3::zero);
    }
    oncomingPredictor_.Reset();
    denseTrafficScanner_.Reset();
    if (navigator_ != nullptr) {
        // The navigator gets the displacement, new position minus old, not the position itself.
        navigator_->OnTeleported(position - oldPosition);
    }
    navSteering_.steeringFilterPrimed = false;
    engine::PhysicsWorld::Default().SyncTransforms();
    PauseInterpolation();
}

// Surface marks are cleared on every call, but the physics reset and the repair run only for a
// wrecked car.
void AICarController::RepairDamage() {
    CarController* owner = car() != nullptr ? car() : GetComponent<CarController>();
    if (owner == nullptr) {
        return;
    }
    if (CarSurfaceDamage* surface = owner->surfaceDamage.Get()) {
        surface->ClearMarks();
    }
    if (CarCrashDamage* damage = owner->CrashDamage(); damage != nullptr && damage->IsWrecked()) {
        owner->ResetPhysicsState();
        damage->Repair();
    }
}

// With interpolation on, the car would be drawn sliding from the old place to the new one. It is
// switched off until a physics step has run at the new position.
void AICarController::PauseInterpolation() {
    CarController* owner = car() != nullptr ? car() : GetComponent<CarController>();
    engine::Rigidbody* body = rigid != nullptr ? rigid : (owner != nullptr ? owner->Rigid.Get() : nullptr);
    if (body == nullptr || !gameObject().activeInHierarchy()) {
        return;  // no step runs before the car is live again
    }
    // A second move before that step must not save the mode again, as it would read None and leave
    // interpolation off for good.
    if (!interpolationPaused_) {
        if (body->interpolation() == engine::RigidbodyInterpolation::None) {
            return;
        }
        pausedInterpolation_ = body->interpolation();
        interpolationPaused_ = true;
    }
    body->SetInterpolation(engine::RigidbodyInterpolation::None);
    // The wait restarts with each move, so an older task cannot restore the mode too early.
    StopTask(interpolationTask_);
    interpolationTask_ = StartTask(RestoreInterpolationAfterStep(), "RestoreInterpolation");
}

engine::Task AICarController::RestoreInterpolationAfterStep() {
    co_await engine::WaitForFixedUpdate{};
    // Car and body are looked up again after the wait, because either may have changed in the
    // meantime.
    CarController* owner = car() != nullptr ? car() : GetComponent<CarController>();
    engine::Rigidbody* body = rigid != nullptr ? rigid : (owner != nullptr ? owner->Rigid.Get() : nullptr);
    if (body != nullptr && interpolationPaused_) {
        body->SetInterpolation(pausedInterpolation_);
    }
    interpolationPaused_ = false;
}

// ==== Floating origin ===========================================================================

void AICarController::SubscribeOriginShift() {
    // An ID of zero or more marks a live subscription, so repeated calls do not add a second
    // handler.
    if (originShiftSubscription_ >= 0) {
        return;
    }
    engine::FloatingOrigin* origin = context != nullptr ? context->FloatingOrigin.Get() : nullptr;
    if (origin == nullptr) {
        origin = engine::FindObjectOfType<engine::FloatingOrigin>(true);
    }
    // The ID stays negative, so a later call can try again once an origin exists.
    if (origin == nullptr) {
        return;
    }
    const engine::Ref<AICarController> self(*this);
    originShiftSource_ = engine::Ref<engine::FloatingOrigin>(*origin);
    originShiftSubscription_ = origin->AddHandler([self](engine::Vector3 shift) {
        if (AICarController* driver = self.Get()) {
            driver->OnOriginShift(shift);
        }
    });
}

// The handler is removed only if its source still exists, but the fields are cleared either way so
// that SubscribeOriginShift can run again.
void AICarController::UnsubscribeOriginShift() {
    if (engine::FloatingOrigin* origin = originShiftSource_.Get();
        origin != nullptr && originShiftSubscription_ >= 0) {
        origin->RemoveHandler(originShiftSubscription_);
    }
    originShiftSubscription_ = -1;
    originShiftSource_.Reset();
}

void AICarController::OnOriginShift(engine::Vector3 shift) {
    oncomingPredictor_.ShiftOrigin(shift);
    denseTrafficScanner_.Reset();
    if (engine::LevelGenerator* generator = road()) {
        // Positions in the old sample belong to the world before the shift, so the car is
        // projected onto the road afresh.
        generator->Project(transform().position(), roadSample_, roadHint_);
    }
    if (navigator_ != nullptr) {
        // The world moves against the shift, hence the sign: a shift of (1000, 0, 0) displaces the
        // car by (-1000, 0, 0), in the same sense as the value MoveCar passes.
        navigator_->OnTeleported(-shift);
    }
    navSteering_.steeringFilterPrimed = false;
    // This step's sensors still saw the old world.
    skipNextStep_ = true;
}

}  // namespace zephrin
