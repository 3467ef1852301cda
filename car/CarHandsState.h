#pragma once

#include "engine/curve/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>

namespace engine {
class Transform;
}  // namespace engine

namespace zephrin {

class DriverIkSolver;
struct IkEffector;

/// The steering wheel model and the driver's hands reaching for the gear lever and the handbrake.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarHandsState {
    /// What the driver's hand reaches for.
    enum class HandControlPose : int32_t { None = 0, GearShift = 1, Handbrake = 2 };

    // ==== Steering wheel model and driver hands =================================================
    engine::Ref<engine::Transform> SteeringWheel;
    float steeringWheelAngle = 0.0f;
    engine::Ref<DriverIkSolver> driverIK;
    engine::Ref<engine::Transform> transLeftArmRelax;
    engine::Ref<engine::Transform> transRightArmRelax;
    engine::Ref<engine::Transform> gearShiftHandTarget;
    engine::Ref<engine::Transform> handbrakeHandTarget;
    bool rightHandDrive = false;
    float gearShiftHandReachTime = 0.3f;
    float gearShiftHandReturnTime = 0.3f;
    float handbrakeHandReachTime = 0.3f;
    float handbrakeHandReturnTime = 0.3f;
    engine::AnimationCurve handControlTransitionCurve =
        engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Ref<engine::Transform> leftHandDefaultTarget;
    engine::Ref<engine::Transform> rightHandDefaultTarget;
    std::shared_ptr<IkEffector> leftHandEffector;
    std::shared_ptr<IkEffector> rightHandEffector;
    float handsRelaxTransitionTime = 0.1f;
    float leftHandRelaxWeight = 0.0f;
    float rightHandRelaxWeight = 0.0f;
    HandControlPose handControlPose = HandControlPose::None;
    engine::Ref<engine::Transform> handControlTarget;
    bool handControlReturning = false;
    bool appliedRightHandDrive = false;
    float handControlTime = 0.0f;
    float handControlReachTime = 0.0f;
    float handControlReturnTime = 0.0f;
    engine::Vector3 handStartPosition;
    engine::Quaternion handStartRotation = engine::Quaternion::identity;
    engine::Vector3 handLastPosition;
    engine::Quaternion handLastRotation = engine::Quaternion::identity;
    /// The hands' registration with driverIK's pre-update calls; 0 when not registered.
    int32_t driverHandsUpdateId = 0;
};

}  // namespace zephrin
