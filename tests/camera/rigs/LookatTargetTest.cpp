/*
 * Checks the cameras that turn to look at a target: the turn limits, the smoothing, the choice of
 * target, and who steps them. A follower measures its angles from a rest pose taken when it starts
 * or when ResetTracking is called, so tests that reuse the camera object put its rotation back
 * between cases. The hand-held camera uses the same look-at and adds a small sway. Results are
 * read both from the follower's own angles and from where the camera really points.
 */
#include "camera/rigs/HandHeldCam.h"
#include "camera/rigs/LookatTarget.h"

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

// One camera object and one target, which has no rigidbody, in a world that runs at 60 frames per
// second. Followers are added by the tests, since their type differs.
class LookatFixture : public ::testing::Test {
protected:
    LookatFixture()
        : world(1.0 / 60.0),
          cameraObject(engine::GameObject::Create("Camera")),
          targetObject(engine::GameObject::Create("camera1")) {}

    template <class T>
    T& AddFollower() {
        T& follower = cameraObject.AddComponent<T>();
        // Must be off before the first frame, because at start an automatic follower replaces its
        // target with the player. The range is the full width in degrees, pitch then yaw, so the
        // limits are 20 up or down and 30 to either side.
        follower.m_AutoTargetPlayer = false;
        follower.m_RotationRange = {40.0f, 60.0f};
        follower.SetTarget(&targetObject.transform());
        return follower;
    }

    /// Where the object looks, as (pitch up, yaw right) in degrees of its parent's frame.
    static Vector3 LookAngles(const engine::Transform& transform) {
        // Worked out from the forward direction, so roll has no part in it. A forward of (0.7, 0,
        // 0.7) gives pitch 0 and yaw 45. Up counts as positive here, unlike an Euler x angle.
        const Vector3 f = transform.localRotation() * Vector3::forward;
        return {std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * engine::Mathf::Rad2Deg,
                std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg, 0.0f};
    }

    engine::TestWorld world;
    engine::GameObject& cameraObject;
    engine::GameObject& targetObject;
};

// Pitch and yaw are limited separately. A target at (10, 0, 10) is 45 degrees to the right and
// stops at 30, while the one a little to the right, at 0.35 radians or about 20 degrees, is
// reached in full.
TEST_F(LookatFixture, TheTurnStaysWithinHalfTheRotationRangeEachWay) {
    struct Case {
        const char* name;
        Vector3 target;
        float pitch;
        float yaw;
    };
    const Case cases[] = {
        {"ahead", {0.0f, 0.0f, 10.0f}, 0.0f, 0.0f},
        {"a little right", {10.0f * std::tan(0.35f), 0.0f, 10.0f}, 0.0f, 0.35f * engine::Mathf::Rad2Deg},
        {"far right, yaw limit", {10.0f, 0.0f, 10.0f}, 0.0f, 30.0f},
        {"far left, yaw limit", {-30.0f, 0.0f, 10.0f}, 0.0f, -30.0f},
        {"a little up", {0.0f, 1.0f, 10.0f}, std::atan(0.1f) * engine::Mathf::Rad2Deg, 0.0f},
        {"high above, pitch limit", {0.0f, 30.0f, 10.0f}, 20.0f, 0.0f},
        {"far below, pitch limit", {0.0f, -30.0f, 10.0f}, -20.0f, 0.0f},
        {"up and right, both limits", {40.0f, 40.0f, 10.0f}, 20.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookatTarget& look = AddFollower<LookatTarget>();
        // The follow speed acts as a smoothing time, so a smaller value is quicker. With 0.05 s,
        // the 120 frames of each case are 40 times that long and the turn has settled.
        look.SetFollowSpeed(0.05f);
        targetObject.transform().SetPosition(c.target);
        world.Frame(120);
        EXPECT_NEAR(look.FollowAngles().x, c.pitch, 0.01f);
        EXPECT_NEAR(look.FollowAngles().y, c.yaw, 0.01f);
        const Vector3 seen = LookAngles(cameraObject.transform());
        EXPECT_NEAR(seen.x, c.pitch, 0.05f);
        EXPECT_NEAR(seen.y, c.yaw, 0.05f);
        // The next follower takes the camera's present rotation as its rest pose. Without the
        // reset its angles would be counted from the pose this case ended in.
        engine::DestroyImmediate(look);
        cameraObject.transform().SetLocalRotation(Quaternion::identity);
    }
}

// Straight behind is 180 degrees to either side, so the sign of the yaw is left open and its size
// alone is checked. The camera must stop at a limit and not turn over through the pitch.
TEST_F(LookatFixture, ATargetStraightBehindGivesTheYawLimitNotAFlip) {
    LookatTarget& look = AddFollower<LookatTarget>();
    look.SetFollowSpeed(0.05f);
    targetObject.transform().SetPosition({0.0f, 0.0f, -10.0f});
    world.Frame(120);
    EXPECT_NEAR(std::fabs(look.FollowAngles().y), 30.0f, 1e-3f);
    EXPECT_LE(std::fabs(look.FollowAngles().x), 20.0f + 1e-3f);
    EXPECT_NEAR(std::fabs(LookAngles(cameraObject.transform()).y), 30.0f, 0.05f);
}

// Covers the default smoothing, then the reset, which takes the current pose as the new rest and
// clears the angles together with their velocity.
TEST_F(LookatFixture, TheTurnIsSmoothedAndTheRestPoseIsTakenOnReset) {
    LookatTarget& look = AddFollower<LookatTarget>();
    targetObject.transform().SetPosition({10.0f, 0.0f, 10.0f});
    world.Frame();
    // One frame of a 1 s smooth time covers only a small part of the 30 degrees.
    EXPECT_GT(look.FollowAngles().y, 0.0f);
    EXPECT_LT(look.FollowAngles().y, 3.0f);

    // A new rest pose facing the target: from there it is straight ahead.
    cameraObject.transform().SetLocalRotation(Quaternion::Euler(0.0f, 45.0f, 0.0f));
    // The camera now faces the target at yaw 45. Angles are counted from there, so they stay at
    // zero and the camera keeps its 45 degrees, even though that is beyond 30 in the old frame.
    look.ResetTracking();
    EXPECT_EQ(look.FollowAngles(), Vector3::zero);
    EXPECT_EQ(look.FollowVelocity(), Vector3::zero);
    world.Frame(60);
    EXPECT_NEAR(look.FollowAngles().y, 0.0f, 1e-3f);
    EXPECT_NEAR(LookAngles(cameraObject.transform()).y, 45.0f, 0.01f);
}

// The setters raise negative values to zero and store the others as given.
TEST_F(LookatFixture, NegativeFollowSpeedAndTrackingSwayAreKeptAsZero) {
    HandHeldCam& cam = AddFollower<HandHeldCam>();
    cam.SetFollowSpeed(-1.0f);
    cam.SetTrackingSwayAmount(-2.0f);
    EXPECT_EQ(cam.FollowSpeed(), 0.0f);
    EXPECT_EQ(cam.TrackingSwayAmount(), 0.0f);
    cam.SetFollowSpeed(0.3f);
    cam.SetTrackingSwayAmount(0.7f);
    EXPECT_FLOAT_EQ(cam.FollowSpeed(), 0.3f);
    EXPECT_FLOAT_EQ(cam.TrackingSwayAmount(), 0.7f);
}

// Compares three followers: one left to find the player, one with the search off, and one given a
// target but with the search still on. The last shows that a target set before the start does not
// survive it.
TEST_F(LookatFixture, TheFollowerTakesThePlayerAndItsBodyWhenItStarts) {
    engine::GameObject& player = engine::GameObject::Create("PlayerCar");
    player.SetTag("Player");
    player.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    LookatTarget& automatic = cameraObject.AddComponent<LookatTarget>();
    engine::GameObject& other = engine::GameObject::Create("Other");
    LookatTarget& manual = other.AddComponent<LookatTarget>();
    manual.m_AutoTargetPlayer = false;
    manual.SetTarget(&targetObject.transform());
    engine::GameObject& third = engine::GameObject::Create("Third");
    LookatTarget& replaced = third.AddComponent<LookatTarget>();
    // The automatic search is left at its default here, which is on.
    replaced.SetTarget(&targetObject.transform());
    world.Frame();
    EXPECT_EQ(manual.Target(), &targetObject.transform());
    EXPECT_EQ(replaced.Target(), &player.transform());
    EXPECT_EQ(automatic.Target(), &player.transform());
    EXPECT_EQ(automatic.TargetRigidbody(), player.GetComponent<engine::Rigidbody>());
    // The rigidbody has to change with the target. The new target has none, so the player's must
    // not be kept, and a null target is accepted too.
    automatic.SetTarget(&targetObject.transform());
    EXPECT_EQ(automatic.TargetRigidbody(), nullptr);
    automatic.SetTarget(nullptr);
    EXPECT_EQ(automatic.Target(), nullptr);
}

// A frame includes fixed steps, so the FixedUpdate type moves in frames as well as in a single
// FixedStep. The LateUpdate type moves in frames but not in a bare fixed step, and the
// ManualUpdate type waits for the explicit call.
TEST_F(LookatFixture, EachUpdateTypeStepsOnlyInItsOwnPhase) {
    targetObject.transform().SetPosition({10.0f, 0.0f, 10.0f});
    LookatTarget& look = AddFollower<LookatTarget>();
    struct Case {
        AbstractTargetFollower::UpdateType type;
        bool movesInFrames;
        bool movesByHand;
    };
    using Type = AbstractTargetFollower::UpdateType;
    for (const Case c : {Case{Type::FixedUpdate, true, false}, Case{Type::LateUpdate, true, false},
                         Case{Type::ManualUpdate, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        look.m_UpdateType = c.type;
        look.ResetTracking();
        world.Frame(3);
        EXPECT_EQ(look.FollowAngles().y > 0.0f, c.movesInFrames);
        // Brings the angles back to zero, so that a positive yaw can come from nothing but the
        // call that follows. The few steps taken so far turn the camera very little, and the
        // target is still to the right of the new rest pose.
        look.ResetTracking();
        world.FixedStep();
        EXPECT_EQ(look.FollowAngles().y > 0.0f, c.type == Type::FixedUpdate);
        look.ResetTracking();
        look.ManualUpdate();
        EXPECT_EQ(look.FollowAngles().y > 0.0f, c.movesByHand);
        cameraObject.transform().SetLocalRotation(Quaternion::identity);
    }
}

// Once external update is on, the world's frames must not turn the camera. The owner's call turns
// it if the time is above zero and the component is enabled.
TEST_F(LookatFixture, AnExternallyUpdatedHandHeldCameraMovesOnlyWhenItsOwnerStepsIt) {
    targetObject.transform().SetPosition({10.0f, 0.0f, 10.0f});
    HandHeldCam& cam = AddFollower<HandHeldCam>();
    // One frame lets the camera start and turn a little, so the pose it takes over as its original
    // rotation is not simply the identity.
    world.Frame();
    cam.SetExternalUpdate(true);
    const Quaternion rest = cameraObject.transform().localRotation();
    EXPECT_EQ(cam.OriginalRotation(), rest);
    world.Frame(10);
    EXPECT_EQ(cameraObject.transform().localRotation(), rest);
    cam.UpdateExternal(0.0f);
    EXPECT_EQ(cameraObject.transform().localRotation(), rest);
    // An explicit call does not get past the enabled flag: a disabled camera stays still even with
    // a real time step.
    cam.SetEnabled(false);
    cam.UpdateExternal(0.02f);
    EXPECT_EQ(cameraObject.transform().localRotation(), rest);
    cam.SetEnabled(true);
    cam.UpdateExternal(0.02f);
    EXPECT_GT(cam.FollowAngles().y, 0.0f);
    EXPECT_NE(cameraObject.transform().localRotation(), rest);

    // Back to stepping itself.
    cam.SetExternalUpdate(false);
    world.Frame(5);
    EXPECT_GT(cam.FollowAngles().y, 0.0f);
}

// The target is straight ahead, so the look-at itself adds no angle and whatever is measured is
// sway.
TEST_F(LookatFixture, TheSwayIsSmallAndComesOnTopOfTheLookAt) {
    targetObject.transform().SetPosition({0.0f, 0.0f, 10.0f});
    HandHeldCam& cam = AddFollower<HandHeldCam>();
    // With no base sway the result is exactly the identity, which shows that the angles measured
    // later come from the sway.
    cam.m_BaseSwayAmount = 0.0f;
    world.Frame(30);
    EXPECT_EQ(cameraObject.transform().localRotation(), Quaternion::identity);

    cam.m_BaseSwayAmount = 0.5f;
    float largest = 0.0f;
    // Four seconds give the sway time to wander. The largest angle on either axis is kept, because
    // one frame could fall near a zero crossing.
    for (int i = 0; i < 240; ++i) {
        world.Frame();
        const Vector3 seen = LookAngles(cameraObject.transform());
        largest = std::fmax(largest, std::fmax(std::fabs(seen.x), std::fabs(seen.y)));
    }
    // The lower bound proves that there is sway at all; without it a camera standing still would
    // pass.
    EXPECT_GT(largest, 0.01f);
    // Each axis sways by at most half the amount.
    EXPECT_LE(largest, 0.25f + 1e-4f);
}

}  // namespace
}  // namespace zephrin
