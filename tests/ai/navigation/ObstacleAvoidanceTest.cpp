/*
 * Runs an ObstacleAvoidance planner against real bodies and colliders on a traffic road. Ray votes
 * go in per body, and a request looks for the nearest body ahead whose votes cancel, then returns
 * a side and a strength if there is room and time to pass. Votes pile up in the shared planner
 * until Reset, so a further request within a test starts with Reset and fresh votes. The refusals
 * are set up so that one cause is left to explain them. The last test needs no world and checks
 * the overlap calculation alone.
 */
#include "ai/navigation/ObstacleAvoidance.h"

#include "car/CarController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/ai/navigation/AiCarOnTrafficRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

constexpr int32_t kVehicles = 1 << 0;  // the default layer: cars, not the road

/// The AI car on the straight road at 20 m/s with a vehicle 30 m ahead at 5 m/s (contact in 1.72 s,
/// passed in 2.33 s), on which the rays vote +0.5 and -0.45. The lane band is 4 m each way.
class ObstacleAvoidanceTest : public testing::AiCarOnTrafficRoad {
protected:
    ObstacleAvoidanceTest() {
        // Set once here, yet a later test adds to and clears `spawned` and expects the planner to
        // follow, so the source has to reflect the list as it stands at the request.
        planner.runnerSource = SpawnedRunners();
        PlaceOwn({0.0f, 0.5f, 20.0f}, 20.0f);
        obstacle = &Vehicle("Obstacle", {0.0f, 0.5f, 50.0f}, {0.0f, 0.0f, 5.0f});
    }

    void PlaceOwn(Vector3 position, float speed) {
        engine::SplineSample sample;
        PlaceCar(position, speed, sample);
        // Only z follows the car; x stays 0 even when the car is off centre. The lane limits count
        // from here, so a car at x = -4.5 with limits -6 and 0 has 1.5 m to its left and 4.5 m to
        // its right.
        roadPosition = {0.0f, 0.0f, position.z};
    }

    /// A floating box body the size of the car.
    static engine::Rigidbody& Vehicle(std::string name, Vector3 position, Vector3 velocity) {
        engine::GameObject& object = engine::GameObject::Create(std::move(name));
        object.transform().SetPosition(position);
        auto& vehicle = object.AddComponent<engine::Rigidbody>();
        vehicle.SetUseGravity(false);
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetSize({1.8f, 1.4f, 4.2f});
        box.SetCenter({0.0f, 0.9f, 0.0f});
        vehicle.SetVelocity(velocity);
        return vehicle;
    }

    static engine::Collider* ColliderOf(engine::Rigidbody& vehicle) {
        return vehicle.GetComponent<engine::BoxCollider>();
    }

    // Adds to the votes already held, so a second call for the same body without a Reset doubles
    // them. The defaults sum to 0.05, close enough to zero to be a deadlock.
    void VoteSplit(engine::Rigidbody& vehicle, float positive = 0.5f, float negative = -0.45f) {
        planner.AddVote(&vehicle, ColliderOf(vehicle), positive);
        planner.AddVote(&vehicle, ColliderOf(vehicle), negative);
    }

    /// One request with the target point `targetX` across the road.
    bool Ask(float targetX = 3.0f) {
        // Cleared first so that no result is left over from an earlier request; the tests that
        // expect side 0 after a refusal depend on it.
        side = 0;
        strength = 0.0f;
        const Vector3 target{targetX, 0.5f, body->transform().position().z + 30.0f};
        return planner.TryGetAvoidance(*body, colliders, kVehicles, nullptr, {}, side, strength, Vector3::forward,
                                       Vector3::right, Vector3::up, roadPosition, target, minLane, maxLane);
    }

    ObstacleAvoidance planner;
    engine::Rigidbody* obstacle = nullptr;
    Vector3 roadPosition;
    float minLane = -4.0f;
    float maxLane = 4.0f;
    int32_t side = 0;
    float strength = 0.0f;
};

TEST_F(ObstacleAvoidanceTest, KeepsAtMostEightVotesAndOnlyRealOnes) {
    engine::Collider* collider = ColliderOf(*obstacle);
    planner.AddVote(nullptr, collider, 1.0f);
    planner.AddVote(obstacle, nullptr, 1.0f);
    planner.AddVote(obstacle, collider, 0.0f);
    EXPECT_EQ(planner.voteCount(), 0);
    // The inputs all differ, so the last entry shows which one was lost: 8 means a full buffer
    // refuses the newcomer instead of overwriting an older vote.
    for (int i = 1; i <= 9; ++i) {
        planner.AddVote(obstacle, collider, static_cast<float>(i));
    }
    ASSERT_EQ(planner.voteCount(), ObstacleAvoidance::kMaxVotes);
    EXPECT_EQ(planner.votes().back().input, 8.0f) << "the ninth is dropped";
    planner.Reset();
    EXPECT_EQ(planner.voteCount(), 0);
}

TEST_F(ObstacleAvoidanceTest, OnlyABodyAheadWithCancellingVotesIsAnObstacle) {
    struct Case {
        std::string name;
        std::vector<float> inputs;
        bool obstacle;
    };
    // Votes must go both ways and nearly cancel as a sum, not ray by ray: 0.3 + 0.3 - 0.55 leaves
    // 0.05 and counts, while 0.5 - 0.2 leaves 0.3 and does not. The 0.005 pair cancels exactly but
    // is too weak.
    const std::vector<Case> cases = {
        {"left and right in nearly equal measure", {0.5f, -0.45f}, true},
        {"three rays that cancel", {0.3f, 0.3f, -0.55f}, true},
        {"all voting right", {0.5f, 0.4f}, false},
        {"all voting left", {-0.5f, -0.3f}, false},
        {"one way clearly stronger", {0.5f, -0.2f}, false},
        {"votes too small to count", {0.005f, -0.005f}, false},
    };
    for (const Case& c : cases) {
        planner.Reset();
        for (const float input : c.inputs) {
            planner.AddVote(obstacle, ColliderOf(*obstacle), input);
        }
        EXPECT_EQ(Ask(), c.obstacle) << c.name;
    }

    // Split votes on a body behind the car are not the planner's concern.
    planner.Reset();
    engine::Rigidbody& behind = Vehicle("Behind", {0.0f, 0.5f, 5.0f}, {0.0f, 0.0f, 30.0f});
    VoteSplit(behind);
    // A one-sided vote on the vehicle ahead is no deadlock, so neither body qualifies.
    planner.AddVote(obstacle, ColliderOf(*obstacle), 0.5f);
    EXPECT_FALSE(Ask());
}

TEST_F(ObstacleAvoidanceTest, TheNearestDeadlockedBodyIsTheObstacle) {
    // Split votes of 0.6 each way on a vehicle behind the obstacle would give a strength of 0.6.
    engine::Rigidbody& farther = Vehicle("Farther", {0.0f, 0.5f, 70.0f}, {0.0f, 0.0f, 5.0f});
    // The farther body votes first, so taking the first entry instead of the nearest body would
    // fail here.
    VoteSplit(farther, 0.6f, -0.6f);
    VoteSplit(*obstacle);
    planner.AddVote(obstacle, ColliderOf(*obstacle), 0.2f);  // same body again, now 0.7 / -0.45
    planner.AddVote(obstacle, ColliderOf(*obstacle), -0.25f);
    ASSERT_TRUE(Ask());
    EXPECT_EQ(side, 1);
    EXPECT_NEAR(strength, 0.7f, 1e-5f) << "max(0.7, 0.7) - (0.7 - 0.7), not the farther body's 0.6";
}

// The strength is what has to be added to the rays' total to leave the stronger vote on the chosen
// side. With 0.5 and -0.45 the total is 0.05: going left takes -0.5 - 0.05 = -0.55, going right
// only 0.5 - 0.05 = 0.45.
TEST_F(ObstacleAvoidanceTest, AClearPassGivesTheSideAndTheStrength) {
    struct Case {
        std::string name;
        float positive;
        float negative;
        float targetX;
        int32_t side;
        float strength;
    };
    // strength = max(positive, -negative) * side - (positive + negative)
    const std::vector<Case> cases = {
        {"target on the right", 0.5f, -0.45f, 3.0f, 1, 0.45f},
        {"target on the left", 0.5f, -0.45f, -3.0f, -1, -0.55f},
        {"target straight ahead counts as right", 0.45f, -0.5f, 0.0f, 1, 0.55f},
        {"left, stronger left votes", 0.45f, -0.5f, -3.0f, -1, -0.45f},
    };
    for (const Case& c : cases) {
        planner.Reset();
        VoteSplit(*obstacle, c.positive, c.negative);
        ASSERT_TRUE(Ask(c.targetX)) << c.name;
        EXPECT_EQ(side, c.side) << c.name;
        EXPECT_NEAR(strength, c.strength, 1e-5f) << c.name;
        EXPECT_EQ(planner.gatherCount(), 1) << c.name;
    }
}

// Contact time is the centre gap less one box length, over the closing speed: (30 - 4.2) / 15 =
// 1.72 s. The quoted passing times add a box length and 0.8 m instead: (46.2 + 4.2 + 0.8) / 15 =
// 3.41 s. Both times have to fit, so contact at 2.8 s is not enough by itself.
TEST_F(ObstacleAvoidanceTest, PassesOnlyWhatCanBeReachedAndPassedWithinTheHorizon) {
    struct Case {
        std::string name;
        float gap;  // obstacle centre ahead of the car's, m
        float obstacleSpeed;
        bool pass;
    };
    // The car drives at 20 m/s; both boxes are 4.2 m long.
    const std::vector<Case> cases = {
        {"contact in 1.72 s", 30.0f, 5.0f, true},
        {"contact in 0.15 s", 6.45f, 5.0f, false},
        {"contact in 3.2 s", 52.2f, 5.0f, false},
        {"contact in 2.8 s but passed only in 3.41 s", 46.2f, 5.0f, false},
        {"closing at 1 m/s", 30.0f, 19.0f, false},
        {"moving away", 30.0f, 25.0f, false},
    };
    for (const Case& c : cases) {
        planner.Reset();
        obstacle->transform().SetPosition({0.0f, 0.5f, 20.0f + c.gap});
        // Transform and body are both moved because no frame runs before the request to bring them
        // into line.
        obstacle->SetPosition({0.0f, 0.5f, 20.0f + c.gap});
        obstacle->SetVelocity({0.0f, 0.0f, c.obstacleSpeed});
        VoteSplit(*obstacle);
        EXPECT_EQ(Ask(), c.pass) << c.name;
    }

    // Back to the gap and speed that passed as the first case, so the empty band is the only
    // reason left to refuse.
    planner.Reset();
    obstacle->transform().SetPosition({0.0f, 0.5f, 50.0f});
    obstacle->SetPosition({0.0f, 0.5f, 50.0f});
    obstacle->SetVelocity({0.0f, 0.0f, 5.0f});
    VoteSplit(*obstacle);
    minLane = maxLane = 0.0f;
    EXPECT_FALSE(Ask()) << "an empty lane band";
}

// The target chooses the side tried first, but the band can overrule it: with limits -1 and 4 a
// target at -3 prefers the left, where -2.7 lies outside, so the pass goes right.
TEST_F(ObstacleAvoidanceTest, TheOtherSideIsTriedWhenThePreferredOneLeavesTheLaneBand) {
    struct Case {
        std::string name;
        float minLane;
        float maxLane;
        float targetX;
        bool pass;
        int32_t side;
    };
    // Passing needs 2.7 m of room to either side.
    const std::vector<Case> cases = {
        {"room on the right only", -1.0f, 4.0f, -3.0f, true, 1},
        {"room on the left only", -4.0f, 1.5f, 3.0f, true, -1},
        {"room on neither side", -2.0f, 2.0f, 3.0f, false, 0},
        {"room on both: the target's side", -4.0f, 4.0f, -3.0f, true, -1},
    };
    for (const Case& c : cases) {
        planner.Reset();
        VoteSplit(*obstacle);
        minLane = c.minLane;
        maxLane = c.maxLane;
        EXPECT_EQ(Ask(c.targetX), c.pass) << c.name;
        EXPECT_EQ(side, c.side) << c.name;
        EXPECT_EQ(planner.gatherCount(), c.pass ? 1 : 0) << c.name << ": gathers only for a side in the band";
    }
}

TEST_F(ObstacleAvoidanceTest, AVehicleOnThePassingLineBlocksThatSide) {
    // Driving beside the car at its speed, where the car would hold its passing line.
    Vehicle("Beside", {2.7f, 0.5f, 24.0f}, {0.0f, 0.0f, 20.0f});
    VoteSplit(*obstacle);
    // Equal speeds keep that vehicle 4 m ahead throughout, less than the 4.2 m box length, so a
    // car moving over to x = 2.7 would overlap it.
    ASSERT_TRUE(Ask(3.0f));
    EXPECT_EQ(side, -1) << "the right is taken: the left is tried next";
    EXPECT_EQ(planner.gatherCount(), 1) << "colliders are gathered once for both sides";

    planner.Reset();
    VoteSplit(*obstacle);
    minLane = -1.0f;
    EXPECT_FALSE(Ask(3.0f));
    EXPECT_EQ(side, 0);
    EXPECT_EQ(strength, 0.0f);
}

TEST_F(ObstacleAvoidanceTest, OncomingTrafficBeyondTheQueryBoxBlocksThePassThroughTheTrafficList) {
    TrafficLaneRunner& oncoming = Spawn(Segment(2), 0.8f, -15, 0, -1.8f);
    spawned.push_back(&oncoming);
    UntilDriving(oncoming);
    world.Frame(3);
    Body(oncoming).SetVelocity({0.0f, 0.0f, -15.0f});
    // The car on the left of the oncoming lane, 80 m before the vehicle: it would pass the obstacle
    // on the vehicle's line and meet it after about 2.2 s, 30 m beyond what the query box covers.
    const float z = oncoming.transform().position().z - 80.0f;
    PlaceOwn({-4.5f, 0.5f, z}, 20.0f);
    obstacle->transform().SetPosition({-4.5f, 0.5f, z + 30.0f});
    obstacle->SetPosition({-4.5f, 0.5f, z + 30.0f});
    // Leaves one way through: passing right from -4.5 leads to -1.8, the offset the oncoming
    // vehicle was spawned at, while passing left leads to -7.2, outside the band.
    minLane = -6.0f;
    maxLane = 0.0f;

    VoteSplit(*obstacle);
    EXPECT_FALSE(Ask(3.0f));
    const auto& extra = planner.extraColliders();
    EXPECT_NE(std::find(extra.begin(), extra.end(), oncoming.boxCollider.Get()), extra.end());
    EXPECT_EQ(std::count_if(extra.begin(), extra.end(),
                            [](const engine::Collider* c) { return c->gameObject().layer() != 0; }),
              0)
        << "only layers of the mask are gathered";

    // Only the list is emptied; the vehicle stays in the world and no frame runs in between, so
    // the changed answer can come from the list alone.
    spawned.clear();
    planner.Reset();
    VoteSplit(*obstacle);
    EXPECT_TRUE(Ask(3.0f)) << "without the traffic list nothing in the box is in the way";
    EXPECT_EQ(side, 1);
}

TEST_F(ObstacleAvoidanceTest, ThePlayerCarComingFromBehindBlocksThePassThroughItsColliders) {
    // The player closes at 20 m/s on the passing line from 20 m behind, outside the query box; its
    // driver object is never woken, only its collider list is read.
    engine::Rigidbody& player = Vehicle("Player body", {2.7f, 0.5f, 0.0f}, {0.0f, 0.0f, 40.0f});
    engine::GameObject& driver = engine::GameObject::Create("Player");
    driver.SetActive(false);
    auto& playerCar = driver.AddComponent<CarController>();
    // The collider sits on a different object from the CarController, so this list is the only
    // link between the two.
    playerCar.allColliders = {engine::Ref<engine::Collider>(ColliderOf(player))};
    // With the left closed, the player alone decides the result. It gains 20 m/s and reaches the
    // car's rear after (20 - 4.2) / 20 = 0.79 s, well before the 2.33 s the pass takes.
    minLane = -1.0f;
    const auto ask = [this](const CarController* car) {
        planner.Reset();
        VoteSplit(*obstacle);
        const Vector3 target{3.0f, 0.5f, 50.0f};
        return planner.TryGetAvoidance(*body, colliders, kVehicles, car, {}, side, strength, Vector3::forward,
                                       Vector3::right, Vector3::up, roadPosition, target, minLane, maxLane);
    };
    EXPECT_FALSE(ask(&playerCar));
    ASSERT_EQ(planner.extraColliders().size(), 1u);
    EXPECT_EQ(planner.extraColliders()[0], ColliderOf(player));
    EXPECT_TRUE(ask(nullptr));
    EXPECT_TRUE(planner.extraColliders().empty());

    // A collider of the list on a layer outside the mask is not gathered.
    player.gameObject().SetLayer(GameLayers::LightBlock());
    EXPECT_TRUE(ask(&playerCar));
    EXPECT_TRUE(planner.extraColliders().empty());
}

// Each axis has a span of time in which the offset is within 1 m, and the spans must meet inside
// the window. From x = -1.5 at 10 m/s that is 0.05 to 0.25 s; from y = 5 at -5 m/s it is 0.8 to
// 1.2 s, so they miss. Touching exactly at the window's end counts as overlap.
TEST(ObstacleAvoidanceSlabTest, OverlapsWhenBothAxesOverlapAtOneTime) {
    struct Case {
        std::string name;
        float x, y, vx, vy, duration;
        bool overlaps;
    };
    // Half separations 1 m on both axes.
    const std::vector<Case> cases = {
        {"standing inside", 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, true},
        {"standing beside", 2.0f, 0.0f, 0.0f, 0.0f, 1.0f, false},
        {"standing ahead", 0.0f, 2.0f, 0.0f, 0.0f, 1.0f, false},
        {"closing in time", 0.0f, 5.0f, 0.0f, -5.0f, 1.0f, true},
        {"closing too slowly", 0.0f, 5.0f, 0.0f, -2.0f, 1.0f, false},
        {"touching at the window's end", 0.0f, 2.0f, 0.0f, -1.0f, 1.0f, true},
        {"moving away", 0.0f, 2.0f, 0.0f, 5.0f, 1.0f, false},
        {"was inside before the window", 0.0f, -2.0f, 0.0f, -5.0f, 1.0f, false},
        {"crossing sideways while ahead", -1.5f, 5.0f, 10.0f, -5.0f, 1.0f, false},
        {"crossing sideways while level", -1.5f, 2.0f, 5.0f, -5.0f, 1.0f, true},
        {"both moving, never level", -1.5f, 0.0f, 10.0f, 0.0f, 0.04f, false},
        {"below 0.0001 m/s is standing", 0.0f, 1.5f, 0.0f, -0.00005f, 1.0e6f, false},
        {"sideways below 0.0001 m/s is standing", 1.5f, 0.0f, -0.00005f, 0.0f, 1.0e6f, false},
        {"zero window, inside", 0.0f, 0.5f, 0.0f, -5.0f, 0.0f, true},
        {"zero window, ahead", 0.0f, 2.0f, 0.0f, -5.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        // The near-zero speeds come with a huge window on purpose: 0.00005 m/s over 1,000,000 s
        // covers 50 m and would close the 0.5 m gap, so only treating it as standing gives false.
        EXPECT_EQ(ObstacleAvoidance::OverlapsDuring(c.x, c.y, c.vx, c.vy, 1.0f, 1.0f, c.duration), c.overlaps)
            << c.name;
    }
}

}  // namespace
}  // namespace zephrin
