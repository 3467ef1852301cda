/*
 * Shifts a floating origin by a fixed amount and checks which listeners move back with it. The
 * fixture holds one origin on an inactive object; a test adds plain, physics or camera listeners,
 * then calls Shift. A listener registers with the origin while it is enabled, so each test sets up
 * object and components first and shifts last.
 */
#include "world/sky/FloatingOriginListener.h"

#include "camera/CamManager.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::Vector3;

class FloatingOriginListenerTest : public ::testing::Test {
protected:
    // The origin is created before any listener, because a listener that finds none at creation
    // stays unregistered.
    FloatingOriginListenerTest() {
        // The level generator keeps its object inactive between roads; listeners still find it.
        engine::GameObject& generator = engine::GameObject::Create("RoadGenerator");
        origin = &generator.AddComponent<engine::FloatingOrigin>();
        generator.SetActive(false);
    }

    template <class T>
    T& AddListener(const char* name, Vector3 position) {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.transform().SetPosition(position);
        return object.AddComponent<T>();
    }

    engine::TestWorld world;
    engine::FloatingOrigin* origin = nullptr;
    const Vector3 shift{1000.0f, 0.0f, -500.0f};
};

TEST_F(FloatingOriginListenerTest, AShiftMovesEveryKindOfListenerBackByIt) {
    auto& plain = AddListener<FloatingOriginListener>("Sign", {1200.0f, 5.0f, -400.0f});

    auto& rigidListener = AddListener<FloatingOriginListenerRigid>("Crate", {1500.0f, 2.0f, 0.0f});
    auto& body = rigidListener.gameObject().AddComponent<engine::Rigidbody>();
    body.SetVelocity({3.0f, 0.0f, 4.0f});
    // The link is set after the listener was added, so the listener has to read it when the shift
    // comes, not when it registers.
    rigidListener.rigid = engine::Ref<engine::Rigidbody>(body);

    auto& cameraListener = AddListener<FloatingOriginListenerCamera>("Shot", {});
    auto& shot = cameraListener.gameObject().AddComponent<engine::VirtualCamera>();
    shot.Follow = engine::Ref<engine::Transform>(plain.transform());
    cameraListener.virtualCamera = engine::Ref<engine::VirtualCamera>(shot);

    origin->Shift(shift);

    // The shift is subtracted on each axis: 1200 - 1000 = 200, 5 - 0 = 5 and -400 - (-500) = 100.
    EXPECT_EQ(plain.transform().position(), Vector3(200.0f, 5.0f, 100.0f));
    EXPECT_EQ(body.position(), Vector3(500.0f, 2.0f, 500.0f));
    EXPECT_EQ(body.velocity(), Vector3(3.0f, 0.0f, 4.0f)) << "the body keeps its motion";
    EXPECT_EQ(shot.transform().position(), -shift) << "the rig is told its target moved and moves with it";
}

TEST_F(FloatingOriginListenerTest, TheCameraDirectorsObjectIsLeftToShiftItself) {
    engine::GameObject& director = engine::GameObject::Create("Director");
    // Kept inactive until both components are attached, so that the listener wakes up with the
    // CamManager already beside it.
    director.SetActive(false);
    director.transform().SetPosition({1200.0f, 5.0f, -400.0f});
    director.AddComponent<CamManager>();
    auto& listener = director.AddComponent<FloatingOriginListener>();
    director.SetActive(true);
    // Without this check an unmoved object could also mean that the listener was never registered.
    ASSERT_TRUE(listener.registered());
    origin->Shift(shift);
    EXPECT_EQ(listener.transform().position(), Vector3(1200.0f, 5.0f, -400.0f));
}

TEST_F(FloatingOriginListenerTest, ListenersHearShiftsOnlyWhileEnabled) {
    auto& listener = AddListener<FloatingOriginListener>("Sign", {1200.0f, 5.0f, -400.0f});
    ASSERT_TRUE(listener.registered());
    listener.SetEnabled(false);
    EXPECT_FALSE(listener.registered());
    origin->Shift(shift);
    EXPECT_EQ(listener.transform().position(), Vector3(1200.0f, 5.0f, -400.0f));

    listener.SetEnabled(true);
    // The repeated enable must not register a second time; two registrations would subtract the
    // shift twice and leave x at -800 instead of 200.
    listener.SetEnabled(true);
    origin->Shift(shift);
    EXPECT_EQ(listener.transform().position(), Vector3(200.0f, 5.0f, 100.0f)) << "registered once";

    engine::Destroy(listener.gameObject());
    // Gives the destruction a frame to take effect before the next shift.
    world.Frame();
    origin->Shift(shift);  // must not reach the destroyed listener
    SUCCEED();
}

TEST_F(FloatingOriginListenerTest, WithoutAFloatingOriginNothingRegisters) {
    engine::Destroy(origin->gameObject());
    world.Frame();
    auto& listener = AddListener<FloatingOriginListener>("Sign", {1.0f, 2.0f, 3.0f});
    EXPECT_FALSE(listener.registered());
}

}  // namespace
}  // namespace zephrin
