#include "ai/navigation/OncomingTrafficPredictor.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/ai/navigation/AiCarOnTrafficRoad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

/// The straight two-lane traffic road with an AI car body driving up the oncoming vehicles' lane.
class OncomingTrafficPredictorTest : public testing::AiCarOnTrafficRoad {
protected:
    OncomingTrafficPredictorTest() { predictor.runnerSource = SpawnedRunners(); }

    /// Puts the car at a road position and speed, then runs one predictor step.
    void StepCar(Vector3 position, float speed) {
        engine::SplineSample sample;
        PlaceCar(position, speed, sample);
        if (HasFatalFailure()) {
            return;
        }
        predictor.Step(generator, body, colliders, sample);
    }

    TrafficLaneRunner& Oncoming(int32_t segment, float percent, int32_t speed) {
        TrafficLaneRunner& runner = Spawn(Segment(segment), percent, speed, 0, -1.8f);
        spawned.push_back(&runner);
        return runner;
    }

    int TrackedCount() const {
        int count = 0;
        for (const auto& slot : predictor.slots()) {
            count += slot.runner.Get() != nullptr ? 1 : 0;
        }
        return count;
    }

    OncomingTrafficPredictor predictor;
};

TEST_F(OncomingTrafficPredictorTest, ProxyOnlyForVehiclesMetSoonOnTheCarsLane) {
    struct Case {
        std::string name;
        float carX;
        float carZ;
        float carSpeed;
        float vehicleSpeed;
        bool tracked;
    };
    // The vehicle comes towards the car from about 140 m.
    const std::vector<Case> cases = {
        {"met within 3 s", -1.8f, 10.0f, 40.0f, -15.0f, true},
        {"more than 3 s away", -1.8f, 10.0f, 20.0f, -15.0f, false},
        {"car slower than 1 m/s", -1.8f, 10.0f, 0.5f, -15.0f, false},
        {"car on the other lane", 1.8f, 10.0f, 40.0f, -15.0f, false},
        {"vehicle already behind the car", -1.8f, 180.0f, 40.0f, -15.0f, false},
        {"nearer vehicle closing at 15 m/s", -1.8f, 60.0f, 40.0f, -15.0f, true},
        {"nearer vehicle closing at 0.5 m/s", -1.8f, 60.0f, 40.0f, -0.5f, false},
    };
    TrafficLaneRunner& runner = Oncoming(2, 0.8f, -15);
    UntilDriving(runner);
    world.Frame(3);
    for (const Case& c : cases) {
        predictor.Reset();
        Body(runner).SetVelocity({0.0f, 0.0f, c.vehicleSpeed});
        StepCar({c.carX, 0.5f, c.carZ}, c.carSpeed);
        EXPECT_EQ(TrackedCount(), c.tracked ? 1 : 0) << c.name;
    }
}

TEST_F(OncomingTrafficPredictorTest, RaysSeeTheProxyOnlyThroughThePredictorAndMapItToTheVehicle) {
    TrafficLaneRunner& runner = Oncoming(2, 0.8f, -15);
    UntilDriving(runner);
    world.Frame(3);
    engine::RaycastHit hit;
    EXPECT_FALSE(predictor.Raycast({-1.8f, 1.4f, 12.0f}, Vector3::forward, hit, 300.0f))
        << "nothing tracked yet";

    StepCar({-1.8f, 0.5f, 10.0f}, 40.0f);
    ASSERT_EQ(TrackedCount(), 1);
    const float vehicleZ = runner.transform().position().z;
    ASSERT_TRUE(predictor.Raycast({-1.8f, 1.4f, 12.0f}, Vector3::forward, hit, 300.0f));
    EXPECT_LT(hit.point.z, vehicleZ - 20.0f) << "the proxy waits where the car meets the vehicle";
    EXPECT_EQ(predictor.GetRunnerBody(hit.collider), &Body(runner));
    EXPECT_EQ(predictor.GetRunnerBody(colliders[0].Get()), nullptr);

    // The normal physics does not know the proxy: the same ray reaches the vehicle itself.
    engine::RaycastHit real;
    ASSERT_TRUE(engine::Physics::Raycast({-1.8f, 1.4f, 12.0f}, Vector3::forward, real, 300.0f));
    EXPECT_NE(real.collider, hit.collider);
    EXPECT_GT(real.point.z, hit.point.z + 10.0f);

    // A tracked vehicle keeps its proxy when the car stops gaining on it.
    world.Frame(6);
    StepCar({-1.8f, 0.5f, 10.0f}, 0.5f);
    EXPECT_EQ(TrackedCount(), 1);
    StepCar({-1.8f, 0.5f, 10.0f}, 40.0f);
    ASSERT_TRUE(predictor.Raycast({-1.8f, 1.4f, 12.0f}, Vector3::forward, hit, 300.0f));

    ASSERT_NE(predictor.world(), nullptr);
    EXPECT_EQ(predictor.world()->name().rfind("AI oncoming prediction ", 0), 0u);
    ASSERT_NE(predictor.physicsScene(), nullptr);
    EXPECT_TRUE(predictor.physicsScene()->Contains(*predictor.slots()[0].proxy));

    // A floating-origin shift carries the proxy along with the world.
    const float proxyZ = hit.point.z;
    predictor.ShiftOrigin({0.0f, 0.0f, 10.0f});
    ASSERT_TRUE(predictor.Raycast({-1.8f, 1.4f, 2.0f}, Vector3::forward, hit, 300.0f));
    EXPECT_NEAR(hit.point.z, proxyZ - 10.0f, 1e-3f);
    predictor.ShiftOrigin({0.0f, 0.0f, -10.0f});

    // Released once the vehicle goes back to its pool, although the proxy object stays.
    runner.gameObject().SetActive(false);
    StepCar({-1.8f, 0.5f, 10.0f}, 40.0f);
    EXPECT_EQ(TrackedCount(), 0);
    EXPECT_FALSE(predictor.Raycast({-1.8f, 1.4f, 12.0f}, Vector3::forward, hit, 300.0f));
    EXPECT_EQ(predictor.GetRunnerBody(hit.collider), nullptr);
    EXPECT_NE(predictor.slots()[0].proxy.Get(), nullptr);

    predictor.Dispose();
    EXPECT_EQ(predictor.world(), nullptr);
    EXPECT_EQ(predictor.slots()[0].proxy.Get(), nullptr);
}

TEST_F(OncomingTrafficPredictorTest, FreeSlotsTakeTheSoonestVehiclesInSlotOrder) {
    for (const float percent : {0.9f, 0.3f, 0.6f, 0.1f, 0.5f}) {
        Oncoming(1, percent, -15);
    }
    for (TrafficLaneRunner* runner : spawned) {
        UntilDriving(*runner);
    }
    world.Frame(3);
    StepCar({-1.8f, 0.5f, 0.0f}, 30.0f);
    ASSERT_EQ(TrackedCount(), OncomingTrafficPredictor::kSlotCount);
    // Nearest first; the farthest of the five is left out.
    float previous = -1.0f;
    for (const auto& slot : predictor.slots()) {
        const float z = slot.runner->transform().position().z;
        EXPECT_GT(z, previous);
        previous = z;
        EXPECT_NE(slot.runner.Get(), spawned[0]);
    }
}

TEST(OncomingTrafficPredictorMeetingTest, MeetingPointLeadsTheMeetingButNeverOverlapsTheCar) {
    OncomingTrafficPredictor::BoxMeasure box;
    box.size = {1.8f, 1.4f, 4.2f};
    box.centre = {0.0f, 0.9f, 0.0f};
    struct Case {
        float travel;
        float closing;
        float expected;
    };
    // Front reach 2.1 m: touching the car's front is 2.1 + 2.1 + 0.4 = 4.6 m ahead.
    const std::vector<Case> cases = {{60.0f, 40.0f, 40.0f}, {10.0f, 30.0f, 4.6f}, {0.0f, 0.0f, 4.6f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(OncomingTrafficPredictor::MeetingDistance(c.travel, c.closing, 2.1f, box), c.expected,
                    1e-4f)
            << c.travel;
    }
    // A vehicle turned across the road is as deep as it is wide.
    box.rotation = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
    EXPECT_NEAR(OncomingTrafficPredictor::MeetingDistance(0.0f, 0.0f, 2.1f, box), 0.9f + 2.1f + 0.4f, 1e-3f);
}

}  // namespace
}  // namespace zephrin
