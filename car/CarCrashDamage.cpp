/*
 * Turns collision impulses into a wreck, and keeps and shows that wreck until it is repaired.
 * Collision callbacks pass a set of filters into a sum of impact speeds for the current physics
 * step; once the sum reaches the threshold, Wreck works out the damage of the four wheels in car
 * space and stores it in state. Wheel poses, smoke and siren are then driven from state, while the
 * car's physics step asks back for the wreck flag, the wheel to drag and its brake torque.
 * ApplyState shows a state handed in from outside through the same code but sets replayDriven,
 * which makes IsWrecked false. Repair undoes both routes, and relies on the wheel poses saved
 * before the wheels were displaced.
 */
#include "car/CarCrashDamage.h"

#include "car/CarController.h"
#include "car/CarMessages.h"
#include "car/CarRaceView.h"
#include "core/messages/DataRouter.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

using engine::Vector3;

namespace {

// Serves as a time that never comes: a graceUntil of plus infinity blocks impacts, and an
// impactStepTime of minus infinity matches no physics step.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Every wheel of a wrecked car sits on a stiff undamped spring, so the broken car rests on its rims.
constexpr float kWreckedSpring = 15000.0f;

Vector3 Horizontal(Vector3 v) {
    const Vector3 h(v.x, 0.0f, v.z);
    return h.magnitude() > 1e-5f ? h.normalized() : Vector3::zero;
}

// The limits apply to squared lengths, so 1e-8 stands for an offset or angle of 1e-4; rounding
// noise below that does not count as damage.
bool Damaged(const CarCrashDamage::WheelDamage& damage) {
    return damage.offset.sqrMagnitude() > 1e-8f || damage.angles.sqrMagnitude() > 1e-8f;
}

}  // namespace

CarCrashDamage::CarCrashDamage() : settings(std::make_shared<CarCrashSettings>()) {}

// A copy takes the settings and the siren, never the run-time state or the event's handlers.
CarCrashDamage::CarCrashDamage(const CarCrashDamage& original)
    : engine::Component(original), settings(original.settings), siren(original.siren) {}

// ---- Queries ---------------------------------------------------------------------------------

bool CarCrashDamage::IsWrecked() const { return state.wrecked && !replayDriven && DamageEnabled(); }

// Holds for the 2 s that Wreck sets. CarController::FollowCenterOfMass adds the resulting height
// to its target, so the centre of mass drops back when it next runs after the window.
bool CarCrashDamage::IsCenterOfMassRaised() const {
    return IsWrecked() && engine::Time::time() < centerOfMassRaiseUntil;
}

float CarCrashDamage::CenterOfMassRaise() const { return IsCenterOfMassRaised() ? CenterOfMassRaiseHeight : 0.0f; }

// The multiplier never falls below 1, and a boost time of zero or less means no boost at all.
float CarCrashDamage::GripMultiplier() const {
    if (!IsWrecked()) {
        return 1.0f;
    }
    const float since = std::max(engine::Time::time() - wreckTime, 0.0f);
    return since < std::max(settings->gripBoostSeconds, 0.0f) ? std::max(settings->gripMultiplier, 1.0f) : 1.0f;
}

// The counterpart of GripMultiplier: the torque stays 0 while the grip boost lasts and starts when
// it ends, so the two never act together.
float CarCrashDamage::WreckBrakeTorque() const {
    if (!IsWrecked() || engine::Time::time() - wreckTime < std::max(settings->gripBoostSeconds, 0.0f)) {
        return 0.0f;
    }
    return std::max(settings->wheelBrakeTorque, 0.0f);
}

CarCrashDamage::WheelDamage CarCrashDamage::GetWheelDamage(const engine::WheelCollider* wheel) const {
    const std::array<const WheelDamage*, 4> entries = {&state.frontLeft, &state.frontRight, &state.rearLeft,
                                                       &state.rearRight};
    // The null test matters: an empty wheel slot of the car is null too, so a null argument would
    // otherwise match it and return that slot's damage. An unknown wheel gets zero damage.
    for (int index = 0; index < 4 && wheel != nullptr; ++index) {
        if (CarWheel(index) == wheel) {
            return *entries[static_cast<std::size_t>(index)];
        }
    }
    return {};
}

// Tests state.wrecked and not IsWrecked, so that wheels also count as damaged while a replay
// drives the state.
bool CarCrashDamage::IsWheelDamaged(const engine::WheelCollider* wheel) const {
    return isActiveAndEnabled() && state.wrecked && wheel != nullptr && Damaged(GetWheelDamage(wheel));
}

float CarCrashDamage::GetWheelToe(const engine::WheelCollider* wheel) const {
    return IsWheelDamaged(wheel) ? GetWheelDamage(wheel).angles.y : 0.0f;
}

// Impulse along the horizontal part of the contact normal, divided by mass, is the speed change of
// the hit: 12000 along the normal at a mass of 1500 gives 8. The mass is floored at 1 to keep the
// division bounded.
float CarCrashDamage::ImpactSpeed(Vector3 impulse, Vector3 normal, float mass) {
    // Contacts whose normal lies within 60 degrees of straight up or down count as ground or roof
    // and give 0, so hard landings do not wreck the car.
    if (std::fabs(Vector3::Dot(normal, Vector3::up)) > 0.5f) {
        return 0.0f;
    }
    const Vector3 h(normal.x, 0.0f, normal.z);
    const float length = h.magnitude();
    return length > 1e-5f ? std::fabs(Vector3::Dot(impulse, h / length)) / std::max(mass, 1.0f) : 0.0f;
}

// All positions and directions are in car space. The wheel nearest the impact gets the full factor
// f = 1, and the others lose strength with their extra distance. With a radius of 2, a nearest
// distance of 0.5 and a wheel 1.5 away, d is 1 and f is 0.5; a severity s of 1.5 then gives k =
// 0.75. Wheels a full radius further out than the nearest stay undamaged.
CarCrashDamage::WheelDamage CarCrashDamage::ComputeWheelDamage(const CarCrashSettings& settings, Vector3 c,
                                                               Vector3 p, Vector3 h, float nearest, float s) {
    const float d = (c - p).magnitude() - nearest;
    float f = 1.0f - std::max(d, 0.0f) / std::max(settings.wheelDamageRadius, 0.1f);
    if (f <= 0.0f) {
        return {};
    }
    f = std::min(f, 1.0f);
    const float g = engine::Random::Range(-0.35f, 0.35f);
    const float u = engine::Random::Range(0.05f, 0.4f);
    // The second term is perpendicular to h in the ground plane and skews the push sideways by up
    // to 0.35. The upward term only shortens the horizontal push after normalizing, since the
    // height of the offset comes from lift. With a zero h, dir points straight up and the wheel is
    // only lifted.
    Vector3 dir = h + Vector3(h.z, 0.0f, -h.x) * g + Vector3(0.0f, u, 0.0f);
    dir = dir.magnitude() > 1e-5f ? dir.normalized() : Vector3::zero;
    const float k = f * s;
    const float mag = k * engine::Random::Range(0.55f, 1.0f) * std::max(settings.wheelDisplacement, 0.0f);
    const float lift = k * engine::Random::Range(0.02f, 0.12f);
    const float toeRandom = engine::Random::Range(-1.0f, 1.0f);
    const float camberRandom = engine::Random::Range(-1.0f, 1.0f);
    // Mirrors the fixed parts of toe and camber between the left (negative x) and right wheels.
    const float side = c.x < 0.0f ? -1.0f : 1.0f;
    WheelDamage damage;
    damage.offset = Vector3(dir.x * mag, lift, dir.z * mag);
    // The clamp comes before the scaling by k, so with s at 1.5 the angles can reach 1.5 times
    // wheelToe and wheelCamber.
    damage.angles = Vector3(
        0.0f, k * engine::Mathf::Clamp(h.x * 0.25f + side * h.z * 0.35f + toeRandom, -1.0f, 1.0f) * settings.wheelToe,
        k * engine::Mathf::Clamp(side * 0.25f + camberRandom, -1.0f, 1.0f) * settings.wheelCamber);
    return damage;
}

// ---- Engine calls ----------------------------------------------------------------------------

void CarCrashDamage::Awake() { FindCar(); }

// The car may be added to the object after this component.
void CarCrashDamage::FindCar() {
    if (!car) {
        car = engine::Ref<CarController>(GetComponent<CarController>());
    }
    carTransform = engine::Ref<engine::Transform>(&transform());
}

// Impacts stay blocked until UpdateArming sees a running race and a car that can be driven.
void CarCrashDamage::OnEnable() {
    ResetImpactAccumulators();
    armed = false;
    graceUntil = kInfinity;
}

// Disabling must put the wheels, siren and smoke back, because Update no longer runs to do it.
void CarCrashDamage::OnDisable() { Repair(); }

void CarCrashDamage::Update() {
    FindCar();
    UpdateArming();
    UpdateSiren();
    // Checks state.wrecked because IsWrecked already turns false when damage is switched off,
    // which would leave the displaced wheels in place.
    if (state.wrecked && !DamageEnabled()) {
        Repair();
    }
    PlayPendingCrashSounds();
}

void CarCrashDamage::OnCollisionEnter(const engine::Collision& collision) { HandleCollision(collision); }

// Lasting contacts count too, so a strong push after the first touch can still wreck the car.
void CarCrashDamage::OnCollisionStay(const engine::Collision& collision) { HandleCollision(collision); }

void CarCrashDamage::UpdateArming() {
    if (!CarRaceView::RaceActive()) {
        armed = false;
        graceUntil = kInfinity;
        return;
    }
    // Arms once per race, and the grace time runs from that moment. Losing control later does not
    // disarm the car; only the end of the race or a fresh enable does.
    if (!armed && car && car->canControl && !CarRaceView::ReplayPlayingBack()) {
        armed = true;
        graceUntil = engine::Time::time() + (settings ? std::max(settings->spawnGraceSeconds, 0.0f) : 0.0f);
    }
}

// ---- Impacts ---------------------------------------------------------------------------------

bool CarCrashDamage::CarLive() const { return car && car->enabled(); }

// Needs car and car->Rigid to be set, which HandleCollision checks first. A separate chassis body
// adds its mass, unless it is kinematic and so moved by script and not by impulses.
float CarCrashDamage::CollisionMass() const {
    float mass = car->Rigid->mass();
    const engine::Rigidbody* chassis = car->jointRigid.Get();
    if (chassis != nullptr && chassis != car->Rigid.Get() && !chassis->isKinematic()) {
        mass += chassis->mass();
    }
    return mass;
}

void CarCrashDamage::ResetImpactAccumulators() {
    impactStepTime = -kInfinity;
    impactStepSum = 0.0f;
    impactStepMax = 0.0f;
    impactPoint = Vector3::zero;
    impactNormal = Vector3::zero;
}

// Several callbacks can arrive in one physics step, one for each body touched. Their speeds are
// added up, while the point and normal come from the strongest.
void CarCrashDamage::HandleCollision(const engine::Collision& collision) {
    FindCar();
    const bool eligible = isActiveAndEnabled() && CarRaceView::RaceActive() && !state.wrecked && DamageEnabled() &&
                          CarLive() && car->Rigid && armed && engine::Time::time() >= graceUntil &&
                          !CarRaceView::ReplayPlayingBack() && !replayDriven;
    if (!eligible) {
        return;
    }
    // Light movable bodies cannot wreck the car, however fast they are hit. Kinematic bodies and
    // colliders without a rigidbody still count.
    if (const engine::Rigidbody* other = collision.rigidbody;
        other != nullptr && !other->isKinematic() && other->mass() <= LightBodyMass) {
        return;
    }
    const float mass = CollisionMass();
    float largest = 0.0f;
    Vector3 point;
    Vector3 normal;
    // Each contact is measured against the impulse of the whole collision, so the largest value is
    // taken; adding them up would count the same impulse once per contact.
    for (const engine::ContactPoint& contact : collision.contacts) {
        const float speed = ImpactSpeed(collision.impulse, contact.normal, mass);
        if (speed > largest) {
            largest = speed;
            point = contact.point;
            normal = contact.normal;
        }
    }
    if (largest <= 0.0f) {
        return;
    }
    const float stepTime = engine::Time::fixedTime();
    // A new physics step starts a new sum. Without this, a long light scrape would add up to a
    // wreck.
    if (impactStepTime != stepTime) {
        ResetImpactAccumulators();
        impactStepTime = stepTime;
    }
    impactStepSum += largest;
    if (largest > impactStepMax) {
        impactStepMax = largest;
        impactPoint = point;
        impactNormal = normal;
    }
    const float threshold = std::max(1.0f, CarRaceView::IsPlayerOrOpponentCar(car.Get())
                                               ? settings->playerImpactSpeedThreshold
                                               : settings->impactSpeedThreshold);
    // The severity passed on is at least 1. Hits of 5 and 7 in one step against a threshold of 10
    // sum to 12 and give 1.2.
    if (impactStepSum >= threshold) {
        Wreck(impactPoint, impactNormal, impactStepSum / threshold);
    }
}

// ---- Wreck, repair and replay ----------------------------------------------------------------

void CarCrashDamage::Wreck(Vector3 point, Vector3 normal, float severity) {
    FindCar();
    // Arming, grace time and impact strength are not tested here, so a direct call wrecks the car
    // even within the grace period.
    if (!CarRaceView::RaceActive() || state.wrecked || !DamageEnabled() || !CarLive() ||
        CarRaceView::ReplayPlayingBack() || replayDriven) {
        return;
    }
    // Damage is kept in car space, so it stays valid as the car moves and can be applied again
    // later from a stored state.
    const Vector3 p = transform().InverseTransformPoint(point);
    const Vector3 h = Horizontal(transform().InverseTransformDirection(normal));
    std::array<Vector3, 4> centres;
    float nearest = kInfinity;
    float meanY = 0.0f;
    // A first pass is needed because the damage of each wheel depends on the distance of the
    // nearest one.
    for (int index = 0; index < 4; ++index) {
        const engine::WheelCollider* wheel = CarWheel(index);
        const Vector3 c = wheel != nullptr ? transform().InverseTransformPoint(WheelAnchor(*wheel)) : Vector3::zero;
        centres[static_cast<std::size_t>(index)] = c;
        nearest = std::min(nearest, (c - p).magnitude());
        meanY += c.y * 0.25f;
    }
    const float s = engine::Mathf::Clamp(severity, 1.0f, 1.5f);
    for (int index = 0; index < 4; ++index) {
        *StateWheel(index) = ComputeWheelDamage(*settings, centres[static_cast<std::size_t>(index)], p, h, nearest, s);
    }
    // Must be set before the calls below: the wheel poses, siren and smoke all test it and would
    // otherwise show a whole car.
    state.wrecked = true;
    // Pulls the smoke from the impact point towards the middle of the car: an impact at (0.8, 0.4,
    // 2.0) with a mean wheel height of 0.35 puts it at (0.4, 1.0, 1.4).
    state.smokePosition = Vector3(p.x * 0.5f, meanY + 0.65f, p.z * 0.7f);
    const float now = engine::Time::time();
    wreckTime = now;
    // Set before FollowCenterOfMass, which reads the raise through the car.
    centerOfMassRaiseUntil = now + 2.0f;
    ApplyWheelPoses();
    FollowCenterOfMass();
    UpdateSiren();
    UpdateSmoke(true);
    crashSoundPoint = p;
    // The first of the three sounds plays in the call below, the others from Update at least 0.5 s
    // apart.
    pendingCrashSounds = 3;
    nextCrashSoundTime = now;
    PlayPendingCrashSounds();
    // Raised last, so that handlers find the wreck fully applied.
    StateChanged.Raise(state);
}

// May be called on a whole car: it then still clears the accumulators and restarts the grace time,
// but neither resets the driving state nor raises the event.
void CarCrashDamage::Repair() {
    FindCar();
    ResetImpactAccumulators();
    mostDamagedWheel = nullptr;
    pendingCrashSounds = 0;
    lastCrashClip = nullptr;
    RestoreWheelPoses();
    RestoreSiren();
    // Remembered here because state is cleared before the event is raised.
    const bool wasWrecked = state.wrecked;
    if (wasWrecked && car) {
        car->ResetDrivingState();
    }
    state = State{};
    replayDriven = false;
    centerOfMassRaiseUntil = 0.0f;
    wreckTime = 0.0f;
    // Runs after the state and the raise are cleared, so the car gets its normal centre of mass
    // back.
    FollowCenterOfMass();
    graceUntil = engine::Time::time() + (settings ? std::max(settings->spawnGraceSeconds, 0.0f) : 0.0f);
    if (engine::ParticleSystem* particles = smoke.Get()) {
        particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    }
    if (wasWrecked) {
        StateChanged.Raise(state);
    }
}

// Shows a wreck without its physics: grip boost, brake torque and centre of mass raise all depend
// on IsWrecked, which replayDriven holds false until Repair. StateChanged is not raised here.
void CarCrashDamage::ApplyState(const State& shown, bool emitEffects) {
    FindCar();
    const bool wasWrecked = state.wrecked;
    ResetImpactAccumulators();
    pendingCrashSounds = 0;
    replayDriven = true;
    centerOfMassRaiseUntil = 0.0f;
    wreckTime = 0.0f;
    FollowCenterOfMass();
    state = DamageEnabled() ? shown : State{};
    ApplyWheelPoses();
    // Covers a replay that goes from a wrecked moment to a whole one, such as a jump backwards.
    if (wasWrecked && !state.wrecked && car) {
        car->ResetDrivingState();
        car->ResetWheelEffects();
    }
    if (car) {
        car->engineRunning = !state.wrecked;
    }
    UpdateSiren();
    UpdateSmoke(emitEffects);
}

void CarCrashDamage::FollowCenterOfMass() {
    if (car) {
        car->FollowCenterOfMass();
    }
}

// ---- Wheels ----------------------------------------------------------------------------------

engine::WheelCollider* CarCrashDamage::CarWheel(int index) const {
    if (!car) {
        return nullptr;
    }
    // Indices run from 0 to 3, and other values fall to the rear right wheel. The order must match
    // StateWheel and the entries in GetWheelDamage, or damage lands on the wrong wheel.
    switch (index) {
        case 0: return car->FrontLeftWheelCollider.Get();
        case 1: return car->FrontRightWheelCollider.Get();
        case 2: return car->RearLeftWheelCollider.Get();
        default: return car->RearRightWheelCollider.Get();
    }
}

CarCrashDamage::WheelDamage* CarCrashDamage::StateWheel(int index) {
    switch (index) {
        case 0: return &state.frontLeft;
        case 1: return &state.frontRight;
        case 2: return &state.rearLeft;
        default: return &state.rearRight;
    }
}

// Gives the world position of the wheel centre with the car's track offset for that wheel, if it
// has one, taken out again.
Vector3 CarCrashDamage::WheelAnchor(const engine::WheelCollider& wheel) const {
    const engine::Transform& wheelTransform = wheel.transform();
    Vector3 trackOffset = Vector3::zero;
    if (car) {
        for (const auto& entry : car->wheelTrackOffsets) {
            if (entry.collider.Get() == &wheel) {
                trackOffset = wheelTransform.TransformDirection(entry.offset);
                break;
            }
        }
    }
    return wheelTransform.TransformPoint(wheel.center) - trackOffset;
}

void CarCrashDamage::ApplyWheelPoses() {
    // Restoring comes before saving, so that the saved pose is the undamaged one. Otherwise a
    // second call would save displaced wheels as the original and stack new damage on top.
    RestoreWheelPoses();
    mostDamagedWheel = nullptr;
    if (!state.wrecked) {
        return;
    }
    SaveWheelPoses();
    float bestScore = 0.0f;
    for (int index = 0; index < 4; ++index) {
        const WheelPose& pose = wheelPoses[static_cast<std::size_t>(index)];
        engine::WheelCollider* wheel = pose.wheel.Get();
        if (wheel == nullptr) {
            continue;
        }
        // Applies to undamaged wheels as well and keeps only the target position;
        // RestoreWheelPoses brings back the old spring.
        wheel->suspensionSpring = {kWreckedSpring, 0.0f, wheel->suspensionSpring.targetPosition};
        const WheelDamage damage = *StateWheel(index);
        if (IsWheelDamaged(wheel)) {
            const float displacement = settings ? settings->wheelDisplacement : 0.0f;
            const float toe = settings ? settings->wheelToe : 1.0f;
            const float camber = settings ? settings->wheelCamber : 1.0f;
            // Puts offset, toe and camber on one scale by dividing each by its setting before
            // adding the squares. With settings of 0.2, 10 and 10, an offset of 0.1 and a toe of 5
            // score 0.25 + 0.25 = 0.5. The lower bounds prevent a division by zero.
            const float score = damage.offset.sqrMagnitude() / std::max(1e-4f, displacement * displacement) +
                                damage.angles.y * damage.angles.y / std::max(toe * toe, 1.0f) +
                                damage.angles.z * damage.angles.z / std::max(camber * camber, 1.0f);
            if (score > bestScore) {
                bestScore = score;
                mostDamagedWheel = engine::Ref<engine::WheelCollider>(wheel);
            }
        }
        DisplaceWheel(pose, damage);
    }
}

void CarCrashDamage::DisplaceWheel(const WheelPose& pose, const WheelDamage& damage) {
    engine::WheelCollider& wheel = *pose.wheel;
    engine::Transform& wheelTransform = wheel.transform();
    // Toe goes through the steer angle, while camber is applied by turning the transform.
    wheel.steerAngle = damage.angles.y;
    // Measured before the turn, because turning the transform can move the wheel centre when it is
    // off the pivot.
    const Vector3 anchor = WheelAnchor(wheel);
    const engine::Quaternion carRotation = transform().rotation();
    const engine::Quaternion camber = engine::Quaternion::Euler(damage.angles.x, 0.0f, damage.angles.z);
    // Wrapping the camber in the car's rotation and its inverse makes the wheel tilt about the
    // car's axes and not the world's.
    wheelTransform.SetRotation(carRotation * camber * engine::Quaternion::Inverse(carRotation) *
                               wheelTransform.rotation());
    const Vector3 target = anchor + transform().TransformDirection(damage.offset);
    // Shifts the wheel by what is still missing after the turn. If the anchor was at x = 0.80, the
    // target is 0.90 and the turn left it at 0.77, the wheel moves by 0.13.
    wheelTransform.SetPosition(wheelTransform.position() + (target - WheelAnchor(wheel)));
}

void CarCrashDamage::SaveWheelPoses() {
    for (int index = 0; index < 4; ++index) {
        WheelPose& pose = wheelPoses[static_cast<std::size_t>(index)];
        engine::WheelCollider* wheel = CarWheel(index);
        pose.wheel = engine::Ref<engine::WheelCollider>(wheel);
        if (wheel == nullptr) {
            continue;
        }
        // Local values, so the saved pose still fits after the car has moved.
        pose.position = wheel->transform().localPosition();
        pose.rotation = wheel->transform().localRotation();
        pose.center = wheel->center;
        pose.suspension = wheel->suspensionSpring;
        pose.steerAngle = wheel->steerAngle;
    }
    posesSaved = true;
}

void CarCrashDamage::RestoreWheelPoses() {
    // Makes repeated calls harmless: without a saved set, old values would overwrite the current
    // pose and steering.
    if (!posesSaved) {
        return;
    }
    for (const WheelPose& pose : wheelPoses) {
        engine::WheelCollider* wheel = pose.wheel.Get();
        if (wheel == nullptr) {
            continue;
        }
        wheel->transform().SetLocalPosition(pose.position);
        wheel->transform().SetLocalRotation(pose.rotation);
        wheel->center = pose.center;
        wheel->suspensionSpring = pose.suspension;
        wheel->steerAngle = pose.steerAngle;
    }
    posesSaved = false;
}

// ---- Smoke, siren and sounds -----------------------------------------------------------------

void CarCrashDamage::UpdateSmoke(bool restart) {
    if (!state.wrecked) {
        if (engine::ParticleSystem* particles = smoke.Get()) {
            particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        }
        return;
    }
    // The smoke is created at the first wreck and then reused, moved to the position of each later
    // one.
    if (!smoke && settings && settings->smokeTemplate) {
        engine::GameObject& instance = engine::Instantiate(*settings->smokeTemplate, transform());
        smoke = engine::Ref<engine::ParticleSystem>(instance.GetComponent<engine::ParticleSystem>());
    }
    engine::ParticleSystem* particles = smoke.Get();
    if (particles == nullptr) {
        return;
    }
    particles->transform().SetLocalPosition(state.smokePosition);
    particles->transform().SetLocalRotation(engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
    // Clearing also stops the system, so the check below starts it afresh. Without a restart,
    // smoke that is already playing carries on.
    if (restart) {
        particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    }
    if (!particles->isPlaying()) {
        particles->Play(true);
    }
}

void CarCrashDamage::UpdateSiren() {
    engine::AudioSource* source = siren.Get();
    if (source == nullptr) {
        return;
    }
    if (!state.wrecked) {
        RestoreSiren();
        return;
    }
    const float now = engine::Time::time();
    // Captured once per wreck. Reading the pitch again on later calls would take the faded value
    // as the base.
    if (!sirenCaptured) {
        sirenBasePitch = source->pitch;
        sirenFadeEnd = now + SirenFadeSeconds;
        sirenWasPlaying = source->isPlaying();
        sirenCaptured = true;
    }
    // The pitch falls in a straight line, so halfway through the fade it is half the base. In a
    // replay IsWrecked is false, which silences the siren at once.
    const float a = IsWrecked() ? engine::Mathf::Clamp((sirenFadeEnd - now) / SirenFadeSeconds, 0.0f, 1.0f) : 0.0f;
    source->pitch = a * sirenBasePitch;
    if (a <= 0.0f && source->isPlaying()) {
        source->Stop();
    }
}

void CarCrashDamage::RestoreSiren() {
    engine::AudioSource* source = siren.Get();
    // Without a capture there is no base pitch to return to, so the siren is left alone.
    if (source == nullptr || !sirenCaptured) {
        return;
    }
    source->pitch = sirenBasePitch;
    if (sirenWasPlaying && source->isActiveAndEnabled() && !source->isPlaying()) {
        source->Play();
    }
    sirenCaptured = false;
    sirenWasPlaying = false;
}

void CarCrashDamage::PlayPendingCrashSounds() {
    if (pendingCrashSounds == 0) {
        return;
    }
    // Drops the sounds still waiting, so none carries over into a repaired car, a finished race or
    // a replay.
    if (!IsWrecked() || !CarRaceView::RaceActive() || CarRaceView::ReplayPlayingBack()) {
        pendingCrashSounds = 0;
        return;
    }
    const float now = engine::Time::time();
    // A paused game keeps the waiting sounds for later.
    if (now < nextCrashSoundTime || engine::Time::timeScale() <= 0.0f) {
        return;
    }
    if (!car || car->crashClips.empty()) {
        pendingCrashSounds = 0;
        return;
    }
    const std::vector<engine::AudioClipPtr>& clips = car->crashClips;
    const auto count = static_cast<int32_t>(clips.size());
    const int32_t start = engine::Random::Range(0, count);
    engine::AudioClipPtr picked;
    // Walks the list once from a random start, skipping empty entries and avoiding the clip played
    // last. With clips A, empty, B, a start at A and A played last, A is kept as a fallback and B
    // is picked. If A is the only clip, it repeats.
    for (int32_t step = 0; step < count; ++step) {
        const engine::AudioClipPtr& clip = clips[static_cast<std::size_t>((start + step) % count)];
        if (!clip) {
            continue;
        }
        if (clip != lastCrashClip) {
            picked = clip;
            break;
        }
        picked = clip;
    }
    if (picked) {
        // The point is kept in car space and converted now, so later sounds come from the moving
        // car. The volume is four times the car's setting, capped at 1: 0.2 becomes 0.8.
        DataRouter::Publish(DataType::Sound_Play_WreckCrash,
                            WreckCrashSound{transform().TransformPoint(crashSoundPoint), picked,
                                            engine::Mathf::Clamp(car->maxCrashSoundVolume * 4.0f, 0.0f, 1.0f),
                                            engine::Random::Range(1.0f, 1.2f)});
        lastCrashClip = picked;
    }
    // Counts down even when no clip was found, so a list of empty entries cannot keep the queue
    // alive.
    --pendingCrashSounds;
    nextCrashSoundTime = now + 0.5f;
}

}  // namespace zephrin
