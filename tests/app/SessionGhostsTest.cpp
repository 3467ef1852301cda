/*
 * Checks how SessionGhosts describes ghost files: reading size, frames and car from disk, deciding
 * whether a race wrote a new ghost, and wording the lines that report it. The file test works on
 * real files in a temporary directory, while the line tests build their values by hand and touch
 * no disk. A save is judged from two snapshots of one path, taken before and after, because a file
 * being there does not tell a new ghost from a kept one.
 */
#include "app/SessionGhosts.h"

#include "engine/storage/AtomicFile.h"
#include "replay/GhostTools.h"
#include "tests/app/GhostTestRecording.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace zephrin::app {
namespace {

class SessionGhostsFile : public ::testing::Test {
protected:
    SessionGhostsFile() {
        // The running test's name is part of the path, so tests of this fixture do not share a
        // directory.
        dir = std::filesystem::temp_directory_path() /
              ("zephrin-session-ghosts-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before its destructor may have left, so the missing-file
        // check starts from an empty directory.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~SessionGhostsFile() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
};

TEST_F(SessionGhostsFile, ReadsSizeFramesAndCarOfAGhostAndNothingOfAMissingFile) {
    const std::filesystem::path path = dir / "01race";
    EXPECT_FALSE(SessionGhosts::ReadFile(path.string()).has_value());

    ASSERT_TRUE(GhostTools::Save(testing::TestRecording(120, "car_blue"), path.string()));
    const std::optional<GhostFileInfo> info = SessionGhosts::ReadFile(path.string());
    ASSERT_TRUE(info.has_value());
    // Compared with the size on disk, not a literal, so the check holds if the encoding changes.
    EXPECT_EQ(info->bytes, std::filesystem::file_size(path));
    EXPECT_EQ(info->frames, 120);
    EXPECT_EQ(info->carKey, "car_blue");

    // A file that is there but holds no ghost has its size and no frames.
    ASSERT_TRUE(engine::AtomicFile::Write(dir / "junk", "not a ghost"));
    const std::optional<GhostFileInfo> junk = SessionGhosts::ReadFile((dir / "junk").string());
    ASSERT_TRUE(junk.has_value());
    // "not a ghost" is 11 characters, so the count also shows that no terminator was written.
    EXPECT_EQ(junk->bytes, 11u);
    EXPECT_EQ(junk->frames, 0);
}

// A failed save keeps the old ghost: the session must not report that file as the new save.
TEST(SessionGhostsLines, ASaveIsReportedOnlyWhenANewReadableFileWasWritten) {
    // Makes file times from plain seconds, so an earlier and a later write can be told apart
    // without waiting on a real clock.
    const auto at = [](int seconds) { return std::filesystem::file_time_type(std::chrono::seconds(seconds)); };
    const GhostFileInfo old{"/d/Zizi/01race", 5000, 900, "car", at(100)};
    const GhostFileInfo fresh{"/d/Zizi/01race", 6000, 1200, "car", at(200)};
    // Its time is as late as that of the fresh ghost, but it has 0 frames, so a recent write alone
    // must not count as a save.
    const GhostFileInfo unreadable{"/d/Zizi/01race", 10, 0, "", at(200)};
    struct Case {
        const char* what;
        std::string path;
        std::optional<GhostFileInfo> before;
        std::optional<GhostFileInfo> after;
        bool isNew;
        std::string line;
    };
    const Case cases[] = {
        {"first save", "/d/Zizi/01race", std::nullopt, fresh, true,
         "  ghost saved: /d/Zizi/01race, 6000 bytes, 1200 frames"},
        {"saved over an old one", "/d/Zizi/01race", old, fresh, true,
         "  ghost saved: /d/Zizi/01race, 6000 bytes, 1200 frames"},
        {"failed, the old one kept", "/d/Zizi/01race", old, old, false,
         "  ghost not saved: the earlier ghost is kept at /d/Zizi/01race"},
        {"nothing written", "/d/Zizi/01race", std::nullopt, std::nullopt, false,
         "  ghost not saved: no file at /d/Zizi/01race"},
        {"written but unreadable", "/d/Zizi/01race", std::nullopt, unreadable, false,
         "  ghost not saved: /d/Zizi/01race (10 bytes) does not read as a ghost"},
        {"no race id", "", std::nullopt, std::nullopt, false, "  ghost not saved: the race has no ghost id"},
    };
    // Both functions get the same snapshots, so the yes or no and the printed line are held to the
    // same outcome.
    for (const Case& c : cases) {
        EXPECT_EQ(SessionGhosts::IsNewSave(c.before, c.after), c.isNew) << c.what;
        EXPECT_EQ(SessionGhosts::SavedLine(c.path, c.before, c.after), c.line) << c.what;
    }
}

TEST(SessionGhostsLines, TheLoadedLineNamesSourceFramesLengthAndCar) {
    // The length is rounded to one decimal, so 54.96 seconds prints as 55.0.
    LoadedGhost ghost{"built-in recording 0", {"built-in recording 0", 4000, 1650, "car_red", {}}, 54.96};
    EXPECT_EQ(SessionGhosts::LoadedLine(ghost), "  ghost loaded: built-in recording 0, 1650 frames (55.0 s), car car_red");
    // An empty car key prints as a question mark, and the rest of the line stays the same.
    ghost.info.carKey.clear();
    EXPECT_EQ(SessionGhosts::LoadedLine(ghost), "  ghost loaded: built-in recording 0, 1650 frames (55.0 s), car ?");
}

}  // namespace
}  // namespace zephrin::app
