/*
 * Base for the physics tests: it puts global settings back to their defaults around each test,
 * builds static and dynamic boxes, and advances the simulation. Tests create their objects first
 * and then query at once, call Steps, or drive the world member themselves.
 */
#pragma once

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::test {

/// A fresh runtime with default physics settings, a 0.02 s fixed step and helpers to build scenes.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        // These settings are global and outlive a test, so they are reset before and after. The
        // world member is already constructed when this body runs, and is still alive when the
        // destructor's resets run.
        Physics::ResetSettings();
        LayerMask::ResetNames();
        Time::SetFixedDeltaTime(0.02f);
    }
    ~PhysicsTest() override {
        Physics::ResetSettings();
        LayerMask::ResetNames();
    }

    /// A static box; the top of the default ground is at y = 0.
    static BoxCollider& StaticBox(Vector3 centre = {0, -0.5f, 0}, Vector3 size = {100, 1, 100},
                                  std::string name = "Ground") {
        GameObject& object = GameObject::Create(std::move(name));
        object.transform().SetPosition(centre);
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }

    static Rigidbody& DynamicBox(Vector3 position, float massKg = 1.0f, Vector3 size = Vector3::one,
                                 std::string name = "Box") {
        GameObject& object = GameObject::Create(std::move(name));
        object.transform().SetPosition(position);
        // The box gets its size before the Rigidbody is added, so the body starts with its final
        // shape.
        object.AddComponent<BoxCollider>().SetSize(size);
        Rigidbody& body = object.AddComponent<Rigidbody>();
        body.SetMass(massKg);
        return body;
    }

    // Runs fixed steps only; Steps(100) is 2 s of simulation.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            world.FixedStep();
        }
    }

    TestWorld world{0.02};
};

}  // namespace engine::test
