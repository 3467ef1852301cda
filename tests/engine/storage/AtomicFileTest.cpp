/*
 * Exercises replacing files whole, setting damaged files aside, reading files, and clearing
 * temporary files left by processes that ended in the middle of a save. Each test works in a
 * TempFolder of its own and checks what the folder holds as well as the return values, because a
 * stray temporary file counts as a failure. The orphan tests cover both sides of one rule:
 * leftovers go, while a save in progress stays.
 */
#include "engine/storage/AtomicFile.h"

#include "engine/log/Log.h"
#include "tests/engine/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

using namespace std::string_literals;

// Counts direct entries only, including subfolders and names that start with a dot, so a hidden
// temporary file shows up.
std::size_t CountEntries(const std::filesystem::path& folder) {
    auto entries = std::filesystem::directory_iterator(folder);
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

TEST(AtomicFileTest, WriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    testing::TempFolder folder;
    const auto file = folder / "data.bin";
    // The s suffix keeps the zero byte and what follows it; built from a plain character pointer,
    // the string would end after "binary".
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
    // The parent folder is not created for the caller, so this fails when the temporary file is
    // made, while the write above fails at the replacing step.
    EXPECT_FALSE(AtomicFile::Write(folder / "missing" / "file", "x"));

    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AtomicFile.Write: cannot replace"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AtomicFile.Write: cannot create"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken"));
    // Only "taken" is left: the temporary file of the first failed write is gone and no "missing"
    // folder has appeared.
    EXPECT_EQ(CountEntries(folder.Path()), 1u);
}

TEST(AtomicFileTest, KeepAsideNeverReplacesAnEarlierCopy) {
    testing::TempFolder folder;
    const auto file = folder / "save.dat";
    ASSERT_TRUE(AtomicFile::Write(file, "first"));
    // Occupies number 2 in advance, so the two copies below have to take 1 and then 3.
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
    // An empty file gives an empty string, which callers can tell from the nullopt of a missing
    // one.
    EXPECT_EQ(ReadFile(folder / "empty"), "");
}

/// The id of a process that has ended, as a killed save's process id is on the next start.
long DeadProcessId() {
    const pid_t child = ::fork();
    // The child leaves through _exit so that it does not run the test program's exit handlers. The
    // parent waits for it, because an ended child keeps its process id until it is collected.
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}

std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(AtomicFileTest, RemoveOrphansTakesOnlyLeftoversOfItsOwnFile) {
    testing::TempFolder folder;
    const auto file = folder / "prefs.json";
    const std::string dead = std::to_string(DeadProcessId());
    const std::string self = std::to_string(static_cast<long>(::getpid()));
    // The parent process stands in for another running program: its id is in use and is not ours.
    const std::string live = std::to_string(static_cast<long>(::getppid()));
    struct Case {
        std::string name;
        bool removed;
    };
    // A name qualifies only as a whole: a dot, the file's name, ".tmp-", a process id, a dash and
    // a number, with nothing after it. The id must then belong to no other running process.
    // Several rows each break one part, such as an id of 0 or one of twenty digits that does not
    // fit in 64 bits.
    const Case cases[] = {
        {".prefs.json.tmp-" + dead + "-3", true},
        {".prefs.json.tmp-" + self + "-987654", true},  // an earlier process that had our id
        {".prefs.json.tmp-" + live + "-0", false},      // another running game may be saving
        {".prefs.json.tmp-" + dead + "-", false},
        {".prefs.json.tmp-" + dead + "-3.bak", false},
        {".prefs.json.tmp--3", false},
        {".prefs.json.tmp-0-3", false},
        {".prefs.json.tmp-x" + dead + "-3", false},
        {".prefs.json.tmp-99999999999999999999-3", false},
        {"prefs.json.tmp-" + dead + "-3", false},
        {".other.json.tmp-" + dead + "-3", false},
        {".prefs.jsonx.tmp-" + dead + "-3", false},
        {"prefs.json", false},
        {"prefs.json.damaged-1", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(AtomicFile::Write(folder / c.name, "left over"));
    }
    std::filesystem::create_directory(folder / (".prefs.json.tmp-" + dead + "-4"));  // not a file of ours
    LogCapture log;

    // Two of the listed files go. The folder created above has a matching name and a dead id, but
    // is not counted or removed.
    EXPECT_EQ(AtomicFile::RemoveOrphans(file), 2u);

    const std::set<std::string> names = Names(folder.Path());
    for (const Case& c : cases) {
        EXPECT_EQ(names.count(c.name), c.removed ? 0u : 1u) << c.name;
    }
    EXPECT_EQ(names.count(".prefs.json.tmp-" + dead + "-4"), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AtomicFile.RemoveOrphans: removed 2 unfinished save(s)"));
    EXPECT_EQ(AtomicFile::RemoveOrphans(file), 0u);
    // A folder that does not exist gives 0 as well.
    EXPECT_EQ(AtomicFile::RemoveOrphans(folder / "missing-folder" / "prefs.json"), 0u);
}

TEST(AtomicFileTest, RemoveOrphansNeverTakesASaveOfThisProcessInProgress) {
    testing::TempFolder folder;
    const auto file = folder / "save.dat";
    const std::string bytes(64 * 1024, 's');
    std::atomic<bool> done{false};
    // Needs no atomic: the writer alone changes it, and it is read only after join().
    int failedWrites = 0;
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            failedWrites += AtomicFile::Write(file, bytes) ? 0 : 1;
        }
        done = true;
    });
    while (!done) {
        // Runs against the writer's temporary files, which carry this process's id. Taking one
        // before it replaces the target would make that write fail and raise failedWrites.
        AtomicFile::RemoveOrphans(file);
    }
    writer.join();

    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(ReadFile(file), bytes);
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"save.dat"});
}

}  // namespace
}  // namespace engine
