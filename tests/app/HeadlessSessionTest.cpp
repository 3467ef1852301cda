#include "app/HeadlessSession.h"

#include "camera/CamManager.h"
#include "camera/blur/WheelGeometryBlurCamera.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRecord.h"
#include "engine/scene/Find.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin::app {
namespace {

// The game's state machines and controllers are static and live for the process, as the game's do: a
// session can be played once per process. CTest runs each test in a process of its own; run by hand,
// only the first session test of the process plays and the others are skipped. The data folder is new,
// so the session begins as a first launch.
class HeadlessSessionRun : public ::testing::Test {
protected:
    void SetUp() override {
        static bool played = false;
        if (played) {
            GTEST_SKIP() << "a session was already played in this process; run the session tests through CTest";
        }
        played = true;
    }

    HeadlessSessionRun() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id keeps two test runs on one machine out of each other's folders.
        dataDir = std::filesystem::temp_directory_path() /
                  ("zephrin-session-" + name + "-" + std::to_string(::getpid()));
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

    // The names of the trail from `from` on, keeping only those listed in `keep`. Play resumed after
    // a car reset (a crash into traffic, say) counts once: the race's order is what is checked.
    static std::vector<std::string> Only(const StateTrail& trail, const std::vector<std::string>& keep,
                                         std::size_t from = 0) {
        std::vector<std::string> names;
        for (std::size_t i = from; i < trail.Entries().size(); ++i) {
            const std::string& name = trail.Entries()[i].name;
            const bool resumed = name == "StateRacePlay_Activated" && !names.empty() && names.back() == name;
            if (!resumed && std::find(keep.begin(), keep.end(), name) != keep.end()) {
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

// A first launch: start-up, then the tutorial race on the tutorial's road (driven to the end of its
// countdown), then the garage, as a fresh installation plays it.
TEST_F(HeadlessSessionRun, FirstLaunchPlaysTheTutorialRaceThenOpensTheGarage) {
    HeadlessSession session(Options({}));
    const SessionSummary summary = session.Run();
    ASSERT_TRUE(summary.ok) << summary.failure;
    EXPECT_EQ(summary.launchCount, 1);
    EXPECT_TRUE(summary.playedTutorial);
    EXPECT_EQ(summary.errorsLogged, 0u) << HeadlessSession::SummaryLine(summary);
    const std::vector<std::string> order = {
        "StartManager_Finished",      "Tutorial_RaceSelected",       "StateRace_Activated",
        "StateRaceLoading_Activated", "StateRaceLoaded_Activated",   "StateRaceIntro_Activated",
        "Tutorial_ControlsRequested", "StateRacePlay_Activated",     "RaceTutorialResult",
        "StateRacePostFinish_Activated", "StateRaceExiting_Activated", "StateRace_Deactivated",
        "StateMenu_Activated",        "StateMenuLoading_Activated",  "StateMenuIdle_Activated",
        "TutorialMessage",
    };
    EXPECT_EQ(Only(session.trail(), order), order);
}

// From the garage, one race of each kind the garage offers: driven to its end (a free ride ended from
// the pause screen), paid as its result says, and left through the end screen back to the garage. Each
// kind is its own process, so the kinds run side by side.
class HeadlessSessionRace : public HeadlessSessionRun, public ::testing::WithParamInterface<RaceType> {};

TEST_P(HeadlessSessionRace, GoesFromTheGarageToTheRaceAndItsEndAndBack) {
    CryptoPlayerPrefs::SetInt("launchCountKey", 1);  // the tutorial was played
    HeadlessSession session(Options({GetParam()}));
    const SessionSummary summary = session.Run();
    ASSERT_TRUE(summary.ok) << summary.failure;
    ASSERT_EQ(summary.races.size(), 1u);
    EXPECT_EQ(summary.errorsLogged, 0u) << HeadlessSession::SummaryLine(summary);
    const SessionRace& race = summary.races.front();
    const std::string kind(RaceTypeName(race.type));

    // The garage at start-up, then the race machine's states in order, then the garage again.
    const StateTrail& trail = session.trail();
    const std::vector<std::string> spine = {
        "StateMenu_Activated",        "StateMenuLoading_Activated",    "StateMenuIdle_Activated",
        "StateMenuSelectRace_Activated", "StateMenuExiting_Activated",
        "StateMenuExiting_Deactivated", "StateMenu_Deactivated",        "StateRace_Activated",
        "StateRaceLoading_Activated", "StateRaceLoaded_Activated",     "StateRaceIntro_Activated",
        "StateRacePlay_Activated",    "StateRacePostFinish_Activated", "StateRaceEnd_Activated",
        "StateRaceReplay_Activated",  "StateRaceReplay_Deactivated",   "StateRaceEnd_Activated",
        "StateRaceExiting_Activated", "StateRace_Deactivated",         "StateMenu_Activated",
        "StateMenuLoading_Activated", "StateMenuIdle_Activated",
    };
    EXPECT_EQ(Only(trail, spine), spine);
    EXPECT_GT(race.distanceM, 10);

    // From the end screen the replay was watched and sought half-way: the car stood where the
    // recording had it then, on the rebuilt road, and the replay played on from there.
    ASSERT_TRUE(race.replayWatched);
    EXPECT_GE(race.replaySeconds, race.playSeconds);  // the whole drive, the intro before it too
    EXPECT_NEAR(race.replaySeekAt, 0.5 * race.replaySeconds, 0.05);
    EXPECT_GT(race.replaySeekRoadM, 1.0);
    EXPECT_LT(race.replaySeekMissM, 0.01);
    EXPECT_NEAR(race.replayPlayedOn, 1.0, 0.05);

    // A race with a finish ends by its rule with its result message, before the post-finish; a free
    // ride is paid from the pause screen before it leaves it. The reward answer follows the result.
    const std::string resultMessage =
        "Race" + std::string(race.type == RaceType::FreeRideGMTest ? "FreeRideGM" : kind) + "Result";
    const std::size_t result = IndexOf(trail, resultMessage);
    const std::size_t reward = IndexOf(trail, resultMessage + "RewardCalculated");
    const std::size_t postFinish = IndexOf(trail, "StateRacePostFinish_Activated");
    ASSERT_LT(reward, trail.Entries().size());
    EXPECT_LT(result, reward);
    EXPECT_EQ(race.endedByRule, HeadlessSession::EndsByRule(race.type));
    if (race.endedByRule) {
        EXPECT_LT(result, postFinish);
        EXPECT_FALSE(race.result.empty());
    } else {
        EXPECT_LT(reward, postFinish);
        EXPECT_GT(race.rewardSilver, 0);  // distance alone pays a free ride
    }
    EXPECT_EQ(race.silver, summary.silverAtStart + race.rewardSilver);
    EXPECT_EQ(race.gold, summary.goldAtStart + race.rewardGold);
    if (race.type == RaceType::TimeRace) {
        // Driven by the AI driver at a racing pace: well inside the slowest rank's time.
        EXPECT_EQ(race.result, "Ok");
        EXPECT_FALSE(race.rank.empty());
        EXPECT_GT(race.rewardSilver, 0);
    }
    if (race.type == RaceType::OpponentRace) {
        // The opponents drove the race: each has its distance from the player, and the place counts
        // those ahead of it.
        ASSERT_FALSE(race.opponentGaps.empty());
        const auto ahead = std::count_if(race.opponentGaps.begin(), race.opponentGaps.end(),
                                         [](float gap) { return gap > 0.0f; });
        EXPECT_EQ(race.place, 1 + ahead);
    } else if (race.type == RaceType::SinglePlayer || race.type == RaceType::Tandem ||
               race.type == RaceType::TimeRace) {
        EXPECT_EQ(race.place, 0) << "no AI opponents in this race";
    }
    if (race.type == RaceType::Tandem) {
        // The partner is the built-in recording, driven beside the player to the end.
        EXPECT_GT(race.ghostFrames, 30 * 60);
        EXPECT_GE(race.ghostGapM, 0.0f);
        EXPECT_TRUE(race.replayGhost) << "the replay shows the partner too";
    } else if (race.type == RaceType::SinglePlayer) {
        // A first run has no ghost to race; the player saves this one from the end screen.
        EXPECT_EQ(race.ghostFrames, 0);
        EXPECT_TRUE(std::filesystem::exists(race.ghostSavedPath)) << race.ghostSavedPath;
        EXPECT_GT(race.ghostSavedBytes, 0u);
    } else {
        EXPECT_EQ(race.ghostFrames, 0);
        EXPECT_TRUE(race.ghostSavedPath.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HeadlessSessionRace, ::testing::ValuesIn(HeadlessSession::MenuRaceKinds()),
                         [](const ::testing::TestParamInfo<RaceType>& kind) {
                             return std::string(RaceTypeName(kind.param));
                         });

// A second launch opens the garage at once; with no race asked for the session ends there.
// Endurance is raced from the events screen: the race leaves the menu from there, the event's
// attempt is spent, and the pool's opponents come onto the road ahead of the player.
TEST_F(HeadlessSessionRun, AnEnduranceEventIsRacedFromTheEventsScreenWithItsOpponents) {
    CryptoPlayerPrefs::SetInt("launchCountKey", 1);
    SessionOptions options = Options({RaceType::Endurance});
    options.raceLimitSeconds = 30.0;  // ended from the pause after half a minute of play
    HeadlessSession session(options);
    const SessionSummary summary = session.Run();
    ASSERT_TRUE(summary.ok) << summary.failure;
    ASSERT_EQ(summary.races.size(), 1u);
    EXPECT_EQ(summary.errorsLogged, 0u) << HeadlessSession::SummaryLine(summary);
    const SessionRace& race = summary.races.front();
    EXPECT_EQ(race.type, RaceType::Endurance);
    const std::vector<std::string> spine = {
        "StateMenuIdle_Activated", "StateMenuEvents_Activated", "StateMenuExiting_Activated",
        "StateRace_Activated",     "StateRacePlay_Activated",   "StateRaceExiting_Activated",
        "StateMenuIdle_Activated",
    };
    EXPECT_EQ(Only(session.trail(), spine), spine);
    EXPECT_GT(race.distanceM, 100);
    EXPECT_GT(race.mostOpponents, 0) << "the endurance pool's opponents drove";
}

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

/// Renders the main camera in each frame of play, as a windowed backend would, and counts what the
/// wheel blur's command list drew in the frames it had spinning wheels to draw.
class MainCameraFrames : public SessionHooks {
public:
    void OnPlayFrame(const SessionRace& /*race*/) override {
        auto* director = engine::FindObjectOfType<CamManager>();
        if (director == nullptr || !director->Cam) {
            return;
        }
        director->Cam->Render();
        int32_t draws = 0;
        for (const engine::RenderRecord& record : director->Cam->lastFrame()) {
            if (record.phase == engine::RenderRecord::Phase::CommandList &&
                record.listName == WheelGeometryBlurCamera::kCommandListName &&
                record.kind == engine::RenderRecord::Kind::Draw) {
                ++draws;
            }
        }
        ++frames;
        if (draws > 0) {
            ++blurredFrames;
            mostBlurDraws = std::max(mostBlurDraws, draws);
        }
    }
    std::string PlayLine(const SessionRace& /*race*/) override { return {}; }
    void OnRaceDriven(const SessionRace& /*race*/) override {}

    int32_t frames = 0;
    int32_t blurredFrames = 0;
    int32_t mostBlurDraws = 0;
};

// Once the car is rolling, each race frame of the main camera draws the four rims blurred: the
// shaders come from the packaged list, the rims and their sources from the car's template.
TEST_F(HeadlessSessionRun, ARaceFrameDrawsTheSpinningWheelsThroughTheWheelBlur) {
    CryptoPlayerPrefs::SetInt("launchCountKey", 1);
    MainCameraFrames camera;
    SessionOptions options = Options({RaceType::FreeRide});
    options.hooks = &camera;
    HeadlessSession session(options);
    const SessionSummary summary = session.Run();
    ASSERT_TRUE(summary.ok) << summary.failure;
    EXPECT_EQ(summary.errorsLogged, 0u) << HeadlessSession::SummaryLine(summary);
    ASSERT_GT(camera.frames, 60);
    EXPECT_GT(camera.blurredFrames, camera.frames / 4) << "the car drives off and its wheels spin";
    // Per rim: several colour and depth samples, then its final depth.
    EXPECT_GE(camera.mostBlurDraws, 4 * 3);
}

// Between two free rides the player buys the car's next engine and another paint with the balance
// the first ride left: the second ride's car has the stronger engine (more power, a higher top speed)
// and the new paint, and the till charged exactly their prices.
TEST_F(HeadlessSessionRun, TheNextRaceDrivesTheEngineAndPaintBoughtAfterTheLastOne) {
    CryptoPlayerPrefs::SetInt("launchCountKey", 1);
    SessionOptions options = Options({RaceType::FreeRide, RaceType::FreeRide});
    options.shopBetweenRaces = true;
    options.watchReplay = false;
    HeadlessSession session(options);
    const SessionSummary summary = session.Run();
    ASSERT_TRUE(summary.ok) << summary.failure;
    EXPECT_EQ(summary.errorsLogged, 0u) << HeadlessSession::SummaryLine(summary);
    ASSERT_EQ(summary.races.size(), 2u);
    const SessionRace& first = summary.races[0];
    const SessionRace& second = summary.races[1];
    EXPECT_EQ(first.bought, (std::vector<std::string>{"KestrelEngineSport", "CarKestrelPaintRed"}));
    EXPECT_TRUE(second.bought.empty()) << "no shopping after the last race";
    EXPECT_EQ(first.silverAfterShop, first.silver - 12000 - 1500);
    EXPECT_EQ(second.silver, first.silverAfterShop + second.rewardSilver);

    EXPECT_GT(first.carPower, 0);
    EXPECT_GT(second.carPower, first.carPower);
    EXPECT_GT(second.carTopSpeedKmh, first.carTopSpeedKmh);
    EXPECT_EQ(first.carPaint, "PaintWhite");
    EXPECT_EQ(second.carPaint, "PaintRed");

    // The purchases went through the screens: the tuning screen, the engine bought and charged, then
    // the customization screen and the paint, and back to the idle garage before the next race.
    const std::vector<std::string> shop = {
        "StateMenuIdle_Activated",         "StateMenuTuningEngine_Activated",
        "CurrencyPurchaseService_EngineBought", "CurrencyPurchaseService_Charged",
        "StateMenuCustomization_Activated", "CurrencyPurchaseService_CustomizationItemBought",
        "StateMenuIdle_Activated",         "StateMenuSelectRace_Activated",
        "StateRace_Activated",             "StateMenuIdle_Activated",
    };
    EXPECT_EQ(Only(session.trail(), shop, IndexOf(session.trail(), "StateRace_Deactivated")), shop);
    // The summary tells the two cars apart.
    const std::string line = HeadlessSession::SummaryLine(summary);
    EXPECT_NE(line.find(engine::Format("car {0} power", second.carPower)), std::string::npos) << line;
    EXPECT_NE(line.find("then bought KestrelEngineSport CarKestrelPaintRed"), std::string::npos) << line;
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

// Launches of the game that share one data folder, as a player's restarts do; each launch prints
// into a file of its own, and the folder goes when the test ends.
class GameLaunches {
public:
    explicit GameLaunches(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~GameLaunches() { std::filesystem::remove_all(dir_); }
    GameLaunches(const GameLaunches&) = delete;
    GameLaunches& operator=(const GameLaunches&) = delete;

    /// Runs `zephrin --headless <arguments>` on the shared data folder, printing into `output`.
    int Run(const std::string& arguments, const char* output) const {
        const std::string command = std::string("\"") + ZEPHRIN_EXECUTABLE + "\" --headless " + arguments +
                                    " --data-dir \"" + (dir_ / "data").string() + "\" --assets \"" +
                                    ZEPHRIN_SOURCE_DIR "/assets\" > \"" + File(output).string() + "\" 2>&1";
        return std::system(command.c_str());
    }
    std::filesystem::path File(const char* output) const { return dir_ / output; }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// What a race pays is saved: a new process of the game opens the garage with the same balances.
TEST(HeadlessSessionRestart, TheRewardIsThereAfterTheGameIsStartedAgain) {
    const GameLaunches launches("zephrin-session-restart");
    const auto run = [&launches](const std::string& races, const char* output) {
        return launches.Run("--race " + races + " --drive-seconds 5", output);
    };
    ASSERT_EQ(run("FreeRide", "first.txt"), 0);
    const std::pair<int, int> afterRace = PrintedBalance(launches.File("first.txt"));
    ASSERT_EQ(run("none", "second.txt"), 0);
    const std::pair<int, int> afterRestart = PrintedBalance(launches.File("second.txt"));
    EXPECT_GT(afterRace.first, 0);
    EXPECT_EQ(afterRestart, afterRace);
}

// The first printed line of `path` that starts (after its indent) with `head`; empty when none.
std::string PrintedLine(const std::filesystem::path& path, std::string_view head) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, head.size(), head) == 0) {
            return line.substr(start);
        }
    }
    return {};
}

// Every printed line of `path` that starts (after its indent) with `head`, without the head.
std::vector<std::string> PrintedLines(const std::filesystem::path& path, std::string_view head) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, head.size(), head) == 0) {
            lines.push_back(line.substr(start + head.size()));
        }
    }
    return lines;
}

// Printed lines and log lines sent to one file stay whole: a log line that cut a printed line in two
// would hide it from anything reading the output line by line.
TEST(HeadlessSessionOutput, LogLinesNeverLandInsideAPrintedLine) {
    const GameLaunches launches("zephrin-session-output");
    ASSERT_EQ(launches.Run("--ai-sandbox --km 1 --seed 15001", "sandbox.txt"), 0);
    std::ifstream in(launches.File("sandbox.txt"));
    int lines = 0;
    int logLines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        for (const char* mark : {"[Info] ", "[Warning] ", "[Error] "}) {
            const std::size_t at = line.find(mark);
            EXPECT_TRUE(at == 0 || at == std::string::npos) << "line " << lines + 1 << ": " << line;
            logLines += at == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(lines, 50);
    EXPECT_GT(logLines, 0);
}

// An event raced from the events screen keeps its spent attempt and outcome: a new process of the
// game lists the same event as the race left it, and the balances the race paid.
TEST(HeadlessSessionRestart, TheRacedEventAndTheBalancesAreThereAfterTheGameIsStartedAgain) {
    const GameLaunches launches("zephrin-session-event-restart");
    const auto run = [&launches](const char* races, const char* output) {
        return launches.Run(std::string("--race ") + races, output);
    };
    ASSERT_EQ(run("event", "first.txt"), 0);
    const std::vector<std::string> raced = PrintedLines(launches.File("first.txt"), "event raced: ");
    ASSERT_EQ(raced.size(), 1u);
    EXPECT_NE(raced.front().find(": 1 of "), std::string::npos) << raced.front();
    const std::vector<std::string> before = PrintedLines(launches.File("first.txt"), "event listed: ");
    ASSERT_FALSE(before.empty());
    EXPECT_NE(before.front().find(": 0 of "), std::string::npos) << before.front();
    EXPECT_EQ(raced.front().substr(0, raced.front().find(':')), before.front().substr(0, before.front().find(':')))
        << "the first event of the list was raced";

    ASSERT_EQ(run("none", "second.txt"), 0);
    const std::vector<std::string> after = PrintedLines(launches.File("second.txt"), "event listed: ");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.front(), raced.front());
    for (std::size_t i = 1; i < after.size(); ++i) {
        EXPECT_EQ(after[i], before[i]) << "the other events are untouched";
    }
    EXPECT_EQ(PrintedBalance(launches.File("second.txt")), PrintedBalance(launches.File("first.txt")));
}

// One event raced from the events screen and one travel race on the global map: a new process of
// the game lists the event as the race left it, stands the player on the point the travel race
// reached (visited, with its road), and shows the balances both races paid.
TEST(HeadlessSessionRestart, TheEventTheTravelRaceAndTheBalancesAreThereAfterTheGameIsStartedAgain) {
    const GameLaunches launches("zephrin-session-map-restart");
    const auto run = [&launches](const char* races, const char* output) {
        return launches.Run(std::string("--race ") + races, output);
    };
    ASSERT_EQ(run("event,map", "first.txt"), 0);
    const std::vector<std::string> raced = PrintedLines(launches.File("first.txt"), "event raced: ");
    ASSERT_EQ(raced.size(), 1u);
    const std::vector<std::string> travel = PrintedLines(launches.File("first.txt"), "map travel: ");
    ASSERT_EQ(travel.size(), 1u);
    // "PointHarbour -> PointPier by RoadHarbourPier (GM 1.01), now at PointPier"
    const std::string& line = travel.front();
    const std::string from = line.substr(0, line.find(' '));
    const std::string to = line.substr(line.find("-> ") + 3, line.find(" by ") - line.find("-> ") - 3);
    const std::string road = line.substr(line.find(" by ") + 4, line.find(" (") - line.find(" by ") - 4);
    EXPECT_NE(from, to);
    EXPECT_EQ(line.substr(line.find("now at ") + 7), to) << "the travel race reached its point";
    const std::vector<std::string> mapBefore = PrintedLines(launches.File("first.txt"), "map at: ");
    ASSERT_EQ(mapBefore.size(), 1u);
    EXPECT_EQ(mapBefore.front().substr(0, mapBefore.front().find(',')), from);

    ASSERT_EQ(run("none", "second.txt"), 0);
    const std::vector<std::string> mapAfter = PrintedLines(launches.File("second.txt"), "map at: ");
    ASSERT_EQ(mapAfter.size(), 1u);
    const std::string& at = mapAfter.front();
    EXPECT_EQ(at.substr(0, at.find(',')), to) << at;
    const std::string visited = at.substr(at.find("visited ") + 8, at.find(", roads") - at.find("visited ") - 8);
    EXPECT_NE((" " + visited + " ").find(" " + from + " "), std::string::npos) << at;
    EXPECT_NE((" " + visited + " ").find(" " + to + " "), std::string::npos) << at;
    EXPECT_NE(at.find("roads " + road), std::string::npos) << at;
    const std::vector<std::string> listed = PrintedLines(launches.File("second.txt"), "event listed: ");
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), raced.front());
    EXPECT_EQ(PrintedBalance(launches.File("second.txt")), PrintedBalance(launches.File("first.txt")));
}

// A single-player race's ghost is saved from the end screen, and the next launch of the game drives
// the same race against it: the ghost it loads is the file the first run wrote, frame for frame.
TEST(HeadlessSessionGhost, TheNextLaunchRacesAgainstTheGhostTheLastOneSaved) {
    const GameLaunches launches("zephrin-session-ghost");
    const auto run = [&launches](const char* output) { return launches.Run("--race SinglePlayer", output); };
    ASSERT_EQ(run("first.txt"), 0);
    EXPECT_EQ(PrintedLine(launches.File("first.txt"), "no ghost:"), "no ghost: the race is driven alone");
    const std::string saved = PrintedLine(launches.File("first.txt"), "ghost saved: ");
    char path[512] = {};
    unsigned long long bytes = 0;
    int frames = 0;
    ASSERT_EQ(std::sscanf(saved.c_str(), "ghost saved: %511[^,], %llu bytes, %d frames", path, &bytes, &frames), 3)
        << saved;
    EXPECT_EQ(std::filesystem::path(path).parent_path(), launches.Dir() / "data" / "persistent" / "Zizi");
    EXPECT_EQ(std::filesystem::file_size(path), bytes);
    EXPECT_GT(frames, 30 * 60);  // a race of a minute or more at 30 samples a second

    ASSERT_EQ(run("second.txt"), 0);
    const std::string loaded = PrintedLine(launches.File("second.txt"), "ghost loaded: ");
    EXPECT_EQ(loaded.rfind("ghost loaded: " + std::string(path) + ", " + std::to_string(frames) + " frames (", 0), 0u)
        << loaded;
    // The replay of that race shows the ghost again; the first race's had none.
    EXPECT_NE(PrintedLine(launches.File("second.txt"), "replay: ").find(" with the ghost,"), std::string::npos);
    EXPECT_EQ(PrintedLine(launches.File("first.txt"), "replay: ").find(" with the ghost"), std::string::npos);
    EXPECT_NE(PrintedLine(launches.File("first.txt"), "replay: "), "");
    // The ghost drove the same road beside the player: nearer to it at the end than to the start.
    const std::string race = PrintedLine(launches.File("second.txt"), "SinglePlayer on ");
    const std::size_t at = race.find("; the ghost ");
    int driven = 0;
    ASSERT_NE(at, std::string::npos) << race;
    ASSERT_EQ(std::sscanf(race.c_str() + race.find(" s played, "), " s played, %d m", &driven), 1) << race;
    EXPECT_LT(std::stof(race.substr(at + 12)), 0.5f * static_cast<float>(driven)) << race;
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
        {{"--race", "Endurance,OpponentRace"}, true, {RaceType::Endurance, RaceType::OpponentRace}, false},
        {{"--race", "event"}, true, {}, false},
        {{"--race", "FreeRide,event"}, true, {RaceType::FreeRide}, false},
        {{"--race", "event,map"}, true, {}, false},
        {{"--race", "map"}, true, {}, false},
        {{"--race", "Tutorial"}, false, {}, false},  // played only on a first launch
        {{"--race", "Drag"}, false, {}, false},
        {{"--race", "FreeRide,"}, true, {RaceType::FreeRide}, false},
        {{"--drive-seconds", "-1"}, false, {}, false},
        {{"--shop", "--race", "FreeRide,TimeRace"}, true, {RaceType::FreeRide, RaceType::TimeRace}, false},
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
            EXPECT_EQ(options.firstEvent, c.args.size() > 1 && c.args[1].find("event") != std::string_view::npos);
            EXPECT_EQ(options.shopBetweenRaces, !c.args.empty() && c.args.front() == "--shop");
            EXPECT_EQ(options.mapTravel, c.args.size() > 1 && c.args[1].find("map") != std::string_view::npos);
            EXPECT_EQ(list, c.list);
            EXPECT_TRUE(args.empty());
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
}  // namespace zephrin::app
