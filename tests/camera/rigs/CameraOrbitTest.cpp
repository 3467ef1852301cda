/*
 * Runs CameraOrbit through whole engine frames with simulated mouse input and reads back its
 * angles and position. MouseFrame sets the button and the movement first and then runs one frame,
 * so the input is in place when the component updates. The cases cover the orbit around a target,
 * the pitch limits, a missing target and a rigid body on the camera.
 */
#include "camera/rigs/CameraOrbit.h"

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::Input;
using engine::Quaternion;
using engine::Vector3;

class CameraOrbitFixture : public ::testing::Test {
protected:
    CameraOrbitFixture()
        : cameraObject(engine::GameObject::Create("Orbit")), carObject(engine::GameObject::Create("Car")) {
        // Input is shared between tests, so it is cleared here and again in the destructor, which
        // runs while world still exists.
        Input::Reset();
        Input::AttachToEngine();
        carObject.transform().SetPosition({5.0f, 1.0f, 20.0f});
        // The angles are set before the component is added, since the first test expects it to
        // start from them.
        cameraObject.transform().SetEulerAngles({20.0f, 90.0f, 0.0f});
        orbit = &cameraObject.AddComponent<CameraOrbit>();
        orbit->target = engine::Ref<engine::Transform>(carObject.transform());
    }
    ~CameraOrbitFixture() override { Input::Reset(); }

    /// A frame with the right button held or not and this mouse movement in pixels.
    void MouseFrame(bool rightHeld, engine::Vector2 delta) {
        Input::SimulateMouseButton(1, rightHeld);
        Input::SimulateMouse({0.0f, 0.0f, 0.0f}, delta);
        world.Frame();
    }

    engine::TestWorld world;
    engine::GameObject& cameraObject;
    engine::GameObject& carObject;
    CameraOrbit* orbit = nullptr;
};

TEST_F(CameraOrbitFixture, ItStartsFromItsOwnAnglesAndCirclesTheTargetAtItsDistance) {
    MouseFrame(false, {});
    EXPECT_NEAR(orbit->Yaw(), 90.0f, 1e-3f);
    EXPECT_NEAR(orbit->Pitch(), 20.0f, 1e-3f);
    const Quaternion rotation = Quaternion::Euler(20.0f, 90.0f, 0.0f);
    // The distance of 10 is the component's own value, as no test sets one. Rotation keeps the
    // length of the offset, so the camera stays 10 m from the target at any angle.
    const Vector3 expected = rotation * Vector3(0.0f, 0.0f, -10.0f) + Vector3(5.0f, 1.0f, 20.0f);
    EXPECT_LT(Vector3::Distance(cameraObject.transform().position(), expected), 1e-3f);
    EXPECT_NEAR(Vector3::Distance(cameraObject.transform().position(), carObject.transform().position()),
                10.0f, 1e-3f);

    // Mouse movement without the right button does not turn it; the target still pulls it along.
    MouseFrame(false, {50.0f, 50.0f});
    EXPECT_NEAR(orbit->Yaw(), 90.0f, 1e-3f);
    carObject.transform().SetPosition({0.0f, 0.0f, 0.0f});
    MouseFrame(false, {});
    EXPECT_NEAR(cameraObject.transform().position().magnitude(), 10.0f, 1e-3f);
}

TEST_F(CameraOrbitFixture, PitchInputStaysWithinItsLimits) {
    MouseFrame(false, {});
    struct Case {
        const char* name;
        float mouseY;
        float pitch;
    };
    // Mouse down raises the pitch (it is subtracted).
    for (const Case c : {Case{"beyond the top", -50.0f, 60.0f}, Case{"beyond the bottom", 50.0f, -5.0f}}) {
        SCOPED_TRACE(c.name);
        // The second case starts at the 60 limit left by the first and has to cross 65 degrees
        // within these frames to reach −5.
        for (int i = 0; i < 60; ++i) {
            MouseFrame(true, {0.0f, c.mouseY});
        }
        EXPECT_FLOAT_EQ(orbit->Pitch(), c.pitch);
        // eulerAngles reads from 0 to 360 degrees, so a pitch of −5 comes back as 355 while 60
        // stays 60.
        EXPECT_NEAR(cameraObject.transform().eulerAngles().x, c.pitch < 0.0f ? 360.0f + c.pitch : c.pitch,
                    1e-2f);
    }
    // Yaw is free.
    const float yaw = orbit->Yaw();
    MouseFrame(true, {10.0f, 0.0f});
    EXPECT_GT(orbit->Yaw(), yaw);
}

TEST_F(CameraOrbitFixture, WithoutATargetNothingMoves) {
    MouseFrame(false, {});
    orbit->target.Reset();
    const Vector3 position = cameraObject.transform().position();
    MouseFrame(true, {40.0f, 40.0f});
    EXPECT_EQ(cameraObject.transform().position(), position);
}

TEST_F(CameraOrbitFixture, ABodyOnTheOrbitCameraCannotSpin) {
    engine::GameObject& other = engine::GameObject::Create("OrbitWithBody");
    engine::Rigidbody& body = other.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    // The body already spins when the orbit component arrives. That component gets no target, so
    // stopping the spin must not depend on one.
    body.SetAngularVelocity({1.0f, 2.0f, 3.0f});
    other.AddComponent<CameraOrbit>();
    world.Frame();
    EXPECT_EQ(body.angularVelocity(), Vector3::zero);
    EXPECT_EQ(body.maxAngularVelocity(), 0.0f);
}

}  // namespace
}  // namespace zephrin
