/*
 * Applies spring, damper and wheel geometry values to a car's wheels, one axle at a time. Front
 * and Back gather an axle's handles and cached values into an Axle, so the geometry helpers are
 * written once for both ends. Sideways moves rely on the wheel places captured on the car before
 * its first move, while depth and diameter scale from cached sizes and share two mass multipliers
 * kept on the car. Missing wheels are skipped.
 */
#include "car/CarController.h"
#include "car/tuning/TuningExtensions.h"
#include "car/wheels/CCWheelCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Transform.h"

namespace zephrin {
namespace {

// A short-lived view of one axle, rebuilt for each call. The scales, masses and radius are copies,
// but the two multipliers are pointers into the car, because SetDepth and SetDiameter must leave
// their value there for the next call.
struct Axle {
    engine::Ref<engine::Transform> leftModel, rightModel;
    engine::Ref<engine::WheelCollider> leftCollider, rightCollider;
    engine::Ref<CCWheelCollider> leftGrip, rightGrip;
    engine::Vector3 leftScale, rightScale;
    float leftMass = 0.0f, rightMass = 0.0f;
    float cachedRadius = 0.0f;
    float* depthMassMultiplier = nullptr;
    float* diameterMassMultiplier = nullptr;
    // Position of the left wheel in the car's captured place arrays; the right wheel is the next
    // one, so the front uses 0 and 1 and the rear 2 and 3.
    int leftIndex = 0;
};

// The values fill Axle by position, so their order must follow its member order. Neighbours of the
// same type, such as the left and right handles, would swap without a compile error.
Axle Front(CarController& car) {
    return {car.FrontLeftWheelTransform,   car.FrontRightWheelTransform, car.FrontLeftWheelCollider,
            car.FrontRightWheelCollider,   car.FrontLeftCCWheelCollider, car.FrontRightCCWheelCollider,
            car.CacheFrontLeftLocalScale,  car.CacheFrontRightLocalScale, car.CacheFrontLeftMassMult,
            car.CacheFrontRightMassMult,   car.CacheRadiusFL,            &car.DepthFrontMassMult,
            &car.DiameterFrontMassMult,    0};
}

Axle Back(CarController& car) {
    return {car.RearLeftWheelTransform,  car.RearRightWheelTransform, car.RearLeftWheelCollider,
            car.RearRightWheelCollider,  car.RearLeftCCWheelCollider, car.RearRightCCWheelCollider,
            car.CacheRearLeftLocalScale, car.CacheRearRightLocalScale, car.CacheRearLeftMassMult,
            car.CacheRearRightMassMult,  car.CacheRadiusRL,           &car.DepthRearMassMult,
            &car.DiameterRearMassMult,   2};
}

void SetSpring(const engine::Ref<engine::WheelCollider>& wheel, float spring) {
    if (wheel) wheel->suspensionSpring.spring = spring;
}

void SetDamper(const engine::Ref<engine::WheelCollider>& wheel, float damper) {
    if (wheel) wheel->suspensionSpring.damper = damper;
}

// Null for a missing collider, which ShiftSideways accepts and ignores.
engine::Transform* ColliderTransform(const engine::Ref<engine::WheelCollider>& wheel) {
    return wheel ? &wheel->transform() : nullptr;
}

/// Where the car was built with its wheel models and colliders, kept on the car the first time a
/// wheel is moved sideways.
void CaptureWheelPlaces(CarController& car) {
    // Captured once only. Capturing again after a move would record the shifted place as the built
    // one, and offsets would then pile up.
    if (car.wheelPlacesCaptured) return;
    // Front left, front right, rear left, rear right: Axle::leftIndex depends on this order.
    const engine::Ref<engine::Transform> models[4] = {car.FrontLeftWheelTransform, car.FrontRightWheelTransform,
                                                      car.RearLeftWheelTransform, car.RearRightWheelTransform};
    const engine::Ref<engine::WheelCollider> colliders[4] = {car.FrontLeftWheelCollider, car.FrontRightWheelCollider,
                                                             car.RearLeftWheelCollider, car.RearRightWheelCollider};
    for (int i = 0; i < 4; ++i) {
        car.wheelModelPlaces[i] = models[i] ? models[i]->localPosition() : engine::Vector3::zero;
        const engine::Transform* collider = ColliderTransform(colliders[i]);
        car.wheelColliderPlaces[i] = collider ? collider->localPosition() : engine::Vector3::zero;
    }
    car.wheelPlacesCaptured = true;
}

/// Moves `transform` by `shift` along its own x axis from `from`.
void ShiftSideways(engine::Transform* transform, engine::Vector3 from, float shift) {
    // The shift is rotated into the parent's space, since localPosition is measured there. A wheel
    // turned 90 degrees about y therefore moves along its parent's z axis.
    if (transform) transform->SetLocalPosition(from + transform->localRotation() * engine::Vector3(shift, 0.0f, 0.0f));
}

void MoveCenter(const Axle& axle, float change) {
    // The model is tested here as well because its position is read for the argument, before
    // ShiftSideways can check for null.
    if (axle.leftModel) ShiftSideways(axle.leftModel.Get(), axle.leftModel->localPosition(), -change);
    ShiftSideways(ColliderTransform(axle.leftCollider),
                  axle.leftCollider ? axle.leftCollider->transform().localPosition() : engine::Vector3::zero, -change);
    if (axle.rightModel) ShiftSideways(axle.rightModel.Get(), axle.rightModel->localPosition(), change);
    ShiftSideways(ColliderTransform(axle.rightCollider),
                  axle.rightCollider ? axle.rightCollider->transform().localPosition() : engine::Vector3::zero, change);
}

// Starts from the captured places, so an offset of 0.02 applied twice stays 0.02, and 0 undoes
// earlier previews.
void PlaceCenter(CarController& car, const Axle& axle, float offset) {
    CaptureWheelPlaces(car);
    const int l = axle.leftIndex;
    ShiftSideways(axle.leftModel.Get(), car.wheelModelPlaces[l], -offset);
    ShiftSideways(ColliderTransform(axle.leftCollider), car.wheelColliderPlaces[l], -offset);
    ShiftSideways(axle.rightModel.Get(), car.wheelModelPlaces[l + 1], offset);
    ShiftSideways(ColliderTransform(axle.rightCollider), car.wheelColliderPlaces[l + 1], offset);
}

void SetGripMass(const engine::Ref<CCWheelCollider>& grip, float value) {
    if (grip) grip->massMultiplier = value;
}

void SetDepth(const Axle& axle, float value) {
    if (axle.leftModel) {
        engine::Vector3 scale = axle.leftModel->localScale();
        // Scales the cached width rather than the current one, so repeated calls do not compound.
        // Only x changes, which preserves the y and z set by SetDiameter.
        scale.x = axle.leftScale.x * value;
        axle.leftModel->SetLocalScale(scale);
    }
    if (axle.rightModel) {
        engine::Vector3 scale = axle.rightModel->localScale();
        scale.x = axle.rightScale.x * value;
        axle.rightModel->SetLocalScale(scale);
    }
    *axle.depthMassMultiplier = value;
    // Grip mass is diameter times depth times the cached mass: with diameter 1.2, depth 1.5 and
    // cached mass 2 it becomes 3.6. Taking the other factor from the car keeps an earlier diameter
    // change in effect.
    SetGripMass(axle.leftGrip, *axle.diameterMassMultiplier * value * axle.leftMass);
    SetGripMass(axle.rightGrip, *axle.diameterMassMultiplier * value * axle.rightMass);
}

void SetDiameter(const Axle& axle, float value) {
    if (axle.leftModel) {
        engine::Vector3 scale = axle.leftModel->localScale();
        scale.y = axle.leftScale.y * value;
        scale.z = axle.leftScale.z * value;
        axle.leftModel->SetLocalScale(scale);
    }
    if (axle.rightModel) {
        engine::Vector3 scale = axle.rightModel->localScale();
        scale.y = axle.rightScale.y * value;
        scale.z = axle.rightScale.z * value;
        axle.rightModel->SetLocalScale(scale);
    }
    *axle.diameterMassMultiplier = value;
    // The same product as in SetDepth, with the depth factor read from the car.
    SetGripMass(axle.leftGrip, *axle.depthMassMultiplier * value * axle.leftMass);
    SetGripMass(axle.rightGrip, *axle.depthMassMultiplier * value * axle.rightMass);
    // The physical radius follows the visible size: a cached 0.3 at value 1.1 gives 0.33. Both
    // sides use the radius cached from the left wheel.
    if (axle.leftCollider) axle.leftCollider->radius = axle.cachedRadius * value;
    if (axle.rightCollider) axle.rightCollider->radius = axle.cachedRadius * value;
}

}  // namespace

void TuningExtensions::SetSpringsFront(CarController& car, float value) {
    SetSpring(car.FrontLeftWheelCollider, value);
    SetSpring(car.FrontRightWheelCollider, value);
}
void TuningExtensions::SetSpringsBack(CarController& car, float value) {
    SetSpring(car.RearLeftWheelCollider, value);
    SetSpring(car.RearRightWheelCollider, value);
}
void TuningExtensions::SetDampingFront(CarController& car, float value) {
    SetDamper(car.FrontLeftWheelCollider, value);
    SetDamper(car.FrontRightWheelCollider, value);
}
void TuningExtensions::SetDampingBack(CarController& car, float value) {
    SetDamper(car.RearLeftWheelCollider, value);
    SetDamper(car.RearRightWheelCollider, value);
}

void TuningExtensions::SetWheelCenterFront(CarController& car, float change) {
    // Must come before the move; otherwise a later PlaceWheelCenterFront would take the previewed
    // place for the built one.
    CaptureWheelPlaces(car);
    MoveCenter(Front(car), change);
}
void TuningExtensions::SetWheelCenterBack(CarController& car, float change) {
    CaptureWheelPlaces(car);
    MoveCenter(Back(car), change);
}
void TuningExtensions::PlaceWheelCenterFront(CarController& car, float offset) { PlaceCenter(car, Front(car), offset); }
void TuningExtensions::PlaceWheelCenterBack(CarController& car, float offset) { PlaceCenter(car, Back(car), offset); }

// Depth and diameter may be set in either order, as each changes its own scale axes and reads the
// other's multiplier from the car.
void TuningExtensions::SetWheelDepthFront(CarController& car, float value) { SetDepth(Front(car), value); }
void TuningExtensions::SetWheelDepthBack(CarController& car, float value) { SetDepth(Back(car), value); }
void TuningExtensions::SetWheelDiameterFront(CarController& car, float value) { SetDiameter(Front(car), value); }
void TuningExtensions::SetWheelDiameterBack(CarController& car, float value) { SetDiameter(Back(car), value); }

}  // namespace zephrin
