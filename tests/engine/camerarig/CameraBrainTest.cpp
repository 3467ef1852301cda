/*
 * Checks how the brain on the main camera picks a live rig by priority and carries its pose and
 * field of view over to the camera. Tests place rigs, step the world by 0.1 s frames and read the
 * pose from the brain's own transform. The first live rig is shown at once; a later change runs
 * through a blend, chosen from the custom list or else the default. Most tests therefore run a
 * frame with rig A before adding B, since without it there would be nothing to blend from. The
 * last tests cover updates by hand, inherited poses and rigs on standby.
 */
#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

class CameraBrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& main = GameObject::Create("Main Camera");
        camera = &main.AddComponent<Camera>();
        brain = &main.AddComponent<CameraBrain>();
    }

    // A rig with no stages shows the pose it was placed at.
    VirtualCamera& MakeRig(const std::string& name, int32_t priority, Vector3 position, float fieldOfView) {
        auto& rig = GameObject::Create(name).AddComponent<VirtualCamera>();
        rig.priority = priority;
        rig.transform().SetPosition(position);
        rig.lens.fieldOfView = fieldOfView;
        return rig;
    }

    Vector3 Shown() const { return brain->transform().position(); }

    // With frames of 0.1 s, a one-second linear blend between rigs 10 units apart moves the camera
    // by 1 unit a frame.
    TestWorld world{0.1};
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraBrainTest, WithoutALiveRigTheMainCameraIsLeftAlone) {
    brain->transform().SetPosition(Vector3(4, 5, 6));
    camera->fieldOfView = 33.0f;
    world.Frame(3);
    EXPECT_EQ(Shown(), Vector3(4, 5, 6));
    EXPECT_EQ(camera->fieldOfView, 33.0f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);

    VirtualCamera& rig = MakeRig("Rig", 10, Vector3(1, 0, 0), 50.0f);
    world.Frame();
    EXPECT_EQ(Shown(), Vector3(1, 0, 0)) << "the first live rig is a cut";
    EXPECT_EQ(camera->fieldOfView, 50.0f);
    // With no live rig left the brain stops writing, so the position set by hand on the next line
    // survives the frame.
    rig.SetEnabled(false);
    brain->transform().SetPosition(Vector3(9, 9, 9));
    world.Frame();
    EXPECT_EQ(Shown(), Vector3(9, 9, 9)) << "own camera code moves it again";
}

TEST_F(CameraBrainTest, AChangeOfLiveRigBlendsOverTheDefinedTimeWithTheBlendsShape) {
    brain->defaultBlend = BlendDefinition{BlendDefinition::Style::Linear, 1.0f, {}};
    MakeRig("A", 10, Vector3(0, 0, 0), 40.0f);
    world.Frame();
    // Priority 20 beats 10, so B goes live in the next frame, and that same frame already counts
    // towards the blend: the field of view is 40 + 0.1 x (80 - 40) = 44.
    VirtualCamera& b = MakeRig("B", 20, Vector3(10, 0, 0), 80.0f);
    world.Frame();
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);
    EXPECT_NEAR(Shown().x, 1.0f, 1e-4f) << "0.1 s of a 1 s linear blend";
    EXPECT_NEAR(camera->fieldOfView, 44.0f, 1e-3f);
    world.Frame(4);
    EXPECT_NEAR(Shown().x, 5.0f, 1e-4f);
    world.Frame(5);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(Shown(), Vector3(10, 0, 0));
    EXPECT_EQ(camera->fieldOfView, 80.0f);

    // Shapes: ease in-out is at half way at the middle and slower at the ends.
    const BlendDefinition ease{BlendDefinition::Style::EaseInOut, 2.0f, {}};
    // Weight takes the fraction of the blend that has passed, not seconds: 0.5 is the middle
    // although this blend lasts 2 s.
    EXPECT_FLOAT_EQ(ease.Weight(0.5f), 0.5f);
    EXPECT_LT(ease.Weight(0.1f), 0.1f);
    // A cut is complete from the start, whatever time its definition carries.
    const BlendDefinition cut{BlendDefinition::Style::Cut, 2.0f, {}};
    EXPECT_FLOAT_EQ(cut.Weight(0.0f), 1.0f);
}

TEST_F(CameraBrainTest, CustomBlendsArePickedByRigNamesBeforeTheDefault) {
    brain->defaultBlend = BlendDefinition{BlendDefinition::Style::Linear, 1.0f, {}};
    // The wildcard stands for the outgoing camera only. It does not catch the change from A to
    // Slow, because the incoming name has to match as well.
    brain->customBlends.push_back({CustomBlend::kAnyCamera, "Cut", BlendDefinition{BlendDefinition::Style::Cut, 0, {}}});
    brain->customBlends.push_back({"A", "Slow", BlendDefinition{BlendDefinition::Style::Linear, 10.0f, {}}});
    MakeRig("A", 10, Vector3(0, 0, 0), 60.0f);
    world.Frame();
    VirtualCamera& slow = MakeRig("Slow", 20, Vector3(10, 0, 0), 60.0f);
    world.Frame();
    // One frame is 0.1 s of 10 s, a hundredth of the 10 units. The default blend of 1 s would have
    // shown 1.0 here.
    EXPECT_NEAR(Shown().x, 0.1f, 1e-4f) << "the pair's own 10 s blend";
    MakeRig("Cut", 30, Vector3(0, 7, 0), 60.0f);
    world.Frame();
    EXPECT_FALSE(brain->IsBlending()) << "any camera to Cut is a cut, even in mid-blend";
    EXPECT_EQ(Shown(), Vector3(0, 7, 0));
    (void)slow;
}

TEST_F(CameraBrainTest, BlendsRunOnRealTimeWhenTheyIgnoreTheTimeScale) {
    brain->defaultBlend = BlendDefinition{BlendDefinition::Style::Linear, 1.0f, {}};
    MakeRig("A", 10, Vector3(0, 0, 0), 60.0f);
    world.Frame();
    // The time scale is global, so it is set back to 1 at the end of the test.
    Time::SetTimeScale(0.0f);
    MakeRig("B", 20, Vector3(10, 0, 0), 60.0f);
    world.Frame(3);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(Shown().x, 0.0f) << "scaled time stands still";
    brain->IgnoreTimeScale = true;
    world.Frame(2);
    // Only the two frames since the switch count, 2 x 0.1 s of 1 s. The three frames spent at
    // scale 0 are not made up for afterwards, or x would be 5.
    EXPECT_NEAR(Shown().x, 2.0f, 1e-4f);
    Time::SetTimeScale(1.0f);
}

TEST_F(CameraBrainTest, ReEnablingAndUpdatingByHandCutsToTheLiveRigInTheSameFrame) {
    brain->defaultBlend = BlendDefinition{BlendDefinition::Style::Linear, 1.0f, {}};
    MakeRig("A", 10, Vector3(0, 0, 0), 60.0f);
    world.Frame();
    MakeRig("B", 20, Vector3(10, 0, 0), 60.0f);
    world.Frame();
    ASSERT_TRUE(brain->IsBlending());
    const float before = Shown().x;
    // Switching the brain off and on drops the running blend, so the update by hand shows B in
    // full without another world frame.
    brain->SetEnabled(false);
    brain->SetEnabled(true);
    brain->ManualUpdate();
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(Shown(), Vector3(10, 0, 0));
    EXPECT_NE(before, Shown().x);
}

TEST_F(CameraBrainTest, ManualUpdateMethodLeavesTheFrameAloneAndASecondUpdateInAFrameAdvancesNothing) {
    brain->updateMethod = CameraBrain::UpdateMethod::Manual;
    brain->defaultBlend = BlendDefinition{BlendDefinition::Style::Linear, 1.0f, {}};
    MakeRig("A", 10, Vector3(0, 0, 0), 60.0f);
    world.Frame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr) << "no update without the call";
    // This call makes A live. Without it B would be the first live rig and would cut in instead of
    // blending.
    brain->ManualUpdate();
    MakeRig("B", 20, Vector3(10, 0, 0), 60.0f);
    world.Frame();
    brain->ManualUpdate();
    const float once = Shown().x;
    brain->ManualUpdate();
    EXPECT_EQ(Shown().x, once) << "the blend advances once per frame";
    EXPECT_NEAR(once, 1.0f, 1e-4f);
}

TEST_F(CameraBrainTest, ARigThatInheritsPositionStartsFromTheCamerasPose) {
    // With a cut, a position of 3 can only come from the inherited pose and not from a blend on
    // its way to 50.
    brain->defaultBlend = BlendDefinition{BlendDefinition::Style::Cut, 0.0f, {}};
    MakeRig("A", 10, Vector3(3, 0, 0), 60.0f);
    world.Frame();
    VirtualCamera& b = MakeRig("B", 20, Vector3(50, 0, 0), 60.0f);
    b.inheritPosition = true;
    world.Frame();
    EXPECT_EQ(Shown(), Vector3(3, 0, 0)) << "a rig without stages stays where it was forced";
    // Inheriting writes to the rig itself: the place it was given, 50, is gone.
    EXPECT_EQ(b.transform().position(), Vector3(3, 0, 0));
}

TEST_F(CameraBrainTest, StandbyRigsAreKeptUpToDateByTheirMode) {
    Transform& car = GameObject::Create("Car").transform();
    // Priority 30 keeps this rig live, so the four followers at 10 are on standby.
    MakeRig("Live", 30, Vector3::zero, 60.0f);
    // The return type is spelled out because a lambda would otherwise deduce a plain VirtualCamera
    // and return a copy, not the rig in the scene. Each follower stays 5 units behind the car
    // along z, so a car at 100 puts it at 95.
    auto follow = [&](const std::string& name, StandbyUpdateMode mode) -> VirtualCamera& {
        VirtualCamera& rig = MakeRig(name, 10, Vector3::zero, 60.0f);
        rig.Follow = Ref<Transform>(&car);
        rig.SetStage(FramingTransposer{}).cameraDistance = 5.0f;
        rig.standbyUpdate = mode;
        return rig;
    };
    VirtualCamera& warm = follow("Warm", StandbyUpdateMode::Always);
    VirtualCamera& cold = follow("Cold", StandbyUpdateMode::Never);
    VirtualCamera& turn = follow("Turn", StandbyUpdateMode::RoundRobin);
    VirtualCamera& turn2 = follow("Turn2", StandbyUpdateMode::RoundRobin);
    // One update by hand while the car is at the origin gives this rig the pose, z = -5, that it
    // is expected to keep. The negative time step asks for no damping.
    cold.UpdateCameraState(Vector3::up, -1.0f);
    car.SetPosition(Vector3(0, 0, 100));
    // Two frames are needed because the two round-robin rigs take turns, one in each frame.
    world.Frame(2);
    EXPECT_EQ(warm.transform().position(), Vector3(0, 0, 95));
    EXPECT_EQ(cold.transform().position(), Vector3(0, 0, -5));
    EXPECT_EQ(turn.transform().position(), Vector3(0, 0, 95)) << "one round-robin rig per frame";
    EXPECT_EQ(turn2.transform().position(), Vector3(0, 0, 95));

    // The rig left alone does not glide from its stale pose once it goes live.
    brain->defaultBlend = BlendDefinition{BlendDefinition::Style::Cut, 0.0f, {}};
    // Priority 40 passes the live rig's 30. The expected 95 is the settled pose for the car at
    // 100, not a point on the way there from -5.
    cold.priority = 40;
    world.Frame();
    EXPECT_EQ(Shown(), Vector3(0, 0, 95));
}

}  // namespace
}  // namespace engine
