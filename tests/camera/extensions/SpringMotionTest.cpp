/*
 * Checks spring-driven sway and hits, first on the bare spring and motion law, then on the
 * components that add them to cameras, a driver and a HUD. The law turns car acceleration into
 * spring targets and a hit into velocity kicks. The component tests change a rigid body's velocity
 * frame by frame, let the world run, and read the resulting local poses. Components need a car
 * body to move anything, and must tell their own last pose from one set by others.
 */
#include "camera/extensions/AdditiveCameraMotion.h"
#include "camera/extensions/DriverBodyMotion.h"
#include "camera/extensions/ImpactCameraMotion.h"
#include "camera/extensions/ImpactHudMotion.h"
#include "camera/extensions/SpringMotion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

TEST(MotionSpring, SettlesOnItsTargetAndClampsToTheLimit) {
    MotionSpring spring;
    // Ten seconds are ample for the spring to settle, so the position is compared with the target
    // itself and not with a point on the way.
    for (int i = 0; i < 600; ++i) {
        spring.Step(0.3f, 80.0f, 10.0f, 1.0f / 60.0f);
    }
    EXPECT_NEAR(spring.position, 0.3f, 1e-4f);
    // The clamp changes the position at once, from 0.3 to exactly 0.1, without another step.
    spring.Limit(0.1f);
    EXPECT_EQ(spring.position, 0.1f);
}

// A second hit while the first still softens the damping adds its kick to the springs' velocities
// and the softer damping lasts hitDampingDuration from the second hit.
TEST(ImpactMotionLaw, AHitDuringAHitAddsUpAndRestartsTheSoftDamping) {
    ImpactMotionLaw law;
    // No shake, so the springs answer to the hits alone and their velocities can be predicted.
    law.shakeAmount = 0.0f;
    engine::RandomGenerator random(7);
    // The same seed gives the same sequence, so replay predicts the kicks that Hit draws from
    // random.
    engine::RandomGenerator replay(7);
    law.Hit(random);
    // The draws must keep the order used by Hit: x, y, then roll. Each call uses up three numbers,
    // so kick has to be called once per Hit. Normalizing before scaling gives each push the same
    // strength in whatever direction it points.
    auto kick = [&replay, &law] {
        const float dx = replay.Range(-law.hitRandomX, law.hitRandomX);
        const float dy = replay.Range(-law.hitRandomY, law.hitRandomY) + law.hitDirectionY;
        const Vector3 direction = Vector3::Normalize({dx, dy, 0.0f});
        const float rollKick = replay.Range(-law.hitRotationForce, law.hitRotationForce);
        return std::pair{direction * law.hitPositionForce, rollKick};
    };
    const auto [first, firstRoll] = kick();
    EXPECT_NEAR(law.springX.velocity, first.x, 1e-5f);
    EXPECT_NEAR(law.springY.velocity, first.y, 1e-5f);
    EXPECT_NEAR(law.roll.velocity, firstRoll, 1e-5f);

    const float dt = 0.05f;
    law.Step(Vector3::zero, 0.0f, 0.0f, dt);
    EXPECT_NEAR(law.hitTimer, law.hitDampingDuration - dt, 1e-6f);
    // Velocities are read just before the second hit, because the step in between has already
    // changed them through spring force and damping.
    const float vx = law.springX.velocity;
    const float vRoll = law.roll.velocity;
    law.Hit(random);
    const auto [second, secondRoll] = kick();
    EXPECT_NEAR(law.springX.velocity, vx + second.x, 1e-4f);
    EXPECT_NEAR(law.roll.velocity, vRoll + secondRoll, 1e-4f);
    // The timer is set back to the full duration; the time left from the first hit isn't added.
    EXPECT_EQ(law.hitTimer, law.hitDampingDuration);

    // Soft damping for the whole duration after the second hit, then the full damping again.
    auto expectStep = [&law, dt](float dampingUsed) {
        const MotionSpring before = law.springX;
        law.Step(Vector3::zero, 0.0f, 0.0f, dt);
        // The spring force enters the velocity first, then the decay acts on the sum. The target
        // is 0 because there is no acceleration. The exponential form never flips the velocity's
        // sign, however large the damping.
        const float expected = (before.velocity + (0.0f - before.position) * law.springStrength * dt) *
                               std::exp(-dampingUsed * dt);
        EXPECT_NEAR(law.springX.velocity, expected, std::abs(expected) * 1e-4f + 1e-4f);
    };
    for (int i = 0; i < 4; ++i) {  // 0.18 s: timers 0.18, 0.13, 0.08, 0.03 are positive
        expectStep(law.damping * law.hitDampingMultiplier);
    }
    // The fourth step took the timer from 0.03 to -0.02, so this one runs with full damping: the
    // timer is tested before it is reduced.
    expectStep(law.damping);
}

TEST(ImpactMotionLaw, AccelerationPushesTheSpringsTargets) {
    ImpactMotionLaw law;
    law.shakeAmount = 0.0f;
    // Different values and signs per axis show up a swapped axis. Settled positions equal the
    // targets: x is -2 * lateralForce, and y is 3 * bumpForce - 5 * accelerationForce.
    const Vector3 a{2.0f, -3.0f, 5.0f};  // right, down, forward
    for (int i = 0; i < 600; ++i) {
        law.Step(a, 0.0f, 0.0f, 1.0f / 60.0f);
    }
    EXPECT_NEAR(law.springX.position, -a.x * law.lateralForce, 1e-3f);
    EXPECT_NEAR(law.springY.position, law.bumpForce * -a.y - a.z * law.accelerationForce, 1e-3f);
    EXPECT_NEAR(law.roll.position, -a.x * law.rotationForce, 1e-3f);
}

/// A car body that coasts without gravity, and the add-ons riding on it.
class SpringMotionComponents : public ::testing::Test {
protected:
    // The 0.02 s frame must match the 0.02 factor in Accelerate; otherwise the springs would see a
    // different acceleration from the one a test asks for. Gravity is off because it would add its
    // own.
    SpringMotionComponents() : world(1.0 / 50.0) {
        carObject = &engine::GameObject::Create("Car");
        body = &carObject->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
    }
    /// Frames with the body's velocity changed by `acceleration` each second.
    void Accelerate(Vector3 acceleration, int frames) {
        // The speed carries over between calls, so a second Accelerate with the same value
        // continues the motion without a jolt.
        for (int i = 0; i < frames; ++i) {
            body->SetVelocity(body->velocity() + acceleration * 0.02f);
            world.Frame();
        }
    }

    engine::TestWorld world;
    engine::GameObject* carObject = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(SpringMotionComponents, WithoutACarBodyNothingMoves) {
    engine::Transform& parent = engine::GameObject::Create("Cockpit").transform();
    auto& impact = engine::GameObject::Create("Target", parent).AddComponent<ImpactCameraMotion>();
    auto& additive = engine::GameObject::Create("Camera", parent).AddComponent<AdditiveCameraMotion>();
    auto& driver = engine::GameObject::Create("Driver", parent).AddComponent<DriverBodyMotion>();
    auto& hud = engine::GameObject::Create("HudMotion").AddComponent<ImpactHudMotion>();
    engine::Transform& hudRect = engine::GameObject::Create("Hud").transform();
    hud.hud = &hudRect;
    for (engine::Transform* t : {&impact.transform(), &additive.transform(), &driver.transform(), &hudRect}) {
        // A pose away from the origin shows a component that resets its object instead of leaving
        // it alone.
        t->SetLocalPosition({1.0f, 2.0f, 3.0f});
    }
    Accelerate({5.0f, 0.0f, 8.0f}, 20);
    for (engine::Transform* t : {&impact.transform(), &additive.transform(), &driver.transform(), &hudRect}) {
        EXPECT_EQ(t->localPosition(), (Vector3{1.0f, 2.0f, 3.0f})) << t->gameObject().name();
        EXPECT_EQ(t->localRotation(), Quaternion::identity);
    }
}

// A pose another script gave the target between frames becomes the new base instead of being
// overwritten; disabling puts the base back while the applied pose still stands.
TEST_F(SpringMotionComponents, ImpactTargetTakesAPoseSetByOthersAsItsNewBase) {
    engine::Transform& parent = engine::GameObject::Create("Rig").transform();
    // The parent's offset of 10 shows up any mix of world and local positions.
    parent.SetPosition({10.0f, 0.0f, 0.0f});
    auto& impact = engine::GameObject::Create("Target", parent).AddComponent<ImpactCameraMotion>();
    impact.carRb = body;
    impact.shakeAmount = 0.0f;
    impact.transform().SetLocalPosition({0.0f, 1.0f, -4.0f});
    // One frame at steady speed lets the component take up its base pose before the acceleration
    // starts.
    world.Frame();
    Accelerate({0.0f, 0.0f, 20.0f}, 40);  // springs push the target up with forward acceleration
    const Vector3 moved = impact.transform().localPosition();
    EXPECT_GT(moved.y, 1.0f + 0.005f);
    // The springs move the target in x and y only, so depth must stay at the base value.
    EXPECT_NEAR(moved.z, -4.0f, 1e-4f);

    impact.transform().SetLocalPosition({0.0f, 3.0f, -6.0f});
    // A single frame hardly changes the spring, so the offset over the new base must match the old
    // one to within 0.01.
    Accelerate({0.0f, 0.0f, 20.0f}, 1);
    const Vector3 rebased = impact.transform().localPosition();
    EXPECT_NEAR(rebased.z, -6.0f, 1e-4f);
    EXPECT_NEAR(rebased.y, 3.0f + (moved.y - 1.0f), 0.01f) << "spring offset on top of the new base";

    impact.SetEnabled(false);
    // The pose is still the one the component wrote, so disabling removes the spring offset and
    // leaves the new base, not the first one.
    EXPECT_NEAR(impact.transform().localPosition().y, 3.0f, 1e-5f);
    EXPECT_NEAR(impact.transform().localPosition().z, -6.0f, 1e-5f);

    // Disabled after someone else moved the target: their pose stays.
    impact.SetEnabled(true);
    Accelerate({0.0f, 0.0f, 20.0f}, 5);
    // This write comes after the component's last frame, so on disabling the pose no longer
    // matches its own and must not be touched.
    impact.transform().SetLocalPosition({1.0f, 1.0f, 1.0f});
    impact.SetEnabled(false);
    EXPECT_EQ(impact.transform().localPosition(), (Vector3{1.0f, 1.0f, 1.0f}));
}

TEST_F(SpringMotionComponents, AdditiveMotionAddsClampedOffsetsOnTopOfTheRigsPose) {
    auto& additive = engine::GameObject::Create("Camera").AddComponent<AdditiveCameraMotion>();
    additive.carRb = body;
    additive.speedShake = 0.0f;
    world.Frame();
    // The rig puts the camera back at its pose before every frame.
    for (int i = 0; i < 150; ++i) {
        // The test plays the rig's part here. Accelerate can't be used, as the pose has to be put
        // back between frames.
        additive.transform().SetLocalPosition({0.0f, 1.2f, 0.0f});
        additive.transform().SetLocalRotation(Quaternion::identity);
        body->SetVelocity(body->velocity() + Vector3{30.0f, 0.0f, 0.0f} * 0.02f);
        world.Frame();
    }
    const Vector3 p = additive.transform().localPosition();
    EXPECT_NEAR(p.x, -additive.maxPosOffset, 1e-4f) << "hard right: the camera swings left to its limit";
    EXPECT_NEAR(p.y, 1.2f, 1e-3f);
    const Vector3 euler = additive.transform().localRotation().eulerAngles();
    // Angles above 180 are folded to negative ones, 358 to -2, so they compare with a signed
    // limit.
    const float roll = euler.z > 180.0f ? euler.z - 360.0f : euler.z;
    EXPECT_NEAR(roll, -additive.maxRotOffset, 0.05f);
}

TEST_F(SpringMotionComponents, DriverBodySwaysAboutItsRestPoseWithinTheOffsetLimit) {
    engine::Transform& seat = engine::GameObject::Create("Seat").transform();
    auto& driver = engine::GameObject::Create("Driver", seat).AddComponent<DriverBodyMotion>();
    driver.transform().SetLocalPosition({0.3f, 0.5f, 0.0f});
    driver.carRb = body;
    world.Frame();
    // Four seconds at 40 m/s² on two axes drive the offset into its limit.
    Accelerate({40.0f, 0.0f, -40.0f}, 200);  // hard braking in a hard turn
    const Vector3 offset = driver.transform().localPosition() - Vector3{0.3f, 0.5f, 0.0f};
    // The limit applies to the length of the whole offset, not to each axis. The lower bound of
    // 0.9 shows that the limit was really reached.
    EXPECT_LE(offset.magnitude(), driver.maxPositionOffset + 1e-5f);
    EXPECT_GT(offset.magnitude(), driver.maxPositionOffset * 0.9f);
    EXPECT_LT(offset.x, 0.0f) << "thrown against the turn";
    EXPECT_GT(offset.z, 0.0f) << "and forward under braking";
    const Vector3 euler = driver.transform().localRotation().eulerAngles();
    const float pitch = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
    // Pitch has a limit of its own, apart from the position's, and braking drives it to the
    // negative end.
    EXPECT_NEAR(pitch, -driver.maxPitch, 0.05f);
}

TEST_F(SpringMotionComponents, HudMovesItsRectangleInScreenUnits) {
    auto& hud = engine::GameObject::Create("HudMotion").AddComponent<ImpactHudMotion>();
    engine::Transform& rect = engine::GameObject::Create("Hud").transform();
    rect.SetLocalPosition({0.0f, 0.0f, 5.0f});
    hud.hud = &rect;
    hud.carRb = body;
    hud.shakeAmount = 0.0f;
    world.Frame();
    // Four seconds of steady 2 m/s² let the spring settle, so y can be compared with its target of
    // -2 * accelerationForce.
    Accelerate({0.0f, 0.0f, 2.0f}, 200);
    EXPECT_NEAR(rect.localPosition().y, -2.0f * hud.accelerationForce, 0.05f);
    // Depth isn't driven, so it must come through exactly equal.
    EXPECT_EQ(rect.localPosition().z, 5.0f);
}

}  // namespace
}  // namespace zephrin
