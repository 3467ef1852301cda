// The AI driver's set-up, life cycle and step order, on a real car on the straight test road.
#include "ai/AICarController.h"

#include "ai/navigation/IOpponentNavigator.h"
#include "ai/navigation/OpponentNavigator.h"
#include "car/CarCrashDamage.h"
#include "car/testing/RunningRace.h"
#include "core/messages/DataRouter.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "tests/ai/AiDriverFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace zephrin {
namespace {

using testing::AiDriverFixture;

/// The navigator starts a car on the second of the lanes it is given.
constexpr float kStartLane = 5.4f;

// The four driving inputs as one value, so a test can write a known set, run steps and see whether
// the driver wrote over it.
struct Inputs {
    float gas, brake, steer, boost;
    // Compares the floats exactly, with no tolerance. That suits the tests here, which read back
    // values they stored themselves, so even a tiny change by the driver counts as a difference.
    bool operator==(const Inputs&) const = default;
};

Inputs InputsOf(const CarController& car) {
    // Filled by position, so the order must stay that of the fields: gas, brake, steer, boost.
    return {car.gasInput, car.brakeInput, car.steerInput, car.boostInput};
}

void SetInputs(CarController& car, const Inputs& inputs) {
    car.gasInput = inputs.gas;
    car.brakeInput = inputs.brake;
    car.steerInput = inputs.steer;
    car.boostInput = inputs.boost;
}

TEST_F(AiDriverFixture, TheAiCarStandsInItsLaneOnTheRoad) {
    AICarController& ai = SpawnAiCar(40.0f, kStartLane);
    EXPECT_EQ(ai.car(), aiCar);
    EXPECT_EQ(ai.rigid, aiCar->Rigid.Get());
    EXPECT_TRUE(ai.configured());
    EXPECT_NEAR(LateralAt(aiCar->transform().position()), kStartLane, 0.2f);
    EXPECT_NEAR(MetresAt(aiCar->transform().position()), 40.0f, 0.5f);
    EXPECT_EQ(ai.rubberBandState().wheels.size(), 4u);
}

TEST_F(AiDriverFixture, AConfiguredCarDrivesUpTheRoadInItsLane) {
    SpawnAiCar(40.0f, kStartLane);
    ASSERT_NE(driver->navigator(), nullptr);
    // The largest sideways error over both loops, not the one at the end, so a swerve that is
    // corrected later still fails the test.
    float worstLateral = 0.0f;
    bool fast = false;
    // Runs at most 750 steps and stops as soon as the car passes 60 km/h. The flag tells reaching
    // the speed apart from running out of steps.
    for (int step = 0; step < 15 * 50 && !fast; ++step) {
        Frames(1);
        worstLateral =
            std::max(worstLateral, std::abs(LateralAt(aiCar->transform().position()) - kStartLane));
        fast = SpeedKmh(*aiCar) > 60.0f;
    }
    EXPECT_TRUE(fast) << SpeedKmh(*aiCar) << " km/h";
    // Another 100 steps at speed, because holding the lane while pulling away says little about
    // holding it when fast.
    for (int step = 0; step < 2 * 50; ++step) {
        Frames(1);
        worstLateral =
            std::max(worstLateral, std::abs(LateralAt(aiCar->transform().position()) - kStartLane));
    }
    // With a start lane of 5.4, the car must have stayed between 4.2 and 6.6 all the way.
    EXPECT_LT(worstLateral, 1.2f);
    EXPECT_GT(MetresAt(aiCar->transform().position()), 100.0f);
    // A dot product above 0.98 means the car points within about 11 degrees of the road's
    // direction.
    EXPECT_GT(engine::Vector3::Dot(aiCar->transform().forward(), RoadAt(0.0f).forward), 0.98f);
}

TEST_F(AiDriverFixture, ACarThatMayNotBeControlledKeepsItsInputsUntouched) {
    SpawnAiCar(40.0f, kStartLane);
    Seconds(1.0f);
    aiCar->canControl = false;
    // Four different values, none of them zero, so clearing the inputs or mixing two of them up
    // would show.
    const Inputs held{0.3f, 0.2f, -0.4f, 1.5f};
    for (int step = 0; step < 5; ++step) {
        // Written again before each step, so every step is judged by itself and the printed number
        // names the first one that changed something.
        SetInputs(*aiCar, held);
        Frames(1);
        EXPECT_EQ(InputsOf(*aiCar), held) << step;
    }
    EXPECT_EQ(driver->speedState().smoothedThrottle, 0.0f);
    // The counter-check: with control given back, the same inputs must change within one step.
    // Without it, the loop above would also pass for a driver that never writes inputs at all.
    aiCar->canControl = true;
    SetInputs(*aiCar, held);
    Frames(1);
    EXPECT_NE(InputsOf(*aiCar), held) << "driving again";
}

// One row of the test below: whether the car may be controlled, and whether it is then expected to
// be turned back.
struct HeadingRecoveryCase {
    bool canControl;
    bool turnedBack;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then show words in place of raw bytes.
void PrintTo(const HeadingRecoveryCase& c, std::ostream* out) {
    *out << (c.canControl ? "may be controlled" : "may not be controlled");
}

// The fixture already brings in the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring that base in a second time.
class HeadingRecoveryTest : public AiDriverFixture, public ::testing::WithParamInterface<HeadingRecoveryCase> {};

// A car held still across the road (kinematic: nothing but the driver can turn it) for longer than
// the recovery's wait: it is turned toward the road only while it may be controlled.
TEST_P(HeadingRecoveryTest, AStoppedCarIsTurnedBackAlongTheRoadOnlyWhileItMayBeControlled) {
    SpawnAiCar(40.0f, kStartLane);
    aiCar->canControl = GetParam().canControl;
    engine::Rigidbody& body = *aiCar->Rigid;
    // Both velocities are cleared before the body becomes kinematic, so the wait begins at rest
    // and the uncontrolled case can expect a velocity of exactly zero at the end.
    body.SetVelocity(engine::Vector3::zero);
    body.SetAngularVelocity(engine::Vector3::zero);
    body.SetIsKinematic(true);
    // Turned 60 degrees about the up axis from the road's own rotation, so the dot product with
    // the road's direction starts near 0.5. It has to rise above 0.99, within about 8 degrees, to
    // count as turned back.
    const engine::Quaternion across =
        engine::Quaternion::AngleAxis(60.0f, engine::Vector3::up) * RoadAt(40.0f).rotation();
    // Set on the body and on the transform, so that the two agree from the first step on.
    body.SetRotation(across);
    aiCar->transform().SetRotation(across);
    Seconds(6.0f);
    const float alongRoad = engine::Vector3::Dot(body.rotation() * engine::Vector3::forward, RoadAt(40.0f).forward);
    if (GetParam().turnedBack) {
        EXPECT_GT(alongRoad, 0.99f);
    } else {
        EXPECT_NEAR(engine::Quaternion::Angle(body.rotation(), across), 0.0f, 0.01f);
        EXPECT_EQ(body.velocity(), engine::Vector3::zero);
    }
}

INSTANTIATE_TEST_SUITE_P(Control, HeadingRecoveryTest,
                         ::testing::Values(HeadingRecoveryCase{true, true}, HeadingRecoveryCase{false, false}));

TEST_F(AiDriverFixture, AWreckedCarKeepsItsRoadPlaceAndDistanceButIsNotDriven) {
    // A named local, so it lives until the test ends. An unnamed temporary would be destroyed at
    // the end of this line.
    const testing::RunningRace race;
    SpawnPlayer(20.0f, 1.8f);
    SpawnAiCar(40.0f, kStartLane);
    CarCrashDamage* damage = aiCar->CrashDamage();
    // The component is added only if the car came without one, and then handed to the car so that
    // both refer to the same damage object.
    if (damage == nullptr) {
        damage = &aiCar->gameObject().AddComponent<CarCrashDamage>();
        aiCar->SetCrashDamage(damage);
    }
    damage->Wreck(engine::Vector3::zero, engine::Vector3::up, 1.0f);
    // Asserted, because the checks that follow mean nothing for a car that is not wrecked.
    ASSERT_TRUE(driver->IsWrecked());
    EXPECT_FALSE(driver->IsDriving());
    // Moves the wreck from 40 to 70 metres with the player at 20, so the expected distance becomes
    // 70 - 20 = 50. A value left over from before the move would be about 20 and fail.
    PlaceCar(*aiCar, 70.0f, kStartLane, 50.0f);
    const Inputs held{0.3f, 0.2f, -0.4f, 1.5f};
    SetInputs(*aiCar, held);
    Frames(1);
    // The car itself lets go of a wrecked car's pedals; the driver's speed part would set boost 1.
    EXPECT_EQ(aiCar->boostInput, held.boost) << "not driven";
    EXPECT_LE(aiCar->gasInput, held.gas);
    EXPECT_NEAR(driver->roadSample().position.z, RoadAt(70.0f).position.z, 1.5f) << "road place kept current";
    EXPECT_NEAR(driver->distanceFromPlayer, 50.0f, 1.5f);
}

TEST_F(AiDriverFixture, TheStepAfterAFloatingOriginShiftDoesNothing) {
    auto& origin = engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
    // Put in the context before the car is spawned, so the origin is already there during the
    // driver's set-up.
    context.FloatingOrigin = engine::Ref<engine::FloatingOrigin>(origin);
    SpawnAiCar(40.0f, kStartLane);
    Seconds(1.0f);
    const Inputs held{0.3f, 0.2f, -0.4f, 1.5f};
    origin.Shift(engine::Vector3(0.0f, 0.0f, 0.5f));  // nothing registered: only the notice
    // Written after the shift, so the next step is the first that could change them. That step
    // must leave them alone and the one after must not, which pins the skip to a single step.
    SetInputs(*aiCar, held);
    Frames(1);
    EXPECT_EQ(InputsOf(*aiCar), held) << "skipped";
    Frames(1);
    EXPECT_NE(InputsOf(*aiCar), held) << "only one step";
}

TEST_F(AiDriverFixture, ConfiguringAgainKeepsTheNavigatorAndItsOneCallback) {
    SpawnAiCar(40.0f, kStartLane);
    IOpponentNavigator* first = driver->navigator();
    ASSERT_NE(first, nullptr);
    // The pointer alone would not reveal a second navigator created beside the first, so the
    // number in the scene is checked as well.
    const auto countNavigators = [] { return engine::FindObjectsOfType<OpponentNavigator>(true).size(); };
    EXPECT_EQ(countNavigators(), 1u);
    driver->Configure(AiDriverSetup::Shared(context, lanes));
    driver->Configure(AiDriverSetup::Shared(context, lanes));
    EXPECT_EQ(driver->navigator(), first);
    EXPECT_EQ(countNavigators(), 1u);
    // Only the driver's own handler is there besides the one this test adds.
    const int32_t probe = first->AddLaneChangeFailed([] {});
    int others = 0;
    // The driver's handler id is not known here, so the ids around the probe are tried: for a
    // probe of 10, those from 2 to 17 except 10. This counts on ids being handed out close
    // together. A successful removal counts as one handler and takes it away, so this has to come
    // last.
    for (int32_t id = probe - 8; id < probe + 8; ++id) {
        if (id != probe && first->RemoveLaneChangeFailed(id)) {
            ++others;
        }
    }
    EXPECT_EQ(others, 1);
}

TEST_F(AiDriverFixture, ConfigureTakesTheSteeringValuesAndClampsTheFightValues) {
    SpawnAiCar(40.0f, kStartLane, 1);
    AiDriverSetup setup = AiDriverSetup::Shared(context, {-1.8f, 5.4f, 1.8f});
    // The fight boost of 0.5 must come out as 1, the duration of -2 as 0 and the turn multiplier
    // of 5 as 2. The steer angle of 13 must reach the car unchanged.
    setup.farFightBoost = 0.5f;
    setup.nearFightDuration = -2.0f;
    setup.turnSpeedMultiplier = 5.0f;
    setup.highSpeedSteerAngle = 13.0f;
    driver->Configure(setup);
    const OpponentNavigation& navigation = context.RaceSettings->OpponentNavigation;
    EXPECT_FLOAT_EQ(driver->navinput, navigation.navInput);
    EXPECT_FLOAT_EQ(driver->steerpower, navigation.steerpower);
    EXPECT_FLOAT_EQ(driver->smoothedSteerint, static_cast<float>(navigation.smooth));
    EXPECT_FLOAT_EQ(driver->steering().navinput, navigation.navInput);
    EXPECT_FLOAT_EQ(driver->rubberBandState().farBoost, 1.0f);
    EXPECT_FLOAT_EQ(driver->rubberBandState().nearDuration, 0.0f);
    EXPECT_FLOAT_EQ(driver->speedState().turnSpeedMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(aiCar->highspeedsteerAngle, 13.0f);
    EXPECT_FLOAT_EQ(aiCar->steerHAngle, 45.0f);
}

TEST_F(AiDriverFixture, TheNavigatorsLaneChangeValuesReachTheDriversFields) {
    SpawnAiCar(40.0f, kStartLane, 1);
    // Has to be a reference: writes to a copy would never reach the driver.
    NavigatorSteering& shared = driver->steering();
    shared.navinput = 0.8f;
    shared.smoothedSteerint = 12.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(driver->navinput, 0.8f);
    EXPECT_FLOAT_EQ(driver->smoothedSteerint, 12.0f);
    // The other direction: the navigator's steerpower has not been touched, so the value written
    // on the driver must be carried over to it.
    driver->steerpower = 3.0f;  // a field written by hand wins over an unchanged navigator value
    Frames(1);
    EXPECT_FLOAT_EQ(driver->steering().steerpower, 3.0f);
}

TEST(AICarControllerCreate, WideRaysAreAlways33MetresWhateverTheTemplateHolds) {
    // Declared before the world, so it is destroyed after it.
    testing::AiDriverHubReset reset;
    engine::TestWorld world;
    // An inactive object stands for the car's template: its values are set before the driver wakes.
    engine::GameObject& object = engine::GameObject::Create("Car");
    object.SetActive(false);
    auto& templateDriver = object.AddComponent<AICarController>();
    // One value above 33 and one below, so neither an upper nor a lower limit alone would give 33
    // for both.
    templateDriver.wideRayLength = 75;
    templateDriver.wideRayLength2 = 18;
    object.SetActive(true);
    const auto* driver = &templateDriver;
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->wideRayLength, 33);
    EXPECT_EQ(driver->wideRayLength2, 33);
    EXPECT_EQ(driver->car(), nullptr);
    // This driver has no car and was never configured, so these queries must cope with that.
    EXPECT_FALSE(driver->IsDriving()) << "no car";
    EXPECT_EQ(driver->GetColliders().size(), 0u);
    EXPECT_EQ(driver->road(), nullptr);
}

class MakeAiOpponentTest : public AiDriverFixture {
protected:
    MakeAiOpponentTest() {
        // The handler gets no argument and fetches the driver from the router under the same data
        // type. Each announcement adds an entry, so the size of the list also reveals a repeated
        // one.
        DataRouter::Subscribe(DataType::RaceOpponentInstantiated,
                              ObserverCallback::FromFunction(
                                  &announced,
                                  [this] {
                                      announced.push_back(DataRouter::GetData<engine::Ref<AICarController>>(
                                          DataType::RaceOpponentInstantiated));
                                  },
                                  "announced"));
    }
    std::vector<engine::Ref<AICarController>> announced;
};

TEST_F(MakeAiOpponentTest, ThePlayersCarBecomesAiDrivenOnceAndIsAnnouncedWhenAsked) {
    CarController& car = SpawnPlayer(40.0f, kStartLane);
    // Both flags start opposite to what is expected after the call, so the checks prove that the
    // call changed them.
    car.AIController = false;
    car.TCS = true;
    engine::Ref<AICarController> made =
        AICarController::MakeAiOpponent(car, context, true, false, lanes, true);
    ASSERT_TRUE(made);
    EXPECT_TRUE(car.AIController);
    EXPECT_FALSE(car.TCS);
    EXPECT_TRUE(made->limitSpeed);
    EXPECT_TRUE(made->configured());
    EXPECT_EQ(made->context, &context);
    // The car that is driven and the player's car are the same one here, so the player references
    // must point back to it.
    EXPECT_EQ(made->playerCC.Get(), &car);
    EXPECT_EQ(made->projectedPlayer.Get(), playerProjection);
    EXPECT_EQ(made->playerRigidbody.Get(), car.Rigid.Get());
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].Get(), made.Get());

    // Changed by hand between the calls: if the second call applied its arguments again, this
    // would be true once more. The driver, its navigator and the number of announcements must stay
    // the same too.
    made->limitSpeed = false;
    IOpponentNavigator* navigator = made->navigator();
    engine::Ref<AICarController> again =
        AICarController::MakeAiOpponent(car, context, true, true, lanes, true);
    EXPECT_EQ(again.Get(), made.Get());
    EXPECT_FALSE(again->limitSpeed) << "unchanged";
    EXPECT_FALSE(again->menu);
    EXPECT_EQ(again->navigator(), navigator);
    EXPECT_EQ(announced.size(), 1u) << "not announced again";
}

TEST_F(MakeAiOpponentTest, TheSharedSetUpUsesTheRaceSettings) {
    // A reference, since the checks below compare addresses. The set-up points into these settings
    // instead of copying them, so they must outlive its use.
    const RaceSettings& settings = *context.RaceSettings;
    const AiDriverSetup setup = AiDriverSetup::Shared(context, {1.0f, 2.0f});
    EXPECT_EQ(setup.checkTurns, &settings.opponentCheckTurns);
    EXPECT_EQ(setup.navigation, &settings.OpponentNavigation);
    EXPECT_EQ(setup.farSettings, &settings.OpponentFar);
    EXPECT_EQ(setup.raycastSettings, &settings.opponentRaycasts);
    EXPECT_EQ(setup.denseTrafficSpeed, &settings.denseTrafficSpeed);
    EXPECT_EQ(setup.laneOffsets, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(setup.respawnHeight, settings.OpponentSpawnShiftY);
    EXPECT_FLOAT_EQ(setup.highSpeedSteerAngle, settings.OpponentHighspeedsteerAngle);
    EXPECT_FLOAT_EQ(setup.raycastMinDistance, settings.OpponentsRaycastMinDistance);
    EXPECT_TRUE(setup.rubberBanding);
    // From here on the expected values are fixed numbers and flags, not read from the race
    // settings, so changing one of these defaults means changing this test.
    EXPECT_FLOAT_EQ(setup.nearFightBehindDistance, 6.0f);
    EXPECT_FLOAT_EQ(setup.farFightCooldown, 7.0f);
    EXPECT_FLOAT_EQ(setup.startMatchDuration, 0.0f);
    EXPECT_TRUE(setup.failedLaneChangeGasCut);
    EXPECT_FALSE(setup.globalMapRace);
    EXPECT_TRUE(setup.tightRaycastCheck);
    EXPECT_EQ(setup.throttleCurve, nullptr);
}

}  // namespace
}  // namespace zephrin
