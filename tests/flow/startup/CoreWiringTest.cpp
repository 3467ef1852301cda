/*
 * Checks that the wiring functions connect the lower layers to the stores and streams they cannot
 * reach themselves. One test writes through the core helpers and reads through the data classes,
 * and the other way round; the second lets a car's sparks arrive as replay events. The wiring is
 * static state, so whatever a test installs has to be taken out again before the next test.
 */
#include "flow/startup/CoreWiring.h"

#include "car/CarEffectsReplay.h"
#include "car/CarRaceView.h"

#include "core/common/CommonUtils.h"
#include "core/common/ProgressIntStore.h"
#include "core/components/UserSettingsView.h"
#include "core/messages/DataRouter.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings/SettingsController.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "replay/ReplaySoundEvents.h"

#include <vector>

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// Closes the preferences and resets the settings and the router on both sides of each test.
class CoreWiringTest : public ::testing::Test {
protected:
    CoreWiringTest() {
        engine::PlayerPrefs::Close();
        SettingsController::ResetForTests();
        DataRouter::ResetForTests();
    }
    ~CoreWiringTest() override {
        // Null hooks undo WireCoreToData, so a later test does not start with the wiring in place.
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

    // The value has 7 in its upper 32 bits and 5 in its lower ones, so each half can be recognised
    // under its own key.
    CommonUtils::SaveLongSplit((int64_t{7} << 32) + 5, "W_low", "W_high");
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("W_low"), 5);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("W_high"), 7);
    // Changing one half directly in the store and reading the whole value back proves that loading
    // goes through the same store as saving.
    CryptoPlayerPrefs::SetInt("W_high", 9);
    EXPECT_EQ(CommonUtils::LoadLongSplit("W_low", "W_high"), (int64_t{9} << 32) + 5);

    SettingsController::SetSteeringSensitivity(Controls::Analog, 1.5f);
    // A different tilt value, written last, shows that the view returns the analog setting and not
    // merely the latest one.
    SettingsController::SetSteeringSensitivity(Controls::Tilt, 0.5f);
    EXPECT_EQ(UserSettingsView::AnalogSteeringSensitivity(), 1.5f);
    SettingsController::RunStartupSecondStep();
    DataRouter::Publish(DataType::UI_Settings_Sound, false);
    // The controller itself must be off first; otherwise the view's answer would prove nothing
    // about the wiring.
    ASSERT_FALSE(SettingsController::Sound());
    EXPECT_FALSE(UserSettingsView::Sound());
}

TEST_F(CoreWiringTest, TheCarsSparksReachTheReplaysEffectStream) {
    engine::TestWorld world{0.02};
    WireCarToRace();
    std::vector<ReplaySoundEvents::Event> recorded;
    const auto token = ReplaySoundEvents::Recorded::Subscribe([&](const ReplaySoundEvents::Event& e) { recorded.push_back(e); });
    engine::GameObject& sparks = engine::GameObject::Create("Sparks");
    auto& particles = sparks.AddComponent<engine::ParticleSystem>();
    CarEffectsReplay::RecordCollisionEffect(sparks, particles, {1.0f, 0.0f, 0.0f}, 0.15f, nullptr);
    CarEffectsReplay::RecordParticles(sparks, particles);
    // One event from each of the two record calls above.
    EXPECT_EQ(recorded.size(), 2u);
    EXPECT_FALSE(CarEffectsReplay::IsPlayingBack());
    // The callback holds a reference to the local vector, so it must be gone before the test
    // returns.
    ReplaySoundEvents::Recorded::Unsubscribe(token);
    // WireCarToRace is undone here because the fixture's destructor clears only the core hooks.
    CarEffectsReplay::Install(nullptr, nullptr, nullptr);
    CarRaceView::Install(nullptr, nullptr, nullptr);
}

}  // namespace
}  // namespace zephrin
