// A packaged car built from its template, driven through its controls on the flat test road: the
// drivetrain, brakes, steering and wheels working together.
#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "car/wheels/CCWheelCollider.h"

#include "core/messages/DataRouter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

constexpr int kStepsPerSecond = 50;

/// One car on an empty asphalt ground, facing +Z from far back, engine started and settled.
class CarDrivingTest : public ::testing::Test {
protected:
    CarDrivingTest() {
        DataRouter::ResetForTests();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGround::Create();
        carTemplate = &CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
        car = &CarTemplateBuilder::Spawn(*carTemplate, {0.0f, 0.2f, -1800.0f});
        car->SetControls(Controls::SteeringWheel);
        Seconds(3.0f);  // settle on the springs and finish the engine start
    }
    ~CarDrivingTest() override { DataRouter::ResetForTests(); }

    void Seconds(float seconds) { world.Frame(static_cast<int>(seconds * kStepsPerSecond)); }
    float SpeedKmh() const { return car->Rigid->velocity().magnitude() * 3.6f; }
    /// Heading about the up axis, degrees, positive to the right of +Z.
    float HeadingDeg() const {
        const Vector3 forward = car->transform().forward();
        return std::atan2(forward.x, forward.z) * 57.29578f;
    }

    /// Full throttle until `kmh` (at most `limitSec`); true when it got there.
    bool AccelerateTo(float kmh, float limitSec = 40.0f) {
        car->ctrAcceleration = 1.0f;
        car->ctrBrake = 0.0f;
        for (int step = 0; step < static_cast<int>(limitSec * kStepsPerSecond); ++step) {
            if (SpeedKmh() >= kmh) {
                return true;
            }
            world.Frame();
        }
        return false;
    }
    void Coast() {
        car->ctrAcceleration = 0.0f;
        car->ctrBrake = 0.0f;
    }

    engine::TestWorld world{0.02};
    engine::GameObject* carTemplate = nullptr;
    CarController* car = nullptr;
};

TEST_F(CarDrivingTest, StartedCarRestsOnItsWheelsWithTheEngineRunning) {
    EXPECT_TRUE(car->engineRunning);
    EXPECT_FALSE(car->engineStarting);
    EXPECT_LT(SpeedKmh(), 1.0f);
    for (int index = 0; index < 4; ++index) {
        ASSERT_NE(car->WheelAt(index), nullptr);
        EXPECT_TRUE(car->WheelAt(index)->isGrounded()) << "wheel " << index;
    }
}

// Full throttle from rest: the automatic gearbox climbs one gear at a time to the top gear, and the car
// settles at a top speed that the gear table allows.
TEST_F(CarDrivingTest, FullThrottleShiftsUpThroughTheGearsToASteadyTopSpeed) {
    car->ctrAcceleration = 1.0f;
    std::vector<int> gears{car->currentGear};
    float speedFiveSecondsAgo = -100.0f;
    float speed = 0.0f;
    for (int second = 0; second < 90 && std::fabs(speed - speedFiveSecondsAgo) > 1.0f; second += 5) {
        speedFiveSecondsAgo = speed;
        for (int step = 0; step < 5 * kStepsPerSecond; ++step) {
            world.Frame();
            if (car->currentGear != gears.back()) {
                gears.push_back(car->currentGear);
            }
        }
        speed = SpeedKmh();
    }
    EXPECT_NEAR(speed, speedFiveSecondsAgo, 1.0f) << "no steady top speed within 90 s";
    EXPECT_GT(speed, 120.0f);
    ASSERT_FALSE(car->gearSpeed.empty());
    EXPECT_LT(speed, car->maxspeed);
    EXPECT_EQ(gears.back(), car->topGear);
    for (std::size_t i = 1; i < gears.size(); ++i) {
        EXPECT_LE(gears[i] - gears[i - 1], 1) << "skipped a gear at change " << i;
    }
    // A first gear before the climb is allowed (the car starts in the second ratio); after it, only up.
    const auto lowest = std::min_element(gears.begin(), gears.end());
    EXPECT_TRUE(std::is_sorted(lowest, gears.end())) << "shifted down at full throttle";
    EXPECT_NEAR(car->speed, speed, 1.0f);
}

// Full brakes from 100 km/h stop the car in a straight line.
TEST_F(CarDrivingTest, FullBrakingStopsInAStraightLine) {
    ASSERT_TRUE(AccelerateTo(100.0f));
    const Vector3 start = car->Rigid->position();
    const float heading = HeadingDeg();
    car->ctrAcceleration = 0.0f;
    car->ctrBrake = 1.0f;
    int steps = 0;
    while (SpeedKmh() > 0.5f && steps < 15 * kStepsPerSecond) {
        world.Frame();
        ++steps;
    }
    const Vector3 travelled = car->Rigid->position() - start;
    EXPECT_LE(SpeedKmh(), 0.5f) << "still moving after 15 s of braking";
    EXPECT_GT(travelled.z, 20.0f);
    EXPECT_LT(travelled.z, 90.0f);
    EXPECT_LT(std::fabs(travelled.x), 1.0f);
    EXPECT_LT(std::fabs(HeadingDeg() - heading), 3.0f);
}

struct SteerCase {
    float wheel;  ///< steering-wheel control, -1 left .. 1 right
    float sign;   ///< expected sign of the heading change
};

class CarDrivingSteerTest : public CarDrivingTest, public ::testing::WithParamInterface<SteerCase> {};

// Steering at 60 km/h turns the car to the side steered, and the car keeps going the way it points.
TEST_P(CarDrivingSteerTest, SteeringAtSpeedTurnsTheCar) {
    const auto [wheel, sign] = GetParam();
    ASSERT_TRUE(AccelerateTo(60.0f));
    car->ctrAcceleration = 0.3f;
    const float heading = HeadingDeg();
    const float startX = car->Rigid->position().x;
    car->ctrSteeringWheel = wheel;
    Seconds(2.0f);
    const float turned = HeadingDeg() - heading;
    EXPECT_GT(turned * sign, 30.0f) << "turned " << turned << " degrees";
    EXPECT_GT((car->Rigid->position().x - startX) * sign, 5.0f);
    EXPECT_GT(SpeedKmh(), 20.0f);
    for (int index = 0; index < 4; ++index) {
        EXPECT_TRUE(car->WheelAt(index)->isGrounded()) << "wheel " << index << " lifted in a plain turn";
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, CarDrivingSteerTest, ::testing::Values(SteerCase{1.0f, 1.0f}, SteerCase{-1.0f, -1.0f}));

// Pulling the handbrake in a turn at speed locks the rears and slides them: sideways slip beyond the
// threshold at which the wheels lay skid marks.
TEST_F(CarDrivingTest, HandbrakeTurnAtSpeedSlidesTheRear) {
    ASSERT_TRUE(AccelerateTo(80.0f));
    Coast();
    car->ctrSteeringWheel = 0.5f;
    float peakSlip = 0.0f;
    for (int step = 0; step < kStepsPerSecond / 2; ++step) {
        world.Frame();
    }
    car->ctrHandbrake = 1.0f;
    for (int step = 0; step < kStepsPerSecond; ++step) {
        world.Frame();
        peakSlip = std::max(peakSlip, car->RearSidewaysSlip);
    }
    const CCWheelCollider* rear = car->RearRightWheelCollider->GetComponent<CCWheelCollider>();
    ASSERT_NE(rear, nullptr);
    EXPECT_GT(peakSlip, rear->startSlipValue);
    EXPECT_TRUE(car->rearWheelSlipping);
    EXPECT_LT(std::fabs(car->RearRightWheelCollider->rpm()), 60.0f) << "the handbrake did not hold the rears";
    EXPECT_GT(car->handbrakeInput, 0.0f);
}

}  // namespace

// Two runs of the same inputs from the same start end in the same state, bit for bit.
TEST(CarDrivingDeterminism, TwoIdenticalRunsEndInTheSameState) {
    struct EndState {
        Vector3 position;
        Vector3 velocity;
        Vector3 angularVelocity;
        float engineRpm;
        int gear;
    };
    const auto run = [] {
        DataRouter::ResetForTests();
        engine::TestWorld world{0.02};
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGround::Create();
        engine::GameObject& carTemplate =
            CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
        CarController& car = CarTemplateBuilder::Spawn(carTemplate, {0.0f, 0.2f, -1800.0f});
        car.SetControls(Controls::SteeringWheel);
        world.Frame(2 * kStepsPerSecond);
        car.ctrAcceleration = 1.0f;
        world.Frame(4 * kStepsPerSecond);
        car.ctrSteeringWheel = -0.6f;
        world.Frame(kStepsPerSecond);
        car.ctrBrake = 1.0f;
        car.ctrAcceleration = 0.0f;
        world.Frame(kStepsPerSecond);
        EndState state{car.Rigid->position(), car.Rigid->velocity(), car.Rigid->angularVelocity(), car.engineRPM,
                       car.currentGear};
        DataRouter::ResetForTests();
        return state;
    };
    const EndState first = run();
    const EndState second = run();
    EXPECT_GT(first.position.z, -1790.0f) << "the car did not move";
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(first.position[axis], second.position[axis]) << "axis " << axis;
        EXPECT_EQ(first.velocity[axis], second.velocity[axis]) << "axis " << axis;
        EXPECT_EQ(first.angularVelocity[axis], second.angularVelocity[axis]) << "axis " << axis;
    }
    EXPECT_EQ(first.engineRpm, second.engineRpm);
    EXPECT_EQ(first.gear, second.gear);
}

}  // namespace zephrin
