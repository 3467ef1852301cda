/*
 * Exercises saved games kept as files in a folder, from sign-in through open, read and commit, and
 * on to what happens when a file is damaged. The helpers start a request, drain MainThreadQueue
 * and hand back what the callback received, so tests read as plain sequential code. An open yields
 * metadata whose handle is needed to read or commit, and a commit uses that handle up, so a test
 * opens again before each further save. Instances made by Make share only the folder, which lets a
 * second one stand for a restart.
 */
#include "engine/log/Log.h"
#include "engine/platform/GameServicesLocal.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
#include "tests/engine/storage/JsonDamage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

/// Local game services over a fresh folder, with a fixed clock; every request is completed by
/// draining the main-thread queue, as the frame would.
class GameServicesLocalTest : public ::testing::Test {
protected:
    // The folder is named after the test, so tests do not share files, and it is removed first in
    // case an earlier run ended before TearDown. Saves go one level deeper, which leaves room in
    // root_ to notice a file written outside them. The saves folder itself is not created here.
    void SetUp() override {
        MainThreadQueue::Clear();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() / (std::string("zephrin-gamesvc-") + info->name());
        std::filesystem::remove_all(root_);
        folder_ = root_ / "saves";
    }
    void TearDown() override {
        MainThreadQueue::Clear();
        std::filesystem::remove_all(root_);
    }

    GameServicesLocal Make() {
        GameServicesLocal::Options options;
        options.folder = folder_;
        // A constant clock lets a test compare the stored modification time exactly.
        options.nowUnixMs = [] { return int64_t{1'650'000'000'123}; };
        return GameServicesLocal(options);
    }

    static void SignIn(GameServicesLocal& services) {
        services.Authenticate([](GameServicesStatus) {});
        MainThreadQueue::Drain();
    }

    static std::pair<GameServicesStatus, std::optional<SavedGameMetadata>> Open(GameServicesLocal& services,
                                                                                const std::string& name) {
        // Starting from an error means that a completion that never arrives cannot pass for a
        // success. The drain below must come before the return, since the callback writes to this
        // local by reference.
        std::pair<GameServicesStatus, std::optional<SavedGameMetadata>> result{
            GameServicesStatus::InternalError, {}};
        services.OpenSavedGame(name, SavedGameSource::NetworkOnly, {}, [&](auto status, auto metadata) {
            result = {status, std::move(metadata)};
        });
        MainThreadQueue::Drain();
        return result;
    }

    static std::pair<GameServicesStatus, std::vector<uint8_t>> Read(GameServicesLocal& services,
                                                                    const SavedGameMetadata& game) {
        std::pair<GameServicesStatus, std::vector<uint8_t>> result{GameServicesStatus::InternalError, {}};
        services.ReadSavedGame(game, [&](auto status, auto data) { result = {status, std::move(data)}; });
        MainThreadQueue::Drain();
        return result;
    }

    static GameServicesStatus Commit(GameServicesLocal& services, const SavedGameMetadata& game,
                                     std::string_view data, double playedSec = 42.5) {
        GameServicesStatus result = GameServicesStatus::InternalError;
        services.CommitSavedGame(game, {"ZEPHRIN 2 progress", playedSec}, Bytes(data),
                                 [&](auto status, auto) { result = status; });
        MainThreadQueue::Drain();
        return result;
    }

    std::filesystem::path root_;
    std::filesystem::path folder_;
};

TEST_F(GameServicesLocalTest, SavedGameRoundTripsThroughItsFileAcrossARestart) {
    {
        GameServicesLocal services = Make();
        SignIn(services);
        EXPECT_EQ("local-player", services.UserId());
        auto [status, game] = Open(services, "main_save_v2");
        ASSERT_EQ(GameServicesStatus::Success, status);
        ASSERT_TRUE(game.has_value());
        EXPECT_EQ(0, game->lastModifiedUnixMs);
        EXPECT_TRUE(Read(services, *game).second.empty());
        // The length is given because the text contains a zero byte: built from the literal alone,
        // the string would end after the 5 characters before it instead of holding all 15.
        const std::string binary("ZPHS\x01\x00\xff payload", 15);
        EXPECT_EQ(GameServicesStatus::Success, Commit(services, *game, binary));
    }
    EXPECT_TRUE(std::filesystem::exists(folder_ / "main_save_v2.savedgame"));

    GameServicesLocal restarted = Make();
    SignIn(restarted);
    auto [status, game] = Open(restarted, "main_save_v2");
    ASSERT_EQ(GameServicesStatus::Success, status);
    EXPECT_EQ("ZEPHRIN 2 progress", game->description);
    EXPECT_DOUBLE_EQ(42.5, game->playedTimeSec);
    EXPECT_EQ(1'650'000'000'123, game->lastModifiedUnixMs);
    auto [readStatus, data] = Read(restarted, *game);
    EXPECT_EQ(GameServicesStatus::Success, readStatus);
    EXPECT_EQ(Bytes(std::string_view("ZPHS\x01\x00\xff payload", 15)), data);
}

TEST_F(GameServicesLocalTest, CompletionsArriveOnlyThroughTheMainThreadQueue) {
    GameServicesLocal services = Make();
    bool answered = false;
    services.Authenticate([&](GameServicesStatus) { answered = true; });
    EXPECT_FALSE(answered);
    // Drain returns how many completions it ran, so this also shows that one request queues
    // exactly one answer.
    EXPECT_EQ(1u, MainThreadQueue::Drain());
    EXPECT_TRUE(answered);
}

TEST_F(GameServicesLocalTest, RequestsBeforeSignInAreRefused) {
    GameServicesLocal services = Make();
    EXPECT_FALSE(services.IsAuthenticated());
    EXPECT_EQ("", services.UserId());
    EXPECT_EQ(GameServicesStatus::NotAuthenticated, Open(services, "main_save_v2").first);
}

TEST_F(GameServicesLocalTest, NamesThatCouldLeaveTheFolderAreRefused) {
    GameServicesLocal services = Make();
    SignIn(services);
    // The list covers an empty name, path steps, a separator, a leading dot, a space and a name
    // one character too long; the last line of the test shows that 100 characters are still
    // accepted.
    for (const std::string& name : std::vector<std::string>{"", "../escape", "a/b", ".hidden", "..",
                                                            "with space", std::string(101, 'x')}) {
        EXPECT_EQ(GameServicesStatus::BadInputError, Open(services, name).first) << name;
    }
    // From the saves folder, "../escape" would lead to root_, so this is where a file would appear
    // if the name were used as a path.
    EXPECT_FALSE(std::filesystem::exists(root_ / "escape.savedgame"));
    EXPECT_EQ(GameServicesStatus::Success, Open(services, std::string(100, 'x')).first);
}

TEST_F(GameServicesLocalTest, AnOpenIsUsedUpByItsCommit) {
    GameServicesLocal services = Make();
    SignIn(services);
    const auto game = Open(services, "main_save_v2").second.value();
    EXPECT_EQ(GameServicesStatus::Success, Commit(services, game, "first"));
    EXPECT_EQ(GameServicesStatus::BadInputError, Commit(services, game, "second"));
    EXPECT_EQ(GameServicesStatus::BadInputError, Read(services, game).first);

    const auto older = Open(services, "main_save_v2").second.value();
    // The result is ignored because the open matters only for its effect: it makes the handle held
    // in older stale, although nothing has been committed through it.
    Open(services, "main_save_v2");
    EXPECT_EQ(GameServicesStatus::BadInputError, Commit(services, older, "stale"))
        << "a newer open replaces it";

    // The name is that of a real saved game and only the handle is made up, so the refusal shows
    // that the name alone does not permit a commit.
    SavedGameMetadata forged = game;
    forged.openHandle = 999;
    EXPECT_EQ(GameServicesStatus::BadInputError, Commit(services, forged, "forged"));
    // A fresh open reads the file itself, and finding "first" there proves that none of the
    // refused commits wrote to it.
    const auto reopened = Open(services, "main_save_v2").second.value();
    EXPECT_EQ(Bytes("first"), Read(services, reopened).second);
}

TEST_F(GameServicesLocalTest, BadPlayedTimeIsRefusedAndLeavesTheFileAlone) {
    GameServicesLocal services = Make();
    SignIn(services);
    EXPECT_EQ(GameServicesStatus::Success, Commit(services, Open(services, "s").second.value(), "kept"));
    // NaN needs its own case because every ordered comparison with it is false, so a test for
    // "less than zero" would let it through; infinity passes such a test as well.
    for (const double played :
         {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // Each value gets a newly opened game. With a used handle the answer would be
        // BadInputError too, and the test would no longer show that the played time was the cause.
        EXPECT_EQ(GameServicesStatus::BadInputError,
                  Commit(services, Open(services, "s").second.value(), "bad", played));
    }
    EXPECT_EQ(Bytes("kept"), Read(services, Open(services, "s").second.value()).second);
}

TEST_F(GameServicesLocalTest, ADamagedFileOpensEmptyAndIsKeptAsideUntouched) {
    std::filesystem::create_directories(folder_);
    // The text is well formed up to its end, where the closing brace is missing, as in a file cut
    // short.
    const std::string damaged =
        "{\"format\": \"zephrin.savedgame\", \"version\": 1, \"name\": \"main_save_v2\"";
    ASSERT_TRUE(AtomicFile::Write(folder_ / "main_save_v2.savedgame", damaged));
    GameServicesLocal services = Make();
    SignIn(services);
    // The capture has to exist before the open, which is when the damage is logged.
    LogCapture log;
    auto [status, game] = Open(services, "main_save_v2");
    ASSERT_EQ(GameServicesStatus::Success, status);
    EXPECT_TRUE(Read(services, *game).second.empty());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "GameServicesLocal.Open: saved game 'main_save_v2' is damaged"));

    // Saving over the slot is the moment at which the damaged bytes could be lost, so the copy set
    // aside is compared only after this commit.
    EXPECT_EQ(GameServicesStatus::Success, Commit(services, *game, "new"));
    EXPECT_EQ(damaged, ReadFile(folder_ / "main_save_v2.savedgame.damaged-1").value_or(""));
}

TEST_F(GameServicesLocalTest, MistypedOrInvalidFieldsOpenEmptyAndAreKeptAside) {
    // These fields are valid and shared by the texts that are objects, so each of those is refused
    // for its one remaining fault: a format that is a number or a list, a played time that is text
    // or negative, or data with '*', which is not a base64 character. The last text is no object
    // at all.
    const std::string rest =
        "\"version\": 1, \"name\": \"s\", \"description\": \"d\", \"lastModifiedUnixMs\": 5";
    const std::vector<std::string> damagedTexts = {
        "{\"format\": 7, " + rest + ", \"playedTimeSec\": 1.0, \"data\": \"a2VwdA==\"}",
        "{\"format\": [\"zephrin.savedgame\"], " + rest + ", \"playedTimeSec\": 1.0, \"data\": \"\"}",
        "{\"format\": \"zephrin.savedgame\", " + rest + ", \"playedTimeSec\": \"1\", \"data\": \"\"}",
        "{\"format\": \"zephrin.savedgame\", " + rest + ", \"playedTimeSec\": -1.0, \"data\": \"\"}",
        "{\"format\": \"zephrin.savedgame\", " + rest + ", \"playedTimeSec\": 1.0, \"data\": \"a2V*dA==\"}",
        "[\"zephrin.savedgame\"]",
    };
    std::filesystem::create_directories(folder_);
    GameServicesLocal services = Make();
    SignIn(services);
    for (const std::string& damaged : damagedTexts) {
        SCOPED_TRACE(damaged);
        // Emptying the folder for each text also removes the copy set aside for the one before, so
        // the name ending in "damaged-1" is the right one every time.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ASSERT_TRUE(AtomicFile::Write(folder_ / "s.savedgame", damaged));
        LogCapture log;
        auto [status, game] = Open(services, "s");
        ASSERT_EQ(GameServicesStatus::Success, status);
        EXPECT_TRUE(Read(services, *game).second.empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "GameServicesLocal.Open: saved game 's' is damaged"));
        EXPECT_EQ(damaged, ReadFile(folder_ / "s.savedgame.damaged-1").value_or(""));
    }
}

/// Every damage of a good saved game opens it empty, logged, with the damaged bytes kept aside
/// and never saved over; the huge ones are refused by their size before a byte is read.
TEST_F(GameServicesLocalTest, EveryDamageOpensEmptyAndKeepsTheFileAside) {
    std::filesystem::create_directories(folder_);
    {
        // The service writes the sample itself, so the damages start from a file in its real
        // format.
        GameServicesLocal services = Make();
        SignIn(services);
        ASSERT_EQ(GameServicesStatus::Success,
                  Commit(services, Open(services, "s").second.value(), "progress"));
    }
    const std::filesystem::path file = folder_ / "s.savedgame";
    const std::string good = testing::ReadText(file);
    std::vector<testing::JsonDamage> damages = testing::DamagesOf(good);
    // The huge damages are appended after this count is taken, so an index of at least small marks
    // one that must be refused for its size.
    const std::size_t small = damages.size();
    for (testing::JsonDamage& huge : testing::HugeDamages()) {
        damages.push_back(std::move(huge));
    }
    ASSERT_EQ(damages.size(), 10u) << "its texts, whole numbers and fractions each get another kind";
    GameServicesLocal services = Make();
    SignIn(services);
    for (std::size_t i = 0; i < damages.size(); ++i) {
        SCOPED_TRACE(damages[i].name);
        std::filesystem::remove_all(folder_);
        testing::WriteText(file, damages[i].text);
        LogCapture log;
        auto [status, game] = Open(services, "s");
        ASSERT_EQ(GameServicesStatus::Success, status);
        EXPECT_TRUE(Read(services, *game).second.empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "GameServicesLocal.Open: saved game 's' is damaged"));
        if (i >= small) {
            // The file is 50 MiB (50 * 1024 * 1024 = 52428800) and the limit 4 MiB, so the message
            // shows that the size was the reason and not a parse error.
            EXPECT_TRUE(log.Contains(LogLevel::Error, "is 52428800 bytes, more than the limit of 4194304"));
        }
        EXPECT_EQ(GameServicesStatus::Success, Commit(services, *game, "new"));
        // Checked after the new save, so the copy has outlived it. The huge files are compared by
        // size only, the small ones byte for byte as well.
        EXPECT_EQ(std::filesystem::file_size(folder_ / "s.savedgame.damaged-1"), damages[i].text.size());
        if (i < small) {
            EXPECT_EQ(testing::ReadText(folder_ / "s.savedgame.damaged-1"), damages[i].text);
        }
    }
}

TEST_F(GameServicesLocalTest, OpeningRemovesWhatAKilledCommitLeftBehind) {
    // The child exits at once and is waited for, so its id belongs to a process that has ended,
    // like that of a killed commit. It leaves through _exit, which skips the exit handlers and
    // stream flushing inherited from the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    const std::string leftover = ".s.savedgame.tmp-" + std::to_string(child) + "-1";
    // Differs from the first leftover only in the game's name, so if it survives, the cleanup is
    // matched to the opened game and not to temporary files in general.
    const std::string another = ".t.savedgame.tmp-" + std::to_string(child) + "-1";
    std::filesystem::create_directories(folder_);
    ASSERT_TRUE(AtomicFile::Write(folder_ / leftover, "half a save"));
    ASSERT_TRUE(AtomicFile::Write(folder_ / another, "another game's"));
    GameServicesLocal services = Make();
    SignIn(services);
    auto [status, game] = Open(services, "s");
    ASSERT_EQ(GameServicesStatus::Success, status);
    EXPECT_FALSE(std::filesystem::exists(folder_ / leftover));
    EXPECT_TRUE(std::filesystem::exists(folder_ / another)) << "only the opened game's own leftovers go";
    EXPECT_EQ(GameServicesStatus::Success, Commit(services, *game, "whole"));
    EXPECT_EQ(Bytes("whole"), Read(services, Open(services, "s").second.value()).second);
}

}  // namespace
}  // namespace engine
