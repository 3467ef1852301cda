// The car's sound sources as the sound manager and the mixer see them: what each one is made with,
// and how volume and pitch follow the driving.
#include "car/CarController.h"
#include "car/CarMessages.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "car/wheels/CCWheelCollider.h"

#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::AudioClip;
using engine::AudioSource;

// Has to match the 0.02 s step given to both the test world and the fixed time, or the waits below
// would last a different time.
constexpr int kStepsPerSecond = 50;

/// A packaged car with every loop given a clip, on flat asphalt, engine started and settled; the
/// registrations the sound manager would receive are counted.
class CarAudioTest : public ::testing::Test {
protected:
    // Called by each test and not by the constructor, because the smoothing test chooses the car.
    // The order matters: router reset, subscriptions, ground, clips on the template, then the
    // spawn.
    void Build(const char* key = "Kestrel") {
        DataRouter::ResetForTests();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        // Subscribed before the car exists, so registrations made while it is set up are not
        // missed.
        for (DataType type : {DataType::Sound_Engine_Register, DataType::Sound_Effect_Register}) {
            DataRouter::Subscribe(type, ObserverCallback::FromFunction(this, [this, type] {
                // The callback receives no argument; the source is read back from the router under
                // the same message type.
                auto source = DataRouter::GetData<engine::Ref<AudioSource>>(type);
                registered.push_back((type == DataType::Sound_Engine_Register ? "engine:" : "effect:") +
                                     source->gameObject().name());
            }, "sound manager"));
        }
        FlatTestGround::Create();
        engine::GameObject& carTemplate =
            CarTemplateBuilder::BuildTemplate(CarTemplate::Load(key).value_or(CarTemplate{}));
        // Clips go onto the template, so the spawned car has them from the moment it builds its
        // sources.
        CarController& settings = *carTemplate.GetComponent<CarController>();
        settings.engineClipOn = AudioClip::Create("EngineOn", 2.0f);
        settings.engineClipOff = AudioClip::Create("EngineOff", 2.0f);
        settings.engineStartClip = AudioClip::Create("EngineStart", 1.5f);
        settings.transmissionWhineClip = AudioClip::Create("Whine", 1.0f);
        settings.windClip = AudioClip::Create("Wind", 3.0f);
        settings.brakeClip = AudioClip::Create("Brake", 1.0f);
        settings.asphaltSkidClip = AudioClip::Create("SkidAsphalt", 2.0f);
        settings.grassSkidClip = AudioClip::Create("SkidGrass", 2.0f);
        settings.sandSkidClip = AudioClip::Create("SkidSand", 2.0f);
        settings.snowSkidClip = AudioClip::Create("SkidSnow", 2.0f);
        car = &CarTemplateBuilder::Spawn(carTemplate, {0.0f, 0.2f, -1800.0f});
        car->SetControls(Controls::SteeringWheel);
        // 150 frames, enough for the engine to start and the volumes to reach their idle levels
        // before a test looks at them.
        Seconds(3.0f);
    }
    // The subscribed callbacks point at this fixture, so the router is reset before its members
    // go.
    ~CarAudioTest() override { DataRouter::ResetForTests(); }

    // A part of a step is cut off, so waits should be multiples of 0.02 s.
    void Seconds(float seconds) { world.Frame(static_cast<int>(seconds * kStepsPerSecond)); }
    float SpeedKmh() const { return car->Rigid->velocity().magnitude() * 3.6f; }
    void Drive(float gas, float brake, float seconds) {
        car->ctrAcceleration = gas;
        car->ctrBrake = brake;
        Seconds(seconds);
    }
    // Full throttle for at most 40 s, stopping at the first frame that reaches the speed. The
    // throttle is still down on return, so a test that wants to coast or brake must release it.
    void AccelerateTo(float kmh) {
        car->ctrAcceleration = 1.0f;
        car->ctrBrake = 0.0f;
        for (int step = 0; step < 40 * kStepsPerSecond && SpeedKmh() < kmh; ++step) {
            world.Frame();
        }
        // A failure here ends only this helper, and the calling test goes on.
        ASSERT_GE(SpeedKmh(), kmh);
    }

    engine::TestWorld world{0.02};
    CarController* car = nullptr;
    // Names in order of arrival, each with a prefix for the channel it came through.
    std::vector<std::string> registered;
};

TEST_F(CarAudioTest, EachSourceIsMadeAsTheMixerExpects) {
    Build();
    // Each row finds its source through a member pointer and not by name, because the front and
    // rear skid loops share their names.
    struct Row {
        engine::Ref<AudioSource> CarController::*source;
        const char* name;
        float minDistance, maxDistance, volume;
        const char* clip;
        bool loop, playing;
    };
    const Row rows[] = {
        {&CarController::engineOnSource, "Engine Sound On AudioSource", 8, 250, 0, "EngineOn", true, true},
        {&CarController::engineOffSource, "Engine Sound Off AudioSource", 8, 250, 0, "EngineOff", true, true},
        {&CarController::engineStartSource, "Engine Start AudioSource", 5, 10, 1, "EngineStart", false, false},
        {&CarController::transmissionWhineSource, "Transmission Whine AudioSource", 8, 250, 0, "Whine", true, true},
        {&CarController::windSource, "Wind Sound AudioSource", 2, 250, 0, "Wind", true, true},
        {&CarController::brakeSource, "Brake Sound AudioSource", 5, 50, 0, "Brake", true, true},
        {&CarController::skidSourceRearLeft, "Skid Sound AudioSource RL", 5, 250, 0, "SkidAsphalt", true, false},
        {&CarController::skidSourceRearRight, "Skid Sound AudioSource RR", 5, 250, 0, "SkidAsphalt", true, false},
        {&CarController::skidSourceFrontLeft, "Skid Sound AudioSource RL", 5, 250, 0, "SkidAsphalt", true, false},
        {&CarController::skidSourceFrontRight, "Skid Sound AudioSource RR", 5, 250, 0, "SkidAsphalt", true, false},
        {&CarController::turbineSource, "Turbine AudioSource", 5, 50, 0.2f, nullptr, true, false},
        {&CarController::turbineBlowOffSource, "Turbine Blow Off AudioSource", 5, 50, 0.6f, nullptr, false, false},
        {&CarController::turbineAntilagSource, "Turbine Antilag AudioSource", 1, 100, 0.6f, nullptr, true, false},
    };
    // The car stands idling here: the engine, whine, wind and brake loops run silently or not,
    // while the skid loops are set to loop but have not been started.
    for (const Row& row : rows) {
        const AudioSource& made = *(car->*row.source);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(made.gameObject().name(), row.name);
        EXPECT_EQ(made.transform().parent(), &car->transform());
        EXPECT_FLOAT_EQ(made.minDistance, row.minDistance);
        EXPECT_FLOAT_EQ(made.maxDistance, row.maxDistance);
        if (!row.playing) {  // the playing loops have been mixed since
            EXPECT_FLOAT_EQ(made.volume, row.volume);
        }
        // The turbine sources were given no clip, which the table writes as a null name and this
        // line compares as an empty string.
        EXPECT_EQ(made.clip ? made.clip->name : std::string(), row.clip ? row.clip : "");
        EXPECT_EQ(made.loop, row.loop);
        EXPECT_EQ(made.isPlaying(), row.playing);
        EXPECT_EQ(made.priority, 1);
        EXPECT_FLOAT_EQ(made.spatialBlend, 1.0f);
    }
    EXPECT_EQ(car->turbineAntilagSource->rolloffMode, engine::AudioRolloffMode::Linear);
    const std::vector<std::string> expected{
        "engine:Engine Sound On AudioSource", "engine:Engine Sound Off AudioSource",
        "engine:Engine Start AudioSource",    "engine:Transmission Whine AudioSource",
        "effect:Wind Sound AudioSource",      "effect:Brake Sound AudioSource",
        "effect:Skid Sound AudioSource RL",   "effect:Skid Sound AudioSource RR",
        "effect:Skid Sound AudioSource RL",   "effect:Skid Sound AudioSource RR",
        "effect:Turbine AudioSource",         "effect:Turbine Blow Off AudioSource",
        "effect:Turbine Antilag AudioSource"};
    // Protects the range of 13 taken below from reading past the end. Later registrations are
    // allowed; only the first 13 and their order are fixed.
    ASSERT_GE(registered.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(registered.begin(), registered.begin() + 13), expected);
}

// The levels each state settles to, against the car's own mixing settings.
TEST_F(CarAudioTest, SourcesFollowTheDrivingState) {
    Build();
    const AudioSource& on = *car->engineOnSource;
    const AudioSource& off = *car->engineOffSource;

    // Idle: the on-load loop sits at its floor, the off-load loop carries the sound at low pitch.
    const float idleFloor = car->minEngineSoundVolume * 1.5f * 0.3f;
    // The floor is 0.45 of the minimum engine volume, 1.5 times the 0.3 that the rev share cannot
    // fall below.
    EXPECT_NEAR(on.volume, idleFloor, 0.01f);
    EXPECT_NEAR(off.volume, car->OFFmaxEngineSoundVolume, 0.02f);
    EXPECT_LT(on.pitch, car->minEngineSoundPitch + 0.3f);
    EXPECT_LT(car->windSource->volume, 0.01f);
    EXPECT_FLOAT_EQ(car->brakeSource->volume, 0.0f);
    // A copy, because the source goes on changing and the value is needed after the acceleration.
    const float idlePitch = on.pitch;

    // Full throttle: on-load up to its ceiling, off-load down to its floor, pitch rising with the revs.
    AccelerateTo(80.0f);
    // The ceiling is the share of maximum revs, held between 0.3 and 1: at 6000 of 8000 rpm it
    // would be 0.75.
    const float ceiling = std::clamp(car->presentedEngineRpm / car->maxEngineRPM, 0.3f, 1.0f);
    EXPECT_NEAR(on.volume, ceiling, 0.05f);
    EXPECT_LT(off.volume, on.volume);
    EXPECT_GT(on.pitch, idlePitch + 0.2f);
    // Wind grows in proportion to speed, so at 80 km/h it has reached about 0.23 of its maximum.
    EXPECT_NEAR(car->windSource->volume, SpeedKmh() / 350.0f * car->maxWindSoundVolume, 0.01f);

    // Lift-off: the loops trade places; the off-load loop follows at its slower rate.
    Drive(0.0f, 0.0f, 1.5f);
    // The comparison uses the ceiling from full throttle, so after 1.5 s the on-load loop must
    // have lost over half of that level.
    EXPECT_LT(on.volume, ceiling * 0.5f);
    EXPECT_GT(off.volume, 0.6f * car->OFFmaxEngineSoundVolume);
    EXPECT_FLOAT_EQ(car->brakeSource->volume, 0.0f);

    // Brake: the squeal follows the front brake torque while the front wheels still turn.
    car->ctrBrake = 1.0f;
    // Looks early, 15 steps into the braking, while the wheels are certain to be turning still.
    Seconds(0.3f);
    EXPECT_GT(car->brakeSource->volume, 0.0f);
    EXPECT_LE(car->brakeSource->volume, car->maxBrakeSoundVolume + 1e-6f);
    Seconds(8.0f);
    EXPECT_LT(SpeedKmh(), 1.0f);
    // The pedal is still fully down, so the silence comes from the standing wheels and not from a
    // released brake.
    EXPECT_NEAR(car->brakeSource->volume, 0.0f, 0.02f);
}

// Throttle off, full handbrake and some steering from 70 km/h break the rear grip; 0.6 s later the
// car is still sliding.
TEST_F(CarAudioTest, HandbrakeSlideRaisesTheRearSkidLoops) {
    Build();
    AccelerateTo(70.0f);
    car->ctrAcceleration = 0.0f;
    car->ctrHandbrake = 1.0f;
    car->ctrSteeringWheel = 0.6f;
    Seconds(0.6f);
    bool anyRearPlaying = false;
    // Only loops that are playing are checked, since one rear wheel may have kept its grip.
    for (const AudioSource* source : {car->skidSourceRearLeft.Get(), car->skidSourceRearRight.Get()}) {
        if (source->isPlaying()) {
            anyRearPlaying = true;
            EXPECT_GT(source->volume, 0.05f);
            // 0.6 is the ceiling for asphalt, the same one the surface test expects.
            EXPECT_LE(source->volume, 0.6f + 1e-6f);
            EXPECT_GT(source->pitch, 1.0f);
            EXPECT_EQ(source->clip->name, "SkidAsphalt");
        }
    }
    // Without this the loop above would pass with both sources silent.
    EXPECT_TRUE(anyRearPlaying);
    // Braking to a stop, the loops fade out.
    car->ctrHandbrake = 0.0f;
    car->ctrSteeringWheel = 0.0f;
    car->ctrBrake = 1.0f;
    Seconds(10.0f);
    for (const AudioSource* source : {car->skidSourceRearLeft.Get(), car->skidSourceRearRight.Get(),
                                      car->skidSourceFrontLeft.Get(), car->skidSourceFrontRight.Get()}) {
        // Only the volume is checked, so a loop may still be playing as long as it can hardly be
        // heard.
        EXPECT_LT(source->volume, 0.05f);
    }
}

// The engine loops are smoothed after each driven wheel's torque, so a step smooths twice on a
// two-wheel-drive car and four times on four-wheel drive.
class CarAudioSmoothingTest : public CarAudioTest, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

// Counts the smoothing passes of one step from how far the volume moved, as each pass closes a
// tenth of the remaining gap.
TEST_P(CarAudioSmoothingTest, EngineSmoothingRunsOncePerDrivenWheel) {
    const auto [key, driven] = GetParam();
    Build(key);
    car->engineOnVolumeSmoothingRate = 5.0f;  // 0.1 of the gap per smoothing
    AudioSource& on = *car->engineOnSource;
    // Starting from silence makes the result depend only on the target and the number of passes.
    // With a target of 0.3, two passes give 0.057 and four give 0.103.
    on.volume = 0.0f;
    car->gasInput = 1.0f;  // the step reads this before the frame reads the controls again
    // A single physics step and no whole frame, so the smoothing runs for exactly one step.
    world.FixedStep();
    // At idle revs the full-throttle target is the 0.3 ceiling.
    EXPECT_NEAR(on.volume, 0.3f * (1.0f - std::pow(0.9f, static_cast<float>(driven))), 1e-4f);
}

// The number beside each key is how many wheels that car drives.
INSTANTIATE_TEST_SUITE_P(DrivenWheels, CarAudioSmoothingTest,
                         ::testing::Values(std::pair<const char*, int>{"Kestrel", 2}, std::pair<const char*, int>{"Boreas", 4}));

TEST_F(CarAudioTest, SkidSoundBySurface) {
    Build();
    using Ground = CarController::GroundMaterial;
    const struct {
        Ground ground;
        const char* clip;
        float ceiling;
    } rows[] = {{Ground::Asphalt, "SkidAsphalt", 0.6f},
                {Ground::Grass, "SkidGrass", 0.5f},
                {Ground::Sand, "SkidSand", 0.5f},
                {Ground::Snow, "SkidSnow", 0.5f}};
    for (const auto& row : rows) {
        // Each surface brings its own clip, but grass, sand and snow share a ceiling of 0.5.
        const CarController::SkidSound sound = car->GetSkidSound(row.ground);
        EXPECT_EQ(sound.clip->name, row.clip);
        EXPECT_FLOAT_EQ(sound.ceiling, row.ceiling);
    }
    engine::LogCapture log;
    // Raised only now, so the 0.8 below shows that the fallback reads the car's current asphalt
    // setting and not a fixed 0.6.
    car->maxSkidAsphaltSoundVolume = 0.8f;
    // A value outside the four surfaces still returns a usable asphalt sound, and the bad number
    // is written to the error log.
    const CarController::SkidSound unknown = car->GetSkidSound(static_cast<Ground>(7));
    EXPECT_EQ(unknown.clip->name, "SkidAsphalt");
    EXPECT_FLOAT_EQ(unknown.ceiling, 0.8f);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "CarController.GetSkidSound: неподдерживаемый groundMaterial 7"));
}

TEST_F(CarAudioTest, PauseHoldsEverySourceAndResumeRestartsTheLoops) {
    Build();
    car->PauseAudio();
    EXPECT_TRUE(car->audioPaused);
    for (const AudioSource* source : {car->engineOnSource.Get(), car->engineOffSource.Get(), car->windSource.Get(),
                                      car->brakeSource.Get(), car->transmissionWhineSource.Get()}) {
        EXPECT_TRUE(source->isPaused()) << source->gameObject().name();
    }
    // The car goes on updating for half a second, and its mixing must not start the paused loops
    // again.
    Seconds(0.5f);
    EXPECT_TRUE(car->engineOnSource->isPaused());

    // A loop stopped outside a pause comes back too.
    car->windSource->Stop();
    // Resuming has to cover both cases, the four loops that were paused and the wind loop that was
    // stopped outright.
    car->ResumeAudio();
    EXPECT_FALSE(car->audioPaused);
    for (const AudioSource* source : {car->engineOnSource.Get(), car->engineOffSource.Get(), car->windSource.Get(),
                                      car->brakeSource.Get(), car->transmissionWhineSource.Get()}) {
        EXPECT_TRUE(source->isPlaying()) << source->gameObject().name();
    }
}

TEST_F(CarAudioTest, ReplaySettingsReachTheirSources) {
    Build();
    car->SetEngineDopplerLevel(9.0f);
    // The requested 9 is held to the upper limit of 5.
    EXPECT_FLOAT_EQ(car->engineOnSource->dopplerLevel, 5.0f);
    EXPECT_FLOAT_EQ(car->transmissionWhineSource->dopplerLevel, 5.0f);
    // The level is meant for engine sounds, so the wind keeps its 1.
    EXPECT_FLOAT_EQ(car->windSource->dopplerLevel, 1.0f);
    car->SetAudioVelocityUpdateMode(engine::AudioVelocityUpdateMode::Dynamic);
    // Goes through the children instead of a list of names, so a source added to the car later is
    // checked as well.
    for (const AudioSource* source : car->GetComponentsInChildren<AudioSource>(true)) {
        EXPECT_EQ(source->velocityUpdateMode, engine::AudioVelocityUpdateMode::Dynamic);
    }
}

TEST_F(CarAudioTest, WheelHitSourcesFollowTheSuspensionForce) {
    Build();
    // The clip has to be in place before the setup, which starts the sources at once.
    car->wheelHitForceClip = AudioClip::Create("WheelHit", 1.0f);
    car->SetupWheelHitSounds(std::make_shared<WheelHitForceSound>());
    // One source per wheel, in the order of allWheels; the checks below pair them by index.
    ASSERT_EQ(car->wheelHitSources.size(), car->allWheels.size());
    EXPECT_EQ(car->wheelHitSources[2]->gameObject().name(), "AudioSourceWheelHitForce_2");
    EXPECT_TRUE(car->wheelHitSources[0]->isPlaying());
    AccelerateTo(60.0f);
    // A default record, equal to the one handed to the setup, so both use the same maximum volume.
    const WheelHitForceSound record;
    for (std::size_t i = 0; i < car->allWheels.size(); ++i) {
        // The volume is the product of two shares. A force of 5500 gives (5500 - 1000) / 9000 =
        // 0.5 and a speed of 60 km/h gives 0.15, together 0.075 of the maximum. Forces up to 1000
        // are silent.
        const float force = std::fabs(car->allWheels[i]->GroundForce());
        const float expected = record.forceSettings.maxVolume *
                               std::clamp((force - 1000.0f) / 9000.0f, 0.0f, 1.0f) * std::clamp(car->speed / 400.0f, 0.0f, 1.0f);
        EXPECT_NEAR(car->wheelHitSources[i]->volume, expected, 0.05f) << i;
    }
    // Set up again, the old sources go.
    car->SetupWheelHitSounds();
    // A few frames pass before the count, so that the removal of the old sources has taken effect.
    Seconds(0.1f);
    EXPECT_EQ(car->wheelHitSources.size(), car->allWheels.size());
    // The 13 sources of the car itself plus one set for the wheels; a second set left behind would
    // raise the total.
    EXPECT_EQ(car->GetComponentsInChildren<AudioSource>(true).size(), 13 + car->allWheels.size());
}

}  // namespace
}  // namespace zephrin
