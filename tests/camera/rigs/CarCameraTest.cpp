/*
 * Checks the chase camera by feeding it invented car states and comparing the resulting pose,
 * damping and offsets with values worked out by hand. The tests on the plain fixture attach no
 * car: a CarSample goes straight into Step, or a single stage such as DriftFactor,
 * RotationDampingTarget or ApplyBodyFollow is called alone. The camera keeps state from step to
 * step (held drift, smoothed acceleration, current damping), so the order and number of steps
 * matter, and many tests run for seconds just to let it settle. The last fixture adds a real car
 * object, for snapping, attaching and the engine's own frame loop.
 */
#include "camera/rigs/CarCamera.h"

#include "car/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kDt = 1.0f / 60.0f;

/// A velocity of `speed` m/s turned `angleDeg` from the car's forward (+z) about world up.
Vector3 SlidingVelocity(float speed, float angleDeg) {
    // A positive angle turns towards +x: 30 m/s at 30 degrees gives about (15, 0, 26). The y part
    // stays zero, so the speed is wholly horizontal.
    return Quaternion::Euler(0.0f, angleDeg, 0.0f) * Vector3(0.0f, 0.0f, speed);
}

// Holds one camera object with no car attached, so the camera moves as the test steps it. The
// world is declared first and members are built in declaration order, so it exists before the
// constructor creates the camera object.
class CarCameraFixture : public ::testing::Test {
protected:
    CarCameraFixture() : cameraObject(engine::GameObject::Create("Main Camera")) {
        render = &cameraObject.AddComponent<engine::Camera>();
        chase = &cameraObject.AddComponent<CarCamera>();
    }

    /// Steps the camera behind a car moving at constant acceleration from `sample`.
    void Drive(CarCamera::CarSample& sample, Vector3 acceleration, float seconds) {
        // Rounded, not truncated: a quotient such as 29.99999 for half a second would otherwise
        // lose a frame. A time of 0.05 s gives 3 frames, and kDt itself gives one.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            // Velocity changes before position, and the camera sees the sample after both. The
            // sample is the caller's own, so a second Drive goes on from where the first one
            // ended.
            sample.velocity += acceleration * kDt;
            sample.position += sample.velocity * kDt;
            chase->Step(sample, kDt);
        }
    }

    // Leaves height out, so the follow distance can be compared with its setting whatever the
    // camera's height above the car.
    float HorizontalDistance(Vector3 a, Vector3 b) const {
        return Vector3::Distance(Vector3(a.x, 0.0f, a.z), Vector3(b.x, 0.0f, b.z));
    }

    engine::TestWorld world;
    engine::GameObject& cameraObject;
    engine::Camera* render = nullptr;
    CarCamera* chase = nullptr;
};

// The drift measure rises in a straight line from 0 at the start angle to 1 at the full angle,
// using the part of the velocity that lies on the ground. At 3 degrees in a window of 2 to 4 it is
// (3 - 2) / (4 - 2) = 0.5, and the side of the slide makes no difference.
TEST_F(CarCameraFixture, DriftMeasureTable) {
    struct Case {
        const char* name;
        Vector3 velocity;
        Vector3 forward;
        float start;
        float full;
        float expected;
    };
    // The later rows are the cases with no usable angle: too slow, no horizontal speed, a forward
    // with no horizontal part, and a window of zero width, which gives 0 even at 30 degrees. The
    // climbing row is about 34 degrees off the nose in space, but 0 on the ground.
    const Case cases[] = {
        {"gripping", SlidingVelocity(30.0f, 1.0f), Vector3::forward, 2.0f, 4.0f, 0.0f},
        {"half way into the window", SlidingVelocity(30.0f, 3.0f), Vector3::forward, 2.0f, 4.0f, 0.5f},
        {"the other side alike", SlidingVelocity(30.0f, -3.0f), Vector3::forward, 2.0f, 4.0f, 0.5f},
        {"full drift", SlidingVelocity(30.0f, 30.0f), Vector3::forward, 2.0f, 4.0f, 1.0f},
        {"under 2 m/s", SlidingVelocity(1.9f, 30.0f), Vector3::forward, 2.0f, 4.0f, 0.0f},
        {"only falling", Vector3(0.0f, -40.0f, 0.0f), Vector3::forward, 2.0f, 4.0f, 0.0f},
        {"nose straight up", SlidingVelocity(30.0f, 30.0f), Vector3::up, 2.0f, 4.0f, 0.0f},
        {"start equals full", SlidingVelocity(30.0f, 30.0f), Vector3::forward, 4.0f, 4.0f, 0.0f},
        {"climbing does not count", Vector3(0.0f, 20.0f, 30.0f), Vector3::forward, 2.0f, 4.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The camera is shared by the rows, so each row sets both ends of the window before it
        // measures.
        chase->driftStartAngle = c.start;
        chase->fullDriftAngle = c.full;
        EXPECT_NEAR(chase->DriftFactor(c.velocity, c.forward), c.expected, 1e-3f);
    }
}

TEST_F(CarCameraFixture, ASlideKeepsTheDriftDampingForTheHoldTimeThenReleasesItSlowly) {
    // 0.3 s at 30 degrees, then straight; at full speed (stable 1).
    const Vector3 slide = SlidingVelocity(60.0f, 30.0f);
    const Vector3 straight = SlidingVelocity(60.0f, 0.0f);
    float damping = 0.0f;
    // 18 frames of 1/60 s make the 0.3 s of sliding. The held drift closes on the measured drift
    // of 1 at 18 per second, so it reaches 1 - exp(-5.4), about 0.9955.
    for (int i = 0; i < 18; ++i) {
        damping = chase->RotationDampingTarget(slide, Vector3::forward, 1.0f, kDt);
    }
    const float held = chase->HeldDrift();
    EXPECT_NEAR(held, 1.0f - std::exp(-18.0f * 0.3f), 1e-3f);
    // The damping target blends from 9 in grip to 4 in a full drift by the held value: 9 - 5 *
    // 0.9955 is about 4.02.
    EXPECT_NEAR(damping, 9.0f + (4.0f - 9.0f) * held, 1e-4f);

    // Held for 0.6 s (one frame short of it, for float steps).
    for (int i = 0; i < 35; ++i) {
        // 35 frames are about 0.583 s. During the hold the drift is frozen, not slowly falling, so
        // the damping must repeat the last sliding value.
        EXPECT_FLOAT_EQ(chase->RotationDampingTarget(straight, Vector3::forward, 1.0f, kDt), damping) << i;
    }
    // Then it falls at 2.5 per second.
    for (int i = 0; i < 2; ++i) {
        // These bring the straight run to 37 frames, about 0.617 s, which is past the hold. One
        // release frame multiplies the drift by exp(-2.5 / 60), about 0.96, and two give 0.92,
        // hence the lower bound of 0.9 below.
        chase->RotationDampingTarget(straight, Vector3::forward, 1.0f, kDt);
    }
    const float atRelease = chase->HeldDrift();
    EXPECT_LT(atRelease, held);
    EXPECT_GT(atRelease, held * 0.9f);
    // 60 frames are one second. Exponential steps multiply together, so the total fall is
    // exp(-2.5), about 0.082, whatever the frame length.
    for (int i = 0; i < 60; ++i) {
        damping = chase->RotationDampingTarget(straight, Vector3::forward, 1.0f, kDt);
    }
    EXPECT_NEAR(chase->HeldDrift(), atRelease * std::exp(-2.5f), 1e-3f);
    EXPECT_NEAR(damping, 9.0f - 5.0f * chase->HeldDrift(), 1e-4f);
    // Ten more seconds leave exp(-25) of the drift, which is nothing at this tolerance, so the
    // damping is back at its grip value.
    for (int i = 0; i < 600; ++i) {
        damping = chase->RotationDampingTarget(straight, Vector3::forward, 1.0f, kDt);
    }
    EXPECT_NEAR(damping, 9.0f, 1e-3f);
}

// The same hold and release seen through Step, where the damping in use eases towards the target
// instead of jumping to it. The tolerances are therefore wider than those for the bare target.
TEST_F(CarCameraFixture, TheDampingInUseFollowsTheSlideThroughTheStep) {
    CarCamera::CarSample car;
    car.velocity = SlidingVelocity(60.0f, 30.0f);
    Drive(car, Vector3::zero, 1.0f);
    EXPECT_NEAR(chase->CurrentRotationDamping(), 4.0f, 0.05f);
    car.velocity = SlidingVelocity(60.0f, 0.0f);
    // Half a second is shorter than the 0.6 s hold, so the loose drift damping must still be in
    // use although the car now runs straight.
    Drive(car, Vector3::zero, 0.5f);
    EXPECT_NEAR(chase->CurrentRotationDamping(), 4.0f, 0.05f);
    // About 0.1 s of hold is left, and the remaining 3.9 s of release shrink the drift to roughly
    // exp(-9.75), far below the tolerance.
    Drive(car, Vector3::zero, 4.0f);
    EXPECT_NEAR(chase->CurrentRotationDamping(), 9.0f, 0.01f);
}

// With the car at rest the damping settles at 1 and the camera loses a full metre of its 1.22 m
// height, so above a car at y = 2 it stands at 2.22. The car faces +z, which puts the camera 7.7 m
// behind at z = -3.7.
TEST_F(CarCameraFixture, AtStandstillTheCameraSitsAMetreLowerWithTheLooseDamping) {
    chase->Start();
    CarCamera::CarSample car;
    car.position = {3.0f, 2.0f, 4.0f};
    // Four seconds let the damping ease from grip to standstill; at 10 per second the rest is
    // exp(-40).
    Drive(car, Vector3::zero, 4.0f);
    EXPECT_NEAR(chase->CurrentRotationDamping(), 1.0f, 1e-3f);
    const Vector3 camera = cameraObject.transform().position();
    EXPECT_NEAR(camera.y, 2.0f + 1.22f - 1.0f, 1e-3f);
    EXPECT_NEAR(HorizontalDistance(camera, car.position), 7.7f, 1e-3f);
    EXPECT_NEAR(camera.z, 4.0f - 7.7f, 1e-3f);
}

// The metre lost at standstill is given back in proportion to speed and is fully restored at 20/3
// m/s. Half that speed, 10/3, leaves the camera 0.5 m low at y = 0.72, and going faster adds no
// more height.
TEST_F(CarCameraFixture, TheCameraHeightRisesWithSpeedUpToTwentyThirdsMetresPerSecond) {
    struct Case {
        float speed;
        float below;
    };
    for (const Case c :
         {Case{0.0f, 1.0f}, Case{10.0f / 3.0f, 0.5f}, Case{20.0f / 3.0f, 0.0f}, Case{40.0f, 0.0f}}) {
        SCOPED_TRACE(c.speed);
        // A new sample starts the car at the origin again, but the camera keeps its state from the
        // row before. The four seconds of driving let it forget that.
        CarCamera::CarSample car;
        car.velocity = {0.0f, 0.0f, c.speed};
        Drive(car, Vector3::zero, 4.0f);
        EXPECT_NEAR(cameraObject.transform().position().y, 1.22f - c.below, 2e-3f);
    }
}

// Fixes the order inside one step: first the damping moves, then the heading turns by damping
// times frame time. The damping becomes about 7.55, so the heading covers 90 * 7.55 * 0.02, about
// 13.6 degrees. Turning with the old value of 9 would give 16.2 and fail.
TEST_F(CarCameraFixture, TheHeadingFollowsTheCarByTheDampingFractionOrAtOnce) {
    chase->Start();
    CarCamera::CarSample car;
    car.rotation = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    chase->Step(car, 0.02f);
    // The damping moved from grip (9) towards standstill (1) first, then turned the heading.
    const float damping = 9.0f + (1.0f - 9.0f) * (1.0f - std::exp(-10.0f * 0.02f));
    EXPECT_NEAR(chase->CurrentRotationDamping(), damping, 1e-4f);
    EXPECT_NEAR(cameraObject.transform().eulerAngles().y, 90.0f * damping * 0.02f, 0.05f);

    // Without smoothing the heading takes the car's 90 degrees in one step. The car then faces +x,
    // so behind it means x = -7.7.
    chase->useSmoothRotation = false;
    chase->Step(car, 0.02f);
    EXPECT_NEAR(cameraObject.transform().eulerAngles().y, 90.0f, 0.05f);
    EXPECT_NEAR(cameraObject.transform().position().x, -7.7f, 1e-3f);
}

// A step of no duration must leave the pose and the internal state exactly as they were, so the
// comparisons have no tolerance.
TEST_F(CarCameraFixture, AFrameTimeOfZeroMovesNothing) {
    CarCamera::CarSample car;
    car.velocity = SlidingVelocity(30.0f, 20.0f);
    // Driving first gives the drift and the acceleration values other than their starting ones, so
    // a reset would be noticed as well as a change.
    Drive(car, {0.0f, 0.0f, 5.0f}, 0.5f);
    const Vector3 position = cameraObject.transform().position();
    const Quaternion rotation = cameraObject.transform().rotation();
    const float held = chase->HeldDrift();
    const Vector3 acceleration = chase->SmoothedAcceleration();
    // The car jumps without the camera's knowledge; a step that still placed the camera would show
    // as a moved position.
    car.position += Vector3(5.0f, 0.0f, 5.0f);
    chase->Step(car, 0.0f);
    EXPECT_EQ(cameraObject.transform().position(), position);
    EXPECT_EQ(cameraObject.transform().rotation(), rotation);
    EXPECT_EQ(chase->HeldDrift(), held);
    EXPECT_EQ(chase->SmoothedAcceleration(), acceleration);
}

// Covers two separate offsets: one moves the camera itself under acceleration, the other moves the
// point it looks at when the car has sideways and forward speed.
TEST_F(CarCameraFixture, AcceleratingPullsTheCameraBackAndASideSlipShiftsTheLookPoint) {
    CarCamera::CarSample car;
    Drive(car, {0.0f, 0.0f, 10.0f}, 2.0f);
    EXPECT_NEAR(chase->SmoothedAcceleration().z, 10.0f, 1e-2f);
    // The y of this offset lies along the car's forward and is not a height. A negative value
    // draws the camera back.
    EXPECT_NEAR(chase->PositionOffset().y, -0.7f, 1e-3f);
    // Pulled back along the car's forward: further behind by the offset.
    EXPECT_NEAR(HorizontalDistance(cameraObject.transform().position(), car.position), 7.7f + 0.7f, 0.02f);

    CarCamera::CarSample slip;
    slip.velocity = {10.0f, 0.0f, 20.0f};
    chase->useSmoothRotation = false;
    Drive(slip, Vector3::zero, 2.0f);
    // Side 10 * 0.002; forward speed 20 * 0.001 lifts the look point along the car's up.
    EXPECT_NEAR(chase->FocusOffsetValue().x, 0.02f, 1e-4f);
    EXPECT_NEAR(chase->FocusOffsetValue().y, 0.02f, 1e-4f);

    // The cap is below the 0.02 m that the slip asks for, so the side offset must come to rest on
    // the cap.
    chase->maxFocusSideOffset = 0.005f;
    Drive(slip, Vector3::zero, 2.0f);
    EXPECT_NEAR(chase->FocusOffsetValue().x, 0.005f, 1e-4f);

    // Switching the offset off has to give an exact zero within six frames, which easing towards
    // zero would not reach.
    chase->useFocusOffset = false;
    Drive(slip, Vector3::zero, 0.1f);
    EXPECT_EQ(chase->FocusOffsetValue(), Vector3::zero);
}

// Body follow passes on a sudden tilt of the car and lets go of one that lasts. Pitch and roll
// offsets stop at 1.3 degrees either way, so 10 degrees of nose down gives 1.3, and roll is added
// with the opposite sign.
TEST_F(CarCameraFixture, BodyFollowAddsTheShortTermTiltWithinItsLimitsAndLetsASteadyTiltGo) {
    struct Case {
        const char* name;
        Vector3 tilt;
        Vector3 expected;
    };
    const Case cases[] = {
        {"nose down", {10.0f, 0.0f, 0.0f}, {1.3f, 0.0f, 0.0f}},
        {"nose up", {-10.0f, 0.0f, 0.0f}, {-1.3f, 0.0f, 0.0f}},
        {"roll left, opposite sign", {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.3f}},
        {"roll right", {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.3f}},
        {"a small roll within the limit", {0.0f, 0.0f, -0.5f}, {0.0f, 0.0f, 0.0f}},
        {"a turn of the heading only", {0.0f, 40.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chase->DetachCar();
        // The level pose already has the row's yaw, so the heading row brings no change of pitch
        // or roll when the tilted pose arrives.
        Quaternion level = Quaternion::Euler(0.0f, c.tilt.y, 0.0f);
        Quaternion r = Quaternion::identity;
        // Two seconds at level settle the reference that the tilt is measured against, so the tilt
        // that follows counts as sudden.
        for (int i = 0; i < 120; ++i) {
            chase->ApplyBodyFollow(r, level, kDt);
        }
        const Quaternion tilted = Quaternion::Euler(c.tilt);
        // Three frames, 0.05 s, are long enough for the offset to build up and short enough that
        // the slow release has hardly begun.
        for (int i = 0; i < 3; ++i) {
            r = chase->ApplyBodyFollow(Quaternion::identity, tilted, kDt);
        }
        // This roll stays inside the limit, so its row is checked against a bound, not against the
        // value in the table.
        if (c.name == std::string_view("a small roll within the limit")) {
            EXPECT_LT(std::fabs(chase->BodyOffset().z), 0.65f);
        } else {
            EXPECT_NEAR(chase->BodyOffset().x, c.expected.x, 0.1f);
            EXPECT_NEAR(chase->BodyOffset().y, c.expected.y, 0.1f);
            EXPECT_NEAR(chase->BodyOffset().z, c.expected.z, 0.1f);
        }
        // The look rotation passed in was the identity, so the returned rotation must be the body
        // offset and nothing else.
        EXPECT_LT(Quaternion::Angle(r, Quaternion::Euler(chase->BodyOffset())), 1e-3f);
        // Five seconds of the same tilt make it the new normal, and the offset returns to zero.
        for (int i = 0; i < 300; ++i) {
            chase->ApplyBodyFollow(Quaternion::identity, tilted, kDt);
        }
        EXPECT_LT(chase->BodyOffset().magnitude(), 1e-3f);
    }
}

// Turning body follow off must clear its state in the very next step, not let it fade.
TEST_F(CarCameraFixture, WithoutBodyFollowTheLookRotationStandsAndTheBodyStateIsZeroed) {
    CarCamera::CarSample car;
    car.velocity = {0.0f, 0.0f, 20.0f};
    Drive(car, Vector3::zero, 0.5f);
    car.rotation = Quaternion::Euler(0.0f, 0.0f, 10.0f);
    Drive(car, Vector3::zero, 0.05f);
    // Makes sure there is an offset to clear; otherwise the zero checks below would pass without
    // proving anything.
    ASSERT_GT(chase->BodyOffset().magnitude(), 0.5f);
    chase->useBodyRotationFollow = false;
    Drive(car, Vector3::zero, kDt);
    EXPECT_EQ(chase->BodyOffset(), Vector3::zero);
    // The camera looks straight at its look point: no roll.
    EXPECT_NEAR(cameraObject.transform().eulerAngles().z, 0.0f, 1e-3f);
}

// The field of view grows in a straight line from 45 degrees at rest to 60 at 80 m/s and stays
// there: 40 m/s gives 45 + 15 * 40 / 80 = 52.5. One step per row is enough because the value is
// set without easing.
TEST_F(CarCameraFixture, FieldOfViewFollowsSpeedOnlyWhenNotLeftToTheDirector) {
    struct Case {
        float speed;
        float fov;
    };
    chase->Awake();
    chase->useExternalFov = false;
    for (const Case c : {Case{0.0f, 45.0f}, Case{40.0f, 52.5f}, Case{80.0f, 60.0f}, Case{200.0f, 60.0f}}) {
        SCOPED_TRACE(c.speed);
        CarCamera::CarSample car;
        car.velocity = {0.0f, 0.0f, c.speed};
        chase->Step(car, kDt);
        EXPECT_NEAR(render->fieldOfView, c.fov, 1e-3f);
    }
    chase->useExternalFov = true;
    // 70 lies outside the camera's own range of 45 to 60, so a write by the camera could not go
    // unnoticed.
    render->fieldOfView = 70.0f;
    CarCamera::CarSample car;
    chase->Step(car, kDt);
    EXPECT_EQ(render->fieldOfView, 70.0f);
}

// Adds a car that stays where a test puts it: gravity is off and the controller is disabled, so
// neither moves it during a frame. The base fixture is built first, so the world exists before the
// car is created.
class CarCameraWithCarFixture : public CarCameraFixture {
protected:
    CarCameraWithCarFixture() : carObject(engine::GameObject::Create("Car")) {
        body = &carObject.AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        car = &carObject.AddComponent<CarController>();
        car->SetEnabled(false);
    }

    engine::GameObject& carObject;
    engine::Rigidbody* body = nullptr;
    CarController* car = nullptr;
};

TEST_F(CarCameraWithCarFixture, SnapPutsTheCameraStraightBehindTheCarAndClearsTheSprings) {
    chase->AttachCar(*car);
    CarCamera::CarSample sliding;
    sliding.velocity = SlidingVelocity(40.0f, 30.0f);
    // A slide under acceleration fills the drift and the offsets, so that the snap has something
    // to clear. The samples go directly to Step and the attached car object does not move.
    Drive(sliding, {0.0f, 0.0f, 8.0f}, 0.5f);
    ASSERT_GT(chase->HeldDrift(), 0.5f);

    carObject.transform().SetPositionAndRotation({10.0f, 2.0f, 5.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // The snap reads the car's own transform, not the last sample. At yaw 90 the car faces +x, so
    // the camera goes to x = 10 - 7.7 = 2.3 and to its full height of 1.22 above the car, without
    // the standstill drop.
    chase->SnapToCar();
    EXPECT_EQ(chase->HeldDrift(), 0.0f);
    EXPECT_EQ(chase->PositionOffset(), Vector3::zero);
    EXPECT_EQ(chase->SmoothedAcceleration(), Vector3::zero);
    EXPECT_FLOAT_EQ(chase->CurrentRotationDamping(), chase->gripRotationDamping);
    const Vector3 camera = cameraObject.transform().position();
    EXPECT_NEAR(camera.x, 10.0f - 7.7f, 1e-4f);
    EXPECT_NEAR(camera.y, 2.0f + 1.22f, 1e-4f);
    EXPECT_NEAR(camera.z, 5.0f, 1e-4f);
    // The look point is 1 m above the car's position, so the view direction points slightly down
    // from y = 3.22 to y = 3.
    const Vector3 toFocus = (Vector3(10.0f, 3.0f, 5.0f) - camera).normalized();
    EXPECT_LT(Vector3::Distance(cameraObject.transform().forward(), toFocus), 1e-4f);
}

// Here the world's frames drive the camera. With no car it stays at the origin, with one it
// follows, and after detaching it keeps its last place at z = 42.3 while the car goes on to 100.
TEST_F(CarCameraWithCarFixture, TheFrameStepFollowsTheAttachedCarAndNothingAfterDetach) {
    world.Frame();
    EXPECT_EQ(cameraObject.transform().position(), Vector3::zero);
    chase->AttachCar(*car);
    EXPECT_EQ(chase->Car(), car);
    // The car moves after it is attached, so reaching it is the work of the frames and not of
    // AttachCar.
    carObject.transform().SetPosition({0.0f, 0.0f, 50.0f});
    world.Frame(20);
    EXPECT_NEAR(cameraObject.transform().position().z, 50.0f - 7.7f, 0.05f);
    chase->DetachCar();
    EXPECT_EQ(chase->Car(), nullptr);
    carObject.transform().SetPosition({0.0f, 0.0f, 100.0f});
    world.Frame(5);
    EXPECT_NEAR(cameraObject.transform().position().z, 50.0f - 7.7f, 0.05f);
}

}  // namespace
}  // namespace zephrin
