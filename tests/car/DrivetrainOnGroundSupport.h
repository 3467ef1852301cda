#pragma once

#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "core/messages/DataRouter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/math/MathUtil.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zephrin::testing {

/// A Kestrel on a large flat asphalt ground in its own world, its inputs written by the test each frame
/// as an AI driver would (so no player input source overrides them).
class CarOnGroundScene {
public:
    CarOnGroundScene() : CarOnGroundScene(LargeGround()) {}
    explicit CarOnGroundScene(const FlatTestGroundSpec& groundSpec) : ground(groundSpec) {
        DataRouter::ResetForTests();
        engine::Random::InitState(0);
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGround::Create(ground);
        UseCar("Kestrel");
    }

    static FlatTestGroundSpec LargeGround() {
        FlatTestGroundSpec spec;
        spec.stripWidth = 4000.0f;
        spec.length = 8000.0f;
        return spec;
    }
    ~CarOnGroundScene() { DataRouter::ResetForTests(); }

    /// Who drives the spawned car from its first step on.
    enum class Driver {
        /// An AI driver: the test writes the inputs, no player input source runs.
        Ai,
        /// The player's car with no pedal touched: the player's automatic gearbox rules apply.
        Player,
    };

    /// Builds the template of another packaged car for the next Spawn.
    void UseCar(const std::string& name) {
        data = *CarTemplate::Load(name);
        carTemplate = &CarTemplateBuilder::BuildTemplate(data);
    }

    /// Spawns the car, lets it settle and start its engine.
    CarController& Spawn(Driver driver = Driver::Ai) { return SpawnAt(driver, -3000.0f, 0.0f); }

    /// Spawns the car at world Z on the ground, turned by `yawDegrees` (0 faces +Z) and laid on the
    /// ground's slope, lets it settle and start its engine.
    CarController& SpawnAt(Driver driver, float z, float yawDegrees) {
        const float pitch = -ground.slopeDegrees * std::cos(yawDegrees * engine::Mathf::Deg2Rad);
        const engine::Quaternion pose = engine::Quaternion::Euler(0.0f, yawDegrees, 0.0f);
        const engine::Quaternion laid = engine::Quaternion::AngleAxis(pitch, pose * engine::Vector3::right) * pose;
        CarController& spawned = CarTemplateBuilder::Spawn(
            *carTemplate, {0.0f, FlatTestGround::HeightAt(ground, z) + 0.2f, z}, laid);
        car = &spawned;
        spawned.AIController = driver == Driver::Ai;
        spawned.NotPlayer = driver == Driver::Ai;
        world.Frame(100);
        return spawned;
    }

    /// Holds the inputs for a number of seconds.
    void Drive(float seconds, float gas, float brake, float steer = 0.0f, float handbrake = 0.0f) {
        const int frames = static_cast<int>(seconds * 50.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            car->gasInput = gas;
            car->brakeInput = brake;
            car->steerInput = steer;
            car->handbrakeInput = handbrake;
            world.Frame();
        }
    }

    /// Full throttle until the speed is reached (at most 30 s).
    void AccelerateTo(float speedKmh) {
        for (int i = 0; i < 1500 && car->speed < speedKmh; ++i) Drive(0.02f, 1.0f, 0.0f);
    }

    engine::Vector3 Position() const { return car->transform().position(); }
    float Heading() const {
        const engine::Vector3 f = car->transform().forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }

    FlatTestGroundSpec ground;
    engine::TestWorld world;
    CarTemplate data;
    engine::GameObject* carTemplate = nullptr;
    CarController* car = nullptr;
};

class CarOnGround : public ::testing::Test, public CarOnGroundScene {};

}  // namespace zephrin::testing
