#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class MeshCollider;
class Renderer;
class Rigidbody;
class Transform;
struct Gyroscope;
}  // namespace engine

namespace zephrin {

class CarDashboard;

/// The car body, its mode flags, outside control, the cached creation values and the companions
/// the car finds on its object.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarBodyState {
    // ==== Body, mode flags and outside control ==================================================
    engine::Ref<engine::Rigidbody> Rigid;
    bool isAtRest = false;
    bool extrenalbrake = false;
    bool extrenalgas = false;
    /// Menu car start speed in km/h / 3.6 * 13.
    float Startspeed = 200.0f;
    bool startSpeedUnset = true;
    bool airborneCutAirborne = false;
    double airborneCutUntil = 0.0;
    bool AIController = false;
    bool smoothCamber = false;
    /// Look-ahead of the AI steering helper, s.
    float aiSteeringPredictionTime = 0.025f;
    float steeringHelperBlend = 0.0f;
    float steeringHelperAngle = 0.0f;
    float gyroTiltMultiplier = 2.0f;
    bool useGyroscopeTiltPrediction = true;
    /// s.
    float gyroscopeTiltPredictionTime = 0.04f;
    engine::Ref<engine::Transform> Transform;
    engine::Ref<engine::GameObject> GO;
    bool ExternalRpm = false;
    bool NotPlayer = false;
    engine::Ref<engine::Rigidbody> jointRigid;
    std::vector<engine::Ref<engine::Collider>> allColliders;

    // ==== Controls, gyroscope and cached creation values ========================================
    engine::Gyroscope* gyroscope = nullptr;
    bool gyroscopeInitialised = false;
    bool gyroscopeAvailable = false;
    engine::Vector3 CacheComLocalPosition;
    float CacheMaxSpeed = 220.0f;
    float CacheRadiusFL = 0.0f;
    float CacheRadiusRL = 0.0f;
    bool skipNextPhysicsStep = false;

    // ==== Companions and references =============================================================
    engine::Ref<engine::GameObject> goRisk;
    engine::Ref<engine::MeshCollider> meshCollider;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    engine::Ref<CarDashboard> carDashboard;
    engine::Ref<engine::GameObject> cockpitGlassObject;
    engine::Ref<engine::Transform> raceCameraTarget;
};

}  // namespace zephrin
