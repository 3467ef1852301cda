/*
 * Steps a test world frame by frame to check that the startup task spreads its work over two
 * frames, and that the ApplicationFocus object feeds the frame-rate monitor except while paused or
 * out of focus. The first fixture supplies the world and a counter; the second builds on it,
 * creating the focus object and collecting the monitor's samples.
 */
#include "data/settings/ApplicationFocus.h"
#include "tests/data/settings/SettingsTestFixture.h"

#include "engine/runtime/Engine.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <vector>

namespace zephrin::testing {
namespace {

class SettingsStartupTest : public SettingsTest {
protected:
    /// Counts Settings_Sound announcements: the first step publishes it.
    void CountSoundAnnouncements() {
        DataRouter::Subscribe(DataType::Settings_Sound,
                              ObserverCallback::FromFunction(this, [this] { ++soundAnnouncements; }, "count"));
    }

    engine::TestWorld world{0.125};
    int soundAnnouncements = 0;
};

TEST_F(SettingsStartupTest, InitializeRunsItsTwoStepsOneFrameApart) {
    CountSoundAnnouncements();
    auto& host = engine::GameObject::Create("Start").AddComponent<engine::CallRecorder>("Start", false);
    // Starting the task does not run the first step yet; it waits for the next frame, so the
    // counter is still 0 here.
    engine::TaskHandle task = host.StartTask(SettingsController::Initialize(Phone(8000)));
    EXPECT_EQ(soundAnnouncements, 0);
    EXPECT_EQ(engine::GameObject::Find(ApplicationFocus::kObjectName), nullptr);

    world.Frame();
    EXPECT_EQ(soundAnnouncements, 1);
    engine::GameObject* focus = engine::GameObject::Find(ApplicationFocus::kObjectName);
    ASSERT_NE(focus, nullptr);
    EXPECT_NE(focus->GetComponent<ApplicationFocus>(), nullptr);
    EXPECT_EQ(focus->scene(), &engine::SceneManager::persistentScene());
    EXPECT_EQ(focus->hideFlags(), engine::HideFlags::HideAndDontSave);
    EXPECT_FALSE(DataRouter::Publish(DataType::UI_Settings_Sound, false)) << "not subscribed before the second step";

    world.Frame();
    EXPECT_FALSE(task.IsRunning());
    // Publish returns true once something listens, and Sound already reads false right after it.
    EXPECT_TRUE(DataRouter::Publish(DataType::UI_Settings_Sound, false));
    EXPECT_FALSE(SettingsController::Sound());
}

class ApplicationFocusTest : public SettingsStartupTest {
protected:
    void SetUp() override {
        // The base SetUp resets the controller, so it has to run before the callback is set on the
        // controller's monitor.
        SettingsStartupTest::SetUp();
        ApplicationFocus::Create();
        SettingsController::Monitor().onFpsSample = [this](float fps) { samples.push_back(fps); };
    }

    /// Frames of 0.125 s: 64 frames of warm-up, then 32 per 4-second window, a sample of 8 fps each.
    std::vector<float> samples;
};

TEST_F(ApplicationFocusTest, FeedsTheMonitorEveryFrame) {
    // 64 warm-up frames plus a 32-frame window put the first sample on frame 96, and 1 / 0.125
    // gives 8 fps.
    world.Frame(95);
    EXPECT_TRUE(samples.empty());
    world.Frame();
    EXPECT_EQ(samples, (std::vector<float>{8.0f}));
}

TEST_F(ApplicationFocusTest, PauseAndLostFocusStopSampling) {
    // 80 frames are the 64 of warm-up plus 16 of the first window, so the pause falls in
    // mid-window.
    world.Frame(80);
    engine::Engine::SendApplicationPause(true);
    world.Frame(100);
    EXPECT_TRUE(samples.empty());
    engine::Engine::SendApplicationPause(false);
    engine::Engine::SendApplicationFocus(false);
    world.Frame(100);
    EXPECT_TRUE(samples.empty());
    engine::Engine::SendApplicationFocus(true);
    world.Frame(32);
    EXPECT_EQ(samples.size(), 1u) << "the warm-up already passed; the window restarted on pause";
}

}  // namespace
}  // namespace zephrin::testing
