/*
 * Runs the first start-up step for phones of chosen memory sizes and checks which settings result.
 * The outcome depends on the phone and on what the engine's PlayerPrefs already hold, so stored
 * values and subscriptions are put in place before RunStartupFirstStep. Two tests simulate a
 * second launch by calling ResetForTests and starting again: the controller begins anew while the
 * stored entries remain. Log captures and DataRouter callbacks show what the start reported.
 */
#include "SettingsTestFixture.h"

#include "engine/log/Log.h"
#include "engine/platform/DeviceInfo.h"

namespace zephrin::testing {
namespace {

// A memory size and the settings expected from it. halfTextures feeds two checks: it sets the
// mipmap limit to 1 and moves the quality profile index up by 5.
struct TierCase {
    int32_t memoryMb;
    int32_t quality;
    bool motionBlur;
    bool shadows;
    int32_t fpsLevel;
    int32_t drawDistance;
    bool halfTextures;
    int32_t maxMsaa;
};

class DeviceTierTest : public SettingsTest, public ::testing::WithParamInterface<TierCase> {};

TEST_P(DeviceTierTest, FirstStartGetsTheTierDefaults) {
    const TierCase& c = GetParam();
    SettingsController::RunStartupFirstStep(Phone(c.memoryMb));
    EXPECT_EQ(SettingsController::GraphicsQuality(), c.quality);
    EXPECT_EQ(SettingsController::MotionBlur(), c.motionBlur);
    EXPECT_EQ(SettingsController::Shadows(), c.shadows);
    EXPECT_EQ(SettingsController::FPS(), c.fpsLevel);
    EXPECT_EQ(SettingsController::DrawDistance(), c.drawDistance);
    EXPECT_EQ(SettingsController::TextureMipmapLimit(), c.halfTextures ? 1 : 0);
    EXPECT_EQ(SettingsController::MaxMsaa(), c.maxMsaa);
    // Profiles with reduced textures sit five places after the ordinary ones: 4500 MB gives 0 + 5
    // = 5, and 6501 MB gives 2 + 0 = 2.
    EXPECT_EQ(SettingsController::QualityProfileIndex(), c.quality + (c.halfTextures ? 5 : 0));
    // The automatic choice is also written to the store. The fallback -1 tells a missing entry
    // from a stored level 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GraphicsQuality", -1), c.quality);
}

// The sizes come in pairs around each boundary, and the upper bound belongs to the lower tier:
// 4500 still gets quality 0, 4501 gets 1. Passing 8500 leaves the quality at 2 and changes only
// the draw distance (0 to 1) and the MSAA limit (2 to 8).
INSTANTIATE_TEST_SUITE_P(MemoryBoundaries, DeviceTierTest,
                         ::testing::Values(TierCase{2048, 0, false, false, 0, 0, true, 0},
                                           TierCase{4500, 0, false, false, 0, 0, true, 0},
                                           TierCase{4501, 1, false, true, 0, 0, false, 0},
                                           TierCase{6500, 1, false, true, 0, 0, false, 0},
                                           TierCase{6501, 2, true, true, 2, 0, false, 2},
                                           TierCase{8500, 2, true, true, 2, 0, false, 2},
                                           TierCase{8501, 2, true, true, 2, 1, false, 8},
                                           TierCase{16384, 2, true, true, 2, 1, false, 8}),
                         [](const auto& param) { return std::to_string(param.param.memoryMb) + "MB"; });

using DeviceDefaultsTest = SettingsTest;

TEST_F(DeviceDefaultsTest, DeviceSpecsComeFromTheEngineDeviceInfo) {
    engine::DeviceInfo::Fake fake;
    fake.systemMemoryMB = 4500;
    engine::DeviceInfo::SetFake(fake);
    DeviceSpecs device = DeviceSpecs::FromDevice();
    // The fake is global, so it is removed as soon as the specs have been read, before any check.
    engine::DeviceInfo::ClearFake();
    EXPECT_EQ(device.systemMemoryMb, 4500);
    EXPECT_FALSE(device.isPcEdition);
    // Ties the reading to the tiers: 4500 MB is the largest size in the table above that starts
    // without shadows.
    EXPECT_FALSE(DeviceTierDefaults::For(device).shadows);
}

TEST_F(DeviceDefaultsTest, WeakDeviceDefaultsAreLoggedAndAppliedOnlyOnce) {
    {
        // The inner block ends this capture with the first start, so the messages expected here
        // cannot reach the second capture, where they must be absent.
        engine::LogCapture capture;
        SettingsController::RunStartupFirstStep(Phone(4000));
        EXPECT_TRUE(capture.Has(engine::LogLevel::Info,
                                "Realtime shadows disabled by default for weak device: system memory 4000 MB. The "
                                "player can enable them in Settings."));
        EXPECT_TRUE(capture.Has(engine::LogLevel::Info,
                                "Graphics quality selected automatically: level 0, system memory 4000 MB"));
        EXPECT_TRUE(capture.Has(engine::LogLevel::Info,
                                "Graphics hardware limits: texture mipmap limit 1, maximum MSAA 0x, system memory "
                                "4000 MB, graphics memory 2048 MB, shader level 50"));
    }
    // The player turns shadows on and raises the quality; the next start keeps both.
    engine::PlayerPrefs::SetInt("Shadows", 1);
    engine::PlayerPrefs::SetInt("GraphicsQuality", 3);
    // Drops the controller's state but not the stored entries. The memory size stays at 4000 MB,
    // so shadows and level 3 can come only from the store.
    SettingsController::ResetForTests();
    engine::LogCapture capture;
    SettingsController::RunStartupFirstStep(Phone(4000));
    EXPECT_TRUE(SettingsController::Shadows());
    EXPECT_EQ(SettingsController::GraphicsQuality(), 3);
    // These fragments are taken from the messages checked above. If that wording changes, change
    // them as well, or the checks for absence will pass without testing anything.
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Info, "disabled by default"));
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Info, "selected automatically"));
}

// The first start overrides stored values once: it deletes RaceCamera and replaces a field of view
// of 2.5 with 1.1. The second start leaves a newly stored RaceCamera alone, so the record that the
// reset was done has to outlast ResetForTests.
TEST_F(DeviceDefaultsTest, OneTimeMarkersResetRaceCameraAndFieldOfView) {
    engine::PlayerPrefs::SetInt("RaceCamera", 4);
    engine::PlayerPrefs::SetFloat("FOV", 2.5f);
    SettingsController::RunStartupFirstStep(Phone(8000));
    EXPECT_FALSE(engine::PlayerPrefs::Has("RaceCamera"));
    EXPECT_FLOAT_EQ(SettingsController::FOV(), 1.1f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("FOV"), 1.1f);
    engine::PlayerPrefs::SetInt("RaceCamera", 4);
    SettingsController::ResetForTests();
    SettingsController::RunStartupFirstStep(Phone(8000));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RaceCamera"), 4);
}

TEST_F(DeviceDefaultsTest, SoundAndMusicAreAnnouncedAtStartUp) {
    engine::PlayerPrefs::SetString("Music", "OFF");
    // Both variables start as the opposite of what is expected, so a missing announcement fails
    // its check. No Sound entry is stored, which makes true the default.
    bool sound = false;
    bool music = true;
    int token = 0;
    // Subscribing comes before the start because the announcements are made during it. The
    // callback receives no argument and fetches the value from the router under the same key.
    DataRouter::Subscribe(DataType::Settings_Sound, ObserverCallback::FromFunction(&token, [&] {
        sound = DataRouter::GetData<bool>(DataType::Settings_Sound);
    }, "sound"));
    DataRouter::Subscribe(DataType::Settings_Music, ObserverCallback::FromFunction(&token, [&] {
        music = DataRouter::GetData<bool>(DataType::Settings_Music);
    }, "music"));
    SettingsController::RunStartupFirstStep(Phone(8000));
    EXPECT_TRUE(sound);
    EXPECT_FALSE(music);
}

}  // namespace
}  // namespace zephrin::testing
