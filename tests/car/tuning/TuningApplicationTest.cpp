/*
 * Applies tunings to a spawned car and reads the result back from its controller, wheels and
 * rigidbody. The values come from four sources: a player's slot, a ghost record, an opponent
 * record, and the player's slot adapted for an opponent. SetUp prepares the slot and spawns the
 * car but applies nothing, so a test can still read the built values first. Slot tunings work from
 * those built values and can be repeated, while the live preview setter adds to whatever the car
 * has now.
 */
#include "car/CarController.h"
#include "car/tuning/GhostTuning.h"
#include "car/tuning/OpponentTuning.h"
#include "car/tuning/TuningExtensions.h"
#include "car/tuning/TuningSettings.h"
#include "car/wheels/CCWheelCollider.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "tests/car/tuning/TunedKestrelFixture.h"
#include "tests/data/gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

/// The packaged Kestrel on flat ground, to be tuned as the test catalogue's car: one slot owning
/// the stock engine and the turbo engine (selected, with its default big turbine), the race
/// gearbox, and the stock body, suspension and wheels with every value set apart.
class TuningApplication : public testing::TunedKestrelFixture {
protected:
    void SetUp() override {
        TunedKestrelFixture::SetUp();
        ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), "CarTest", carData));
        context.TuningSettings = std::make_shared<TuningSettings>(TuningSettings::Packaged());

        slot = std::make_shared<SlotCarData>(carData);
        // AddEngine takes the index of a swap in the catalogue, while SetCurrentEngineIndex takes
        // a position in the slot's bought list. The stock engine is at position 0, so swap 2 lands
        // at position 1, and the engine values below are written at [1]. The gearbox follows the
        // same pattern, and the body, suspension and wheels stay at [0].
        ASSERT_TRUE(slot->AddEngine(2));
        slot->SetCurrentEngineIndex(1);
        slot->RepairTurbineSelection(1);
        ASSERT_TRUE(slot->AddTransmission(1));
        slot->SetCurrentTransmissionIndex(1);
        slot->EngineCuts[1] = 7300;
        slot->EngineTorquesMedium[1] = 345;
        slot->TransmissionDifferentialRatios[1] = 4.3f;
        slot->TransmissionGearShiftingDelays[1] = 0.12f;
        slot->TransmissionMaxBrakeTorques[1] = 2100;
        // Held as a whole percentage of the front axle; the car gets 0.62 in front and the
        // remaining 0.38 at the rear.
        slot->BrakeTorqueFrontPercents[1] = 62;
        slot->BodyMasses[0] = 1090;
        // Hundredths of a unit relative to the built centre of mass: -8 lowers it by 0.08.
        slot->BodyComVerts[0] = -8;
        slot->BodyDownForces[0] = 40;
        slot->BodyDownForcesRear[0] = 55;
        slot->SuspSpringsFronts[0] = 41000;
        slot->SuspDampingBacks[0] = 3600;
        slot->SuspDistanceFronts[0] = 0.18f;
        slot->SuspAntiRollForceBacks[0] = 6100;
        slot->WheelCenterFronts[0] = 0.04f;
        slot->WheelCamberAngleFronts[0] = -2.0f;
        // Diameter and depth are factors on the built wheel, not sizes, so 1.0 keeps the wheel as
        // built.
        slot->WheelDiameterFronts[0] = 1.1f;
        slot->WheelDepthFronts[0] = 1.2f;
        slot->WheelDepthBacks[0] = 1.0f;
        slot->WheelDiameterBacks[0] = 1.0f;
        slot->WheelMultiplierBacks[0] = 1.05f;
        slot->WheelAckermannFronts[0] = 0.8f;
        SpawnCar();
    }

    // Carries the tuning settings to the calls that apply a tuning; a test about opponents also
    // sets its player car and race type.
    GameContext context;
    // The record found in the loaded catalogue, not a copy, so a test that edits it changes what
    // later calls in that test read.
    std::shared_ptr<CarData> carData;
    std::shared_ptr<SlotCarData> slot;
};

TEST_F(TuningApplication, TheSlotsInstalledPartsAndTunedValuesDriveTheCar) {
    // The built values are read before the tuning, because camber, centre of mass, radius and
    // depth are expected relative to them and the call overwrites the car's current ones.
    const float builtRadius = car().FrontLeftWheelCollider->radius;
    const float builtCamber = car().CacheCamberAngleFR;
    const engine::Vector3 builtCom = car().CacheComLocalPosition;
    const float builtDepthScale = car().CacheFrontLeftLocalScale.x;
    LogCapture log;
    TuningExtensions::ApplyAllTuning(car(), *slot, context, true);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().front().text);

    EXPECT_EQ(car().EngineCut, 7300.0f);
    // The rev limit comes from the engine's own record, since the slot only tunes the cut, here
    // 7300.
    EXPECT_EQ(car().maxEngineRPM, 7500.0f);
    EXPECT_EQ(car().engineTorqueMedium, 345.0f);
    EXPECT_EQ(car().totalGears, 6) << "the race gearbox's ratios";
    EXPECT_EQ(car().gearRatio->differentialRatio, 4.3f);
    EXPECT_EQ(car().gearShiftingDelay, 0.12f);
    EXPECT_EQ(car().brake, 2100.0f);
    EXPECT_FLOAT_EQ(car().brakeTorqueFrontPercent, 0.62f);
    EXPECT_FLOAT_EQ(car().brakeTorqueRearPercent, 0.38f);
    EXPECT_EQ(car().Rigid->mass(), 1090.0f);
    EXPECT_EQ(car().downForce, 40.0f);
    EXPECT_EQ(car().downForceRear, 55.0f);
    EXPECT_FLOAT_EQ(car().COM->localPosition().y, builtCom.y - 0.08f);
    EXPECT_EQ(car().FrontRightWheelCollider->suspensionSpring.spring, 41000.0f);
    EXPECT_EQ(car().RearLeftWheelCollider->suspensionSpring.damper, 3600.0f);
    EXPECT_EQ(car().FrontLeftWheelCollider->suspensionDistance, 0.18f);
    EXPECT_EQ(car().antiRollR, 6100.0f);
    EXPECT_FLOAT_EQ(car().CamberAngleFR, builtCamber - 2.0f);
    EXPECT_FLOAT_EQ(car().FrontLeftWheelCollider->radius, builtRadius * 1.1f);
    EXPECT_FLOAT_EQ(car().FrontLeftWheelTransform->localScale().x, builtDepthScale * 1.2f);
    EXPECT_EQ(car().RearRightCCWheelCollider->multiplier, 1.05f);
    EXPECT_EQ(car().ackermann, 0.8f);
    EXPECT_GT(car().MaxPower(), 0);
}

TEST_F(TuningApplication, TheTurbineIsTheSelectedOneOfTheEnginesPositionInTheBoughtList) {
    // The engine at position 1 of the bought list is swap 2; its turbine lists are those at position 1.
    ASSERT_EQ(slot->CurrentTurbineIndex.size(), 2u);
    // The outer index is the engine's position in the bought list and the inner one the selected
    // turbine. Using the swap index 2 as the outer index would run past the two entries.
    const auto t = static_cast<std::size_t>(slot->CurrentTurbineIndex[1]);
    slot->TurbinePressures[1][t] = 1.55f;
    slot->TurbineAntilags[1][t] = 0.4f;
    TuningExtensions::ApplyAllTuning(car(), *slot, context, true);
    ASSERT_TRUE(car().HasTurbine());
    EXPECT_EQ(car().Turbine->maxPressure, 1.55f);
    EXPECT_EQ(car().Turbine->antilag, 0.4f);
    EXPECT_EQ(car().Turbine->power, 0.4f) << "the engine's default turbine, the big one";
    // Kept for the comparison with the stock engine, as the next tuning replaces the car's
    // figures.
    const int boosted = car().MaxPower();

    // The stock engine has no turbine: no boost and no off-throttle sound.
    slot->SetCurrentEngineIndex(0);
    // The same car is tuned again on purpose: the turbine and the off-throttle volumes of the
    // engine before must be cleared, not merely left unset.
    TuningExtensions::ApplyAllTuning(car(), *slot, context, true);
    EXPECT_FALSE(car().HasTurbine());
    EXPECT_EQ(car().OFFminEngineSoundVolume, 0.0f);
    EXPECT_EQ(car().OFFmaxEngineSoundVolume, 0.0f);
    EXPECT_LT(car().MaxPower(), boosted);

    // The menu's figures agree with the car's.
    const EnginePowerFigures figures = context.TuningSettings->ComputeEnginePower(*slot, 0, 1.0f);
    EXPECT_EQ(figures.maxPower, car().MaxPower());
    EXPECT_EQ(figures.cut, 7000.0f);
    // ComputeEnginePower takes a swap index: 2 is the turbo engine, although the slot's bought
    // list ends at position 1.
    EXPECT_GT(context.TuningSettings->ComputeEnginePower(*slot, 2, 1.0f).maxPower, figures.maxPower);
}

TEST_F(TuningApplication, ApplyingATuningTwiceGivesTheSameCarWhileThePreviewMovesByDifferences) {
    const engine::Vector3 built = car().FrontLeftWheelTransform->localPosition();
    TuningExtensions::ApplyAllTuning(car(), *slot, context, true);
    // Both the visible wheel and its collider are recorded, since each has its own transform and
    // either could drift when a tuning is repeated.
    const engine::Vector3 once = car().FrontLeftWheelTransform->localPosition();
    const engine::Vector3 colliderOnce = car().FrontRightWheelCollider->transform().localPosition();
    TuningExtensions::ApplyAllTuning(car(), *slot, context, true);
    EXPECT_EQ(car().FrontLeftWheelTransform->localPosition(), once);
    EXPECT_EQ(car().FrontRightWheelCollider->transform().localPosition(), colliderOnce);
    // The slot's front wheel centre is 0.04, so two full tunings together move the wheel by 0.04
    // from where it was built, not by 0.08.
    EXPECT_NEAR((once - built).magnitude(), 0.04f, 1e-5f);

    // The tuning screen's live preview shifts by the change it is given, each time.
    TuningExtensions::SetWheelCenterFront(car(), 0.01f);
    TuningExtensions::SetWheelCenterFront(car(), 0.01f);
    // The two preview steps add up on top of the slot's shift: 0.04 + 0.01 + 0.01 = 0.06.
    EXPECT_NEAR((car().FrontLeftWheelTransform->localPosition() - built).magnitude(), 0.06f, 1e-5f);
    TuningExtensions::ApplyAllTuning(car(), *slot, context, true);
    EXPECT_EQ(car().FrontLeftWheelTransform->localPosition(), once) << "a slot tuning places from the built car";
}

TEST_F(TuningApplication, AGhostDrivesItsRecordAndATurbineOutsideTheEnginesListIsNone) {
    GhostTuning ghost;
    // A ghost has no bought list, so its engine index points straight into the car's swaps.
    ghost.engineSwapIndex = 2;
    ghost.turbineSwapIndex = 0;
    ghost.bodyMasses = 1234;
    ghost.suspSpringsBacks = 29000;
    // These are factors, so 1.0 leaves the wheels as built and keeps them out of what this test
    // checks.
    ghost.wheelDepthFront = ghost.wheelDepthBack = ghost.wheelDiameterFront = ghost.wheelDiameterBack = 1.0f;
    ghost.wheelMultiplierFronts = ghost.wheelMultiplierBacks = 1.0f;
    ghost.brakeTorqueFrontPercent = 55;
    TuningExtensions::ApplyGhostTuning(car(), *carData, ghost, context);
    EXPECT_TRUE(car().HasTurbine());
    EXPECT_EQ(car().Turbine->maxPressure, 0.8f) << "the small turbine's own pressure";
    EXPECT_EQ(car().Rigid->mass(), 1234.0f);
    EXPECT_EQ(car().RearLeftWheelCollider->suspensionSpring.spring, 29000.0f);
    EXPECT_FLOAT_EQ(car().brakeTorqueFrontPercent, 0.55f);

    // The engine offers turbines 0 and 1, so these values lie just outside the list on either
    // side. The car still has the small turbine from the call above, which the first pass must
    // take off.
    for (const int32_t turbine : {-1, 2}) {
        SCOPED_TRACE(turbine);
        ghost.turbineSwapIndex = turbine;
        TuningExtensions::ApplyGhostTuning(car(), *carData, ghost, context);
        EXPECT_FALSE(car().HasTurbine());
    }
}

TEST_F(TuningApplication, AnOpponentRecordForAPartTheCarLacksIsRefusedByName) {
    OpponentTuning tuning;
    // A complete record that applies without error. The cases below copy it and spoil one thing
    // each, so a refusal can be put down to that change.
    tuning.engineSwapIndex = 2;
    tuning.turbineSwapIndex = 1;
    tuning.engineCut = 7400;
    tuning.turbineMaxPressure = 1.2f;
    tuning.bodyMass = 1100;
    tuning.wheelDepthFront = tuning.wheelDepthBack = tuning.wheelDiameterFront = tuning.wheelDiameterBack = 1.0f;
    tuning.wheelMultiplierFront = tuning.wheelMultiplierBack = 1.0f;
    tuning.wheelAckermann = 0.7f;
    TuningExtensions::ApplyOpponentTuning(car(), *carData, tuning, context);
    EXPECT_EQ(car().EngineCut, 7400.0f);
    ASSERT_TRUE(car().HasTurbine());
    EXPECT_EQ(car().Turbine->maxPressure, 1.2f);
    EXPECT_EQ(car().ackermann, 0.7f);

    struct Case {
        int32_t engine, turbine;
        const char* line;
    };
    // Swap 3 is past the car's engines and turbine 2 is past those of engine 2. Engine 0 exists,
    // so the third case gets as far as the cut, which is set to 0 below.
    for (const Case c : {Case{3, -1, "TuningExtensions.ApplyOpponentTuning: Engine swap is unavailable for CarTest"},
                         Case{2, 2, "TuningExtensions.ApplyOpponentTuning: Turbine swap is unavailable for CarTest"},
                         Case{0, -1, "TuningExtensions.ApplyOpponentTuning: Invalid engineCut: 0"}}) {
        OpponentTuning bad = tuning;
        bad.engineSwapIndex = c.engine;
        bad.turbineSwapIndex = c.turbine;
        if (c.engine == 0) bad.engineCut = 0.0f;
        CarController& other = SpawnAnother();
        // A fresh car still has its built cut. Finding it unchanged afterwards shows that the
        // record was refused before its cut of 7400 reached the car.
        const float cut = other.EngineCut;
        LogCapture log;
        TuningExtensions::ApplyOpponentTuning(other, *carData, bad, context);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.line)) << c.line;
        EXPECT_EQ(other.EngineCut, cut);
    }
}

TEST_F(TuningApplication, AnOpponentBuiltFromThePlayerMatchesItsTopSpeedAndLogsItsPowerInOrder) {
    // The player's car has to be tuned before it is handed to the context, because its top speed
    // and power are what the opponent is matched to.
    TuningExtensions::ApplyAllTuning(car(), *slot, context, true);
    context.PlayerCar = engine::Ref<CarController>(&car());
    context.RaceType = RaceType::SinglePlayer;
    CarController& opponent = SpawnAnother();
    // The test catalogue's wheels name only their front diameter; give them a whole wheel.
    WheelData& wheels = *carData->WheelSwaps[0];
    for (RecordRef<TuningParameterData>* parameter :
         {&wheels.DepthFront, &wheels.DepthBack, &wheels.DiameterBack, &wheels.MultiplierFront, &wheels.MultiplierBack}) {
        *parameter = std::make_shared<TuningParameterData>();
        (*parameter)->Value = 1.0f;
    }
    // Gives the opponent a complete stock tuning first, so that its own top speed can be read
    // before the player's values replace it.
    TuningExtensions::ApplyAllTuningDefault(opponent, *carData, context);
    const float own = opponent.GetGearTopSpeed(opponent.totalGears - 1);
    LogCapture log;
    TuningExtensions::ApplyPlayerToOpponentTuning(opponent, *slot, context);
    // The opponent's goal is ten percent above the player's speed in top gear. Gears count from 0,
    // so the top one of six is gear 5.
    const float target = car().GetGearTopSpeed(car().totalGears - 1) * 1.1f;
    EXPECT_GE(opponent.GetGearTopSpeed(opponent.totalGears - 1), target - 0.01f) << "never slower than the player's pace";
    EXPECT_GT(own, 0.0f);
    EXPECT_EQ(opponent.EngineCut, 7300.0f);
    ASSERT_EQ(log.Count(LogLevel::Info), 1u);
    const std::string& line = log.Lines().back().text;
    EXPECT_EQ(line.rfind("Opponent power: car=", 0), 0u) << line;
    // Each label is searched for from where the one before was found, which proves their order as
    // well as their presence. The search respects case, so "torqueCompensation=" cannot match
    // inside "appliedTorqueCompensation=".
    std::size_t at = 0;
    for (const char* name : {"playerPower=", "baseTorqueMult=", "torqueCompensation=", "appliedTorqueCompensation=",
                             "powerMultiplier=", "finalTorqueMult=", "opponentTopSpeedBeforeAdjust=", "targetTopSpeed="}) {
        const std::size_t found = line.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " in " << line;
        at = found;
    }
    EXPECT_EQ(line.find('{'), std::string::npos) << "no placeholder is left unfilled";
}

TEST_F(TuningApplication, PlayerSpringsAndDampingNeedASlotWithThatSuspension) {
    LogCapture log;
    // A null slot is allowed here: it gives a warning and the call returns.
    TuningExtensions::ApplyPlayerSuspensionSpringsAndDamping(car(), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "TuningExtensions.ApplyPlayerSuspensionSpringsAndDamping: player slot is null"));
    // The slot owns one suspension, at position 0. The setter lets 4 through, so the index has to
    // be checked when the springs are applied.
    slot->SetCurrentSuspensionIndex(4);
    TuningExtensions::ApplyPlayerSuspensionSpringsAndDamping(car(), slot.get());
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "TuningExtensions.ApplyPlayerSuspensionSpringsAndDamping: invalid suspension index 4"));
    slot->SetCurrentSuspensionIndex(0);
    // No full tuning ran in this test, so the 41000 can only have come from this call.
    TuningExtensions::ApplyPlayerSuspensionSpringsAndDamping(car(), slot.get());
    EXPECT_EQ(car().FrontLeftWheelCollider->suspensionSpring.spring, 41000.0f);
}

}  // namespace
}  // namespace zephrin
