// A slow car at the road's edge with its nose out: when it is trapped there, when backing away
// ends, and a real car put there. A car standing nose to nose with an oncoming vehicle that waits
// for it: when that is a standoff, and a real car backing out of one.
#include "ai/AICarController.h"

#include "car/CarController.h"
#include "engine/level/SplineSample.h"
#include "engine/scene/Transform.h"
#include "tests/ai/AiDriverFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zephrin {
namespace {

using testing::AiDriverFixture;

TEST(EdgeTrapped, OnlyASlowCarTooCloseToSwingItsNoseBackIsTrapped) {
    struct Case {
        const char* name;
        float edgeRoom, outwardDeg, speedMs;
        bool trapped;
    };
    const Case cases[] = {
        {"at the edge, nose out after a spin", 1.0f, 35.0f, 3.0f, true},
        {"at the edge, facing half back", 1.0f, 120.0f, 2.0f, true},
        {"at the edge, rolling slowly", 1.0f, 20.0f, 1.0f, true},
        // Creeping round a vehicle in its way it steers as it goes: stopping it there only strands it.
        {"at the edge, creeping", 1.0f, 20.0f, 0.9f, false},
        // Room enough to turn in at full lock, or only a slight angle: the driver steers it back.
        {"in the outer lane", 2.6f, 35.0f, 3.0f, false},
        {"near the edge at a shallow angle", 2.0f, 15.0f, 1.0f, false},
        {"at the edge, almost along it", 1.0f, 14.0f, 3.0f, false},
        // Going faster it is driving, not trapped: the edge guard and the bend laws' work.
        {"at the edge at speed", 1.0f, 35.0f, 7.5f, false},
        {"at the edge, facing back the way it came", 1.0f, 160.0f, 2.0f, false},
        // The stopping distance counts: the same spot is safe standing, not rolling.
        {"room to turn only from a stand, rolling slowly", 2.2f, 20.0f, 1.0f, false},
        {"room to turn only from a stand, rolling", 2.2f, 20.0f, 5.0f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AICarController::EdgeTrapped(c.edgeRoom, c.outwardDeg, c.speedMs), c.trapped) << c.name;
    }
}

TEST(EdgeBackOutDone, EndsTurnedInAfterACarLengthOnTimeOrWithTheTailCloseToSomething) {
    struct Case {
        float outwardDeg, backed, seconds, tailRoom;
        bool done;
    };
    const Case cases[] = {
        {30.0f, 1.0f, 1.0f, 1.5f, false}, {4.0f, 1.0f, 1.0f, 1.5f, true},  {-10.0f, 1.0f, 1.0f, 1.5f, true},
        {30.0f, 3.0f, 1.0f, 1.5f, true},  {30.0f, 1.0f, 3.0f, 1.5f, true}, {30.0f, 1.0f, 1.0f, 0.79f, true},
        {30.0f, 1.0f, 1.0f, 0.8f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AICarController::EdgeBackOutDone(c.outwardDeg, c.backed, c.seconds, c.tailRoom), c.done)
            << c.outwardDeg << " deg out, " << c.backed << " m, " << c.seconds << " s, tail " << c.tailRoom
            << " m";
    }
}

TEST(StandoffBackOutSide, OnlyAStandingVehicleFacingTheCarNoseToNoseInItsWayIsBackedAwayFrom) {
    struct Case {
        const char* name;
        float right, ahead, headingDot, speedMs;
        float side;
    };
    const Case cases[] = {
        // Traced: the car across the centre line, the vehicle waiting in its inner lane.
        {"vehicle ahead-right, bodies touching", 1.3f, 5.2f, -1.0f, 0.0f, -1.0f},
        {"vehicle ahead-left, a few degrees between them", -1.9f, 5.1f, -0.99f, 0.1f, 1.0f},
        {"vehicle dead ahead a car length off", 0.0f, 6.5f, -1.0f, 0.0f, 1.0f},
        {"turned half across, still facing the car", 2.0f, 4.5f, -0.75f, 0.0f, -1.0f},
        // It drives on, or it is beside the car or behind it: no standoff to back out of.
        {"vehicle still rolling in", 1.3f, 5.2f, -1.0f, 1.2f, 0.0f},
        {"vehicle in the next lane, clear of the car", 2.6f, 5.2f, -1.0f, 0.0f, 0.0f},
        {"vehicle further off than nose to nose", 1.3f, 7.5f, -1.0f, 0.0f, 0.0f},
        {"vehicle behind", 1.3f, -5.2f, -1.0f, 0.0f, 0.0f},
        // Standing with the flow or across it, the car waits or steers round: not a standoff.
        {"standing queue ahead", 0.5f, 5.2f, 1.0f, 0.0f, 0.0f},
        {"standing across the lane", 1.0f, 4.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AICarController::StandoffBackOutSide(engine::Vector3(c.right, 0.0f, c.ahead), c.headingDot,
                                                       c.speedMs),
                  c.side)
            << c.name;
    }
}

class EdgeBackOutTest : public AiDriverFixture {
protected:
    /// The AI car `lateral` m right of the road's middle, its nose `outwardDeg` toward the right edge,
    /// rolling at `speedKmh`.
    void PlaceTurnedOut(float metres, float lateral, float outwardDeg, float speedKmh) {
        PlaceCar(*aiCar, metres, lateral, speedKmh, outwardDeg);
    }
    /// Degrees the AI car's nose points right of the road's direction.
    float OutwardDeg() const {
        const engine::SplineSample at = RoadAt(MetresAt(aiCar->transform().position()));
        return engine::Vector3::SignedAngle(at.forward, aiCar->transform().forward(), engine::Vector3::up);
    }
};

// The road is 14 m wide: the car's centre 6.4 m right of the middle leaves it 0.6 m to the edge.
// Forward at full lock its wheels would cross the edge (over a drop on a coast road) before it
// turned back in.
TEST_F(EdgeBackOutTest, ACarAtTheEdgeWithItsNoseOutBacksAwayTurningInAndDrivesOn) {
    SpawnAiCar(100.0f, 5.4f);
    PlaceTurnedOut(100.0f, 6.4f, 35.0f, 8.0f);
    ASSERT_GT(OutwardDeg(), 30.0f) << "the car was not put with its nose toward the right edge";
    float widest = 0.0f;
    bool backed = false;
    for (int frame = 0; frame < 250; ++frame) {
        Frames(1);
        widest = std::max(widest, LateralAt(aiCar->transform().position()));
        backed = backed || driver->edgeBackOutState().backing;
    }
    EXPECT_TRUE(backed) << "never backed away from the edge";
    EXPECT_LT(widest, 6.8f) << "went on toward the edge";
    EXPECT_LT(OutwardDeg(), 15.0f) << "backed without swinging its nose in";
    Seconds(3.0f);
    EXPECT_FALSE(aiCar->reverseGear) << "left in reverse";
    EXPECT_EQ(aiCar->handbrakeInput, 0.0f) << "the handbrake that held it while leaving reverse is still on";
    EXPECT_GT(SpeedKmh(*aiCar), 10.0f) << "did not drive on";
    EXPECT_LT(LateralAt(aiCar->transform().position()), 6.8f) << "drove off toward the edge";
}

// In the outer lane with room to turn in, a car turned out as far is the steering's to bring back.
TEST_F(EdgeBackOutTest, ACarWithRoomToTurnInNeverBacks) {
    SpawnAiCar(100.0f, 5.4f);
    PlaceTurnedOut(100.0f, 3.6f, 35.0f, 8.0f);
    for (int frame = 0; frame < 200; ++frame) {
        Frames(1);
        ASSERT_FALSE(driver->edgeBackOutState().stopping || driver->edgeBackOutState().backing)
            << "stopped for the edge at " << frame * 0.02f << " s with room to turn in";
    }
}

// Wedged among standing wrecks the car is in a pile-up, not alone at a clear edge: stopping it there
// holds it still until the stuck reset, which puts it back among the same wrecks.
TEST_F(EdgeBackOutTest, ACarAtTheEdgeBesideAStandingVehicleIsLeftToSteer) {
    SpawnAiCar(100.0f, 5.4f);
    StandingVehicle(102.0f, 3.4f);
    PlaceTurnedOut(100.0f, 6.4f, 35.0f, 8.0f);
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1);
        ASSERT_FALSE(driver->edgeBackOutState().stopping || driver->edgeBackOutState().backing)
            << "stopped for the edge at " << frame * 0.02f << " s beside a standing vehicle";
    }
}

class StandoffBackOutTest : public AiDriverFixture {
protected:
    /// A standing vehicle `metres` along the road, `lateral` right of its middle, facing back along it.
    engine::GameObject& OncomingStandingVehicle(float metres, float lateral) {
        engine::GameObject& vehicle = StandingVehicle(metres, lateral);
        const engine::SplineSample at = RoadAt(metres, lateral);
        vehicle.transform().SetPositionAndRotation(
            at.position, at.rotation() * engine::Quaternion::AngleAxis(180.0f, engine::Vector3::up));
        return vehicle;
    }
};

// Traced on the coast road: the car stood across the centre line nose to nose with an oncoming
// vehicle whose brake zone held it for the car; the car's way back to its lane led through the
// vehicle, so both waited until the stuck reset. The car backs away sideways, out of its path.
TEST_F(StandoffBackOutTest, ACarNoseToNoseWithAWaitingOncomingVehicleBacksOutOfItsPath) {
    SpawnAiCar(100.0f, 5.4f);
    Seconds(4.5f);  // out of the ghost mode a new driver starts in
    PlaceCar(*aiCar, 200.0f, -3.2f);
    OncomingStandingVehicle(204.5f, -2.1f);
    const float startMetres = MetresAt(aiCar->transform().position());
    bool backed = false;
    float leastAlong = startMetres;
    float widestLeft = -3.2f;
    for (int frame = 0; frame < 400; ++frame) {
        Frames(1);
        backed = backed || driver->edgeBackOutState().backing;
        const engine::Vector3 at = aiCar->transform().position();
        if (MetresAt(at) < 202.5f) {
            leastAlong = std::min(leastAlong, MetresAt(at));
            widestLeft = std::min(widestLeft, LateralAt(at));
        }
    }
    EXPECT_TRUE(backed) << "never backed out of the standoff";
    EXPECT_LT(leastAlong, startMetres - 2.5f) << "did not back away from the vehicle";
    // The vehicle's body and brake zone reach 0.9 m to its side, the car's body 0.87 m to its own.
    EXPECT_LT(widestLeft, -2.1f - 1.8f) << "backed out still in the vehicle's path";
    Seconds(2.0f);
    EXPECT_FALSE(aiCar->reverseGear) << "left in reverse";
    EXPECT_EQ(aiCar->handbrakeInput, 0.0f) << "the handbrake that held it while leaving reverse is still on";
}

// Behind a vehicle standing with the flow the car waits for the queue to move: backing there only
// loses its place.
TEST_F(StandoffBackOutTest, ACarBehindAVehicleStandingWithTheFlowNeverBacks) {
    SpawnAiCar(100.0f, 1.8f);
    Seconds(4.5f);
    PlaceCar(*aiCar, 200.0f, 1.8f);
    StandingVehicle(204.5f, 1.8f);
    for (int frame = 0; frame < 300; ++frame) {
        Frames(1);
        ASSERT_FALSE(driver->edgeBackOutState().backing)
            << "backed at " << frame * 0.02f << " s behind a queue";
    }
}

}  // namespace
}  // namespace zephrin
