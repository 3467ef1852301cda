#include "engine/storage/AtomicFile.h"

#include "engine/log/Log.h"
#include "tests/engine/storage/TempFolder.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace std::string_literals;

std::size_t CountEntries(const std::filesystem::path& folder) {
    auto entries = std::filesystem::directory_iterator(folder);
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

TEST(AtomicFileTest, WriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    testing::TempFolder folder;
    const auto file = folder / "data.bin";
    const std::string bytes = "binary\0\xff\x01 content"s;

    ASSERT_TRUE(AtomicFile::Write(file, "a much longer first content that the second must not keep"));
    ASSERT_TRUE(AtomicFile::Write(file, bytes));

    EXPECT_EQ(ReadFile(file), bytes);
    EXPECT_EQ(CountEntries(folder.Path()), 1u);
}

TEST(AtomicFileTest, AFailedWriteLogsAndCleansUp) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder / "taken");  // a folder cannot be replaced by a file
    LogCapture log;

    EXPECT_FALSE(AtomicFile::Write(folder / "taken", "x"));
    EXPECT_FALSE(AtomicFile::Write(folder / "missing" / "file", "x"));

    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AtomicFile.Write: cannot replace"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AtomicFile.Write: cannot create"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken"));
    EXPECT_EQ(CountEntries(folder.Path()), 1u);
}

TEST(AtomicFileTest, KeepAsideNeverReplacesAnEarlierCopy) {
    testing::TempFolder folder;
    const auto file = folder / "save.dat";
    ASSERT_TRUE(AtomicFile::Write(file, "first"));
    ASSERT_TRUE(AtomicFile::Write(folder / "save.dat.damaged-2", "placed by hand"));

    EXPECT_EQ(AtomicFile::KeepAside(file, "first"), folder / "save.dat.damaged-1");
    EXPECT_FALSE(std::filesystem::exists(file));  // moved, not copied
    // The file is gone by now, so the bytes as read are what is kept.
    EXPECT_EQ(AtomicFile::KeepAside(file, "second"), folder / "save.dat.damaged-3");

    EXPECT_EQ(ReadFile(folder / "save.dat.damaged-1"), "first");
    EXPECT_EQ(ReadFile(folder / "save.dat.damaged-2"), "placed by hand");
    EXPECT_EQ(ReadFile(folder / "save.dat.damaged-3"), "second");
    EXPECT_EQ(CountEntries(folder.Path()), 3u);
}

TEST(AtomicFileTest, ReadFileGivesNothingForWhatIsNoReadableFile) {
    testing::TempFolder folder;
    EXPECT_EQ(ReadFile(folder / "missing"), std::nullopt);
    EXPECT_EQ(ReadFile(folder.Path()), std::nullopt);
    ASSERT_TRUE(AtomicFile::Write(folder / "empty", ""));
    EXPECT_EQ(ReadFile(folder / "empty"), "");
}

}  // namespace
}  // namespace engine
