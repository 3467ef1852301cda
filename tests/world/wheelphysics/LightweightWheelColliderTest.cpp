/*
 * Tests the wheel by itself, without a vehicle around it. The friction and brake formulas are
 * checked as plain functions against tables, and the simulation is checked on a lone body by
 * calling Simulate directly, so one call is one wheel step and the resulting spin can be compared
 * with a hand calculation. Build creates the body and its wheel, and a test that needs contact
 * lays the ground itself. The last tests cover the lift out of the road, settings validation and
 * shared controls.
 */
#include "WheelPhysicsFixture.h"

#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace zephrin::test {
namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

// --- friction curve ---

struct CurveCase {
    float slip;
    float expected;
};

class FrictionCurveTable : public ::testing::TestWithParam<CurveCase> {};

// In order: extremum slip and value, asymptote slip and value, stiffness. The stiffness scales the
// values and not the slips, so the curve peaks at 1.0 × 2 = 2 and levels out at 0.5 × 2 = 1.
const LightweightFrictionCurve kCurve{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};

TEST_P(FrictionCurveTable, IsPiecewiseLinearWithTheSignOfTheSlip) {
    // Slip 0.1 is a quarter of the way to the extremum and gives 0.25 × 1.0 × 2 = 0.5. Slip 0.6
    // lies halfway between 0.4 and 0.8 and gives 0.75 × 2 = 1.5.
    const auto [slip, expected] = GetParam();
    EXPECT_NEAR(LightweightWheelCollider::EvaluateFriction(kCurve, slip), expected, 1e-5f);
    EXPECT_NEAR(LightweightWheelCollider::EvaluateFriction(kCurve, -slip), -expected, 1e-5f);
}

// Stiffness 2 times: a straight rise to the extremum, a straight fall to the asymptote, flat beyond.
INSTANTIATE_TEST_SUITE_P(Shape, FrictionCurveTable,
                         ::testing::Values(CurveCase{0.0f, 0.0f}, CurveCase{0.1f, 0.5f},
                                           CurveCase{0.2f, 1.0f}, CurveCase{0.4f, 2.0f},
                                           CurveCase{0.6f, 1.5f}, CurveCase{0.8f, 1.0f},
                                           CurveCase{1.5f, 1.0f}, CurveCase{100.0f, 1.0f}));

TEST(LightweightFrictionCurve, PeakAndDegenerateCurvesStayFinite) {
    EXPECT_FLOAT_EQ(LightweightWheelCollider::PeakFriction(kCurve), 2.0f);
    // The peak is the larger of the two values, not simply the extremum: here the asymptote's 0.9
    // beats 0.5.
    EXPECT_FLOAT_EQ(LightweightWheelCollider::PeakFriction({0.4f, 0.5f, 0.8f, 0.9f, 1.0f}), 0.9f);
    // An extremum at zero slip and an asymptote on top of it must not divide by zero.
    const LightweightFrictionCurve flat{0.0f, 1.0f, 0.0f, 0.7f, 1.0f};
    // The slips fall on both breakpoints at once, just beyond them and far beyond them.
    for (float slip : {0.0f, 1e-6f, 0.3f}) {
        EXPECT_TRUE(std::isfinite(LightweightWheelCollider::EvaluateFriction(flat, slip)));
    }
    EXPECT_FLOAT_EQ(LightweightWheelCollider::EvaluateFriction(flat, 0.3f), 0.7f);
}

TEST(LightweightFrictionCurve, ConvertsToAndFromTheEngineRecordsFieldByField) {
    // The five numbers in the curve all differ, so a checked field that was filled from the wrong
    // source would show.
    const engine::WheelFrictionCurve engineCurve = kCurve.ToWheelFrictionCurve();
    EXPECT_FLOAT_EQ(engineCurve.extremumSlip, 0.4f);
    EXPECT_FLOAT_EQ(engineCurve.asymptoteValue, 0.5f);
    EXPECT_FLOAT_EQ(engineCurve.stiffness, 2.0f);
    const LightweightFrictionCurve back = LightweightFrictionCurve::FromWheelFrictionCurve(engineCurve);
    EXPECT_FLOAT_EQ(back.asymptoteSlip, 0.8f);
    const LightweightSuspensionSpring spring =
        LightweightSuspensionSpring::FromJointSpring(engine::JointSpring{1.0f, 2.0f, 0.3f});
    EXPECT_FLOAT_EQ(spring.damper, 2.0f);
    EXPECT_FLOAT_EQ(spring.ToJointSpring().targetPosition, 0.3f);
}

// --- brake ---

struct BrakeCase {
    float omega;
    float requested;
    float expected;
};

class BrakeTorqueTable : public ::testing::TestWithParam<BrakeCase> {};

TEST_P(BrakeTorqueTable, OpposesTheSpinAndNeverMoreThanStopsIt) {
    const auto [omega, requested, expected] = GetParam();
    // Inertia 1 kg·m², step 0.02 s: stopping 10 rad/s takes 500 N·m.
    EXPECT_FLOAT_EQ(LightweightWheelCollider::CalculateBrakeTorque(omega, requested, 1.0f, 0.02f), expected);
}

// The largest useful torque is spin × inertia / step: -1 rad/s needs 50 N·m, so a request of 5,000
// is cut to 50. A negative request counts as no brake, and a spin of 0.00005 rad/s is treated as
// standing still and gets exactly zero.
INSTANTIATE_TEST_SUITE_P(Cases, BrakeTorqueTable,
                         ::testing::Values(BrakeCase{10.0f, 100.0f, -100.0f},
                                           BrakeCase{-10.0f, 100.0f, 100.0f},
                                           BrakeCase{10.0f, 5000.0f, -500.0f},
                                           BrakeCase{-1.0f, 5000.0f, 50.0f}, BrakeCase{10.0f, 0.0f, 0.0f},
                                           BrakeCase{10.0f, -30.0f, 0.0f},
                                           BrakeCase{0.00005f, 1000.0f, 0.0f}));

/// A lone 1,000 kg body with one wheel at its origin (no vehicle).
class LoneWheelTest : public WheelPhysicsTest {
protected:
    // The wheel sits at the body's origin, so its forces act without a lever arm from an offset.
    // With no vehicle to do it, Bind has to tie the wheel to its body here.
    void Build(Vector3 position, Vector3 boxSize = {1.0f, 0.2f, 1.0f}) {
        GameObject& object = GameObject::Create("Body");
        object.transform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>().SetSize(boxSize);
        body = &object.AddComponent<Rigidbody>();
        body->SetMass(1000.0f);
        GameObject& wheelObject = GameObject::Create("Wheel", object.transform());
        wheel = &wheelObject.AddComponent<LightweightWheelCollider>();
        wheel->Bind(body);
    }

    // Both pointers are null until Build has run, so a test must call it before touching the wheel
    // or its settings.
    Rigidbody* body = nullptr;
    LightweightWheelCollider* wheel = nullptr;
};

TEST_F(LoneWheelTest, SeesOnlyItsOwnCarAsAirborneAndSpinsFreely) {
    // The body's own box encloses the probe; nothing else is below.
    Build({0, 50, 0}, {3.0f, 3.0f, 3.0f});
    wheel->_wheelDampingRate = 0.5f;
    wheel->SetAngularVelocity(20.0f);
    // The inertia of a solid disc, half the mass times the radius squared. The expected spins
    // below rest on the wheel using the same formula.
    const float inertia = 0.5f * wheel->_mass * wheel->_radius * wheel->_radius;
    wheel->Simulate(body, kStep, kStep, 1);
    EXPECT_FALSE(wheel->isGrounded());
    EXPECT_FALSE(wheel->hasCachedForce());
    // With nothing under it the wheel hangs at the full suspension distance.
    EXPECT_FLOAT_EQ(wheel->currentTravel(), wheel->_suspensionDistance);
    // The damping torque is the spin times the damping rate, taken at the start of the step: 20 ×
    // 0.5 = 10 N·m, divided by the inertia and multiplied by the step time.
    EXPECT_NEAR(wheel->angularVelocity(), 20.0f - 20.0f * 0.5f / inertia * kStep, 1e-4f);

    wheel->motorTorque = 100.0f;
    // Damping is switched off so that the motor torque alone explains the next change in spin.
    wheel->_wheelDampingRate = 0.0f;
    const float before = wheel->angularVelocity();
    wheel->Simulate(body, kStep, kStep, 1);
    EXPECT_NEAR(wheel->angularVelocity(), before + 100.0f / inertia * kStep, 1e-4f);
}

TEST_F(LoneWheelTest, ABrakedSlowWheelStopsInOneStepAndNeverTurnsBackwards) {
    Build({0, 50, 0}, {3.0f, 3.0f, 3.0f});
    for (float omega : {0.05f, -0.05f, 3.0f}) {
        wheel->SetAngularVelocity(omega);
        wheel->SetBrakeTorque(5000.0f);
        wheel->Simulate(body, kStep, kStep, 1);
        // Exactly stopped: neither the brake nor the spin damping may carry it past zero.
        EXPECT_EQ(wheel->angularVelocity(), 0.0f) << "from " << omega;
        // A second step with the brake still on shows that zero is a resting state and not just a
        // value passed through.
        wheel->Simulate(body, kStep, kStep, 1);
        EXPECT_EQ(wheel->angularVelocity(), 0.0f) << "from " << omega;
    }
    wheel->SetBrakeTorque(-10.0f);
    EXPECT_EQ(wheel->brakeTorque(), 0.0f);
}

struct CapCase {
    float maxForce;
    float maxAcceleration;
    float expected;
};

// Joins the lone-wheel setup with a table of caps, so each case gets a fresh body and wheel.
class SuspensionCapTest : public LoneWheelTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(SuspensionCapTest, SpringForceStaysUnderBothCaps) {
    LightweightTestCar::Ground();
    Build({0, LightweightTestCar::kRideHeight, 0});
    const auto [maxForce, maxAcceleration, expected] = GetParam();
    wheel->_maxSuspensionForce = maxForce;
    wheel->_maxSuspensionAcceleration = maxAcceleration;
    // Slammed down hard: the ride model asks for far more than either cap.
    body->SetVelocity({0, -10, 0});
    wheel->Simulate(body, kStep, kStep, 1);
    ASSERT_TRUE(wheel->isGrounded());
    // The result is the smaller of the force cap and mass × acceleration cap. At 100 m/s² the
    // latter is 100,000 N, so the force cap of 30,000 N decides. A zero acceleration cap gives no
    // force at all, yet the wheel still counts as grounded.
    EXPECT_FLOAT_EQ(wheel->springForce(), expected);
    engine::WheelHit hit;
    ASSERT_TRUE(wheel->GetGroundHit(hit));
    EXPECT_FLOAT_EQ(hit.force, expected);
}

// 1,000 kg: the acceleration cap of 20 m/s² means 20,000 N whatever the force cap above it.
INSTANTIATE_TEST_SUITE_P(Caps, SuspensionCapTest,
                         ::testing::Values(CapCase{30000.0f, 20.0f, 20000.0f},
                                           CapCase{5000.0f, 20.0f, 5000.0f},
                                           CapCase{30000.0f, 100.0f, 30000.0f},
                                           CapCase{30000.0f, 0.0f, 0.0f}));

TEST_F(LoneWheelTest, ForwardSlipAtStandstillUsesTheLowSpeedReference) {
    LightweightTestCar::Ground();
    Build({0, LightweightTestCar::kRideHeight, 0});
    // Without damping the spin stays at the 10 rad/s that the expected slip is worked out from.
    wheel->_wheelDampingRate = 0.0f;
    wheel->SetAngularVelocity(10.0f);
    wheel->Simulate(body, kStep, kStep, 1);
    ASSERT_TRUE(wheel->isGrounded());
    // The body stands still, so dividing by its speed would mean dividing by zero. The low-speed
    // reference takes its place: a 0.35 m wheel at 10 rad/s slides at 3.5 m/s, and that is divided
    // by the reference.
    EXPECT_NEAR(wheel->forwardSlip(), wheel->_radius * 10.0f / wheel->_lowSpeedSlipReference, 1e-3f);
    EXPECT_TRUE(std::isfinite(wheel->sidewaysSlip()));
}

TEST_F(LoneWheelTest, SpawnLiftIsThePenetrationOverTheSlopeCosine) {
    const float slopeDeg = 10.0f;
    LightweightTestCar::Ground(Vector3::zero, slopeDeg);
    const float cosine = std::cos(slopeDeg * engine::Mathf::Deg2Rad);
    // The wheel's ride centre 0.5 m inside the road, measured along the road's normal.
    const float rideDrop = 0.2f * 0.5f;
    const float radius = 0.35f;  // the default wheel
    // The centre should lie radius - 0.5 = -0.15 m from the surface along the normal. On a 10
    // degree slope that is -0.152 m vertically, and adding the 0.1 m of ride drop puts the body at
    // about -0.052 m.
    const float y = rideDrop + (radius - 0.5f) / cosine;
    Build({0, y, 0});
    float lift = 0.0f;
    ASSERT_TRUE(wheel->TryGetSpawnLift(body, 5.0f, lift));
    // The lift goes straight up, and a rise of h clears only h × cosine along the normal. So 0.5 m
    // of penetration takes about 0.508 m.
    EXPECT_NEAR(lift, 0.5f / cosine, 2e-3f);

    // Above the road by its ride height: nothing to lift.
    body->SetPosition({0, 3.0f, 0});
    EXPECT_FALSE(wheel->TryGetSpawnLift(body, 5.0f, lift));
}

TEST_F(LoneWheelTest, SpawnLiftRefusesWalls) {
    LightweightTestCar::Ground(Vector3::zero, 85.0f);
    Build({0, 0.1f, 0});
    // Starts at 1 to show that a refusal also writes zero, so a caller that adds the lift
    // regardless moves nothing.
    float lift = 1.0f;
    EXPECT_FALSE(wheel->TryGetSpawnLift(body, 5.0f, lift));
    EXPECT_EQ(lift, 0.0f);
}

TEST(LightweightWheelSettings, OldVersionsGetTheTrafficModelAndEditsAreClamped) {
    engine::TestWorld world;
    GameObject& object = GameObject::Create("Wheel");
    auto& wheel = object.AddComponent<LightweightWheelCollider>();
    // One version behind the current 4, so the traffic values are replaced. The radius and the
    // slip reference are set out of range as well, to show that the bounds apply in the same call.
    wheel._settingsVersion = 3;
    wheel._stableTrafficMode = false;
    wheel._ridePositionStrength = 1.0f;
    wheel._verticalVelocityDamping = 2.0f;
    wheel._trafficGrip = 0.5f;
    wheel._radius = -1.0f;
    wheel._lowSpeedSlipReference = 0.0f;
    wheel.OnValidate();
    EXPECT_TRUE(wheel._stableTrafficMode);
    EXPECT_FLOAT_EQ(wheel._ridePositionStrength, 60.0f);
    EXPECT_FLOAT_EQ(wheel._verticalVelocityDamping, 14.0f);
    EXPECT_FLOAT_EQ(wheel._trafficGrip, 5.0f);
    EXPECT_EQ(wheel._settingsVersion, 4);
    EXPECT_FLOAT_EQ(wheel.radius(), 0.001f);
    // The slip reference serves as a divisor at standstill, so it must stay above zero.
    EXPECT_FLOAT_EQ(wheel._lowSpeedSlipReference, 0.01f);

    // A current version keeps its own traffic values.
    wheel._stableTrafficMode = false;
    wheel._trafficGrip = 2.0f;
    wheel.OnValidate();
    EXPECT_FALSE(wheel._stableTrafficMode);
    EXPECT_FLOAT_EQ(wheel._trafficGrip, 2.0f);
}

TEST(LightweightWheelControls, SharedControlsReachOnlyTheWheelsThatTakeThem) {
    engine::TestWorld world;
    GameObject& object = GameObject::Create("Wheel");
    auto& wheel = object.AddComponent<LightweightWheelCollider>();
    // The multiplier scales torques but not the steer angle: 400 of brake becomes 200 and 1,000 of
    // motor becomes 500, while 20 degrees stay 20.
    wheel._torqueMultiplier = 0.5f;
    wheel.ApplySharedControls(20.0f, 1000.0f, 400.0f);
    // The wheel is neither a steering nor a driven one yet, so steer and motor torque are held
    // back. The brake needs no such flag and arrives anyway.
    EXPECT_EQ(wheel.steerAngle, 0.0f);
    EXPECT_EQ(wheel.motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(wheel.brakeTorque(), 200.0f);
    wheel._steeringWheel = wheel._drivenWheel = true;
    // A negative brake request ends up as zero, which also clears the 200 N·m left from the first
    // call.
    wheel.ApplySharedControls(20.0f, 1000.0f, -400.0f);
    EXPECT_FLOAT_EQ(wheel.steerAngle, 20.0f);
    EXPECT_FLOAT_EQ(wheel.motorTorque, 500.0f);
    EXPECT_FLOAT_EQ(wheel.brakeTorque(), 0.0f);
}

}  // namespace
}  // namespace zephrin::test
