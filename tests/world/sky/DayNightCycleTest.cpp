#include "world/sky/DayNightCycle.h"

#include "camera/CamTypes.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <limits>

namespace zephrin {
namespace {

class DayNightCycleTest : public ::testing::Test {
protected:
    engine::TestWorld world;
    engine::LogCapture log;
    DayNightCycle& sky = engine::GameObject::Create("Sky").AddComponent<DayNightCycle>();
};

TEST_F(DayNightCycleTest, AwakeSaysItIsAStandInAndGivesTheSceneryAParent) {
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "DayNightCycle: stand-in, "));
    ASSERT_TRUE(sky.parentDynamic);
    ASSERT_TRUE(sky.transSphere);
    EXPECT_EQ(sky.parentDynamic->parent(), &sky.transform());
    EXPECT_EQ(sky.transSphere->parent(), &sky.transform());
}

TEST_F(DayNightCycleTest, TransformsSetInTheSceneAreKept) {
    engine::GameObject& object = engine::GameObject::Create("SceneSky");
    object.SetActive(false);
    auto& sceneSky = object.AddComponent<DayNightCycle>();
    engine::Transform& dynamic = engine::GameObject::Create("Dynamic").transform();
    sceneSky.parentDynamic = engine::Ref<engine::Transform>(&dynamic);
    object.SetActive(true);
    EXPECT_EQ(sceneSky.parentDynamic.Get(), &dynamic);
    EXPECT_TRUE(sceneSky.transSphere);
}

TEST_F(DayNightCycleTest, TimeOfDayWrapsOnTheTwentyEightHourWheel) {
    struct Case {
        float hours;
        float expected;
    };
    for (const Case c : {Case{7.5f, 7.5f}, Case{30.0f, 2.0f}, Case{28.0f, 0.0f}, Case{-1.0f, 27.0f}}) {
        sky.SetTimeOfDay(c.hours);
        EXPECT_FLOAT_EQ(sky.GetTimeOfDay(), c.expected) << c.hours;
    }
    sky.SetTimeOfDay(27.5f);
    sky.AdvanceMinutes(60.0f);
    EXPECT_FLOAT_EQ(sky.GetTimeOfDay(), 0.5f);
    EXPECT_FALSE(sky.Random) << "stored time means no random start";
}

TEST_F(DayNightCycleTest, HoursThatAreNotANumberAreRefused) {
    sky.SetTimeOfDay(9.0f);
    sky.SetTimeOfDay(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(sky.GetTimeOfDay(), 9.0f);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "DayNightCycle.SetTimeOfDay: hours is not a number"));
}

TEST_F(DayNightCycleTest, StartUpRoutineKeepsTheCameraAndEndsAFrameLater) {
    auto& camera = engine::GameObject::Create("Cam").AddComponent<RenderCamera>();
    engine::TaskHandle handle = sky.StartTask(sky.Initialize(engine::Ref<RenderCamera>(&camera)));
    EXPECT_TRUE(handle.IsRunning());
    world.Frame();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(sky.GetRenderCamera().Get(), &camera);
    EXPECT_FALSE(sky.IsDark());
    EXPECT_FALSE(sky.TurnSkyToward(engine::Vector3::forward, true));
}

}  // namespace
}  // namespace zephrin
