/*
 * Checks how the camera director ties its rigs to a car and keeps them tied when the car is
 * swapped, removed, warped or carried along by an origin shift. Attaching hands the car's
 * transform or its anchors to the rigs and the target group, and detaching clears them again.
 * After the car's transform has been moved in a jump, OnCarWarped takes the distance moved and
 * must place the main camera at once, so several tests look at it before the next frame runs. The
 * fall tests add a straight road and check the picture frame by frame.
 */
#include "DirectorFixture.h"

#include "camera/components/CameraTarget.h"
#include "camera/rigs/CameraLag.h"
#include "camera/rigs/CarCamera.h"
#include "camera/rigs/HandHeldCam.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/TargetGroup.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/render/Camera.h"
#include "world/roads/RoadProjection.h"
#include "tests/camera/CameraTestRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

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
    // Attaching the same car again must not add it to the group a second time.
    director->AttachToCar(second);
    ASSERT_EQ(group->memberCount(), 2);
    // The road-sample target keeps the first slot through both swaps; only the car's slot changes
    // hands.
    EXPECT_EQ(group->targets[0].target.Get(), &director->RoadSampleTarget()->transform());
    EXPECT_EQ(group->targets[1].target.Get(), &second.transform());
    EXPECT_EQ(director->orbitRig->Follow.Get(), &second.transform());
    EXPECT_EQ(director->carCamera->Car(), &second);
    // This rig follows the road sample but looks at the whole group, so both the road and the car
    // steer its aim.
    EXPECT_EQ(director->followTargetRig->Follow.Get(), &director->RoadSampleTarget()->transform());
    EXPECT_EQ(director->followTargetRig->LookAt.Get(), &group->transform());
    director->DetachFromCar();
    EXPECT_EQ(group->memberCount(), 1);
    EXPECT_EQ(director->orbitRig->Follow.Get(), nullptr);
    EXPECT_EQ(director->handHeldCam->Target(), nullptr);
}

// The car carries its own race target, which the race rigs use in place of the car's transform,
// while the intro rig still looks at the car itself.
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

// The car is built by hand without any camera anchors, so every lookup of an anchor comes back
// empty and the director has to cope with that.
TEST_F(BindingTest, ACarWithoutAnchorsLeavesTheTargetsEmptyAndTheTypesUnavailable) {
    engine::GameObject& object = engine::GameObject::Create("Bare");
    object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    CarController& bare = object.AddComponent<CarController>();
    bare.SetEnabled(false);
    director->AttachToCar(bare);
    EXPECT_EQ(director->handHeldCam->Target(), nullptr);
    EXPECT_FALSE(director->IsAvailable(T::Cockpit));
    EXPECT_FALSE(director->IsAvailable(T::Wheel));
    // Warping is tried with a bare car attached and again with no car at all. Nothing is expected
    // of either call except that it returns.
    director->OnCarWarped({5.0f, 0.0f, 0.0f});
    director->DetachFromCar();
    director->OnCarWarped({5.0f, 0.0f, 0.0f});
}

TEST_F(BindingTest, ALongWarpCutsTheRaceRigToTheNewPlaceWithoutABlend) {
    AttachCar();
    director->SwitchCamera(T::RigRace, true);
    // Lets the rig settle behind the standing car, so that the offset taken next is its resting
    // one.
    for (int i = 0; i < 120; ++i) {
        world.Frame();
    }
    const engine::Vector3 offset = director->Cam->transform().position() - car->transform().position();
    const engine::Vector3 delta(0.0f, 0.0f, 500.0f);
    // The car moves first and the director is told afterwards; OnCarWarped gets the distance
    // already covered.
    car->transform().SetPosition(car->transform().position() + delta);
    director->OnCarWarped(delta);
    // Read before any frame runs, so only OnCarWarped can have moved the camera.
    const engine::Vector3 cut = director->Cam->transform().position();
    EXPECT_LT(engine::Vector3::Distance(cut - car->transform().position(), offset), 0.5f)
        << "the main camera is at the new place in the same frame";
    EXPECT_FALSE(director->brain->IsBlending());
    world.Frame();
    EXPECT_FALSE(director->brain->IsBlending());
    EXPECT_LT(engine::Vector3::Distance(director->Cam->transform().position(), cut), 0.2f)
        << "no damping trail behind the jump";
}

/// A straight road along +Z and a car on it that rolls off, falls far below the road and is put
/// back on it, as the race's reset does; the upside-down camera films all of it.
class FallAndResetTest : public DirectorFixture {
protected:
    // The order matters: the base fixture makes the world and the director, the road must be ready
    // before the projection points at it, and the car stands on the road before the director
    // attaches to it. Race play is announced last, with the race rig already chosen.
    void SetUp() override {
        DirectorFixture::SetUp();
        road = &zephrin::testing::BuildStraightCameraRoad(world);
        ASSERT_TRUE(road->ready());
        CarController& made = MakeCar();
        made.gameObject().AddComponent<RoadProjection>().levelGenerator = engine::Ref<engine::LevelGenerator>(*road);
        made.transform().SetPosition({2.0f, 0.0f, 100.0f});
        car = &made;
        director->AttachToCar(made);
        director->SwitchCamera(T::RigRace, true);
        DataRouter::Publish(DataType::StateRacePlay_Activated, true);
    }

    engine::Vector3 CarPosition() const { return car->transform().position(); }
    engine::Vector3 CameraPosition() const { return director->Cam->transform().position(); }

    /// One frame with the car moved to `to`; fails when the main camera moved more than 1 m beyond
    /// the car's own movement, or, outside a blend, lost sight of the car.
    void Step(engine::Vector3 to, const std::string& phase) {
        // Taken before the car moves, since the check compares the camera's travel over the frame
        // with the car's.
        const engine::Vector3 camera = CameraPosition();
        const float carMoved = engine::Vector3::Distance(to, CarPosition());
        car->transform().SetPosition(to);
        world.Frame();
        // If the car moves 0.6 m, the camera may move up to 1.6 m. A cut to another place would
        // exceed that at once.
        const float jump = engine::Vector3::Distance(CameraPosition(), camera) - carMoved;
        EXPECT_LT(jump, 1.0f) << phase << ", car at y " << to.y;
        // During a blend the camera is between two shots and may miss the car for a while, so only
        // the jump is checked.
        if (!director->brain->IsBlending()) {
            ExpectCarInView(phase);
        }
    }

    void ExpectCarInView(const std::string& phase) const {
        const engine::Vector3 toCar = CarPosition() - CameraPosition();
        const engine::Vector3 forward = director->Cam->transform().forward();
        const float cosine = engine::Vector3::Dot(forward, engine::Vector3::Normalize(toCar));
        // The car must lie within half the field of view of the camera's forward axis; the factor
        // turns degrees into radians. At 60 degrees the cosine must exceed cos(30°), about 0.866.
        EXPECT_GT(cosine, std::cos(0.5f * director->Cam->fieldOfView * 0.01745329f))
            << phase << ": the car is out of the picture";
        EXPECT_LT(toCar.magnitude(), 40.0f) << phase;
    }

    // Set in SetUp; the fixture only points at the road and does not delete it.
    engine::LevelGenerator* road = nullptr;
};

TEST_F(FallAndResetTest, TheUpsideDownCameraFramesAFallingCarAndCutsOnceWhenItIsPutBack) {
    for (int i = 0; i < 100; ++i) {
        car->transform().SetPosition(CarPosition() + engine::Vector3(0.0f, 0.0f, 0.4f));
        world.Frame();
    }
    ASSERT_EQ(director->currentType(), T::RigRace);
    // Off the edge and onto its roof: the upside-down camera, then a fall of 25 m while it drifts on.
    car->transform().SetRotation(engine::Quaternion::Euler({0.0f, 0.0f, 180.0f}));
    // The fall is stepped by hand: gravity adds about 0.196 m/s per step, so the first drop is
    // about 4 mm and the later ones grow, never beyond 0.5 m per frame.
    float speed = 0.0f;
    for (int i = 0; i < 80; ++i) {
        speed += 9.81f * 0.02f;
        const engine::Vector3 fallen = CarPosition() + engine::Vector3(0.05f, -std::min(speed * 0.02f, 0.5f), 0.4f);
        Step({fallen.x, std::max(fallen.y, -25.0f), fallen.z}, "falling");
        ASSERT_EQ(director->currentType(), T::RigFollowTarget);
    }

    // Put back upright on the road 30 m behind: one cut to the new shot in the same frame.
    const engine::Vector3 from = CarPosition();
    // Position and rotation change together, and the old position was saved beforehand so that the
    // warp covers the sideways and upward parts as well as the 30 m back.
    car->transform().SetPositionAndRotation({-2.0f, 0.0f, from.z - 30.0f}, engine::Quaternion::identity);
    director->OnCarWarped(CarPosition() - from);
    const engine::Vector3 cut = CameraPosition();
    ExpectCarInView("the cut");
    EXPECT_GT(cut.y, -0.5f) << "the new shot is not under the road";
    // One ordinary frame must leave the camera where the cut put it; a larger move would show as a
    // second jump.
    world.Frame();
    EXPECT_LT(engine::Vector3::Distance(CameraPosition(), cut), 0.2f) << "the cut shows the shot that holds";
    for (int i = 0; i < 50; ++i) {
        Step(CarPosition() + engine::Vector3(0.0f, 0.0f, 0.1f), "after the reset");
    }
    // Upright after the 2 s hold: the race camera again, and the rig aims at its own target.
    for (int i = 0; i < 60 && director->overrideActive(); ++i) {
        // The loop is bounded, so an override that does not end fails the check below instead of
        // hanging the test.
        world.Frame();
    }
    EXPECT_EQ(director->currentType(), T::RigRace);
    EXPECT_EQ(director->followTargetRig->LookAt.Get(), &director->TargetGroup()->transform());
}

TEST_F(BindingTest, FreezingTheOrbitDampingTwiceKeepsTheFirstValuesUntilTheFrameEnds) {
    auto* body = director->orbitRig->GetStage<engine::FramingTransposer>();
    ASSERT_NE(body, nullptr);
    body->xDamping = 0.7f;
    director->FreezeOrbitDamping();
    // The second freeze finds the damping already at zero. If it saved that value, the original
    // 0.7 would be lost and the restore would bring back 0.
    director->FreezeOrbitDamping();
    EXPECT_EQ(body->xDamping, 0.0f);
    director->ResnapOrbitCamera();
    // The damping is still zero up to here; running the frame is what restores it.
    world.Frame();
    EXPECT_FLOAT_EQ(body->xDamping, 0.7f);
}

TEST_F(BindingTest, AnOriginShiftMovesTheDirectorWithTheWorld) {
    AttachCar();
    director->SwitchCamera(T::Fixed, true);
    director->transform().SetPosition({0.0f, 2.0f, 1500.0f});
    // The shift is subtracted: 1500 - 1000 leaves the director at z = 500.
    director->OnOriginShift({0.0f, 0.0f, 1000.0f});
    EXPECT_EQ(director->transform().position(), engine::Vector3(0.0f, 2.0f, 500.0f));
    // In this view the director sits on the car, so applying the shift here too would move it
    // twice.
    director->SwitchCamera(T::Wheel, true);
    const engine::Vector3 seated = director->transform().position();
    director->OnOriginShift({0.0f, 0.0f, 1000.0f});
    EXPECT_EQ(director->transform().position(), seated) << "seated on the car, which moves itself";
}

TEST_F(BindingTest, WarpingToAPointPutsTheMainRigsThere) {
    const engine::Vector3 point(10.0f, 0.0f, 300.0f);
    // The director's own transform and the listed rigs must land exactly on the point, with no
    // offset or damping.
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
