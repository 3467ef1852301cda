/*
 * Decides what follows the boot, driven by two DataRouter messages. The end-of-boot message brings
 * the launch count, which leads either to the tutorial race or to the menu through the replaceable
 * exits. The idle-menu message comes later and uses the stored count and the context's race type
 * to decide whether to publish the tutorial message. The state is shared by the static methods and
 * lives in this file's unnamed namespace, so Initialize has to run before either message can have
 * an effect.
 */
#include "flow/startup/Tutorial.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "flow/menu/StateMenu.h"
#include "flow/race/StateRace.h"

#include <utility>

namespace zephrin {

namespace {

constexpr std::string_view kTutorialMessageKey = "TutorialMessage1";

GameContext* context_ = nullptr;
int32_t launchCount_ = 0;

Tutorial::Exits DefaultExits() {
    return {[] { StateRace::Activate(); }, [] { StateMenu::Activate(false); }};
}

Tutorial::Exits exits_ = DefaultExits();

}  // namespace

// Only the address is kept, so the context must outlive the subscriptions or be dropped through
// ResetForTests.
void Tutorial::Initialize(GameContext& context) {
    context_ = &context;
    DataRouter::Subscribe(DataType::StartManager_Finished,
                          ObserverCallback::Bind<&Tutorial::StartManager_Finished>());
    DataRouter::Subscribe(DataType::StateMenuIdle_Activated,
                          ObserverCallback::Bind<&Tutorial::OnMenuIdleActivated>());
}

int32_t Tutorial::LaunchCount() {
    return launchCount_;
}

// An empty member falls back to the default, not to the exit set earlier, so both exits stay
// callable: passing only startRace puts openMenu back to StateMenu::Activate(false).
void Tutorial::SetExits(Exits exits) {
    Exits defaults = DefaultExits();
    exits_.startRace = exits.startRace ? std::move(exits.startRace) : std::move(defaults.startRace);
    exits_.openMenu = exits.openMenu ? std::move(exits.openMenu) : std::move(defaults.openMenu);
}

void Tutorial::ResetForTests() {
    DataRouter::Unsubscribe(DataType::StartManager_Finished,
                            ObserverCallback::Bind<&Tutorial::StartManager_Finished>());
    DataRouter::Unsubscribe(DataType::StateMenuIdle_Activated,
                            ObserverCallback::Bind<&Tutorial::OnMenuIdleActivated>());
    context_ = nullptr;
    launchCount_ = 0;
    exits_ = DefaultExits();
}

void Tutorial::StartManager_Finished() {
    // Stored before the choice because OnMenuIdleActivated reads it later.
    launchCount_ = DataRouter::GetData<int32_t>(DataType::StartManager_Finished);
    // The race is tried only when the count is exactly 1; if it cannot start, control falls
    // through to the menu, so one exit is called either way.
    if (launchCount_ == 1 && StartTutorialRace()) {
        return;
    }
    exits_.openMenu();
}

// The tutorial race drives the tutorial's global-map road; without that level the menu opens.
bool Tutorial::StartTutorialRace() {
    if (context_ == nullptr) {
        return false;
    }
    // Without tutorial settings the key is empty and takes the same lookup; a missing or null
    // entry is logged and refused before the context is changed.
    const std::string key =
        context_->TutorialSettings ? context_->TutorialSettings->freeRideGM : std::string();
    const auto found = context_->FreeRideGMDataByKey.find(key);
    if (found == context_->FreeRideGMDataByKey.end() || !found->second) {
        engine::Log::Error("Tutorial.StartManager_Finished: freeRideGM level not found " + key);
        return false;
    }
    // Level and race type are set before the publish and the exit, so whatever reacts to either
    // already sees the tutorial race selected.
    context_->FreeRideGMData = found->second;
    context_->RaceType = RaceType::Tutorial;
    DataRouter::Publish(DataType::Tutorial_RaceSelected, 0);
    exits_.startRace();
    return true;
}

void Tutorial::OnMenuIdleActivated() {
    // The stored flag is read last, after the cheap tests; a key never written reads as 0, which
    // means not shown yet.
    if (launchCount_ != 1 || context_ == nullptr || context_->RaceType != RaceType::Tutorial ||
        CryptoPlayerPrefs::GetInt(kTutorialMessageKey, 0) != 0) {
        return;
    }
    DataRouter::Publish(DataType::TutorialMessage, 1);
    CryptoPlayerPrefs::SetInt(kTutorialMessageKey, 1);
}

}  // namespace zephrin
