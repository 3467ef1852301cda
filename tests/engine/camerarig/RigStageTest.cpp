/*
 * Checks camera stages by placing a target, updating one rig and comparing the resulting
 * CameraState with values worked out by hand. The fixture supplies a fresh world, a target and a
 * rig with a fixed lens; each test installs the body, aim or noise stage it needs through SetStage
 * and tunes it through the returned reference. Updates with a time step of -1 act as cuts and give
 * the settled pose, while Step advances the world and the rig together to exercise damping,
 * look-ahead, axis speed and noise.
 */
#include "engine/camerarig/Composer.h"
#include "engine/camerarig/Damper.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/NoiseStage.h"
#include "engine/camerarig/PovAim.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class RigStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = &GameObject::Create("Car").transform();
        rig = &GameObject::Create("Rig").AddComponent<VirtualCamera>();
        // With a 60 degree vertical view and an aspect of 2, half the view at distance d is d *
        // tan(30) high and twice that wide. The expected values in the tests rest on these two
        // numbers.
        rig->lens.aspect = 2.0f;
        rig->lens.fieldOfView = 60.0f;
    }

    // Where the tracked point sits in the camera's frame.
    Vector3 Local(Vector3 point) const {
        // Uses the final pose, corrections included. Undoing the camera's rotation leaves x to the
        // right, y up and z as depth along the view.
        const CameraState& state = rig->State();
        return Quaternion::Inverse(state.FinalOrientation()) * (point - state.FinalPosition());
    }

    // The world's own frame stays at 1/60 s whatever dt is; dt reaches only the rig, so a test can
    // give it a longer step.
    void Step(float dt) {
        world.Frame();
        rig->UpdateCameraState(Vector3::up, dt);
    }

    TestWorld world{1.0 / 60.0};
    Transform* target = nullptr;
    VirtualCamera* rig = nullptr;
};

TEST_F(RigStageTest, TheFramingBodyPutsTheTrackedPointAtItsScreenPositionAndDistance) {
    target->SetPositionAndRotation(Vector3(5, 1, 5), Quaternion::Euler(0, 90, 0));
    rig->Follow = Ref<Transform>(target);
    auto& body = rig->SetStage(FramingTransposer{});
    body.cameraDistance = 8.0f;
    body.trackedObjectOffset = Vector3(0, 0, 2);  // 2 m ahead of the car: +x in the world
    // Screen positions run from 0 to 1 with y counted from the top, so these two put the point a
    // quarter screen right of the centre and a quarter screen above it.
    body.screenX = 0.75f;
    body.screenY = 0.25f;
    rig->UpdateCameraState(Vector3::up, -1.0f);
    EXPECT_EQ(body.TrackedPoint(), Vector3(7, 1, 5));
    // Half the view height at 8 m, about 4.62. The full width is 2 * g * 2, about 18.48, so a
    // quarter of it puts x at about 4.62, and a quarter of the height puts y at about 2.31.
    const float g = 8.0f * Mathf::Tan(30.0f * Mathf::Deg2Rad);
    const Vector3 local = Local(Vector3(7, 1, 5));
    EXPECT_NEAR(local.x, 2.0f * g * 2.0f * 0.25f, 1e-4f) << "right of centre";
    EXPECT_NEAR(local.y, 2.0f * g * 0.25f, 1e-4f) << "above centre";
    EXPECT_NEAR(local.z, 8.0f, 1e-4f);
}

TEST_F(RigStageTest, TheFramingBodyHoldsStillInItsDeadZoneAndNeverLetsThePointOutOfItsSoftZone) {
    rig->Follow = Ref<Transform>(target);
    auto& body = rig->SetStage(FramingTransposer{});
    body.cameraDistance = 10.0f;
    body.xDamping = 5.0f;
    body.deadZoneWidth = 0.1f;
    body.softZoneWidth = 0.4f;
    rig->UpdateCameraState(Vector3::up, -1.0f);
    const Vector3 start = rig->State().rawPosition;
    const float g = 10.0f * Mathf::Tan(30.0f * Mathf::Deg2Rad);
    // Zone widths are fractions of the full view width, so half a zone is width * 0.5 * (2 * g *
    // 2). With g about 5.77 the dead zone reaches about 1.15 to each side, and the target moves to
    // about 1.04.
    const float deadHalf = 0.1f * g * 2.0f;
    target->SetPosition(Vector3(deadHalf * 0.9f, 0, 0));
    Step(1.0f / 60.0f);
    EXPECT_EQ(rig->State().rawPosition, start) << "inside the dead zone the camera does not move";

    // A damping of 5 would leave the point far off after a single frame, so it is the soft zone
    // that brings it to about 4.62 from the centre.
    target->SetPosition(Vector3(50, 0, 0));
    Step(1.0f / 60.0f);
    const float softHalf = 0.4f * g * 2.0f;
    EXPECT_NEAR(Local(target->position()).x, softHalf, 1e-3f) << "a big jump is held at the soft zone's edge";

    body.unlimitedSoftZone = true;
    target->SetPosition(Vector3(200, 0, 0));
    Step(1.0f / 60.0f);
    EXPECT_GT(Local(target->position()).x, softHalf * 2.0f);
}

TEST_F(RigStageTest, ACutShowsTheSettledShotOfABodyAndAnAimThatDependOnEachOther) {
    target->SetPositionAndRotation(Vector3(0, 0, 0), Quaternion::Euler(0, 40, 0));
    rig->Follow = Ref<Transform>(target);
    rig->LookAt = Ref<Transform>(target);
    auto& body = rig->SetStage(FramingTransposer{});
    body.cameraDistance = 10.0f;
    body.trackedObjectOffset = Vector3(0, 3, -4);
    rig->SetStage(Composer{}).trackedObjectOffset = Vector3(0, 1, 0);
    rig->UpdateCameraState(Vector3::up, -1.0f);
    const CameraState first = rig->State();
    // The body's place depends on the rig's rotation and the aim on its position, so a single pass
    // over both could leave them out of step. A second cut that barely changes the pose shows that
    // the first had already settled.
    rig->UpdateCameraState(Vector3::up, -1.0f);
    EXPECT_LT((rig->State().rawPosition - first.rawPosition).magnitude(), 0.01f);
    EXPECT_LT(Quaternion::Angle(rig->State().rawOrientation, first.rawOrientation), 0.05f);
    // Settled: the camera looks along the line from the body's point to the aim's point.
    const Vector3 line = target->TransformPoint(Vector3(0, 1, 0)) - target->TransformPoint(Vector3(0, 3, -4));
    EXPECT_LT(Vector3::Angle(first.rawOrientation * Vector3::forward, line), 0.05f);
}

TEST_F(RigStageTest, AForcedBodyGlidesFromTheForcedPoseWithItsDamping) {
    rig->Follow = Ref<Transform>(target);
    auto& body = rig->SetStage(FramingTransposer{});
    body.cameraDistance = 10.0f;
    body.unlimitedSoftZone = true;
    // The rig has no valid previous state yet, so this step acts as a cut and lands on the wanted
    // place at once, despite the damping.
    Step(1.0f / 60.0f);
    const Vector3 wanted = rig->State().rawPosition;
    ASSERT_EQ(wanted, Vector3(0, 0, -10));

    rig->ForceCameraPosition(Vector3(0, 0, -40), Quaternion::identity);
    EXPECT_EQ(rig->transform().position(), Vector3(0, 0, -40));
    Step(0.25f);
    const float z = rig->State().rawPosition.z;
    EXPECT_GT(z, -40.0f);
    EXPECT_LT(z, -10.5f) << "a 1 s damping closes only part of the gap in a quarter second";
    // The forced pose leaves a gap of 30 m, and Decay gives the share of it that remains after
    // 0.25 s.
    EXPECT_NEAR(z, -10.0f - 30.0f * Damper::Decay(1.0f, 0.25f), 1e-3f);

    body.zDamping = 0.0f;
    rig->ForceCameraPosition(Vector3(0, 0, -40), Quaternion::identity);
    Step(0.25f);
    EXPECT_EQ(rig->State().rawPosition, wanted) << "without damping the body is back at once";
}

TEST_F(RigStageTest, TheComposerAimsAtTheLookAtTargetsPointWithLookAhead) {
    target->SetPosition(Vector3(10, 0, 10));
    rig->LookAt = Ref<Transform>(target);
    auto& aim = rig->SetStage(Composer{});
    rig->UpdateCameraState(Vector3::up, -1.0f);
    const Vector3 forward = rig->State().FinalOrientation() * Vector3::forward;
    EXPECT_NEAR(Vector3::Angle(forward, Vector3(10, 0, 10)), 0.0f, 0.01f);
    EXPECT_TRUE(rig->State().hasLookAt);
    EXPECT_EQ(rig->State().referenceLookAt, Vector3(10, 0, 10));

    aim.screenX = 0.75f;
    rig->UpdateCameraState(Vector3::up, -1.0f);
    const Vector3 local = Local(Vector3(10, 0, 10));
    // Half the view width per metre of depth, about 1.155. A quarter screen is half of that, so x
    // / z comes to about 0.577.
    const float tanH = Mathf::Tan(30.0f * Mathf::Deg2Rad) * 2.0f;
    EXPECT_NEAR(local.x / local.z, 0.5f * tanH, 1e-4f) << "a quarter screen right of centre";

    aim.screenX = 0.5f;
    aim.lookaheadTime = 0.5f;
    aim.horizontalDamping = aim.verticalDamping = 0.0f;
    // The first timed step sees the target at rest, which gives the look-ahead a starting point.
    // The next one sees 0.5 m in 0.1 s, so the point lies 2.5 m ahead of 10.5, at 13.
    target->SetPosition(Vector3(10, 0, 10));
    Step(0.1f);
    target->SetPosition(Vector3(10.5f, 0, 10));
    Step(0.1f);
    EXPECT_NEAR(aim.TrackedPoint().x, 10.5f + 5.0f * 0.5f, 1e-3f) << "5 m/s for half a second ahead";
}

TEST_F(RigStageTest, ThePovAimTurnsWithItsAxesWhichWrapOrClampAndStopOnReset) {
    auto& pov = rig->SetStage(PovAim{});
    pov.horizontalAxis.accelTime = 0.0f;
    pov.horizontalAxis.maxSpeed = 100.0f;
    pov.horizontalAxis.value = 175.0f;
    pov.horizontalAxis.inputAxisValue = 1.0f;
    pov.verticalAxis.accelTime = 0.0f;
    pov.verticalAxis.maxSpeed = 1000.0f;
    pov.verticalAxis.inputAxisValue = 1.0f;
    rig->UpdateCameraState(Vector3::up, -1.0f);
    EXPECT_EQ(pov.horizontalAxis.value, 175.0f) << "no time step, no turn";
    // At 100 degrees per second the step adds 10, so 175 becomes 185 and wraps to -175. An
    // accelTime of 0 gives full speed within this one step; the vertical axis would turn by 100
    // and stops at its limit.
    Step(0.1f);
    EXPECT_NEAR(pov.horizontalAxis.value, -175.0f, 1e-3f) << "wrapped past 180";
    EXPECT_EQ(pov.verticalAxis.value, 70.0f) << "clamped";
    const Vector3 forward = rig->State().FinalOrientation() * Vector3::forward;
    EXPECT_LT(forward.y, 0.0f) << "a positive vertical value looks down";

    pov.horizontalAxis.Reset();
    EXPECT_EQ(pov.horizontalAxis.speed(), 0.0f);
    EXPECT_EQ(pov.horizontalAxis.inputAxisValue, 0.0f);
    pov.horizontalAxis.decelTime = 0.0f;
    Step(0.1f);
    EXPECT_NEAR(pov.horizontalAxis.value, -175.0f, 1e-3f);

    // Forcing a pose has to write its yaw and pitch back into the axes, or the next update would
    // turn the camera back to the old axis values.
    rig->ForceCameraPosition(Vector3::zero, Quaternion::Euler(10, 30, 0));
    EXPECT_NEAR(pov.horizontalAxis.value, 30.0f, 1e-3f);
    EXPECT_NEAR(pov.verticalAxis.value, 10.0f, 1e-3f);
}

TEST_F(RigStageTest, NoiseIsSmoothDeterministicAndFollowsItsGains) {
    auto& noise = rig->SetStage(NoiseStage{});
    noise.positionAmplitude = Vector3(0.2f, 0.2f, 0.2f);
    rig->UpdateCameraState(Vector3::up, -1.0f);
    Vector3 previous = rig->State().positionCorrection;
    float largestStep = 0.0f;
    bool moved = false;
    for (int i = 0; i < 60; ++i) {
        Step(1.0f / 60.0f);
        const Vector3 now = rig->State().positionCorrection;
        largestStep = Mathf::Max(largestStep, (now - previous).magnitude());
        moved = moved || now != previous;
        previous = now;
    }
    EXPECT_TRUE(moved);
    EXPECT_LT(largestStep, 0.05f) << "smooth from frame to frame";
    const float timeBefore = noise.noiseTime();
    // The frequency gain scales how fast noise time runs, so at 0 a step with a positive dt leaves
    // the time where it was.
    noise.frequencyGain = 0.0f;
    Step(1.0f / 60.0f);
    EXPECT_EQ(noise.noiseTime(), timeBefore);

    // A copy carries the noise time and settings along, so with no further time passing both
    // stages must give the same offset.
    NoiseStage twin = noise;
    CameraState a;
    CameraState b;
    noise.MutateCameraState(*rig, a, 0.0f);
    twin.MutateCameraState(*rig, b, 0.0f);
    EXPECT_EQ(a.positionCorrection, b.positionCorrection);
}

}  // namespace
}  // namespace engine
