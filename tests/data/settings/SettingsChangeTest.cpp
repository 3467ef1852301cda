/*
 * Changes settings on a running SettingsController and checks what it keeps, stores and announces.
 * Requests arrive as UI_Settings messages on DataRouter or as direct setter calls; results leave
 * as Settings messages, which the tests record. The fixture completes both start-up steps on an
 * 8000 MB phone first, so the expected values build on that phone's defaults and on tilt steering
 * as the active scheme.
 */
#include "SettingsTestFixture.h"

#include "engine/log/Log.h"

namespace zephrin::testing {
namespace {

class SettingsChangeTest : public SettingsTest {
protected:
    // Both start-up steps finish before a test subscribes, so their own announcements are not
    // recorded and the lists start empty.
    void SetUp() override {
        SettingsTest::SetUp();
        SettingsController::RunStartupFirstStep(Phone(8000));
        SettingsController::RunStartupSecondStep();
    }

    /// Records the int32_t value of every announcement of the key.
    void Watch(DataType key, std::vector<int32_t>& seen) {
        // The address of seen identifies the subscriber, and the callback writes through a
        // reference to it, so the list has to live as long as announcements can arrive. The key is
        // captured by value because the parameter is gone by then.
        DataRouter::Subscribe(key, ObserverCallback::FromFunction(&seen, [key, &seen] {
            seen.push_back(DataRouter::GetData<int32_t>(key));
        }, "watch"));
    }
};

TEST_F(SettingsChangeTest, ChangesAreStoredFlushedAndAnnounced) {
    bool announced = true;
    int token = 0;
    DataRouter::Subscribe(DataType::Settings_Sound, ObserverCallback::FromFunction(&token, [&] {
        announced = DataRouter::GetData<bool>(DataType::Settings_Sound);
    }, "sound"));
    std::vector<int32_t> quality;
    Watch(DataType::Settings_Quality, quality);
    DataRouter::Publish(DataType::UI_Settings_Sound, false);
    // 7 is above the highest level and is brought down to 3. The single recorded announcement
    // carries the corrected number, not the requested one.
    DataRouter::Publish(DataType::UI_Settings_Quality, int32_t{7});
    DataRouter::Publish(DataType::UI_Settings_Gear, int32_t{1});
    EXPECT_FALSE(announced);
    EXPECT_FALSE(SettingsController::Sound());
    EXPECT_EQ(quality, std::vector<int32_t>{3});
    EXPECT_FALSE(SettingsController::IsAutomaticGear());
    // Reading the store again shows that the changes were flushed, not just held in memory.
    // Without a successful reload the checks below would prove nothing, hence the assert.
    ASSERT_TRUE(engine::PlayerPrefs::Reload());
    EXPECT_EQ(engine::PlayerPrefs::GetString("Sound"), "OFF");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GraphicsQuality"), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Gear"), "Manual");
}

// Unlike quality, a control type out of range is refused rather than clamped. The valid request
// that follows shows that the controller still accepts changes.
TEST_F(SettingsChangeTest, UnsupportedControlTypeIsLoggedAndChangesNothing) {
    std::vector<int32_t> controls;
    Watch(DataType::Settings_Controls, controls);
    engine::LogCapture capture;
    DataRouter::Publish(DataType::UI_Settings_Controls, int32_t{9});
    EXPECT_TRUE(capture.Has(engine::LogLevel::Error, "SettingsController: unsupported control type 9"));
    EXPECT_TRUE(controls.empty());
    DataRouter::Publish(DataType::UI_Settings_Controls, int32_t{1});
    EXPECT_EQ(controls, std::vector<int32_t>{1});
    EXPECT_EQ(engine::PlayerPrefs::GetString("Controller"), "Analog");
}

TEST_F(SettingsChangeTest, SteeringSettersClampAndAnnounceOnlyForTheActiveScheme) {
    std::vector<int32_t> controls;
    Watch(DataType::Settings_Controls, controls);
    SettingsController::SetSteeringHighSpeedAngle(Controls::Tilt, 30.0f);
    // The nearest float to 12.0000001 is 12 itself, since floats near 12 are about 0.00000095
    // apart. The setter therefore sees no change.
    SettingsController::SetSteeringHighSpeedAngle(Controls::Tilt, 12.0000001f);
    SettingsController::SetSteeringHighSpeedAngle(Controls::Analog, 9.5f);
    EXPECT_EQ(SettingsController::GetSteeringHighSpeedAngle(Controls::Tilt), 12.0f);
    EXPECT_EQ(SettingsController::GetSteeringHighSpeedAngle(Controls::Analog), 9.5f);
    EXPECT_TRUE(controls.empty());  // Tilt was already 12; Analog is not active
    // A real change to the active scheme is announced with the scheme's number, 0 for Tilt, and
    // not with the angle.
    SettingsController::SetSteeringHighSpeedAngle(Controls::Tilt, 10.0f);
    EXPECT_EQ(controls, std::vector<int32_t>{0});
    // 0.1 is raised to the lower limit of 0.5.
    SettingsController::SetSteeringSensitivity(Controls::Gamepad, 0.1f);
    EXPECT_EQ(SettingsController::GetSteeringSensitivity(Controls::Gamepad), 0.5f);
    // The reset takes sensitivity from 0.5 back to 1. The other two values were not touched in
    // this test, so their checks pin the gamepad defaults.
    SettingsController::ResetSteering(Controls::Gamepad);
    EXPECT_EQ(SettingsController::GetSteeringHighSpeedAngle(Controls::Gamepad), 9.0f);
    EXPECT_EQ(SettingsController::GetSteeringNonlinearity(Controls::Gamepad), 1.6f);
    EXPECT_EQ(SettingsController::GetSteeringSensitivity(Controls::Gamepad), 1.0f);
}

TEST_F(SettingsChangeTest, StateMessagesSuspendAndResumeSampling) {
    // Sampling has to be on to begin with, otherwise the check after the loading message would
    // pass without a suspension.
    ASSERT_TRUE(SettingsController::Monitor().IsSampling());
    DataRouter::Publish(DataType::StateRaceLoading_Activated, int32_t{0});
    EXPECT_FALSE(SettingsController::Monitor().IsSampling());
    DataRouter::Publish(DataType::StateRacePlay_Activated, int32_t{0});
    EXPECT_TRUE(SettingsController::Monitor().IsSampling());
}

}  // namespace
}  // namespace zephrin::testing
