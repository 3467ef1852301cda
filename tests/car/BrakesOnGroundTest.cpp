#include "DrivetrainOnGroundSupport.h"

namespace zephrin {
namespace {

// Full braking from 100 km/h with brakes strong enough to lock the wheels, watching the front-left
// wheel: ABS keeps it turning while the car is fast; without ABS it locks.
class BrakesOnGroundTest : public testing::CarOnGround {
protected:
    struct Stop {
        bool absActed = false;
        bool frontLocked = false;
        float seconds = 0.0f;
    };

    Stop BrakeToStandstill() {
        car->brake = 8000.0f;
        Stop stop;
        while (car->speed > 1.0f && stop.seconds < 15.0f) {
            Drive(0.02f, 0.0f, 1.0f);
            stop.seconds += 0.02f;
            stop.absActed = stop.absActed || car->ABSAct;
            const engine::WheelCollider& wheel = *car->FrontLeftWheelCollider;
            const float rollingRpm = car->speed / 3.6f / (2.0f * 3.14159265f * wheel.radius) * 60.0f;
            if (car->speed > 30.0f && wheel.rpm() < 0.1f * rollingRpm)
                stop.frontLocked = true;
        }
        return stop;
    }
};

TEST_F(BrakesOnGroundTest, AbsKeepsTheFrontWheelsTurningUnderFullBraking) {
    Spawn();
    AccelerateTo(100.0f);
    const Stop stop = BrakeToStandstill();
    EXPECT_LT(stop.seconds, 15.0f);
    EXPECT_TRUE(stop.absActed);
    EXPECT_FALSE(stop.frontLocked);
    EXPECT_EQ(car->absPressureFrontLeft, 1.0f);
}

TEST_F(BrakesOnGroundTest, WithoutAbsTheFrontWheelsLock) {
    Spawn();
    car->ABS = false;
    AccelerateTo(100.0f);
    const Stop stop = BrakeToStandstill();
    EXPECT_LT(stop.seconds, 15.0f);
    EXPECT_FALSE(stop.absActed);
    EXPECT_TRUE(stop.frontLocked);
}

TEST_F(BrakesOnGroundTest, HandbrakeHoldsTheRearsAsHandbrakeTorque) {
    Spawn();
    AccelerateTo(80.0f);
    Drive(0.5f, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(car->handbrakeApplication, 1.0f);
    EXPECT_GT(car->RearLeftWheelCollider->brakeTorque, 0.0f);
    EXPECT_EQ(car->RearLeftWheelCollider->brakeTorque, car->RearRightWheelCollider->brakeTorque);
    // The handbrake alone leaves the fronts free.
    EXPECT_EQ(car->FrontLeftWheelCollider->brakeTorque, 0.0f);
}

}  // namespace
}  // namespace zephrin
