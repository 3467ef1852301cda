// Rubber-banding: the fight boost ramp, the boost scaling by the player's power, the fight windows,
// the start speed match and the grip drop after touching the player.
#include "ai/AICarController.h"

#include "core/messages/DataRouter.h"
#include "tests/ai/AiDriverFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace zephrin {
namespace {

// ==== Fight boost ==============================================================================

struct FightCase {
    float boost;
    // Start and now are doubles on the same clock, in seconds, while the boost and its duration
    // are floats.
    double start;
    float duration;
    double now;
    float result;
};

// GoogleTest finds this overload by argument type and prints the case in a failure message;
// without it the parameter would show as raw bytes.
std::ostream& operator<<(std::ostream& out, const FightCase& c) {
    return out << "boost " << c.boost << " started " << c.start << " s for " << c.duration << " s, at "
               << c.now << " s";
}

class FightBoostTest : public ::testing::TestWithParam<FightCase> {};

// The boost climbs in a straight line from 1 to its full value over half the duration. With boost
// 3 and duration 4 started at 10 s, the time 10.5 s is a quarter of the 2 s ramp, so the result is
// 1 + 2 * 0.25 = 1.5.
TEST_P(FightBoostTest, RampsUpOverTheFirstHalfOfTheWindow) {
    const FightCase& c = GetParam();
    EXPECT_NEAR(AICarController::FightBoost(c.boost, c.start, c.duration, c.now), c.result, 1e-6f);
}

// The case at 20 s lies past the end of its window at 14 s and still expects the full boost, so
// the function holds the value and does not close the window itself.
INSTANTIATE_TEST_SUITE_P(
    Windows, FightBoostTest,
    ::testing::Values(FightCase{2.0f, 10.0, 4.0f, 10.0, 1.0f}, FightCase{2.0f, 10.0, 4.0f, 11.0, 1.5f},
                      FightCase{2.0f, 10.0, 4.0f, 12.0, 2.0f}, FightCase{2.0f, 10.0, 4.0f, 20.0, 2.0f},
                      FightCase{3.0f, 10.0, 4.0f, 10.5, 1.5f},
                      // No duration: the full boost at once.
                      FightCase{2.0f, 10.0, 0.0f, 10.0, 2.0f},
                      // A boost of 1 is no boost, at any time.
                      FightCase{1.0f, 10.0, 4.0f, 10.0, 1.0f}, FightCase{1.0f, 10.0, 4.0f, 11.0, 1.0f},
                      FightCase{1.0f, 10.0, 0.0f, 10.0, 1.0f}, FightCase{1.0f, 10.0, 4.0f, 30.0, 1.0f}));

// ==== Scaling by the player's power ============================================================

struct PowerCase {
    float boost;
    int32_t power;
    float result;
};

std::ostream& operator<<(std::ostream& out, const PowerCase& c) {
    return out << "boost " << c.boost << " against " << c.power << " hp";
}

class ScaleBoostByPlayerPowerTest : public ::testing::TestWithParam<PowerCase> {};

// Above 200 hp the part of the boost over 1 is multiplied by 200 / power. Boost 3 against 400 hp
// gives 1 + 2 * 0.5 = 2, and boost 2 against 800 hp gives 1 + 1 * 0.25 = 1.25.
TEST_P(ScaleBoostByPlayerPowerTest, OnlyAStrongPlayerCarShrinksTheExcess) {
    const PowerCase& c = GetParam();
    EXPECT_NEAR(AICarController::ScaleBoostByPlayerPower(c.boost, c.power), c.result, 1e-6f);
}

// The edges matter here: exactly 200 hp changes nothing, 0 hp must not lead to a division by zero,
// and a boost below 1 passes through unscaled.
INSTANTIATE_TEST_SUITE_P(Powers, ScaleBoostByPlayerPowerTest,
                         ::testing::Values(PowerCase{3.0f, 400, 2.0f}, PowerCase{1.5f, 400, 1.25f},
                                           PowerCase{3.0f, 150, 3.0f}, PowerCase{3.0f, 200, 3.0f},
                                           PowerCase{2.0f, 800, 1.25f}, PowerCase{3.0f, 0, 3.0f},
                                           // No boost stays no boost.
                                           PowerCase{1.0f, 400, 1.0f}, PowerCase{0.5f, 400, 0.5f}));

// ==== On the road ==============================================================================

using engine::Vector3;

/// The player on the right passing lane and the AI car on the other, driven with its own set-up.
class AiRubberBandTest : public testing::AiDriverFixture {
protected:
    // Configure comes last because it acts on the driver that exists once the AI car is spawned.
    void Start(float playerMetres, float aiMetres, const AiDriverSetup& setup) {
        SpawnPlayer(playerMetres, 1.8f);
        SpawnAiCar(aiMetres, 5.4f);
        driver->Configure(setup);
    }

    // Returns a copy by value, so a test can change fields freely before it hands the set-up to
    // Start.
    AiDriverSetup Setup() const { return AiDriverSetup::Shared(context, lanes); }

    /// The distance from the player is set by hand: without the player's projection the driver
    /// keeps it.
    void HoldDistance(float metres) {
        driver->projectedPlayer = {};
        driver->distanceFromPlayer = metres;
    }

    const AICarController::RubberBandState& band() const { return driver->rubberBandState(); }

    // Measured in m/s against the road's direction at the car's own position, so sideways sliding
    // does not count as speed.
    float AlongRoad(const CarController& car) const {
        return Vector3::Dot(car.Rigid->velocity(), RoadAt(MetresAt(car.transform().position())).forward);
    }
    // Unlike AlongRoad this projects onto the player's own heading, not the road's. The two are
    // comparable as long as the player points along the road.
    float PlayerForwardSpeed() const {
        return Vector3::Dot(player->transform().forward(), player->Rigid->velocity());
    }
};

struct WindowCase {
    float distance;
    bool open;
};

std::ostream& operator<<(std::ostream& out, const WindowCase& c) {
    return out << c.distance << " m ahead";
}

// WithParamInterface adds GetParam without bringing in a second ::testing::Test base, which
// TestWithParam would do beside the fixture's own.
class AiFarFightWindowTest : public AiRubberBandTest, public ::testing::WithParamInterface<WindowCase> {};

// The near limit is exclusive and the far limit inclusive: with 10 m and 30 m set, 10 m stays
// closed, 10.5 m and 30 m are open, and 30.5 m is closed again.
TEST_P(AiFarFightWindowTest, OpensBeyondTheNearDistanceUpToTheFarDistance) {
    AiDriverSetup setup = Setup();
    setup.farFightDistance = 30.0f;
    setup.farFightBoost = 2.0f;
    setup.nearFightDistance = 10.0f;
    // Without speed as the player (27..32 m) only the fight boosts.
    setup.rubberBanding = false;
    Start(100.0f, 140.0f, setup);
    PlaceCar(*player, 100.0f, 1.8f, 60.0f);
    PlaceCar(*aiCar, 140.0f, 5.4f, 0.0f);
    // The held distance replaces the real 40 m between the cars, so the cases vary the distance
    // alone and share one scene.
    HoldDistance(GetParam().distance);
    Frames(3);
    EXPECT_LT(aiCar->speed, player->speed);
    EXPECT_EQ(band().farActive, GetParam().open);
    if (GetParam().open) {
        // The boost ramps up over the first half of the window.
        Seconds(1.0f);
        // The duration comes from the shared set-up, so the check is a range: clearly above no
        // boost, yet not over the configured 2.
        EXPECT_GT(aiCar->boostInput, 1.3f);
        EXPECT_LE(aiCar->boostInput, 2.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, AiFarFightWindowTest,
                         ::testing::Values(WindowCase{9.0f, false}, WindowCase{10.0f, false},
                                           WindowCase{10.5f, true}, WindowCase{30.0f, true},
                                           WindowCase{30.5f, false}));

struct PowerSceneCase {
    int32_t power;
    float boost;
};

std::ostream& operator<<(std::ostream& out, const PowerSceneCase& c) {
    return out << c.power << " hp player";
}

class AiBoostByPlayerPowerTest : public AiRubberBandTest,
                                 public ::testing::WithParamInterface<PowerSceneCase> {};

// Joins the ramp and the power scaling on a real car: the configured boost of 3 becomes 1 + 2 *
// 200 / 400 = 2 against 400 hp and stays 3 against 150 hp.
TEST_P(AiBoostByPlayerPowerTest, AGlobalMapOpponentsFullFightBoostFollowsThePlayersPower) {
    AiDriverSetup setup = Setup();
    setup.globalMapRace = true;
    setup.farFightDistance = 60.0f;
    setup.farFightBoost = 3.0f;
    setup.farFightDuration = 4.0f;
    Start(100.0f, 140.0f, setup);
    player->maxPower = GetParam().power;
    PlaceCar(*player, 100.0f, 1.8f, 60.0f);
    PlaceCar(*aiCar, 140.0f, 5.4f, 0.0f);
    HoldDistance(40.0f);
    // The ramp takes half of the 4 s duration, so 2.5 s is past the ramp but still inside the
    // window.
    Seconds(2.5f);
    ASSERT_TRUE(band().farActive);
    EXPECT_NEAR(aiCar->boostInput, GetParam().boost, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Powers, AiBoostByPlayerPowerTest,
                         ::testing::Values(PowerSceneCase{400, 2.0f}, PowerSceneCase{150, 3.0f}));

TEST_F(AiRubberBandTest, TheStartMatchHoldsThePlayersSpeedUntilRacePlayAndAFalseMessageEndsIt) {
    AiDriverSetup setup = Setup();
    setup.startMatchDuration = 2.0f;
    Start(60.0f, 40.0f, setup);
    PlaceCar(*player, 60.0f, 1.8f, 80.0f);
    PlaceCar(*aiCar, 40.0f, 5.4f, 0.0f);
    driver->ArmStartSpeedMatch();
    for (int step = 0; step < 50; ++step) {
        // Read before the frame, because the AI car is matched to the speed the player had going
        // into the step, and the player's own speed may change during it.
        const float before = PlayerForwardSpeed();
        Frames(1);
        ASSERT_NEAR(AlongRoad(*aiCar), before, 0.5f) << "step " << step;
    }
    EXPECT_TRUE(band().startMatchArmed);

    // The message is handled inside Publish, so the state can be checked without running a frame.
    // False ends the match outright and leaves no timed remainder, although 2 s are configured.
    DataRouter::Publish(DataType::StateRacePlay_Activated, false);
    EXPECT_FALSE(band().startMatchArmed);
    EXPECT_FLOAT_EQ(band().startMatchTimer, 0.0f);
    // The player speeds away; the AI car is on its own now.
    player->Rigid->SetVelocity(RoadAt(60.0f).forward * (160.0f * kKmh));
    Frames(5);
    // The margin is in m/s. The jump from about 80 to 160 km/h opens a gap of some 22 m/s, far
    // more than the AI car could close in five frames by itself.
    EXPECT_LT(AlongRoad(*aiCar), PlayerForwardSpeed() - 10.0f);
}

TEST_F(AiRubberBandTest, AfterTheIntroTheStartMatchLastsItsDuration) {
    AiDriverSetup setup = Setup();
    setup.startMatchDuration = 1.0f;
    Start(60.0f, 40.0f, setup);
    PlaceCar(*player, 60.0f, 1.8f, 80.0f);
    PlaceCar(*aiCar, 40.0f, 5.4f, 0.0f);
    driver->ArmStartSpeedMatch();
    Frames(5);
    // True swaps the armed state for a countdown: the flag clears and the timer is loaded with the
    // configured duration.
    DataRouter::Publish(DataType::StateRacePlay_Activated, true);
    EXPECT_FALSE(band().startMatchArmed);
    EXPECT_FLOAT_EQ(band().startMatchTimer, 1.0f);
    player->Rigid->SetVelocity(RoadAt(60.0f).forward * (120.0f * kKmh));
    Seconds(0.5f);
    EXPECT_NEAR(band().startMatchTimer, 0.5f, 0.03f);
    EXPECT_NEAR(AlongRoad(*aiCar), PlayerForwardSpeed(), 0.5f);
    // In total 1.1 s have now run against a duration of 1 s, so the timer must stop at exactly 0
    // and not go negative.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(band().startMatchTimer, 0.0f);
    // Free again: the player's next burst of speed is not copied.
    player->Rigid->SetVelocity(RoadAt(60.0f).forward * (200.0f * kKmh));
    Frames(5);
    EXPECT_LT(AlongRoad(*aiCar), PlayerForwardSpeed() - 10.0f);
}

TEST_F(AiRubberBandTest, TouchingThePlayerSwervesAndDropsTheGripForAMoment) {
    Start(60.0f, 40.0f, Setup());
    driver->newRaycasts = false;
    engine::WheelCollider* wheel = aiCar->FrontLeftWheelCollider.Get();
    ASSERT_NE(wheel, nullptr);
    // The baselines are taken before the touch, since the same wheel is changed in place and must
    // later return to these exact values.
    const float forward = wheel->forwardFriction.stiffness;
    const float sideways = wheel->sidewaysFriction.stiffness;
    // Set by hand in place of a real contact. The driver consumes the flag within one frame, so
    // one touch triggers one reaction.
    aiCar->ColliderEffect = true;
    Frames(1);
    EXPECT_FALSE(aiCar->ColliderEffect);
    EXPECT_TRUE(band().gripReduced);
    // The side of the swerve is left open; it must be non-zero and at most 4 in size.
    EXPECT_NE(driver->steerState().collisionSwerve, 0.0f);
    EXPECT_LE(std::fabs(driver->steerState().collisionSwerve), 4.0f);
    EXPECT_FLOAT_EQ(wheel->forwardFriction.stiffness, forward * 0.7f);
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction.stiffness, sideways * 0.7f);
    Seconds(0.3f);
    EXPECT_FALSE(band().gripReduced);
    EXPECT_FLOAT_EQ(driver->steerState().collisionSwerve, 0.0f);
    EXPECT_FLOAT_EQ(wheel->forwardFriction.stiffness, forward);
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction.stiffness, sideways);
}

TEST_F(AiRubberBandTest, DisablingTheDriverGivesTheGripBackAndEndsTheMatch) {
    AiDriverSetup setup = Setup();
    setup.startMatchDuration = 2.0f;
    Start(60.0f, 40.0f, setup);
    driver->newRaycasts = false;
    engine::WheelCollider* wheel = aiCar->FrontLeftWheelCollider.Get();
    const float forward = wheel->forwardFriction.stiffness;
    driver->ArmStartSpeedMatch();
    aiCar->ColliderEffect = true;
    Frames(1);
    // Without this guard the checks after disabling would pass even if the grip had never been
    // reduced.
    ASSERT_TRUE(band().gripReduced);
    // Disabling must undo everything at once: the timed task that would restore the grip is
    // stopped, so the stiffness has to be given back here, and the message subscription has to go
    // too.
    driver->SetEnabled(false);
    EXPECT_FALSE(band().gripReduced);
    EXPECT_FLOAT_EQ(wheel->forwardFriction.stiffness, forward);
    EXPECT_FALSE(band().startMatchArmed);
    EXPECT_FALSE(band().startMatchSubscribed);
    EXPECT_FALSE(band().gripTask.IsRunning());
}

TEST_F(AiRubberBandTest, ADriverDestroyedBeforeItWasEverEnabledIsNotCalledByTheHub) {
    engine::GameObject& object = engine::GameObject::Create("Never driven");
    // Deactivated before the component is added, so the driver never gets enabled and its clean-up
    // cannot depend on having been disabled.
    object.SetActive(false);
    auto& idle = object.AddComponent<AICarController>();
    // Arming subscribes to the race play message even on an idle driver, so destruction has to
    // remove that subscription.
    idle.ArmStartSpeedMatch();
    ASSERT_TRUE(idle.rubberBandState().startMatchSubscribed);
    engine::DestroyImmediate(object);
    // Calling into the destroyed driver would be a use after free (the sanitizer build stops there).
    DataRouter::Publish(DataType::StateRacePlay_Activated, true);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace zephrin
