/*
 * Tests the scene helpers of CommonUtils: finding a tagged child, running an action after a delay
 * and blinking an object. The delayed ones run as tasks on a host component and advance only when
 * a test steps the world, so results are checked frame by frame.
 */
#include "core/common/CommonUtils.h"

#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::GameObject;

/// Frames of 0.1 s and one host for the helpers' tasks.
class SceneHelpersTest : public ::testing::Test {
protected:
    // Members are set up in the order they are declared, so world must stay above host: the host
    // object is created in that world.
    SceneHelpersTest() : world(0.1), host(GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false)) {}

    engine::TestWorld world;
    engine::CallRecorder& host;
};

TEST_F(SceneHelpersTest, FindChildWithTagLooksOnlyAtDirectChildrenInOrder) {
    auto& root = GameObject::Create("Root");
    // The root carries the tag too, to show that it is not a match for itself. The tagged
    // grandchild is passed over, and Second wins as the earlier of two tagged children.
    root.SetTag("Wheel");
    auto& first = GameObject::Create("First", root.transform());
    auto& grandchild = GameObject::Create("Grandchild", first.transform());
    grandchild.SetTag("Wheel");
    auto& second = GameObject::Create("Second", root.transform());
    second.SetTag("Wheel");
    auto& third = GameObject::Create("Third", root.transform());
    third.SetTag("Wheel");

    EXPECT_EQ(CommonUtils::FindChildWithTag(root, "Wheel"), &second);
    EXPECT_EQ(CommonUtils::FindChildWithTag(first, "Wheel"), &grandchild);
    EXPECT_EQ(CommonUtils::FindChildWithTag(grandchild, "Wheel"), nullptr);
}

TEST_F(SceneHelpersTest, RunAfterDelayWaitsRealTimeWhateverTheTimeScale) {
    engine::Time::SetTimeScale(0.01f);
    int calls = 0;
    CommonUtils::RunAfterDelay(host, [&calls] { ++calls; }, 0.35f);
    // Three frames make 0.3 s, short of 0.35; the fourth makes 0.4. In scaled time four frames
    // would be only 0.004 s.
    world.Frame(3);
    EXPECT_EQ(calls, 0);
    world.Frame();
    EXPECT_EQ(calls, 1);
    world.Frame(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneHelpersTest, RunAfterDelayWithoutActionEndsAndAStoppedHostNeverCalls) {
    engine::TaskHandle empty = CommonUtils::RunAfterDelay(host, {}, 0.1f);
    int calls = 0;
    CommonUtils::RunAfterDelay(host, [&calls] { ++calls; }, 0.1f);
    host.StopAllTasks();
    // Three frames outlast the 0.1 s delay, so the count stays at 0 because of the stop.
    world.Frame(3);
    EXPECT_FALSE(empty.IsRunning());
    EXPECT_EQ(calls, 0);
}

TEST_F(SceneHelpersTest, BlinkObjectSwitchesOffForOneFrame) {
    auto& blinking = GameObject::Create("Light");
    CommonUtils::BlinkObject(host, blinking);
    std::vector<bool> active;
    for (int frame = 0; frame < 3; ++frame) {
        world.Frame();
        active.push_back(blinking.activeSelf());
    }
    EXPECT_EQ(active, (std::vector<bool>{false, true, true}));
}

TEST_F(SceneHelpersTest, BlinkOfAnObjectDestroyedMeanwhileEndsQuietly) {
    auto& blinking = GameObject::Create("Light");
    engine::TaskHandle task = CommonUtils::BlinkObject(host, blinking);
    world.Frame();
    // Destroyed while switched off, before the frame that would switch it on again; the task must
    // notice this and end.
    engine::Destroy(blinking);
    world.Frame(2);
    EXPECT_FALSE(task.IsRunning());
}

}  // namespace
}  // namespace zephrin
