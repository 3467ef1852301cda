/*
 * Checks that the lag camera trails its anchor along one path whether it is stepped 30, 60 or 120
 * times a second. The first tests call FollowMovingTarget directly, carrying position and velocity
 * from step to step, and compare it with a plain SmoothDamp run at the reference step. The fixture
 * tests work on the component: a car is attached, the anchor is moved by hand and then Step is
 * called, so the world runs no frames. They also cover Snap, a change of anchor, shifts of the
 * world origin and a copied camera.
 */
#include "camera/rigs/CameraLag.h"

#include "car/CarController.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

/// Positions of the lag camera, sampled every 1/30 s, behind an anchor starting at the origin and
/// moving at `anchorVelocity`, stepped at `framesPerSecond`.
std::vector<Vector3> LagPath(int framesPerSecond, Vector3 anchorVelocity, Vector3 start, float smoothTime,
                             float seconds) {
    // framesPerSecond must be a multiple of 30, which gives 1, 2 or 4 steps per sample at 30, 60
    // and 120; otherwise the sample times of two paths would not line up.
    const int stepsPerSample = framesPerSecond / 30;
    const float dt = 1.0f / static_cast<float>(framesPerSecond);
    const int samples = static_cast<int>(std::lround(seconds * 30.0f));
    std::vector<Vector3> path;
    Vector3 position = start;
    Vector3 velocity;
    int step = 0;
    for (int sample = 0; sample < samples; ++sample) {
        for (int i = 0; i < stepsPerSample; ++i, ++step) {
            // Each step gets the anchor at its start and at its end, so the follow law can account
            // for its movement in between. Positions come from the step number rather than a
            // running sum, which keeps rounding errors from building up differently at 30 and 120
            // steps a second.
            const Vector3 previous = anchorVelocity * (static_cast<float>(step) * dt);
            const Vector3 anchor = anchorVelocity * (static_cast<float>(step + 1) * dt);
            position = CameraLag::FollowMovingTarget(position, previous, anchor, velocity, smoothTime, dt);
        }
        path.push_back(position);
    }
    return path;
}

/// The 60-steps-per-second smooth damp itself, sampled the same way.
std::vector<Vector3> ReferencePath(Vector3 anchorVelocity, Vector3 start, float smoothTime, float seconds) {
    const float h = CameraLag::kReferenceStep;
    const int samples = static_cast<int>(std::lround(seconds * 30.0f));
    std::vector<Vector3> path;
    Vector3 position = start;
    Vector3 velocity;
    for (int sample = 0; sample < samples; ++sample) {
        // Two reference steps make one sample interval of 1/30 s. The damp gets the anchor at the
        // end of the step, the same place LagPath passes as its current anchor.
        for (int i = 0; i < 2; ++i) {
            const int step = sample * 2 + i;
            position = Vector3::SmoothDamp(position, anchorVelocity * (static_cast<float>(step + 1) * h),
                                           velocity, smoothTime, h);
        }
        path.push_back(position);
    }
    return path;
}

// Compares from the first sample on, start-up included, and stops with the shorter path; an empty
// path gives 0.
float MaxGap(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    float gap = 0.0f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        gap = std::fmax(gap, Vector3::Distance(a[i], b[i]));
    }
    return gap;
}

struct LagCase {
    const char* name;
    Vector3 anchorVelocity;
    Vector3 start;
    float smoothTime;
};

TEST(CameraLagTest, ThirtyAndOneHundredTwentyFramesFollowTheSamePathBehindASteadyAnchor) {
    const LagCase cases[] = {
        {"starting on the anchor", {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 0.0f}, 0.18f},
        {"starting behind and aside", {5.0f, 0.0f, 40.0f}, {-2.0f, 1.0f, -6.0f}, 0.18f},
        {"a long smooth time", {0.0f, 0.0f, 60.0f}, {0.0f, 0.0f, -3.0f}, 0.6f},
    };
    for (const LagCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto at30 = LagPath(30, c.anchorVelocity, c.start, c.smoothTime, 3.0f);
        const auto at120 = LagPath(120, c.anchorVelocity, c.start, c.smoothTime, 3.0f);
        const auto at60 = LagPath(60, c.anchorVelocity, c.start, c.smoothTime, 3.0f);
        const auto reference = ReferencePath(c.anchorVelocity, c.start, c.smoothTime, 3.0f);
        ASSERT_EQ(at30.size(), 90u);
        // A centimetre on paths that move 90 m or more.
        EXPECT_LT(MaxGap(at30, at120), 0.01f);
        EXPECT_LT(MaxGap(at30, reference), 0.01f);
        EXPECT_LT(MaxGap(at120, reference), 0.01f);
        // At exactly 60 a second it is the smooth damp itself.
        EXPECT_LT(MaxGap(at60, reference), 1e-3f);
        // And it does lag: the camera ends behind the anchor by the steady lag, not on it.
        const Vector3 anchorEnd = c.anchorVelocity * 3.0f;
        // A smooth damp settles at a lag of about speed times smooth time, near 5.4 m for 30 m/s
        // and 0.18 s. Half a metre is therefore a loose bound that only rules out a camera stuck
        // to its anchor.
        EXPECT_GT(Vector3::Distance(at120.back(), anchorEnd), 0.5f);
    }
}

TEST(CameraLagTest, APlainDampAtTheFrameTimeWouldLagByADifferentDistance) {
    // What the closed form is for: the ordinary damp behind a moving anchor depends on the frame rate.
    const auto plain = [](int framesPerSecond) {
        const float dt = 1.0f / static_cast<float>(framesPerSecond);
        Vector3 position;
        Vector3 velocity;
        for (int step = 1; step <= framesPerSecond * 3; ++step) {
            position = Vector3::SmoothDamp(position, {0.0f, 0.0f, 30.0f * static_cast<float>(step) * dt},
                                           velocity, 0.18f, dt);
        }
        return position;
    };
    // Both runs end at three seconds with the anchor at 90 m, so the distance is purely a
    // difference in lag. The 0.2 m asked for is twenty times the gap allowed to the closed form.
    EXPECT_GT(Vector3::Distance(plain(30), plain(120)), 0.2f);
}

TEST(CameraLagTest, ATimeStepOfZeroOrLessLeavesPositionAndVelocityAlone) {
    for (const float dt : {0.0f, -0.016f}) {
        Vector3 velocity{1.0f, 2.0f, 3.0f};
        // The anchor moves 5 m in this call, yet neither the position nor the velocity reference
        // may change: without elapsed time the move gives no usable speed.
        const Vector3 out = CameraLag::FollowMovingTarget({1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f},
                                                          {0.0f, 0.0f, 5.0f}, velocity, 0.18f, dt);
        EXPECT_EQ(out, Vector3(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(velocity, Vector3(1.0f, 2.0f, 3.0f));
    }
}

TEST(CameraLagTest, AStepThatWouldPassAStillAnchorStopsOnIt) {
    // Rushing at a still anchor one metre ahead: the damp would overshoot, so it stops on the anchor.
    for (const float dt : {CameraLag::kReferenceStep, 0.05f}) {
        // Undamped, 200 m/s would cover about 3.3 m in 1/60 s and 10 m in 0.05 s, both beyond the
        // 1 m gap. The velocity must end at zero too, or the next step could carry the camera off
        // the anchor.
        Vector3 velocity{0.0f, 0.0f, 200.0f};
        const Vector3 anchor{0.0f, 0.0f, 1.0f};
        const Vector3 out = CameraLag::FollowMovingTarget(Vector3::zero, anchor, anchor, velocity, 0.18f, dt);
        EXPECT_EQ(out, anchor);
        EXPECT_EQ(velocity, Vector3::zero);
    }
}

class CameraLagFixture : public ::testing::Test {
protected:
    CameraLagFixture()
        : carObject(engine::GameObject::Create("Car")),
          anchor(engine::GameObject::Create("camera2", carObject.transform())),
          cameraObject(engine::GameObject::Create("Main Camera")) {
        // With gravity off and the controller disabled below, the anchor, a child of the car,
        // stays put until a test moves it.
        carObject.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        car = &carObject.AddComponent<CarController>();
        car->SetEnabled(false);
        lag = &cameraObject.AddComponent<CameraLag>();
        lag->attach = engine::Ref<engine::Transform>(anchor.transform());
    }

    // Members are initialised in the order of declaration, so world has to stay ahead of the
    // object references whose initialisers create objects.
    engine::TestWorld world;
    engine::GameObject& carObject;
    engine::GameObject& anchor;
    engine::GameObject& cameraObject;
    CarController* car = nullptr;
    CameraLag* lag = nullptr;
};

TEST_F(CameraLagFixture, WithoutACarTheStepDoesNothing) {
    anchor.transform().SetPosition({0.0f, 0.0f, 10.0f});
    lag->Step(0.02f);
    EXPECT_EQ(cameraObject.transform().position(), Vector3::zero);
    EXPECT_EQ(lag->pos, Vector3::zero);
}

TEST_F(CameraLagFixture, AttachStartsOnTheAnchorAndStepsLagBehindIt) {
    anchor.transform().SetPosition({0.0f, 1.0f, 2.0f});
    lag->AttachCar(*car);
    EXPECT_EQ(lag->pos, Vector3(0.0f, 1.0f, 2.0f));
    for (int i = 1; i <= 30; ++i) {
        // 0.5 m per step of 1/60 s is 30 m/s, and after 30 steps the anchor stands at z = 17. The
        // camera must have passed 10 without reaching it.
        anchor.transform().SetPosition({0.0f, 1.0f, 2.0f + 0.5f * static_cast<float>(i)});
        lag->Step(1.0f / 60.0f);
    }
    const Vector3 camera = cameraObject.transform().position();
    EXPECT_EQ(camera, lag->pos);
    EXPECT_LT(camera.z, 17.0f);
    EXPECT_GT(camera.z, 10.0f);
    EXPECT_NEAR(camera.y, 1.0f, 1e-4f);
}

TEST_F(CameraLagFixture, TheComponentEndsOnTheSamePathAtThirtyAndOneHundredTwentyFrames) {
    lag->AttachCar(*car);
    const auto run = [this](int framesPerSecond) {
        anchor.transform().SetPosition(Vector3::zero);
        // Snap comes after the anchor is placed, as it puts the camera there at rest. The second
        // run then starts without the position and speed left by the first.
        lag->Snap();
        const float dt = 1.0f / static_cast<float>(framesPerSecond);
        for (int i = 1; i <= framesPerSecond * 2; ++i) {
            anchor.transform().SetPosition({0.0f, 0.0f, 35.0f * static_cast<float>(i) * dt});
            lag->Step(dt);
        }
        return cameraObject.transform().position();
    };
    const Vector3 at30 = run(30);
    const Vector3 at120 = run(120);
    EXPECT_LT(Vector3::Distance(at30, at120), 0.01f);
    EXPECT_LT(at120.z, 70.0f - 1.0f);
}

TEST_F(CameraLagFixture, ATimeStepOfZeroLeavesTheCameraWhereItIs) {
    lag->AttachCar(*car);
    lag->Step(1.0f / 60.0f);
    anchor.transform().SetPosition({0.0f, 0.0f, 5.0f});
    const Vector3 before = lag->pos;
    lag->Step(0.0f);
    EXPECT_EQ(lag->pos, before);
    EXPECT_EQ(cameraObject.transform().position(), before);
}

TEST_F(CameraLagFixture, WhileTheCarChangesGearTheSmoothTimeComesFromTheSpeedCurve) {
    lag->newTimeCurve = engine::AnimationCurve::Linear(0.0f, 0.1f, 0.3f, 0.4f);
    lag->Coeff = 2.0f;
    lag->time = 0.18f;
    lag->AttachCar(*car);
    // A speed of 150 reads the curve at 0.15, the speed divided by 1000. The line rises from 0.1
    // with slope 1, giving 0.25, and Coeff 2 makes it 0.5. Outside a gear change, time keeps its
    // 0.18.
    car->speed = 150.0f;
    car->changingGear = false;
    lag->Step(0.02f);
    EXPECT_FLOAT_EQ(lag->time, 0.18f);
    car->changingGear = true;
    lag->Step(0.02f);
    EXPECT_NEAR(lag->time, (0.1f + 0.15f) * 2.0f, 1e-5f);
}

TEST_F(CameraLagFixture, ANewAnchorStartsFromRestWithoutAJump) {
    lag->AttachCar(*car);
    for (int i = 1; i <= 10; ++i) {
        anchor.transform().SetPosition({0.0f, 0.0f, static_cast<float>(i)});
        lag->Step(1.0f / 60.0f);
    }
    ASSERT_NE(lag->Velocity(), Vector3::zero);
    // A different anchor far away: its old position must not read as a huge anchor speed.
    engine::GameObject& other = engine::GameObject::Create("camera2b");
    other.transform().SetPosition({100.0f, 0.0f, 0.0f});
    // attach is replaced directly, without AttachCar or Snap, so Step itself has to notice the new
    // anchor. Taking the 100 m between the two anchors as one step's movement would read as about
    // 6000 m/s.
    lag->attach = engine::Ref<engine::Transform>(other.transform());
    const Vector3 before = lag->pos;
    lag->Step(1.0f / 60.0f);
    // From rest the first step covers only a small part of the 100 m gap.
    EXPECT_LT(Vector3::Distance(lag->pos, before), 20.0f);
}

TEST_F(CameraLagFixture, SnapPutsTheCameraOnTheAnchorLookingAtTheTarget) {
    engine::GameObject& lookAt = engine::GameObject::Create("camera1");
    lookAt.transform().SetPosition({10.0f, 0.0f, 0.0f});
    lag->target = engine::Ref<engine::Transform>(lookAt.transform());
    lag->AttachCar(*car);
    anchor.transform().SetPosition({0.0f, 0.0f, 0.0f});
    lag->Step(1.0f / 60.0f);
    anchor.transform().SetPosition({0.0f, 0.0f, 50.0f});
    lag->Snap();
    EXPECT_EQ(lag->pos, Vector3(0.0f, 0.0f, 50.0f));
    EXPECT_EQ(lag->Velocity(), Vector3::zero);
    EXPECT_EQ(cameraObject.transform().position(), Vector3(0.0f, 0.0f, 50.0f));
    const Vector3 toTarget = (Vector3(10.0f, 0.0f, 0.0f) - Vector3(0.0f, 0.0f, 50.0f)).normalized();
    EXPECT_LT(Vector3::Distance(cameraObject.transform().forward(), toTarget), 1e-4f);
    // The next step starts from the snapped place at rest.
    lag->Step(1.0f / 60.0f);
    // Holding still here shows that Snap also renews the remembered anchor position; a stale one
    // would make the 50 m jump look like movement during this step.
    EXPECT_EQ(lag->pos, Vector3(0.0f, 0.0f, 50.0f));
}

TEST_F(CameraLagFixture, AnOriginShiftMovesTheCameraWithTheWorldWhileEnabledOnly) {
    engine::FloatingOrigin& origin =
        engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
    origin.shiftingEnabled = false;
    // The origin is created after the camera, so the component is switched off and on to be
    // enabled once more with the origin present.
    lag->SetEnabled(false);
    lag->SetEnabled(true);
    lag->AttachCar(*car);
    anchor.transform().SetPosition({0.0f, 0.0f, 1000.0f});
    lag->Snap();
    for (int i = 1; i <= 5; ++i) {
        anchor.transform().SetPosition({0.0f, 0.0f, 1000.0f + static_cast<float>(i)});
        lag->Step(1.0f / 60.0f);
    }
    const Vector3 before = lag->pos;
    const Vector3 velocityBefore = lag->Velocity();
    origin.Shift({0.0f, 0.0f, 1000.0f});
    EXPECT_EQ(lag->pos, before - Vector3(0.0f, 0.0f, 1000.0f));
    // The anchor moved with the world, so the next step sees its ordinary one-metre move.
    anchor.transform().SetPosition({0.0f, 0.0f, 6.0f});
    // The anchor stood at 1005 before the shift, which is 5 after it, and is now at 6. If the
    // remembered position had not shifted too, this step would see a move of −999 m and a huge
    // speed.
    lag->Step(1.0f / 60.0f);
    EXPECT_LT(Vector3::Distance(lag->Velocity(), velocityBefore), 30.0f);
    EXPECT_LT(lag->pos.z, 6.0f);
    EXPECT_GT(lag->pos.z, 0.0f);

    lag->SetEnabled(false);
    const Vector3 disabled = lag->pos;
    origin.Shift({0.0f, 0.0f, 100.0f});
    EXPECT_EQ(lag->pos, disabled);
}

TEST_F(CameraLagFixture, ACopiedLagCameraShiftsOnItsOwnAndLeavingDoesNotUnhookTheOriginal) {
    engine::FloatingOrigin& origin =
        engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
    origin.shiftingEnabled = false;
    lag->SetEnabled(false);
    lag->SetEnabled(true);
    lag->pos = {0.0f, 0.0f, 500.0f};
    engine::GameObject& copyObject = engine::Instantiate(cameraObject);
    CameraLag* copy = copyObject.GetComponent<CameraLag>();
    ASSERT_NE(copy, nullptr);
    // One shift must reach each camera exactly once: 500 − 100 = 400 for both. A hook shared by
    // copy and original could miss one of them or move one twice.
    origin.Shift({0.0f, 0.0f, 100.0f});
    EXPECT_EQ(lag->pos, Vector3(0.0f, 0.0f, 400.0f));
    EXPECT_EQ(copy->pos, Vector3(0.0f, 0.0f, 400.0f));
    engine::DestroyImmediate(copyObject);
    // The copy is already gone, so this shift shows that its removal took away only its own hook:
    // the original still goes from 400 to 300.
    origin.Shift({0.0f, 0.0f, 100.0f});
    EXPECT_EQ(lag->pos, Vector3(0.0f, 0.0f, 300.0f));
}

}  // namespace
}  // namespace zephrin
