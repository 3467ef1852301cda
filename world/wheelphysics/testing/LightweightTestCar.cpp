/*
 * Assembles a ready-to-run four-wheeled car and a flat or tilted slab for it to stand on. The car
 * is built from an inactive root: body first, then the wheel children, then the vehicle, so the
 * configure callback finds every pointer it may need already filled in. Activation comes last,
 * after those changes. The returned struct holds plain pointers to the scene's objects.
 */
#include "world/wheelphysics/testing/LightweightTestCar.h"

#include "world/wheelphysics/LightweightVehiclePhysics.h"
#include "world/wheelphysics/LightweightWheelCollider.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {

using engine::GameObject;
using engine::Vector3;

namespace {

// Mounts sit level with the body's origin, so a ride height of 0.45 less the 0.35 radius leaves
// 0.10 m of suspension travel.
constexpr std::array<Vector3, 4> kWheelPlaces{Vector3(-0.8f, 0.0f, 1.3f), Vector3(0.8f, 0.0f, 1.3f),
                                              Vector3(-0.8f, 0.0f, -1.3f), Vector3(0.8f, 0.0f, -1.3f)};
constexpr const char* kWheelNames[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

}  // namespace

LightweightTestCar LightweightTestCar::Create(const LightweightTestCarSpec& spec,
                                              const std::function<void(LightweightTestCar&)>& configure) {
    LightweightTestCar car;
    GameObject& root = GameObject::Create("TrafficCar");
    root.SetActive(false);
    root.transform().SetPositionAndRotation(spec.position, spec.rotation);
    car.root = &root;
    root.AddComponent<engine::BoxCollider>().SetSize({1.8f, 0.5f, 4.2f});
    car.body = &root.AddComponent<engine::Rigidbody>();
    car.body->SetMass(spec.massKg);
    car.body->SetNeverSleep(true);
    for (std::size_t i = 0; i < kWheelPlaces.size(); ++i) {
        GameObject& wheelObject = GameObject::Create(kWheelNames[i], root.transform());
        wheelObject.transform().SetLocalPosition(kWheelPlaces[i]);
        auto& wheel = wheelObject.AddComponent<LightweightWheelCollider>();
        wheel._radius = kWheelRadius;
        // Relies on the order of kWheelPlaces: indices 0 and 1 are at z = +1.3, 2 and 3 at z =
        // -1.3.
        wheel._steeringWheel = i < 2;
        wheel._drivenWheel = i >= 2;
        car.wheels[i] = &wheel;
        if (spec.nativeWheels) {
            auto& native = wheelObject.AddComponent<engine::WheelCollider>();
            native.radius = kWheelRadius;
            // Repeats the lightweight wheel's default travel and mass; changing those in configure
            // leaves the native wheel as it is.
            native.suspensionDistance = 0.2f;
            native.mass = 20.0f;
            car.natives[i] = &native;
        }
    }
    car.vehicle = &root.AddComponent<LightweightVehiclePhysics>();
    if (configure) {
        configure(car);
    }
    root.SetActive(true);
    return car;
}

GameObject& LightweightTestCar::Ground(Vector3 top, float tiltDeg, float sizeM) {
    GameObject& ground = GameObject::Create("Ground");
    const engine::Quaternion tilt = engine::Quaternion::Euler(0.0f, 0.0f, tiltDeg);
    // The box is 1 m thick, so its centre lies 0.5 m below the face along the tilted up axis;
    // untilted, a top at y = 0 gives a centre at y = -0.5.
    ground.transform().SetPositionAndRotation(top - tilt * Vector3(0.0f, 0.5f, 0.0f), tilt);
    ground.AddComponent<engine::BoxCollider>().SetSize({sizeM, 1.0f, sizeM});
    return ground;
}

}  // namespace zephrin
