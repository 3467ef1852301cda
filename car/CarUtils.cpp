/*
 * Changes cars through their public fields and keeps no state of its own. Recovery either places
 * the whole car on the road sample or turns it on the spot, then decides on throttle separately.
 * Headlight switching leaves the bit rule to ToggledCullingMask, which works on plain integers
 * without a car.
 */
#include "car/CarUtils.h"

#include "car/CarController.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace zephrin {

namespace {

// The bounds suit angles in 0..360: a lean of 70 degrees the other way is 290 and counts, one of
// 50 is 310 and does not.
bool IsTipped(engine::Vector3 eulerDegrees) {
    const auto tipped = [](float angle) { return angle > 60.0f && angle < 300.0f; };
    return tipped(eulerDegrees.z) || tipped(eulerDegrees.x);
}

void PlaceCar(CarController& car, engine::Vector3 position, engine::Quaternion rotation) {
    car.transform().SetPositionAndRotation(position, rotation);
    if (car.Rigid) {
        car.Rigid->SetPosition(position);
        car.Rigid->SetRotation(rotation);
    }
}

void RotateCar(CarController& car, engine::Quaternion rotation) {
    car.transform().SetRotation(rotation);
    if (car.Rigid) {
        car.Rigid->SetRotation(rotation);
    }
}

}  // namespace

void CarUtils::RecoverTippedCar(CarController& car, float liftM, const engine::SplineSample* road) {
    if (road == nullptr) {
        return;
    }
    const engine::Quaternion roadRotation = road->rotation();
    if (IsTipped(car.transform().eulerAngles())) {
        PlaceCar(car, road->position + engine::Vector3::up * liftM, roadRotation);
    } else {
        // The road's Euler angles taken as a direction: this test is the game's own and is kept as it is.
        const engine::Vector3 roadAngles = engine::Vector3::Normalize(roadRotation.eulerAngles());
        if (engine::Mathf::Abs(engine::Vector3::Dot(roadAngles, car.transform().forward())) < 0.8f) {
            RotateCar(car, roadRotation);
        }
    }
    // Squared speed, so 100 means 10 m/s; this runs after either branch, even for a car that was
    // left as it stood.
    if (car.Rigid && car.Rigid->velocity().sqrMagnitude() < 100.0f) {
        car.gasInput = 1.0f;
    }
}

bool CarUtils::PrepareForAiDriver(CarController& car, float aiSteeringHelper) {
    // Set before the early return, so a car already driven by AI still gets a new value: 0.5 gives
    // 0.05, anything above 1 gives 0.1.
    car.aiSteeringPredictionTime = engine::Mathf::Clamp01(aiSteeringHelper) * 0.1f;
    if (car.AIController) {
        return true;
    }
    car.AIController = true;
    car.canControl = true;
    car.TCS = false;
    car.automaticGear = true;
    return false;
}

int32_t CarUtils::ToggledCullingMask(int32_t cullingMask, int32_t mask, bool add) {
    const int32_t present = cullingMask & mask;
    // XOR adds or removes correctly only when the mask's bits are all alike, which both tests
    // ensure. With mask 6 and culling mask 2, present is 2, neither 0 nor 6, so neither direction
    // changes it.
    const bool flip = add ? present == 0 : present == mask;
    return flip ? cullingMask ^ mask : cullingMask;
}

void CarUtils::SetHeadlightCullingBits(CarController& car, engine::LightType type, int32_t mask, bool add) {
    for (const auto& light : car.headLights) {
        if (light && light->type == type) {
            light->cullingMask = ToggledCullingMask(light->cullingMask, mask, add);
        }
    }
}

}  // namespace zephrin
