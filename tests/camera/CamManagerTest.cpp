#include "camera/CamManager.h"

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

TEST_F(CamManagerTest, AwakeSaysItIsAStandInAndMakesTheCamerasTheFlowUses) {
    CamManager& director = engine::GameObject::Create("CamManager").AddComponent<CamManager>();
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "CamManager: stand-in, "));
    ASSERT_TRUE(director.Cam);
    ASSERT_TRUE(director.GlobalMapMenuCamera);
    EXPECT_EQ(director.Cam->transform().parent(), &director.transform());
    director.GlobalMapMenuCamera->priority = 20;
    EXPECT_EQ(director.GetComponentInChildren<engine::VirtualCamera>()->priority, 20);
    EXPECT_FALSE(director.blendIgnoreTimeScale);
}

TEST_F(CamManagerTest, CamerasSetInTheSceneAreKept) {
    engine::GameObject& object = engine::GameObject::Create("CamManager");
    object.SetActive(false);
    CamManager& director = object.AddComponent<CamManager>();
    engine::Camera& sceneCamera = engine::GameObject::Create("Main").AddComponent<engine::Camera>();
    director.Cam = engine::Ref<engine::Camera>(&sceneCamera);
    object.SetActive(true);
    EXPECT_EQ(director.Cam.Get(), &sceneCamera);
    EXPECT_TRUE(director.GlobalMapMenuCamera);
    EXPECT_EQ(director.GetComponentsInChildren<engine::Camera>().size(), 0u) << "no second render camera";
}

}  // namespace
}  // namespace zephrin
