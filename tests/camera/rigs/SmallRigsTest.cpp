/*
 * Checks several small camera helpers that share little but the world they run in: a placement
 * config for the chase camera, fixed-line positions, gyroscope and tilt cameras, and a player that
 * turns to the gyroscope's yaw. Device input is simulated through the engine's Input, which is
 * global, so the fixture resets it around each test. The timing of calls matters here: some
 * components act as soon as they become active, others in a frame or a physics step, and the
 * player after a long wait.
 */
#include "camera/rigs/CarCamera.h"
#include "camera/rigs/CarCameraConfig.h"
#include "camera/rigs/FixPosition.h"
#include "camera/rigs/GyroCamera.h"
#include "camera/rigs/RotatePlayer.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::Input;
using engine::Quaternion;
using engine::Vector3;

// Input is static and outlives a test, so it is reset on both sides: a simulated gyroscope left
// behind would change the tests that expect none. The world is a member, so it exists before Input
// is attached and is still there at the reset in the destructor.
class SmallRigsFixture : public ::testing::Test {
protected:
    SmallRigsFixture() {
        Input::Reset();
        Input::AttachToEngine();
    }
    ~SmallRigsFixture() override { Input::Reset(); }

    engine::TestWorld world;
};

// The config must pick the chase camera that sits beside a render camera. The bare one is created
// first, so a search that took the first chase camera it met would change the wrong one.
TEST_F(SmallRigsFixture, ACarConfigWritesItsPlacementIntoTheChaseCameraOnTheMainCamera) {
    engine::GameObject& bare = engine::GameObject::Create("Bare chase");
    CarCamera& bareChase = bare.AddComponent<CarCamera>();
    engine::GameObject& main = engine::GameObject::Create("Main Camera");
    main.AddComponent<engine::Camera>();
    CarCamera& chase = main.AddComponent<CarCamera>();

    engine::GameObject& car = engine::GameObject::Create("Car");
    // The car is inactive while the config is filled in, so activation applies these values and
    // not the defaults.
    car.SetActive(false);
    CarCameraConfig& config = car.AddComponent<CarCameraConfig>();
    config.distance = 6.5f;
    config.height = 2.0f;
    car.SetActive(true);
    EXPECT_FLOAT_EQ(chase.distance, 6.5f);
    EXPECT_FLOAT_EQ(chase.height, 2.0f);
    EXPECT_FLOAT_EQ(bareChase.distance, 7.7f);
    EXPECT_FLOAT_EQ(bareChase.height, 1.22f);
}

// The config's defaults of 10 and 5 differ from the chase camera's 7.7 and 1.22, so a write to the
// bare camera would show.
TEST_F(SmallRigsFixture, ACarConfigWithoutAChaseCameraDoesNothing) {
    engine::GameObject& bare = engine::GameObject::Create("Bare chase");
    CarCamera& bareChase = bare.AddComponent<CarCamera>();
    engine::GameObject& car = engine::GameObject::Create("Car");
    const CarCameraConfig& config = car.AddComponent<CarCameraConfig>();
    EXPECT_FLOAT_EQ(config.distance, 10.0f);
    EXPECT_FLOAT_EQ(config.height, 5.0f);
    EXPECT_FLOAT_EQ(bareChase.distance, 7.7f);
    world.Frame();
}

// The height is fixed at 0, and the side line at 7.5 for an object with a parent and 3.5 for one
// without. Depth alone follows the scene: parent z 10 plus local z 3 gives 13, and 53 once the
// parent is at 50. The parent's move in x and y changes nothing.
TEST_F(SmallRigsFixture, FixPositionKeepsItsSideLineAndFollowsItsParentsDepth) {
    engine::GameObject& parent = engine::GameObject::Create("camera4 parent");
    parent.transform().SetPosition({4.0f, 0.0f, 10.0f});
    engine::GameObject& point = engine::GameObject::Create("camera4", parent.transform());
    point.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    const FixPosition& fix = point.AddComponent<FixPosition>();
    EXPECT_EQ(fix.GetPosition(), Vector3(7.5f, 0.0f, 13.0f));
    parent.transform().SetPosition({-20.0f, 5.0f, 50.0f});
    EXPECT_EQ(fix.GetPosition(), Vector3(7.5f, 0.0f, 53.0f));

    engine::GameObject& root = engine::GameObject::Create("Main Camera");
    root.transform().SetPosition({1.0f, 1.0f, 6.0f});
    EXPECT_EQ(root.AddComponent<FixPosition>().GetPosition(), Vector3(3.5f, 0.0f, 6.0f));
}

// The component turns the object it is handed, not its own: +x as the direction leaves that object
// facing right.
TEST_F(SmallRigsFixture, FixPositionTwoTurnsAnObjectAlongADirection) {
    engine::GameObject& object = engine::GameObject::Create("Looker");
    const FixPosition2& fix = engine::GameObject::Create("Fix").AddComponent<FixPosition2>();
    fix.LookAlong(object, {1.0f, 0.0f, 0.0f});
    EXPECT_LT(Vector3::Distance(object.transform().forward(), Vector3::right), 1e-5f);
}

// The child starts at world z 107 and ends at 7, because its local z is used without adding the
// parent's 100. For the root, local and world z are the same, so it keeps 12.
TEST_F(SmallRigsFixture, FixPositionThreeHoldsItsObjectOnTheLineEveryPhysicsStep) {
    engine::GameObject& parent = engine::GameObject::Create("Parent");
    parent.transform().SetPosition({0.0f, 0.0f, 100.0f});
    engine::GameObject& child = engine::GameObject::Create("Held", parent.transform());
    child.transform().SetLocalPosition({3.0f, 4.0f, 7.0f});
    child.AddComponent<FixPosition3>();
    engine::GameObject& root = engine::GameObject::Create("Held root");
    root.transform().SetPosition({-3.0f, 9.0f, 12.0f});
    root.AddComponent<FixPosition3>();
    world.FixedStep();
    // Its own local z, taken as a world z.
    EXPECT_EQ(child.transform().position(), Vector3(8.0f, 1.0f, 7.0f));
    EXPECT_EQ(root.transform().position(), Vector3(8.0f, 1.0f, 12.0f));
}

/// The pose the gyroscope camera takes for a device attitude.
Quaternion GyroPose(Quaternion attitude) {
    // The order matters, since rotations do not commute: the 30 and 180 degree offset applies
    // first, then the attitude, then the outer turn that brings the device's frame into the
    // world's.
    return Quaternion::Euler(90.0f, 180.0f, 0.0f) * (attitude * Quaternion::Euler(30.0f, 0.0f, 180.0f));
}

// Without a gyroscope the attitude counts as the identity, and the camera rests in the pose that
// follows from it.
TEST_F(SmallRigsFixture, WithoutAGyroscopeTheCameraSaysSoOnceAndKeepsItsCalibrationPose) {
    engine::LogCapture log;
    engine::GameObject& object = engine::GameObject::Create("Gyro camera");
    const GyroCamera& gyro = object.AddComponent<GyroCamera>();
    world.Frame(10);
    EXPECT_FALSE(gyro.GyroActive());
    std::size_t said = 0;
    // Matched by text, so other log lines do not disturb the count. Ten frames would give more
    // than one match if the message were repeated.
    for (const engine::LogLine& line : log.Lines()) {
        said += line.text == "NO GYRO" ? 1u : 0u;
    }
    EXPECT_EQ(said, 1u);
    EXPECT_TRUE(Quaternion::Approximately(object.transform().rotation(), GyroPose(Quaternion::identity)));
}

TEST_F(SmallRigsFixture, WithAGyroscopeTheCameraTurnsTowardsTheDeviceAttitude) {
    engine::GyroReading reading;
    reading.supported = true;
    reading.attitude = Quaternion::Euler(0.0f, 40.0f, 0.0f);
    // The reading is set, and a frame is run, before the camera exists.
    Input::SimulateGyroscope(reading);
    world.Frame();
    engine::GameObject& object = engine::GameObject::Create("Gyro camera");
    GyroCamera& gyro = object.AddComponent<GyroCamera>();
    world.Frame();
    EXPECT_TRUE(gyro.GyroActive());
    EXPECT_TRUE(Input::gyro().enabled);
    // Six seconds at 3.2 per second leave a negligible part of the gap.
    world.Frame(300);
    EXPECT_LT(Quaternion::Angle(object.transform().rotation(), GyroPose(reading.attitude)), 0.5f);

    // A turn of the device is followed at 3.2 per second, not at once.
    reading.attitude = Quaternion::Euler(0.0f, 80.0f, 0.0f);
    Input::SimulateGyroscope(reading);
    world.Frame();
    // The fixed rotations in GyroPose do not change the angle between two attitudes, so the new
    // gap starts at 40 degrees. One frame of 0.02 s closes about 6 percent of it and leaves
    // roughly 37.
    const float gap = Quaternion::Angle(object.transform().rotation(), GyroPose(reading.attitude));
    EXPECT_GT(gap, 30.0f);
    EXPECT_LT(gap, 40.0f);
    world.Frame(300);
    EXPECT_LT(Quaternion::Angle(object.transform().rotation(), GyroPose(reading.attitude)), 0.5f);
    EXPECT_NEAR(gyro.CalibratedYaw(), GyroPose(reading.attitude).eulerAngles().y, 1e-2f);
}

// The goal is the acceleration times -20 in x and y, here (-2, 4), and z stays at -10. The first
// frame covers a fifth of the way, to (-0.4, 0.8). The fraction is per frame, not per second, so
// 60 more leave about a millionth of the gap.
TEST_F(SmallRigsFixture, TheTiltCameraLeansAgainstTheDeviceAFifthOfTheGapEachFrame) {
    engine::GameObject& object = engine::GameObject::Create("Tilt camera");
    object.AddComponent<GyroCamera2>();
    Input::SimulateAcceleration({0.1f, -0.2f, 0.5f});
    world.Frame();
    EXPECT_NEAR(object.transform().position().x, -0.4f, 1e-5f);
    EXPECT_NEAR(object.transform().position().y, 0.8f, 1e-5f);
    EXPECT_EQ(object.transform().position().z, -10.0f);
    world.Frame(60);
    EXPECT_NEAR(object.transform().position().x, -2.0f, 1e-3f);
    EXPECT_NEAR(object.transform().position().y, 4.0f, 1e-3f);
}

// The wait adds up the clock's reading each frame, not the frame's length: 0.02 + 0.04 + ...
// reaches 30.8 at frame 55, about 1.1 s in. Five frames come to 0.3, so the player has not turned
// yet. The yaw is then written to the z angle.
TEST_F(SmallRigsFixture, RotatePlayerTurnsOnceToTheGyroscopeYawAfterItsWait) {
    engine::GameObject& main = engine::GameObject::Create("Main Camera");
    main.SetTag("MainCamera");
    main.transform().SetEulerAngles({0.0f, 25.0f, 0.0f});
    GyroCamera& gyro = main.AddComponent<GyroCamera>();
    engine::GameObject& player = engine::GameObject::Create("Player");
    player.AddComponent<RotatePlayer>();
    world.Frame(5);
    EXPECT_EQ(player.transform().rotation(), Quaternion::identity);
    // 0.02 s frames: the summed real time passes 30 after about 55 frames.
    world.Frame(100);
    const float yaw = gyro.CalibratedYaw();
    EXPECT_TRUE(Quaternion::Approximately(player.transform().rotation(), Quaternion::Euler(0.0f, 0.0f, yaw)));
    // Well past the wait again, the rotation must be unchanged; a second turn added to the first
    // would show here.
    world.Frame(100);
    EXPECT_TRUE(Quaternion::Approximately(player.transform().rotation(), Quaternion::Euler(0.0f, 0.0f, yaw)));
}

// 150 frames go far beyond the wait, so the one error shows that the failed attempt is not
// repeated in later frames.
TEST_F(SmallRigsFixture, RotatePlayerWithoutAGyroscopeCameraLogsAndLeavesTheObject) {
    engine::LogCapture log;
    engine::GameObject& player = engine::GameObject::Create("Player");
    player.AddComponent<RotatePlayer>();
    world.Frame(150);
    EXPECT_EQ(player.transform().rotation(), Quaternion::identity);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
}  // namespace zephrin
