/*
 * Checks how ghost recordings are chosen, named and written as assets. The first tests are pure
 * list work: which level stands for each ghost index, and which name each index gets. The fixture
 * tests write real files and load them back through GhostTools, so the writer is judged by what
 * the game's loader accepts. Their input comes from TestRecording, whose tracks all match its
 * frame count.
 */
#include "app/GhostRecording.h"

#include "data/settings_records/Ghosts.h"
#include "engine/storage/AtomicFile.h"
#include "replay/GhostTools.h"
#include "tests/app/GhostTestRecording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zephrin::app {
namespace {

using Level = GhostRecording::Level;

TEST(GhostRecordingLevels, EachGhostIndexIsRecordedOnItsFirstLevel) {
    struct Case {
        const char* what;
        std::vector<Level> levels;
        std::vector<std::string> chosen;
    };
    // The result follows ascending ghost index, whatever the input order: indices 2 and 0 come
    // back as "t2", then "t1". For a shared index, the input order decides which level wins.
    const Case cases[] = {
        {"one level per index", {{0, "t1", 5}, {1, "t2", 6}}, {"t1", "t2"}},
        {"a shared index keeps the first", {{0, "t1", 5}, {0, "t2", 6}, {1, "t3", 7}}, {"t1", "t3"}},
        {"sorted by index, not by order", {{2, "t1", 5}, {0, "t2", 6}}, {"t2", "t1"}},
        {"a negative index has no ghost", {{-1, "t1", 5}, {0, "t2", 6}}, {"t2"}},
        {"no levels", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> keys;
        for (const Level& level : GhostRecording::LevelsByGhostIndex(c.levels)) {
            keys.push_back(level.key);
        }
        EXPECT_EQ(keys, c.chosen) << c.what;
    }
}

TEST(GhostRecordingNames, ListedNamesAreKeptAndGapsGetTheDefaultName) {
    const std::vector<std::string> listed = {"Alpha", ""};
    EXPECT_EQ(GhostRecording::NameOf(0, listed), "Alpha");
    // An empty entry counts as a gap, just like index 4, which lies past the end of the list.
    EXPECT_EQ(GhostRecording::NameOf(1, listed), "TandemGhost1");  // listed, but empty
    EXPECT_EQ(GhostRecording::NameOf(4, listed), "TandemGhost4");

    std::vector<GhostRecording::Recorded> recorded(1);
    // A single recording with index 3 must yield four names: index 0 keeps "Alpha", index 1
    // replaces its empty entry, and 2 and 3 are added beyond the list.
    recorded[0].level.ghostIndex = 3;
    // The tandem records index the list by position, so every index up to the highest gets a name.
    EXPECT_EQ(GhostRecording::ListedNames(recorded, listed),
              (std::vector<std::string>{"Alpha", "TandemGhost1", "TandemGhost2", "TandemGhost3"}));
}

// The text is parsed with Ghosts::FromText instead of being compared with a fixed string, so its
// layout may change as long as the list survives. The empty list is included because it must read
// back as no items, not as one empty name.
TEST(GhostRecordingNames, TheAssetTextReadsBackAsTheSameList) {
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{}, std::vector<std::string>{"TandemGhost0"},
          std::vector<std::string>{"TandemGhost0", "TandemGhost1", "Other"}}) {
        EXPECT_EQ(Ghosts::FromText(GhostRecording::AssetText(names), "test").items, names);
    }
}

class GhostRecordingFile : public ::testing::Test {
protected:
    GhostRecordingFile() {
        // The running test's name is part of the path, so the tests of this fixture do not share a
        // folder. The name is the same on each run, which is why leftovers are removed before the
        // folder is created.
        dir = std::filesystem::temp_directory_path() /
              ("zephrin-ghost-recording-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~GhostRecordingFile() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
};

// What ships is what the tandem race reads: a gzip body with the car's tracks, no traffic, and no
// larger than the game's own save of the same race.
TEST_F(GhostRecordingFile, ACompactGhostLoadsAsTheRaceWithoutItsTraffic) {
    const RaceReplayData recording = testing::TestRecording(900);
    const std::filesystem::path compact = dir / "TandemGhost0.bytes";
    const std::filesystem::path saved = dir / "saved";
    ASSERT_TRUE(GhostRecording::WriteCompact(recording, compact));
    // The same recording is saved the game's way, traffic included, as the yardstick for the size
    // check below.
    ASSERT_TRUE(GhostTools::Save(recording, saved.string()));

    const std::optional<std::string> bytes = engine::ReadFile(compact);
    ASSERT_TRUE(bytes.has_value());
    // Guards the two index reads that follow, which look for the gzip signature.
    ASSERT_GE(bytes->size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[1]), 0x8B);
    EXPECT_LT(std::filesystem::file_size(compact), std::filesystem::file_size(saved));

    RaceReplayData loaded;
    ASSERT_TRUE(GhostTools::TryLoadAsset(*bytes, loaded));
    EXPECT_EQ(loaded.frameCount, 900);
    EXPECT_EQ(loaded.carKey, "car_test");
    EXPECT_EQ(loaded.customizationItems, recording.customizationItems);
    // Traffic must be present but empty: dropping the vehicles leaves an empty list, not a missing
    // one.
    ASSERT_TRUE(loaded.traffic.has_value());
    EXPECT_TRUE(loaded.traffic->empty());
    ASSERT_TRUE(loaded.positions.has_value());
    // Index 899 is the last of 900 frames, so a track cut short would show here.
    EXPECT_FLOAT_EQ((*loaded.positions)[899].z, (*recording.positions)[899].z);
    EXPECT_TRUE(loaded.HasUsableTimestamps());
    EXPECT_TRUE(loaded.originCompensated);
}

TEST_F(GhostRecordingFile, ARecordingThatWouldNotReadBackIsNotWrittenAndAnOldFileStays) {
    const std::filesystem::path path = dir / "TandemGhost0.bytes";
    ASSERT_TRUE(GhostRecording::WriteCompact(testing::TestRecording(30), path));
    // The size of the good file is kept to show later that the refused write did not touch it.
    const std::uintmax_t before = std::filesystem::file_size(path);

    RaceReplayData broken = testing::TestRecording(30);
    broken.frameCount = 31;  // one more frame than its tracks hold
    EXPECT_FALSE(GhostRecording::WriteCompact(broken, path));
    // A default recording is refused as well, and no file may be left behind at its path.
    EXPECT_FALSE(GhostRecording::WriteCompact(RaceReplayData{}, dir / "empty.bytes"));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.bytes"));

    RaceReplayData loaded;
    // The old file must still load with its 30 frames; an equal size alone would not prove its
    // content intact.
    EXPECT_TRUE(GhostTools::TryLoadFile(path.string(), loaded));
    EXPECT_EQ(std::filesystem::file_size(path), before);
    EXPECT_EQ(loaded.frameCount, 30);
}

}  // namespace
}  // namespace zephrin::app
