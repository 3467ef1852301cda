#include "core/components/UserSettingsView.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// A run that never went through start-up (tools, tests of other layers) must behave as with the
// settings controller's defaults, not go silent or freeze the steering ramps.
TEST(UserSettingsViewTest, FollowsTheInstalledSettingsAndFallsBackToTheDefaults) {
    struct Case {
        const char* name;
        UserSettingsView::SoundFunction sound;
        UserSettingsView::SensitivityFunction sensitivity;
        bool expectedSound;
        float expectedSensitivity;
    };
    const Case cases[] = {
        {"NotInstalled", nullptr, nullptr, true, 1.0f},
        {"Installed", [] { return false; }, [] { return 1.5f; }, false, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserSettingsView::Install(c.sound, c.sensitivity);
        EXPECT_EQ(UserSettingsView::IsInstalled(), c.sound != nullptr);
        EXPECT_EQ(UserSettingsView::Sound(), c.expectedSound);
        EXPECT_EQ(UserSettingsView::AnalogSteeringSensitivity(), c.expectedSensitivity);
    }
    UserSettingsView::Install(nullptr, nullptr);
}

}  // namespace
}  // namespace zephrin
