#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Transform;
}  // namespace engine

namespace zephrin {

class CCWheelCollider;
class CarWheelsInstantiator;

/// The wheels: their models, colliders and companions, mass and scale caches, track offsets and
/// the spin of the wheel models.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarWheelsState {
    enum class WheelType : int32_t { FWD = 0, RWD = 1, AWD = 2, DRIFT = 3 };

    /// Offset added once to a wheel collider's suspension centre to widen the track.
    struct WheelTrackOffset {
        engine::Ref<engine::WheelCollider> collider;
        engine::Vector3 offset;
    };

    using DriftCallbackDelegate = std::function<void(float)>;

    // ==== Wheels ================================================================================
    engine::Ref<engine::Transform> FrontLeftWheelTransform;
    engine::Ref<engine::Transform> FrontRightWheelTransform;
    engine::Ref<engine::Transform> RearLeftWheelTransform;
    engine::Ref<engine::Transform> RearRightWheelTransform;
    engine::Ref<engine::WheelCollider> FrontLeftWheelCollider;
    engine::Ref<engine::WheelCollider> FrontRightWheelCollider;
    engine::Ref<engine::WheelCollider> RearLeftWheelCollider;
    engine::Ref<engine::WheelCollider> RearRightWheelCollider;
    engine::Ref<CCWheelCollider> FrontLeftCCWheelCollider;
    engine::Ref<CCWheelCollider> FrontRightCCWheelCollider;
    engine::Ref<CCWheelCollider> RearLeftCCWheelCollider;
    engine::Ref<CCWheelCollider> RearRightCCWheelCollider;
    float CacheFrontLeftMassMult = 0.0f;
    float CacheFrontRightMassMult = 0.0f;
    float CacheRearLeftMassMult = 0.0f;
    float CacheRearRightMassMult = 0.0f;
    float DiameterFrontMassMult = 1.0f;
    float DiameterRearMassMult = 1.0f;
    float DepthFrontMassMult = 1.0f;
    float DepthRearMassMult = 1.0f;
    engine::Vector3 CacheFrontLeftLocalScale;
    engine::Vector3 CacheFrontRightLocalScale;
    engine::Vector3 CacheRearLeftLocalScale;
    engine::Vector3 CacheRearRightLocalScale;
    float smokeSlipSmoothed = 0.0f;
    float smokeSlip = 0.0f;
    float wheelEffectsSuppressedUntil = 0.0f;
    std::vector<engine::Ref<CCWheelCollider>> allWheels;
    /// Per wheel collider, in the order they were offset.
    std::vector<WheelTrackOffset> wheelTrackOffsets;
    std::vector<DriftCallbackDelegate> driftCallback;
    std::vector<engine::Ref<engine::Transform>> ExtraRearWheelsTransform;
    std::vector<engine::Ref<engine::WheelCollider>> ExtraRearWheelsCollider;
    bool applyEngineTorqueToExtraRearWheelColliders = true;
    WheelType _wheelTypeChoise = WheelType::RWD;
    engine::Ref<engine::Transform> COM;
    /// Local positions of the four wheel models and their colliders (FL, FR, RL, RR) as the car was
    /// built, taken the first time tuning moves a wheel sideways.
    engine::Vector3 wheelModelPlaces[4];
    engine::Vector3 wheelColliderPlaces[4];
    bool wheelPlacesCaptured = false;
    engine::Ref<CarWheelsInstantiator> WheelsInstantiator;

    // ==== Wheel model spin ======================================================================
    float frontLeftWheelSpin = 0.0f;
    float frontRightWheelSpin = 0.0f;
    float rearLeftWheelSpin = 0.0f;
    float rearRightWheelSpin = 0.0f;
    std::vector<float> extraRearWheelSpin;
};

}  // namespace zephrin
