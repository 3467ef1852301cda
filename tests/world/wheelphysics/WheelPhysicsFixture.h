/*
 * Base fixture for tests that run wheel physics in an engine test world. Settings are reset on
 * both sides of each test, so a change made by one does not reach the next.
 */
#pragma once

#include "world/wheelphysics/LightweightVehiclePhysics.h"
#include "world/wheelphysics/LightweightWheelCollider.h"
#include "world/wheelphysics/testing/LightweightTestCar.h"

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

namespace zephrin::test {

/// A fresh runtime with default physics and a 0.02 s fixed step (one per frame).
class WheelPhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    // Runs after world is constructed, so the settings applied here come after the world's own
    // setup.
    WheelPhysicsTest() {
        engine::Physics::ResetSettings();
        engine::Time::SetFixedDeltaTime(kStep);
    }
    ~WheelPhysicsTest() override { engine::Physics::ResetSettings(); }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            world.FixedStep();
        }
    }
    void Frames(int count) { world.Frame(count); }

    // Built with the same step as Time.
    engine::TestWorld world{kStep};
};

}  // namespace zephrin::test
