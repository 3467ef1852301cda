/*
 * Checks how touch control layouts are read from and written to the preferences store, going
 * through SettingsController and looking at the raw entries beside it. Entries are named
 * TouchLayoutV1, then the scheme number, the control number and the field, such as
 * TouchLayoutV1.0.2.x for Tilt and Brake. Reading repairs or ignores bad entries, writing refuses
 * non-finite values and removes entries that are no longer needed, and saving makes the layouts
 * survive a reload.
 */
#include "SettingsTestFixture.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace zephrin::testing {
namespace {

using engine::PlayerPrefs;

class TouchLayoutTest : public SettingsTest {
protected:
    static int StoredEntries(const std::string& prefix) {
        int count = 0;
        // Searching backwards from position 0 can only match at the start, so this counts keys
        // that begin with the prefix. Callers end the prefix with a dot, so that control 3 would
        // not also count a control 30.
        for (const auto& key : PlayerPrefs::Keys()) count += key.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(TouchLayoutTest, DefaultsComeFromTheBuiltInTable) {
    auto accelerator = SettingsController::GetDefaultTouchLayout(Controls::Tilt, TouchControlId::Accelerator);
    EXPECT_TRUE(accelerator.custom);
    EXPECT_TRUE(accelerator.anchorRelative);
    EXPECT_EQ(accelerator.scale, 1.0f);
    EXPECT_EQ(accelerator.position, engine::Vector2(-141.86f, 396.332f));
    EXPECT_TRUE(accelerator.customHitArea);
    EXPECT_EQ(accelerator.hitPadding, engine::Vector4(-1.82649f, -0.389315f, -2.17103f, -0.334301f));
    auto gearUp = SettingsController::GetDefaultTouchLayout(Controls::Tilt, TouchControlId::GearUp);
    EXPECT_FALSE(gearUp.customHitArea);
    EXPECT_EQ(gearUp.hitPadding, engine::Vector4());
    // This pair's default equals an empty layout. With nothing stored, GetTouchLayout gives the
    // same answer as GetDefaultTouchLayout.
    EXPECT_EQ(SettingsController::GetDefaultTouchLayout(Controls::Analog, TouchControlId::Camera), TouchControlLayout{});
    EXPECT_EQ(SettingsController::GetTouchLayout(Controls::Analog, TouchControlId::Camera), TouchControlLayout{});
}

// One set of raw entries and the layout that must be read from it. The store member is a plain
// function pointer, so the lambdas given to it cannot capture anything and get the key prefix as
// an argument.
struct StoredCase {
    const char* name;
    void (*store)(const std::string& prefix);
    TouchControlLayout expected;
};

TEST_F(TouchLayoutTest, StoredEntriesAreClampedOrFallBackToTheDefault) {
    auto fallback = SettingsController::GetDefaultTouchLayout(Controls::Tilt, TouchControlId::Brake);
    // A finite scale is what makes an entry count: without one, stored x and y are ignored and the
    // default is returned. Scale is held to 0.6 through 1.8, so 0.2 becomes 0.6 and 5 becomes 1.8.
    // Positions are held to 0 through 1 unless the layout is anchor relative, which is why -300
    // survives beside bottomRight. A missing coordinate reads as 0.5. Hit padding needs its four
    // sides, finite, in the order left, bottom, right, top; otherwise only the padding is dropped.
    const StoredCase cases[] = {
        {"no scale", [](const std::string& p) { PlayerPrefs::SetFloat(p + ".x", 0.2f); PlayerPrefs::SetFloat(p + ".y", 0.3f); },
         fallback},
        {"clamped", [](const std::string& p) {
             PlayerPrefs::SetFloat(p + ".x", 1.7f);
             PlayerPrefs::SetFloat(p + ".y", -0.5f);
             PlayerPrefs::SetFloat(p + ".scale", 0.2f);
         }, {true, {1.0f, 0.0f}, false, 0.6f, false, {}}},
        {"legacy anchor, big scale", [](const std::string& p) {
             PlayerPrefs::SetFloat(p + ".x", -300.0f);
             PlayerPrefs::SetFloat(p + ".scale", 5.0f);
             PlayerPrefs::SetInt(p + ".bottomRight", 1);
         }, {true, {-300.0f, 0.5f}, true, 1.8f, false, {}}},
        {"non-finite scale", [](const std::string& p) {
             PlayerPrefs::SetFloat(p + ".scale", std::numeric_limits<float>::infinity());
         }, fallback},
        {"hit padding", [](const std::string& p) {
             PlayerPrefs::SetFloat(p + ".scale", 1.0f);
             PlayerPrefs::SetFloat(p + ".hitLeft", 1.0f);
             PlayerPrefs::SetFloat(p + ".hitBottom", 2.0f);
             PlayerPrefs::SetFloat(p + ".hitRight", 3.0f);
             PlayerPrefs::SetFloat(p + ".hitTop", 4.0f);
         }, {true, {0.5f, 0.5f}, false, 1.0f, true, {1.0f, 2.0f, 3.0f, 4.0f}}},
        {"partial hit padding", [](const std::string& p) {
             PlayerPrefs::SetFloat(p + ".scale", 1.0f);
             PlayerPrefs::SetFloat(p + ".hitLeft", 1.0f);
             PlayerPrefs::SetFloat(p + ".hitTop", std::numeric_limits<float>::quiet_NaN());
         }, {true, {0.5f, 0.5f}, false, 1.0f, false, {}}},
    };
    for (const auto& c : cases) {
        // Entries left by one case would change the next: bottomRight from the legacy case would
        // make the hit padding case anchor relative.
        PlayerPrefs::DeleteAll();
        c.store("TouchLayoutV1.0.2");
        EXPECT_EQ(SettingsController::GetTouchLayout(Controls::Tilt, TouchControlId::Brake), c.expected) << c.name;
    }
}

TEST_F(TouchLayoutTest, StoringRoundTripsAndTheDefaultLeavesNoEntries) {
    TouchControlLayout layout{true, {-100.0f, 50.0f}, true, 1.2f, true, {1.0f, 2.0f, 3.0f, 4.0f}};
    // An entry under the legacy anchor name must be gone after a store, or it would sit beside the
    // newly written anchor entry.
    PlayerPrefs::SetInt("TouchLayoutV1.1.3.bottomRight", 0);
    SettingsController::SetTouchLayout(Controls::Analog, TouchControlId::Handbrake, layout);
    EXPECT_EQ(SettingsController::GetTouchLayout(Controls::Analog, TouchControlId::Handbrake), layout);
    EXPECT_FALSE(PlayerPrefs::Has("TouchLayoutV1.1.3.bottomRight"));
    // Storing again without a hit area has to delete the four padding entries written by the first
    // store, not just skip them.
    layout.customHitArea = false;
    layout.hitPadding = {};
    layout.scale = 9.0f;
    SettingsController::SetTouchLayout(Controls::Analog, TouchControlId::Handbrake, layout);
    EXPECT_EQ(StoredEntries("TouchLayoutV1.1.3."), 4);  // x, y, anchor, scale
    // Scale is clamped on writing too, so 9 is stored as 1.8.
    EXPECT_EQ(PlayerPrefs::GetFloat("TouchLayoutV1.1.3.scale"), 1.8f);
    // A layout equal to the default is represented by having no entries. The layout is then stored
    // once more so that the empty layout below also has something to clear.
    SettingsController::SetTouchLayout(Controls::Analog, TouchControlId::Handbrake,
                                       SettingsController::GetDefaultTouchLayout(Controls::Analog, TouchControlId::Handbrake));
    EXPECT_EQ(StoredEntries("TouchLayoutV1.1.3."), 0);
    SettingsController::SetTouchLayout(Controls::Analog, TouchControlId::Handbrake, layout);
    SettingsController::SetTouchLayout(Controls::Analog, TouchControlId::Handbrake, TouchControlLayout{});
    EXPECT_EQ(StoredEntries("TouchLayoutV1.1.3."), 0);
}

TEST_F(TouchLayoutTest, NonFiniteLayoutIsRefusedAndNothingStored) {
    // Only y is bad. The finite x and scale must not reach the store either, so the whole layout
    // has to be checked before the first write.
    TouchControlLayout layout{true, {0.5f, std::numeric_limits<float>::quiet_NaN()}, false, 1.0f, false, {}};
    try {
        SettingsController::SetTouchLayout(Controls::Tilt, TouchControlId::Left, layout);
        // Reached only if nothing was thrown; FAIL records the failure and returns from the test.
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Touch control layout must contain finite coordinates, scale and hit padding.");
    }
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
}

TEST_F(TouchLayoutTest, GamepadUsesTheLastTouchScheme) {
    PlayerPrefs::SetString("Controller", "SteeringWheel");
    // The stored controller has to be set before this step, which picks it up as the scheme that
    // Gamepad will share.
    SettingsController::RunStartupFirstStep(Phone(8000));
    TouchControlLayout layout{true, {0.25f, 0.75f}, false, 1.0f, false, {}};
    SettingsController::SetTouchLayout(Controls::Gamepad, TouchControlId::Brake, layout);
    // The gamepad layout lands under scheme 2, SteeringWheel, and nothing is written under
    // Gamepad's own number 3.
    EXPECT_TRUE(PlayerPrefs::Has("TouchLayoutV1.2.2.x"));
    EXPECT_FALSE(PlayerPrefs::Has("TouchLayoutV1.3.2.x"));
    EXPECT_EQ(SettingsController::GetTouchLayout(Controls::SteeringWheel, TouchControlId::Brake), layout);
    EXPECT_EQ(SettingsController::GetDefaultTouchLayout(Controls::Gamepad, TouchControlId::Brake),
              SettingsController::GetDefaultTouchLayout(Controls::SteeringWheel, TouchControlId::Brake));
}

TEST_F(TouchLayoutTest, OneTimeResetClearsTouchSchemesButNotTheGamepadOne) {
    // One entry each for schemes 0, 2 and 3. The second uses a two-digit control number and a
    // padding field, so the reset has to reach beyond the scale entries and the low control
    // numbers.
    PlayerPrefs::SetFloat("TouchLayoutV1.0.0.scale", 1.0f);
    PlayerPrefs::SetFloat("TouchLayoutV1.2.11.hitTop", 1.0f);
    PlayerPrefs::SetFloat("TouchLayoutV1.3.0.scale", 1.0f);
    SettingsController::ApplyTouchLayoutDefaultsOnce();
    EXPECT_FALSE(PlayerPrefs::Has("TouchLayoutV1.0.0.scale"));
    EXPECT_FALSE(PlayerPrefs::Has("TouchLayoutV1.2.11.hitTop"));
    EXPECT_TRUE(PlayerPrefs::Has("TouchLayoutV1.3.0.scale"));
    // An entry written after the first call must outlive the second, which shows that the reset
    // does its work once and does not wipe later edits.
    PlayerPrefs::SetFloat("TouchLayoutV1.0.0.scale", 1.0f);
    SettingsController::ApplyTouchLayoutDefaultsOnce();
    EXPECT_TRUE(PlayerPrefs::Has("TouchLayoutV1.0.0.scale"));
}

TEST_F(TouchLayoutTest, SavingLayoutsFlushesAndTellsListeners) {
    int saved = 0;
    auto handle = SettingsController::AddSettingsSaved([&] { ++saved; });
    SettingsController::SetTouchLayout(Controls::Tilt, TouchControlId::Left, {true, {0.1f, 0.2f}, false, 1.0f, false, {}});
    SettingsController::SaveTouchLayouts();
    // The second save comes after the listener is removed, so the count must stay at 1.
    SettingsController::RemoveSettingsSaved(handle);
    SettingsController::SaveTouchLayouts();
    EXPECT_EQ(saved, 1);
    // Reading the position after a reload shows that the save reached the file and not just
    // memory.
    ASSERT_TRUE(PlayerPrefs::Reload());
    EXPECT_EQ(SettingsController::GetTouchLayout(Controls::Tilt, TouchControlId::Left).position, engine::Vector2(0.1f, 0.2f));
}

}  // namespace
}  // namespace zephrin::testing
