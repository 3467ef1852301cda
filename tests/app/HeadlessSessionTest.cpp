#include "app/HeadlessSession.h"

#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace zephrin::app {
namespace {

// Each test runs in its own process (CTest), so the game's static state machines start fresh; the
// data folder is new, so the session begins as a first launch.
class HeadlessSessionRun : public ::testing::Test {
protected:
    HeadlessSessionRun() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::temp_directory_path() / (std::string("zephrin-session-") + info->name());
        std::filesystem::remove_all(dataDir);
        engine::DataFolder::SetOverride(dataDir);
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Input::AttachToEngine();
        engine::PlayerPrefs::OpenDefault();
    }
    ~HeadlessSessionRun() override {
        engine::World::Current().Reset();
        std::filesystem::remove_all(dataDir);
    }

    static SessionOptions Options(std::vector<RaceType> races) {
        SessionOptions options;
        options.races = std::move(races);
        options.driveSeconds = 4.0;
        options.print = false;
        return options;
    }

    // The names of the trail from `from` on, keeping only those listed in `keep`.
    static std::vector<std::string> Only(const StateTrail& trail, const std::vector<std::string>& keep,
                                         std::size_t from = 0) {
        std::vector<std::string> names;
        for (std::size_t i = from; i < trail.Entries().size(); ++i) {
            const std::string& name = trail.Entries()[i].name;
            if (std::find(keep.begin(), keep.end(), name) != keep.end()) {
                names.push_back(name);
            }
        }
        return names;
    }

    std::filesystem::path dataDir;
};

std::size_t IndexOf(const StateTrail& trail, std::string_view name, std::size_t from = 0) {
    for (std::size_t i = from; i < trail.Entries().size(); ++i) {
        if (trail.Entries()[i].name == name) {
            return i;
        }
    }
    return trail.Entries().size();
}

// The whole game headless: start-up, the first-launch tutorial race, the garage, then a race of each
// kind the garage offers, each left through the pause and end screens back to the garage.
TEST_F(HeadlessSessionRun, BootsPlaysARaceOfEachKindAndComesBackToTheGarage) {
    HeadlessSession session(Options(HeadlessSession::MenuRaceKinds()));
    const SessionSummary summary = session.Run();
    ASSERT_TRUE(summary.ok) << summary.failure;
    EXPECT_EQ(summary.launchCount, 1);
    EXPECT_EQ(summary.races.size(), HeadlessSession::MenuRaceKinds().size());
    EXPECT_EQ(summary.errorsLogged, 0u) << HeadlessSession::SummaryLine(summary);

    const StateTrail& trail = session.trail();
    // Start-up finishes before any state machine runs.
    const std::size_t finished = IndexOf(trail, "StartManager_Finished");
    ASSERT_LT(finished, trail.Entries().size());
    EXPECT_EQ(IndexOf(trail, "StateMenu_Activated"), IndexOf(trail, "StateMenu_Activated", finished));

    // Each race, from the garage's hand-over to the return: the race machine's states in order.
    const std::vector<std::string> spine = {
        "StateMenuExiting_Activated", "StateMenuExiting_Deactivated", "StateMenu_Deactivated",
        "StateRace_Activated",        "StateRaceLoading_Activated",   "StateRaceLoaded_Activated",
        "StateRaceIntro_Activated",   "StateRacePlay_Activated",      "StateRace_Deactivated",
        "StateMenu_Activated",        "StateMenuLoading_Activated",   "StateMenuIdle_Activated",
    };
    std::size_t from = IndexOf(trail, "StateMenuIdle_Activated");
    for (const SessionRace& race : summary.races) {
        const std::size_t next = IndexOf(trail, "StateMenuExiting_Activated", from);
        ASSERT_LT(next, trail.Entries().size()) << RaceTypeName(race.type);
        std::vector<std::string> seen = Only(trail, spine, next);
        seen.resize(std::min(seen.size(), spine.size()));
        EXPECT_EQ(seen, spine) << RaceTypeName(race.type);
        EXPECT_GT(race.playSeconds, 3.5) << RaceTypeName(race.type);
        EXPECT_GT(race.distanceM, 10) << RaceTypeName(race.type);
        from = IndexOf(trail, "StateMenuIdle_Activated", next);
    }
}

// A second launch opens the garage at once; with no race asked for the session ends there.
TEST_F(HeadlessSessionRun, SecondLaunchGoesStraightToTheGarage) {
    CryptoPlayerPrefs::SetInt("launchCountKey", 1);
    HeadlessSession session(Options({}));
    const SessionSummary summary = session.Run();
    ASSERT_TRUE(summary.ok) << summary.failure;
    EXPECT_EQ(summary.launchCount, 2);
    EXPECT_FALSE(summary.playedTutorial);
    EXPECT_EQ(IndexOf(session.trail(), "StateRace_Activated"), session.trail().Entries().size());
    const std::vector<std::string> start = {"StateMenu_Activated", "StateMenuLoading_Activated",
                                            "StateMenuLoading_TrafficSettingsSet", "StateMenuIdle_Activated"};
    EXPECT_EQ(Only(session.trail(), start), start);
    EXPECT_EQ(summary.errorsLogged, 0u);
}

TEST(SessionOptions, ReadsTheRacesAndTheDrive) {
    struct Case {
        std::vector<std::string_view> args;
        bool ok;
        std::vector<RaceType> races;
        bool list;
    };
    const Case cases[] = {
        {{}, true, {RaceType::FreeRide}, false},
        {{"--race", "TimeRace"}, true, {RaceType::TimeRace}, false},
        {{"--race", "Tandem,FreeRideNew"}, true, {RaceType::Tandem, RaceType::FreeRideNew}, false},
        {{"--race", "none"}, true, {}, false},
        {{"--race", "list"}, true, {RaceType::FreeRide}, true},
        {{"--race"}, true, {RaceType::FreeRide}, true},
        {{"--race", "Endurance"}, false, {}, false},  // not on the garage's race list
        {{"--race", "Drag"}, false, {}, false},
        {{"--race", "FreeRide,"}, true, {RaceType::FreeRide}, false},
        {{"--drive-seconds", "-1"}, false, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> args = c.args;
        SessionOptions options;
        bool list = false;
        std::string error;
        const bool ok = TakeSessionOptions(args, options, list, error);
        EXPECT_EQ(ok, c.ok) << (c.args.empty() ? "" : c.args.back());
        if (ok) {
            EXPECT_EQ(options.races, c.races);
            EXPECT_EQ(list, c.list);
            EXPECT_TRUE(args.empty());
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
}  // namespace zephrin::app
