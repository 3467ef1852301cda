#include "DirectorFixture.h"

#include "camera/components/CameraTarget.h"
#include "camera/rigs/CameraLag.h"
#include "camera/rigs/CarCamera.h"
#include "camera/rigs/HandHeldCam.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/TargetGroup.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using testing::DirectorFixture;
using T = CamTypes;

class BindingTest : public DirectorFixture {};

TEST_F(BindingTest, SwappingTheMenuCarLeavesTheRoadTargetAndTheNewCarInTheGroup) {
    engine::TargetGroup* group = director->TargetGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->memberCount(), 1) << "the road-sample target";
    CarController& first = MakeCar({}, "First");
    CarController& second = MakeCar({}, "Second");
    director->AttachToCar(first);
    director->AttachToCar(second);
    director->AttachToCar(second);
    ASSERT_EQ(group->memberCount(), 2);
    EXPECT_EQ(group->targets[0].target.Get(), &director->RoadSampleTarget()->transform());
    EXPECT_EQ(group->targets[1].target.Get(), &second.transform());
    EXPECT_EQ(director->orbitRig->Follow.Get(), &second.transform());
    EXPECT_EQ(director->carCamera->Car(), &second);
    EXPECT_EQ(director->followTargetRig->Follow.Get(), &director->RoadSampleTarget()->transform());
    EXPECT_EQ(director->followTargetRig->LookAt.Get(), &group->transform());
    director->DetachFromCar();
    EXPECT_EQ(group->memberCount(), 1);
    EXPECT_EQ(director->orbitRig->Follow.Get(), nullptr);
    EXPECT_EQ(director->handHeldCam->Target(), nullptr);
}

TEST_F(BindingTest, TheRaceRigsFollowTheCarsRaceTargetAndTheRearRigFollowsTheSecond) {
    CarController& made = MakeCar();
    engine::GameObject& target = engine::GameObject::Create("RaceTarget", made.transform());
    made.raceCameraTarget = engine::Ref<engine::Transform>(target.transform());
    director->AttachToCar(made);
    EXPECT_EQ(director->raceRig->Follow.Get(), &target.transform());
    EXPECT_EQ(director->race2Rig->LookAt.Get(), &target.transform());
    EXPECT_EQ(director->rearRig->Follow.Get(), &target.transform());
    EXPECT_EQ(director->introRig->LookAt.Get(), &made.transform());
    EXPECT_EQ(director->cameraLag->attach->gameObject().name(), "camera2");
}

TEST_F(BindingTest, ACarWithoutAnchorsLeavesTheTargetsEmptyAndTheTypesUnavailable) {
    engine::GameObject& object = engine::GameObject::Create("Bare");
    object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    CarController& bare = object.AddComponent<CarController>();
    bare.SetEnabled(false);
    director->AttachToCar(bare);
    EXPECT_EQ(director->handHeldCam->Target(), nullptr);
    EXPECT_FALSE(director->IsAvailable(T::Cockpit));
    EXPECT_FALSE(director->IsAvailable(T::Wheel));
    director->OnCarWarped({5.0f, 0.0f, 0.0f});
    director->DetachFromCar();
    director->OnCarWarped({5.0f, 0.0f, 0.0f});
}

TEST_F(BindingTest, ALongWarpCutsTheRaceRigToTheNewPlaceWithoutABlend) {
    AttachCar();
    director->SwitchCamera(T::RigRace, true);
    for (int i = 0; i < 120; ++i) {
        world.Frame();
    }
    const engine::Vector3 offset = director->Cam->transform().position() - car->transform().position();
    const engine::Vector3 delta(0.0f, 0.0f, 500.0f);
    car->transform().SetPosition(car->transform().position() + delta);
    director->OnCarWarped(delta);
    const engine::Vector3 cut = director->Cam->transform().position();
    EXPECT_LT(engine::Vector3::Distance(cut - car->transform().position(), offset), 0.5f)
        << "the main camera is at the new place in the same frame";
    EXPECT_FALSE(director->brain->IsBlending());
    world.Frame();
    EXPECT_FALSE(director->brain->IsBlending());
    EXPECT_LT(engine::Vector3::Distance(director->Cam->transform().position(), cut), 0.2f)
        << "no damping trail behind the jump";
}

TEST_F(BindingTest, FreezingTheOrbitDampingTwiceKeepsTheFirstValuesUntilTheFrameEnds) {
    auto* body = director->orbitRig->GetStage<engine::FramingTransposer>();
    ASSERT_NE(body, nullptr);
    body->xDamping = 0.7f;
    director->FreezeOrbitDamping();
    director->FreezeOrbitDamping();
    EXPECT_EQ(body->xDamping, 0.0f);
    director->ResnapOrbitCamera();
    world.Frame();
    EXPECT_FLOAT_EQ(body->xDamping, 0.7f);
}

TEST_F(BindingTest, AnOriginShiftMovesTheDirectorWithTheWorld) {
    AttachCar();
    director->SwitchCamera(T::Fixed, true);
    director->transform().SetPosition({0.0f, 2.0f, 1500.0f});
    director->OnOriginShift({0.0f, 0.0f, 1000.0f});
    EXPECT_EQ(director->transform().position(), engine::Vector3(0.0f, 2.0f, 500.0f));
    director->SwitchCamera(T::Wheel, true);
    const engine::Vector3 seated = director->transform().position();
    director->OnOriginShift({0.0f, 0.0f, 1000.0f});
    EXPECT_EQ(director->transform().position(), seated) << "seated on the car, which moves itself";
}

TEST_F(BindingTest, WarpingToAPointPutsTheMainRigsThere) {
    const engine::Vector3 point(10.0f, 0.0f, 300.0f);
    director->WarpRigTo(point);
    EXPECT_EQ(director->transform().position(), point);
    for (engine::VirtualCamera* rig :
         {director->orbitRig.Get(), director->photoOrbitRig.Get(), director->raceRig.Get(),
          director->race2Rig.Get(), director->introRig.Get()}) {
        EXPECT_EQ(rig->transform().position(), point) << rig->name();
    }
}

}  // namespace
}  // namespace zephrin
