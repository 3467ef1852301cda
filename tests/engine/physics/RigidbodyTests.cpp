/*
 * Checks how a rigid body answers to forces, torques, pose writes, changed settings, kinematic
 * moves and sleep, against values worked out by hand for 0.02 s steps. The fixture's tests create
 * bodies in its world, change them, advance with Steps and read the result, since forces and
 * transform writes are taken up by a step. The pose tests run a table of changes and compare the
 * reads bit for bit with a pose recomputed from Bullet's own transform. The determinism test
 * builds a separate world twice and compares the final poses as raw bytes.
 */
#include "PhysicsFixture.h"

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/Object.h"

#include <cstring>
#include <functional>
#include <vector>

namespace engine::test {
namespace {

using RigidbodyTest = PhysicsTest;

// 150 steps are 3 s, time for the drop and for the box to come to rest. Its centre ends half a box
// height above the ground's top, and the x check shows that landing does not push it sideways.
TEST_F(RigidbodyTest, FallingBoxLandsOnTheGroundAndRests) {
    StaticBox();
    Rigidbody& box = DynamicBox({0, 3, 0});
    Steps(150);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(box.velocity().magnitude(), 0.05f);
    EXPECT_NEAR(box.transform().position().x, 0.0f, 1e-3f);
}

struct ForceCase {
    ForceMode mode;
    Vector3 push;
    Vector3 expectedDeltaV;  // after one 0.02 s step, 2 kg body, no gravity
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsItsModeSays) {
    Rigidbody& body = DynamicBox({0, 10, 0}, 2.0f);
    body.SetUseGravity(false);
    // Gravity is already off, so this step leaves the velocity at zero and the velocity read at
    // the end is the change made by the push alone.
    Steps(1);
    body.AddForce(GetParam().push, GetParam().mode);
    Steps(1);
    const Vector3 v = body.velocity();
    EXPECT_NEAR(v.x, GetParam().expectedDeltaV.x, 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
}

// The four results for a push of 10 on 2 kg over 0.02 s: Force gives 10 * 0.02 / 2 = 0.1,
// Acceleration leaves out the mass and gives 10 * 0.02 = 0.2, Impulse leaves out the time and
// gives 10 / 2 = 5, and VelocityChange leaves out both and gives 10.
INSTANTIATE_TEST_SUITE_P(AllModes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, {10, 0, 0}, {0.1f, 0, 0}},
                                           ForceCase{ForceMode::Acceleration, {10, 0, 0}, {0.2f, 0, 0}},
                                           ForceCase{ForceMode::Impulse, {10, 0, 0}, {5.0f, 0, 0}},
                                           ForceCase{ForceMode::VelocityChange, {10, 0, 0}, {10.0f, 0, 0}}));

// 50 N on 1 kg adds 50 * 0.02 = 1 m/s in the first step. If the force were still there in the
// other two steps, the velocity would reach 3 m/s.
TEST_F(RigidbodyTest, ForcesLastOneStepOnly) {
    Rigidbody& body = DynamicBox({0, 10, 0}, 1.0f);
    body.SetUseGravity(false);
    body.AddForce({50, 0, 0});
    Steps(3);
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-4f);
}

// The rotation is written on the transform and read from both the body and the transform after a
// step, so it makes the round trip through Bullet's form. The position must come through unchanged
// as well.
TEST_F(RigidbodyTest, PoseSetThroughOurRotationReadsBackTheSame) {
    Rigidbody& body = DynamicBox({1, 2, 3});
    body.SetUseGravity(false);
    const Quaternion rotation = Quaternion::Euler(10, 70, -30);
    body.transform().SetRotation(rotation);
    Steps(1);
    EXPECT_TRUE(Quaternion::Approximately(body.rotation(), rotation));
    EXPECT_TRUE(Quaternion::Approximately(body.transform().rotation(), rotation));
    EXPECT_NEAR((body.position() - Vector3(1, 2, 3)).magnitude(), 0.0f, 1e-5f);
}

/// A change to a body between two reads of its pose; `step` runs one fixed step.
struct PoseChange {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other entries.
    const char* name;
    std::function<void(Rigidbody&, const std::function<void()>& step)> apply;
};

class PoseReadTest : public PhysicsTest, public ::testing::WithParamInterface<PoseChange> {
protected:
    /// The pose worked out of Bullet's transform afresh, to hold the reads against.
    static void Fresh(const Rigidbody& body, Vector3& position, Quaternion& rotation) {
        // Bullet keeps a body's transform at its centre of mass, while our position is the
        // object's origin. The origin is found by taking the turned centre offset away, which is
        // why the rotation has to be worked out first.
        const btTransform& pose = body.state()->rigid->getWorldTransform();
        rotation = detail::FromBt(pose.getRotation());
        position = detail::FromBt(pose.getOrigin()) - rotation * body.state()->com;
    }
};

// Comparing bytes is stricter than a tolerance or ==, as 0.0 and -0.0 count as different. A pose
// that is only nearly right, such as one from a moment before, cannot pass.
bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Reads between two steps may be answered from the last one; every change to the body must show.
TEST_P(PoseReadTest, ReadsFollowEveryChangeOfTheBody) {
    // The uneven box, the centre away from the origin and the spin together with a velocity make
    // each step change both position and rotation, so neither can be out of date unnoticed.
    Rigidbody& body = DynamicBox({1, 2, 3}, 5.0f, {1, 0.5f, 2});
    body.SetUseGravity(false);
    body.SetCenterOfMass({0.3f, -0.2f, 0.5f});
    body.SetAngularVelocity({0.4f, 1.1f, -0.3f});
    body.SetVelocity({2, 0, 1});
    Steps(3);
    // These three reads come just before the change on purpose: a pose kept from them would be the
    // stale answer that the later checks catch.
    const Vector3 before = body.position();
    const Quaternion turnedBefore = body.rotation();
    (void)body.worldCenterOfMass();
    GetParam().apply(body, [this] { Steps(1); });
    Vector3 position;
    Quaternion rotation;
    Fresh(body, position, rotation);
    EXPECT_TRUE(SameBits(body.position(), position));
    EXPECT_TRUE(SameBits(body.rotation(), rotation));
    // Position plus turned centre has to be worked out in this same way by the body, since another
    // order of operations may differ in the last bit.
    EXPECT_TRUE(SameBits(body.worldCenterOfMass(), position + rotation * body.centerOfMass()));
    // Without this, a change that left the pose alone would pass even if the reads never followed
    // the body.
    EXPECT_FALSE(SameBits(position, before) && SameBits(rotation, turnedBefore)) << "the change moved nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PoseReadTest,
    ::testing::Values(
        PoseChange{"Step", [](Rigidbody&, const std::function<void()>& step) { step(); }},
        PoseChange{"SetPosition", [](Rigidbody& b, const std::function<void()>&) { b.SetPosition({-4, 1, 7}); }},
        PoseChange{"SetPositionTwice",  // the second keeps the first's matrix bit for bit
                   [](Rigidbody& b, const std::function<void()>&) {
                       b.SetPosition({-4, 1, 7});
                       (void)b.position();
                       // Only the origin differs from the pose read just above, as the rotation
                       // stays the same. Spotting a change by the rotation alone would still
                       // answer (-4, 1, 7).
                       b.SetPosition({6, 1, -2});
                   }},
        PoseChange{"SetRotation", [](Rigidbody& b, const std::function<void()>&) { b.SetRotation(Quaternion::Euler(0, 90, 0)); }},
        PoseChange{"CentreOfMass",
                   [](Rigidbody& b, const std::function<void()>& step) {
                       b.SetCenterOfMass({-0.4f, 0.1f, -0.6f});
                       // With no velocity and gravity off, the step brings no motion of its own,
                       // so the new centre is what the reads have to take up.
                       b.SetAngularVelocity(Vector3::zero);
                       b.SetVelocity(Vector3::zero);
                       step();
                   }},
        PoseChange{"SpinInPlace",
                   [](Rigidbody& b, const std::function<void()>& step) {
                       // With the centre at the object's origin, a spin leaves the position where
                       // it is. The last step then changes only the rotation, by 3 * 0.02 = 0.06
                       // rad, the reverse of the SetPositionTwice case.
                       b.SetCenterOfMass(Vector3::zero);
                       step();
                       b.SetVelocity(Vector3::zero);
                       b.SetAngularVelocity({0, 3, 0});
                       (void)b.position();
                       step();
                   }},
        PoseChange{"TransformWrite",
                   [](Rigidbody& b, const std::function<void()>& step) {
                       // Written on the transform and not on the body, so it reaches the body
                       // through the step that follows.
                       b.transform().SetPosition({0, 5, 0});
                       step();
                   }}),
    [](const ::testing::TestParamInfo<PoseChange>& p) { return std::string(p.param.name); });

TEST_F(RigidbodyTest, TorqueAboutUpTurnsForwardTowardsRightLikeAngleAxis) {
    Rigidbody& body = DynamicBox({0, 10, 0});
    body.SetUseGravity(false);
    body.SetAngularDrag(0.0f);
    body.AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    Steps(10);
    const Vector3 forward = body.transform().forward();
    EXPECT_GT(forward.x, 0.1f);
    const Vector3 expected = Quaternion::AngleAxis(0.2f * Mathf::Rad2Deg, Vector3::up) * Vector3::forward;
    EXPECT_NEAR((forward - expected).magnitude(), 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, OffCentreForceSpinsAndPointVelocityFollows) {
    Rigidbody& body = DynamicBox({0, 10, 0});
    body.SetUseGravity(false);
    // The arm from the centre is (1, 0, 0) and the push (0, 0, 1), so the torque arm x push is (0,
    // -1, 0).
    body.AddForceAtPosition({0, 0, 1}, {1, 10, 0}, ForceMode::Impulse);
    Steps(1);
    // A push forward on the right side turns the body to the left (about -Y).
    EXPECT_LT(body.angularVelocity().y, 0.0f);
    // A point moves with the body's velocity plus spin x arm. With a spin of -w about Y and an arm
    // of +1 along X, that adds +w to z.
    const Vector3 atRight = body.GetPointVelocity(body.worldCenterOfMass() + Vector3::right);
    EXPECT_GT(atRight.z, body.velocity().z);
}

struct SettingCase {
    const char* name;
    std::function<void(Rigidbody&)> change;
    /// Checked one step after the change, given the body's position and velocity just before it.
    std::function<void(const Rigidbody&, Vector3 position, Vector3 velocity)> check;
};

// A body's new settings count from the very next step, also when nothing else in the world changed
// and when another body moves in the same step.
TEST_F(RigidbodyTest, NewSettingsCountFromTheNextStep) {
    // Each check is set so that the old setting would fail it. At 4 kg, 8 N gives 8 * 0.02 / 4 =
    // 0.04 m/s, where 1 kg would give 0.16; the moved body then travels 0.04 * 0.02 = 0.0008 m
    // from x = 3.
    const SettingCase cases[] = {
        {"heavier",
         [](Rigidbody& b) {
             b.SetMass(4.0f);
             b.AddForce({8, 0, 0});
         },
         [](const Rigidbody& b, Vector3, Vector3) { EXPECT_NEAR(b.velocity().x, 0.04f, 1e-4f); }},
        {"made kinematic", [](Rigidbody& b) { b.SetIsKinematic(true); },
         [](const Rigidbody& b, Vector3 position, Vector3) { EXPECT_NEAR(b.position().y, position.y, 1e-6f); }},
        {"gravity off", [](Rigidbody& b) { b.SetUseGravity(false); },
         [](const Rigidbody& b, Vector3, Vector3 velocity) { EXPECT_NEAR(b.velocity().y, velocity.y, 1e-6f); }},
        {"centre of mass off to the side",
         [](Rigidbody& b) {
             b.SetCenterOfMass({1, 0, 0});
             // 5 rad/s for one step is 0.1 rad, which carries the origin about 0.1 m around a
             // centre 1 m away. Turning about the old centre would not move it sideways at all.
             b.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
         },
         [](const Rigidbody& b, Vector3 position, Vector3) {
             const Vector3 moved = b.position() - position;
             EXPECT_GT(Vector3(moved.x, 0, moved.z).magnitude(), 0.05f) << "turned about its new centre";
         }},
        {"moved and heavier",
         [](Rigidbody& b) {
             b.transform().SetPosition({3, 10, 0});
             b.SetMass(4.0f);
             b.AddForce({8, 0, 0});
         },
         [](const Rigidbody& b, Vector3, Vector3) {
             EXPECT_NEAR(b.velocity().x, 0.04f, 1e-4f);
             EXPECT_NEAR(b.position().x, 3.0008f, 1e-4f);
         }},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody& body = DynamicBox({0, 10, 0}, 1.0f, Vector3::one, "Crate");
        Rigidbody& other = DynamicBox({20, 10, 0}, 1.0f, Vector3::one, "Other");
        // The bodies are stepped before the change, so the setting has to reach a body already
        // being simulated and falling, not one just created.
        Steps(2);
        const Vector3 position = body.position();
        const Vector3 velocity = body.velocity();
        c.change(body);
        other.AddForce({0, 50, 0});
        Steps(1);
        c.check(body, position, velocity);
        // The next case creates its boxes at the same two places, so these must be gone at once or
        // they would overlap and push each other.
        DestroyImmediate(body.gameObject());
        DestroyImmediate(other.gameObject());
    }
}

TEST_F(RigidbodyTest, TransformWriteTeleportsTheBody) {
    Rigidbody& body = DynamicBox({0, 10, 0});
    body.SetUseGravity(false);
    Steps(1);
    body.transform().SetPosition({5, 6, 7});
    Steps(1);
    EXPECT_NEAR((body.position() - Vector3(5, 6, 7)).magnitude(), 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyMovesToItsTargetAndPushesABox) {
    StaticBox();
    Rigidbody& pusher = DynamicBox({-2, 0.5f, 0}, 1.0f, {1, 1, 1}, "Pusher");
    pusher.SetIsKinematic(true);
    Rigidbody& box = DynamicBox({0, 0.5f, 0}, 1.0f);
    Steps(5);
    // Each target is taken from the position reached so far, so a step has to follow each move.
    // Sixty moves of 0.05 m carry the pusher 3 m, from -2 to 1; its front meets the box after 1 m,
    // in about 20 steps.
    for (int i = 0; i < 60; ++i) {
        pusher.MovePosition(pusher.position() + Vector3(0.05f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher.position().x, 1.0f, 1e-3f);
    EXPECT_GT(box.position().x, 1.4f);
}

TEST_F(RigidbodyTest, NeverSleepingBodyStaysAwakeAndSleepCanBeForced) {
    StaticBox();
    Rigidbody& car = DynamicBox({0, 0.5f, 0}, 1.0f, Vector3::one, "Car");
    car.SetNeverSleep(true);
    // The crate is the control: it lies still under the same conditions and does fall asleep. It
    // stands 5 m away because Bullet puts touching bodies to sleep only together, and the car
    // would keep it awake.
    Rigidbody& crate = DynamicBox({5, 0.5f, 0}, 1.0f, Vector3::one, "Crate");
    Steps(200);
    EXPECT_FALSE(car.IsSleeping());
    EXPECT_TRUE(crate.IsSleeping());
    crate.WakeUp();
    EXPECT_FALSE(crate.IsSleeping());
}

// Builds a world of its own, runs it and returns seven floats per box, 42 in all. Plain numbers
// are returned because the world ends with this function. The settings are reset first so that
// values left by an earlier test cannot make two runs differ.
std::vector<float> RunScene() {
    TestWorld world(0.02);
    Physics::ResetSettings();
    std::vector<Rigidbody*> boxes;
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({50, 1, 50});
    for (int i = 0; i < 6; ++i) {
        GameObject& object = GameObject::Create("Box");
        // Boxes alternate between x = 0 and 0.3 and are each turned 17 degrees more than the one
        // below; box 3 starts at (0.3, 4.3, 0), turned 51 degrees. The uneven pile gives many
        // contacts, where a difference in solving order would show.
        object.transform().SetPosition({0.3f * static_cast<float>(i % 2), 1.0f + 1.1f * static_cast<float>(i), 0});
        object.transform().SetRotation(Quaternion::Euler(0, 17.0f * static_cast<float>(i), 5));
        object.AddComponent<BoxCollider>();
        boxes.push_back(&object.AddComponent<Rigidbody>());
    }
    for (int step = 0; step < 120; ++step) {
        world.FixedStep();
    }
    std::vector<float> poses;
    for (Rigidbody* body : boxes) {
        const Vector3 p = body->position();
        const Quaternion q = body->rotation();
        poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return poses;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsGiveBitIdenticalPoses) {
    const std::vector<float> first = RunScene();
    const std::vector<float> second = RunScene();
    // Has to stop the test on a mismatch, because the comparison below reads first.size() floats
    // from both vectors.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(float)));
}

}  // namespace
}  // namespace engine::test
