#include "camera/extensions/DynaChaseCamera.h"
#include "camera/extensions/DynaChaseState.h"
#include "engine/camerarig/FramingTransposer.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float tolerance, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

/// A car body driven by hand and a chase rig that sits a fixed offset behind it, looking at it.
class DynaChaseTest : public ::testing::Test {
protected:
    DynaChaseTest() {
        car = &engine::GameObject::Create("Car").transform();
        body = &car->gameObject().AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
        chase = &engine::GameObject::Create("Rig").AddComponent<DynaChaseCamera>();
        // Shake off unless a test wants it: the laws read cleaner without it.
        chase->shakeIntensity = 0.0f;
    }

    /// Rig pose: `behind` metres back along the car's heading and `above` up, looking at the car.
    void PlaceRig() {
        const Vector3 flat = Vector3::Normalize(Vector3{car->forward().x, 0.0f, car->forward().z});
        frame.rawPosition = car->position() - flat * behind + Vector3::up * above;
        frame.rawOrientation = Quaternion::LookRotation(car->position() - frame.rawPosition, Vector3::up);
    }

    /// One frame of dt: the body moves with its velocity, the physics clock advances, the rig follows.
    bool Step(float dt = 1.0f / 60.0f) {
        car->SetPosition(car->position() + body->velocity() * dt);
        clock += dt;
        PlaceRig();
        frame.dt = dt;
        frame.physicsClock = clock;
        frame.followTarget = car;
        return chase->PostFinalStage(state, frame, result);
    }

    void Run(float seconds, float dt = 1.0f / 60.0f) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(Step(dt));
        }
    }

    Vector3 FinalPosition() const { return frame.rawPosition + result.positionCorrection; }
    Quaternion FinalOrientation() const { return frame.rawOrientation * result.orientationCorrection; }

    engine::TestWorld world;
    engine::Transform* car = nullptr;
    engine::Rigidbody* body = nullptr;
    DynaChaseCamera* chase = nullptr;
    DynaChaseState state;
    DynaChaseFrame frame;
    DynaChaseResult result;
    double clock = 0.0;
    float behind = 6.0f;
    float above = 2.0f;
};

// Cruising straight: the camera keeps the rig's view pitch and height offset, measured from a pivot
// half a wheelbase ahead of the target, and is pushed back along the view by the car length.
TEST_F(DynaChaseTest, CruisingPutsTheCameraBehindThePivotByRigDistancePlusCarLength) {
    body->SetVelocity({0.0f, 0.0f, 20.0f});
    Run(3.0f);
    const float L = 1.25f;
    const float k = L * chase->cameraForwardOffset;
    const float E = L * (chase->cameraForwardOffset + 1.0f) + 0.1f;
    const float pitch = std::atan2(above, behind);  // the rig looks down at the car
    const Vector3 view{0.0f, -std::sin(pitch), std::cos(pitch)};
    const Vector3 viewUp{0.0f, std::cos(pitch), std::sin(pitch)};
    const Vector3 expected = car->position() + Vector3::forward * k + viewUp * above - view * (behind + E);
    ExpectNear(FinalPosition(), expected, 2e-3f);
    const Vector3 look = FinalOrientation() * Vector3::forward;
    ExpectNear(look, view, 2e-3f, "the rig's own pitch is kept");
    EXPECT_NEAR((FinalOrientation() * Vector3::right).y, 0.0f, 1e-4f) << "no roll without lateral G";
}

TEST_F(DynaChaseTest, TravelDirectionIsTheNoseWhenSlowAndTheVelocityWhenFast) {
    struct Case {
        float speed;
        Vector3 heading;
    };
    for (const Case& c : {Case{0.5f, Vector3::forward}, Case{10.0f, Vector3::right}}) {
        state = DynaChaseState{};
        clock = 0.0;
        car->SetPosition(Vector3::zero);
        body->SetVelocity(Vector3::right * c.speed);
        Run(3.0f);
        ExpectNear(Vector3::Normalize(state.heading), c.heading, 2e-3f);
        if (c.speed < 1.0f) {
            EXPECT_NEAR(state.slipLean, 0.0f, 1e-6f) << "no slip while the heading stays on the nose";
        }
    }
}

// Sliding with the travel direction clockwise of the nose (seen from above) gives a negative slip:
// the lean settles at influence x SoftSaturate(2 x slip).
TEST_F(DynaChaseTest, SlideLeansTheViewByTheSaturatedSlipAngle) {
    body->SetVelocity(Vector3::right * 15.0f);
    Run(4.0f);
    const float slip = -engine::Mathf::PI / 2.0f;
    EXPECT_NEAR(state.slipLean, chase->slipDirectionInfluence * DynaChaseCamera::SoftSaturate(2.0f * slip),
                1e-3f);
    EXPECT_LT(state.slipLean, 0.0f);
}

TEST_F(DynaChaseTest, ReversingLetsTheSlipLeanDecayInsteadOfSwingingRound) {
    body->SetVelocity(Vector3::right * 15.0f);
    Run(2.0f);
    ASSERT_LT(state.slipLean, -0.2f);
    body->SetVelocity(Vector3::back * 10.0f);
    Run(2.0f);
    EXPECT_NEAR(state.slipLean, 0.0f, 1e-3f);
}

TEST_F(DynaChaseTest, BrakingPitchesDownAndPullsInAcceleratingPitchesUp) {
    body->SetVelocity({0.0f, 0.0f, 30.0f});
    Run(2.0f);
    const float cruiseDistance = (FinalPosition() - car->position()).magnitude();
    const float cruiseLook = (FinalOrientation() * Vector3::forward).y;
    struct Case {
        float acceleration;
        bool down;
    };
    for (const Case& c : {Case{-8.0f, true}, Case{4.0f, false}}) {
        DynaChaseState cruising = state;
        const double cruisingClock = clock;
        const Vector3 cruisePosition = car->position();
        for (int i = 0; i < 60; ++i) {
            body->SetVelocity(body->velocity() + Vector3::forward * (c.acceleration / 60.0f));
            ASSERT_TRUE(Step());
        }
        const float look = (FinalOrientation() * Vector3::forward).y;
        const float distance = (FinalPosition() - car->position()).magnitude();
        if (c.down) {
            EXPECT_LT(state.accelG.z, -0.3f);
            EXPECT_LT(look, cruiseLook - 0.01f) << "braking looks down";
            EXPECT_LT(distance, cruiseDistance - 0.05f) << "braking pulls the camera in";
        } else {
            EXPECT_GT(state.accelG.z, 0.1f);
            EXPECT_GT(look, cruiseLook + 0.005f) << "accelerating looks up";
            EXPECT_GT(distance, cruiseDistance + 0.05f) << "accelerating lets the camera fall back";
        }
        state = cruising;
        clock = cruisingClock;
        car->SetPosition(cruisePosition);
        body->SetVelocity({0.0f, 0.0f, 30.0f});
    }
}

// Acceleration is sampled at the physics rate: frames between physics steps reuse the sample,
// and it is read in the car's own axes (x right negated, y up, z forward).
TEST_F(DynaChaseTest, AccelerationIsSampledPerPhysicsStepInTheCarsAxes) {
    car->SetRotation(Quaternion::AngleAxis(90.0f, Vector3::up));  // nose along +x
    body->SetVelocity(Vector3::right * 10.0f);
    Run(1.0f);
    const float g = frame.gravity;
    // 0.02 s physics step, three frames over it: only the first frame samples.
    body->SetVelocity(Vector3::right * 10.0f + Vector3{0.0f, 0.0f, -0.2f} + Vector3::right * 0.1f);
    frame.dt = 0.02f / 3.0f;
    clock += 0.02;
    frame.physicsClock = clock;
    ASSERT_TRUE(chase->PostFinalStage(state, frame, result));
    const Vector3 sampled = state.rawG;
    EXPECT_NEAR(sampled.z, 0.1f / 0.02f / g, 1e-3f) << "world +x is the car's forward";
    EXPECT_NEAR(sampled.x, -(0.2f / 0.02f) / g, 1e-3f) << "world -z is the car's right, and x is negated";
    const Vector3 jerk = state.jerk;
    body->SetVelocity(Vector3::right * 50.0f);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(chase->PostFinalStage(state, frame, result));
        EXPECT_EQ(state.rawG, sampled);
        EXPECT_EQ(state.jerk, jerk);
    }
}

TEST_F(DynaChaseTest, PausedTimeChangesNothingAndNegativeTimeRebinds) {
    body->SetVelocity(Vector3::right * 15.0f);
    Run(1.0f);
    const DynaChaseState before = state;
    frame.dt = 0.0f;
    EXPECT_FALSE(chase->PostFinalStage(state, frame, result));
    EXPECT_EQ(state.heading, before.heading);
    EXPECT_EQ(state.slipLean, before.slipLean);
    EXPECT_EQ(state.smoothedVelocity, before.smoothedVelocity);
    EXPECT_EQ(state.channel1.elapsed, before.channel1.elapsed);
    EXPECT_EQ(state.lastFixedTime, before.lastFixedTime);

    frame.dt = -1.0f;
    EXPECT_FALSE(chase->PostFinalStage(state, frame, result));
    EXPECT_EQ(state.slipLean, 0.0f);
    ExpectNear(state.heading, Vector3::forward, 1e-6f, "heading restarts on the nose");
    EXPECT_EQ(state.smoothedVelocity, body->velocity());
    EXPECT_EQ(state.lastFixedTime, clock);
}

TEST_F(DynaChaseTest, ANewFollowTargetRebindsTheRecord) {
    body->SetVelocity(Vector3::right * 15.0f);
    Run(1.0f);
    engine::Transform& other = engine::GameObject::Create("Other").transform();
    other.gameObject().AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    frame.followTarget = &other;
    frame.dt = 1.0f / 60.0f;
    chase->PostFinalStage(state, frame, result);
    EXPECT_EQ(state.followTarget.Get(), &other);
    EXPECT_EQ(state.carTransform.Get(), &other);
    EXPECT_EQ(state.smoothedSpeed, 0.0f);
}

TEST_F(DynaChaseTest, MissingBodyOrBrokenRigPoseLeavesTheRigAlone) {
    body->SetVelocity(Vector3::forward * 10.0f);
    Run(0.5f);
    engine::Transform& bare = engine::GameObject::Create("Bare").transform();
    frame.followTarget = &bare;
    EXPECT_FALSE(chase->PostFinalStage(state, frame, result)) << "a target without a body";

    frame.followTarget = car;
    Run(0.2f);
    const DynaChaseResult kept = result;
    frame.rawPosition.x = std::numeric_limits<float>::quiet_NaN();
    frame.dt = 1.0f / 60.0f;
    EXPECT_FALSE(chase->PostFinalStage(state, frame, result));
    EXPECT_EQ(result.positionCorrection, kept.positionCorrection);
}

// An origin shift moves car, body and rig by the same jump: the chase pose moves with them and
// nothing in the record sees a jump (velocities, G, jerk and spring carry on as before).
TEST_F(DynaChaseTest, AWarpMovesThePoseByTheJumpAndNothingElse) {
    chase->shakeIntensity = 1.0f;
    auto drive = [this](bool warp) {
        state = DynaChaseState{};
        clock = 0.0;
        car->SetPosition(Vector3::zero);
        car->SetRotation(Quaternion::identity);
        std::vector<Vector3> corrections;
        const Vector3 jump{-1000.0f, 0.0f, 500.0f};
        for (int i = 0; i < 150; ++i) {
            const float t = static_cast<float>(i) / 60.0f;
            body->SetVelocity({6.0f * std::sin(t), 0.5f * std::cos(3.0f * t), 25.0f + 3.0f * t});
            if (warp && i == 80) {
                car->SetPosition(car->position() + jump);
            }
            EXPECT_TRUE(Step());
            corrections.push_back(result.positionCorrection);
        }
        return corrections;
    };
    const std::vector<Vector3> plain = drive(false);
    const DynaChaseState plainState = state;
    const std::vector<Vector3> warped = drive(true);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ExpectNear(warped[i], plain[i], 2e-3f);
    }
    EXPECT_NEAR(state.springPosition, plainState.springPosition, 1e-4f);
    ExpectNear(state.jerk, plainState.jerk, 1e-3f);
    ExpectNear(state.heading, plainState.heading, 1e-5f);
}

TEST_F(DynaChaseTest, EffectStrengthBlendsFromTheRigsOwnPose) {
    body->SetVelocity(Vector3::right * 12.0f);
    frame.positionCorrection = {0.3f, -0.1f, 0.2f};
    frame.orientationCorrection = Quaternion::AngleAxis(4.0f, Vector3::up);
    chase->useDynamicFov = true;
    Run(1.0f);
    // The same record and frame at several strengths (no new physics sample, a vanishing step).
    frame.dt = 1e-7f;
    auto blend = [this](float strength, DynaChaseState& copy) {
        chase->effectStrength = strength;
        DynaChaseResult blended;
        EXPECT_TRUE(chase->PostFinalStage(copy, frame, blended));
        return blended;
    };
    DynaChaseState fullState = state;
    const DynaChaseResult full = blend(1.0f, fullState);
    const Vector3 fullPosition = frame.rawPosition + full.positionCorrection;
    const Vector3 rigOwn = frame.rawPosition + frame.positionCorrection;
    ASSERT_GT((fullPosition - rigOwn).magnitude(), 0.5f);
    ASSERT_GT(full.fieldOfViewDelta, 0.0f);
    for (float strength : {0.0f, 0.25f, 0.5f}) {
        DynaChaseState copy = state;
        const DynaChaseResult blended = blend(strength, copy);
        ExpectNear(frame.rawPosition + blended.positionCorrection,
                   rigOwn + (fullPosition - rigOwn) * strength, 1e-3f);
        EXPECT_NEAR(blended.fieldOfViewDelta, strength * full.fieldOfViewDelta, 1e-4f);
    }
    DynaChaseState copy = state;
    const DynaChaseResult none = blend(0.0f, copy);
    ExpectNear(none.positionCorrection, frame.positionCorrection, 1e-5f, "strength 0 keeps the rig pose");
    EXPECT_LT(Quaternion::Angle(none.orientationCorrection, frame.orientationCorrection), 0.05f);
}

TEST_F(DynaChaseTest, FieldOfViewOffsetNeverFallsBelowTheDecreaseClamp) {
    chase->useDynamicFov = true;
    chase->dynamicFovGain = 0.0f;  // only the acceleration part: braking wants a narrower lens
    for (float clamp : {0.0f, 3.0f}) {
        chase->fovDecreaseClamp = clamp;
        state = DynaChaseState{};
        clock = 0.0;
        body->SetVelocity(Vector3::forward * 40.0f);
        Run(0.5f);
        float lowest = 1e9f;
        for (int i = 0; i < 120; ++i) {
            body->SetVelocity(body->velocity() - Vector3::forward * (15.0f / 60.0f));
            ASSERT_TRUE(Step());
            lowest = std::min(lowest, state.fovOffset);
        }
        EXPECT_NEAR(lowest, -clamp, 1e-4f) << clamp;
    }
    chase->useDynamicFov = false;
    ASSERT_TRUE(Step());
    EXPECT_EQ(result.fieldOfViewDelta, 0.0f);
    EXPECT_EQ(state.fovOffset, 0.0f);
}

// A vertical jerk kicks the spring, which pushes the camera along its up and settles back.
TEST_F(DynaChaseTest, VerticalJerkBouncesTheCameraAndTheSpringSettles) {
    body->SetVelocity(Vector3::forward * 20.0f);
    Run(1.0f);
    body->SetVelocity(Vector3::forward * 20.0f + Vector3::up * 3.0f);
    ASSERT_TRUE(Step());
    body->SetVelocity(Vector3::forward * 20.0f);
    ASSERT_TRUE(Step());
    float largest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(Step());
        largest = std::max(largest, std::abs(state.springPosition));
    }
    EXPECT_GT(largest, 0.01f);
    Run(4.0f);
    EXPECT_NEAR(state.springPosition, 0.0f, 1e-3f);
}

// Forcing the camera to a pose restarts the sustained-slope filter from nothing.
TEST_F(DynaChaseTest, ForcedPositionRestartsTheSustainedSlopeOffset) {
    chase->stabilizeSustainedSlopes = true;
    frame.framing.hasStages = true;
    frame.framing.followIsLookAt = true;
    frame.framing.composerTrackedOffset = {0.0f, 1.0f, 2.0f};
    frame.framing.cameraDistance = 6.0f;
    car->SetRotation(Quaternion::AngleAxis(-10.0f, Vector3::right));  // climbing 10 degrees
    body->SetVelocity(car->forward() * 20.0f);
    Run(3.0f);
    EXPECT_GT(state.steadyTime, 0.75f);
    const float built = state.slopeLag2.magnitude();
    ASSERT_GT(built, 0.05f);
    chase->OnForceCameraPosition();
    ASSERT_TRUE(Step());
    EXPECT_LT(state.slopeLag2.magnitude(), 0.01f * built);
    EXPECT_EQ(state.slopeGeneration, chase->generation());

    chase->stabilizeSustainedSlopes = false;
    ASSERT_TRUE(Step());
    EXPECT_EQ(state.slopeLag2, Vector3::zero);
}

// On a real rig the extension takes over the pose at the final stage only and widens the lens;
// forcing the rig's position reaches it.
TEST(DynaChaseOnARig, RebuildsThePoseAtTheFinalStageAndWidensTheLens) {
    engine::TestWorld world(1.0 / 50.0);
    engine::GameObject& carObject = engine::GameObject::Create("Car");
    auto& body = carObject.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity({0.0f, 0.0f, 25.0f});
    engine::GameObject& rigObject = engine::GameObject::Create("RaceRig");
    auto& camera = rigObject.AddComponent<engine::VirtualCamera>();
    engine::FramingTransposer framing;
    framing.cameraDistance = 6.0f;
    framing.xDamping = framing.yDamping = framing.zDamping = 0.0f;
    camera.SetStage(framing);
    camera.Follow = &carObject.transform();
    auto& chase = rigObject.AddComponent<DynaChaseCamera>();
    chase.useDynamicFov = true;
    const float lens = camera.lens.fieldOfView;
    for (int i = 0; i < 100; ++i) {
        world.Frame();
        camera.UpdateCameraState(Vector3::up, 0.02f);
    }
    const engine::CameraState& state = camera.State();
    EXPECT_GT(state.lens.fieldOfView, lens + 5.0f) << "speed widens the lens";
    EXPECT_EQ(camera.lens.fieldOfView, lens) << "the rig's own lens setting is untouched";
    // The rig alone would sit 6 m behind; the chase pushes it back by the car length, from a pivot
    // half a wheelbase ahead (no car: 1.25 m half wheelbase).
    const float behind = carObject.transform().position().z - state.FinalPosition().z;
    EXPECT_NEAR(behind, 6.0f + (1.25f * 1.5f + 0.1f) - 1.25f * 0.5f, 0.02f);
    const int before = chase.generation();
    camera.ForceCameraPosition(state.FinalPosition(), state.FinalOrientation());
    EXPECT_EQ(chase.generation(), before + 1);
}

TEST(DynaChaseCamera, HalfWheelbaseWithoutACarIsOneAndAQuarterMetres) {
    EXPECT_EQ(DynaChaseCamera::HalfWheelbase(nullptr), 1.25f);
}

}  // namespace
}  // namespace zephrin
