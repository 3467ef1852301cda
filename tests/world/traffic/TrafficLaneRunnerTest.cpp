/*
 * Each test spawns a traffic vehicle on a short road of 50 m segments, steps the world frame by
 * frame and checks the state the vehicle reports along with the callbacks the fixture records in
 * `changes` and `freed`. A spawned vehicle stays held until the first frame places it, then
 * settles, launches and drives, so tests of driving behaviour call UntilDriving first. Collisions,
 * car resets and segment removals are raised by hand and answered at once, with no frame in
 * between. A frame is 0.02 s, which the frame counts in the loops are built on. The parameterised
 * suites walk through which vehicles a car reset frees, and the bend suite measures lane keeping
 * with the game's settings.
 */
#include "world/traffic/TrafficLaneRunner.h"
#include "world/traffic/TrafficTrailerCollision.h"

#include "tests/world/traffic/TrafficRunnerTestRoad.h"

#include "core/messages/DataRouter.h"
#include "core/services/GameLayers.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsTypes.h"
#include "core/messages/CarResetPlace.h"
#include "data/settings_records/StatesSettings.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>

namespace zephrin {
namespace {

using testing::TrafficRunnerTestRoad;

class TrafficLaneRunnerTest : public TrafficRunnerTestRoad {
protected:
    /// A static obstacle on the "Traffic" layer.
    engine::Collider& Obstacle(engine::Vector3 position) {
        // The box is 1 m deep and centred on `position`, so its near face lies 0.5 m before that
        // point along its depth.
        engine::GameObject& wall = engine::GameObject::Create("Obstacle");
        wall.SetLayer(engine::LayerMask::NameToLayer("Traffic"));
        wall.transform().SetPosition(position);
        auto& box = wall.AddComponent<engine::BoxCollider>();
        box.SetSize({3.0f, 2.0f, 1.0f});
        return box;
    }
    // Builds just the collider and the impulse, which lets a test call OnCollisionEnter with an
    // exact strength and no physical contact.
    static engine::Collision Hit(engine::Collider& other, float impulse) {
        engine::Collision collision;
        collision.collider = &other;
        collision.impulse = engine::Vector3(0.0f, 0.0f, impulse);
        return collision;
    }
};

TEST_F(TrafficLaneRunnerTest, EntersHiddenAndHeldThenStartsOnItsLaneAndLaunches) {
    engine::LevelSegment& start = Segment(1);
    TrafficLaneRunner& runner = Spawn(start, 0.2f, 15, 1, 1.8f);
    const auto* model = runner.GetComponentInChildren<engine::MeshRenderer>();
    engine::Rigidbody& body = Body(runner);
    const int32_t trafficLayer = engine::LayerMask::NameToLayer("Traffic");

    // Between activation and its first step the vehicle is at no valid place yet, so it must
    // neither touch nor be seen by anything: detection is off, the Traffic layer is excluded and
    // the model is hidden.
    EXPECT_TRUE(runner.collisionsHeld());
    EXPECT_TRUE(runner.vehicleCollisionsOff());
    EXPECT_FALSE(body.detectCollisions());
    EXPECT_TRUE(runner.GetComponent<engine::BoxCollider>()->excludeLayers().Contains(trafficLayer));
    EXPECT_FALSE(model->enabled()) << "hidden while it is put in place";
    EXPECT_EQ(runner.currentSegment(), nullptr);

    world.Frame();  // the first traffic step places it
    ASSERT_EQ(runner.currentSegment(), &start);
    // Entering the road counts as a segment change with nothing left behind, so a listener that
    // counts vehicles has to accept a null `left`.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].entered, &start);
    EXPECT_EQ(changes[0].left, nullptr);
    EXPECT_FALSE(runner.collisionsHeld());
    EXPECT_FALSE(runner.vehicleCollisionsOff());
    EXPECT_TRUE(body.detectCollisions());
    EXPECT_FALSE(runner.GetComponent<engine::BoxCollider>()->excludeLayers().Contains(trafficLayer));
    // Percent 0.2 of a 50 m segment is 10 m in. From there the lane lies 1.8 m to the right, and
    // the vehicle floats 0.5 m above the road.
    const engine::SplineSample at = start.Evaluate(0.2);
    const engine::Vector3 expected = at.position + at.right() * 1.8f + engine::Vector3::up * 0.5f;
    EXPECT_NEAR((runner.transform().position() - expected).magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::Vector3::Dot(runner.transform().forward(), at.forward), 1.0f, 1e-4f);
    EXPECT_EQ(runner.drivePhase(), 1) << "the first drive step only settles the body";
    EXPECT_FLOAT_EQ(body.velocity().magnitude(), 0.0f);

    // The loop is bounded, so a vehicle that never launches fails the assert below and does not
    // hang the test.
    for (int i = 0; i < 10 && runner.drivePhase() < 2; ++i) {
        world.Frame();
    }
    ASSERT_EQ(runner.drivePhase(), 2);
    EXPECT_NEAR(engine::Vector3::Dot(body.velocity(), runner.transform().forward()), 15.0f, 0.05f)
        << "launched at the lane speed";
    UntilDriving(runner);
    // Six frames are 0.12 s, just past the 0.1 s the model stays hidden.
    world.Frame(6);
    EXPECT_TRUE(model->enabled()) << "shown again after 0.1 s";
}

TEST_F(TrafficLaneRunnerTest, EveryActivationRaisesTheSpawnGeneration) {
    TrafficLaneRunner& runner = Spawn(Segment(1), 0.5f, 15);
    const int32_t first = runner.SpawnGeneration();
    world.Frame();
    runner.Free();
    EXPECT_EQ(runner.SpawnGeneration(), first) << "freeing alone is no new spawn";
    // A freed vehicle is reused by Setup followed by activation, the same order as a first spawn.
    // The generation tells two uses of one object apart, which its address cannot do.
    runner.Setup(Segment(2), 0.1f, 15, "Sedan", traffic, 1.8f, 1, 0.0f);
    runner.gameObject().SetActive(true);
    EXPECT_EQ(runner.SpawnGeneration(), first + 1);
}

TEST_F(TrafficLaneRunnerTest, AReversedLaneDrivesBackwardsIntoThePreviousSegmentAndIsFreedAtTheRoadsStart) {
    engine::LevelSegment& first = Segment(0);
    engine::LevelSegment& second = Segment(1);
    // The sign of the speed gives the direction: -12 means 12 m/s against the segment's own
    // direction, here on the left lane at -1.8 m.
    TrafficLaneRunner& runner = Spawn(second, 0.1f, -12, 0, -1.8f);
    EXPECT_EQ(runner.direction(), -1);
    world.Frame();
    const engine::SplineSample at = second.Evaluate(0.1);
    EXPECT_NEAR(engine::Vector3::Dot(runner.transform().forward(), at.forward), -1.0f, 1e-4f) << "turned 180 degrees";

    // It starts 5 m from the segment's beginning, under half a second at 12 m/s, so 200 frames (4
    // s) leave ample room.
    for (int i = 0; i < 200 && runner.currentSegment() == &second; ++i) {
        world.Frame();
    }
    ASSERT_EQ(runner.currentSegment(), &first);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].entered, &first);
    EXPECT_EQ(changes[1].left, &second);
    EXPECT_GT(runner.sample.percent, 0.5) << "entered at the previous segment's end";

    // The whole first segment lies ahead: 50 m at 12 m/s is a little over 4 s, against a limit of
    // 12 s.
    for (int i = 0; i < 600 && freed.empty(); ++i) {
        world.Frame();
    }
    ASSERT_EQ(freed.size(), 1u) << "no previous segment: the vehicle leaves";
    EXPECT_FALSE(runner.gameObject().activeSelf());
    EXPECT_EQ(changes.back().entered, nullptr);
    EXPECT_EQ(changes.back().left, &first);
}

TEST_F(TrafficLaneRunnerTest, TheEndOfTheBuiltRoadFreesTheVehicle) {
    engine::LevelSegment& last = LastSegment();
    ASSERT_EQ(last.next(), nullptr);
    // At 0.9 only 5 m of road remain, a quarter of a second at 20 m/s.
    TrafficLaneRunner& runner = Spawn(last, 0.9f, 20);
    for (int i = 0; i < 100 && freed.empty(); ++i) {
        world.Frame();
    }
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0], &runner);
    EXPECT_FALSE(runner.gameObject().activeSelf());
    // Both segment references must be dropped on freeing, or a pooled vehicle would still point at
    // a segment that may be gone before its next use.
    EXPECT_EQ(runner.currentSegment(), nullptr);
    EXPECT_EQ(runner.startSegment(), nullptr);
}

TEST_F(TrafficLaneRunnerTest, TheBrakeZoneStopsTheVehicleShortOfAStandingObstacle) {
    engine::LevelSegment& start = Segment(0);
    TrafficLaneRunner& runner = Spawn(start, 0.1f, 20, 1, 0.0f);
    world.Frame();
    const engine::Vector3 origin = runner.transform().position();
    const engine::Vector3 forward = runner.transform().forward();
    // The extra 0.9 m raises the wall's centre to the height of the body box's centre, so it
    // stands squarely in the path of the forward cast.
    Obstacle(origin + forward * 45.0f + engine::Vector3::up * 0.9f);
    UntilDriving(runner);

    bool held = false;
    for (int i = 0; i < 400; ++i) {
        world.Frame();
        // Latched over all frames, because the test needs the hold to have happened at some time,
        // not to be active in the last frame.
        held = held || runner.speedHold();
        EXPECT_LE(runner.brakeDecel(), 14.0f);
    }
    EXPECT_TRUE(held) << "the obstacle limited the speed";
    // The wall's near face is at 45 - 0.5 = 44.5 m, and the vehicle's nose is 2.1 m ahead of its
    // position. A vehicle that has moved 40.4 m therefore has a gap of 44.5 - 40.4 - 2.1 = 2.0 m.
    const float gap = engine::Vector3::Dot(origin + forward * 44.5f - runner.transform().position(), forward) - 2.1f;
    EXPECT_GT(gap, 0.5f) << "stopped before the obstacle";
    EXPECT_LT(gap, 4.0f) << "and close to the kept distance";
    EXPECT_LT(Body(runner).velocity().magnitude(), 0.5f);
    EXPECT_LT(runner.targetSpeed(), 0.5f);
}

TEST_F(TrafficLaneRunnerTest, AnImpulseOfExactlyTheStunStartsASpinOutAndASmallerOneDoesNot) {
    // Placed at y = -50, out of the vehicle's way: it serves only as the collider named in the
    // hand-made collisions.
    engine::Collider& other = Obstacle({0.0f, -50.0f, 0.0f});
    TrafficLaneRunner& runner = Spawn(Segment(1), 0.2f, 15);
    runner.OnCollisionEnter(Hit(other, 5000.0f));
    EXPECT_FALSE(runner.isSpinning()) << "collisions are ignored while held";

    UntilDriving(runner);
    // One below the limit and then exactly the limit pin the comparison as inclusive. The weaker
    // hit has to come first, while the vehicle is still following the road.
    runner.OnCollisionEnter(Hit(other, runner.collisionStun - 1.0f));
    EXPECT_FALSE(runner.isSpinning());
    EXPECT_TRUE(runner.follow);

    runner.OnCollisionEnter(Hit(other, runner.collisionStun));
    EXPECT_TRUE(runner.isSpinning());
    EXPECT_FALSE(runner.follow);

    // Turns the spin-out's length into frames. A duration of 1 s gives about 50, and the five
    // extra cover the truncating cast and the return to the road.
    world.Frame(static_cast<int>(runner.afterCollisionDuration / 0.02f) + 5);
    EXPECT_FALSE(runner.isSpinning());
    EXPECT_TRUE(runner.follow) << "back on the road after the spin-out";
    EXPECT_NE(runner.currentSegment(), nullptr);
}

TEST_F(TrafficLaneRunnerTest, AnImpulseFromALayerOutsideTheStunLayersDoesNotStun) {
    engine::Collider& other = Obstacle({0.0f, -50.0f, 0.0f});
    // Overrides the Traffic layer that Obstacle gave it. With ten times the stun impulse below,
    // the layer is the only thing left that can prevent the spin-out.
    other.gameObject().SetLayer(0);
    TrafficLaneRunner& runner = Spawn(Segment(1), 0.2f, 15);
    UntilDriving(runner);
    runner.OnCollisionEnter(Hit(other, runner.collisionStun * 10.0f));
    EXPECT_FALSE(runner.isSpinning());
}

TEST_F(TrafficLaneRunnerTest, ACollisionAnsweredByTheControllerFreesTheVehicleAndATrailerHitNeverStuns) {
    engine::Collider& other = Obstacle({0.0f, -50.0f, 0.0f});
    TrafficLaneRunner& runner = Spawn(Segment(1), 0.2f, 15);
    int asked = 0;
    bool answer = false;
    // `answer` is captured by reference, so changing it later changes what this same callback
    // returns: false lets the vehicle carry on, true has it freed.
    runner.onCollision = [&](TrafficLaneRunner&) {
        ++asked;
        return answer;
    };
    UntilDriving(runner);

    engine::GameObject& trailer = engine::GameObject::Create("Trailer");
    auto& hitch = trailer.AddComponent<TrafficTrailerCollision>();
    // The trailer part passes its hits on to this runner, so the reference has to be set before
    // the first collision.
    hitch.runner = engine::Ref<TrafficLaneRunner>(runner);
    // The controller is asked about a trailer hit as well, yet even ten times the stun impulse
    // starts no spin-out.
    hitch.OnCollisionEnter(Hit(other, runner.collisionStun * 10.0f));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(runner.isSpinning()) << "a trailer hit never stuns";
    EXPECT_TRUE(freed.empty());

    answer = true;
    runner.OnCollisionEnter(Hit(other, 10.0f));
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_FALSE(runner.gameObject().activeSelf());
}

TEST_F(TrafficLaneRunnerTest, AVehicleTippedOverStopsFollowingAtItsNextStep) {
    TrafficLaneRunner& runner = Spawn(Segment(1), 0.2f, 15);
    UntilDriving(runner);
    engine::Rigidbody& body = Body(runner);
    // A pitch of 20 degrees on top of the current rotation is already enough to count as tipped
    // over. It is written to both transform and body, so that neither keeps the upright pose, and
    // the turning is stopped so the tilt stays as set.
    const engine::Quaternion tipped = runner.transform().rotation() * engine::Quaternion::Euler(20.0f, 0.0f, 0.0f);
    runner.transform().SetRotation(tipped);
    body.SetRotation(tipped);
    body.SetAngularVelocity(engine::Vector3::zero);
    world.Frame(3);
    EXPECT_FALSE(runner.follow);
    EXPECT_TRUE(freed.empty()) << "a wreck stays until its segment goes";
    EXPECT_TRUE(runner.IsTippedOver());
}

/// Leans the vehicle `rollDeg` about its length and stops its turning.
void Lean(TrafficLaneRunner& runner, engine::Rigidbody& body, float rollDeg) {
    // The upright pose is taken from the lane and the driving direction, not from the present
    // rotation, so the lean is absolute: Lean with 0 after Lean with 90 stands the vehicle upright
    // again.
    const engine::SplineSample at = runner.sample;
    const engine::Quaternion level = engine::Quaternion::LookRotation(at.forward * static_cast<float>(runner.direction()));
    const engine::Quaternion leaned = level * engine::Quaternion::Euler(0.0f, 0.0f, rollDeg);
    runner.transform().SetRotation(leaned);
    body.SetRotation(leaned);
    body.SetAngularVelocity(engine::Vector3::zero);
}

// Both segments are positions in the generator's list. A wreck is freed when they differ by at
// most one: wreck 2 with reset 1 is freed, wreck 2 with reset 0 is not.
struct WreckResetCase {
    const char* name;
    int32_t wreckSegment;
    int32_t resetSegment;
    bool freed;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name in place
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const WreckResetCase& c) {
    return out << c.name;
}

class TrafficLaneRunnerWreckResetTest : public TrafficLaneRunnerTest,
                                        public ::testing::WithParamInterface<WreckResetCase> {};

// The car is reset onto another lane than the wreck's: a wreck where the car goes back on would hold it
// (and the queue it stands at the head of) again.
TEST_P(TrafficLaneRunnerWreckResetTest, ACarResetFreesAWreckInAnyLaneFromTheSegmentBeforeTheResetToTheOneAfter) {
    const WreckResetCase& c = GetParam();
    engine::LevelSegment& segment = Segment(c.wreckSegment);
    TrafficLaneRunner& runner = Spawn(segment, 0.2f, 15, 2);
    // This one starts 30 m into the same segment and, at 15 m/s, covers less than 7 m in the at
    // most 23 frames before the reset. It is thus still on the wreck's segment, and only its not
    // being a wreck spares it.
    TrafficLaneRunner& healthy = Spawn(segment, 0.6f, 15, 2);
    UntilDriving(runner);
    engine::Rigidbody& body = Body(runner);
    Lean(runner, body, 90.0f);
    // Without this the wreck could slide on at its driving speed; standing still, it remains on
    // the segment the case names.
    body.SetVelocity(engine::Vector3::zero);
    world.Frame(3);
    ASSERT_TRUE(runner.wrecked());
    // The vehicles are on lane 2 and the reset is on lane 1, so a match by lane number cannot free
    // either of them. Publish reaches its listeners before it returns, hence no frame before the
    // check.
    DataRouter::Publish(DataType::Race_CarReset,
                        CarResetPlace{engine::Ref<engine::LevelSegment>(Segment(c.resetSegment)), 1});
    ASSERT_EQ(freed.size(), c.freed ? 1u : 0u);
    if (c.freed) {
        EXPECT_EQ(freed[0], &runner);
    }
    EXPECT_TRUE(healthy.gameObject().activeSelf()) << "a vehicle still driving on another lane stays";
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Places, TrafficLaneRunnerWreckResetTest,
                         ::testing::Values(WreckResetCase{"OnTheResetSegment", 2, 2, true},
                                           WreckResetCase{"OnTheSegmentAfterTheReset", 2, 1, true},
                                           WreckResetCase{"OnTheSegmentBeforeTheReset", 1, 2, true},
                                           WreckResetCase{"TwoSegmentsAhead", 2, 0, false},
                                           WreckResetCase{"TwoSegmentsBehind", 0, 2, false}),
                         [](const ::testing::TestParamInfo<WreckResetCase>& test) { return std::string(test.param.name); });

// A wreck that a later spin-out puts back on the road drives on, and a reset on another lane leaves it.
TEST_F(TrafficLaneRunnerTest, AWreckBackOnTheRoadAfterASpinOutIsNoLongerAWreck) {
    engine::Collider& other = Obstacle({0.0f, -50.0f, 0.0f});
    engine::LevelSegment& segment = Segment(2);
    TrafficLaneRunner& runner = Spawn(segment, 0.2f, 15, 2);
    UntilDriving(runner);
    engine::Rigidbody& body = Body(runner);
    Lean(runner, body, 90.0f);
    world.Frame(3);
    ASSERT_TRUE(runner.wrecked());

    // Stood upright and stopped, the vehicle is still marked as a wreck. It takes the spin-out
    // started by the next hit to bring it back to following and clear the mark.
    Lean(runner, body, 0.0f);
    body.SetVelocity(engine::Vector3::zero);
    runner.OnCollisionEnter(Hit(other, runner.collisionStun));
    ASSERT_TRUE(runner.isSpinning());
    world.Frame(static_cast<int>(runner.afterCollisionDuration / 0.02f) + 5);
    ASSERT_TRUE(runner.follow);
    EXPECT_FALSE(runner.wrecked());
    // Same segment, other lane: a vehicle still marked as a wreck would be freed here, so the
    // empty list shows the mark is gone for the reset too.
    DataRouter::Publish(DataType::Race_CarReset, CarResetPlace{engine::Ref<engine::LevelSegment>(segment), 1});
    EXPECT_TRUE(freed.empty());
}

TEST_F(TrafficLaneRunnerTest, ACarResetFreesOnlyTheVehicleOnThatSegmentAndLane) {
    engine::LevelSegment& segment = Segment(1);
    TrafficLaneRunner& runner = Spawn(segment, 0.2f, 15, 2);
    UntilDriving(runner);
    // Each of the first two resets differs from the vehicle in just one respect, lane and then
    // segment. The full match comes last because it frees the vehicle.
    DataRouter::Publish(DataType::Race_CarReset, CarResetPlace{engine::Ref<engine::LevelSegment>(segment), 1});
    EXPECT_TRUE(freed.empty()) << "another lane";
    DataRouter::Publish(DataType::Race_CarReset, CarResetPlace{engine::Ref<engine::LevelSegment>(Segment(2)), 2});
    EXPECT_TRUE(freed.empty()) << "another segment";
    DataRouter::Publish(DataType::Race_CarReset, CarResetPlace{engine::Ref<engine::LevelSegment>(segment), 2});
    ASSERT_EQ(freed.size(), 1u);
    // A bare activation and deactivation, without Setup, checks that going inactive ends the
    // subscription. Were it left in place, the matching reset below would free the vehicle a
    // second time.
    runner.gameObject().SetActive(true);
    runner.gameObject().SetActive(false);
    DataRouter::Publish(DataType::Race_CarReset, CarResetPlace{engine::Ref<engine::LevelSegment>(segment), 2});
    EXPECT_EQ(freed.size(), 1u) << "a pooled vehicle no longer listens";
}

struct StandingResetCase {
    const char* name;
    // The lane number given at spawn, which stays the same when the vehicle is pushed elsewhere. A
    // reset compares it separately from where the body stands.
    int32_t startLane;
    float startOffset;
    /// Where the vehicle stands when the car is reset, m right of the road's centre.
    float standsAt;
    // Half the width of the reset lane in metres. With 1.8 around a centre of 1.8 the lane spans 0
    // to 3.6 m; with 0 a vehicle of another lane is spared even on the lane's very centre.
    float halfWidth;
    bool freed;
    /// The reset's segment, counted from the vehicle's (-1: the one before it).
    int32_t resetSegment = 0;
};

std::ostream& operator<<(std::ostream& out, const StandingResetCase& c) {
    return out << c.name;
}

class TrafficLaneRunnerStandingResetTest : public TrafficLaneRunnerTest,
                                           public ::testing::WithParamInterface<StandingResetCase> {};

// The car is reset onto lane 1, 1.8 m right of the centre.
TEST_P(TrafficLaneRunnerStandingResetTest, ACarResetAlsoFreesAVehicleReachingIntoTheResetLane) {
    const StandingResetCase& c = GetParam();
    engine::LevelSegment& segment = Segment(1);
    TrafficLaneRunner& runner = Spawn(segment, 0.2f, 15, c.startLane, c.startOffset);
    UntilDriving(runner);
    // Knocked sideways, as by a collision.
    engine::Rigidbody& body = Body(runner);
    // Moves it by the difference between the wanted and the present offset: from -1.8 to 2.4 is
    // 4.2 m to the right. The road is straight, so the right-hand direction taken at 0.2 holds
    // wherever on the segment the vehicle has got to.
    const engine::Vector3 shifted = body.position() + segment.Evaluate(0.2).right() * (c.standsAt - c.startOffset);
    body.SetPosition(shifted);
    runner.transform().SetPosition(shifted);
    DataRouter::Publish(DataType::Race_CarReset, CarResetPlace{engine::Ref<engine::LevelSegment>(Segment(1 + c.resetSegment)),
                                                               1, 1.8f, c.halfWidth});
    EXPECT_EQ(freed.size(), c.freed ? 1u : 0u);
}

// Two rules are told apart here. A matching lane number frees only on the reset's own segment,
// wherever the body stands. A body reaching into the lane is freed there and on the segment after
// it, but not on the one before.
INSTANTIATE_TEST_SUITE_P(
    Places, TrafficLaneRunnerStandingResetTest,
    ::testing::Values(StandingResetCase{"KnockedOntoTheResetLane", 0, -1.8f, 2.4f, 1.8f, true},
                      StandingResetCase{"StillOnItsOwnLane", 0, -1.8f, -1.8f, 1.8f, false},
                      // The body is 1.8 m wide: from -0.9 m its side is past the lanes' edge at 0 m.
                      StandingResetCase{"StraddlingTheLanesEdge", 0, -1.8f, -0.8f, 1.8f, true},
                      StandingResetCase{"BesideTheLanesEdge", 0, -1.8f, -1.0f, 1.8f, false},
                      StandingResetCase{"StartedOnTheResetLaneAndKnockedOff", 1, 1.8f, -1.8f, 1.8f, true},
                      StandingResetCase{"NoLaneWidthGiven", 0, -1.8f, 1.8f, 0.0f, false},
                      StandingResetCase{"JustPastTheResetSegment", 0, -1.8f, 2.4f, 1.8f, true, -1},
                      StandingResetCase{"BehindTheResetSegment", 0, -1.8f, 2.4f, 1.8f, false, 1},
                      StandingResetCase{"StartedOnTheResetLaneOnTheNextSegment", 1, 1.8f, -1.8f, 1.8f, false, -1}),
    [](const ::testing::TestParamInfo<StandingResetCase>& test) { return std::string(test.param.name); });

TEST_F(TrafficLaneRunnerTest, RemovingTheVehiclesSegmentFreesIt) {
    engine::LevelSegment& segment = Segment(1);
    TrafficLaneRunner& runner = Spawn(segment, 0.2f, 15);
    UntilDriving(runner);
    // Raises the event by hand without removing anything. The other segment goes first, since the
    // second event frees the vehicle.
    generator->onSegmentRemoved.Raise(Segment(2));
    EXPECT_TRUE(freed.empty());
    generator->onSegmentRemoved.Raise(segment);
    EXPECT_EQ(freed.size(), 1u);
}

TEST_F(TrafficLaneRunnerTest, AVehicleWhoseStartSegmentWentBeforeItsFirstStepIsFreed) {
    engine::LevelSegment& segment = Segment(1);
    Spawn(segment, 0.2f, 15);
    // No frame has run, so the current segment is still null and the vehicle can be matched only
    // by its start segment.
    generator->onSegmentRemoved.Raise(segment);
    EXPECT_EQ(freed.size(), 1u) << "it would otherwise wait forever, held and invisible";
}

TEST_F(TrafficLaneRunnerTest, WithTargetSpeedZeroASlowVehicleIsStoppedAtOnceAndAFasterOneBraked) {
    TrafficLaneRunner& runner = Spawn(Segment(1), 0.2f, 0);
    UntilDriving(runner);
    engine::Rigidbody& body = Body(runner);
    const engine::Vector3 forward = runner.transform().forward();

    // The limit is on the squared speed, so it lies near 3.16 m/s: 3 m/s is stopped outright,
    // while 4 m/s (16) is braked. Unbraked, three frames at 3 m/s would cover 0.18 m, which the
    // 0.1 m bound below rules out.
    body.SetVelocity(forward * 3.0f);  // 9 < 10 (m/s)²
    const engine::Vector3 before = runner.transform().position();
    world.Frame(3);
    EXPECT_LT(body.velocity().magnitude(), 1e-4f);
    EXPECT_LT((runner.transform().position() - before).magnitude(), 0.1f);

    body.SetVelocity(forward * 4.0f);
    // Within 0.06 s it must lose more than 1 m/s and still be rolling.
    world.Frame(3);
    const float speed = engine::Vector3::Dot(body.velocity(), forward);
    EXPECT_GT(speed, 0.5f) << "braked by force, not stopped dead";
    EXPECT_LT(speed, 3.0f);
}

TEST_F(TrafficLaneRunnerTest, AVehicleLeftFarBehindItsWaitingTargetPointDrivesOnToIt) {
    TrafficLaneRunner& runner = Spawn(Segment(0), 0.1f, 10);
    UntilDriving(runner);
    engine::Rigidbody& body = Body(runner);
    const engine::Vector3 forward = runner.transform().forward();
    const engine::Vector3 held = body.position();

    // Pinned in place (as by a car standing against it) until its target point stops to wait.
    engine::Vector3 waitingAt = runner.motion.targetPoint;
    int still = 0;
    // Counts frames in a row in which the target point did not move; any movement starts the count
    // again. Thirty frames are 0.6 s, so a short pause is not taken for waiting. Position and
    // velocity are reset before every frame, or the vehicle would creep after its point.
    for (int i = 0; i < 1000 && still < 30; ++i) {
        body.SetPosition(held);
        body.SetVelocity(engine::Vector3::zero);
        world.Frame();
        still = runner.motion.targetPoint == waitingAt ? still + 1 : 0;
        waitingAt = runner.motion.targetPoint;
    }
    ASSERT_EQ(still, 30) << "the target point waits for the vehicle";
    ASSERT_GT(engine::Vector3::Dot(waitingAt - held, forward), 25.0f);

    // Six seconds at 10 m/s are at most 60 m, so from 5 m into the first segment it cannot run off
    // the end of the road and be freed.
    world.Frame(300);
    const float moved = engine::Vector3::Dot(body.position() - held, forward);
    EXPECT_GT(moved, 25.0f) << "released, it drives on instead of standing for good";
    EXPECT_GT(engine::Vector3::Dot(body.velocity(), forward), 3.0f);
    EXPECT_NE(runner.motion.targetPoint, waitingAt) << "and its target point leads it again";
}

TEST_F(TrafficLaneRunnerTest, ABrokenCallbackCannotLeaveAHalfFreedVehicle) {
    TrafficLaneRunner& runner = Spawn(Segment(1), 0.2f, 15);
    UntilDriving(runner);
    // Added after the fixture's own listener and thrown from within Free. The vehicle must still
    // be deactivated and reported exactly once, with the exception ending up in the log.
    runner.onChangedSegment.Add([](engine::LevelSegment*, engine::LevelSegment*, TrafficLaneRunner&) {
        throw std::runtime_error("counter broke");
    });
    runner.Free();
    EXPECT_FALSE(runner.gameObject().activeSelf());
    EXPECT_EQ(freed.size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TrafficLaneRunner.Free: "));
}

TEST_F(TrafficLaneRunnerTest, RoadStateIsGivenOnlyWhileDriving) {
    TrafficLaneRunner& runner = Spawn(Segment(1), 0.2f, 15);
    engine::SplineSample at;
    engine::LevelSegment* segment = nullptr;
    float speed = 0.0f;
    std::span<const engine::Ref<engine::Collider>> colliders;
    EXPECT_FALSE(runner.TryGetRoadState(at, segment, speed, colliders)) << "held";
    UntilDriving(runner);
    world.Frame(3);
    ASSERT_TRUE(runner.TryGetRoadState(at, segment, speed, colliders));
    EXPECT_EQ(segment, &Segment(1));
    EXPECT_NEAR(speed, 15.0f, 1.5f);
    // The body's box and the light block's box.
    EXPECT_EQ(colliders.size(), 2u);
    float closing = 0.0f;
    EXPECT_FALSE(runner.TryGetOncomingState(at, segment, closing)) << "not an oncoming vehicle";

    // The closing speed is positive although the lane speed is negative: -15 is reported as about
    // 15.
    TrafficLaneRunner& oncoming = Spawn(Segment(2), 0.8f, -15, 0, -1.8f);
    UntilDriving(oncoming);
    world.Frame(3);
    ASSERT_TRUE(oncoming.TryGetOncomingState(at, segment, closing));
    EXPECT_NEAR(closing, 15.0f, 1.5f);
}

TEST_F(TrafficLaneRunnerTest, AReplayPuppetIsKinematicWithOnlyItsLightBlockLeftAndComesBackAsItWas) {
    TrafficLaneRunner& runner = Spawn(Segment(1), 0.2f, 15);
    UntilDriving(runner);
    engine::Rigidbody& body = Body(runner);
    auto* box = runner.GetComponent<engine::BoxCollider>();
    auto* light = runner.transform().Find("LightBlock")->gameObject().GetComponent<engine::BoxCollider>();

    runner.FreezeForReplay();
    EXPECT_TRUE(runner.frozen());
    EXPECT_TRUE(body.isKinematic());
    EXPECT_FALSE(runner.follow);
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(light->enabled());
    // All bits set excludes every layer, so the light block stays enabled but collides with
    // nothing.
    EXPECT_EQ(light->excludeLayers().value, ~0);
    engine::SplineSample at;
    engine::LevelSegment* segment = nullptr;
    float speed = 0.0f;
    std::span<const engine::Ref<engine::Collider>> colliders;
    EXPECT_FALSE(runner.TryGetRoadState(at, segment, speed, colliders));

    // The two poses lie 2 m apart. The velocity check after unfreezing shows that none of this
    // movement is carried over into driving.
    runner.SetReplayPose({0.0f, 1.0f, 0.0f}, engine::Quaternion::identity, 0.1f);
    runner.SetReplayPose({0.0f, 1.0f, 2.0f}, engine::Quaternion::identity, 0.1f);
    world.Frame(5);
    EXPECT_NEAR((runner.transform().position() - engine::Vector3(0.0f, 1.0f, 2.0f)).magnitude(), 0.0f, 1e-4f)
        << "a puppet does not drive itself";

    runner.UnfreezeFromReplay();
    EXPECT_FALSE(runner.frozen());
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(light->excludeLayers().value, 0);
    EXPECT_FLOAT_EQ(body.velocity().magnitude(), 0.0f);
}

/// A road bending left by 19 degrees every 50 m (a 150 m radius), driven with the game's own
/// traffic settings: the right-hand lane is the outer one, its inside is the centre line.
class TrafficLaneRunnerBendTest : public TrafficRunnerTestRoad {
protected:
    // The base constructor has already built the road and the template. Replacing `traffic` here
    // is still in time, since Spawn hands it to the vehicle in Setup. The resource root is static,
    // so it is set only around the load and does not reach into later tests.
    TrafficLaneRunnerBendTest() : TrafficRunnerTestRoad(-19.0f) {
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        traffic = StatesSettings::Load().RaceSettings->traffic;
        engine::Resources::SetRoot({});
    }
};

// A vehicle that cannot keep its lane's speed (up a grade, a weak engine) falls behind its target
// point; it steers at that point, so the further the point runs ahead, the more it cuts the bend.
// On the outer lane of a bend, cutting it means crossing the centre line into oncoming traffic.
TEST_F(TrafficLaneRunnerBendTest, AVehicleLaggingItsTargetPointStaysOnItsSideOfTheCentreLineInABend) {
    ASSERT_GT(traffic.secsPerFixed, 0.0f) << "the game's settings loaded";
    TrafficLaneRunner& runner = Spawn(Segment(0), 0.05f, 12);
    // Far below the template's 20000, so the vehicle's push is too weak to hold the lane speed
    // against the drag.
    runner.clampMax = 3600.0f;
    UntilDriving(runner);
    engine::Rigidbody& body = Body(runner);
    body.SetDrag(0.2f);  // holds it near half its lane's speed

    float worst = 0.0f;
    float lead = 0.0f;
    // At about 6 m/s, 30 s cover some 180 m of the 200 m road; the loop ends early if the vehicle
    // is freed at its end.
    for (int frame = 0; frame < 1500 && freed.empty(); ++frame) {
        world.Frame();
        // Tyres that hold: the floating body goes where it points instead of sliding.
        const engine::Vector3 heading = runner.transform().forward();
        // Keeps only the part of the velocity along the heading: facing +z, (1, 0, 6) becomes (0,
        // 0, 6).
        body.SetVelocity(heading * engine::Vector3::Dot(body.velocity(), heading));
        engine::SplineSample sample;
        if (frame < 300 || !generator->Project(body.position(), sample, true)) {
            continue;  // the first six seconds let it fall behind
        }
        const float lateral = engine::Vector3::Dot(body.position() - sample.position, sample.right());
        // The lane's centre is 1.8 m right of the middle, so a body at 1.2 m is 0.6 m off. The
        // absolute value counts drifting outwards as well as cutting in.
        worst = std::max(worst, std::abs(lateral - 1.8f));
        lead = std::max(lead, (runner.motion.targetPoint - body.position()).magnitude());
    }
    // These two checks keep the last one meaningful. `worst` starts at 0 and would pass if nothing
    // had been measured, but then `lead` would be 0 too and fail.
    ASSERT_LT(engine::Vector3::Dot(body.velocity(), runner.transform().forward()), 10.0f) << "it lags its lane's speed";
    EXPECT_GT(lead, 5.0f) << "its target point runs ahead";
    // Half a lane less half the vehicle's width: beyond that its body is over the centre line.
    EXPECT_LT(worst, 0.9f) << "lead " << lead << " m";
}

}  // namespace
}  // namespace zephrin
