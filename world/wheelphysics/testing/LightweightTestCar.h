#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <array>
#include <functional>

namespace engine {
class GameObject;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace zephrin {

class LightweightVehiclePhysics;
class LightweightWheelCollider;

/// A traffic car for tests and benchmarks: a box body on four lightweight wheels, each paired with a
/// native wheel collider on the same wheel object (optional), rear wheels driven, all braked.
struct LightweightTestCarSpec {
    /// Where the car's body is placed; at ride height its centre is kRideHeight above the ground.
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity;
    float massKg = 1200.0f;
    bool nativeWheels = true;
};

struct LightweightTestCar {
    /// Height of the body's origin above flat ground when the wheels sit at their ride position, m.
    static constexpr float kRideHeight = 0.45f;
    static constexpr float kWheelRadius = 0.35f;

    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    LightweightVehiclePhysics* vehicle = nullptr;
    /// Front left, front right, rear left, rear right.
    std::array<LightweightWheelCollider*, 4> wheels{};
    std::array<engine::WheelCollider*, 4> natives{};

    /// Builds the car inactive, lets `configure` set the vehicle (and add components to the root
    /// before the vehicle wakes, such as a lane runner), then activates it.
    static LightweightTestCar Create(const LightweightTestCarSpec& spec,
                                     const std::function<void(LightweightTestCar&)>& configure = {});
    /// A static box whose top face passes through `top`, tilted by `tiltDeg` about the world Z axis.
    static engine::GameObject& Ground(engine::Vector3 top = engine::Vector3::zero, float tiltDeg = 0.0f,
                                      float sizeM = 600.0f);
};

}  // namespace zephrin
