/*
 * Tests Input by simulating raw device changes, running world frames and reading the latched
 * result. Simulated input becomes visible only when a frame latches it, so the tests change first,
 * call Frame, then read. Input's state is static and shared, which is why the fixture resets it
 * before and after each test.
 */
#include "engine/input/Input.h"

#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

/// Frames of 0.1 s with input latched by the engine's hook, as in a headless run.
class InputTest : public ::testing::Test {
protected:
    // The world is a member and so exists before this body runs. Clearing old state comes before
    // attaching, so the hook starts without leftovers from an earlier test.
    InputTest() : world(0.1) {
        Input::Reset();
        Input::AttachToEngine();
    }
    // Runs before the world member is destroyed.
    ~InputTest() override { Input::Reset(); }

    TestWorld world;
};

struct KeyFrame {
    bool held, down, up;
};

TEST_F(InputTest, ScriptedTapIsDownForExactlyOneFrameAndUpInTheNext) {
    Input::SetScript(InputScript{}.Press(2, KeyCode::Space).Release(4, KeyCode::Space));
    std::vector<KeyFrame> seen;
    // The script counts frames from 1, as this loop does. The press at 2 reads as down in frame 2
    // and held in 2 and 3; the release at 4 reads as up in frame 4, where held is already false.
    for (int frame = 1; frame <= 5; ++frame) {
        world.Frame();
        seen.push_back({Input::GetKey(KeyCode::Space), Input::GetKeyDown(KeyCode::Space), Input::GetKeyUp(KeyCode::Space)});
    }
    const std::vector<KeyFrame> expected = {
        {false, false, false}, {true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}};
    // An ASSERT, because the loop below indexes both lists by the size of one.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(seen[i].held, expected[i].held);
        EXPECT_EQ(seen[i].down, expected[i].down);
        EXPECT_EQ(seen[i].up, expected[i].up);
    }
}

TEST_F(InputTest, RawChangesAreInvisibleUntilTheNextLatch) {
    world.Frame();
    Input::SimulateKeyDown(KeyCode::UpArrow);
    Input::SimulateMouseButton(0, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_FALSE(Input::GetMouseButton(0));
    world.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::anyKeyDown());
}

TEST_F(InputTest, HorizontalAxisRisesWithSensitivityFallsWithGravityAndSnapsOnReversal) {
    Input::SimulateKeyDown(KeyCode::RightArrow);
    world.Frame(2);  // 3 units/s for 0.2 s
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.6f, 1e-5f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    Input::SimulateKeyUp(KeyCode::RightArrow);
    world.Frame();
    // Gravity pulls it back by 3 units/s, so one frame takes 0.6 to 0.3.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);
    Input::SimulateKeyDown(KeyCode::A);
    world.Frame();
    // Without the snap, 0.3 - 0.3 would leave the axis at 0.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f) << "snap drops to 0 before moving the other way";
    // Five more frames would reach -1.8; the axis stops at -1.
    world.Frame(5);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsLoggedOnce) {
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    // The second read fails in the same way but adds no second error, so polling an unknown axis
    // every frame does not flood the log.
    EXPECT_EQ(Input::GetAxisRaw("Throttle"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Input.GetAxis: no axis named \"Throttle\"."));
}

TEST_F(InputTest, GamepadConnectsAtTheLatchAndReportsButtonEdges) {
    std::vector<std::string> events;
    Input::AddDeviceListener([&events](const Gamepad& pad, bool connected) {
        events.push_back(pad.name() + (connected ? " connected" : " disconnected"));
    });
    int32_t id = Input::SimulateGamepadConnected("Pad");
    // The connection waits for the latch like other input, so the list stays empty until the frame
    // runs.
    EXPECT_TRUE(Input::gamepads().empty());
    world.Frame();
    ASSERT_EQ(Input::currentGamepad(), &Input::gamepads().front());

    Input::SimulateGamepadButton(id, GamepadButton::South, true);
    Input::SimulateGamepadSticks(id, {-0.5f, 0.0f}, {});
    world.Frame();
    EXPECT_TRUE(Input::currentGamepad()->WasPressedThisFrame(GamepadButton::South));
    // A key would have brought the axis only to -0.3 in this one frame of 0.1 s.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f) << "the stick drives the axis unsmoothed";
    world.Frame();
    EXPECT_TRUE(Input::currentGamepad()->IsPressed(GamepadButton::South));
    // The button is still held, but the press edge lasts for one frame only.
    EXPECT_FALSE(Input::currentGamepad()->WasPressedThisFrame(GamepadButton::South));

    Input::SimulateGamepadDisconnected(id);
    world.Frame();
    EXPECT_EQ(Input::currentGamepad(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"Pad connected", "Pad disconnected"}));
}

TEST_F(InputTest, CurrentGamepadFollowsTheOneUsedLast) {
    int32_t first = Input::SimulateGamepadConnected("First");
    Input::SimulateGamepadConnected("Second");
    world.Frame();
    // With neither pad used yet, the one connected last is current.
    EXPECT_EQ(Input::currentGamepad()->name(), "Second");
    // A trigger alone counts as use and makes the first pad current again.
    Input::SimulateGamepadTriggers(first, 0.0f, 1.0f);
    world.Frame();
    EXPECT_EQ(Input::currentGamepad()->name(), "First");
}

TEST_F(InputTest, GyroscopeReadsNothingUntilEnabled) {
    GyroReading reading;
    reading.supported = true;
    reading.rotationRateUnbiased = {0.0f, 0.0f, 2.0f};
    Input::SimulateGyroscope(reading);
    Input::SimulateAcceleration({0.25f, -1.0f, 0.0f});
    world.Frame();
    EXPECT_TRUE(Input::gyroSupported());
    // Support is reported while the sensor is off, but its rates read 0. Acceleration needs no
    // enabling.
    EXPECT_EQ(Input::gyro().rotationRateUnbiased.z, 0.0f);
    EXPECT_EQ(Input::acceleration().x, 0.25f);
    Input::gyro().enabled = true;
    // The reading simulated earlier is still there, so enabling and one more latch are enough to
    // show it.
    world.Frame();
    EXPECT_EQ(Input::gyro().rotationRateUnbiased.z, 2.0f);
}

TEST_F(InputTest, TouchesAreLatchedAndABadIndexIsLogged) {
    Input::SimulateTouches({Touch{7, {10.0f, 20.0f}, {}, TouchPhase::Began, 1}});
    world.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    LogCapture log;
    // The argument is an index into the current touches, not a finger id. A bad one gives a touch
    // with finger id 0 instead of failing.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Input.GetTouch: no touch at index 1 of 1."));
}

TEST_F(InputTest, MouseDeltaCountsOnlyForTheFrameItArrivedIn) {
    Input::SimulateMouse({5.0f, 5.0f, 0.0f}, {10.0f, 0.0f});
    world.Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    world.Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    // The position is a lasting value and remains, while the delta is used up by the frame that
    // latched it.
    EXPECT_EQ(Input::mousePosition().x, 5.0f);
}

}  // namespace
}  // namespace engine
