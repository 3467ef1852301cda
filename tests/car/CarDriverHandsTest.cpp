/*
 * Checks where the controller puts a driver's hands: on the steering wheel, in a relaxed pose
 * during a hard turn, or on the gear lever or handbrake. The fixture hangs a small rig and its
 * target markers on the car template, and spawning gives each test a copy to work with. Most tests
 * set the car's input fields and run the rig's updates directly, which calls the controller's hand
 * update while engine time stands still. The others run whole frames, to cover registration with
 * the rig, the delayed freeze and a car without a driver.
 */
#include "CarControllerTestSupport.h"

#include "car/DriverIkSolver.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <string>

namespace zephrin {
namespace {

using engine::Vector3;

// Creates a named child object and returns its transform. The position is relative to the parent;
// with the parents at the origin it can be compared with world positions.
engine::Transform& Marker(const std::string& name, engine::Transform& parent, Vector3 localPosition) {
    engine::Transform& marker = engine::GameObject::Create(name, parent).transform();
    marker.SetLocalPosition(localPosition);
    return marker;
}

/// A car with a driver: hands on the wheel at x = ±0.2, relax targets below them, the gear lever and
/// the handbrake between the seats.
class DriverHandsTest : public ::testing::Test, public testing::BareCar {
protected:
    // The base class has built the template by the time this body runs. Everything is set on the
    // template, so the car already has its driver when it wakes. The local `rig` is the template's
    // and hides the member, which stays null until SpawnDriver.
    DriverHandsTest() {
        engine::Transform& root = Template().transform();
        engine::GameObject& driver = engine::GameObject::Create("Driver", root);
        driver.AddComponent<engine::Animator>();
        DriverIkSolver& rig = driver.AddComponent<DriverIkSolver>();
        rig.leftHandEffector->bone = Marker("LeftHand", driver.transform(), {-0.2f, 0.9f, 0.3f});
        rig.rightHandEffector->bone = Marker("RightHand", driver.transform(), {0.2f, 0.9f, 0.3f});
        rig.leftHandEffector->target = Marker("LeftOnWheel", root, kLeftOnWheel);
        rig.rightHandEffector->target = Marker("RightOnWheel", root, kRightOnWheel);
        CarController& car = Template();
        car.driverIK = &rig;
        car.SteeringWheel = &Marker("SteeringWheel", root, {0.0f, 1.0f, 0.5f});
        car.transLeftArmRelax = &Marker("LeftRelax", root, kLeftRelax);
        car.transRightArmRelax = &Marker("RightRelax", root, kRightRelax);
        car.gearShiftHandTarget = &Marker("GearLever", root, kGearLever);
        car.handbrakeHandTarget = &Marker("Handbrake", root, kHandbrake);
    }

    CarController& SpawnDriver() {
        CarController& car = Spawn();
        // Takes the rig of the spawned copy, not the one built on the template. Solve, Left and
        // Right depend on this pointer, so SpawnDriver has to come first.
        rig = car.driverIK.Get();
        return car;
    }

    /// Runs the rig's updates for `seconds` of 0.02 s frames, the car's own frame work left out.
    void Solve(float seconds) {
        // Adding 0.5 rounds to the nearest count: 0.14 s gives 7 updates even if the float
        // division lands just below 7.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            rig->Solve();
        }
    }

    Vector3 Left() const { return rig->leftHandEffector->position; }
    Vector3 Right() const { return rig->rightHandEffector->position; }

    // Shared by the setup and the expectations, so a moved marker changes both.
    static constexpr Vector3 kLeftOnWheel{-0.2f, 1.0f, 0.5f};
    static constexpr Vector3 kRightOnWheel{0.2f, 1.0f, 0.5f};
    static constexpr Vector3 kLeftRelax{-0.3f, 0.7f, 0.3f};
    static constexpr Vector3 kRightRelax{0.3f, 0.7f, 0.3f};
    static constexpr Vector3 kGearLever{0.0f, 0.6f, 0.4f};
    static constexpr Vector3 kHandbrake{0.0f, 0.5f, 0.1f};

    DriverIkSolver* rig = nullptr;
};

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_LT((actual - expected).magnitude(), 1e-3f) << what << ": " << actual.x << " " << actual.y << " " << actual.z;
}

TEST_F(DriverHandsTest, TheHandsRegisterOnceAndLeaveTheRigWhenTheCarIsSwitchedOff) {
    CarController& car = SpawnDriver();
    EXPECT_EQ(rig->preUpdateCount(), 1u);
    car.SetEnabled(false);
    // Switching the car off must remove its callback from the rig, and enabling it twice must not
    // add a second one, or the hands would be updated twice per solve.
    EXPECT_EQ(rig->preUpdateCount(), 0u);
    car.SetEnabled(true);
    car.SetEnabled(true);
    EXPECT_EQ(rig->preUpdateCount(), 1u);

    // The frame loop runs the rig, which places the hand bones on the wheel.
    world().Frame(2);
    ExpectNear(rig->leftHandEffector->bone->position(), kLeftOnWheel, "left bone");
    ExpectNear(rig->rightHandEffector->bone->position(), kRightOnWheel, "right bone");
}

struct RelaxCase {
    float steeringWheelAngle;
    bool leftRelaxed;
    bool rightRelaxed;
};

TEST_F(DriverHandsTest, TheHandOnTheInsideOfAHardTurnLetsGoOfTheWheel) {
    CarController& car = SpawnDriver();
    // The cases run on one car in this order, so they also cover the way back: at 5 degrees the
    // right hand returns from the relaxed pose that 10 degrees put it in. Turning to -10 frees the
    // left hand, while -7 is not yet far enough.
    for (const RelaxCase c : {RelaxCase{-10.0f, true, false}, RelaxCase{10.0f, false, true},
                              RelaxCase{5.0f, false, false}, RelaxCase{-7.0f, false, false}}) {
        car.steeringWheelAngle = c.steeringWheelAngle;
        Solve(0.2f);
        const std::string angle = std::to_string(c.steeringWheelAngle);
        ExpectNear(Left(), c.leftRelaxed ? kLeftRelax : kLeftOnWheel, "left at " + angle);
        ExpectNear(Right(), c.rightRelaxed ? kRightRelax : kRightOnWheel, "right at " + angle);
    }
    // Halfway through the blend the hand is halfway between, not already there.
    car.steeringWheelAngle = 10.0f;
    // Three updates, starting with the right hand on the wheel, where the -7 case left it.
    Solve(0.06f);
    // The part of the way covered so far: 0 is on the wheel, 1 is the relaxed pose.
    const float share = (Right() - kRightOnWheel).magnitude() / (kRightRelax - kRightOnWheel).magnitude();
    EXPECT_GT(share, 0.3f);
    EXPECT_LT(share, 0.9f);
}

// The right hand reaches for the lever in a left-hand-drive car and the left hand in a
// right-hand-drive one; `lever` is where it should end up.
struct LeverCase {
    bool rightHandDrive;
    bool handbrake;
    Vector3 lever;
};

TEST_F(DriverHandsTest, TheHandNearestTheLeverReachesForItAndComesBack) {
    CarController& car = SpawnDriver();
    car.handControlTransitionCurve = engine::AnimationCurve{};  // smoothstep
    for (const LeverCase c : {LeverCase{false, true, kHandbrake}, LeverCase{true, true, kHandbrake},
                              LeverCase{false, false, kGearLever}, LeverCase{true, false, kGearLever}}) {
        const std::string what = std::string(c.rightHandDrive ? "right-hand drive" : "left-hand drive") +
                                 (c.handbrake ? ", handbrake" : ", gear lever");
        car.rightHandDrive = c.rightHandDrive;
        car.handbrakeInput = c.handbrake ? 1.0f : 0.0f;
        car.changingGear = !c.handbrake;
        // Past the lever's throw, so the hand rests on the lever itself.
        car.shiftDuration = 10.0f;
        // A shift of 10 s that began 100 s ago is far past its end, so the push on the lever adds
        // nothing to the expected position.
        car.shiftStartTime = engine::Time::time() - 100.0f;
        // Seven updates catch the hand between wheel and lever, away from both; a jump would fail
        // one of the two checks.
        Solve(0.14f);
        const Vector3 lever = c.rightHandDrive ? Left() : Right();
        const Vector3 wheel = c.rightHandDrive ? kLeftOnWheel : kRightOnWheel;
        EXPECT_GT((lever - wheel).magnitude(), 0.05f) << what << ": on the way";
        EXPECT_GT((lever - c.lever).magnitude(), 0.05f) << what << ": not there yet";
        Solve(0.2f);
        ExpectNear(c.rightHandDrive ? Left() : Right(), c.lever, what + ", lever hand");
        ExpectNear(c.rightHandDrive ? Right() : Left(), c.rightHandDrive ? kRightOnWheel : kLeftOnWheel,
                   what + ", other hand");

        car.handbrakeInput = 0.0f;
        car.changingGear = false;
        // The same 0.34 s the reach took in total. The pose has to be back at None, or the next
        // case would start with a hand still on its way.
        Solve(0.34f);
        ExpectNear(c.rightHandDrive ? Left() : Right(), wheel, what + ", back on the wheel");
        EXPECT_EQ(car.handControlPose, CarHandsState::HandControlPose::None) << what;
    }
}

TEST_F(DriverHandsTest, MidShiftTheHandPushesTheLeverForward) {
    CarController& car = SpawnDriver();
    car.changingGear = true;
    car.shiftDuration = 10.0f;
    // Progress 0.45 + 0.55 / 2: the middle of the throw.
    car.shiftStartTime = engine::Time::time() - 7.25f;
    Solve(0.4f);
    ExpectNear(Right(), kGearLever + car.gearShiftHandTarget->forward() * 0.05f, "mid-throw");
    // Progress 0.4 is below the 0.45 where the throw begins. One update is enough, as the hand has
    // already reached the lever and only the push has to go.
    car.shiftStartTime = engine::Time::time() - 4.0f;  // before the throw
    Solve(0.02f);
    ExpectNear(Right(), kGearLever, "before the throw");
}

TEST_F(DriverHandsTest, FreezingStopsTheDriversAnimatorAndRigFourSecondsLater) {
    CarController& car = SpawnDriver();
    car.FreezeDriverIkDelayed();
    // 190 frames are 3.8 s, just short of the delay; 20 more make 4.2 s, and by then both the rig
    // and the animator must be off.
    world().Frame(190);
    EXPECT_TRUE(rig->enabled());
    world().Frame(20);
    EXPECT_FALSE(rig->enabled());
    EXPECT_FALSE(rig->GetComponent<engine::Animator>()->enabled());
}

TEST_F(DriverHandsTest, ACarWithoutADriverIgnoresTheHandsAndTheFreeze) {
    // Cleared on the template, so the spawned car never had a driver; that is why Spawn is used
    // here and not SpawnDriver.
    Template().driverIK = nullptr;
    CarController& car = Spawn();
    car.FreezeDriverIkDelayed();
    car.UpdateDriverHands();
    // Five seconds, so the moment at which the freeze would take effect is passed without a rig to
    // act on.
    world().Frame(250);
    EXPECT_FALSE(car.leftHandEffector);
}

}  // namespace
}  // namespace zephrin
