/*
 * Checks the soft collision that pushes the player's car sideways out of a ghost car while real
 * contacts between the two are ignored. Three layers are tested: the push formula with plain
 * vectors, the reading of its settings, and the component on two bodies in a stepped world. In the
 * world tests SetUp() attaches the component to the ghost, StartPlay() starts the delay, and one
 * step with the cars apart is needed before an overlap pushes. PlaceGhost() then creates the
 * overlap, and the following FixedStep() shows the push as a change of the player's velocity.
 */
#include "replay/GhostSoftCollision.h"

#include "car/CarController.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

// The expected velocity changes are the acceleration times this step: 20 m/s² x 0.02 s = 0.4 m/s.
constexpr float kStep = 0.02f;
/// Car bodies 2 m wide, 1.5 m tall and 4 m long: side by side at less than 2 m they overlap
/// sideways, which is their shallowest way apart.
const Vector3 kBodySize(2.0f, 1.5f, 4.0f);

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// GoogleTest accepts only letters, digits and underscores in parameter names. Only spaces are
// replaced here, so a case name must not contain hyphens or other punctuation: "deep overlap
// capped" becomes deep_overlap_capped.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& tested) {
    std::string name = tested.param.name;
    for (char& ch : name) {
        ch = ch == ' ' ? '_' : ch;
    }
    return name;
}

// ---- The push formula ----------------------------------------------------------------------------

struct PushCase {
    const char* name;
    // The way the player's car leaves the ghost. It may slant, point straight up or be zero; the
    // push itself has to come out horizontal.
    Vector3 direction;
    float depth;
    Vector3 playerPosition;
    Vector3 ghostPosition;
    Vector3 playerVelocity;
    Vector3 ghostVelocity;
    // An acceleration in m/s², so no mass enters it.
    Vector3 expected;
};

// GoogleTest finds this overload through the namespace of its argument and prints the name instead
// of the raw bytes of the struct.
void PrintTo(const PushCase& c, std::ostream* out) {
    *out << c.name;
}

class PushAccelerationTest : public ::testing::TestWithParam<PushCase> {};

TEST_P(PushAccelerationTest, IsASidewaysSpringAndDamperCappedAtTheMaximum) {
    const PushCase& c = GetParam();
    // The empty last argument is a default Tuning: spring 40, damping 4, cap 25. An overlap of 1 m
    // alone gives 40 and is cut to 25; one of 0.01 m closing at 30 m/s gives 0.4 + 120 and is cut
    // as well.
    const Vector3 push = GhostSoftCollision::PushAcceleration(
        c.direction, c.depth, c.playerPosition, c.ghostPosition, c.playerVelocity, c.ghostVelocity, {});
    ExpectNear(push, c.expected, 1e-4f);
    EXPECT_LE(push.magnitude(), 25.0f + 1e-4f);
}

const Vector3 kLeft(-1.0f, 0.0f, 0.0f);
const Vector3 kUp(0.0f, 1.0f, 0.0f);
const Vector3 kAt(0.0f, 0.0f, 0.0f);
// A ghost standing here is to the player's right, which makes kLeft the way out.
const Vector3 kRight(1.5f, 0.0f, 0.0f);
const Vector3 kStill(0.0f, 0.0f, 0.0f);

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Overlaps, PushAccelerationTest,
    ::testing::Values(
        PushCase{"spring only", kLeft, 0.1f, kAt, kRight, kStill, kStill, {-4.0f, 0.0f, 0.0f}},
        // Player moving 2 m/s into the ghost: 0.1 x 40 + 2 x 4.
        PushCase{"closing speed damped", kLeft, 0.1f, kAt, kRight, {2.0f, 0.0f, 0.0f}, kStill, {-12.0f, 0.0f, 0.0f}},
        // Only the difference counts: both moving alike close nothing.
        PushCase{"moving together", kLeft, 0.1f, kAt, kRight, {9.0f, 0.0f, 3.0f}, {9.0f, 0.0f, 3.0f}, {-4.0f, 0, 0}},
        PushCase{"opening speed not damped", kLeft, 0.1f, kAt, kRight, {-3.0f, 0.0f, 0.0f}, kStill, {-4.0f, 0, 0}},
        PushCase{"deep overlap capped", kLeft, 1.0f, kAt, kRight, kStill, kStill, {-25.0f, 0.0f, 0.0f}},
        PushCase{"fast closing capped", kLeft, 0.01f, kAt, kRight, {30.0f, 0.0f, 0.0f}, kStill, {-25.0f, 0, 0}},
        // The vertical part is dropped and the rest made unit again.
        PushCase{"slanted direction flattened", {-0.6f, 0.8f, 0.0f}, 0.1f, kAt, kRight, kStill, kStill, {-4, 0, 0}},
        PushCase{"straight up uses the offset", kUp, 0.2f, {0.0f, 1.0f, -3.0f}, kAt, kStill, kStill, {0, 0, -8.0f}},
        PushCase{"straight down uses the offset", -kUp, 0.2f, {3.0f, -1.0f, 4.0f}, kAt, kStill, kStill,
                 {4.8f, 0.0f, 6.4f}},
        // A flat part of length 0.005 is below the 0.01 threshold: the offset decides.
        PushCase{"nearly vertical uses the offset", {0.005f, 1.0f, 0.0f}, 0.1f, {0.0f, 0.0f, 2.0f}, kAt, kStill,
                 kStill, {0.0f, 0.0f, 4.0f}},
        PushCase{"straight above at the same place", kUp, 0.5f, {0.0f, 1.2f, 0.0f}, kAt, kStill, kStill, kStill},
        PushCase{"no direction and no offset", kStill, 0.5f, kAt, kAt, {5.0f, 0.0f, 0.0f}, kStill, kStill}),
    CaseName<PushCase>);
// clang-format on

// ---- Settings --------------------------------------------------------------------------------------

TEST(GhostSoftCollisionTuningTest, TakesTheRaceSettingsAndReplacesUnusableValues) {
    RaceSettings settings;
    {
        // The block ends this capture before the second one starts, so each sees only the messages
        // of its own From() call.
        engine::LogCapture log;
        const GhostSoftCollision::Tuning defaults = GhostSoftCollision::Tuning::From(settings);
        EXPECT_FLOAT_EQ(defaults.startDelay, 1.0f);
        EXPECT_FLOAT_EQ(defaults.springAcceleration, 40.0f);
        EXPECT_FLOAT_EQ(defaults.damping, 4.0f);
        EXPECT_FLOAT_EQ(defaults.maxAcceleration, 25.0f);
        EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "GhostSoftCollision"));
    }
    settings.GhostCollisionStartDelay = -2.0f;
    settings.GhostCollisionSpringAcceleration = 10.0f;
    // Every ordering comparison with NaN is false, so a check for values below zero would not
    // catch it.
    settings.GhostCollisionDamping = std::numeric_limits<float>::quiet_NaN();
    settings.GhostCollisionMaxAcceleration = -5.0f;
    engine::LogCapture log;
    const GhostSoftCollision::Tuning tuning = GhostSoftCollision::Tuning::From(settings);
    EXPECT_FLOAT_EQ(tuning.startDelay, -2.0f) << "a negative delay is clamped when play begins, not replaced";
    EXPECT_FLOAT_EQ(tuning.springAcceleration, 10.0f);
    EXPECT_FLOAT_EQ(tuning.damping, 4.0f);
    EXPECT_FLOAT_EQ(tuning.maxAcceleration, 25.0f) << "a negative cap would pull the car into the ghost";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "GhostSoftCollision.Setup: GhostCollisionDamping is nan, 4 is used instead."));
    EXPECT_TRUE(
        log.Has(engine::LogLevel::Error,
                "GhostSoftCollision.Setup: GhostCollisionMaxAcceleration is -5, 25 is used instead."));
    // Values that are taken as they stand must not be reported, and that includes the negative
    // delay.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "GhostCollisionStartDelay"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "GhostCollisionSpringAcceleration"));
}

// ---- Cars in a world -------------------------------------------------------------------------------

/// A player car and a ghost car as floating bodies with box colliders, in a fresh runtime with a
/// 0.02 s step. The car components stay disabled: only bodies and colliders take part.
class GhostSoftCollisionTest : public ::testing::Test {
protected:
    // The members are set up before this body, so both cars already exist when the router and the
    // physics settings are reset. The soft collision subscribes later, when a test calls SetUp().
    GhostSoftCollisionTest() {
        DataRouter::ResetForTests();
        engine::Physics::ResetSettings();
        engine::Time::SetFixedDeltaTime(kStep);
    }
    ~GhostSoftCollisionTest() override {
        DataRouter::ResetForTests();
        engine::Physics::ResetSettings();
    }

    static CarController& MakeCar(const std::string& name, Vector3 position) {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.transform().SetPosition(position);
        engine::Rigidbody& body = object.AddComponent<engine::Rigidbody>();
        // Gravity would change the velocities too, and the tests read the push from them.
        body.SetUseGravity(false);
        // The mass does not show in the expected values, because the push is an acceleration.
        body.SetMass(1200.0f);
        object.AddComponent<engine::BoxCollider>().SetSize(kBodySize);
        CarController& car = object.AddComponent<CarController>();
        car.SetEnabled(false);
        return car;
    }

    // This hides GoogleTest's own SetUp() and does not override it, because the parameters differ:
    // the framework does not call it, and a test calls it once its cars are ready. The delay is
    // written before Setup() is given the settings.
    GhostSoftCollision& SetUp(float startDelay = 1.0f) {
        settings.GhostCollisionStartDelay = startDelay;
        GhostSoftCollision& soft = ghost.gameObject().AddComponent<GhostSoftCollision>();
        soft.Setup(player, ghost, settings);
        return soft;
    }

    // The flag is true when play begins after the intro and false when it resumes from a pause.
    static void StartPlay(bool afterIntro = true) {
        DataRouter::Publish(DataType::StateRacePlay_Activated, afterIntro);
    }

    // Measured from where the player is now, since an earlier push may have moved it. Only the
    // transform is set, so the ghost's velocity stays zero and the closing speed is the player's
    // alone.
    void PlaceGhost(Vector3 offsetFromPlayer) {
        ghost.transform().SetPosition(player.transform().position() + offsetFromPlayer);
    }

    /// Runs steps until the soft collision starts pushing (the cars are apart), at most `limit`.
    int StepsUntilPushing(GhostSoftCollision& soft, int limit) {
        for (int step = 1; step <= limit; ++step) {
            world.FixedStep();
            if (soft.pushing()) {
                return step;
            }
        }
        // No step count equals -1, so a test that expects a certain step fails when the limit runs
        // out.
        return -1;
    }

    engine::Rigidbody& PlayerBody() { return *player.Rigid; }
    engine::Rigidbody& GhostBody() { return *ghost.Rigid; }

    // Declared first because MakeCar() creates its objects in this world; it is therefore also
    // destroyed last.
    engine::TestWorld world{kStep};
    RaceSettings settings;
    CarController& player = MakeCar("Player", Vector3(0.0f, 1.0f, 0.0f));
    CarController& ghost = MakeCar("Ghost", Vector3(10.0f, 1.0f, 0.0f));
};

TEST_F(GhostSoftCollisionTest, SetupIgnoresEveryPairOfTheTwoCarsIncludingChildrenAndInactiveOnes) {
    // Each car gets a second collider, on a child, before SetUp() looks for them. The mirror is
    // inactive, so a search of active objects only would miss it.
    engine::GameObject& mirror = engine::GameObject::Create("Mirror", player.transform());
    mirror.AddComponent<engine::SphereCollider>();
    mirror.SetActive(false);
    engine::GameObject& wheel = engine::GameObject::Create("Wheel", ghost.transform());
    wheel.AddComponent<engine::WheelCollider>();
    engine::GameObject& other = engine::GameObject::Create("Bystander");
    auto& bystander = other.AddComponent<engine::BoxCollider>();

    SetUp();

    const auto mine = player.gameObject().GetComponentsInChildren<engine::Collider>(true);
    const auto theirs = ghost.gameObject().GetComponentsInChildren<engine::Collider>(true);
    ASSERT_EQ(mine.size(), 2u);
    ASSERT_EQ(theirs.size(), 2u);
    for (engine::Collider* a : mine) {
        for (engine::Collider* b : theirs) {
            EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*a, *b)) << a->name() << " / " << b->name();
        }
        EXPECT_FALSE(engine::Physics::GetIgnoreCollision(*a, bystander));
    }
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(*mine[0], *mine[1]))
        << "a car's own colliders are left alone";
}

TEST_F(GhostSoftCollisionTest, ChoosesTheMainMeshColliderWhenSolidElseTheFirstSolidOne) {
    auto hull = std::make_shared<engine::Mesh>("Hull");
    hull->SetVertices(
        {{-1, 0, -2}, {1, 0, -2}, {-1, 1, -2}, {1, 1, -2}, {-1, 0, 2}, {1, 0, 2}, {-1, 1, 2}, {1, 1, 2}});
    engine::GameObject& body = engine::GameObject::Create("Body", ghost.transform());
    auto& mesh = body.AddComponent<engine::MeshCollider>();
    mesh.SetSharedMesh(hull);
    // Marks the mesh as the ghost's main collider, the one that is preferred as long as it is
    // solid.
    ghost.meshCollider = engine::Ref<engine::MeshCollider>(mesh);

    // These two do not belong to the ghost: the choice is made from the list passed in, not from
    // the car's own objects.
    auto& trigger = engine::GameObject::Create("Trigger").AddComponent<engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    auto& wheel = engine::GameObject::Create("Wheel").AddComponent<engine::WheelCollider>();
    auto& box = *ghost.gameObject().GetComponent<engine::BoxCollider>();

    EXPECT_FALSE(GhostSoftCollision::IsSolid(nullptr));
    EXPECT_FALSE(GhostSoftCollision::IsSolid(&trigger));
    EXPECT_FALSE(GhostSoftCollision::IsSolid(&wheel));
    EXPECT_FALSE(GhostSoftCollision::IsSolid(&mesh)) << "a triangle mesh has no overlap query";
    EXPECT_TRUE(GhostSoftCollision::IsSolid(&box));

    const std::vector<engine::Collider*> colliders{&trigger, &wheel, &mesh, &box};
    EXPECT_EQ(GhostSoftCollision::ChooseSolidCollider(ghost, colliders), &box) << "the mesh is not convex";
    // Only the convex flag changes here; it alone turns the mesh into a solid collider.
    mesh.SetConvex(true);
    EXPECT_EQ(GhostSoftCollision::ChooseSolidCollider(ghost, colliders), &mesh) << "the main one comes first";
    mesh.SetIsTrigger(true);
    EXPECT_EQ(GhostSoftCollision::ChooseSolidCollider(ghost, colliders), &box);
    EXPECT_EQ(GhostSoftCollision::ChooseSolidCollider(ghost, {&trigger, &wheel}), nullptr);
}

TEST_F(GhostSoftCollisionTest, ACarWithoutASolidColliderLeavesItDisabledAndUnsubscribed) {
    // A trigger is not solid, which leaves the player with no usable collider while the ghost
    // keeps its box.
    player.gameObject().GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    GhostSoftCollision& soft = SetUp(0.0f);
    EXPECT_FALSE(soft.enabled());
    EXPECT_EQ(soft.playerSolid(), nullptr);
    EXPECT_EQ(soft.ghostSolid(), ghost.gameObject().GetComponent<engine::BoxCollider>());
    EXPECT_FALSE(DataRouter::Publish(DataType::StateRacePlay_Activated, true)) << "nobody listens";
    EXPECT_FALSE(soft.activated());
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*player.gameObject().GetComponent<engine::BoxCollider>(),
                                                    *soft.ghostSolid()))
        << "contacts are ignored all the same";
}

TEST_F(GhostSoftCollisionTest, TheDelayStartsOnceWhenPlayBeginsAfterTheIntroAndAPauseDoesNotRestartIt) {
    GhostSoftCollision& soft = SetUp(1.0f);
    ASSERT_TRUE(soft.enabled());
    world.FixedStep();
    StartPlay(false);
    world.FixedStep();
    EXPECT_FALSE(soft.activated()) << "a resume from pause is not the start of play";

    StartPlay(true);
    EXPECT_TRUE(soft.activated());
    EXPECT_FLOAT_EQ(soft.remainingDelay(), 1.0f);
    // 25 steps of 0.02 s use up half of the 1 s delay.
    for (int i = 0; i < 25; ++i) {
        world.FixedStep();
    }
    EXPECT_NEAR(soft.remainingDelay(), 0.5f, 1e-4f);
    StartPlay(false);
    StartPlay(true);
    EXPECT_NEAR(soft.remainingDelay(), 0.5f, 1e-4f) << "neither a resume nor a second start restarts it";
    EXPECT_FALSE(soft.pushing());
}

TEST_F(GhostSoftCollisionTest, ANegativeDelayMeansTheFirstStepAlreadyLooksForSeparation) {
    GhostSoftCollision& soft = SetUp(-3.0f);
    // The delay of -3 becomes 0, and at 10 m the cars are already apart, so step 1 is enough.
    StartPlay();
    EXPECT_FLOAT_EQ(soft.remainingDelay(), 0.0f);
    EXPECT_EQ(StepsUntilPushing(soft, 3), 1);
}

TEST_F(GhostSoftCollisionTest, NothingIsPushedDuringTheDelayEvenWhenTheCarsOverlap) {
    GhostSoftCollision& soft = SetUp(1.0f);
    StartPlay();
    for (int i = 0; i < 10; ++i) {
        world.FixedStep();
    }
    PlaceGhost(Vector3(1.5f, 0.0f, 0.0f));
    // 10 + 38 steps are 0.96 s, just short of the 1 s delay.
    for (int i = 0; i < 38; ++i) {
        world.FixedStep();
    }
    EXPECT_FALSE(soft.pushing());
    ExpectNear(PlayerBody().velocity(), Vector3::zero, 1e-5f);
    SCOPED_TRACE("the bodies pass through each other");
    ExpectNear(GhostBody().velocity(), Vector3::zero, 1e-5f);

    PlaceGhost(Vector3(5.0f, 0.0f, 0.0f));
    const int more = StepsUntilPushing(soft, 10);
    // 50 steps of delay in all, then the first step that finds the cars apart.
    EXPECT_GE(more, 1);
    // A range and not one number, because repeated floating-point steps of 0.02 may reach the end
    // of the delay slightly early or late.
    EXPECT_LE(10 + 38 + more, 52);
    EXPECT_GE(10 + 38 + more, 50);
}

TEST_F(GhostSoftCollisionTest, AGhostThatStartsInsidePushesNothingUntilTheCarsHaveBeenApartOnce) {
    PlaceGhost(Vector3(1.5f, 0.0f, 0.0f));
    GhostSoftCollision& soft = SetUp(1.0f);
    StartPlay();
    // 100 steps are 2 s, twice the delay, so it is the missing separation that holds the push
    // back.
    for (int i = 0; i < 100; ++i) {
        world.FixedStep();
    }
    EXPECT_LE(soft.remainingDelay(), 0.0f);
    EXPECT_FALSE(soft.pushing()) << "still inside the player's car after the delay";
    ExpectNear(PlayerBody().velocity(), Vector3::zero, 1e-5f);

    // With bodies 2 m wide this leaves a gap of 1 m. The step that sees it turns pushing on but
    // applies no force.
    PlaceGhost(Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(StepsUntilPushing(soft, 1), 1);
    ExpectNear(PlayerBody().velocity(), Vector3::zero, 1e-5f);

    PlaceGhost(Vector3(1.5f, 0.0f, 0.0f));
    world.FixedStep();
    // 0.5 m of overlap x 40 m/s² for one step, away from the ghost.
    ExpectNear(PlayerBody().velocity(), Vector3(-0.4f, 0.0f, 0.0f), 0.01f);
    SCOPED_TRACE("the ghost gets no force");
    ExpectNear(GhostBody().velocity(), Vector3::zero, 1e-5f);
}

struct OverlapCase {
    const char* name;
    /// Where the ghost stands from the player.
    Vector3 ghostOffset;
    /// m/s.
    Vector3 playerVelocity;
    /// The player's velocity change over one step, m/s.
    Vector3 expectedChange;
};

void PrintTo(const OverlapCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds the parameter to the existing fixture; TestWithParam would bring in a second Test base.
class GhostSoftCollisionPushTest : public GhostSoftCollisionTest,
                                   public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(GhostSoftCollisionPushTest, PushesThePlayerSidewaysOutOfTheGhostWithinTheCap) {
    const OverlapCase& c = GetParam();
    GhostSoftCollision& soft = SetUp(0.0f);
    StartPlay();
    // This step sees the cars 10 m apart and, with no delay, turns pushing on. Without it the
    // overlap below would have no effect.
    ASSERT_EQ(StepsUntilPushing(soft, 1), 1);

    PlaceGhost(c.ghostOffset);
    PlayerBody().SetVelocity(c.playerVelocity);
    world.FixedStep();
    // Subtracting the starting velocity leaves the change made by the push, which for one step is
    // at most 25 x 0.02 = 0.5 m/s.
    const Vector3 change = PlayerBody().velocity() - c.playerVelocity;
    ExpectNear(change, c.expectedChange, 0.01f);
    EXPECT_LE(change.magnitude(), 25.0f * kStep + 1e-4f);
    ExpectNear(GhostBody().velocity(), Vector3::zero, 1e-5f);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Overlaps, GhostSoftCollisionPushTest,
    ::testing::Values(
        // 0.5 m x 40 = 20 m/s².
        OverlapCase{"beside", {1.5f, 0.0f, 0.0f}, Vector3::zero, {-0.4f, 0.0f, 0.0f}},
        // 0.2 m x 40 + 2 m/s x 4 = 16 m/s².
        OverlapCase{"closing", {1.8f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {-0.32f, 0.0f, 0.0f}},
        // 1.4 m x 40 = 56 m/s², capped at 25.
        OverlapCase{"deep", {-0.6f, 0.0f, 0.0f}, Vector3::zero, {0.5f, 0.0f, 0.0f}},
        OverlapCase{"deep and closing", {0.6f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}},
        // Overlapping by 0.2 m vertically: the offset of the car positions gives the way, 8 m/s².
        OverlapCase{"on top", {0.3f, 1.3f, 0.0f}, Vector3::zero, {-0.16f, 0.0f, 0.0f}},
        OverlapCase{"straight on top", {0.0f, 1.3f, 0.0f}, Vector3::zero, Vector3::zero},
        OverlapCase{"apart", {2.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, Vector3::zero}),
    CaseName<OverlapCase>);
// clang-format on

TEST_F(GhostSoftCollisionTest, ADisabledColliderOrAMissingBodyStopsThePush) {
    GhostSoftCollision& soft = SetUp(0.0f);
    StartPlay();
    ASSERT_EQ(StepsUntilPushing(soft, 1), 1);
    PlaceGhost(Vector3(1.5f, 0.0f, 0.0f));
    // Pushing is already on and the cars overlap, so the disabled collider is what has to stop the
    // push.
    soft.ghostSolid()->SetEnabled(false);
    world.FixedStep();
    ExpectNear(PlayerBody().velocity(), Vector3::zero, 1e-5f);

    soft.ghostSolid()->SetEnabled(true);
    // Taken before the reset, because PlayerBody() dereferences the Rigid that is about to be
    // empty.
    engine::Rigidbody& body = PlayerBody();
    player.Rigid.Reset();
    world.FixedStep();
    ExpectNear(body.velocity(), Vector3::zero, 1e-5f);
    player.Rigid = engine::Ref<engine::Rigidbody>(body);
    world.FixedStep();
    // One step at 0.5 m of overlap gives about -0.4 m/s; -0.3 leaves some slack.
    EXPECT_LT(body.velocity().x, -0.3f) << "pushing again once the body is back";
}

TEST_F(GhostSoftCollisionTest, WorksOnAGhostSetUpWhileInactiveOnceItIsActivated) {
    ghost.gameObject().SetActive(false);
    GhostSoftCollision& soft = SetUp(0.0f);
    // Published while the ghost is inactive and not repeated later, so the message has to be taken
    // in even then.
    StartPlay();
    world.FixedStep();
    EXPECT_FALSE(soft.pushing()) << "an inactive ghost does nothing";
    ghost.gameObject().SetActive(true);
    ASSERT_EQ(StepsUntilPushing(soft, 1), 1);
    PlaceGhost(Vector3(1.5f, 0.0f, 0.0f));
    world.FixedStep();
    EXPECT_LT(PlayerBody().velocity().x, -0.3f);
}

TEST_F(GhostSoftCollisionTest, DestroyingTheGhostEndsTheSubscription) {
    SetUp();
    // The value false does not start play, but the result still shows that someone is listening.
    ASSERT_TRUE(DataRouter::Publish(DataType::StateRacePlay_Activated, false));
    engine::Destroy(ghost.gameObject());
    // The test does not rely on Destroy() acting at once; a frame runs before it looks for the
    // listener again.
    world.Frame();
    EXPECT_FALSE(DataRouter::Publish(DataType::StateRacePlay_Activated, true));
}

}  // namespace
}  // namespace zephrin
