/*
 * Drives whole test cars through fixed physics steps and checks the vehicle component's riding,
 * simulation stride, hand-over between lightweight and native wheels, controls, spawn corrections
 * and settings. A typical test lays the ground, builds a car, advances the world with Steps and
 * then reads the body and the two parallel wheel arrays, where one index means the same corner of
 * the car. The distance to the LOD target is the shared input behind both the stride and the
 * hand-over, so tests move a camera or use the car's own transform as the target. A driver
 * component can override that distance by releasing the car. The ground has to exist before the
 * first step of a car that is meant to rest on it.
 */
#include "WheelPhysicsFixture.h"

#include "engine/level/LaneRunner.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Instantiate.h"

#include <cmath>

namespace zephrin::test {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

/// Stands in for the traffic lane runner: the vehicle reads only its follow flag.
class TestDriver final : public engine::LaneRunner {
public:
    TestDriver() = default;
};

// Wraps the shared fixture with helpers that build cars and cameras and that read which of the two
// wheel sets is switched on.
class VehicleTest : public WheelPhysicsTest {
protected:
    // The configure callback is handed on to Create, so settings go in as part of building the
    // car. No step is run here, which lets a test look at the car before its first one.
    LightweightTestCar Car(Vector3 position, const std::function<void(LightweightTestCar&)>& configure = {}) {
        LightweightTestCarSpec spec;
        spec.position = position;
        return LightweightTestCar::Create(spec, configure);
    }
    /// A car resting at ride height on flat ground at the origin.
    LightweightTestCar SettledCar(const std::function<void(LightweightTestCar&)>& configure = {}) {
        // The ground is laid here, so a test that starts from SettledCar must not lay its own.
        LightweightTestCar::Ground();
        LightweightTestCar car = Car({0, LightweightTestCar::kRideHeight, 0}, configure);
        // Thirty steps of 0.02 s are 0.6 s: enough for the suspension to settle and for the spawn
        // corrections to run out, which the teleport test relies on when it expects zero ticks
        // left.
        Steps(30);
        return car;
    }
    /// A camera at `position`, raised to the height of a resting car's body.
    static engine::Transform& Camera(Vector3 position) {
        GameObject& camera = GameObject::Create("Camera");
        // With the height difference gone, the offset passed in is the distance itself: {0, 0, 70}
        // is 70 m from a car resting at the origin. Later SetPosition calls on the returned
        // transform do not add this height.
        camera.transform().SetPosition(position + Vector3(0, LightweightTestCar::kRideHeight, 0));
        return camera.transform();
    }
    // Calls the collision callback directly with an empty record, so a test can report a hit
    // without a second body or a push on the car.
    static void Hit(LightweightVehiclePhysics& vehicle) { vehicle.OnCollisionEnter(engine::Collision{}); }
    // True only if all four corners have switched completely. A half-switched car fails both this
    // check and LightweightWheelsOn, so the negation of one does not imply the other.
    static bool NativeWheelsOn(const LightweightTestCar& car) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (!car.natives[i]->enabled() || car.wheels[i]->enabled()) {
                return false;
            }
        }
        return true;
    }
    static bool LightweightWheelsOn(const LightweightTestCar& car) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (car.natives[i]->enabled() || !car.wheels[i]->enabled()) {
                return false;
            }
        }
        return true;
    }
};

// --- resting, slopes, strides ---

TEST_F(VehicleTest, RestsAtItsRideHeightOnFlatGround) {
    LightweightTestCar::Ground();
    LightweightTestCar car = Car({0, LightweightTestCar::kRideHeight + 0.1f, 0});
    Steps(150);
    EXPECT_NEAR(car.body->position().y, LightweightTestCar::kRideHeight, 0.02f);
    EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
    for (const LightweightWheelCollider* wheel : car.wheels) {
        EXPECT_TRUE(wheel->isGrounded());
        // The wheel should sit at 0.1 m of travel, the same ride position that the spawn test
        // expects after priming.
        EXPECT_NEAR(wheel->currentTravel(), 0.1f, 0.02f);
        EXPECT_LT(std::abs(wheel->angularVelocity()), 0.5f) << "a resting wheel must not jitter";
    }
    EXPECT_FALSE(car.vehicle->usingNativeWheelColliders());
}

TEST_F(VehicleTest, ABrakedCarPointingDownASlopeHoldsItsHeightAndBarelyCreeps) {
    const Quaternion slope = Quaternion::Euler(10, 0, 0);
    engine::GameObject& ground = LightweightTestCar::Ground();
    // The centre moves 0.5 m along the tilted down direction, which keeps the road surface running
    // through the origin. A car's height above the road is then simply its position dotted with
    // the normal.
    ground.transform().SetPositionAndRotation(slope * Vector3(0, -0.5f, 0), slope);
    const Vector3 normal = ground.transform().up();
    // The slope turns about the x axis, so moving a car along x changes neither its height nor its
    // distance from the road. Both cars start under the same conditions, 10 m apart.
    auto place = [&](float x) {
        LightweightTestCarSpec spec;
        spec.position = normal * LightweightTestCar::kRideHeight + Vector3(x, 0, 0);
        spec.rotation = slope;
        return LightweightTestCar::Create(spec);
    };
    LightweightTestCar braked = place(-5.0f);
    LightweightTestCar rolling = place(5.0f);
    braked.vehicle->SetInputs(0.0f, 0.0f, 1.0f);
    rolling.vehicle->SetInputs(0.0f, 0.0f, 0.0f);
    Steps(150);
    EXPECT_NEAR(Vector3::Dot(braked.body->position(), normal), LightweightTestCar::kRideHeight, 0.03f);
    // The slip reference makes a locked wheel grip in proportion to its sliding speed: a slow creep.
    EXPECT_LT(braked.body->velocity().magnitude(), 0.2f);
    // The unbraked car is the control: it shows that the slope really pulls. At 9.81 m/s² a 10°
    // slope gives about 1.7 m/s², or some 5 m/s after 3 s without losses, so 2 m/s leaves room for
    // drag.
    EXPECT_GT(rolling.body->velocity().magnitude(), 2.0f);
}

TEST_F(VehicleTest, ACarAcrossASlopeHoldsItsHeightWithoutSlidingOrRolling) {
    const float slopeDeg = 10.0f;
    const engine::GameObject& ground = LightweightTestCar::Ground(Vector3::zero, slopeDeg);
    const Vector3 normal = ground.transform().up();
    const Quaternion tilt = ground.transform().rotation();
    LightweightTestCarSpec spec;
    spec.position = normal * LightweightTestCar::kRideHeight;
    spec.rotation = tilt;
    LightweightTestCar car = LightweightTestCar::Create(spec);
    Steps(150);
    const Vector3 p = car.body->position();
    EXPECT_NEAR(Vector3::Dot(p, normal), LightweightTestCar::kRideHeight, 0.03f);
    // The car starts exactly on the normal through the origin, so whatever remains of its position
    // within the road plane is the distance it has slid.
    EXPECT_LT(Vector3::ProjectOnPlane(p, normal).magnitude(), 0.3f) << "slid down the slope";
    EXPECT_LT(Vector3::Angle(car.body->rotation() * Vector3::up, normal), 1.5f) << "rolled";
    EXPECT_LT(car.body->angularVelocity().magnitude(), 0.05f);
}

TEST_F(VehicleTest, StrideTwoSimulatesEveryOtherStepAndReappliesCachedForcesBetween) {
    LightweightTestCar::Ground();
    // Both settings are needed: the automatic distance LOD would otherwise choose the stride, and
    // the manual value would have no say.
    auto strided = [](LightweightTestCar& c) {
        c.vehicle->_automaticDistanceLod = false;
        c.vehicle->_manualSimulationStride = 2;
    };
    LightweightTestCar slow = Car({-20, LightweightTestCar::kRideHeight, 0}, strided);
    LightweightTestCar full = Car({20, LightweightTestCar::kRideHeight, 0});
    Steps(30);
    EXPECT_EQ(slow.vehicle->simulationStride(), 2);
    EXPECT_EQ(full.vehicle->simulationStride(), 1);
    EXPECT_NEAR(slow.body->position().y, LightweightTestCar::kRideHeight, 0.02f) << "sagged on skipped steps";

    slow.vehicle->SetInputs(0.0f, 0.5f, 0.0f);
    full.vehicle->SetInputs(0.0f, 0.5f, 0.0f);
    Steps(2);  // the throttle reaches the cached forces at the next simulated step
    int spinChanges = 0;
    int speedGains = 0;
    // Wheel 2 is a driven wheel, so its spin should change whenever the throttle is simulated.
    float lastSpin = slow.wheels[2]->angularVelocity();
    float lastSpeed = slow.body->velocity().z;
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        const float spin = slow.wheels[2]->angularVelocity();
        const float speed = slow.body->velocity().z;
        // The exact float comparison is deliberate. On a skipped step the spin must stay bit for
        // bit the same, while even a tiny change counts as a simulated step. With stride 2, 40
        // steps hold 20 simulated ones whichever step the count starts on.
        spinChanges += spin != lastSpin ? 1 : 0;
        speedGains += speed > lastSpeed ? 1 : 0;
        lastSpin = spin;
        lastSpeed = speed;
    }
    EXPECT_EQ(spinChanges, 20) << "the wheel spins only on simulated steps";
    EXPECT_EQ(speedGains, 40) << "the cached drive force must push on the skipped steps too";
    EXPECT_NEAR(slow.body->velocity().z, full.body->velocity().z, 0.15f * full.body->velocity().z);
    // Guards the comparison above: if neither car moved, a tolerance of 15 percent of the speed
    // would prove nothing.
    EXPECT_GT(full.body->velocity().z, 1.0f);
}

TEST_F(VehicleTest, DistanceChoosesTheStrideAndFarCarsFreezeWithTheirVelocityKept) {
    LightweightTestCar::Ground();
    engine::Transform& camera = Camera({0, 0, 50});
    LightweightTestCar car = Car({0, LightweightTestCar::kRideHeight, 0}, [&camera](LightweightTestCar& c) {
        c.vehicle->_lodTarget = &camera;
        c.vehicle->_freezeBeyondDistance = true;
        // Fifty metres lies within the 60 m at which native wheels take over, so without this the
        // car would change wheels instead of showing its lightweight stride.
        c.vehicle->lightweightWheelsOnly = true;
    });
    Steps(20);
    EXPECT_EQ(car.vehicle->simulationStride(), 2);
    camera.SetPosition({0, 0, 20});
    // The new distance is given 17 steps to take effect; the test does not fix the exact step on
    // which it does.
    Steps(17);
    EXPECT_EQ(car.vehicle->simulationStride(), 1);

    // The speed is set before the camera leaves, so it is what the freeze has to remember while
    // the body is kinematic.
    car.body->SetVelocity({0, 0, 5});
    camera.SetPosition({0, 0, 400});
    Steps(17);
    ASSERT_TRUE(car.vehicle->isFrozen());
    EXPECT_TRUE(car.body->isKinematic());
    camera.SetPosition({0, 0, 20});
    // Stops on the first step after the thaw, so the velocity is read before rolling and tyre
    // forces have had time to wear it down.
    for (int i = 0; i < 17 && car.vehicle->isFrozen(); ++i) {
        world.FixedStep();
    }
    ASSERT_FALSE(car.vehicle->isFrozen());
    EXPECT_FALSE(car.body->isKinematic());
    EXPECT_NEAR(car.body->velocity().z, 5.0f, 0.3f);
}

// --- hand-over to the native wheels ---

TEST_F(VehicleTest, HandOverFollowsTheEnableAndDisableDistances) {
    LightweightTestCar::Ground();
    engine::Transform& camera = Camera({0, 0, 70});
    LightweightTestCar car = Car({0, LightweightTestCar::kRideHeight, 0},
                                 [&camera](LightweightTestCar& c) { c.vehicle->_lodTarget = &camera; });
    // Seventy metres lies between the two limits, where the car keeps its present mode. The same
    // distance is tried again further down from the native side and must give the opposite answer.
    Steps(20);
    EXPECT_FALSE(car.vehicle->usingNativeWheelColliders()) << "70 m, coming from lightweight";
    EXPECT_TRUE(LightweightWheelsOn(car));

    // The car's height is added by hand here, so the distance is the z value alone, 0.1 m inside
    // the limit.
    camera.SetPosition({0, LightweightTestCar::kRideHeight, 59.9f});
    Steps(9);
    ASSERT_TRUE(car.vehicle->usingNativeWheelColliders()) << "within 60 m";
    EXPECT_TRUE(NativeWheelsOn(car));

    camera.SetPosition({0, LightweightTestCar::kRideHeight, 70});
    Steps(20);
    EXPECT_TRUE(car.vehicle->usingNativeWheelColliders()) << "70 m, coming from native";
    camera.SetPosition({0, LightweightTestCar::kRideHeight, 74.9f});
    Steps(20);
    EXPECT_TRUE(car.vehicle->usingNativeWheelColliders());

    // Leaving native mode takes more than 75 m, although entering it took less than 60 m. The 15 m
    // between them keep a car near one limit from flipping back and forth.
    camera.SetPosition({0, LightweightTestCar::kRideHeight, 75.1f});
    Steps(9);
    EXPECT_FALSE(car.vehicle->usingNativeWheelColliders()) << "beyond 75 m";
    EXPECT_TRUE(LightweightWheelsOn(car));
    EXPECT_FALSE(car.vehicle->nativeHandoverActive());
}

TEST_F(VehicleTest, WithoutACameraOrWithHalfANativeSetTheCarStaysLightweight) {
    LightweightTestCar::Ground();
    // This car is built before the camera exists and gets no target, so it has to find one later
    // by itself.
    LightweightTestCar noCamera = Car({-10, LightweightTestCar::kRideHeight, 0});
    LightweightTestCarSpec spec;
    spec.position = {10, LightweightTestCar::kRideHeight, 0};
    spec.nativeWheels = false;
    // The camera stands 5 m from the car without native wheels, well within the enable distance,
    // so that car's missing wheel set alone must keep it lightweight.
    engine::Transform& camera = Camera({10, 0, 5});
    camera.gameObject().SetTag("MainCamera");
    LightweightTestCar bare = LightweightTestCar::Create(spec);
    Steps(20);
    EXPECT_FALSE(bare.vehicle->usingNativeWheelColliders());
    // The first car finds the camera by its tag, 20 m away.
    EXPECT_TRUE(noCamera.vehicle->usingNativeWheelColliders());
    // The tag goes and the camera moves 300 m away, so the car has to return to lightweight wheels
    // whether it keeps the camera it found or looks for one again.
    camera.gameObject().SetTag("Untagged");
    camera.SetPosition({-10, 0, 300});
    Steps(20);
    EXPECT_FALSE(noCamera.vehicle->usingNativeWheelColliders());
}

TEST_F(VehicleTest, HandOverSpinsUpOnLowGripThenBlendsTheGripBackIn) {
    LightweightTestCar car = SettledCar();
    // The stiffness is read before a target is set, because the hand-over scales it down and these
    // are the values it must return to.
    const float forwardStiffness = car.natives[0]->forwardFriction.stiffness;
    const float sidewaysStiffness = car.natives[0]->sidewaysFriction.stiffness;
    car.natives[2]->brakeTorque = 300.0f;
    // The car is its own target, so the distance is zero and the hand-over starts as soon as the
    // distance is next looked at.
    car.vehicle->_lodTarget = &car.root->transform();

    // Stops on the step of the switch, where the grip is still at its lowest. A fixed number of
    // steps could run into the blend and spoil the comparison below.
    for (int i = 0; i < 9 && !car.vehicle->usingNativeWheelColliders(); ++i) {
        Steps(1);
    }
    ASSERT_TRUE(car.vehicle->usingNativeWheelColliders());
    ASSERT_TRUE(car.vehicle->nativeHandoverActive());
    const float handoverGrip = car.vehicle->_nativeHandoverGrip;
    float last = car.natives[0]->forwardFriction.stiffness;
    // The hand-over grip is a factor on the wheel's own stiffness: with a grip of 0.002, a
    // stiffness of 1 becomes 0.002.
    EXPECT_FLOAT_EQ(last, forwardStiffness * handoverGrip);
    EXPECT_EQ(car.natives[2]->brakeTorque, 0.0f) << "no brake while the wheels spin up";

    int steps = 0;
    // The limit of 100 steps keeps a hand-over that does not end from hanging the test. The blend
    // itself takes 0.25 / 0.02 = 12.5, so 13 steps, which leaves three of the 16 allowed below for
    // the matched ticks.
    while (car.vehicle->nativeHandoverActive() && steps < 100) {
        Steps(1);
        const float now = car.natives[0]->forwardFriction.stiffness;
        // The grip may stand still but must not drop, as a drop in mid-blend would let the tyres
        // slip again.
        EXPECT_GE(now, last);
        last = now;
        ++steps;
    }
    EXPECT_FALSE(car.vehicle->nativeHandoverActive());
    // 0.25 s of blend at 0.02 s steps, after the matched ticks.
    EXPECT_LE(steps, 16);
    EXPECT_FLOAT_EQ(car.natives[0]->forwardFriction.stiffness, forwardStiffness);
    EXPECT_FLOAT_EQ(car.natives[0]->sidewaysFriction.stiffness, sidewaysStiffness);
    EXPECT_FLOAT_EQ(car.natives[2]->brakeTorque, 300.0f) << "the driver's brake comes back";
    // With a grip of zero the first stiffness check would pass for a wheel that had simply lost
    // its friction.
    EXPECT_GT(handoverGrip, 0.0f);
}

TEST_F(VehicleTest, AWheelThatNeverReachesRoadSpeedKeepsTheHandOverGrip) {
    // In the air nothing spins the native wheels up, and the sync torque is off.
    LightweightTestCar car = Car({0, 100, 0}, [](LightweightTestCar& c) {
        // An older settings version makes validation put tuned values back, so the current version
        // is set together with the changed sync torque.
        c.vehicle->_settingsVersion = LightweightVehiclePhysics::kSettingsVersion;
        c.vehicle->_nativeRpmSyncTorque = 0.0f;
        c.vehicle->_lodTarget = &c.root->transform();
    });
    // Gives the car a road speed that the standing wheels would have to match before the grip may
    // return.
    car.body->SetVelocity({0, 0, 10});
    Steps(9);
    ASSERT_TRUE(car.vehicle->usingNativeWheelColliders());
    // Sixty steps are 1.2 s, far more than the 0.25 s blend, so this also shows that the wait for
    // road speed does not simply time out.
    Steps(60);
    EXPECT_TRUE(car.vehicle->nativeHandoverActive());
    // The untouched stiffness is 1, so the scaled value equals the grip factor itself.
    EXPECT_FLOAT_EQ(car.natives[0]->forwardFriction.stiffness, car.vehicle->_nativeHandoverGrip);
}

TEST_F(VehicleTest, VelocityGuardRestoresTheSpeedLostInTheSwitchForAShortWhile) {
    LightweightTestCar car = SettledCar();
    car.body->SetVelocity({0, 0, 10});
    car.vehicle->SetNativeWheelMode(true, false);
    // Overwriting 10 m/s with 6 straight after the switch plays the part of the speed lost in it.
    // The guard has to bring back nearly all of those 4 m/s in one frame.
    car.body->SetVelocity({0, 0, 6});
    Frames(1);
    EXPECT_GE(car.body->velocity().z, 9.8f);
    Frames(15);  // past the 0.25 s guard
    car.body->SetVelocity({0, 0, 6});
    Frames(1);
    // The same drop after the guard has run out must stand, or real braking and crashes would be
    // undone as well.
    EXPECT_LT(car.body->velocity().z, 7.0f);
}

TEST_F(VehicleTest, AReleasedTrafficCarGoesNativeAtOnceWhateverTheDistance) {
    // Filled in by the callback while the car is being built, so the pointer has to be declared
    // before the car and is valid once SettledCar returns.
    TestDriver* driver = nullptr;
    LightweightTestCar car =
        SettledCar([&driver](LightweightTestCar& c) { driver = &c.root->AddComponent<TestDriver>(); });
    ASSERT_FALSE(car.vehicle->usingNativeWheelColliders()) << "no camera at all";

    // First half of the condition: a hit while the driver still follows its lane must change
    // nothing.
    Hit(*car.vehicle);
    Steps(1);
    EXPECT_FALSE(car.vehicle->usingNativeWheelColliders()) << "still following its lane";

    // The follow flag alone is not looked at until something hits the car.
    driver->follow = false;
    Steps(20);
    EXPECT_FALSE(car.vehicle->usingNativeWheelColliders());
    Hit(*car.vehicle);
    Steps(1);
    EXPECT_TRUE(car.vehicle->usingNativeWheelColliders());
    EXPECT_TRUE(car.vehicle->trafficDriverReleased());
    EXPECT_TRUE(NativeWheelsOn(car));
    // Without a camera the distance rule alone would return the car to lightweight wheels. Twenty
    // more steps show that the release outranks it.
    Steps(20);
    EXPECT_TRUE(car.vehicle->usingNativeWheelColliders()) << "no camera, but released";

    // Following again cancels the release within 5 steps; the wheels get 9 more to go back, since
    // the car is then under the distance rule again.
    driver->follow = true;
    Steps(5);
    EXPECT_FALSE(car.vehicle->trafficDriverReleased());
    Steps(9);
    EXPECT_FALSE(car.vehicle->usingNativeWheelColliders());
}

TEST_F(VehicleTest, AnInstantiatedCopyRunsItsOwnWheelsAndFindsItsDriver) {
    LightweightTestCar::Ground();
    // The driver comes after the vehicle on the object, as on the traffic templates.
    LightweightTestCar original = Car({30, LightweightTestCar::kRideHeight, 0},
                                      [](LightweightTestCar& c) { c.root->AddComponent<TestDriver>(); });
    engine::GameObject& copy = engine::Instantiate(
        *original.root, Vector3(0, LightweightTestCar::kRideHeight, 0), Quaternion::identity);
    auto* vehicle = copy.GetComponent<LightweightVehiclePhysics>();
    auto* driver = copy.GetComponent<TestDriver>();
    ASSERT_NE(vehicle, nullptr);
    ASSERT_EQ(vehicle->Wheels().size(), 4u);
    // The copied wheel list must point at the copy's own children. References left on the original
    // would pass the count above but simulate wheels 30 m away.
    for (const auto& wheel : vehicle->Wheels()) {
        EXPECT_TRUE(wheel->transform().IsChildOf(copy.transform()));
    }
    Steps(30);
    EXPECT_NEAR(vehicle->body()->position().y, LightweightTestCar::kRideHeight, 0.02f);
    // Releasing the copy's driver tests the link between components: the copy has to react to its
    // own driver, while the original, whose driver still follows, stays lightweight.
    driver->follow = false;
    Hit(*vehicle);
    Steps(1);
    EXPECT_TRUE(vehicle->usingNativeWheelColliders());
    EXPECT_FALSE(original.vehicle->usingNativeWheelColliders());
}

TEST_F(VehicleTest, ADisabledDriverCountsAsReleased) {
    TestDriver* driver = nullptr;
    LightweightTestCar car =
        SettledCar([&driver](LightweightTestCar& c) { driver = &c.root->AddComponent<TestDriver>(); });
    // Unlike a cleared follow flag, a disabled driver needs no collision to be noticed: there is
    // neither a hit nor a camera in this test.
    driver->SetEnabled(false);
    Steps(5);
    EXPECT_TRUE(car.vehicle->usingNativeWheelColliders());
}

TEST_F(VehicleTest, LightweightOnlyModeNeverHandsOverAndSwitchesBackWhenSet) {
    TestDriver* driver = nullptr;
    LightweightTestCar car =
        SettledCar([&driver](LightweightTestCar& c) { driver = &c.root->AddComponent<TestDriver>(); });
    car.vehicle->_lodTarget = &car.root->transform();
    Steps(9);
    ASSERT_TRUE(car.vehicle->usingNativeWheelColliders());
    // The hand-over must still be running here, otherwise the next part would not test cutting one
    // short.
    ASSERT_TRUE(car.vehicle->nativeHandoverActive());

    const float fullGrip = 1.0f;
    // Set in mid-blend, while the native stiffness is still scaled down. The switch back has to
    // end the hand-over and restore the stiffness, or the next hand-over would start from the
    // reduced value.
    car.vehicle->lightweightWheelsOnly = true;
    Steps(1);
    EXPECT_FALSE(car.vehicle->usingNativeWheelColliders());
    EXPECT_TRUE(LightweightWheelsOn(car));
    EXPECT_FALSE(car.vehicle->nativeHandoverActive());
    EXPECT_FLOAT_EQ(car.natives[0]->forwardFriction.stiffness, fullGrip)
        << "the cut-short hand-over gives the grip back";

    driver->follow = false;
    Hit(*car.vehicle);
    Steps(20);
    // The release is still recorded, but the lightweight-only setting wins over it when the wheels
    // are chosen.
    EXPECT_TRUE(car.vehicle->trafficDriverReleased());
    EXPECT_FALSE(car.vehicle->usingNativeWheelColliders());
    EXPECT_NEAR(car.body->position().y, LightweightTestCar::kRideHeight, 0.03f);
}

// --- controls ---

TEST_F(VehicleTest, ControlsComeFromTheNativeWheelsAndTheDriverSteersThroughTheVehicle) {
    TestDriver* driver = nullptr;
    LightweightTestCar car =
        SettledCar([&driver](LightweightTestCar& c) { driver = &c.root->AddComponent<TestDriver>(); });
    // The torques are written to the native wheels although these are switched off: they serve as
    // the control inputs, which the vehicle copies to the lightweight wheel of the same index on
    // the next step.
    car.natives[2]->motorTorque = 250.0f;
    car.natives[3]->brakeTorque = 40.0f;
    car.natives[0]->steerAngle = 15.0f;
    Steps(1);
    EXPECT_FLOAT_EQ(car.wheels[2]->motorTorque, 250.0f);
    EXPECT_FLOAT_EQ(car.wheels[3]->brakeTorque(), 40.0f);
    EXPECT_EQ(car.wheels[0]->steerAngle, 0.0f)
        << "with a driver the steer comes through SetTrafficSteerAngle";

    // The native colliders passed in tell the vehicle which lightweight wheels to turn. The angle
    // takes effect at once, without a step in between.
    car.vehicle->SetTrafficSteerAngle(car.natives[0], car.natives[1], 12.0f);
    EXPECT_FLOAT_EQ(car.wheels[0]->steerAngle, 12.0f);
    EXPECT_FLOAT_EQ(car.wheels[1]->steerAngle, 12.0f);
    EXPECT_EQ(car.wheels[2]->steerAngle, 0.0f);
    // Null wheels match nothing, so the earlier 12 degrees must stay.
    car.vehicle->SetTrafficSteerAngle(nullptr, nullptr, 30.0f);
    EXPECT_FLOAT_EQ(car.wheels[0]->steerAngle, 12.0f);
}

TEST_F(VehicleTest, SharedInputsAreClampedAndDriveTheWheelsThatTakeThem) {
    LightweightTestCar car = SettledCar();
    // The arguments are steer, throttle and brake. Steer -3 is clamped to -1 and gives the full
    // -30 degrees, throttle 0.5 passes unchanged and gives 600 N·m, and brake 2 is clamped to 1
    // and gives 1,800 N·m.
    car.vehicle->SetInputs(-3.0f, 0.5f, 2.0f);
    EXPECT_TRUE(car.vehicle->applySharedControls());
    EXPECT_EQ(car.vehicle->EffectiveControlSource(), HybridControlSource::LightweightWheel);
    Steps(1);
    EXPECT_FLOAT_EQ(car.wheels[0]->steerAngle, -30.0f);
    EXPECT_FLOAT_EQ(car.wheels[2]->motorTorque, 600.0f);
    EXPECT_EQ(car.wheels[0]->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(car.wheels[0]->brakeTorque(), 1800.0f);
}

// --- spawn and teleport ---

TEST_F(VehicleTest, ACarSpawnedInsideTheRoadIsLiftedOutBeforeItsFirstStep) {
    LightweightTestCar::Ground();
    const float y = LightweightTestCar::kRideHeight - 0.5f;
    LightweightTestCar car = Car({0, y, 0});
    // Called directly, before a step has run, so the lift is measured without gravity or
    // suspension forces mixed in.
    car.vehicle->CorrectSpawnPenetration();
    // The lift covers the whole 0.5 m and adds 0.03 m of clearance, so the car ends slightly above
    // its ride height and sinks the rest in the steps below.
    EXPECT_NEAR(car.body->position().y, y + 0.5f + 0.03f, 1e-3f);
    for (const LightweightWheelCollider* wheel : car.wheels) {
        EXPECT_NEAR(wheel->currentTravel(), 0.1f, 1e-6f) << "primed at the ride position";
        // A force left over from the buried position could be reapplied and throw the car upwards.
        EXPECT_FALSE(wheel->hasCachedForce());
    }
    Steps(100);
    EXPECT_NEAR(car.body->position().y, LightweightTestCar::kRideHeight, 0.02f);
}

TEST_F(VehicleTest, GroundRisingAboveTheSuspensionLiftsTheCarAtMostTheStepLimit) {
    engine::GameObject& ground = LightweightTestCar::Ground();
    LightweightTestCar car = Car({0, LightweightTestCar::kRideHeight, 0}, [](LightweightTestCar& c) {
        c.vehicle->_settingsVersion = LightweightVehiclePhysics::kSettingsVersion;
        c.vehicle->_maxRuntimeLiftPerStep = 0.01f;
    });
    Steps(30);
    // The road comes up 0.15 m under the resting car: the wheel spheres start 0.05 m above the
    // top of their travel, and the correction may lift only 0.01 m a step.
    ground.transform().SetPosition(ground.transform().position() + Vector3(0, 0.15f, 0));
    Steps(1);
    float lift = 0.0f;
    ASSERT_TRUE(car.wheels[0]->TryGetRuntimePenetrationLift(lift));
    EXPECT_NEAR(lift, 0.06f, 0.01f);
    // One step is measured alone: about 0.06 m of lift is asked for, but the limit lets through
    // 0.01 m.
    const float before = car.body->position().y;
    Steps(1);
    EXPECT_NEAR(car.body->position().y - before, 0.01f, 0.005f);
    // Even at 0.01 m a step the full 0.15 m takes 15 steps, so 100 leave time to settle at the new
    // height.
    Steps(100);
    EXPECT_NEAR(car.body->position().y, LightweightTestCar::kRideHeight + 0.15f, 0.02f);
}

TEST_F(VehicleTest, ATeleportRestartsTheCorrectionsWithANewReferenceUp) {
    LightweightTestCar car = SettledCar();
    EXPECT_EQ(car.vehicle->spawnCorrectionTicks(), 0);
    car.body->SetPosition(car.body->position() + Vector3(2, 0, 0));
    Steps(1);
    EXPECT_EQ(car.vehicle->spawnCorrectionTicks(), 0) << "2 m is no teleport";

    // 5 m away, 0.4 m into the road and tilted.
    const Quaternion tilted = Quaternion::Euler(0, 0, 3);
    car.body->SetRotation(tilted);
    // Rotation and position are both changed before the next step, so the vehicle meets the
    // teleport as a single jump.
    car.body->SetPosition(car.body->position() + Vector3(5, -0.4f, 0));
    Steps(1);
    // The count is one below its full value because the step that notices the jump also uses up
    // the first correction.
    EXPECT_EQ(car.vehicle->spawnCorrectionTicks(), LightweightVehiclePhysics::kSpawnCorrectionTicks - 1);
    EXPECT_LT(Vector3::Angle(car.vehicle->referenceUp(), tilted * Vector3::up), 0.01f);
    EXPECT_GT(car.body->position().y, LightweightTestCar::kRideHeight - 0.05f) << "lifted out of the road";
    Steps(100);
    EXPECT_NEAR(car.body->position().y, LightweightTestCar::kRideHeight, 0.03f);
    EXPECT_EQ(car.vehicle->spawnCorrectionTicks(), 0);
}

TEST_F(VehicleTest, ASpawnTiltBeyondTheLimitIsTurnedBackToTheReference) {
    LightweightTestCar::Ground();
    LightweightTestCar car = Car({0, LightweightTestCar::kRideHeight + 0.2f, 0});
    Steps(1);  // reference up captured: world up
    car.body->SetRotation(Quaternion::Euler(20, 0, 0));
    // A pitch and roll rate of 1 rad/s would by itself tilt the car by about 1.6 degrees in one
    // 0.02 s step, more than the 1 degree allowed below. The spin has to be dealt with together
    // with the rotation.
    car.body->SetAngularVelocity({1, 2, 1});
    Steps(1);
    EXPECT_LT(Vector3::Angle(car.body->rotation() * Vector3::up, Vector3::up), 1.0f);
}

// --- settings ---

TEST(LightweightVehicleSettings, OldVersionsResetTheTunedValuesAndEditsKeepTheBounds) {
    // A plain test without the fixture, so it brings its own world for the object to live in.
    engine::TestWorld world;
    GameObject& object = GameObject::Create("Car");
    // Switched off before the component is added, as this object has neither a body nor wheels to
    // run with; only the validation is of interest.
    object.SetActive(false);
    auto& vehicle = object.AddComponent<LightweightVehiclePhysics>();
    // One below the current version 19, which is enough to trigger the reset. The values that
    // follow differ from the tuned ones, so a field that was skipped would show.
    vehicle._settingsVersion = 18;
    vehicle._nativeEnableDistance = 5.0f;
    vehicle._nativeHandoverGrip = 0.5f;
    vehicle._correctSpawnPenetration = false;
    vehicle._uprightStrength = 1.0f;
    vehicle.OnValidate();
    EXPECT_EQ(vehicle._settingsVersion, 19);
    EXPECT_FLOAT_EQ(vehicle._nativeEnableDistance, 60.0f);
    EXPECT_FLOAT_EQ(vehicle._nativeDisableDistance, 75.0f);
    EXPECT_FLOAT_EQ(vehicle._nativeHandoverGrip, 0.002f);
    EXPECT_TRUE(vehicle._correctSpawnPenetration);
    EXPECT_FLOAT_EQ(vehicle._uprightStrength, 12.0f);

    // The version is current by now, so the second validation keeps edits and merely pulls them
    // back within their bounds.
    vehicle._nativeDisableDistance = 10.0f;
    vehicle._nativeHandoverGrip = 1.0f;
    vehicle._spawnRotationHoldTicks = 100;
    vehicle._manualSimulationStride = 0;
    vehicle._velocityGuardTrigger = 2.0f;
    vehicle._freezeDistance = 1.0f;
    vehicle.OnValidate();
    // The disable distance may not fall below the enable distance: 10 is raised to 60, since a
    // smaller value would make the car leave native mode at a distance where it also enters it.
    EXPECT_FLOAT_EQ(vehicle._nativeDisableDistance, 60.0f);
    EXPECT_FLOAT_EQ(vehicle._nativeHandoverGrip, 0.1f);
    EXPECT_EQ(vehicle._spawnRotationHoldTicks, 50);
    // A stride of 1 means simulating on each step and is the smallest that makes sense, so 0 is
    // raised to it.
    EXPECT_EQ(vehicle._manualSimulationStride, 1);
    EXPECT_FLOAT_EQ(vehicle._velocityGuardTrigger, 1.0f);
    EXPECT_FLOAT_EQ(vehicle._freezeDistance, 160.0f);
}

}  // namespace
}  // namespace zephrin::test
