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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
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
        options.driveSeconds = 4.0;  // the free rides; every other race runs to its finish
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
// kind the garage offers, each driven to its end (a free ride ended from the pause screen) and left
// through the end screen back to the garage, paid as its result says.
TEST_F(HeadlessSessionRun, BootsPlaysARaceOfEachKindToItsEndAndComesBackToTheGarage) {
    HeadlessSession session(Options(HeadlessSession::MenuRaceKinds()));
    const SessionSummary summary = session.Run();
    ASSERT_TRUE(summary.ok) << summary.failure;
    EXPECT_EQ(summary.launchCount, 1);
    EXPECT_TRUE(summary.playedTutorial);
    ASSERT_EQ(summary.races.size(), HeadlessSession::MenuRaceKinds().size());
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
        "StateRaceIntro_Activated",   "StateRacePlay_Activated",      "StateRacePostFinish_Activated",
        "StateRaceEnd_Activated",     "StateRaceExiting_Activated",   "StateRace_Deactivated",
        "StateMenu_Activated",        "StateMenuLoading_Activated",   "StateMenuIdle_Activated",
    };
    std::size_t from = IndexOf(trail, "StateMenuIdle_Activated");
    int32_t silver = summary.silverAtStart;
    int32_t gold = summary.goldAtStart;
    for (const SessionRace& race : summary.races) {
        const std::string kind(RaceTypeName(race.type));
        const std::size_t next = IndexOf(trail, "StateMenuExiting_Activated", from);
        ASSERT_LT(next, trail.Entries().size()) << kind;
        std::vector<std::string> seen = Only(trail, spine, next);
        seen.resize(std::min(seen.size(), spine.size()));
        EXPECT_EQ(seen, spine) << kind;
        EXPECT_GT(race.distanceM, 10) << kind;
        // A race with a finish ends by its rule with its result message, then the reward answer.
        const std::string resultMessage =
            "Race" + std::string(race.type == RaceType::FreeRideGMTest ? "FreeRideGM" : kind) + "Result";
        const std::size_t result = IndexOf(trail, resultMessage, next);
        const std::size_t reward = IndexOf(trail, resultMessage + "RewardCalculated", next);
        const std::size_t postFinish = IndexOf(trail, "StateRacePostFinish_Activated", next);
        EXPECT_LT(result, reward) << kind;
        EXPECT_EQ(race.endedByRule, HeadlessSession::EndsByRule(race.type)) << kind;
        if (race.endedByRule) {
            EXPECT_LT(result, postFinish) << kind;
            EXPECT_FALSE(race.result.empty()) << kind;
        } else {
            EXPECT_LT(reward, postFinish) << kind;  // a free ride is paid before it leaves the pause
        }
        silver += race.rewardSilver;
        gold += race.rewardGold;
        EXPECT_EQ(race.silver, silver) << kind;
        EXPECT_EQ(race.gold, gold) << kind;
        from = IndexOf(trail, "StateMenuIdle_Activated", next);
    }
    // The time race is driven at a steady 100 km/h: well inside its slowest rank's time.
    const auto timeRace = std::find_if(summary.races.begin(), summary.races.end(),
                                       [](const SessionRace& race) { return race.type == RaceType::TimeRace; });
    ASSERT_NE(timeRace, summary.races.end());
    EXPECT_EQ(timeRace->result, "Ok");
    EXPECT_FALSE(timeRace->rank.empty());
    EXPECT_GT(timeRace->rewardSilver, 0);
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

// The last "balance S silver, G gold" of a session's printed summary; (-1, -1) when there is none.
std::pair<int, int> PrintedBalance(const std::filesystem::path& output) {
    std::ifstream in(output);
    std::string line;
    std::pair<int, int> balance{-1, -1};
    while (std::getline(in, line)) {
        const std::size_t at = line.rfind("; balance ");
        if (line.rfind("session done", 0) == 0 && at != std::string::npos) {
            std::sscanf(line.c_str() + at, "; balance %d silver, %d gold", &balance.first, &balance.second);
        }
    }
    return balance;
}

// What a race pays is saved: a new process of the game opens the garage with the same balances.
TEST(HeadlessSessionRestart, TheRewardIsThereAfterTheGameIsStartedAgain) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zephrin-session-restart";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto run = [&dir](const std::string& races, const char* output) {
        const std::string command = std::string("\"") + ZEPHRIN_EXECUTABLE + "\" --headless --race " + races +
                                    " --drive-seconds 5 --data-dir \"" + (dir / "data").string() + "\" --assets \"" +
                                    ZEPHRIN_SOURCE_DIR "/assets\" > \"" + (dir / output).string() + "\" 2>&1";
        return std::system(command.c_str());
    };
    ASSERT_EQ(run("FreeRide", "first.txt"), 0);
    const std::pair<int, int> afterRace = PrintedBalance(dir / "first.txt");
    ASSERT_EQ(run("none", "second.txt"), 0);
    const std::pair<int, int> afterRestart = PrintedBalance(dir / "second.txt");
    EXPECT_GT(afterRace.first, 0);
    EXPECT_EQ(afterRestart, afterRace);
    std::filesystem::remove_all(dir);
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
