/*
 * Checks the car helpers for culling masks, headlights, recovery of a tipped car and AI
 * preparation. The mask rule runs as a table of bit patterns; the remaining tests share a fixture
 * that builds one car with a Rigidbody in a test world, plus a road sample to recover to. A test
 * poses the car, calls one helper and reads the result back from the car's public fields and its
 * body.
 */
#include "car/CarController.h"
#include "car/CarUtils.h"

#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

struct CullingCase {
    int32_t current;
    int32_t mask;
    bool add;
    int32_t expected;
};

class CullingBitsTest : public ::testing::TestWithParam<CullingCase> {};

// Adding takes effect when no mask bit is set yet: 0b0001 with mask 0b0110 becomes 0b0111.
// Removing needs both bits set: 0b0111 becomes 0b0001. A half-set mask such as 0b0011 stays as it
// is either way.
TEST_P(CullingBitsTest, FlipsTheMaskOnlyWhenNoneOrAllOfItIsSet) {
    const auto [current, mask, add, expected] = GetParam();
    EXPECT_EQ(CarUtils::ToggledCullingMask(current, mask, add), expected);
}

INSTANTIATE_TEST_SUITE_P(Rule, CullingBitsTest,
                         ::testing::Values(CullingCase{0b0001, 0b0110, true, 0b0111},
                                           CullingCase{0b0011, 0b0110, true, 0b0011},
                                           CullingCase{0b0111, 0b0110, true, 0b0111},
                                           CullingCase{0b0111, 0b0110, false, 0b0001},
                                           CullingCase{0b0011, 0b0110, false, 0b0011},
                                           CullingCase{0b0001, 0b0110, false, 0b0001}));

class CarUtilsTest : public ::testing::Test {
protected:
    CarUtilsTest() {
        engine::GameObject& object = engine::GameObject::Create("Car");
        object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        car = &object.AddComponent<CarController>();
        road.position = {3.0f, 0.5f, 40.0f};
        // The road runs along +X, so matching its rotation takes a turn in yaw as well as undoing
        // the roll.
        road.forward = Vector3::right;
    }

    // Turns the body and the transform together, so the roll is seen through either one without a
    // physics step in between.
    void Roll(float degrees) {
        car->Rigid->SetRotation(Quaternion::Euler(0.0f, 0.0f, degrees));
        car->transform().SetRotation(Quaternion::Euler(0.0f, 0.0f, degrees));
    }

    // Declared first, so the world exists before the constructor body creates the car.
    engine::TestWorld world;
    CarController* car = nullptr;
    engine::SplineSample road;
};

TEST_F(CarUtilsTest, HeadlightBitsChangeOnlyOnLightsOfThatType) {
    auto& spot = engine::GameObject::Create("Spot", car->transform()).AddComponent<engine::Light>();
    auto& point = engine::GameObject::Create("Point", car->transform()).AddComponent<engine::Light>();
    spot.type = engine::LightType::Spot;
    spot.cullingMask = 0;
    point.cullingMask = 0;
    car->headLights = {engine::Ref<engine::Light>(&spot), engine::Ref<engine::Light>(&point)};
    CarUtils::SetHeadlightCullingBits(*car, engine::LightType::Spot, 1 << 9, true);
    EXPECT_EQ(spot.cullingMask, 1 << 9);
    EXPECT_EQ(point.cullingMask, 0);
}

TEST_F(CarUtilsTest, CarOnItsSideIsPutBackOnTheRoadAboveTheSample) {
    Roll(90.0f);
    CarUtils::RecoverTippedCar(*car, 1.5f, &road);
    EXPECT_NEAR((car->Rigid->position() - (road.position + Vector3{0, 1.5f, 0})).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(car->Rigid->rotation(), road.rotation()), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(car->gasInput, 1.0f);
}

TEST_F(CarUtilsTest, CarLeaningLessThanSixtyDegreesStaysWhereItIs) {
    Roll(45.0f);
    const Vector3 before = car->Rigid->position();
    // At rest a recovered car gets full gas, as the test above shows; the speed here is what must
    // keep the throttle at 0.
    car->Rigid->SetVelocity({0, 0, 20});
    CarUtils::RecoverTippedCar(*car, 1.5f, &road);
    EXPECT_EQ(car->Rigid->position(), before);
    EXPECT_FLOAT_EQ(car->gasInput, 0.0f) << "a car moving at 20 m/s keeps its throttle";
}

TEST_F(CarUtilsTest, CarWithoutARoadSampleIsLeftAlone) {
    Roll(180.0f);
    CarUtils::RecoverTippedCar(*car, 1.5f, nullptr);
    EXPECT_EQ(car->Rigid->position(), Vector3::zero);
    EXPECT_FLOAT_EQ(car->gasInput, 0.0f);
}

TEST_F(CarUtilsTest, AiPreparationSetsTheDrivingFlagsOnce) {
    car->TCS = true;
    car->automaticGear = false;
    car->canControl = false;
    EXPECT_FALSE(CarUtils::PrepareForAiDriver(*car, 0.25f));
    EXPECT_TRUE(car->AIController && car->canControl && car->automaticGear);
    EXPECT_FALSE(car->TCS);
    EXPECT_FLOAT_EQ(car->aiSteeringPredictionTime, 0.025f);
    car->TCS = true;
    // The second call returns true because the first one set AIController. The flags are skipped
    // this time, yet the prediction time is still written: 0.25 gave 0.025, while 3.0 gives 0.1
    // and not 0.3.
    EXPECT_TRUE(CarUtils::PrepareForAiDriver(*car, 3.0f));
    EXPECT_TRUE(car->TCS) << "an AI car is not set up again";
    EXPECT_FLOAT_EQ(car->aiSteeringPredictionTime, 0.1f);
}

}  // namespace
}  // namespace zephrin
