#include "flow/startup/CoreWiring.h"

#include "core/common/CommonUtils.h"
#include "core/common/ProgressIntStore.h"
#include "core/components/UserSettingsView.h"
#include "core/messages/DataRouter.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings/SettingsController.h"
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

class CoreWiringTest : public ::testing::Test {
protected:
    CoreWiringTest() {
        engine::PlayerPrefs::Close();
        SettingsController::ResetForTests();
        DataRouter::ResetForTests();
    }
    ~CoreWiringTest() override {
        ProgressIntStore::Install(nullptr, nullptr);
        UserSettingsView::Install(nullptr, nullptr);
        DataRouter::ResetForTests();
        SettingsController::ResetForTests();
        engine::PlayerPrefs::Close();
    }
};

TEST_F(CoreWiringTest, CoreReachesTheProgressStoreAndTheSettingsThroughTheWiring) {
    WireCoreToData();
    ASSERT_TRUE(ProgressIntStore::IsInstalled());
    ASSERT_TRUE(UserSettingsView::IsInstalled());

    CommonUtils::SaveLongSplit((int64_t{7} << 32) + 5, "W_low", "W_high");
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("W_low"), 5);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("W_high"), 7);
    CryptoPlayerPrefs::SetInt("W_high", 9);
    EXPECT_EQ(CommonUtils::LoadLongSplit("W_low", "W_high"), (int64_t{9} << 32) + 5);

    SettingsController::SetSteeringSensitivity(Controls::Analog, 1.5f);
    SettingsController::SetSteeringSensitivity(Controls::Tilt, 0.5f);
    EXPECT_EQ(UserSettingsView::AnalogSteeringSensitivity(), 1.5f);
    SettingsController::RunStartupSecondStep();
    DataRouter::Publish(DataType::UI_Settings_Sound, false);
    ASSERT_FALSE(SettingsController::Sound());
    EXPECT_FALSE(UserSettingsView::Sound());
}

}  // namespace
}  // namespace zephrin
