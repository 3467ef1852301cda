/*
 * Covers the director without the scene builder: what it creates for itself, what it leaves alone
 * when the scene already supplies it, and which type values count as race types. The tests add the
 * component to a plain object and read the result straight away, so the set-up has to happen as
 * soon as the component is active.
 */
#include "camera/CamManager.h"

#include "camera/components/CameraTarget.h"
#include "engine/camerarig/TargetGroup.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

class CamManagerTest : public ::testing::Test {
protected:
    engine::TestWorld world;
    engine::LogCapture log;
};

TEST_F(CamManagerTest, ABareDirectorMakesTheCamerasTheFlowUsesAndItsRoadTarget) {
    CamManager& director = engine::GameObject::Create("CamManager").AddComponent<CamManager>();
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 0u) << "no stand-in any more";
    ASSERT_TRUE(director.Cam);
    ASSERT_NE(director.GlobalMapMenuCamera(), nullptr);
    EXPECT_EQ(director.Cam->transform().parent(), &director.transform());
    ASSERT_NE(director.RoadSampleTarget(), nullptr);
    EXPECT_EQ(director.RoadSampleTarget()->Offset, director.cameraTargetOffset);
    ASSERT_NE(director.TargetGroup(), nullptr);
    EXPECT_EQ(director.TargetGroup()->memberCount(), 1);
    // Asking about the blend must work without a brain and then answers false.
    EXPECT_FALSE(director.BlendIgnoreTimeScale()) << "no brain in a bare director";
}

TEST_F(CamManagerTest, CamerasSetInTheSceneAreKept) {
    engine::GameObject& object = engine::GameObject::Create("CamManager");
    // The object is switched off first so that Cam can be assigned before the director sets itself
    // up. SetActive(true) then starts the set-up, which finds the camera and makes none of its
    // own.
    object.SetActive(false);
    CamManager& director = object.AddComponent<CamManager>();
    engine::Camera& sceneCamera = engine::GameObject::Create("Main").AddComponent<engine::Camera>();
    director.Cam = engine::Ref<engine::Camera>(&sceneCamera);
    object.SetActive(true);
    EXPECT_EQ(director.Cam.Get(), &sceneCamera);
    EXPECT_NE(director.GlobalMapMenuCamera(), nullptr);
    EXPECT_EQ(director.GetComponentsInChildren<engine::Camera>().size(), 0u) << "no second render camera";
}

TEST_F(CamManagerTest, TheTypesThePlayerMayChooseAreTheBitsOf0x27F) {
    for (int32_t value = -1; value <= 12; ++value) {
        // 0x27F has bits 0 to 6 and bit 9 set: for 7 the shift leaves 4, whose low bit is 0, and
        // for 9 it leaves 1. The range test comes first because shifting by a negative count is
        // undefined.
        const bool race = value >= 0 && value <= 9 && ((0x27F >> value) & 1) != 0;
        EXPECT_EQ(IsRaceType(static_cast<CamTypes>(value)), race) << value;
    }
    EXPECT_EQ(ToString(CamTypes::RigFollowTarget), "RigFollowTarget");
    // A value without a name is written as its number.
    EXPECT_EQ(ToString(static_cast<CamTypes>(12)), "12");
}

}  // namespace
}  // namespace zephrin
