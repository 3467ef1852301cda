/*
 * Checks how a resource path without extension turns into a file under a root folder, and how a
 * path that leaves that root is refused. The fixture writes a small asset tree into a temporary
 * folder and makes it the root, and its tests then ask for text, bytes or existence. The root is
 * static state shared by the tests, so whatever sets it must clear it again. The last two tests do
 * without the fixture and cover the environment variable and the upward search.
 */
#include "engine/storage/Resources.h"

#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "tests/engine/storage/TempFolder.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace std::string_literals;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_ / "DB");
        Put("DB/manifest.json", "[]");
        Put("DB/notes.txt", "notes");
        // The s suffix keeps the leading zero byte: as a plain literal the view would end there
        // and the file would be empty.
        Put("DB/blob.bytes", "\0\x01\xff"s);
        Put("DB/plain", "no extension");
        Put("DB/both.json", "json wins");
        Put("DB/both.txt", "txt loses");
        Put("DB/named.txt.json", "extension added");
        Put("bom.txt", "\xEF\xBB\xBFtext");
        Put("../outside.txt", "secret");  // beside the root, not in it
        Resources::SetRoot(root_);
    }
    void TearDown() override { Resources::SetRoot({}); }

    void Put(const std::string& path, std::string_view bytes) {
        ASSERT_TRUE(AtomicFile::Write(root_ / path, bytes));
    }

    // Must stay above root_, whose initializer reads it.
    testing::TempFolder temp_;
    std::filesystem::path root_ = temp_ / "assets";
};

TEST_F(ResourcesTest, FindsAResourceByItsPathWithoutExtension) {
    LogCapture log;
    EXPECT_EQ(Resources::LoadText("DB/manifest"), "[]");
    EXPECT_EQ(Resources::LoadText("DB/notes"), "notes");
    EXPECT_EQ(Resources::LoadText("DB/plain"), "no extension");
    EXPECT_EQ(Resources::LoadText("DB/both"), "json wins");
    // The extension is added to the whole name, not put in place of .txt, so this finds
    // named.txt.json.
    EXPECT_EQ(Resources::LoadText("DB/named.txt"), "extension added");
    EXPECT_EQ(Resources::LoadText("./DB/notes"), "notes");
    EXPECT_TRUE(Resources::Exists("DB/blob"));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(ResourcesTest, BytesComeAsPackagedAndTextLosesItsByteOrderMark) {
    EXPECT_EQ(Resources::LoadBytes("DB/blob"), (std::vector<uint8_t>{0x00, 0x01, 0xff}));
    EXPECT_EQ(Resources::LoadText("bom"), "text");
    // Three bytes of mark and four of text: LoadBytes strips nothing.
    EXPECT_EQ(Resources::LoadBytes("bom")->size(), 7u);
}

TEST_F(ResourcesTest, AMissingResourceGivesNothingWithoutALog) {
    LogCapture log;
    EXPECT_EQ(Resources::LoadText("DB/absent"), std::nullopt);
    EXPECT_EQ(Resources::LoadBytes("DB"), std::nullopt);  // a folder is no resource
    EXPECT_FALSE(Resources::Exists("DB/absent"));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(ResourcesTest, LinksInsideTheRootAreFollowed) {
    // A relative target counts from the link's own folder, so this one means DB/notes.txt.
    std::filesystem::create_symlink("notes.txt", root_ / "DB" / "alias.txt");
    std::filesystem::create_directory_symlink("DB", root_ / "data");
    EXPECT_EQ(Resources::LoadText("DB/alias"), "notes");
    EXPECT_EQ(Resources::LoadText("data/notes"), "notes");
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
    std::filesystem::create_symlink(temp_ / "outside.txt", root_ / "DB" / "escape.txt");
    // Through this link up/assets/DB/notes goes out of the root and back in to a real resource,
    // and is still refused.
    std::filesystem::create_directory_symlink(temp_.Path(), root_ / "up");
    // The s suffix keeps the zero byte inside the path; without it the string would be cut to
    // DB/notes, which loads.
    const std::vector<std::string> refused = {
        "../outside", "/etc/passwd", "a/../../b",          "DB/../DB/notes",
        "..",         "DB\\notes",   "DB/notes\0.json"s,   "",
        "DB/escape",  "up/outside",  "up/assets/DB/notes",
    };
    for (const std::string& path : refused) {
        // A new capture for each path, so the three errors counted below are one for each call.
        LogCapture log;
        EXPECT_EQ(Resources::LoadText(path), std::nullopt) << path;
        EXPECT_EQ(Resources::LoadBytes(path), std::nullopt) << path;
        EXPECT_FALSE(Resources::Exists(path)) << path;
        EXPECT_EQ(log.Count(LogLevel::Error), 3u) << path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Resources.Load: the path '")) << path;
    }
}

TEST(ResourcesRootTest, TheEnvironmentGivesTheDefaultRoot) {
    testing::TempFolder temp;
    Resources::SetRoot({});
    testing::ScopedEnv env("ZEPHRIN_ASSETS", temp.Path().c_str());
    EXPECT_EQ(Resources::Root(), temp.Path());
    // A root set in code wins over the variable, which is still set here.
    Resources::SetRoot(temp / "set");
    EXPECT_EQ(Resources::Root(), temp / "set");
    Resources::SetRoot({});
}

TEST(ResourcesRootTest, TheAssetsFolderIsSearchedUpwards) {
    testing::TempFolder temp;
    std::filesystem::create_directories(temp / "project" / "assets");
    std::filesystem::create_directories(temp / "project" / "build" / "tests");
    // This file lies nearer to the start than the folder does, so the search must pass it and go
    // on to project.
    ASSERT_TRUE(AtomicFile::Write(temp / "project" / "build" / "assets", "a file, not the folder"));

    EXPECT_EQ(Resources::FindAssetsAbove(temp / "project" / "build" / "tests"), temp / "project" / "assets");
    EXPECT_EQ(Resources::FindAssetsAbove(temp / "project"), temp / "project" / "assets");
    EXPECT_EQ(Resources::FindAssetsAbove(temp / "elsewhere"), std::filesystem::path());
}

}  // namespace
}  // namespace engine
