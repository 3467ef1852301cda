#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class ConfigurableJoint;
class GameObject;
class Transform;
}  // namespace engine

namespace zephrin {

/// The chassis model: its lean and the joint that holds a jointed chassis to the body.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarChassisState {
    // ==== Chassis lean and jointed chassis ======================================================
    engine::Ref<engine::GameObject> chassis;
    float chassisVerticalLean = 4.0f;
    float chassisHorizontalLean = 4.0f;
    bool usePhysicalChassisLean = false;
    bool appliedPhysicalChassisLean = false;
    float chassisRollAngle = 0.0f;
    float chassisPitchAngle = 0.0f;
    engine::Ref<engine::Transform> chassisTransform;
    float chassisPitchVelocity = 0.0f;
    float chassisRollVelocity = 0.0f;
    engine::Quaternion chassisDefaultRotation = engine::Quaternion::identity;
    engine::Vector3 chassisLastVelocity;
    engine::Vector3 chassisLastPosition;
    engine::Quaternion chassisLastRotation = engine::Quaternion::identity;
    bool chassisLeanPrimed = false;
    /// The chassis (or car) position when smooth camber was switched.
    engine::Vector3 lastChassisPosition;
    engine::Ref<engine::ConfigurableJoint> chassisJoint;
    bool chassisJointDetached = false;
    bool chassisJointSuppressed = false;
    bool chassisAirborne = false;
    double chassisReattachTime = 0.0;
    engine::Ref<engine::Transform> chassisSavedParent;
    int32_t chassisSavedSiblingIndex = 0;
    engine::Vector3 chassisSavedLocalPosition;
    engine::Vector3 chassisSavedLocalScale;
    engine::Quaternion chassisSavedLocalRotation = engine::Quaternion::identity;
    engine::Vector3 jointDefaultLocalPosition;
    engine::Quaternion jointDefaultLocalRotation = engine::Quaternion::identity;
};

}  // namespace zephrin
