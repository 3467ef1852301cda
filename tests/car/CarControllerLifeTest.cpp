/*
 * Takes the test car through the changes it meets while in use: nitro, turbo, tires, reset,
 * disabling, a jointed chassis, the power announcement and run-time setters. The tests put a state
 * straight into the car's fields, call a method or step the world, and read the fields back. Turbo
 * tests share one record builder and one set of clips, and need the audio sources and flame that
 * the CarLifeTest fixture hangs on the car before SetTurbine is called. The joint tests extend
 * that fixture with a chassis on its own body. Many expected values are derived from the car's own
 * gear speeds or from its force without a turbo, so they don't depend on the car's exact tuning.
 */
#include "tests/car/DrivetrainOnGroundSupport.h"

#include "car/Turbine.h"
#include "car/tuning/TuningSettings.h"
#include "car/wheels/CCWheelCollider.h"
#include "core/messages/PowerTorqueCurves.h"
#include "data/gamedata/PartRecords.h"
#include "data/gamedata/TireData.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Instantiate.h"

#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace zephrin {
namespace {

using testing::CarOnGround;

// The upper limits of a turbo record are held through shared pointers while the lower ones are
// plain numbers, so a bare float has to be wrapped first.
std::shared_ptr<TuningParameterData> Parameter(float value) {
    auto parameter = std::make_shared<TuningParameterData>();
    parameter->Value = value;
    return parameter;
}

// Full boost works out as 1 + power * maxPressure: 0.5 and 0.8 give 1.4, and 0.6 and 1.0 give 1.6.
// The clip indices must fit the lists made by TurboClips.
TurbineData TurboRecord(float power, float maxPressure) {
    TurbineData record;
    record.MinPressure = -1.0f;
    record.MaxPressure = Parameter(maxPressure);
    record.MinVelocity = 0.5f;
    record.MaxVelocity = Parameter(2.5f);
    record.MinEngineRPM = 3000;
    record.MaxEngineRPM = 7000;
    record.Power = power;
    record.SoundClipIndex = 1;
    record.SoundBlowOffClipIndex = 0;
    record.SoundAntilagIndex = 1;
    return record;
}

// The turbine and antilag lists hold two clips so that index 1 is valid and can be told from a
// wrongly used first entry. The blow-off list has one, so 0 is its only valid index.
TuningSettings TurboClips() {
    TuningSettings settings;
    settings.turbineClips = {engine::AudioClip::Create("TurboA", 1.0f), engine::AudioClip::Create("TurboB", 1.0f)};
    settings.turbineBlowOffClips = {engine::AudioClip::Create("BlowOff", 1.0f)};
    settings.turbineAntilagClips = {engine::AudioClip::Create("PopsA", 1.0f), engine::AudioClip::Create("PopsB", 1.0f)};
    return settings;
}

engine::Ref<engine::AudioSource> AddSource(CarController& car, const char* name) {
    engine::GameObject& object = engine::GameObject::Create(name);
    object.transform().SetParent(&car.transform(), false);
    auto& source = object.AddComponent<engine::AudioSource>();
    // With playOnAwake off, a source is not already sounding when a test looks at isPlaying.
    source.playOnAwake = false;
    return engine::Ref<engine::AudioSource>(source);
}

class CarLifeTest : public CarOnGround {
protected:
    /// The Kestrel with the turbo's three sources and one antilag flame.
    CarController& SpawnWithTurboParts() {
        CarController& spawned = Spawn();
        spawned.turbineSource = AddSource(spawned, "TurbineSource");
        spawned.turbineBlowOffSource = AddSource(spawned, "TurbineBlowOffSource");
        spawned.turbineAntilagSource = AddSource(spawned, "TurbineAntilagSource");
        engine::GameObject& flame = engine::GameObject::Create("AntilagFlame");
        flame.transform().SetParent(&spawned.transform(), false);
        auto& system = flame.AddComponent<engine::ParticleSystem>();
        // Antilag changes this size while it runs, so 1.5 is the value a test expects back once
        // the turbo is replaced.
        system.startSize = 1.5f;
        spawned.turbineAntilagEffects = {engine::Ref<engine::ParticleSystem>(system)};
        return spawned;
    }
};

// ---- Nitro hooks and top speed ---------------------------------------------------------------------

TEST_F(CarLifeTest, NitroScalesGearSpeedsOnceAndResetRestoresThemExactly) {
    CarController& car = Spawn();
    // This is a copy, not a reference, because SetNitro rewrites gearSpeed in the car.
    const std::vector<float> base = car.gearSpeed;
    ASSERT_FALSE(base.empty());
    const float baseMax = car.maxspeed;

    car.SetNitro(1.5f, 1.2f, 1.25f);
    EXPECT_TRUE(car.nitroActive);
    EXPECT_FLOAT_EQ(car.nitroTorqueFactor, 1.5f);
    EXPECT_FLOAT_EQ(car.nitroCutFactor, 1.2f);
    ASSERT_EQ(car.gearSpeed.size(), base.size());
    for (std::size_t gear = 0; gear < base.size(); ++gear) {
        EXPECT_FLOAT_EQ(car.gearSpeed[gear], base[gear] * 1.25f) << "gear " << gear;
    }
    // The top speed follows the boosted top gear: a top gear of 200 would become 250 and maxspeed
    // 300. The same ratio of 1.2 holds without nitro in the ScaleTopSpeed test.
    EXPECT_FLOAT_EQ(car.maxspeed, car.gearSpeed.back() * 1.2f);
    EXPECT_FLOAT_EQ(car.CacheMaxSpeed, car.maxspeed);

    const std::vector<float> boosted = car.gearSpeed;
    // A rebuild that started from the boosted speeds would apply the factor twice, 1.25 * 1.25 =
    // 1.5625.
    car.RebuildGearSpeeds();
    EXPECT_EQ(car.gearSpeed, boosted) << "a rebuild during nitro keeps the factor once";

    car.ResetNitro();
    EXPECT_FALSE(car.nitroActive);
    EXPECT_FLOAT_EQ(car.nitroTorqueFactor, 1.0f);
    EXPECT_FLOAT_EQ(car.nitroCutFactor, 1.0f);
    // The comparison is exact on purpose: dividing the boosted speeds by the factor again could
    // leave rounding errors, and these would add up over many activations.
    EXPECT_EQ(car.gearSpeed, base);
    EXPECT_FLOAT_EQ(car.maxspeed, baseMax);
}

TEST_F(CarLifeTest, GearSpeedsAreIdenticalAfterTenActivations) {
    CarController& car = Spawn();
    const std::vector<float> base = car.gearSpeed;
    std::vector<float> firstBoost;
    for (int activation = 0; activation < 10; ++activation) {
        car.SetNitro(1.5f, 1.2f, 1.2f);
        if (activation == 0) {
            firstBoost = car.gearSpeed;
        }
        // The first boosted set is the reference, so rounding in the multiplication is accepted
        // once but must come out bit for bit the same in later rounds.
        EXPECT_EQ(car.gearSpeed, firstBoost) << "activation " << activation;
        car.ResetNitro();
        EXPECT_EQ(car.gearSpeed, base) << "activation " << activation;
    }
}

TEST_F(CarLifeTest, DuplicateNitroCallsAreLoggedAndChangeNothingEvenWithFactorsOfOne) {
    CarController& car = Spawn();
    const std::vector<float> base = car.gearSpeed;
    engine::LogCapture log;

    // No nitro is running yet, so a reset at this point already counts as a duplicate and must
    // leave the speeds alone.
    car.ResetNitro();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "CarController.ResetNitro: duplicate call."));
    EXPECT_EQ(car.gearSpeed, base);

    // Factors of 1 still count as nitro on: the second call is refused, the reset is not.
    car.SetNitro(1.0f, 1.0f, 1.0f);
    // The log is emptied before each step so that an earlier error can't satisfy, or spoil, the
    // next check.
    log.Clear();
    car.SetNitro(2.0f, 2.0f, 2.0f);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "CarController.SetNitro: duplicate call."));
    EXPECT_FLOAT_EQ(car.nitroTorqueFactor, 1.0f);
    EXPECT_EQ(car.gearSpeed, base);
    log.Clear();
    car.ResetNitro();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_FALSE(car.nitroActive);
}

TEST_F(CarLifeTest, ScaleTopSpeedRaisesOnlyAboveTheTopGearSpeed) {
    CarController& car = Spawn();
    const std::vector<float> base = car.gearSpeed;
    const float top = base.back();

    // A request at or below the top gear's speed returns a factor of 1 and changes nothing, so
    // this call can't slow the car down.
    EXPECT_FLOAT_EQ(car.ScaleTopSpeed(top - 10.0f), 1.0f);
    EXPECT_FLOAT_EQ(car.ScaleTopSpeed(top), 1.0f);
    EXPECT_EQ(car.gearSpeed, base);

    // The factor is the requested speed divided by the top gear's speed. With a top gear of 200, a
    // request for 250 gives 1.25; a first gear of 50 then becomes 62.5, and maxspeed is 250 * 1.2
    // = 300.
    const float factor = car.ScaleTopSpeed(top * 1.25f);
    EXPECT_NEAR(factor, 1.25f, 1e-5f);
    EXPECT_NEAR(car.gearSpeed.back(), top * 1.25f, 0.01f);
    EXPECT_NEAR(car.gearSpeed.front(), base.front() * 1.25f, 0.01f) << "every gear scales alike";
    EXPECT_NEAR(car.maxspeed, car.gearSpeed.back() * 1.2f, 0.01f);
}

// ---- Drive force estimate ----------------------------------------------------------------------------

TEST_F(CarLifeTest, DriveForceEstimateCountsTheTurboAtFullBoost) {
    CarController& car = SpawnWithTurboParts();
    // A car without a turbo still holds a Turbine object, one that reports IsNull. The estimate
    // depends on that object being there, as the last check of this test shows.
    ASSERT_TRUE(car.Turbine && car.Turbine->IsNull());
    const float natural = car.EstimateDriveForce(60.0f, 2);
    EXPECT_GT(natural, 0.0f) << "a car without a turbo still drives";

    // A null record means no turbo, and the force must stay what it was.
    car.SetTurbine(nullptr, TuningSettings{});
    EXPECT_FLOAT_EQ(car.EstimateDriveForce(60.0f, 2), natural);

    const TurbineData record = TurboRecord(0.5f, 0.8f);
    car.SetTurbine(&record, TurboClips());
    // The boost is 1 + 0.5 * 0.8 = 1.4. It counts in full although the turbo has not been stepped
    // once, because the estimate assumes full pressure.
    EXPECT_NEAR(car.EstimateDriveForce(60.0f, 2), natural * 1.4f, natural * 1e-4f);

    // Emptying the pointer is not the same as removing the turbo: SetTurbine(nullptr, ...) leaves
    // a null turbine behind, and the car still drives.
    car.Turbine.reset();
    EXPECT_FLOAT_EQ(car.EstimateDriveForce(60.0f, 2), 0.0f) << "only a missing turbine object gives nothing";
}

TEST_F(CarLifeTest, DriveForceEstimatePicksTheGearTheAutomaticWouldHold) {
    CarController& car = Spawn();
    const int last = car.gearRatio->gearCount() - 1;
    // Low speed: first gear; the chosen gear's force is that gear's force.
    EXPECT_FLOAT_EQ(car.EstimateDriveForce(20.0f, -1), car.EstimateDriveForce(20.0f, 0));
    // Just above what first gear may reach before the upshift: the second gear.
    const float firstLimit = car.gearSpeed[0] * car.automaticUpshiftGearSpeedRatio;
    // A gear of -1 asks for the automatic choice. The limit is first gear's speed times the
    // upshift ratio, and 2 km/h more is enough to move the choice to index 1.
    EXPECT_FLOAT_EQ(car.EstimateDriveForce(firstLimit + 2.0f, -1), car.EstimateDriveForce(firstLimit + 2.0f, 1));

    struct Case {
        float speedKmh;
        int gear;
    };
    // Four requests that no gear can serve: faster than the top gear under automatic choice,
    // faster than first gear allows, an index one past the last gear, and -2, which is neither a
    // gear nor the automatic marker. They give 0 rather than reading outside the gear list.
    for (const Case& c : {Case{car.gearSpeed.back() + 5.0f, -1}, Case{car.gearSpeed[0] + 5.0f, 0},
                          Case{60.0f, last + 1}, Case{60.0f, -2}}) {
        EXPECT_FLOAT_EQ(car.EstimateDriveForce(c.speedKmh, c.gear), 0.0f)
            << c.speedKmh << " km/h in gear " << c.gear;
    }
    // Speed and gear are both usable here, so the 0 comes from EngineCut alone.
    car.EngineCut = 0.0f;
    EXPECT_FLOAT_EQ(car.EstimateDriveForce(20.0f, 0), 0.0f);
}

// ---- Turbo installation ------------------------------------------------------------------------------

TEST_F(CarLifeTest, SetTurbineInstallsATurboWithTheClipsItNamesAndRemovesIt) {
    CarController& car = SpawnWithTurboParts();
    // HasTurbine looks past the null turbine that the car already holds, so it is false here even
    // though the pointer is set.
    EXPECT_FALSE(car.HasTurbine());
    const TurbineData record = TurboRecord(0.5f, 0.8f);
    car.SetTurbine(&record, TurboClips());
    ASSERT_TRUE(car.HasTurbine());
    // The cast tells a real turbo from the null turbine, which sits behind the same pointer type.
    EXPECT_NE(dynamic_cast<Turbine*>(car.Turbine.get()), nullptr);
    EXPECT_FLOAT_EQ(car.Turbine->GetMaxBoost(), 1.4f);
    // The record names index 1 for the turbine and antilag and 0 for the blow-off, hence TurboB,
    // PopsB and BlowOff.
    EXPECT_EQ(car.turbineSource->clip->name, "TurboB");
    EXPECT_EQ(car.turbineBlowOffSource->clip->name, "BlowOff");
    EXPECT_EQ(car.turbineAntilagSource->clip->name, "PopsB");

    // Antilag running with its flame shrunk; replacing the turbo puts both back.
    car.Turbine->antilag = 1.0f;
    // Two steps, the first argument going from 1 to 0, leave the flame playing at size 0, which
    // gives the replacement below something to undo.
    car.Turbine->Step(1.0f, 3000.0f, 0.02f, true);
    car.Turbine->Step(0.0f, 3000.0f, 0.02f, true);
    ASSERT_TRUE(car.turbineAntilagEffects[0]->isPlaying());
    ASSERT_FLOAT_EQ(car.turbineAntilagEffects[0]->startSize, 0.0f);
    const TurbineData bigger = TurboRecord(0.6f, 1.0f);
    // The old turbo must put the flame back before the new one takes over. A new turbo that took
    // the shrunken size as the normal one would keep the flame at 0 instead of 1.5.
    car.SetTurbine(&bigger, TurboClips());
    EXPECT_FALSE(car.turbineAntilagEffects[0]->isPlaying());
    EXPECT_FLOAT_EQ(car.turbineAntilagEffects[0]->startSize, 1.5f);
    EXPECT_FLOAT_EQ(car.Turbine->GetMaxBoost(), 1.6f);

    // The source is started by hand so that the removal has a sound to stop. Afterwards the
    // pointer holds a null turbine again and not nothing, so code that uses it still has an object
    // to call.
    car.turbineSource->Play();
    car.SetTurbine(nullptr, TurboClips());
    EXPECT_FALSE(car.HasTurbine());
    ASSERT_TRUE(car.Turbine);
    EXPECT_TRUE(car.Turbine->IsNull());
    EXPECT_FALSE(car.turbineSource->isPlaying());
}

TEST_F(CarLifeTest, SetTurbineWithAClipIndexOutsideItsListLogsAndStaysSilent) {
    CarController& car = SpawnWithTurboParts();
    TurbineData record = TurboRecord(0.5f, 0.8f);
    // The list has two clips, so 5 lies outside it. The turbo is fitted all the same and only its
    // sound is missing; the error names the list so that the bad record can be found.
    record.SoundClipIndex = 5;
    engine::LogCapture log;
    car.SetTurbine(&record, TurboClips());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "turbineClips"));
    EXPECT_TRUE(car.HasTurbine());
    EXPECT_EQ(car.turbineSource->clip, nullptr);
}

TEST_F(CarLifeTest, ACopiedCarDoesNotShareTheOriginalsTurbo) {
    CarController& car = SpawnWithTurboParts();
    const TurbineData record = TurboRecord(0.5f, 0.8f);
    car.SetTurbine(&record, TurboClips());
    // The copy must not point at the original's turbo, or two cars would work on one turbo's
    // state. It starts without one and needs its own SetTurbine call.
    CarController& copy = *engine::Instantiate(car.gameObject()).GetComponent<CarController>();
    EXPECT_NE(copy.Turbine, car.Turbine);
    EXPECT_FALSE(copy.HasTurbine());
}

// ---- Tires -------------------------------------------------------------------------------------------

TEST_F(CarLifeTest, ApplyTireGivesEachWheelTheCurvesTheTireNames) {
    CarController& car = Spawn();
    // List k holds curves whose value is 100 k + index, so a picked curve tells where it came from.
    auto list = [](int k) {
        auto curves = std::make_shared<std::vector<engine::AnimationCurve>>();
        for (int index = 0; index < 3; ++index) {
            const float value = static_cast<float>(100 * k + index);
            // Both keys have the same value, so the curve is flat and Evaluate(0.5f) returns that
            // value.
            curves->push_back(engine::AnimationCurve{{0.0f, value}, {1.0f, value}});
        }
        return curves;
    };
    // The position in this list decides what a set of curves is for. Two lists that changed places
    // would show in the hundreds of the values checked below.
    TireCurveLists curves{list(0), list(1), list(2), list(3), list(4),  list(5),
                          list(6), list(7), list(8), list(9), list(10), list(11)};
    auto tire = std::make_shared<TireData>();
    tire->AsymptoteSlipForwardIndex = 1;
    tire->ExtremumSlipSidewaysIndex = 2;
    tire->AsymptoteValueForwardIndex = 0;
    tire->StifnessForwardIndex = 1;
    tire->AsymptoteValueSidewaysIndex = 2;
    tire->StifnessSidewaysIndex = 0;
    tire->MassForwardIndex = 1;
    tire->MassSidewaysIndex = 2;
    tire->ExtremumSlipForwardIndex = 0;
    // These three fields are positions in a curve list like the others, though their names lack
    // the Index ending: 1 picks 901, 2 picks 1002 and the last 1 picks 1101.
    tire->ExtremumValueForward = 1;
    tire->ExtremumValueSideways = 2;
    tire->AsymptoteSlipSideways = 1;
    const std::map<std::string, std::shared_ptr<TireData>> tires{{"TireSport", tire}};

    car.ApplyTire("TireSport", tires, curves);
    for (const engine::Ref<CCWheelCollider>& wheel : {car.FrontLeftCCWheelCollider, car.FrontRightCCWheelCollider,
                                                      car.RearLeftCCWheelCollider, car.RearRightCCWheelCollider}) {
        ASSERT_TRUE(wheel);
        EXPECT_FLOAT_EQ(wheel->forwardAsymptoteSlipCurve.Evaluate(0.5f), 1.0f);
        EXPECT_FLOAT_EQ(wheel->sidewaysExtremumSlipCurve.Evaluate(0.5f), 102.0f);
        EXPECT_FLOAT_EQ(wheel->forwardAsymptoteValueCurve.Evaluate(0.5f), 200.0f);
        EXPECT_FLOAT_EQ(wheel->forwardStiffnessCurve.Evaluate(0.5f), 301.0f);
        EXPECT_FLOAT_EQ(wheel->sidewaysAsymptoteValueCurve.Evaluate(0.5f), 402.0f);
        EXPECT_FLOAT_EQ(wheel->sidewaysStiffnessCurve.Evaluate(0.5f), 500.0f);
        EXPECT_FLOAT_EQ(wheel->massByForwardSlipCurve.Evaluate(0.5f), 601.0f);
        // Traced through: MassSidewaysIndex is 2 and the sideways mass curves are list 7, so the
        // value is 7 * 100 + 2 = 702.
        EXPECT_FLOAT_EQ(wheel->massBySidewaysSlipCurve.Evaluate(0.5f), 702.0f);
        EXPECT_FLOAT_EQ(wheel->forwardExtremumSlipCurve.Evaluate(0.5f), 800.0f);
        EXPECT_FLOAT_EQ(wheel->forwardExtremumValueCurve.Evaluate(0.5f), 901.0f);
        EXPECT_FLOAT_EQ(wheel->sidewaysExtremumValueCurve.Evaluate(0.5f), 1002.0f);
        EXPECT_FLOAT_EQ(wheel->sidewaysAsymptoteSlipCurve.Evaluate(0.5f), 1101.0f);
    }

    // An unknown tire, or one naming a curve its list lacks, leaves the fitted tires alone.
    engine::LogCapture log;
    car.ApplyTire("TireNone", tires, curves);
    // The map holds a pointer to this same record, so the edit is seen through tires as well.
    // Index 3 is one past the end of a list of three curves.
    tire->MassSidewaysIndex = 3;
    car.ApplyTire("TireSport", tires, curves);
    // One error for each refused call. The fitted curves still give their earlier values, so a bad
    // index must not leave a wheel with part of a new tire.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_FLOAT_EQ(car.FrontLeftCCWheelCollider->forwardAsymptoteSlipCurve.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(car.RearRightCCWheelCollider->massBySidewaysSlipCurve.Evaluate(0.5f), 702.0f);
}

// ---- Reset, disable and enable -----------------------------------------------------------------------

void Dirty(CarController& car) {
    // The values written here differ from the ones the tests expect after a reset or a disable,
    // such as 0.2 for a brake pressure that rests at 1, or gear 2 where -1 means none. A field
    // that is passed over therefore shows up. A new field that has to be cleared belongs here too.
    car.Rigid->SetVelocity({0.0f, 0.0f, 20.0f});
    car.Rigid->SetAngularVelocity({0.0f, 1.0f, 0.0f});
    car.currentGear = 3;
    car.engineRPM = 5000.0f;
    car.changingGear = car.shiftInProgress = car.shiftClutchTailActive = true;
    car.clutchFullyLocked = car.lockedReactionValid = car.syncLastValid = car.clutchLastTargetValid = true;
    car.drivelineWindup = 0.1f;
    car.ABSAct = true;
    car.absPressureFrontLeft = car.absPressureRearRight = 0.2f;
    car.handbrakeApplication = 0.7f;
    car.reverseRequestArmed = true;
    car.aiTorqueMultiplier = 2.0f;
    car.drivelineLossEstimate = 300.0f;
    car.lossEstimateGear = 2;
    car.lossEstimateBoost = 1.3f;
    car.driftGearMode = true;
    car.wheelSpinAxisHistoryValid = true;
    car.launchWindowEnd = 50.0f;
    car.FrontLeftWheelCollider->motorTorque = 400.0f;
}

TEST_F(CarLifeTest, ResetPhysicsStateStopsTheCarAndClearsItsDrive) {
    CarController& car = Spawn();
    Dirty(car);
    bool taskRan = false;
    // The flag is passed as a parameter and not captured. The lambda object is gone once this
    // statement ends, and a coroutine that resumed later would read its captures from freed
    // storage, while its parameters live on in the coroutine frame.
    car.StartTask(
        [](bool& ran) -> engine::Task {
            co_await engine::WaitForSeconds{0.5f};
            ran = true;
        }(taskRan),
        "Later");
    // The engine is stopped first so that toggling it begins a start. The reset then arrives while
    // that start is still under way.
    car.engineRunning = false;
    car.ToggleEngine();
    ASSERT_TRUE(car.engineStarting);
    car.ResetPhysicsState();
    EXPECT_FALSE(car.engineStarting) << "a start cut short finishes at once";
    EXPECT_TRUE(car.engineRunning);
    EXPECT_EQ(car.Rigid->velocity(), engine::Vector3::zero);
    EXPECT_EQ(car.Rigid->angularVelocity(), engine::Vector3::zero);
    EXPECT_EQ(car.currentGear, 1);
    EXPECT_FLOAT_EQ(car.engineRPM, 0.0f);
    EXPECT_FALSE(car.changingGear || car.shiftInProgress || car.shiftClutchTailActive);
    EXPECT_FALSE(car.clutchFullyLocked || car.lockedReactionValid || car.syncLastValid || car.clutchLastTargetValid);
    EXPECT_FLOAT_EQ(car.drivelineWindup, 0.0f);
    EXPECT_FALSE(car.ABSAct);
    // Brake pressure is a factor whose resting value is 1; clearing it to 0 would not be a neutral
    // state.
    EXPECT_FLOAT_EQ(car.absPressureFrontLeft, 1.0f);
    EXPECT_FLOAT_EQ(car.absPressureRearRight, 1.0f);
    EXPECT_FLOAT_EQ(car.handbrakeApplication, 0.0f);
    EXPECT_FALSE(car.reverseRequestArmed);
    EXPECT_FLOAT_EQ(car.FrontLeftWheelCollider->motorTorque, 0.0f);
    // Forty frames of 0.02 s are 0.8 s, well past the 0.5 s the task waits for.
    world.Frame(40);
    EXPECT_FALSE(taskRan) << "the car's tasks stop";
}

TEST_F(CarLifeTest, DisablingAndEnablingForgetTheLastDrive) {
    CarController& car = Spawn();
    // Disabling comes first because the spawned car is already enabled, and enabling it again
    // would be no change. The state is dirtied in both passes, so enabling has to clear it by
    // itself and can't rely on the disable before it.
    for (const bool enable : {false, true}) {
        Dirty(car);
        car.SetEnabled(enable);
        SCOPED_TRACE(enable ? "enable" : "disable");
        EXPECT_FLOAT_EQ(car.aiTorqueMultiplier, 1.0f);
        EXPECT_FALSE(car.ABSAct);
        EXPECT_FLOAT_EQ(car.absPressureFrontLeft, 1.0f);
        EXPECT_FLOAT_EQ(car.drivelineLossEstimate, 0.0f);
        EXPECT_EQ(car.lossEstimateGear, -1);
        EXPECT_FLOAT_EQ(car.lossEstimateBoost, 1.0f);
        EXPECT_FALSE(car.driftGearMode);
        EXPECT_FALSE(car.wheelSpinAxisHistoryValid);
        // Only disabling clears the clutch memory, the handbrake ramp and the launch window.
        EXPECT_EQ(car.clutchFullyLocked, enable);
        // The loop variable also selects the expected value: after enabling, the 0.7 and 50 from
        // Dirty are still there, and after disabling they are 0 and -1.
        EXPECT_FLOAT_EQ(car.handbrakeApplication, enable ? 0.7f : 0.0f);
        EXPECT_FLOAT_EQ(car.launchWindowEnd, enable ? 50.0f : -1.0f);
        EXPECT_EQ(car.reverseRequestArmed, enable);
    }
}

// ---- Jointed chassis ---------------------------------------------------------------------------------

class CarChassisJointTest : public CarLifeTest {
protected:
    /// The Kestrel with its chassis on a jointed body, as a car with physical chassis lean is built.
    CarController& SpawnJointed() {
        // The joint goes between the car and its chassis: the chassis becomes a child of the
        // jointed body, and that body is connected to the car's main one.
        CarController& spawned = Spawn();
        engine::GameObject& joint = engine::GameObject::Create("ChassisJoint");
        joint.transform().SetParent(&spawned.transform(), false);
        joint.transform().SetLocalPosition({0.0f, 0.3f, 0.0f});
        auto& body = joint.AddComponent<engine::Rigidbody>();
        body.SetMass(200.0f);
        auto& hinge = joint.AddComponent<engine::ConfigurableJoint>();
        hinge.connectedBody = spawned.Rigid;
        spawned.chassisTransform->SetParent(&joint.transform(), false);
        spawned.chassisTransform->SetLocalPosition({0.0f, 0.1f, 0.2f});
        spawned.chassisJoint = engine::Ref<engine::ConfigurableJoint>(hinge);
        spawned.jointRigid = engine::Ref<engine::Rigidbody>(body);
        // The rest pose is recorded after the joint has been placed at a height of 0.3.
        // RestoreChassisJoint returns the joint to this pose, so taking it earlier would record
        // the wrong place.
        spawned.jointDefaultLocalPosition = joint.transform().localPosition();
        spawned.jointDefaultLocalRotation = joint.transform().localRotation();
        return spawned;
    }
};

TEST_F(CarChassisJointTest, DetachingKeepsTheChassisWhereItIsAndRestoringPutsItBackOnItsJoint) {
    CarController& car = SpawnJointed();
    engine::Transform& chassis = *car.chassisTransform;
    engine::Transform& joint = car.chassisJoint->transform();
    // The world position is noted first because detaching changes the parent, and with it the
    // local position. The chassis, 0.1 above a joint at 0.3, has to end up 0.4 above the car's
    // origin to stay where it is.
    const engine::Vector3 worldBefore = chassis.position();
    car.chassisRollAngle = 3.0f;

    car.DetachChassisJoint();
    EXPECT_TRUE(car.chassisJointDetached);
    EXPECT_EQ(chassis.parent(), &car.transform());
    EXPECT_NEAR((chassis.position() - worldBefore).magnitude(), 0.0f, 1e-4f);
    EXPECT_FALSE(car.chassisJoint->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(car.chassisRollAngle, 0.0f) << "the lean resets";

    // The joint is moved away while it is inactive. Only a restore that uses the recorded rest
    // pose brings it back to 0.3.
    joint.SetLocalPosition({0.0f, 2.0f, 1.0f});
    car.Rigid->SetVelocity({0.0f, 0.0f, 10.0f});
    // Set by hand so that the restore is seen to clear the suppressed flag together with the
    // detached one.
    car.chassisJointSuppressed = true;
    car.RestoreChassisJoint();
    EXPECT_FALSE(car.chassisJointDetached);
    EXPECT_FALSE(car.chassisJointSuppressed);
    EXPECT_FALSE(car.chassisSavedParent);
    EXPECT_TRUE(car.chassisJoint->gameObject().activeSelf());
    EXPECT_EQ(chassis.parent(), &joint);
    EXPECT_NEAR((joint.localPosition() - engine::Vector3{0.0f, 0.3f, 0.0f}).magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR((chassis.localPosition() - engine::Vector3{0.0f, 0.1f, 0.2f}).magnitude(), 0.0f, 1e-3f);
    // The car was given a speed of 10 while the joint's body was switched off. A body that came
    // back at rest would be dragged along by its joint.
    EXPECT_NEAR(car.jointRigid->velocity().z, 10.0f, 0.5f) << "the body moves on with the car";
}

TEST_F(CarChassisJointTest, TheAirborneCarDetachesItsChassisAndADisabledCarRestoresIt) {
    CarController& car = SpawnJointed();
    // The transform and the physics body are both moved so that they agree before the next step.
    // From 30 up, three frames of falling cover only a few centimetres, and no wheel comes near
    // the ground.
    car.transform().SetPosition({0.0f, 30.0f, -3000.0f});
    car.Rigid->SetPosition({0.0f, 30.0f, -3000.0f});
    world.Frame(3);
    ASSERT_TRUE(car.chassisJointDetached) << "no wheel on the ground";
    EXPECT_TRUE(car.chassisAirborne);

    // Disabling the component puts the chassis back on its joint even though the car is still in
    // the air. Deactivating the whole object, in the next test, does not.
    car.SetEnabled(false);
    EXPECT_FALSE(car.chassisJointDetached);
    EXPECT_EQ(car.chassisTransform->parent(), &car.chassisJoint->transform());
}

TEST_F(CarChassisJointTest, ACarWhoseObjectGoesInactiveKeepsItsChassisLooseAndSuppressed) {
    CarController& car = SpawnJointed();
    car.DetachChassisJoint();
    // Here the chassis stays under the car and the joint is marked as suppressed. The explicit
    // restore after reactivation then clears both flags.
    car.gameObject().SetActive(false);
    EXPECT_TRUE(car.chassisJointSuppressed);
    EXPECT_TRUE(car.chassisJointDetached);
    car.gameObject().SetActive(true);
    car.RestoreChassisJoint();
    EXPECT_FALSE(car.chassisJointSuppressed);
    EXPECT_FALSE(car.chassisJointDetached);
}

// ---- Power and torque --------------------------------------------------------------------------------

std::vector<PowerTorqueCurves>& PowerMessages() {
    // The messages live in a static because the observer is a plain function with no test object
    // to write to. They outlast a single test, so a test that uses them clears them first.
    static std::vector<PowerTorqueCurves> messages;
    return messages;
}

void OnPowerTorque() {
    // The notification carries no data of its own; the observer fetches the curves from the router
    // when it is called.
    PowerMessages().push_back(DataRouter::GetData<PowerTorqueCurves>(DataType::PlayerPowerTorqueCalculated));
}

TEST_F(CarLifeTest, OnlyThePlayersCarAnnouncesItsPowerAndTorqueWithTheTurboCounted) {
    PowerMessages().clear();
    CarController& car = SpawnWithTurboParts();
    DataRouter::Subscribe(DataType::PlayerPowerTorqueCalculated, DataRouter::ObserverCallback::Bind<&OnPowerTorque>());
    car.RecalculatePowerAndTorque();
    // The spawned car counts as an opponent until NotPlayer is set to false, so the calculation
    // runs but nothing is sent.
    EXPECT_TRUE(PowerMessages().empty()) << "an opponent keeps quiet";

    car.NotPlayer = false;
    car.RecalculatePowerAndTorque();
    ASSERT_EQ(PowerMessages().size(), 1u);
    const PowerTorqueCurves natural = PowerMessages().back();
    EXPECT_EQ(natural.peakPower, car.MaxPower());
    EXPECT_GT(natural.peakPower, 0);
    EXPECT_GT(natural.peakTorque, 0);
    ASSERT_FALSE(natural.torque.empty());
    EXPECT_EQ(natural.power.size(), natural.torque.size());

    const TurbineData record = TurboRecord(0.5f, 0.8f);
    car.SetTurbine(&record, TurboClips());
    car.RecalculatePowerAndTorque();
    // The count is exactly 2, so fitting the turbo sent nothing by itself; the curves go out only
    // when the recalculation is asked for.
    ASSERT_EQ(PowerMessages().size(), 2u);
    // The announced torque includes full boost: a peak of 400 would become 560. The tolerance of 1
    // leaves room for rounding.
    EXPECT_NEAR(PowerMessages().back().peakTorque, natural.peakTorque * 1.4f, 1.0f);
}

// ---- Run-time setters --------------------------------------------------------------------------------

TEST_F(CarLifeTest, StartSpeedAndAiTorqueMultiplierTakeTheirRanges) {
    CarController& car = Spawn();
    // The stored speed is not the argument as passed: 36 comes back as 130, which fits 36 m/s
    // being 129.6 km/h, rounded.
    car.SetStartSpeed(36.0f);
    EXPECT_FLOAT_EQ(car.Startspeed, 130.0f);
    EXPECT_FALSE(car.startSpeedUnset);
    struct Case {
        float in;
        float out;
    };
    // Finite values are held between 0.1 and 3, so 0 becomes 0.1 and 9 becomes 3. NaN and infinity
    // give the neutral 1 instead of a limit; they need their own check, as a plain clamp would
    // turn infinity into 3 and could let NaN through.
    for (const Case& c : {Case{0.0f, 0.1f}, Case{1.7f, 1.7f}, Case{9.0f, 3.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 1.0f},
                          Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
        car.SetAiTorqueMultiplier(c.in);
        EXPECT_FLOAT_EQ(car.aiTorqueMultiplier, c.out) << c.in;
    }
}

}  // namespace
}  // namespace zephrin
