/*
 * Turns each physics step's wheel contact into skid marks and new friction curves for the wheel
 * collider. The ground hit is read first, since all later stages use its slips and contact point.
 * The friction step then picks drift or grip curves, finds the ground, scales the stiffness by it
 * and hands copies to the wheel. The working curves, the last ground and the open skid strip live
 * in members and carry over between steps, while the base curves captured in Awake serve as grip
 * mode's starting point.
 */
#include "car/wheels/CCWheelCollider.h"

#include "car/CarCrashDamage.h"
#include "car/wheels/MaterialsDetector.h"
#include "car/wheels/Skidmarks.h"
#include "core/services/GameLayers.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

// Comes to 2.0125, so asphalt with its own material grips more than the 1.75 used when asphalt
// stands in for another ground.
constexpr float kAsphaltFactor = 1.75f * 1.15f;
constexpr float kFallbackFactor = 1.75f;
constexpr float kGrassFactor = 1.65f;
constexpr float kSandFactor = 1.65f;
constexpr float kSnowFactor = 1.85f;
constexpr float kGripModeFactor = 0.85f;
constexpr float kGripModeWheelMass = 100.0f;
constexpr float kGripModeSidewaysExtremumSlip = 0.1f;
/// Keeps the wheel's spin inertia above zero whatever the mass curves say.
constexpr float kMinimumWheelMass = 1.0f;

// A tire curve without keys leaves the value it would set as it is.
void Follow(float& value, const engine::AnimationCurve& curve, float slip) {
    if (curve.length() > 0) {
        value = curve.Evaluate(slip);
    }
}

// Returns a reference to the car's own pointer, which may be null; GroundGripFactor handles that
// case.
const std::shared_ptr<engine::PhysicMaterial>& GroundPhysicsMaterial(const CarControllerData& car,
                                                                      CarControllerData::GroundMaterial ground) {
    using G = CarControllerData::GroundMaterial;
    switch (ground) {
        case G::Grass: return car.grassPhysicsMaterial;
        case G::Sand: return car.sandPhysicsMaterial;
        case G::Snow: return car.snowPhysicsMaterial;
        case G::Asphalt: break;
    }
    return car.asphaltPhysicsMaterial;
}

float GroundFactor(CarControllerData::GroundMaterial ground) {
    using G = CarControllerData::GroundMaterial;
    switch (ground) {
        case G::Grass: return kGrassFactor;
        case G::Sand: return kSandFactor;
        case G::Snow: return kSnowFactor;
        case G::Asphalt: break;
    }
    return kAsphaltFactor;
}

}  // namespace

void CCWheelCollider::Awake() {
    wheel = engine::Ref<engine::WheelCollider>(GetComponent<engine::WheelCollider>());
    wheelTransform = engine::Ref<engine::Transform>(&transform());
    if (wheel) {
        wheel->wheelDampingRate = 0.2f;
        wheel->forceAppPointDistance = 0.1f;
        forwardCurve = wheel->forwardFriction;
        sidewaysCurve = wheel->sidewaysFriction;
        wheel->forwardFriction = forwardCurve;
        wheel->sidewaysFriction = sidewaysCurve;
    }
    // These copies must be taken before the first friction step, which overwrites the working
    // curves.
    baseForwardCurve_ = forwardCurve;
    baseSidewaysCurve_ = sidewaysCurve;
    surfaceLayerMask = GameLayers::RoadMask();
}

void CCWheelCollider::Attach(CarController& owner, Skidmarks* marks) {
    car = engine::Ref<CarController>(&owner);
    body = owner.Rigid;
    skidmarks = engine::Ref<Skidmarks>(marks);
    // Replaces whatever threshold was set before, so a custom value has to be assigned after
    // attaching.
    startSlipValue = 0.08f;
}

void CCWheelCollider::ResetSlip() {
    sidewaysSlip = 0.0f;
    forwardSlip = 0.0f;
    hit = engine::WheelHit{};
    grounded = false;
    // With the index at -1, the next mark does not join the strip laid before the reset.
    lastSkidIndex = -1;
}

// The twelve arguments share one type and mix forward with sideways, so the compiler cannot catch
// a swapped pair. Check the order at each call.
void CCWheelCollider::SetFrictionCurves(
    engine::AnimationCurve forwardAsymptoteSlip, engine::AnimationCurve sidewaysExtremumSlip,
    engine::AnimationCurve forwardAsymptoteValue, engine::AnimationCurve forwardStiffness,
    engine::AnimationCurve sidewaysAsymptoteValue, engine::AnimationCurve sidewaysStiffness,
    engine::AnimationCurve massByForwardSlip, engine::AnimationCurve massBySidewaysSlip,
    engine::AnimationCurve forwardExtremumSlip, engine::AnimationCurve forwardExtremumValue,
    engine::AnimationCurve sidewaysExtremumValue, engine::AnimationCurve sidewaysAsymptoteSlip) {
    forwardAsymptoteSlipCurve = std::move(forwardAsymptoteSlip);
    sidewaysExtremumSlipCurve = std::move(sidewaysExtremumSlip);
    forwardAsymptoteValueCurve = std::move(forwardAsymptoteValue);
    forwardStiffnessCurve = std::move(forwardStiffness);
    sidewaysAsymptoteValueCurve = std::move(sidewaysAsymptoteValue);
    sidewaysStiffnessCurve = std::move(sidewaysStiffness);
    massByForwardSlipCurve = std::move(massByForwardSlip);
    massBySidewaysSlipCurve = std::move(massBySidewaysSlip);
    forwardExtremumSlipCurve = std::move(forwardExtremumSlip);
    forwardExtremumValueCurve = std::move(forwardExtremumValue);
    sidewaysExtremumValueCurve = std::move(sidewaysExtremumValue);
    sidewaysAsymptoteSlipCurve = std::move(sidewaysAsymptoteSlip);
}

void CCWheelCollider::FixedUpdate() {
    if (!wheel) {
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    ReadGroundHit();
    if (skidmarks) {
        LaySkidMark(dt);
    }
    FrictionStep(dt);
}

void CCWheelCollider::ReadGroundHit() {
    grounded = wheel->GetGroundHit(hit);
    if (grounded) {
        // The sign is dropped because the tire curves and skid thresholds work on absolute slip.
        sidewaysSlip = std::fabs(hit.sidewaysSlip);
        forwardSlip = std::fabs(hit.forwardSlip);
    } else {
        // Clearing the hit keeps old contact data from outliving the contact. In the air the tire
        // curves are therefore read at slip 0.
        hit = engine::WheelHit{};
        sidewaysSlip = 0.0f;
        forwardSlip = 0.0f;
    }
}

void CCWheelCollider::LaySkidMark(float dtSec) {
    // Without a body the speed is 0, which fails the 1 m/s condition, so no mark is laid.
    const engine::Vector3 velocity = body ? body->velocity() : engine::Vector3::zero;
    if (!grounded || !ShouldLaySkidMark(sidewaysSlip, forwardSlip, startSlipValue, velocity.sqrMagnitude())) {
        // Dropping the index closes the strip; otherwise the next skid would be joined to this one
        // across the gap.
        lastSkidIndex = -1;
        return;
    }
    engine::Vector3 trackOffset = engine::Vector3::zero;
    if (car) {
        for (const auto& entry : car->wheelTrackOffsets) {
            if (entry.collider.Get() == wheel.Get()) {
                // The offset is stored in the wheel's local axes and has to be turned into world
                // axes before it is taken from the contact point.
                trackOffset = wheelTransform->TransformDirection(entry.offset);
                break;
            }
        }
    }
    // Leads the contact point by two physics steps of travel: at 30 m/s and a 0.02 s step that is
    // 1.2 m.
    const engine::Vector3 position = hit.point - trackOffset + velocity * (2.0f * dtSec);
    lastSkidIndex = skidmarks->AddSkidMark(position, hit.normal, SkidIntensity(sidewaysSlip, forwardSlip), lastSkidIndex);
}

void CCWheelCollider::FrictionStep(float dtSec) {
    // Closes part of the gap to the target mass each step. At 0.02 s the share is 0.4, so 100 kg
    // heading for 200 goes to 140, then 164. The clamp stops steps longer than 0.05 s from
    // overshooting.
    smoothedMass += (MaxMass * massMultiplier - smoothedMass) * engine::Mathf::Clamp(20.0f * dtSec, 0.0f, 1.0f);
    if (drift) {
        FollowTireCurves();
    } else {
        // Grip mode starts from the wheel's own curves each step, so the ground factor never compounds.
        forwardCurve = baseForwardCurve_;
        sidewaysCurve = baseSidewaysCurve_;
        wheel->mass = kGripModeWheelMass;
        sidewaysCurve.extremumSlip = kGripModeSidewaysExtremumSlip;
        gripModeFactor = kGripModeFactor;
    }
    // Runs before the factor is applied, so a change of surface counts in the same step. In the
    // air the last ground is remembered but not applied.
    DetectGround();
    if (grounded) {
        ApplyGroundFactor();
    }
    HandCurvesToWheel();
}

void CCWheelCollider::FollowTireCurves() {
    // The two curve values are added, not multiplied: 0.6 and 0.7 scale a smoothed mass of 100 kg
    // to 130 kg.
    const float massScale = massByForwardSlipCurve.Evaluate(forwardSlip) + massBySidewaysSlipCurve.Evaluate(sidewaysSlip);
    // With both mass curves empty the sum says nothing about the tire, so the wheel keeps its
    // mass.
    if (massByForwardSlipCurve.length() > 0 || massBySidewaysSlipCurve.length() > 0) {
        wheel->mass = std::max(smoothedMass * massScale, kMinimumWheelMass);
    }
    // Forward values are read at the forward slip and sideways values at the sideways slip; the
    // two directions meet only in the wheel mass.
    Follow(forwardCurve.extremumSlip, forwardExtremumSlipCurve, forwardSlip);
    Follow(forwardCurve.extremumValue, forwardExtremumValueCurve, forwardSlip);
    Follow(forwardCurve.asymptoteSlip, forwardAsymptoteSlipCurve, forwardSlip);
    Follow(forwardCurve.asymptoteValue, forwardAsymptoteValueCurve, forwardSlip);
    Follow(forwardCurve.stiffness, forwardStiffnessCurve, forwardSlip);
    Follow(sidewaysCurve.extremumSlip, sidewaysExtremumSlipCurve, sidewaysSlip);
    Follow(sidewaysCurve.extremumValue, sidewaysExtremumValueCurve, sidewaysSlip);
    Follow(sidewaysCurve.asymptoteSlip, sidewaysAsymptoteSlipCurve, sidewaysSlip);
    Follow(sidewaysCurve.asymptoteValue, sidewaysAsymptoteValueCurve, sidewaysSlip);
    Follow(sidewaysCurve.stiffness, sidewaysStiffnessCurve, sidewaysSlip);
}

void CCWheelCollider::DetectGround() {
    // Each early return here keeps the ground found earlier, so a resting car skips the raycast
    // without losing its surface.
    if (!grounded || (car && car->isAtRest)) {
        return;
    }
    const engine::Vector3 origin = wheelTransform->TransformPoint(wheel->center);
    const engine::Vector3 toHit = hit.point - origin;
    const float distance = toHit.magnitude();
    // Guards the division below, which needs a direction from the wheel centre to the contact.
    if (distance <= 0.0f) {
        return;
    }
    engine::RaycastHit rayHit;
    // The ray runs 0.1 past the contact point, so that it crosses the surface instead of stopping
    // just short of it.
    if (!engine::Physics::Raycast(origin, toHit / distance, rayHit, distance + 0.1f, surfaceLayerMask)) {
        return;
    }
    const auto* detector = rayHit.collider ? rayHit.collider->GetComponent<MaterialsDetector>() : nullptr;
    if (detector) {
        // Passing the triangle lets the answer differ between parts of one collider.
        detector->TryGetGround(rayHit.triangleIndex, ground);
    }
}

// For example, grass with static friction 0.6 gives 0.6 * 1.65 = 0.99. Without a grass material,
// asphalt at 0.8 gives 0.8 * 1.75 = 1.4, while asphalt itself would give 1.61.
std::optional<float> CCWheelCollider::GroundGripFactor(const CarControllerData& car, GroundMaterial ground) {
    if (const auto& material = GroundPhysicsMaterial(car, ground)) {
        return material->staticFriction * GroundFactor(ground);
    }
    if (car.asphaltPhysicsMaterial) {
        return car.asphaltPhysicsMaterial->staticFriction * kFallbackFactor;
    }
    return std::nullopt;
}

void CCWheelCollider::ApplyGroundFactor() {
    if (!car) {
        return;
    }
    const std::optional<float> factor = GroundGripFactor(*car, ground);
    if (!factor) {
        return;
    }
    // A ground factor of 1.4 in grip mode becomes 1.19, and a multiplierF of 1.1 then raises the
    // forward stiffness by 1.309 in total.
    const float f = *factor * gripModeFactor;
    forwardCurve.stiffness *= f * multiplierF;
    sidewaysCurve.stiffness *= f * multiplierS;
}

// Gives the neutral 1 when there is no car or the car has no crash damage component.
float CCWheelCollider::CrashGripMultiplier() const {
    const CarCrashDamage* damage = car ? car->CrashDamage() : nullptr;
    return damage ? damage->GripMultiplier() : 1.0f;
}

void CCWheelCollider::HandCurvesToWheel() {
    const float crashGrip = CrashGripMultiplier();
    // Crash grip goes into local copies, so it never builds up in the working curves from step to
    // step.
    engine::WheelFrictionCurve forward = forwardCurve;
    engine::WheelFrictionCurve sideways = sidewaysCurve;
    forward.stiffness *= crashGrip;
    sideways.stiffness *= crashGrip;
    wheel->forwardFriction = forward;
    wheel->sidewaysFriction = sideways;
}

}  // namespace zephrin
