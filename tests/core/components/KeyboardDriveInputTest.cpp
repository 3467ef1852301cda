/*
 * Drives the keyboard input with simulated keys and checks the floats it publishes. A world frame
 * latches the key state, then a tick moves one ramp per key towards 1 or 0 and publishes a value
 * that changed. The frame has to come before the tick, or the tick works on the previous keys. Two
 * further tests cover the hotkey component and the copying of audio settings onto a source.
 */
#include "core/components/AudioSourceSetings.h"
#include "core/components/HotkeysManager.h"
#include "core/components/KeyboardDriveInput.h"
#include "tests/core/components/ComponentsFixture.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <string>

namespace zephrin::testing {
namespace {

using engine::Input;
using engine::KeyCode;

constexpr float kDt = 1.0f / 60.0f;

class KeyboardDriveInputTest : public ComponentsTest {
protected:
    /// Latches the keys for a frame, then advances the keyboard input by one tick.
    void Tick() {
        world.Frame();
        keyboard.Tick(kDt);
    }

    KeyboardDriveInput keyboard;
};

// Starting from 0, one tick of 1/60 adds the key's rate divided by 60: the accelerator reaches
// 11/60, about 0.183, and the handbrake 55/60, about 0.917. The brake starts from its floor and
// gives 0.1 + 1.4/60, about 0.123.
TEST_F(KeyboardDriveInputTest, EachKeyRisesAtItsOwnRateFromTheFirstTick) {
    struct Case {
        KeyCode key;
        DataType published;
        float expected;
    };
    const Case cases[] = {
        {KeyCode::UpArrow, DataType::UI_RaceAcceleration, 11.0f * kDt},
        {KeyCode::DownArrow, DataType::UI_RaceBrake, 0.1f + 1.4f * kDt},  // the floor applies before the rise
        {KeyCode::LeftArrow, DataType::UI_RaceLeft, 1.6f * kDt},
        {KeyCode::RightArrow, DataType::UI_RaceRight, 1.6f * kDt},
        {KeyCode::Space, DataType::UI_RaceHandbrake, 55.0f * kDt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DataTypeName(c.published));
        // A new input per case, because ramps keep their values between ticks and a shared one
        // would carry over the earlier keys.
        KeyboardDriveInput fresh;
        FloatListener listener(c.published);
        Input::SimulateKeyDown(c.key);
        world.Frame();
        fresh.Tick(kDt);
        // Lets go before the next case, whose frame would otherwise latch this key as held too.
        Input::SimulateKeyUp(c.key);
        ASSERT_EQ(listener.values().size(), 1u);
        EXPECT_FLOAT_EQ(listener.values()[0], c.expected);
    }
}

TEST_F(KeyboardDriveInputTest, ReleasingFallsAtTheFallRateButTheHandbrakeDropsAtOnce) {
    FloatListener throttle(DataType::UI_RaceAcceleration);
    FloatListener handbrake(DataType::UI_RaceHandbrake);
    Input::SimulateKeyDown(KeyCode::UpArrow);
    Input::SimulateKeyDown(KeyCode::Space);
    // At 11/60 per tick the accelerator stands at 55/60 after five ticks and needs the sixth to
    // pass 1, where it is clamped.
    for (int i = 0; i < 6; ++i) {
        Tick();
    }
    EXPECT_EQ(keyboard.ramps[KeyboardDriveInput::kAcceleration].value, 1.0f);
    Input::SimulateKeyUp(KeyCode::UpArrow);
    Input::SimulateKeyUp(KeyCode::Space);
    Tick();
    // One tick of falling takes 9/60 from 1 and leaves 0.85.
    EXPECT_FLOAT_EQ(throttle.values().back(), 1.0f - 9.0f * kDt);
    // Six held ticks give just two values: 55/60, then 1 because 110/60 is clamped. The release
    // adds 0 at once, without a ramp down.
    EXPECT_EQ(handbrake.values(), (std::vector<float>{55.0f * kDt, 1.0f, 0.0f}));
}

TEST_F(KeyboardDriveInputTest, ValuesThatStayAtZeroOrOnePublishNothing) {
    FloatListener handbrake(DataType::UI_RaceHandbrake);
    FloatListener brake(DataType::UI_RaceBrake);
    Tick();
    Tick();
    EXPECT_TRUE(brake.values().empty()) << "nothing held stays at 0";
    Input::SimulateKeyDown(KeyCode::Space);
    Tick();
    Tick();
    Tick();
    EXPECT_EQ(handbrake.values(), (std::vector<float>{55.0f * kDt, 1.0f})) << "held at 1 is published once";
}

TEST_F(KeyboardDriveInputTest, SteeringRampsFollowTheAnalogSensitivityAndTheOthersDoNot) {
    SettingsController::SetSteeringSensitivity(Controls::Analog, 1.5f);
    // A different tilt value makes the test fail if the ramps read the wrong control's
    // sensitivity.
    SettingsController::SetSteeringSensitivity(Controls::Tilt, 0.5f);
    FloatListener left(DataType::UI_RaceLeft);
    FloatListener brake(DataType::UI_RaceBrake);
    Input::SimulateKeyDown(KeyCode::LeftArrow);
    Input::SimulateKeyDown(KeyCode::DownArrow);
    Tick();
    // 1.5 * 1.6 / 60 is 0.04 per tick, against about 0.027 unscaled; the brake keeps its plain
    // rate.
    EXPECT_FLOAT_EQ(left.values().at(0), 1.5f * kDt * 1.6f);
    EXPECT_FLOAT_EQ(brake.values().at(0), 0.1f + kDt * 1.4f);
    for (int i = 1; i < 10; ++i) {
        Tick();
    }
    Input::SimulateKeyUp(KeyCode::LeftArrow);
    Tick();
    // Ten ticks of 0.04 give 0.4 and the fall takes 1.5 * 2.3 / 60 = 0.0575, leaving 0.3425; the
    // tolerance absorbs the rounding of repeated additions.
    EXPECT_NEAR(left.values().back(), 10 * 1.5f * kDt * 1.6f - 1.5f * kDt * 2.3f, 1e-5f) << "the fall is scaled too";
}

TEST_F(KeyboardDriveInputTest, SteeringQueriesReadHeldKeysAndValues) {
    EXPECT_FALSE(keyboard.IsSteering());
    Input::SimulateKeyDown(KeyCode::RightArrow);
    Tick();
    EXPECT_TRUE(keyboard.IsSteering());
    EXPECT_TRUE(keyboard.IsRightHeld());
    EXPECT_FALSE(keyboard.IsLeftHeld());
    Input::SimulateKeyUp(KeyCode::RightArrow);
    Tick();
    EXPECT_FALSE(keyboard.IsRightHeld());
    EXPECT_FALSE(keyboard.IsSteering()) << "1.6/60 falls to 0 at 2.3/60";
}

TEST_F(ComponentsTest, HotkeysManagerHidesItsObjectKeepsItAcrossLoadsAndPublishesHotkeys) {
    auto& hotkeys = engine::GameObject::Create("HotkeysManager").AddComponent<HotkeysManager>();
    EXPECT_EQ(hotkeys.gameObject().hideFlags(), engine::HideFlags::HideInHierarchy);
    // Being in the persistent scene is what carries the object over a scene load; no load is run
    // here.
    EXPECT_EQ(hotkeys.gameObject().scene(), &engine::SceneManager::persistentScene());
    int guiToggles = 0;
    DataRouter::Subscribe(DataType::Hotkey_GUI,
                          DataRouter::ObserverCallback::FromFunction(&guiToggles, [&guiToggles] { ++guiToggles; }, "gui"));
    Input::SetScript(engine::InputScript{}.Press(2, KeyCode::F1));
    world.Frame(3);
    EXPECT_EQ(guiToggles, 1) << "once per press, not per frame held";
}

TEST(AudioSourceSetingsTest, ApplyCopiesEveryFieldAndCurveOntoTheSource) {
    engine::TestWorld world;
    auto& source = engine::GameObject::Create("Music").AddComponent<engine::AudioSource>();
    // The float values all differ, so one copied into the wrong field fails a check. Two fields
    // change name on the way: stereoPan becomes panStereo and volumeRolloff becomes rolloffMode.
    AudioSourceSetings settings;
    settings.bypassEffects = settings.bypassListenerEffects = settings.bypassReverbZones = true;
    settings.priority = 0;
    settings.volume = 0.4f;
    settings.pitch = 1.2f;
    settings.stereoPan = -0.5f;
    settings.spatialBlend = 0.8f;
    settings.reverbZoneMix = 0.3f;
    settings.dopplerLevel = 0.0f;
    settings.spread = 90.0f;
    settings.volumeRolloff = engine::AudioRolloffMode::Custom;
    settings.minDistance = 3.0f;
    settings.maxDistance = 40.0f;
    settings.rolloffCustomCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    settings.spatialBlendCustomCurve = engine::AnimationCurve::Constant(0, 1, 0.5f);
    settings.spreadCustomCurve = engine::AnimationCurve::Constant(0, 1, 0.25f);
    settings.reverbZoneMixCustomCurve = engine::AnimationCurve::Constant(0, 1, 0.75f);
    settings.ApplyTo(source);

    EXPECT_TRUE(source.bypassEffects && source.bypassListenerEffects && source.bypassReverbZones);
    EXPECT_EQ(source.priority, 0);
    EXPECT_EQ(source.volume, 0.4f);
    EXPECT_EQ(source.pitch, 1.2f);
    EXPECT_EQ(source.panStereo, -0.5f);
    EXPECT_EQ(source.spatialBlend, 0.8f);
    EXPECT_EQ(source.reverbZoneMix, 0.3f);
    EXPECT_EQ(source.dopplerLevel, 0.0f);
    EXPECT_EQ(source.spread, 90.0f);
    EXPECT_EQ(source.rolloffMode, engine::AudioRolloffMode::Custom);
    EXPECT_EQ(source.minDistance, 3.0f);
    EXPECT_EQ(source.maxDistance, 40.0f);
    using engine::AudioSourceCurveType;
    // The linear curve runs from 1 at time 0 to 0 at time 1, so its end is tested; the constants
    // 0.5, 0.25 and 0.75 tell the other three slots apart.
    EXPECT_EQ(source.GetCustomCurve(AudioSourceCurveType::CustomRolloff).Evaluate(1.0f), 0.0f);
    EXPECT_EQ(source.GetCustomCurve(AudioSourceCurveType::SpatialBlend).Evaluate(0.5f), 0.5f);
    EXPECT_EQ(source.GetCustomCurve(AudioSourceCurveType::Spread).Evaluate(0.5f), 0.25f);
    EXPECT_EQ(source.GetCustomCurve(AudioSourceCurveType::ReverbZoneMix).Evaluate(0.5f), 0.75f);
}

}  // namespace
}  // namespace zephrin::testing
