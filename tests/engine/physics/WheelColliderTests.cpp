#include "PhysicsFixture.h"

#include "engine/math/MathUtil.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <array>
#include <string>

namespace engine::test {
namespace {

const WheelFrictionCurve kCurve{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};

struct CurveCase {
    float slip;
    float expected;
};

class FrictionCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(FrictionCurveTest, FollowsItsShapeWithTheSignOfTheSlip) {
    const auto [slip, expected] = GetParam();
    EXPECT_NEAR(WheelCollider::EvaluateFriction(kCurve, slip), expected, 1e-5f);
    EXPECT_NEAR(WheelCollider::EvaluateFriction(kCurve, -slip), -expected, 1e-5f);
}

// Values are stiffness 2 times: 1-(1-t)^3 up to the extremum, smoothstep down to the asymptote, flat after.
INSTANTIATE_TEST_SUITE_P(Shape, FrictionCurveTest,
                         ::testing::Values(CurveCase{0.0f, 0.0f}, CurveCase{0.2f, 2.0f * 0.875f},
                                           CurveCase{0.4f, 2.0f}, CurveCase{0.6f, 2.0f * 0.75f},
                                           CurveCase{0.8f, 1.0f}, CurveCase{3.0f, 1.0f}));

TEST(FrictionCurve, IsFlatAtTheExtremumAndAtTheAsymptote) {
    const float e = 1e-3f;
    for (float x : {0.4f, 0.8f}) {
        const float slope = (WheelCollider::EvaluateFriction(kCurve, x + e) -
                             WheelCollider::EvaluateFriction(kCurve, x - e)) / (2 * e);
        EXPECT_NEAR(slope, 0.0f, 0.01f) << "at slip " << x;
    }
    EXPECT_FLOAT_EQ(WheelCollider::PeakFriction(kCurve), 2.0f);
}

TEST(WheelSlip, RatioAndAngleWithAFloorAtLowSpeed) {
    EXPECT_FLOAT_EQ(WheelCollider::ForwardSlip(12.0f, 10.0f), 0.2f);
    EXPECT_FLOAT_EQ(WheelCollider::ForwardSlip(0.0f, -10.0f), 1.0f);
    EXPECT_FLOAT_EQ(WheelCollider::ForwardSlip(1.0f, 0.0f), 1.0f / WheelCollider::kMinSlipSpeed);
    EXPECT_NEAR(WheelCollider::SidewaysSlip(1.0f, 1.0f), Mathf::PI / 4, 1e-6f);
    EXPECT_NEAR(WheelCollider::SidewaysSlip(-1.0f, -1.0f), -Mathf::PI / 4, 1e-6f);
}

TEST(WheelBrake, SlowsTheSpinButNeverReversesIt) {
    EXPECT_FLOAT_EQ(WheelCollider::ApplyBrake(10.0f, 100.0f, 1.0f, 0.02f), 8.0f);
    EXPECT_FLOAT_EQ(WheelCollider::ApplyBrake(-10.0f, 100.0f, 1.0f, 0.02f), -8.0f);
    EXPECT_FLOAT_EQ(WheelCollider::ApplyBrake(1.0f, 1000.0f, 1.0f, 0.02f), 0.0f);
    EXPECT_FLOAT_EQ(WheelCollider::ApplyBrake(-1.0f, 1000.0f, 1.0f, 0.02f), 0.0f);
    EXPECT_FLOAT_EQ(WheelCollider::ApplyBrake(3.0f, -5.0f, 1.0f, 0.02f), 3.0f);
}

TEST(WheelFrictionEllipse, ScalesOnlyWhatLiesOutside) {
    float f = 3.0f, s = 4.0f;
    WheelCollider::LimitToEllipse(f, s, 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(f, 3.0f);
    WheelCollider::LimitToEllipse(f, s, 5.0f, 5.0f);  // on the rim: unchanged
    EXPECT_FLOAT_EQ(s, 4.0f);
    f = 6.0f;
    s = 8.0f;
    WheelCollider::LimitToEllipse(f, s, 5.0f, 5.0f);
    EXPECT_NEAR(f * f + s * s, 25.0f, 1e-3f);
    EXPECT_NEAR(f / s, 0.75f, 1e-5f);
}

/// A 1,000 kg box on four wheels over a static ground.
class WheelOnBodyTest : public PhysicsTest {
protected:
    WheelOnBodyTest() {
        StaticBox();
        GameObject& car = GameObject::Create("Car");
        car.transform().SetPosition({0, 0.9f, 0});
        car.AddComponent<BoxCollider>().SetSize({1.6f, 0.4f, 4.0f});
        body = &car.AddComponent<Rigidbody>();
        body->SetMass(1000.0f);
        body->SetNeverSleep(true);
        const std::array<Vector3, 4> corners{Vector3{-0.8f, 0, 1.4f}, Vector3{0.8f, 0, 1.4f},
                                             Vector3{-0.8f, 0, -1.4f}, Vector3{0.8f, 0, -1.4f}};
        for (std::size_t i = 0; i < corners.size(); ++i) {
            GameObject& w = GameObject::Create("Wheel", car.transform());
            w.transform().SetLocalPosition(corners[i]);
            WheelCollider& wheel = w.AddComponent<WheelCollider>();
            wheel.radius = 0.35f;
            wheel.suspensionDistance = 0.3f;
            wheels[i] = &wheel;
        }
    }

    float TotalLoad() const {
        float total = 0.0f;
        for (WheelCollider* wheel : wheels) {
            WheelHit hit;
            if (wheel->GetGroundHit(hit)) {
                total += hit.force;
            }
        }
        return total;
    }

    Rigidbody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};
};

TEST_F(WheelOnBodyTest, SuspensionAtRestCarriesTheWeightAtItsTargetCompression) {
    Steps(400);
    EXPECT_NEAR(TotalLoad(), 1000.0f * 9.81f, 30.0f);
    for (WheelCollider* wheel : wheels) {
        EXPECT_TRUE(wheel->isGrounded());
        EXPECT_FLOAT_EQ(wheel->sprungMass(), 250.0f);
        Vector3 position;
        Quaternion rotation;
        wheel->GetWorldPose(position, rotation);
        // Rest compression = target 0.5 of 0.3 m travel: the wheel centre sits one radius above ground.
        EXPECT_NEAR(position.y, 0.35f, 0.01f);
    }
    EXPECT_LT(body->velocity().magnitude(), 0.01f);
}

TEST_F(WheelOnBodyTest, EachWheelCarriesItsShareOfItsOwnBodyAsWheelsComeAndGo) {
    // A trailer of 600 kg on three wheels beside the car: each body's weight is shared among its own
    // wheels only, and a wheel switched off between steps leaves its share to the others.
    GameObject& trailer = GameObject::Create("Trailer");
    trailer.transform().SetPosition({5, 0.9f, 0});
    trailer.AddComponent<BoxCollider>().SetSize({1.6f, 0.4f, 3.0f});
    Rigidbody& trailerBody = trailer.AddComponent<Rigidbody>();
    trailerBody.SetMass(600.0f);
    std::array<WheelCollider*, 3> trailerWheels{};
    const std::array<Vector3, 3> at{Vector3{-0.8f, 0, -1.0f}, Vector3{0.8f, 0, -1.0f}, Vector3{0, 0, 1.0f}};
    for (std::size_t i = 0; i < at.size(); ++i) {
        GameObject& w = GameObject::Create("Wheel", trailer.transform());
        w.transform().SetLocalPosition(at[i]);
        trailerWheels[i] = &w.AddComponent<WheelCollider>();
    }
    Steps(1);
    for (WheelCollider* wheel : wheels) {
        EXPECT_FLOAT_EQ(wheel->sprungMass(), 250.0f);
    }
    for (WheelCollider* wheel : trailerWheels) {
        EXPECT_FLOAT_EQ(wheel->sprungMass(), 200.0f);
    }
    trailerWheels[2]->SetEnabled(false);
    wheels[3]->SetEnabled(false);
    Steps(1);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(wheels[i]->sprungMass(), 1000.0f / 3.0f);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(trailerWheels[i]->sprungMass(), 300.0f);
    }
}

// The road under a car is destroyed between steps (a segment left behind): the car reads its wheels
// before the next step casts again, and must not find the dead road in the last hit.
TEST_F(WheelOnBodyTest, GroundDestroyedUnderTheWheelsIsForgottenAtOnce) {
    BoxCollider& road = StaticBox({0, 0.05f, 0}, {10, 0.3f, 10}, "Road");  // on top of the ground
    Steps(60);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    ASSERT_EQ(hit.collider, &road);
    engine::DestroyImmediate(road.gameObject());
    for (WheelCollider* wheel : wheels) {
        EXPECT_FALSE(wheel->GetGroundHit(hit));
    }
    Steps(60);  // down onto the ground below
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_NE(hit.collider, nullptr);
}

/// Which layers a wheel's ground probe sees: the collision matrix and the wheel's own excluded layers.
struct WheelLayerCase {
    const char* name;
    int wheelLayer;
    int roadLayer;
    int ignoreA, ignoreB;  // a matrix pair to ignore, -1 for none
    int32_t excluded;      // the wheels' excluded layers
    bool seesRoad;
};

class WheelLayerTest : public WheelOnBodyTest, public ::testing::WithParamInterface<WheelLayerCase> {};

TEST_P(WheelLayerTest, ProbeSeesOnlyTheLayersItCollidesWith) {
    const WheelLayerCase& c = GetParam();
    if (c.ignoreA >= 0) {
        Physics::IgnoreLayerCollision(c.ignoreA, c.ignoreB, true);
    }
    BoxCollider& road = StaticBox({0, 0.05f, 0}, {10, 0.3f, 10}, "Road");  // on top of the ground
    road.gameObject().SetLayer(c.roadLayer);
    for (WheelCollider* wheel : wheels) {
        wheel->gameObject().SetLayer(c.wheelLayer);
        wheel->SetExcludeLayers(c.excluded);
    }
    Steps(60);
    for (WheelCollider* wheel : wheels) {
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));  // the road, or the ground under it
        EXPECT_EQ(hit.collider == &road, c.seesRoad);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, WheelLayerTest,
    ::testing::Values(WheelLayerCase{"Plain", 8, 9, -1, -1, 0, true}, WheelLayerCase{"Ignored", 8, 9, 8, 9, 0, false},
                      WheelLayerCase{"IgnoredOtherWay", 8, 9, 9, 8, 0, false},
                      WheelLayerCase{"OtherPairIgnored", 8, 9, 8, 10, 0, true},
                      WheelLayerCase{"Excluded", 8, 9, -1, -1, 1 << 9, false},
                      WheelLayerCase{"OtherExcluded", 8, 9, -1, -1, 1 << 10, true},
                      WheelLayerCase{"TopLayer", 31, 31, -1, -1, 0, true},
                      WheelLayerCase{"TopLayerIgnored", 31, 31, 31, 31, 0, false},
                      WheelLayerCase{"TopLayerExcluded", 8, 31, -1, -1, static_cast<int32_t>(1u << 31), false},
                      WheelLayerCase{"WheelOnTopLayer", 31, 9, 31, 9, 0, false}),
    [](const ::testing::TestParamInfo<WheelLayerCase>& p) { return std::string(p.param.name); });

TEST_F(WheelOnBodyTest, MotorTorqueDrivesTheBodyForward) {
    Steps(50);
    for (WheelCollider* wheel : wheels) {
        wheel->motorTorque = 400.0f;
    }
    Steps(100);
    EXPECT_GT(body->velocity().z, 3.0f);
    EXPECT_NEAR(body->velocity().x, 0.0f, 0.05f);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.0f);
    EXPECT_GT(wheels[0]->rpm(), 0.0f);
}

TEST_F(WheelOnBodyTest, BrakesStopTheCarWithoutSpinningTheWheelsBackwards) {
    Steps(50);
    body->SetVelocity({0, 0, 10});
    for (WheelCollider* wheel : wheels) {
        wheel->brakeTorque = 3000.0f;
    }
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        for (WheelCollider* wheel : wheels) {
            ASSERT_GE(wheel->rpm(), 0.0f);
        }
    }
    EXPECT_LT(body->velocity().magnitude(), 0.1f);
}

TEST_F(WheelOnBodyTest, WheelInTheAirGivesNoForceAndSpinsDownByDamping) {
    body->transform().SetPosition({0, 10, 0});
    body->SetUseGravity(false);
    wheels[0]->motorTorque = 50.0f;
    Steps(10);
    const float driven = wheels[0]->rpm();
    EXPECT_GT(driven, 0.0f);
    wheels[0]->motorTorque = 0.0f;
    Steps(10);
    EXPECT_FALSE(wheels[0]->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
    EXPECT_LT(wheels[0]->rpm(), driven);
    EXPECT_GT(wheels[0]->rpm(), 0.0f);
    EXPECT_NEAR(body->velocity().magnitude(), 0.0f, 1e-4f);
}

// A slope of `degrees` rising towards +Z, as gravity tilted under a level ground.
void TiltGravity(float degrees) {
    const float g = 9.81f;
    const float a = degrees * Mathf::Deg2Rad;
    Physics::SetGravity({0.0f, -g * Mathf::Cos(a), -g * Mathf::Sin(a)});
}

struct BrakeHoldCase {
    const char* name;
    std::array<float, 4> brakeTorque;
    bool holds;
};

class WheelBrakeHoldTest : public WheelOnBodyTest, public ::testing::WithParamInterface<BrakeHoldCase> {};

// A braked wheel at rest grips statically up to its friction limit: the slip curve alone would let
// the body creep down at the speed where its viscous grip balances the slope.
TEST_P(WheelBrakeHoldTest, BrakedWheelsHoldTheBodyOnASlopeWhileTheBrakeCanTakeTheLoad) {
    const BrakeHoldCase& c = GetParam();
    Steps(50);
    TiltGravity(15.0f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        wheels[i]->brakeTorque = c.brakeTorque[i];
    }
    Steps(100);
    const Vector3 settled = body->position();
    float lowestRpm = 0.0f;
    for (int i = 0; i < 500; ++i) {
        Steps(1);
        for (std::size_t w = 0; w < wheels.size(); ++w) {
            if (c.brakeTorque[w] > 0.0f) {
                lowestRpm = std::min(lowestRpm, wheels[w]->rpm());
                // Rolling down the slope turns a braked wheel backwards; nothing may turn it forwards.
                ASSERT_LE(wheels[w]->rpm(), 0.0f);
            }
        }
    }
    const float moved = (body->position() - settled).magnitude();
    if (c.holds) {
        EXPECT_LT(moved, 0.005f);
        EXPECT_EQ(lowestRpm, 0.0f);
    } else {
        EXPECT_GT(moved, 1.0f);
        EXPECT_LT(lowestRpm, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slope, WheelBrakeHoldTest,
    ::testing::Values(BrakeHoldCase{"AllFour", {3000.0f, 3000.0f, 3000.0f, 3000.0f}, true},
                      BrakeHoldCase{"RearsOnly", {0.0f, 0.0f, 3000.0f, 3000.0f}, true},
                      // 1000 kg on 15 degrees pulls 2540 N; two wheels of 0.35 m need 444 N·m each.
                      BrakeHoldCase{"RearsTooWeak", {0.0f, 0.0f, 300.0f, 300.0f}, false}),
    [](const ::testing::TestParamInfo<BrakeHoldCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace engine::test
