/*
 * Feeds hand-made collisions to the crash damage component of a spawned car and checks when they
 * wreck it, what a wreck changes and how a repair undoes it. The fixture answers the race queries
 * from static flags, so a test can start or stop a race, hand the car to the player or pretend a
 * replay is playing. The component reads those answers as frames run, so a changed flag needs a
 * frame before its effect is checked. A hit counts once the component has armed and its grace time
 * is over, which is why most tests wait first. The two tests without the fixture check the static
 * impact and wheel damage calculations alone.
 */
#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "car/CarMessages.h"
#include "car/CarRaceView.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "core/messages/DataRouter.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;

// The answers behind the race queries. They are statics, so the lambdas handed to CarRaceView need
// no captures, and they outlive a test, so the fixture sets all three each time.
struct RaceFlags {
    static bool& Active() {
        static bool active = false;
        return active;
    }
    static bool& PlayerCar() {
        static bool player = false;
        return player;
    }
    static bool& PlayingBack() {
        static bool playing = false;
        return playing;
    }
};

std::vector<WreckCrashSound>& CrashSounds() {
    static std::vector<WreckCrashSound> sounds;
    return sounds;
}

// Copies the message while it is being dispatched, so the sounds can be compared after the frames
// have run.
void OnCrashSound() { CrashSounds().push_back(DataRouter::GetData<WreckCrashSound>(DataType::Sound_Play_WreckCrash)); }

/// A packaged car standing on a flat road, its crash damage reachable; the race runs unless a test
/// says otherwise.
class CarCrashDamageTest : public ::testing::Test {
protected:
    CarCrashDamageTest() {
        // The reset comes before the subscription, and the race queries and the road are in place
        // before the car is spawned, so its first frames already find them.
        DataRouter::ResetForTests();
        RaceFlags::Active() = true;
        RaceFlags::PlayerCar() = false;
        RaceFlags::PlayingBack() = false;
        CrashSounds().clear();
        CarRaceView::Install([] { return RaceFlags::Active(); }, [](const CarController*) { return RaceFlags::PlayerCar(); },
                             [] { return RaceFlags::PlayingBack(); });
        DataRouter::Subscribe(DataType::Sound_Play_WreckCrash, DataRouter::ObserverCallback::Bind<&OnCrashSound>());
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGround::Create();
        // If the template cannot be loaded, a default-constructed one is built instead.
        const engine::GameObject& carTemplate =
            CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Monarch").value_or(CarTemplate{}));
        car = &CarTemplateBuilder::Spawn(carTemplate, {0.0f, 0.2f, 0.0f});
        damage = car->CrashDamage();
        // One second for the car, spawned 0.2 above the road, to come to rest. The race is already
        // on, so the component also arms in this time.
        Frames(50);
    }
    ~CarCrashDamageTest() override {
        // The installed queries are global, so they are taken out again for whatever test comes
        // next.
        CarRaceView::Install(nullptr, nullptr, nullptr);
        DataRouter::ResetForTests();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Frame();
        }
    }
    /// Past the grace time after arming.
    void ArmAndWaitOutGrace() { Frames(static_cast<int>((damage->settings->spawnGraceSeconds + 0.1f) * 50.0f)); }

    /// A side hit: the other body pushes the car along +x with an impulse worth `speed` m/s of the car's mass.
    engine::Collision SideHit(float speed, Vector3 normal = Vector3::right) const {
        engine::Collision collision;
        // Multiplying by the car's mass makes the impact speed come out as `speed` again once the
        // component divides by it, whatever the car weighs.
        collision.impulse = normal * (speed * car->Rigid->mass());
        collision.relativeVelocity = normal * speed;
        // The contact is on the car's left side towards the front, which makes the front left
        // wheel the nearest one. The rigidbody stays unset unless a test fills it in.
        collision.contacts.push_back({car->transform().TransformPoint({-0.9f, 0.6f, 1.2f}), normal, 0.0f});
        return collision;
    }

    // Member initialisation builds the world before the constructor body creates the road and the
    // car in it. The two pointers below do not own what they point to.
    engine::TestWorld world{0.02};
    CarController* car = nullptr;
    CarCrashDamage* damage = nullptr;
};

TEST_F(CarCrashDamageTest, ImpactsCountOnlyOnceArmedAndPastTheGrace) {
    ASSERT_NE(damage, nullptr);
    // The fixture has armed the component already; a frame without a race disarms it.
    RaceFlags::Active() = false;
    Frames(1);
    EXPECT_FALSE(damage->armed);
    damage->OnCollisionEnter(SideHit(40.0f));
    EXPECT_FALSE(damage->state.wrecked) << "no race runs";

    RaceFlags::Active() = true;
    Frames(1);
    ASSERT_TRUE(damage->armed);
    // Arming starts the grace time: hits are ignored for the next 2 s.
    EXPECT_NEAR(damage->graceUntil, engine::Time::time() + 2.0f, 0.05f);
    damage->OnCollisionEnter(SideHit(40.0f));
    EXPECT_FALSE(damage->state.wrecked) << "within the grace after arming";

    // With a grace of 2 s this runs about 105 frames, 2.1 s.
    ArmAndWaitOutGrace();
    damage->OnCollisionEnter(SideHit(40.0f));
    EXPECT_TRUE(damage->IsWrecked());

    // A repair starts the grace time again, so the same hit that has just wrecked the car is
    // ignored one frame later.
    damage->Repair();
    Frames(1);
    damage->OnCollisionEnter(SideHit(40.0f));
    EXPECT_FALSE(damage->state.wrecked) << "within the grace after a repair";
    ArmAndWaitOutGrace();
    damage->OnCollisionEnter(SideHit(40.0f));
    EXPECT_TRUE(damage->IsWrecked());
}

TEST_F(CarCrashDamageTest, NoArmingWhileTheCarCannotBeControlledOrAReplayPlays) {
    // Disarms the car first, since it stays armed from the fixture otherwise. Each block then
    // lifts one obstacle and leaves another, and only the last frame has none.
    RaceFlags::Active() = false;
    Frames(1);
    RaceFlags::Active() = true;
    car->canControl = false;
    Frames(1);
    EXPECT_FALSE(damage->armed);
    car->canControl = true;
    RaceFlags::PlayingBack() = true;
    Frames(1);
    EXPECT_FALSE(damage->armed);
    RaceFlags::PlayingBack() = false;
    Frames(1);
    EXPECT_TRUE(damage->armed);
}

// Two hits of 10 m/s add up to 20 within one physics step and wreck at 18; a step apart they do not.
TEST_F(CarCrashDamageTest, ImpactSpeedsOfOnePhysicsStepAddUp) {
    ArmAndWaitOutGrace();
    damage->OnCollisionEnter(SideHit(10.0f));
    // The frame moves on to another physics step, so the sum starts again and holds 10 after the
    // second hit, not 20.
    Frames(1);
    damage->OnCollisionStay(SideHit(10.0f));
    EXPECT_FALSE(damage->state.wrecked);
    EXPECT_FLOAT_EQ(damage->impactStepSum, 10.0f);

    Frames(1);
    damage->OnCollisionEnter(SideHit(10.0f));
    // The second hit comes from another direction on purpose. The speeds add as plain numbers, 10
    // + 10 = 20, while adding them as vectors would give about 14.1 and stay below 18.
    damage->OnCollisionStay(SideHit(10.0f, Vector3::forward));
    EXPECT_TRUE(damage->IsWrecked());
}

TEST_F(CarCrashDamageTest, PlayerCarsAndOtherCarsHaveTheirOwnThreshold) {
    // A settings object of the test's own, so the changed thresholds do not reach the one the car
    // was spawned with.
    damage->settings = std::make_shared<CarCrashSettings>();
    damage->settings->impactSpeedThreshold = 30.0f;
    damage->settings->playerImpactSpeedThreshold = 15.0f;
    ArmAndWaitOutGrace();
    // The threshold itself already wrecks: 30 does for other cars and 15 for the player's, while
    // 14.9 does not. 20 leaves another car whole although it is above the player's limit.
    const struct {
        bool player;
        float speed;
        bool wrecks;
    } cases[] = {{false, 20.0f, false}, {false, 30.0f, true}, {true, 14.9f, false}, {true, 15.0f, true}};
    for (const auto& c : cases) {
        RaceFlags::PlayerCar() = c.player;
        // Starts another physics step, so the speed of the previous case is not added to this one,
        // and lets the component run with the changed flag.
        Frames(1);
        // The repair at the end of the previous case has restarted the grace time; a zero end time
        // cuts it short.
        damage->graceUntil = 0.0f;
        damage->OnCollisionEnter(SideHit(c.speed));
        EXPECT_EQ(damage->state.wrecked, c.wrecks) << c.player << " " << c.speed;
        damage->Repair();
    }
}

// The impulse is taken along the normal's horizontal direction, scaled to length 1, and divided by
// the mass: 24000 / 1200 = 20. In the second row the tilted normal still gives 20, where the
// unscaled normal would give about 18.3. The impulse points against the normal there, so the sign
// does not matter. With the mass floor, 5 / 1 gives 5 instead of 25. A zero normal with a vertical
// impulse must give 0.
TEST(CarCrashImpactSpeed, CountsOnlyTheHorizontalPartAgainstTheMass) {
    const struct {
        Vector3 impulse;
        Vector3 normal;
        float mass;
        float expected;
    } cases[] = {
        {{0, 0, 24000}, {0, 0, -1}, 1200.0f, 20.0f},
        {{0, 0, 24000}, Vector3(0, 0.4f, -0.9165f), 1200.0f, 20.0f},  // along the normal's horizontal direction
        {{0, 0, 24000}, Vector3(0, 0.6f, -0.8f), 1200.0f, 0.0f},      // |n . up| above 0.5: a floor or a roof
        {{5, 0, 0}, {1, 0, 0}, 0.2f, 5.0f},                         // mass floored at 1 kg
        {{0, 1000, 0}, {0, 0, 0}, 1000.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(CarCrashDamage::ImpactSpeed(c.impulse, c.normal, c.mass), c.expected, 1e-4f);
    }
}

TEST_F(CarCrashDamageTest, LightLooseObjectsNeverCountKinematicOnesDo) {
    ArmAndWaitOutGrace();
    engine::GameObject& cone = engine::GameObject::Create("Cone");
    auto& body = cone.AddComponent<engine::Rigidbody>();
    body.SetMass(10.0f);
    // 60 is far above the threshold, so only the kind of body hit can explain the first result.
    engine::Collision hit = SideHit(60.0f);
    hit.rigidbody = &body;
    damage->OnCollisionEnter(hit);
    EXPECT_FALSE(damage->state.wrecked);
    // Same body, same 10 kg: being kinematic is enough to make the hit count, whatever its mass.
    body.SetIsKinematic(true);
    damage->OnCollisionEnter(hit);
    EXPECT_TRUE(damage->state.wrecked);
}

TEST_F(CarCrashDamageTest, WreckKnocksTheWheelsRaisesTheCentreOfMassAndBoostsGripThenRepairRestoresAll) {
    ArmAndWaitOutGrace();
    std::vector<CarCrashDamage::State> changes;
    // Stores copies, so the first entry still shows the wreck after the repair has reset the
    // component's state.
    damage->StateChanged.Add([&changes](const CarCrashDamage::State& state) { changes.push_back(state); });
    engine::WheelCollider& wheel = *car->FrontLeftWheelCollider;
    // The rest values are copied before the hit, since the wheel and the centre of mass are
    // changed in place.
    const Vector3 restPosition = wheel.transform().localPosition();
    const engine::Quaternion restRotation = wheel.transform().localRotation();
    const engine::JointSpring restSpring = wheel.suspensionSpring;
    const Vector3 restCom = car->Rigid->centerOfMass();
    car->steerInput = 0.0f;

    damage->OnCollisionEnter(SideHit(30.0f));
    ASSERT_TRUE(damage->IsWrecked());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].wrecked);
    EXPECT_GT(damage->state.frontLeft.offset.magnitude(), 0.0f) << "the wheel nearest the hit is damaged";
    EXPECT_TRUE(damage->IsWheelDamaged(&wheel));
    EXPECT_GT((wheel.transform().localPosition() - restPosition).magnitude(), 0.01f);
    // A damaged wheel gets a fixed spring and no damping in place of its own values.
    EXPECT_EQ(wheel.suspensionSpring.spring, 15000.0f);
    EXPECT_EQ(wheel.suspensionSpring.damper, 0.0f);
    EXPECT_NE(damage->MostDamagedWheel(), nullptr);
    // While the centre of mass is raised by 0.3, grip is doubled and the wreck brake is off. The
    // three go together and end together.
    EXPECT_NEAR(car->Rigid->centerOfMass().y - restCom.y, 0.3f, 1e-4f);
    EXPECT_EQ(damage->GripMultiplier(), 2.0f);
    EXPECT_EQ(damage->WreckBrakeTorque(), 0.0f);

    // 110 frames are 2.2 s, just past the raise. Grip falls back to 1 and the wreck brake comes
    // on, but the car is still wrecked.
    Frames(110);
    EXPECT_FALSE(damage->IsCenterOfMassRaised());
    EXPECT_NEAR(car->Rigid->centerOfMass().y, restCom.y, 1e-4f) << "the raise lasts two seconds";
    EXPECT_EQ(damage->GripMultiplier(), 1.0f);
    EXPECT_EQ(damage->WreckBrakeTorque(), 2000.0f);
    EXPECT_FALSE(car->engineRunning);

    damage->Repair();
    ASSERT_EQ(changes.size(), 2u);
    // Repairing raises one event carrying the default state, so a listener can tell a repair from
    // a wreck by the state alone.
    EXPECT_EQ(changes[1], CarCrashDamage::State{});
    EXPECT_FALSE(damage->IsWrecked());
    EXPECT_EQ(wheel.transform().localPosition(), restPosition);
    EXPECT_EQ(wheel.transform().localRotation(), restRotation);
    EXPECT_EQ(wheel.suspensionSpring.spring, restSpring.spring);
    EXPECT_EQ(wheel.suspensionSpring.damper, restSpring.damper);
    EXPECT_EQ(damage->MostDamagedWheel(), nullptr);
    EXPECT_NEAR(car->Rigid->centerOfMass().y, restCom.y, 1e-4f);
    EXPECT_EQ(damage->GripMultiplier(), 1.0f);

    damage->Repair();
    EXPECT_EQ(changes.size(), 2u) << "repairing an undamaged car raises nothing";
}

TEST_F(CarCrashDamageTest, ReplayStateShowsTheDamageWithoutWreckingOrRaising) {
    int raised = 0;
    damage->StateChanged.Add([&raised](const CarCrashDamage::State&) { ++raised; });
    CarCrashDamage::State shown;
    shown.wrecked = true;
    shown.frontRight.offset = {0.1f, 0.05f, 0.0f};
    // Applying a state moves the wheels and stops the engine but goes round the wreck logic: no
    // event is raised and IsWrecked stays false, although the state passed in says wrecked.
    damage->ApplyState(shown, true);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(damage->IsWrecked()) << "a replay's wreck is shown, not live";
    EXPECT_TRUE(damage->IsWheelDamaged(car->FrontRightWheelCollider.Get()));
    EXPECT_FALSE(car->engineRunning);
    // An empty state takes the shown damage off again and restarts the engine.
    damage->ApplyState({}, false);
    EXPECT_FALSE(damage->IsWheelDamaged(car->FrontRightWheelCollider.Get()));
    EXPECT_TRUE(car->engineRunning);
}

TEST_F(CarCrashDamageTest, SwitchedOffSettingsRepairOnTheNextFrame) {
    ArmAndWaitOutGrace();
    damage->OnCollisionEnter(SideHit(30.0f));
    ASSERT_TRUE(damage->state.wrecked);
    damage->settings->enableCrashDamage = false;
    // IsWrecked looks at the settings and answers false at once, while the stored state keeps the
    // wreck until the next frame repairs it.
    EXPECT_FALSE(damage->IsWrecked());
    Frames(1);
    EXPECT_FALSE(damage->state.wrecked);
}

// The same draws give the same damage, so two severities that clamp alike must agree exactly.
TEST(CarCrashWheelDamage, FallsOffWithDistanceAndClampsTheSeverity) {
    const CarCrashSettings settings;
    const Vector3 h(1, 0, 0);
    const Vector3 p(-1.0f, 0.5f, 1.4f);
    const Vector3 nearestWheel(-0.8f, 0.35f, 1.4f);
    // The distance from the hit point to the closest wheel: offsets of 0.2 and -0.15 give 0.25.
    // The falloff of the other wheels is measured against it.
    const float nearest = (nearestWheel - p).magnitude();
    // Seeding before each call makes the random parts equal, so two results differ only through
    // the position and the severity. The severity is limited to 1 to 1.5 here, before the call:
    // 3.0 becomes 1.5 and 0.5 becomes 1.0.
    const auto at = [&](Vector3 c, float s, int32_t seed) {
        engine::Random::InitState(seed);
        return CarCrashDamage::ComputeWheelDamage(settings, c, p, h, nearest, std::clamp(s, 1.0f, 1.5f));
    };
    EXPECT_EQ(at(nearestWheel, 3.0f, 7), at(nearestWheel, 1.5f, 7));
    EXPECT_EQ(at(nearestWheel, 0.5f, 7), at(nearestWheel, 1.0f, 7));
    const CarCrashDamage::WheelDamage full = at(nearestWheel, 1.0f, 7);
    EXPECT_GT(full.offset.magnitude(), 0.55f * 0.22f * 0.9f) << "the nearest wheel takes the full share";
    EXPECT_LE(std::fabs(full.angles.y), 28.0f);
    EXPECT_LE(std::fabs(full.angles.z), 32.0f);

    engine::Random::InitState(3);
    // Moved 2.26 along the car, this wheel is about 2.27 from the hit point, 2.02 farther than the
    // nearest one and so just out of reach.
    const Vector3 farWheel = nearestWheel + Vector3(0, 0, 2.0f + nearest + 0.01f);
    // Compared after the call: a draw for an untouched wheel would shift the random values of
    // everything drawn later.
    const auto before = engine::Random::GetState();
    EXPECT_EQ(CarCrashDamage::ComputeWheelDamage(settings, farWheel, p, h, nearest, 1.0f), CarCrashDamage::WheelDamage{});
    EXPECT_EQ(engine::Random::GetState(), before) << "a wheel out of reach draws nothing";

    // At 1 along the car the wheel is about 0.78 farther away than the nearest. With the same
    // seed, only the falloff can make its offset smaller.
    const CarCrashDamage::WheelDamage half = at(nearestWheel + Vector3(0, 0, 1.0f), 1.0f, 7);
    EXPECT_LT(half.offset.magnitude(), full.offset.magnitude());
}

TEST_F(CarCrashDamageTest, ThreeCrashSoundsHalfASecondApartNeverTheSameClipTwiceInARow) {
    // Two clips are the fewest that allow a change each time, so the three sounds have to
    // alternate.
    car->crashClips = {std::make_shared<engine::AudioClip>("CrashA"), std::make_shared<engine::AudioClip>("CrashB")};
    ArmAndWaitOutGrace();
    damage->OnCollisionEnter(SideHit(30.0f));
    ASSERT_EQ(CrashSounds().size(), 1u) << "the first plays at once";
    // 40 frames would be 0.8 s at normal speed, longer than the gap between sounds, so a timer
    // that ignored the time scale would show up here.
    engine::Time::SetTimeScale(0.0f);
    Frames(40);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(CrashSounds().size(), 1u) << "none while the game is paused";
    // 1.2 s covers the two remaining gaps of half a second, and the count must stop at three.
    Frames(60);
    ASSERT_EQ(CrashSounds().size(), 3u);
    EXPECT_NE(CrashSounds()[0].clip, CrashSounds()[1].clip);
    EXPECT_NE(CrashSounds()[1].clip, CrashSounds()[2].clip);
    for (const WreckCrashSound& sound : CrashSounds()) {
        EXPECT_GE(sound.pitch, 1.0f);
        EXPECT_LE(sound.pitch, 1.2f);
    }
}

}  // namespace
}  // namespace zephrin
