/*
 * Covers two rig extensions: the mouse wheel zoom of CameraController and the way DynaChaseCamera
 * finds its car and measures it. The zoom test feeds wheel input frame by frame and reads the
 * lens; the chase test calls the lookup methods directly and needs no frames.
 */
#include "camera/extensions/CameraController.h"
#include "camera/extensions/DynaChaseCamera.h"
#include "car/CarController.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::Vector2;
using engine::Vector3;

TEST(CameraController, TheMouseWheelZoomsWithinFortyToAHundredDegrees) {
    engine::TestWorld world;
    // There is no fixture here to clear the shared input, so the test resets it at both ends.
    engine::Input::Reset();
    engine::Input::AttachToEngine();
    engine::GameObject& rig = engine::GameObject::Create("DevRig");
    auto& camera = rig.AddComponent<engine::VirtualCamera>();
    camera.lens.fieldOfView = 60.0f;
    rig.AddComponent<CameraController>();
    world.Frame();
    EXPECT_EQ(camera.lens.fieldOfView, 60.0f) << "no wheel, no zoom";
    engine::Input::SimulateMouse({}, {}, Vector2{0.0f, 2.0f});
    world.Frame();
    // The axis is read back after the frame instead of being assumed to equal the simulated 2, so
    // the expected zoom holds whatever scale the input applies: 40 degrees per unit of the axis.
    const float wheel = engine::Input::GetAxis("Mouse ScrollWheel");
    ASSERT_GT(wheel, 0.0f);
    EXPECT_NEAR(camera.lens.fieldOfView, 60.0f - wheel * 40.0f, 1e-4f) << "scrolling up narrows the lens";
    for (int i = 0; i < 50; ++i) {
        engine::Input::SimulateMouse({}, {}, Vector2{0.0f, 2.0f});
        world.Frame();
    }
    // Exact equality works because the lens stops on the limit itself, however far further
    // scrolling would take it.
    EXPECT_EQ(camera.lens.fieldOfView, 40.0f);
    for (int i = 0; i < 100; ++i) {
        engine::Input::SimulateMouse({}, {}, Vector2{0.0f, -3.0f});
        world.Frame();
    }
    EXPECT_EQ(camera.lens.fieldOfView, 100.0f);
    engine::Input::Reset();
}

// The chase reads the car length from the left wheels and finds the car above the follow point;
// a source car set on the component wins over it.
TEST(DynaChaseCamera, FindsTheCarAboveTheFollowPointAndMeasuresItsWheelbase) {
    engine::TestWorld world;
    engine::GameObject& carObject = engine::GameObject::Create("Car");
    carObject.AddComponent<engine::Rigidbody>();
    auto& car = carObject.AddComponent<CarController>();
    auto& front =
        engine::GameObject::Create("FL", carObject.transform()).AddComponent<engine::WheelCollider>();
    auto& rear =
        engine::GameObject::Create("RL", carObject.transform()).AddComponent<engine::WheelCollider>();
    front.transform().SetLocalPosition({-0.8f, 0.3f, 1.45f});
    rear.transform().SetLocalPosition({-0.8f, 0.3f, -1.25f});
    car.FrontLeftWheelCollider = &front;
    car.RearLeftWheelCollider = &rear;
    // Half the distance between the wheels: (1.45 + 1.25) / 2 = 1.35. The right wheels are never
    // set, so the left pair must be enough.
    EXPECT_NEAR(DynaChaseCamera::HalfWheelbase(&car), 1.35f, 1e-5f);
    car.RearLeftWheelCollider = nullptr;
    // With one wheel missing the length falls back to a fixed 1.25, the same as without a car.
    // That the rear wheel sits at z = -1.25 is a coincidence.
    EXPECT_EQ(DynaChaseCamera::HalfWheelbase(&car), 1.25f);

    engine::Transform& point = engine::GameObject::Create("CameraPoint", carObject.transform()).transform();
    auto& chase = engine::GameObject::Create("Rig").AddComponent<DynaChaseCamera>();
    // The point has no CarController of its own; the car is found on its parent.
    EXPECT_EQ(chase.ResolveCar(&point), &car);
    EXPECT_EQ(chase.ResolveCar(nullptr), nullptr);
    // Not a parent of the point, so it can only be returned through `sourceCar`.
    engine::GameObject& otherObject = engine::GameObject::Create("Other");
    auto& other = otherObject.AddComponent<CarController>();
    chase.sourceCar = &other;
    EXPECT_EQ(chase.ResolveCar(&point), &other);
}

}  // namespace
}  // namespace zephrin
