/*
 * Checks how a wheel collider decides on skid marks, ground grip and friction, first through its
 * static rules with tables of values and then on a car. The car fixture loads a template from the
 * assets, lays out a flat ground of parallel strips and spawns the car on a chosen strip. Frames
 * of the test world then drive the wheels, and the tests read ground, slip, curves and mark
 * indices back from them. Those values come from the last step run, so a test that changes the car
 * has to run frames before it reads.
 */
#include "car/CarController.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "car/wheels/CCWheelCollider.h"
#include "car/wheels/Skidmarks.h"

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using Ground = CarController::GroundMaterial;
using engine::Vector3;

// sqrSpeed is the squared speed of the car, so 4 stands for a speed of 2.
struct SlipCase {
    float sideways;
    float forward;
    float sqrSpeed;
    bool lays;
};

class SkidMarkRuleTest : public ::testing::TestWithParam<SlipCase> {};

TEST_P(SkidMarkRuleTest, SlipAboveTheStartValueOnAMovingCar) {
    const auto [sideways, forward, sqrSpeed, lays] = GetParam();
    EXPECT_EQ(CCWheelCollider::ShouldLaySkidMark(sideways, forward, 0.08f, sqrSpeed), lays);
}

// The comparisons are strict. Sideways slip has to exceed the start value 0.08 and forward slip
// three times that, 0.24, so the exact limits lay nothing. At a squared speed of 1 even a slip of
// 0.5 both ways leaves no mark.
INSTANTIATE_TEST_SUITE_P(Rule, SkidMarkRuleTest,
                         ::testing::Values(SlipCase{0.08f, 0.0f, 4.0f, false}, SlipCase{0.0801f, 0.0f, 4.0f, true},
                                           SlipCase{0.0f, 0.24f, 4.0f, false}, SlipCase{0.0f, 0.2401f, 4.0f, true},
                                           SlipCase{0.5f, 0.5f, 1.0f, false}));

// Without withOwnMaterial the car has just its asphalt material, which brings the fallback into
// play.
struct GroundFactorCase {
    Ground ground;
    bool withOwnMaterial;
    float expected;
};

class GroundGripFactorTest : public ::testing::TestWithParam<GroundFactorCase> {};

// Static frictions: asphalt 0.5, grass 0.4, sand 0.3, snow 0.2; a ground without its own material falls
// back to asphalt's at the plain factor 1.75.
TEST_P(GroundGripFactorTest, MaterialFrictionTimesTheGroundsFactor) {
    const auto [ground, withOwn, expected] = GetParam();
    CarControllerData car;
    car.asphaltPhysicsMaterial = std::make_shared<engine::PhysicMaterial>();
    car.asphaltPhysicsMaterial->staticFriction = 0.5f;
    if (withOwn) {
        // Each pair holds the address of a material slot in the car, so the loop fills the car's
        // own fields and not copies.
        for (auto [slot, friction] : {std::pair{&car.grassPhysicsMaterial, 0.4f}, {&car.sandPhysicsMaterial, 0.3f},
                                      {&car.snowPhysicsMaterial, 0.2f}}) {
            *slot = std::make_shared<engine::PhysicMaterial>();
            (*slot)->staticFriction = friction;
        }
    }
    const std::optional<float> factor = CCWheelCollider::GroundGripFactor(car, ground);
    ASSERT_TRUE(factor.has_value());
    EXPECT_FLOAT_EQ(*factor, expected);
}

// The extra 1.15 belongs to asphalt as the ground itself: asphalt gives 1.00625, while grass or
// snow falling back on its material gives 0.875.
INSTANTIATE_TEST_SUITE_P(Grounds, GroundGripFactorTest,
                         ::testing::Values(GroundFactorCase{Ground::Asphalt, true, 0.5f * 1.75f * 1.15f},
                                           GroundFactorCase{Ground::Grass, true, 0.4f * 1.65f},
                                           GroundFactorCase{Ground::Sand, true, 0.3f * 1.65f},
                                           GroundFactorCase{Ground::Snow, true, 0.2f * 1.85f},
                                           GroundFactorCase{Ground::Grass, false, 0.5f * 1.75f},
                                           GroundFactorCase{Ground::Snow, false, 0.5f * 1.75f}));

// An empty result tells the caller to leave the curves as they are. Grass with its own material
// needs no asphalt material to get a factor.
TEST(GroundGripFactor, NoAsphaltMaterialLeavesTheCurvesAlone) {
    CarControllerData car;
    car.grassPhysicsMaterial = std::make_shared<engine::PhysicMaterial>();
    EXPECT_FALSE(CCWheelCollider::GroundGripFactor(car, Ground::Asphalt).has_value());
    EXPECT_TRUE(CCWheelCollider::GroundGripFactor(car, Ground::Grass).has_value());
}

/// A Kestrel built from its template on a road of an asphalt, a grass and an unmapped strip.
class WheelOnCarTest : public ::testing::Test {
protected:
    // The order matters: the resource root must be set before the template is loaded, and the spec
    // must be filled in before the ground is created from it. Strips 0 and 1 are asphalt and
    // grass, strip 2 is the unmapped one.
    WheelOnCarTest() {
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        spec.strips = {Ground::Asphalt, Ground::Grass};
        spec.unmappedStrips = 1;
        spec.stripWidth = 40.0f;
        spec.length = 400.0f;
        FlatTestGround::Create(spec);
        data = *CarTemplate::Load("Kestrel");
        carTemplate = &CarTemplateBuilder::BuildTemplate(data);
    }

    // Places the car on the middle line of the strip, 20 from its edge, slightly above the road,
    // and runs 50 frames so that it has dropped and settled before a test looks at it.
    CarController& SpawnOnStrip(int strip) {
        const float x = FlatTestGround::StripStartX(spec, strip) + 0.5f * spec.stripWidth;
        CarController& car = CarTemplateBuilder::Spawn(*carTemplate, {x, 0.2f, 0.0f});
        world.Frame(50);
        return car;
    }

    static std::vector<CCWheelCollider*> Wheels(const CarController& car) {
        std::vector<CCWheelCollider*> wheels;
        for (const auto& wheel : car.allWheels) {
            wheels.push_back(wheel.Get());
        }
        return wheels;
    }

    engine::TestWorld world;
    // Kept after the ground is built because SpawnOnStrip works out the strip positions from it.
    FlatTestGroundSpec spec;
    CarTemplate data;
    engine::GameObject* carTemplate = nullptr;
};

TEST_F(WheelOnCarTest, BuiltCarRestsOnFourWheelsThatKnowTheirCar) {
    CarController& car = SpawnOnStrip(0);
    ASSERT_EQ(car.allWheels.size(), 4u);
    // An assertion rather than an expectation, because the wheels are dereferenced further down.
    ASSERT_TRUE(car.FrontLeftCCWheelCollider && car.RearRightCCWheelCollider);
    for (CCWheelCollider* wheel : Wheels(car)) {
        EXPECT_TRUE(wheel->IsGrounded());
        EXPECT_EQ(wheel->car.Get(), &car);
        EXPECT_FLOAT_EQ(wheel->startSlipValue, 0.08f);
        EXPECT_GT(wheel->GroundForce(), 0.0f);
    }
    EXPECT_NEAR(car.Rigid->velocity().magnitude(), 0.0f, 0.05f);
    const float carried = car.FrontLeftCCWheelCollider->GroundForce() + car.FrontRightCCWheelCollider->GroundForce() +
                          car.RearLeftCCWheelCollider->GroundForce() + car.RearRightCCWheelCollider->GroundForce();
    // At rest the four ground forces together must carry the car's weight, with 5% allowed for
    // what is left of the settling.
    EXPECT_NEAR(carried, data.mass * 9.81f, data.mass * 9.81f * 0.05f);
}

TEST_F(WheelOnCarTest, WheelsFindTheGroundUnderThem) {
    // Strip 2 has no mapping and counts as asphalt.
    for (auto [strip, expected] : {std::pair{0, Ground::Asphalt}, {1, Ground::Grass}, {2, Ground::Asphalt}}) {
        CarController& car = SpawnOnStrip(strip);
        for (CCWheelCollider* wheel : Wheels(car)) {
            EXPECT_EQ(wheel->ground, expected) << "strip " << strip;
        }
        // Switched off before the next car is spawned, so one car at a time is active.
        car.gameObject().SetActive(false);
    }
}

// In drift mode the wheel's curves come from the tire curves at the current slip, then the ground:
// Kestrel's asphalt has static friction 0.5, so the stiffness of a constant stiffness curve is scaled
// by 0.5 * 1.75 * 1.15 each step and never more.
TEST_F(WheelOnCarTest, DriftModeScalesTheTireCurvesByTheGroundOnce) {
    CarController& car = SpawnOnStrip(0);
    CCWheelCollider& wheel = *car.RearLeftCCWheelCollider;
    const float f = 0.5f * 1.75f * 1.15f;
    // The slips are read after the last frame, since the curves being checked were evaluated at
    // those same values.
    const float slip = wheel.forwardSlip;
    EXPECT_NEAR(wheel.wheel->forwardFriction.stiffness, data.rear.tire.forwardStiffness.Evaluate(slip) * f, 1e-5f);
    // The ground factor acts on the stiffness; the extremum value comes from the tire curve
    // unscaled.
    EXPECT_NEAR(wheel.wheel->sidewaysFriction.extremumValue,
                data.rear.tire.sidewaysExtremumValue.Evaluate(wheel.sidewaysSlip), 1e-5f);
    // The two mass curves are added, not multiplied, before they scale the smoothed mass.
    const float massScale = data.rear.tire.massByForwardSlip.Evaluate(slip) +
                            data.rear.tire.massBySidewaysSlip.Evaluate(wheel.sidewaysSlip);
    EXPECT_NEAR(wheel.wheel->mass, wheel.smoothedMass * massScale, 1e-3f);
    EXPECT_NEAR(wheel.smoothedMass, wheel.MaxMass * wheel.massMultiplier, 1e-3f);
}

// Grip mode starts each step from the wheel's own curves, so the ground factor does not compound.
TEST_F(WheelOnCarTest, GripModeGroundFactorDoesNotCompound) {
    CarController& car = SpawnOnStrip(1);
    for (CCWheelCollider* wheel : Wheels(car)) {
        wheel->drift = false;
        wheel->multiplierS = 1.2f;
    }
    world.Frame(100);
    const CCWheelCollider& wheel = *car.FrontRightCCWheelCollider;
    // Grass gives 0.4 x 1.65, and grip mode adds its own 0.85, for 0.561 in all. Applied again to
    // its own result over 100 frames it would shrink the stiffness to almost nothing. multiplierS
    // enters the sideways stiffness alone, making 0.6732 there.
    const float f = 0.4f * 1.65f * 0.85f;
    EXPECT_NEAR(wheel.wheel->forwardFriction.stiffness, wheel.baseForwardCurve().stiffness * f, 1e-5f);
    EXPECT_NEAR(wheel.wheel->sidewaysFriction.stiffness, wheel.baseSidewaysCurve().stiffness * f * 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(wheel.wheel->sidewaysFriction.extremumSlip, 0.1f);
    EXPECT_FLOAT_EQ(wheel.wheel->mass, 100.0f);
}

TEST_F(WheelOnCarTest, WheelInTheAirKeepsItsGroundAndLaysNoMark) {
    CarController& car = SpawnOnStrip(1);
    auto& marks = engine::GameObject::Create("Skidmarks").AddComponent<Skidmarks>();
    // The component belongs to its game object, so the shared pointer gets a deleter that does
    // nothing; the usual one would delete the component a second time.
    car.SetSkidmarks(std::shared_ptr<Skidmarks>(&marks, [](Skidmarks*) {}));
    car.Rigid->SetVelocity({8.0f, 0.0f, 0.0f});
    world.Frame(3);
    const int32_t marksOnTheGround = marks.markCount();
    EXPECT_GT(marksOnTheGround, 0) << "a car sliding sideways at 8 m/s marks the road";
    EXPECT_GE(car.RearLeftCCWheelCollider->lastSkidIndex, 0);
    car.Rigid->SetPosition(car.Rigid->position() + Vector3{0.0f, 5.0f, 0.0f});
    // The wheels read the hit of the step before; the first step up in the air still saw the road.
    world.Frame(1);
    // The count to compare with is taken here and not before the jump, because that last step on
    // the old hit may still add marks.
    const int32_t marksBeforeTakingOff = marks.markCount();
    world.Frame(2);
    // The ground keeps its last value in the air, but the mark index goes back to -1, so that the
    // first mark after landing starts a new strip instead of stretching one across the jump.
    for (CCWheelCollider* wheel : Wheels(car)) {
        EXPECT_FALSE(wheel->IsGrounded());
        EXPECT_EQ(wheel->ground, Ground::Grass);
        EXPECT_EQ(wheel->sidewaysSlip, 0.0f);
        EXPECT_EQ(wheel->forwardSlip, 0.0f);
        EXPECT_EQ(wheel->lastSkidIndex, -1);
    }
    EXPECT_GE(marksBeforeTakingOff, marksOnTheGround);
    EXPECT_EQ(marks.markCount(), marksBeforeTakingOff);
}

TEST_F(WheelOnCarTest, ContinuedMarksChainIntoOneStripPerWheel) {
    CarController& car = SpawnOnStrip(0);
    auto& marks = engine::GameObject::Create("Skidmarks").AddComponent<Skidmarks>();
    car.SetSkidmarks(std::shared_ptr<Skidmarks>(&marks, [](Skidmarks*) {}));
    car.Rigid->SetVelocity({8.0f, 0.0f, 0.0f});
    world.Frame(2);
    const int32_t first = car.RearLeftCCWheelCollider->lastSkidIndex;
    world.Frame(1);
    const int32_t second = car.RearLeftCCWheelCollider->lastSkidIndex;
    ASSERT_GE(first, 0);
    // The marks are shared by the car's wheels, which may add theirs in between, so the next index
    // is larger but need not be first + 1.
    ASSERT_GT(second, first);
    EXPECT_EQ(marks.MarkAt(second).previousIndex, first);
    // Resetting the slip ends the strip and clears the ground contact at once, without waiting for
    // a step.
    car.RearLeftCCWheelCollider->ResetSlip();
    EXPECT_EQ(car.RearLeftCCWheelCollider->lastSkidIndex, -1);
    EXPECT_FALSE(car.RearLeftCCWheelCollider->IsGrounded());
}

}  // namespace
}  // namespace zephrin
