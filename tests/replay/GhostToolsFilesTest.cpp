/*
 * Runs ghost naming, saving, loading and deletion against real files under a temporary data folder
 * named after the process id. Suite set-up fixes the ghost folder there, and after each test that
 * folder and the main thread queue are emptied, so file counts and queued errors start from zero.
 * Errors from Save wait in the queue until a test drains it, while errors from loading, deleting
 * and checking race ids are expected in the log as soon as the call returns.
 */
#include "GhostToolsTestSupport.h"

#include "engine/log/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <future>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using ghosttest::MakeRecordedRace;

namespace fs = std::filesystem;

/// The ghost folder is fixed on first use for the life of the process; these tests make sure it
/// lies under a temporary data folder of their own, never in the player's.
class GhostFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const fs::path root =
            fs::temp_directory_path() / ("zephrin-ghost-files-" + std::to_string(::getpid()));
        engine::DataFolder::SetOverride(root);
        // Called for its side effect: the first call fixes the path, so it has to run between the
        // two overrides. Were the override taken back first, the ghost folder would be resolved
        // outside the temporary root.
        GhostTools::Folder();
        engine::DataFolder::SetOverride({});
        dataRoot = root;
    }
    static void TearDownTestSuite() { fs::remove_all(dataRoot); }

    void SetUp() override {
        folder = GhostTools::Folder();
        ASSERT_EQ(folder.rfind(dataRoot.string(), 0), 0u)
            << "ghost folder " << folder << " is not a test folder";
        ASSERT_TRUE(fs::is_directory(folder));
        engine::MainThreadQueue::Clear();
    }
    void TearDown() override {
        engine::MainThreadQueue::Clear();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            fs::remove_all(entry.path());
        }
    }
    static void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    static inline fs::path dataRoot;
    std::string folder;
};

TEST_F(GhostFilesTest, TheFolderIsZiziUnderThePersistentDataFolder) {
    EXPECT_EQ(folder, (dataRoot / "persistent").string() + "/Zizi/");
}

TEST_F(GhostFilesTest, FileNamesAreTheTwoDigitSlotTheRaceIdAndEForEvents) {
    struct Case {
        int slot;
        const char* raceId;
        bool fromEvent;
        const char* name;
    };
    // The slot is padded to two digits and never cut: 1 gives 01, 123 stays 123, and -1 gives -01
    // because the sign does not count as a digit. A single dot inside an id is allowed, and an
    // empty id leaves just the slot.
    const Case cases[] = {
        {1, "level_12", true, "01level_12e"},
        {1, "level_12", false, "01level_12"},
        {0, "x", false, "00x"},
        {12, "x", true, "12xe"},
        {123, "x", false, "123x"},
        {-1, "x", false, "-01x"},
        {1, "", false, "01"},
        {1, "a.b", false, "01a.b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(GhostTools::GetGhostPath(c.slot, c.raceId, c.fromEvent), folder + c.name);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(GhostFilesTest, HostileRaceIdsAreRefusedAndNothingOutsideTheFolderIsTouched) {
    // With this folder in place, "01x/../../victim" would name a file beside the ghost folder.
    fs::create_directories(folder + "01x");
    // The first parent_path only drops the trailing slash, the second drops Zizi, so the victim
    // lies in the persistent folder. Joined unchecked, the first id gives Zizi/01x/../../victim:
    // 01x/.. leads back to Zizi and the next .. to that same folder.
    const fs::path victim = fs::path(folder).parent_path().parent_path() / "victim";
    WriteText(victim, "keep me");
    // The explicit length 3 keeps the null byte in the string; built from the literal alone it
    // would end after the "a" and be an ordinary id.
    const std::string ids[] = {"x/../../victim",       "x\\..\\victim", "..",     "a..b",
                               std::string("a\0b", 3), "tab\there",     "line\n", "del\x7f"};
    for (const std::string& id : ids) {
        SCOPED_TRACE(::testing::PrintToString(id));
        LogCapture log;
        EXPECT_EQ(GhostTools::CheckedRaceId(id), "");
        EXPECT_TRUE(log.Contains(LogLevel::Error, "race id refused"));
        EXPECT_EQ(GhostTools::GetGhostPath(1, id, true), folder + "01e") << "treated as an empty id";
        EXPECT_FALSE(GhostTools::GhostFileExists(1, id, false));
        GhostTools::DeleteGhostFile(1, id, false);
        EXPECT_TRUE(fs::exists(victim));
    }
    fs::remove(victim);
}

TEST_F(GhostFilesTest, DeletingAMissingGhostIsNoFailureAndAFailedDeleteIsLogged) {
    const std::string path = GhostTools::GetGhostPath(1, "del", false);
    WriteText(path, "ghost");
    ASSERT_TRUE(GhostTools::GhostFileExists(1, "del", false));
    {
        LogCapture log;
        GhostTools::DeleteGhostFile(1, "del", false);
        GhostTools::DeleteGhostFile(1, "del", false);
        EXPECT_FALSE(GhostTools::GhostFileExists(1, "del", false));
        EXPECT_TRUE(log.Lines().empty());
    }
    fs::create_directories(path);  // a folder of that name cannot be deleted as a file
    LogCapture log;
    GhostTools::DeleteGhostFile(1, "del", false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GhostTools.DeleteGhostFile: "));
    // The folder is empty, so a plain std::filesystem::remove would have deleted it. That it
    // survives shows that deletion is limited to files.
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(GhostTools::GhostFileExists(1, "del", false)) << "a folder is no ghost";
}

TEST_F(GhostFilesTest, ASaveReplacesTheOldGhostAndAFailedOneKeepsIt) {
    const std::string path = GhostTools::GetGhostPath(1, "keep", false);
    ASSERT_TRUE(GhostTools::Save(MakeRecordedRace(40), path));
    ASSERT_TRUE(GhostTools::Save(MakeRecordedRace(50), path));
    RaceReplayData loaded;
    ASSERT_TRUE(GhostTools::TryLoadFile(path, loaded));
    EXPECT_EQ(loaded.frameCount, 50);
    const std::optional<std::string> before = engine::ReadFile(path);

    RaceReplayData broken = MakeRecordedRace(60);
    // 59 steer samples against 60 frames make the recording inconsistent, so Save has to refuse it
    // before the file with 50 frames is replaced.
    broken.steer = ghosttest::Track(std::vector<float>(59));
    EXPECT_FALSE(GhostTools::Save(broken, path));
    EXPECT_EQ(engine::ReadFile(path), before) << "the old ghost is untouched";
    ASSERT_TRUE(GhostTools::TryLoadFile(path, loaded));
    EXPECT_EQ(loaded.frameCount, 50);

    const std::string folderPath = GhostTools::GetGhostPath(1, "taken", false);
    fs::create_directories(folderPath + "/inside");
    EXPECT_FALSE(GhostTools::Save(MakeRecordedRace(10), folderPath)) << "cannot rename over a folder";
    EXPECT_FALSE(GhostTools::Save(MakeRecordedRace(10), folder + "missing/01x")) << "no such folder";
    EXPECT_FALSE(GhostTools::Save(MakeRecordedRace(10), ""));

    std::size_t entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "the ghost and the folder in the way, no temporary files";
    LogCapture log;
    // The four queued errors are the broken race, the folder in the way, the missing folder and
    // the empty path; the two good saves queue nothing. The capture can start this late because
    // Save logs nothing before Drain.
    EXPECT_EQ(engine::MainThreadQueue::Drain(), 4u);
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GhostTools.Save: "));
}

TEST_F(GhostFilesTest, ASaveOnAWorkerLogsOnlyThroughTheMainThread) {
    const std::string path = GhostTools::GetGhostPath(1, "worker", true);
    const RaceReplayData race = MakeRecordedRace(400);
    RaceReplayData broken = MakeRecordedRace(20);
    broken.timestamps.reset();
    // The tracks hold 20 samples, so 21 frames disagree with them. Without timestamps, whose count
    // would be wrong too, the track count is the mismatch that gets reported.
    broken.frameCount = 21;
    LogCapture log;
    auto good = std::async(std::launch::async, [&] { return GhostTools::Save(race, path); });
    // The path differs from the good save's so that the two workers do not write to the same file.
    auto bad = std::async(std::launch::async, [&] { return GhostTools::Save(broken, path + "x"); });
    EXPECT_TRUE(good.get());
    EXPECT_FALSE(bad.get());
    // Both get calls come before this line; checked earlier, the log could be empty just because a
    // worker had not finished.
    EXPECT_TRUE(log.Lines().empty()) << "nothing is logged from the worker itself";
    EXPECT_EQ(engine::MainThreadQueue::Drain(), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Error, "GhostTools.Save: Ghost track count does not match frames."));
    RaceReplayData loaded;
    ASSERT_TRUE(GhostTools::TryLoadFile(path, loaded));
    ghosttest::ExpectSameGhost(loaded, race);
}

TEST_F(GhostFilesTest, LoadingAMissingOrDamagedFileGivesAnEmptyRecording) {
    // Starts with five frames so that a failed load has something to clear; left alone, the frame
    // count would still be 5 below.
    RaceReplayData recording = MakeRecordedRace(5);
    {
        LogCapture log;
        EXPECT_FALSE(GhostTools::TryLoadFile(folder + "01nothing", recording));
        EXPECT_FALSE(GhostTools::TryLoadFile("", recording));
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_EQ(recording.frameCount, 0);
    EXPECT_FALSE(recording.positions);

    const std::string path = GhostTools::GetGhostPath(1, "damaged", false);
    ASSERT_TRUE(GhostTools::Save(MakeRecordedRace(30), path));
    std::optional<std::string> bytes = engine::ReadFile(path);
    ASSERT_TRUE(bytes);
    // The first half of a gzip file still opens with a valid header, so the load gets as far as
    // decompressing and then runs out of data.
    WriteText(path, bytes->substr(0, bytes->size() / 2));
    recording = MakeRecordedRace(5);
    LogCapture log;
    EXPECT_FALSE(GhostTools::TryLoadFile(path, recording));
    EXPECT_FALSE(recording.positions);
    EXPECT_TRUE(log.Has(LogLevel::Error, "GhostTools.Deserialize: Data ends early."));
}

TEST_F(GhostFilesTest, AFileLargerThanAnyGhostIsNotReadAtAll) {
    const std::string path = GhostTools::GetGhostPath(1, "huge", false);
    std::ofstream(path).put('\x1F');
    fs::resize_file(path,
                    static_cast<std::uintmax_t>(GhostTools::kMaxFileBytes) + 1);  // sparse: no disk used
    RaceReplayData recording = MakeRecordedRace(5);
    LogCapture log;
    EXPECT_FALSE(GhostTools::TryLoadFile(path, recording));
    EXPECT_FALSE(recording.positions);
    // The prefix names TryLoadFile and not Deserialize: the size is refused before the content is
    // parsed.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GhostTools.TryLoadFile: "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is too large for a ghost"));
}

}  // namespace
}  // namespace zephrin
