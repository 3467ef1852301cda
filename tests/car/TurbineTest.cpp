/*
 * Steps a turbine by hand with chosen gas, engine speed and time, and checks its pressure, boost,
 * state, sounds and flames after the steps. The fixture builds the audio sources and particle
 * systems in a test world, and Make hands them to a turbine, so the effects can be read straight
 * from those objects. Pressure rises while the gas is down; on release it decays, either through
 * the antilag state first or directly in idle. Pressure announcements travel through the global
 * DataRouter into a static list, which is why both are reset for each test.
 */
#include "car/Turbine.h"

#include "core/messages/DataRouter.h"
#include "data/gamedata/PartRecords.h"
#include "engine/audio/AudioSource.h"
#include "engine/random/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephrin {
namespace {

// The list lives in a function because OnPressure is bound as a plain function and has no object
// to keep values in. It outlives a single test, so SetUp has to clear it.
std::vector<float>& Pressures() {
    static std::vector<float> values;
    return values;
}

// The observer gets no argument and reads the value back from the router, so the list holds what
// the router held at the moment of each announcement.
void OnPressure() { Pressures().push_back(DataRouter::GetData<float>(DataType::RaceTurbinePressure)); }

std::shared_ptr<TuningParameterData> Parameter(float value) {
    auto parameter = std::make_shared<TuningParameterData>();
    parameter->Value = value;
    return parameter;
}

/// A turbo with round numbers: pressure -1..1, spool 0.5..2.5 per second over 3000..7000 rpm,
/// decay 2 per second, half of the pressure as boost, blow-off after 0.5 of decay above -0.5.
TurbineData Record() {
    TurbineData record;
    record.MinPressure = -1.0f;
    record.MaxPressure = Parameter(1.0f);
    record.MinVelocity = 0.5f;
    record.MaxVelocity = Parameter(2.5f);
    record.MinEngineRPM = 3000;
    record.MaxEngineRPM = 7000;
    record.DecayVelocity = 2.0f;
    record.Power = 0.5f;
    record.BlowPressureDecayLimit = 0.5f;
    record.BlowPressureOffMin = -0.5f;
    record.MinSoundPitch = 0.4f;
    record.MaxSoundPitch = 1.4f;
    record.MinSoundVolume = 0.1f;
    record.MaxSoundVolume = 0.5f;
    return record;
}

// playOnAwake is off so that a source found playing was started by the turbine or by the test, not
// by its own creation.
engine::Ref<engine::AudioSource> Source(engine::GameObject& parent, const char* name, float clipSec) {
    engine::GameObject& object = engine::GameObject::Create(name);
    object.transform().SetParent(&parent.transform());
    auto& source = object.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.clip = engine::AudioClip::Create(name, clipSec, 1, 1000);
    return engine::Ref<engine::AudioSource>(source);
}

// The router is reset both before and after a test, so no observer or value passes from one test
// to the next.
class TurbineTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataRouter::ResetForTests();
        Pressures().clear();
        // A fixed seed makes draws from engine::Random repeat from run to run; the tests still
        // check ranges rather than exact draws.
        engine::Random::InitState(7);
        engine::GameObject& car = engine::GameObject::Create("Car");
        whistle = Source(car, "Turbo", 1.0f);
        blowOff = Source(car, "BlowOff", 1.0f);
        antilagSound = Source(car, "Antilag", 2.0f);
        // An antilag effect with a second flame below it that starts inactive: both are sized.
        engine::GameObject& effect = engine::GameObject::Create("AntilagFlame");
        effect.transform().SetParent(&car.transform());
        auto& flame = effect.AddComponent<engine::ParticleSystem>();
        flame.startSize = 2.0f;
        engine::GameObject& inner = engine::GameObject::Create("AntilagFlameInner");
        inner.transform().SetParent(&effect.transform());
        auto& innerFlame = inner.AddComponent<engine::ParticleSystem>();
        innerFlame.startSize = 0.5f;
        inner.SetActive(false);
        outerFlame = engine::Ref<engine::ParticleSystem>(flame);
        hiddenFlame = engine::Ref<engine::ParticleSystem>(innerFlame);
        // The outer flame is listed twice on purpose. Its size must be computed from the size it
        // started with: scaling the current size on every visit would apply the factor twice. The
        // inner flame is not listed and has to be found below the outer one.
        effects = {outerFlame, outerFlame};
    }
    void TearDown() override { DataRouter::ResetForTests(); }

    // With the default antilag time of 0, releasing the gas leads straight to idle.
    std::unique_ptr<Turbine> Make(float antilagSec = 0.0f, float antilagThreshold = 0.0f) {
        auto turbine = std::make_unique<Turbine>(Record(), whistle, blowOff, antilagSound, effects);
        turbine->antilag = antilagSec;
        turbine->antilagThreshold = antilagThreshold;
        return turbine;
    }

    void ListenToPressure() {
        DataRouter::Subscribe(DataType::RaceTurbinePressure, DataRouter::ObserverCallback::Bind<&OnPressure>());
    }

    // Declared first, so the world exists before the references to its objects and is destroyed
    // after them.
    engine::TestWorld world{0.02};
    engine::Ref<engine::AudioSource> whistle;
    engine::Ref<engine::AudioSource> blowOff;
    engine::Ref<engine::AudioSource> antilagSound;
    engine::Ref<engine::ParticleSystem> outerFlame;
    engine::Ref<engine::ParticleSystem> hiddenFlame;
    std::vector<engine::Ref<engine::ParticleSystem>> effects;
};

TEST_F(TurbineTest, ABuiltTurboRestsAtItsLowestPressureWithItsSoundsStopped) {
    // The antilag sound and the whistle are put in a wrong state first, to show that building the
    // turbine stops and resets them.
    antilagSound->Play();
    whistle->volume = 0.7f;
    auto turbine = Make();
    EXPECT_FLOAT_EQ(turbine->pressure, -1.0f);
    EXPECT_FLOAT_EQ(turbine->result, 1.0f);
    // Full pressure 1 times power 0.5 on top of 1 gives 1.5. At the resting pressure of -1 the
    // same sum would be 0.5, which is why the result above is held at 1.
    EXPECT_FLOAT_EQ(turbine->GetMaxBoost(), 1.5f);
    EXPECT_FALSE(turbine->IsNull());
    EXPECT_EQ(&turbine->current(), &turbine->idleState());
    EXPECT_FALSE(antilagSound->isPlaying());
    EXPECT_FLOAT_EQ(antilagSound->volume, 1.0f);
    EXPECT_FLOAT_EQ(antilagSound->pitch, 1.5f);
    EXPECT_FLOAT_EQ(whistle->volume, 0.0f);
}

TEST_F(TurbineTest, PressingTheGasFromIdleSpoolsInTheSameStep) {
    auto turbine = Make();
    turbine->Step(1.0f, 5000.0f, 0.1f, false);
    EXPECT_EQ(&turbine->current(), &turbine->spoolState());
    // Half way through the rpm range: velocity 1.5 per second.
    EXPECT_NEAR(turbine->pressure, -0.85f, 1e-5f);
    EXPECT_FLOAT_EQ(turbine->result, 1.0f) << "boost never drops below 1";
}

TEST_F(TurbineTest, SpoolSpeedFollowsEngineSpeedWithinItsRange) {
    struct Case {
        float rpm;
        float velocity;
    };
    // A new turbine per case starts again from -1. 4000 rpm is a quarter of the way from 3000 to
    // 7000, so the speed is 0.5 + 0.25 x 2 = 1.0; 1000 and 9000 rpm are held to the ends of the
    // range.
    for (const Case& c : {Case{1000.0f, 0.5f}, Case{3000.0f, 0.5f}, Case{4000.0f, 1.0f}, Case{7000.0f, 2.5f},
                          Case{9000.0f, 2.5f}}) {
        auto turbine = Make();
        turbine->Step(1.0f, c.rpm, 0.2f, true);
        EXPECT_NEAR(turbine->pressure, -1.0f + c.velocity * 0.2f, 1e-5f) << c.rpm << " rpm";
    }
}

TEST_F(TurbineTest, FullPressureGivesFullBoostAndTheWhistleFollowsPressureAndRpm) {
    auto turbine = Make();
    // At 0.25 per step the climb from -1 to 1 takes 8 steps; the other 12 show that the pressure
    // stays at its maximum.
    for (int step = 0; step < 20; ++step) {
        turbine->Step(1.0f, 7000.0f, 0.1f, true);
    }
    EXPECT_FLOAT_EQ(turbine->pressure, 1.0f);
    EXPECT_FLOAT_EQ(turbine->result, turbine->GetMaxBoost());
    EXPECT_TRUE(whistle->isPlaying());
    EXPECT_FLOAT_EQ(whistle->volume, 0.5f);
    // The rpm share is capped at 1: 7000 / 5000 would otherwise give a pitch of 1.8.
    EXPECT_FLOAT_EQ(whistle->pitch, 1.4f);

    // A step of zero length keeps the pressure at its maximum, so the change of pitch comes from
    // the rpm alone.
    turbine->Step(1.0f, 2500.0f, 0.0f, true);
    // a = 1: pitch 0.4 + (2500 / 5000) x 1.0.
    EXPECT_FLOAT_EQ(whistle->pitch, 0.9f);
}

TEST_F(TurbineTest, AtItsLowestPressureTheWhistleStops) {
    auto turbine = Make();
    turbine->Step(1.0f, 7000.0f, 0.1f, true);
    ASSERT_TRUE(whistle->isPlaying());
    // One spool step reached -0.75 and each release step takes 0.2, so the second step hits the
    // floor and the rest stay there.
    for (int step = 0; step < 10; ++step) {
        turbine->Step(0.0f, 7000.0f, 0.1f, true);
    }
    EXPECT_FLOAT_EQ(turbine->pressure, -1.0f);
    EXPECT_FALSE(whistle->isPlaying());
    EXPECT_FLOAT_EQ(whistle->volume, 0.0f);
}

TEST_F(TurbineTest, ReleasingWithoutAntilagIdlesAndBlowsOffOnceAfterEnoughDecay) {
    auto turbine = Make();
    for (int step = 0; step < 20; ++step) {
        turbine->Step(1.0f, 7000.0f, 0.1f, true);
    }
    const int playsBefore = blowOff->playCount();
    turbine->Step(0.0f, 7000.0f, 0.1f, true);
    EXPECT_EQ(&turbine->current(), &turbine->idleState());
    EXPECT_NEAR(turbine->pressure, 0.8f, 1e-5f);
    EXPECT_FALSE(turbine->blownOff) << "0.2 of decay is below the 0.5 limit";
    // Pitch and volume are already drawn in the step of the release, before the sound plays.
    EXPECT_GE(blowOff->pitch, 0.9f);
    EXPECT_LE(blowOff->pitch, 1.1f);
    EXPECT_GE(blowOff->volume, 0.3f);
    EXPECT_LE(blowOff->volume, 0.6f);

    // These two steps bring the pressure to 0.6 and 0.4. The decay since the release is then 0.6,
    // past the limit of 0.5, while the pressure is still above -0.5, so the blow-off plays.
    turbine->Step(0.0f, 7000.0f, 0.1f, true);
    turbine->Step(0.0f, 7000.0f, 0.1f, true);
    EXPECT_TRUE(turbine->blownOff);
    EXPECT_TRUE(blowOff->isPlaying());
    EXPECT_EQ(blowOff->playCount(), playsBefore + 1);

    for (int step = 0; step < 10; ++step) {
        turbine->Step(0.0f, 7000.0f, 0.1f, true);
    }
    EXPECT_EQ(blowOff->playCount(), playsBefore + 1) << "one blow-off per release";
}

TEST_F(TurbineTest, NoBlowOffOncePressureIsAlreadyLow) {
    auto turbine = Make();
    // Two steps of 0.25 end at -0.5, the lower bound for a blow-off. By the time 0.5 has decayed
    // the pressure is at -1, so the release passes without a sound.
    turbine->Step(1.0f, 7000.0f, 0.1f, true);
    turbine->Step(1.0f, 7000.0f, 0.1f, true);
    ASSERT_NEAR(turbine->pressure, -0.5f, 1e-5f);
    const int playsBefore = blowOff->playCount();
    for (int step = 0; step < 10; ++step) {
        turbine->Step(0.0f, 7000.0f, 0.1f, true);
    }
    EXPECT_FALSE(turbine->blownOff);
    EXPECT_EQ(blowOff->playCount(), playsBefore);
}

TEST_F(TurbineTest, AntilagHoldsPressureWithPopsAndFlamesThenIdles) {
    auto turbine = Make(0.5f, 0.25f);
    for (int step = 0; step < 20; ++step) {
        turbine->Step(1.0f, 7000.0f, 0.1f, true);
    }
    turbine->Step(0.0f, 7000.0f, 0.1f, true);
    EXPECT_EQ(&turbine->current(), &turbine->antilagState());
    EXPECT_TRUE(antilagSound->isPlaying());
    // Playback may begin anywhere inside the 2 second clip, so the position is checked against the
    // clip's length.
    EXPECT_GE(antilagSound->time(), 0.0f);
    EXPECT_LT(antilagSound->time(), 2.0f);
    EXPECT_TRUE(outerFlame->isPlaying());
    // Decay 2 x 0.25 x 0.1 per step.
    EXPECT_NEAR(turbine->pressure, 0.95f, 1e-5f);
    EXPECT_GE(antilagSound->pitch, 0.6f);
    EXPECT_LE(antilagSound->pitch, 1.4f);
    // a = (0.95 - 0.2) / 0.8.
    const float a = (0.95f - 0.2f) / 0.8f;
    // Here a is 0.9375, which gives flame sizes of 1.875 and about 0.469.
    EXPECT_NEAR(antilagSound->volume, a, 1e-5f);
    EXPECT_NEAR(outerFlame->startSize, 2.0f * a, 1e-5f);
    EXPECT_NEAR(hiddenFlame->startSize, 0.5f * a, 1e-5f) << "inactive flames are sized too";
    EXPECT_FALSE(turbine->blownOff) << "antilag never blows off";

    // With the first release step this makes 0.7 s, longer than the 0.5 s of antilag, so the state
    // has handed over to idle and stopped its sound and flames.
    for (int step = 0; step < 6; ++step) {
        turbine->Step(0.0f, 7000.0f, 0.1f, true);
    }
    EXPECT_EQ(&turbine->current(), &turbine->idleState());
    EXPECT_FALSE(antilagSound->isPlaying());
    EXPECT_FALSE(outerFlame->isPlaying());
}

TEST_F(TurbineTest, GasDuringAntilagSpoolsAgainAtOnce) {
    auto turbine = Make(1.0f, 0.25f);
    turbine->Step(1.0f, 7000.0f, 0.1f, true);
    turbine->Step(0.0f, 7000.0f, 0.1f, true);
    ASSERT_EQ(&turbine->current(), &turbine->antilagState());
    const float before = turbine->pressure;
    // The pressure goes from -0.75 to -0.8 during antilag and to -0.55 here: the whole step spools
    // at 2.5 per second and none of it is lost to the change of state.
    turbine->Step(1.0f, 7000.0f, 0.1f, true);
    EXPECT_EQ(&turbine->current(), &turbine->spoolState());
    EXPECT_NEAR(turbine->pressure, before + 0.25f, 1e-5f);
    EXPECT_FALSE(antilagSound->isPlaying());
}

TEST_F(TurbineTest, DisposeStopsTheAntilagAndRestoresFlameSizes) {
    auto turbine = Make(1.0f, 0.25f);
    // At 3000 rpm this step gains 0.05 and the antilag step loses it again. At -1 the flame factor
    // would be negative and is held at 0, so Dispose can't recover the sizes by scaling back and
    // must use the remembered ones.
    turbine->Step(1.0f, 3000.0f, 0.1f, true);
    turbine->Step(0.0f, 3000.0f, 0.1f, true);
    ASSERT_FLOAT_EQ(outerFlame->startSize, 0.0f) << "low pressure: no flame";
    turbine->Dispose();
    EXPECT_FALSE(antilagSound->isPlaying());
    EXPECT_FALSE(outerFlame->isPlaying());
    EXPECT_FLOAT_EQ(outerFlame->startSize, 2.0f);
    EXPECT_FLOAT_EQ(hiddenFlame->startSize, 0.5f);
}

TEST_F(TurbineTest, ThePlayersTurboAnnouncesEachPressureChangeAndOpponentsNever) {
    ListenToPressure();
    auto opponent = Make();
    for (int step = 0; step < 5; ++step) {
        // The last argument separates the two cars: true steps an opponent, which stays silent,
        // and false steps the player's car.
        opponent->Step(1.0f, 7000.0f, 0.1f, true);
    }
    EXPECT_TRUE(Pressures().empty());

    auto player = Make();
    player->Step(0.0f, 1000.0f, 0.1f, false);
    ASSERT_EQ(Pressures().size(), 1u) << "the first step announces the starting pressure";
    EXPECT_FLOAT_EQ(Pressures().back(), -1.0f);
    player->Step(0.0f, 1000.0f, 0.1f, false);
    EXPECT_EQ(Pressures().size(), 1u) << "unchanged pressure is not announced again";
    player->Step(1.0f, 7000.0f, 0.1f, false);
    ASSERT_EQ(Pressures().size(), 2u);
    EXPECT_NEAR(Pressures().back(), -0.75f, 1e-5f);
}

// A full second of gas at high rpm leaves the result at 1, equal to its maximum boost.
TEST(NullTurbineTest, NeverBoosts) {
    NullTurbine turbine;
    turbine.Step(1.0f, 7000.0f, 1.0f, false);
    EXPECT_TRUE(turbine.IsNull());
    EXPECT_FLOAT_EQ(turbine.GetMaxBoost(), 1.0f);
    EXPECT_FLOAT_EQ(turbine.result, 1.0f);
}

}  // namespace
}  // namespace zephrin
