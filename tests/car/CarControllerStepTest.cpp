/*
 * Drives a bare car through fixed steps and frames and checks what the controller leaves in its
 * public fields and on the message router. The tests preset a field to a value the step should
 * overwrite, step the test world, then read the field back. For messages, a subscribed handler
 * tallies each key and keeps its latest value in two function-local maps that the fixture empties
 * before a test. With no wheels or body on the car, the results come from the controller's own
 * logic, including the airborne throttle cut.
 */
#include "tests/car/CarControllerTestSupport.h"

#include "car/CarCrashDamage.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <map>

namespace zephrin {
namespace {

// A function-local static, because the message handler is a plain function without access to the
// fixture. Reading a key that was never counted inserts 0, so expecting 0 works for a message that
// never came.
std::map<DataType, int>& Counts() {
    static std::map<DataType, int> counts;
    return counts;
}

/// Last value of each key, as double (values are only readable while their message is dispatched).
std::map<DataType, double>& Last() {
    static std::map<DataType, double> values;
    return values;
}

// The key is a template argument, so each key gets a handler function of its own and no captured
// state is needed. T has to fit the type the key is published with; bool, int32_t and float all
// end up as double.
template <DataType Key, typename T>
void CountMessage() {
    ++Counts()[Key];
    Last()[Key] = static_cast<double>(DataRouter::GetData<T>(Key));
}

// Called after Spawn in these tests, so messages sent during the car's first frame are not in the
// counts.
template <DataType Key, typename T>
void Listen() {
    DataRouter::Subscribe(Key, DataRouter::ObserverCallback::Bind<&CountMessage<Key, T>>());
}

class CarStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        Counts().clear();
        Last().clear();
    }

    testing::BareCar bare;
};

// The shift is subtracted: an offset of +100 on x moves the car from 0 to -100. ABSAct serves as
// the probe for whether a full step ran, since a normal step sets it anew. It survives the first
// step and falls in the second.
TEST_F(CarStepTest, OriginShiftMakesTheNextStepOnlyClearItsHistories) {
    CarController& car = bare.Spawn();
    car.ABSAct = true;
    car.chassisLeanPrimed = true;
    car.wheelSpinAxisHistoryValid = true;
    car.OnOriginShift({100.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(car.transform().position().x, -100.0f);
    bare.world().FixedStep();
    EXPECT_FALSE(car.skipNextPhysicsStep);
    EXPECT_FALSE(car.chassisLeanPrimed);
    EXPECT_FALSE(car.wheelSpinAxisHistoryValid);
    EXPECT_TRUE(car.ABSAct) << "the rest of the step did not run";
    bare.world().FixedStep();
    EXPECT_FALSE(car.ABSAct) << "a normal step decides ABS afresh";
}

// The wrecked engine winds down at maxEngineRPM per second: from any speed up to maxEngineRPM it is
// still in one second; above it, it has only lost maxEngineRPM.
TEST_F(CarStepTest, WreckedEngineWindsDownAtMaxEngineRpmPerSecond) {
    // Expected values follow from a maxEngineRPM of 7000: a step of 0.02 s takes off 140 rpm, so
    // 3000 reaches zero in the 22nd step and must stay there, while 9000 still has 2000 after 50
    // steps.
    const struct {
        float startRpm;
        float afterOneSecond;
    } cases[] = {{3000.0f, 0.0f}, {7000.0f, 0.0f}, {9000.0f, 2000.0f}};
    for (const auto& c : cases) {
        // A new world for each case keeps the wreck and the cleared inputs of one case out of the
        // next.
        testing::BareCar wreck;
        CarController& car = wreck.Spawn();
        auto& damage = car.gameObject().AddComponent<CarCrashDamage>();
        car.SetCrashDamage(&damage);
        // Set directly, so no collision, arming or grace time is involved.
        damage.state.wrecked = true;
        car.engineRPM = c.startRpm;
        // Non-zero inputs, so that the zeros expected below show the wrecked car dropping them.
        car.gasInput = 1.0f;
        car.steerInput = 0.5f;
        for (int step = 0; step < 50; ++step) {
            wreck.world().FixedStep();
        }
        EXPECT_NEAR(car.engineRPM, c.afterOneSecond, 0.5f) << c.startRpm;
        EXPECT_EQ(car.gasInput, 0.0f);
        EXPECT_EQ(car.steerInput, 0.0f);
        EXPECT_EQ(car.clutchInput, 1.0f);
        EXPECT_FALSE(car.engineRunning);
    }
}

// Delay 1 s, full throttle 2 s: gas 0, then 1 until 3 s; after the window the car's own input stands
// unless the airborne cut holds it (a car with no grounded wheel is airborne).
TEST_F(CarStepTest, LaunchWindowGatesTheThrottleOfAnAiCar) {
    CarController& car = bare.Spawn();
    car.AIController = true;
    const float start = engine::Time::time();
    // The arguments are the window's length, then its delay: full gas from 1 s to 3 s after the
    // call.
    car.SetLaunchWindow(2.0f, 1.0f);
    std::map<int, float> gasAt;
    for (int step = 1; step <= 200; ++step) {
        // Written again before each frame because the controller overwrites both. 0.4 differs from
        // the 0 and 1 of the window, so the recorded gas tells which rule decided it.
        car.gasInput = 0.4f;
        car.brakeInput = 0.7f;
        bare.world().Frame();
        gasAt[step] = car.gasInput;
        if (engine::Time::time() - start < 3.0f) {
            EXPECT_EQ(car.brakeInput, 0.0f) << step;
        }
    }
    // At 0.02 s a frame, step 25 is 0.5 s (delay), 75 and 145 are 1.5 s and 2.9 s (window), and
    // 200 is 4 s (after it).
    EXPECT_EQ(gasAt[25], 0.0f);
    EXPECT_EQ(gasAt[75], 1.0f);
    EXPECT_EQ(gasAt[145], 1.0f);
    EXPECT_FALSE(car.IsInLaunchWindow());
    EXPECT_EQ(gasAt[200], 0.0f) << "airborne cut outside the window";
    car.ResetAirborneThrottleCut();
    EXPECT_FALSE(car.airborneCutAirborne);
}

TEST_F(CarStepTest, SpeedMessageOnlyWhenItsWholeNumberChangesButTheDeltaEveryStep) {
    CarController& car = bare.Spawn();
    Listen<DataType::RaceSpeed, int32_t>();
    Listen<DataType::RaceSpeedDelta, float>();
    Listen<DataType::RaceEngineRPM, float>();
    car.speed = 50.9f;
    car.engineRPM = 3000.0f;
    // The arguments are the previous speed and rpm; the new ones are in the car's fields. 50.2 to
    // 50.9 stays at whole number 50 and the rpm is unchanged, so only the delta of 0.7 goes out.
    car.PublishSpeedAndRpm(50.2f, 3000.0f);
    EXPECT_EQ(Counts()[DataType::RaceSpeed], 0);
    EXPECT_EQ(Counts()[DataType::RaceEngineRPM], 0);
    EXPECT_EQ(Counts()[DataType::RaceSpeedDelta], 1);
    EXPECT_NEAR(Last()[DataType::RaceSpeedDelta], 0.7, 1e-5);

    car.speed = 51.0f;
    // 50.9 to 51.0 is a smaller move than the one before, but it crosses from 50 to 51 and so is
    // published.
    car.PublishSpeedAndRpm(50.9f, 2900.0f);
    EXPECT_EQ(Counts()[DataType::RaceSpeed], 1);
    EXPECT_EQ(Last()[DataType::RaceSpeed], 51.0);
    EXPECT_EQ(Counts()[DataType::RaceEngineRPM], 1);

    car.NotPlayer = true;
    car.speed = 60.0f;
    car.PublishSpeedAndRpm(51.0f, 0.0f);
    EXPECT_EQ(Counts()[DataType::RaceSpeed], 1) << "other cars publish nothing";
    EXPECT_EQ(Counts()[DataType::RaceSpeedDelta], 2);
}

TEST_F(CarStepTest, HandbrakeMessageOnEachChangeWhileControllable) {
    CarController& car = bare.Spawn();
    Listen<DataType::RaceHandbreak, bool>();
    car.ctrHandbrake = 1.0f;
    // Three frames with the same input must give one message, which rules out sending it per
    // frame.
    bare.world().Frame(3);
    EXPECT_EQ(Counts()[DataType::RaceHandbreak], 1);
    EXPECT_EQ(Last()[DataType::RaceHandbreak], 1.0);
    car.ctrHandbrake = 0.0f;
    bare.world().Frame(3);
    EXPECT_EQ(Counts()[DataType::RaceHandbreak], 2);
    EXPECT_EQ(Last()[DataType::RaceHandbreak], 0.0);
}

TEST_F(CarStepTest, IntroRollInHoldsFullGasUntilTheCarMayBeDriven) {
    CarController& car = bare.Spawn();
    car.canControl = false;
    // Brake and handbrake start fully on, so their zeros show that the roll-in releases them as
    // well as pressing the gas.
    car.brakeInput = 1.0f;
    car.handbrakeInput = 1.0f;
    bare.world().Frame();
    EXPECT_EQ(car.gasInput, 1.0f);
    EXPECT_EQ(car.brakeInput, 0.0f);
    EXPECT_EQ(car.handbrakeInput, 0.0f);
}

}  // namespace
}  // namespace zephrin
