#include "ai/navigation/DenseTrafficScanner.h"

#include "ai/navigation/IOpponentNavigator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/ai/navigation/AiCarOnTrafficRoad.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using Contact = DenseTrafficScanner::Contact;
using ExitRating = DenseTrafficScanner::ExitRating;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// A 1.8 m wide, 4.2 m long vehicle at a road distance and lane centre.
Contact Vehicle(float distance, float lane, float speed) {
    return {distance, lane - 0.9f, lane + 0.9f, 2.1f, speed, 0.0f};
}

/// A car of the same size at 40 m/s, its target point 20 m ahead, on a two-lane road.
DenseTrafficScanner::CarGeometry Car() {
    return {40.0f, 20.0f, 0.9f, 2.1f, 2.1f, -1.8f, 1.8f};
}

TEST(DenseTrafficScannerEvaluate, WallOfTwoSlowsTheCarOneSlowVehicleDoesNot) {
    const DenseTrafficSpeedSettings settings;
    const std::array<float, 3> exits = {-1.8f, 0.0f, 1.8f};
    std::array<ExitRating, 3> ratings{};
    float brakeLimit = -1.0f;

    const std::vector<Contact> wall = {Vehicle(50.0f, -1.8f, 10.0f), Vehicle(50.0f, 1.8f, 10.0f)};
    const float allowed =
        DenseTrafficScanner::EvaluateExits(wall, Car(), exits, &settings, ratings, brakeLimit);
    // Room to come down to the wall's speed: 45.8 m gap less reaction and stop gap, at 6 m/s².
    EXPECT_NEAR(allowed, 10.0f + std::sqrt(2.0f * 6.0f * (45.8f - 30.0f * 0.35f - 4.0f)), 0.01f);
    EXPECT_NEAR(brakeLimit, 0.9f, 1e-5f);
    // The lane exits lie inside a vehicle; the middle one just touches both.
    EXPECT_NEAR(ratings[0].clearance, -1.8f, 1e-4f);
    EXPECT_NEAR(ratings[1].clearance, 0.0f, 1e-4f);
    EXPECT_NEAR(ratings[2].clearance, -1.8f, 1e-4f);

    const std::vector<Contact> single = {Vehicle(50.0f, -1.8f, 0.0f)};
    brakeLimit = -1.0f;
    EXPECT_EQ(DenseTrafficScanner::EvaluateExits(single, Car(), exits, &settings, ratings, brakeLimit),
              kInfinity);
    EXPECT_EQ(brakeLimit, 0.0f);
    // It still rates the exits: the free lane has the most room.
    EXPECT_NEAR(ratings[0].clearance, -1.8f, 1e-4f);
    EXPECT_NEAR(ratings[2].clearance, 1.8f, 1e-4f);
    // Not even the exit that runs into it is limited.
    EXPECT_EQ(ratings[0].allowedSpeed, kInfinity);
    EXPECT_EQ(ratings[0].brakeLimit, 0.0f);
    EXPECT_EQ(ratings[2].allowedSpeed, kInfinity);
}

TEST(DenseTrafficScannerEvaluate, AllowedSpeedAndBrakeLimitByCase) {
    struct Case {
        std::string name;
        std::vector<Contact> contacts;
        std::vector<float> exits;
        float carSpeed;
        float look;
        int minimumVehicles;
        float allowed;
        float brakeLimit;
    };
    const auto wall = [](float distance, float speed) {
        return std::vector<Contact>{Vehicle(distance, -1.8f, speed), Vehicle(distance, 1.8f, speed)};
    };
    // Two vehicles 0.5 m either side of the middle exit: a narrow pass, between blocked and free.
    const std::vector<Contact> narrow = {{50.0f, -3.2f, -1.4f, 2.1f, 10.0f, 0.0f},
                                         {50.0f, 1.4f, 3.2f, 2.1f, 10.0f, 0.0f}};
    const float narrowPass = 190.0f / 3.6f + (270.0f - 190.0f) / 3.6f * (0.5f - 0.12f) / (0.6f - 0.12f);
    const float narrowAllowed =
        10.0f + std::sqrt((narrowPass - 10.0f) * (narrowPass - 10.0f) + 2.0f * 6.0f * 31.3f);
    const float wallAllowed = 10.0f + std::sqrt(2.0f * 6.0f * 31.3f);
    const std::vector<float> lanes = {-1.8f, 0.0f, 1.8f};
    const std::vector<Case> cases = {
        {"wall", wall(50.0f, 10.0f), lanes, 40.0f, 20.0f, 2, wallAllowed, 0.9f},
        {"narrow pass", narrow, {0.0f}, 40.0f, 20.0f, 2, narrowAllowed, 0.6f * 0.9f},
        {"closing slower than the minimum", wall(50.0f, 39.0f), lanes, 40.0f, 20.0f, 2, kInfinity, 0.0f},
        {"met beyond the horizon", wall(200.0f, 10.0f), lanes, 40.0f, 20.0f, 2, kInfinity, 0.0f},
        {"wholly before the target point", wall(50.0f, 10.0f), lanes, 40.0f, 60.0f, 2, kInfinity, 0.0f},
        {"not side by side",
         {Vehicle(50.0f, -1.8f, 10.0f), Vehicle(80.0f, 1.8f, 10.0f)},
         lanes,
         40.0f,
         20.0f,
         2,
         kInfinity,
         0.0f},
        {"group smaller than the minimum", wall(50.0f, 10.0f), lanes, 40.0f, 20.0f, 3, kInfinity, 0.0f},
        {"no exits", wall(50.0f, 10.0f), {}, 40.0f, 20.0f, 2, kInfinity, 0.0f},
        {"car slower than 1 m/s", wall(50.0f, -10.0f), lanes, 0.9f, 20.0f, 2, kInfinity, 0.0f},
        {"stopped wall too close to stop", wall(8.0f, 0.0f), lanes, 40.0f, 5.0f, 2, 0.0f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DenseTrafficSpeedSettings settings;
        settings.minimumVehicles = c.minimumVehicles;
        DenseTrafficScanner::CarGeometry car = Car();
        car.speed = c.carSpeed;
        car.look = c.look;
        std::array<ExitRating, 3> ratings{};
        float brakeLimit = -1.0f;
        const float allowed =
            DenseTrafficScanner::EvaluateExits(c.contacts, car, c.exits, &settings, ratings, brakeLimit);
        if (std::isinf(c.allowed)) {
            EXPECT_EQ(allowed, kInfinity);
        } else {
            EXPECT_NEAR(allowed, c.allowed, 0.01f);
        }
        EXPECT_NEAR(brakeLimit, c.brakeLimit, 1e-5f);
    }
}

TEST(DenseTrafficScannerEvaluate, MissingOrDisabledSettingsLimitNothing) {
    const std::vector<Contact> wall = {Vehicle(50.0f, -1.8f, 10.0f), Vehicle(50.0f, 1.8f, 10.0f)};
    const std::array<float, 1> exits = {0.0f};
    std::array<ExitRating, 1> ratings{};
    float brakeLimit = -1.0f;
    EXPECT_EQ(DenseTrafficScanner::EvaluateExits(wall, Car(), exits, nullptr, ratings, brakeLimit),
              kInfinity);
    EXPECT_EQ(brakeLimit, 0.0f);
    DenseTrafficSpeedSettings off;
    off.enabled = false;
    EXPECT_EQ(DenseTrafficScanner::EvaluateExits(wall, Car(), exits, &off, ratings, brakeLimit), kInfinity);
}

TEST(DenseTrafficScannerEvaluate, DriftingVehicleNarrowsTheExitItMovesInto) {
    const DenseTrafficSpeedSettings settings;
    Contact drifting = Vehicle(50.0f, -1.8f, 10.0f);
    drifting.lateralSpeed = 1.0f;  // towards the middle, for at most 0.5 s
    const std::vector<Contact> group = {drifting, Vehicle(50.0f, 3.6f, 10.0f)};
    const float t = 45.8f / 30.0f;
    // Its right side comes 0.5 m nearer the middle exit, which had just the car's width.
    EXPECT_NEAR(DenseTrafficScanner::ExitClearance(group, group[0], t, 0.0f, Car(), settings), -0.5f, 1e-4f);
    EXPECT_NEAR(DenseTrafficScanner::ExitClearance(group, group[0], 0.1f, 0.0f, Car(), settings), -0.1f,
                1e-4f);
}

/// A navigator that only reports a fixed target point and lane exits.
class FixedNavigator : public IOpponentNavigator {
public:
    void Setup(INavigatorDriver&, const OpponentNavigation&, const std::vector<float>&) override {}
    void Resume() override {}
    void Suspend() override {}
    void BeginLaneChange() override {}
    void EndLaneChange() override {}
    float CurrentLaneOffset() const override { return 0.0f; }
    int32_t GetExitLaneOffsets(std::span<float> offsets) const override {
        for (std::size_t i = 0; i < exits.size(); ++i) {
            offsets[i] = exits[i];
        }
        return static_cast<int32_t>(exits.size());
    }
    void UpdateTarget(engine::Vector3) override {}
    engine::Vector3 TargetPoint() const override { return target; }
    engine::Vector3 Position() const override { return target; }
    void OnTeleported(engine::Vector3) override {}
    void Destroy() override {}
    int32_t AddLaneChangeFailed(std::function<void()>) override { return 0; }
    bool RemoveLaneChangeFailed(int32_t) override { return false; }

    engine::Vector3 target;
    std::vector<float> exits = {-1.8f, 1.8f};
};

/// The straight traffic road with an AI car body 10 m in, its target point 20 m further on, and
/// vehicles going its way.
class DenseTrafficScannerTest : public testing::AiCarOnTrafficRoad {
protected:
    DenseTrafficScannerTest() {
        scanner.runnerSource = SpawnedRunners();
        navigator.target = {1.8f, 0.5f, 30.0f};
    }

    void Vehicle(int32_t segment, float laneOffset) {
        TrafficLaneRunner& runner = Spawn(Segment(segment), 0.5f, 10, 1, laneOffset);
        spawned.push_back(&runner);
        UntilDriving(runner);
    }

    /// One fixed step, then one scanner step with the car at 40 m/s.
    void StepCar(const DenseTrafficSpeedSettings* settings) {
        world.FixedStep();
        engine::SplineSample sample;
        PlaceCar({1.8f, 0.5f, 10.0f}, 40.0f, sample);
        if (HasFatalFailure()) {
            return;
        }
        scanner.Step(generator, body, colliders, sample, &navigator, settings, throttle, -1.8f, 1.8f, brake);
    }

    FixedNavigator navigator;
    DenseTrafficScanner scanner;
    DenseTrafficSpeedSettings settings;
    float throttle = -1.0f;
    float brake = -1.0f;
};

TEST_F(DenseTrafficScannerTest, BrakesBehindAWallOfTwoAndReportsItsExits) {
    Vehicle(1, -1.8f);
    Vehicle(1, 1.8f);
    StepCar(&settings);
    ASSERT_EQ(scanner.contacts().size(), 2u);
    EXPECT_LT(scanner.allowedSpeed(), 40.0f);
    EXPECT_NEAR(scanner.brakeLimit(), 0.9f, 1e-5f);
    EXPECT_GT(brake, 0.0f);
    EXPECT_EQ(throttle, 0.0f);
    float clearance = 1.0f;
    ASSERT_TRUE(scanner.TryGetExitClearance(1.8f, clearance));
    EXPECT_LT(clearance, 0.0f);  // the lane exit lies inside a vehicle
    EXPECT_FALSE(scanner.TryGetExitClearance(0.5f, clearance));
    EXPECT_EQ(clearance, 0.0f);

    // The brake builds up step by step towards its target.
    const float first = brake;
    StepCar(&settings);
    EXPECT_GT(brake, first);

    // New exits are rated at once, without waiting for the next scan.
    navigator.exits = {-1.8f, 0.0f, 1.8f};
    EXPECT_FALSE(scanner.TryGetExitClearance(0.0f, clearance));
    StepCar(&settings);
    ASSERT_TRUE(scanner.TryGetExitClearance(0.0f, clearance));
    EXPECT_NEAR(clearance, 0.0f, 0.05f);  // just the car's width between the two

    // Disabled settings let go at once.
    settings.enabled = false;
    StepCar(&settings);
    EXPECT_EQ(brake, 0.0f);
    EXPECT_EQ(throttle, 1.0f);
    EXPECT_FALSE(scanner.TryGetExitClearance(1.8f, clearance));
}

TEST_F(DenseTrafficScannerTest, OneSlowVehicleOrNoExitsNeverBrake) {
    Vehicle(1, 1.8f);
    StepCar(&settings);
    EXPECT_EQ(scanner.contacts().size(), 1u);
    EXPECT_EQ(brake, 0.0f);
    EXPECT_EQ(throttle, 1.0f);
    float clearance = 0.0f;
    ASSERT_TRUE(scanner.TryGetExitClearance(-1.8f, clearance));
    EXPECT_GT(clearance, 0.0f);  // the free lane beside it
    ASSERT_TRUE(scanner.TryGetExitClearance(1.8f, clearance));
    EXPECT_LT(clearance, 0.0f);
    EXPECT_EQ(scanner.exitRatings()[1].allowedSpeed, std::numeric_limits<float>::infinity());

    Vehicle(1, -1.8f);
    navigator.exits.clear();
    StepCar(&settings);
    EXPECT_EQ(brake, 0.0f);
    EXPECT_EQ(throttle, 1.0f);
    EXPECT_FALSE(scanner.TryGetExitClearance(-1.8f, clearance));
}

TEST_F(DenseTrafficScannerTest, CarSlowerThanOneMeterPerSecondIsNeverLimited) {
    Vehicle(1, -1.8f);
    Vehicle(1, 1.8f);
    StepCar(&settings);
    ASSERT_GT(brake, 0.0f);
    world.FixedStep();
    body->SetVelocity({0.0f, 0.0f, 0.5f});
    engine::SplineSample sample;
    ASSERT_TRUE(generator->Project(body->transform().position(), sample));
    scanner.Step(generator, body, colliders, sample, &navigator, &settings, throttle, -1.8f, 1.8f, brake);
    EXPECT_EQ(brake, 0.0f);
    EXPECT_EQ(throttle, 1.0f);
    EXPECT_EQ(scanner.allowedSpeed(), std::numeric_limits<float>::infinity());
    float clearance = 1.0f;
    EXPECT_FALSE(scanner.TryGetExitClearance(1.8f, clearance));

    // Without a car body there is nothing to limit either.
    scanner.Step(generator, nullptr, colliders, sample, &navigator, &settings, throttle, -1.8f, 1.8f, brake);
    EXPECT_EQ(brake, 0.0f);
    EXPECT_EQ(throttle, 1.0f);
}

TEST_F(DenseTrafficScannerTest, VehiclesBeforeTheTargetPointAreIgnored) {
    Vehicle(1, -1.8f);
    Vehicle(1, 1.8f);
    navigator.target = {1.8f, 0.5f, 100.0f};  // beyond the wall
    StepCar(&settings);
    EXPECT_TRUE(scanner.contacts().empty());
    EXPECT_EQ(brake, 0.0f);
    EXPECT_EQ(throttle, 1.0f);
}

}  // namespace
}  // namespace zephrin
