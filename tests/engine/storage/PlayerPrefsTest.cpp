/*
 * Checks the preference store through its whole life: set, save, close, open again, reload, and
 * what happens when the file is missing, damaged, too large or cut short by a kill. PlayerPrefs is
 * static state shared by the process, so the fixture opens it on a file in its own temporary
 * folder and closes it after each test. Tests of damage write the file behind the store's back and
 * then call Reload or Open. A damaged file must load as empty, be kept beside the store under a
 * numbered name, and leave the store able to save again.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "tests/engine/storage/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

// Each test starts with an open store and no file on disk, since opening a missing file succeeds
// without creating it. A test that needs another starting state calls Close first and opens again
// itself.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(File())); }
    void TearDown() override { PlayerPrefs::Close(); }

    std::filesystem::path File() const { return folder_ / "prefs.json"; }
    // Where a damaged file is put aside: Kept(1) is "prefs.json.damaged-1" in the same folder, and
    // a second damaged file goes to Kept(2).
    std::filesystem::path Kept(int n) const { return folder_ / ("prefs.json.damaged-" + std::to_string(n)); }

    /// Saves, forgets everything and opens the file again, as a new process would.
    void SaveAndRestart() {
        // A failed assertion returns from this helper but not from the test that called it, so the
        // test is marked as failed and still runs on.
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        ASSERT_FALSE(PlayerPrefs::Has("anything"));
        ASSERT_TRUE(PlayerPrefs::Open(File()));
    }

    // Changes the disk but not the entries in memory; the store notices the new bytes at the next
    // Reload or Open.
    void WriteFile(std::string_view bytes) const { ASSERT_TRUE(AtomicFile::Write(File(), bytes)); }

    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no fixed order, so the names are sorted to be comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // As a member it outlives TearDown, so the store is closed before the folder object is
    // destroyed.
    testing::TempFolder folder_;
};

TEST_F(PlayerPrefsTest, EveryValueTypeSurvivesARestart) {
    PlayerPrefs::SetInt("coins", 120);
    PlayerPrefs::SetInt("max", std::numeric_limits<int32_t>::max());
    PlayerPrefs::SetInt("min", std::numeric_limits<int32_t>::min());
    // 0.1 has no exact binary form, so the strict comparison below fails if the file's text for it
    // loses a digit that matters.
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("name", "Ann");
    PlayerPrefs::SetString("language", "Русский");
    PlayerPrefs::SetString("empty", "");

    SaveAndRestart();

    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ann");
    EXPECT_EQ(PlayerPrefs::GetString("language"), "Русский");
    // GetString gives an empty text for a missing key too, so the type is asked for instead to
    // prove that the entry is there.
    EXPECT_EQ(PlayerPrefs::TypeOf("empty"), PrefType::String);
    EXPECT_EQ(PlayerPrefs::Keys().size(), 7u);
}

TEST_F(PlayerPrefsTest, ReloadDropsWhatWasNotSaved) {
    PlayerPrefs::SetInt("saved", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("saved", 2);
    PlayerPrefs::SetInt("unsaved", 3);

    // Reload replaces the entries in memory with those in the file: "saved" goes from 2 back to 1,
    // and "unsaved" disappears.
    ASSERT_TRUE(PlayerPrefs::Reload());

    EXPECT_EQ(PlayerPrefs::GetInt("saved"), 1);
    EXPECT_FALSE(PlayerPrefs::Has("unsaved"));
}

TEST_F(PlayerPrefsTest, FloatsKeepTheirExactBits) {
    const std::vector<uint32_t> patterns = {
        0x00000000,  // +0
        0x80000000,  // -0
        0x00000001,  // smallest denormal
        0x807fffff,  // largest negative denormal
        0x00800000,  // smallest normal
        0x7f7fffff,  // largest finite
        0x3dcccccd,  // 0.1
        0x7f800000,  // +inf
        0xff800000,  // -inf
        0x7fc00000,  // quiet NaN
        0xffc00001,  // negative NaN with a payload
        0x7fa00005,  // signalling NaN with a payload
    };
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        PlayerPrefs::SetFloat(Format("f{0}", i), std::bit_cast<float>(patterns[i]));
    }

    SaveAndRestart();

    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // The default is none of the patterns, so an entry lost in the file cannot pass for one
        // that was read.
        float value = PlayerPrefs::GetFloat(Format("f{0}", i), 12345.0f);
        // Bits are compared because float equality would be wrong both ways: a NaN never equals
        // itself, and -0 equals +0.
        EXPECT_EQ(std::bit_cast<uint32_t>(value), patterns[i]) << "pattern " << i;
    }
}

TEST_F(PlayerPrefsTest, TextsAndKeysOfAnyBytesSurvive) {
    using namespace std::string_literals;
    // The s suffix makes strings that know their length. "with\0nul" keeps its 8 bytes, where a
    // plain literal turned into a string would end after "with".
    const std::vector<std::string> texts = {
        "with\0nul"s,
        "\xff\xfe"s,
        "\xc0\x80"s /* overlong NUL */,
        "\xed\xa0\x80"s /* surrogate */,
        "\xe2\x82"s /* cut short */,
        "\"quoted\" \\ \n\t"s,
        "€ and 😀"s,
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        PlayerPrefs::SetString(Format("text{0}", i), texts[i]);
        // The same bytes serve as a value under a plain key and as a key of their own, since both
        // have to be written to the file.
        PlayerPrefs::SetInt(texts[i], static_cast<int32_t>(i));
    }

    SaveAndRestart();

    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(PlayerPrefs::GetString(Format("text{0}", i)), texts[i]) << "text " << i;
        // -1 is no index, so a missing key is told apart from the entry that holds 0.
        EXPECT_EQ(PlayerPrefs::GetInt(texts[i], -1), static_cast<int32_t>(i)) << "key " << i;
    }
    // Valid UTF-8 stays readable in the file; other bytes are written in Base64.
    std::string file = *ReadFile(File());
    EXPECT_NE(file.find("€ and 😀"), std::string::npos);
    EXPECT_NE(file.find("\"base64\""), std::string::npos);
}

TEST_F(PlayerPrefsTest, ReadingUnderAnotherTypeGivesTheDefault) {
    PlayerPrefs::SetInt("i", 5);
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetString("s", "7");

    // Nothing is converted between types: the int 5 is not read as 5.0, and the text "7" is not
    // parsed as a number.
    EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 4.0f), 4.0f);

    PlayerPrefs::SetFloat("i", 1.5f);  // a set replaces the type too
    EXPECT_EQ(PlayerPrefs::TypeOf("i"), PrefType::Float);
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
}

TEST_F(PlayerPrefsTest, DeleteAndDeleteAllReachTheFile) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::Delete("b");
    // Deleting a key that does not exist must leave the other entries alone.
    PlayerPrefs::Delete("never there");
    EXPECT_TRUE(PlayerPrefs::Has("a"));
    EXPECT_FALSE(PlayerPrefs::Has("b"));

    SaveAndRestart();
    EXPECT_EQ(PlayerPrefs::Keys(), (std::vector<std::string>{"a", "c"}));

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::Has("a"));
    // An empty store has to be saved as well; otherwise the old entries in the file would come
    // back at the next open.
    SaveAndRestart();
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
}

TEST_F(PlayerPrefsTest, SaveLeavesOnlyTheFileAndWritesTheSameBytesForTheSameEntries) {
    PlayerPrefs::SetString("z", "last");
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    std::string first = *ReadFile(File());

    // The second round sets the same entries in the opposite order, so equal bytes show that the
    // order of the calls does not reach the file.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("z", "last");
    ASSERT_TRUE(PlayerPrefs::Save());

    EXPECT_EQ(*ReadFile(File()), first);
    // Entries are written in key order: "a" comes before "z" although "z" was set first.
    EXPECT_LT(first.find("\"a\""), first.find("\"z\""));
    // No temporary file may stay behind after a save that finished.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"prefs.json"});
}

/// Starts a process that saves a large preference file over and over and kills it once a save is
/// midway, its temporary file beside the store. False when no kill landed midway after many tries.
bool KillASaveMidway(const std::filesystem::path& file) {
    const auto hasTemporary = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
            // Looking backwards from position 0 can match only at the start, so this asks whether
            // the name begins with ".prefs.json.tmp-" when the store is prefs.json.
            if (entry.path().filename().string().rfind("." + file.filename().string() + ".tmp-", 0) == 0) {
                return true;
            }
        }
        return false;
    };
    // A save can finish between the poll that saw its temporary file and the kill, so one try may
    // leave nothing behind and another is needed.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const pid_t child = ::fork();
        if (child == 0) {
            PlayerPrefs::Open(file);
            // 3 MB is under the 4194304 bytes a preference file may have, so the save is accepted,
            // yet large enough to give the poll time to find it midway.
            PlayerPrefs::SetString("garage", std::string(3 * 1024 * 1024, 'g'));
            while (PlayerPrefs::Save()) {
            }
            ::_exit(1);  // a save that fails never leaves a temporary file to find
        }
        bool exited = false;
        // The number of polls bounds the wait: 100000 pauses of 200 microseconds are about 20
        // seconds for one try.
        for (int poll = 0; poll < 100000 && !hasTemporary() && !exited; ++poll) {
            // With WNOHANG, waitpid returns 0 while the child runs and its process id once it has
            // ended. That second answer also reaps the child, so it must be neither killed nor
            // waited for again.
            exited = ::waitpid(child, nullptr, WNOHANG) == child;
            ::usleep(200);
        }
        if (exited) {
            return false;
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The child is dead and reaped here, so the folder no longer changes and this second look
        // is final.
        if (hasTemporary()) {
            return true;
        }
    }
    return false;
}

TEST_F(PlayerPrefsTest, OpeningRemovesWhatAKilledSaveLeftBehind) {
    // The child gets a copy of this process's memory, the store included, so the store is closed
    // before the fork.
    PlayerPrefs::Close();
    ASSERT_TRUE(KillASaveMidway(File()));
    // Proves that there is something to remove: two names or more if a save had finished before
    // the kill, at least one if none had.
    ASSERT_GT(FolderNames().size(), std::filesystem::exists(File()) ? 1u : 0u);
    LogCapture log;

    EXPECT_TRUE(PlayerPrefs::Open(File()));

    // Whatever save finished before the kill is there whole; the one cut short is gone.
    EXPECT_EQ(PlayerPrefs::GetString("garage").size(),
              std::filesystem::exists(File()) ? 3u * 1024 * 1024 : 0u);
    const std::vector<std::string> whole = {"prefs.json"};
    // A kill during the very first save leaves no store at all, so the folder may also end up
    // empty.
    EXPECT_EQ(FolderNames(), std::filesystem::exists(File()) ? whole : std::vector<std::string>{});
    // The count is exactly one because the helper stops at the first try that leaves a temporary
    // file.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AtomicFile.RemoveOrphans: removed 1 unfinished save(s)"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(PlayerPrefsTest, AMissingFileLoadsEmptyWithoutComplaint) {
    PlayerPrefs::Close();
    LogCapture log;
    // Not even the folder exists. That is the normal state of a first start, so it must not log
    // anything at all.
    EXPECT_TRUE(PlayerPrefs::Open(folder_ / "not-yet" / "prefs.json"));
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
    EXPECT_EQ(log.Lines().size(), 0u);

    PlayerPrefs::SetInt("a", 1);
    EXPECT_TRUE(PlayerPrefs::Save());  // creates the missing folder
    EXPECT_TRUE(std::filesystem::exists(folder_ / "not-yet" / "prefs.json"));
}

TEST_F(PlayerPrefsTest, WithoutAFileSaveReportsFailure) {
    PlayerPrefs::Close();
    PlayerPrefs::SetInt("a", 1);
    // The entries live in memory and work without a file; only Save and Reload need one.
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::Reload());
}

TEST_F(PlayerPrefsTest, AFailedSaveIsReportedAndKeepsTheEntries) {
    WriteFile("not a folder");
    PlayerPrefs::Close();
    // Opening succeeds because nothing is found at that path. The trouble shows at Save, which
    // cannot create a folder where a regular file stands.
    ASSERT_TRUE(PlayerPrefs::Open(File() / "prefs.json"));  // below a regular file
    PlayerPrefs::SetInt("a", 1);

    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PlayerPrefs.Save: "));
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsNeverSavedOver) {
    PlayerPrefs::Close();
    // The path is still free here, because opening the store in SetUp wrote nothing.
    std::filesystem::create_directory(File());  // exists, but is no file
    LogCapture log;

    EXPECT_FALSE(PlayerPrefs::Open(File()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PlayerPrefs.Load: "));
    PlayerPrefs::SetInt("a", 1);
    // After a failed read the store does not know what the path holds, so Save refuses instead of
    // replacing it. A damaged file differs: it is moved aside first, and saving works again.
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PlayerPrefs.Save: "));
    EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(PlayerPrefsTest, AHugeOrDeepFileIsPutAsideWithoutBuildingIt) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
        const char* logged;
    };
    const Case cases[] = {
        {"50 MB of [",
         [](const std::filesystem::path& file) {
             // Sparse, as far as the size is concerned the same as 50 MB of "[" on disk.
             std::ofstream out(file, std::ios::binary);
             // Seeking to byte 52428799 and writing one byte gives a file of exactly 52428800
             // bytes.
             out.seekp(50 * 1024 * 1024 - 1);
             out.put('[');
         },
         "(it is 52428800 bytes, more than the limit of 4194304)"},
        {"1 MB of [",
         [](const std::filesystem::path& file) { std::ofstream(file) << std::string(1024 * 1024, '['); },
         "(it nests 65 levels deep, more than the limit of 64)"},
    };
    for (const Case& c : cases) {
        PlayerPrefs::Close();
        // The copy kept by the row before would take the first name and push this one to Kept(2).
        std::filesystem::remove(Kept(1));
        c.write(File());
        // Measured before Open, which moves the file away.
        const auto size = std::filesystem::file_size(File());
        LogCapture log;

        EXPECT_FALSE(PlayerPrefs::Open(File())) << c.name;

        EXPECT_TRUE(PlayerPrefs::Keys().empty()) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.name;
        // The size alone is compared, which shows that the file was kept whole without reading 50
        // MB back.
        EXPECT_EQ(std::filesystem::file_size(Kept(1)), size) << c.name;
        // Once the bad file is out of the way, the same path must take a new save and read it
        // back.
        PlayerPrefs::SetInt("after", 3);
        SaveAndRestart();
        EXPECT_EQ(PlayerPrefs::GetInt("after"), 3) << c.name;
    }
}

TEST_F(PlayerPrefsTest, PreferencesTooLargeToReadBackAreNotSaved) {
    PlayerPrefs::SetInt("coins", 5);
    SaveAndRestart();
    const auto before = ReadFile(File());
    // 5 MB is over the limit that Open applies when reading. If Save wrote it, the next start
    // would put the file aside as damaged and lose "coins" as well.
    PlayerPrefs::SetString("huge", std::string(5 * 1024 * 1024, 'h'));
    LogCapture log;

    EXPECT_FALSE(PlayerPrefs::Save());

    EXPECT_TRUE(log.Contains(LogLevel::Error, "PlayerPrefs.Save: the preferences take "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "more than the limit of 4194304 of a preference file"));
    // The refusal comes before the file is touched, so the last good save stays byte for byte.
    EXPECT_EQ(ReadFile(File()), before);
    // The refused save kept the entries in memory, so removing the large one is enough to save
    // again.
    PlayerPrefs::Delete("huge");
    SaveAndRestart();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
}

struct DamagedCase {
    const char* name;
    const char* text;
};

// PlayerPrefsTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PlayerPrefsDamagedTest : public PlayerPrefsTest, public ::testing::WithParamInterface<DamagedCase> {};

// Left open after "entries": WithEntries adds the list and the closing brace.
constexpr const char* kHeader = R"({"format": "zephrin.playerprefs", "version": 1, "entries": )";

std::string WithEntries(std::string_view entries) {
    return std::string(kHeader) + std::string(entries) + "}";
}

TEST_P(PlayerPrefsDamagedTest, LoadsEmptyAndKeepsTheFileAsideForGood) {
    // Gives the store an entry in memory, so the check after Reload shows that a damaged file
    // clears old entries too.
    PlayerPrefs::SetInt("before", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string damaged = GetParam().text;
    WriteFile(damaged);
    LogCapture log;

    EXPECT_FALSE(PlayerPrefs::Reload());

    EXPECT_TRUE(PlayerPrefs::Keys().empty());
    // One error for the whole file, however much of it is wrong.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "PlayerPrefs.Load: the file '" + File().string() + "' is damaged ("));
    // The copy must hold the very bytes that were found, so that nothing in them is lost.
    ASSERT_EQ(ReadFile(Kept(1)), damaged);

    PlayerPrefs::SetInt("after", 2);
    SaveAndRestart();
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 2);
    // The new save goes to the store's own name and leaves the kept copy alone.
    EXPECT_EQ(ReadFile(Kept(1)), damaged);

    // Damaged again: the first copy stays, the second gets the next name.
    WriteFile(damaged);
    EXPECT_FALSE(PlayerPrefs::Reload());
    EXPECT_EQ(ReadFile(Kept(1)), damaged);
    EXPECT_EQ(ReadFile(Kept(2)), damaged);
}

// An empty file counts as damaged, unlike a missing one. The row with version 2 is well formed and
// is refused for its number alone, so entries of a newer layout are not misread.
INSTANTIATE_TEST_SUITE_P(
    Files, PlayerPrefsDamagedTest,
    ::testing::Values(
        DamagedCase{"Garbage", "\x01\x02 this is not json \xff"}, DamagedCase{"Empty", ""},
        DamagedCase{"Truncated",
                    R"({"format": "zephrin.playerprefs", "version": 1, "entries": [{"key": "a", "ty)"},
        DamagedCase{"NotAnObject", "[1, 2, 3]"}, DamagedCase{"OtherFormat", R"({"coins": 5})"},
        DamagedCase{"NewerVersion", R"({"format": "zephrin.playerprefs", "version": 2, "entries": []})"},
        DamagedCase{"EntriesNotAList", R"({"format": "zephrin.playerprefs", "version": 1, "entries": {}})"},
        DamagedCase{"InvalidUtf8InJson",
                    "{\"format\": \"zephrin.playerprefs\", \"version\": 1, \"entries\": "
                    "[{\"key\": \"\xff\", \"type\": \"int\", \"value\": 1}]}"}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

// Entries whose values do not match their type; kept as std::string so WithEntries can build them.
class PlayerPrefsDamagedEntryTest
    : public PlayerPrefsTest,
      public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(PlayerPrefsDamagedEntryTest, OneBadEntryDamagesTheWholeFile) {
    // A good entry goes first, so the test can tell whether loading kept what it had read before
    // it met the bad one.
    const std::string damaged = WithEntries(std::string(R"([{"key": "good", "type": "int", "value": 1}, )") +
                                            GetParam().second + "]");
    PlayerPrefs::Close();
    WriteFile(damaged);
    LogCapture log;

    EXPECT_FALSE(PlayerPrefs::Open(File()));

    // Nothing is loaded in part: with some entries missing, the next save would write the loss
    // into the file.
    EXPECT_FALSE(PlayerPrefs::Has("good"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PlayerPrefs.Load: "));
    EXPECT_EQ(ReadFile(Kept(1)), damaged);
}

// The int rows lie just outside the 32-bit range: 2147483648 is one over the largest value and
// -2147483649 one under the smallest. Floats must be stored as text, so a plain 0.5 is refused,
// and "nan:3f800000" is refused because those bits are the number 1.0 and not a NaN. The last row
// repeats the key "good" of the entry the test puts in front, so the two collide.
INSTANTIATE_TEST_SUITE_P(
    Entries, PlayerPrefsDamagedEntryTest,
    ::testing::Values(std::pair{"IntHoldingText", R"({"key": "k", "type": "int", "value": "5"})"},
                      std::pair{"IntHoldingFraction", R"({"key": "k", "type": "int", "value": 1.5})"},
                      std::pair{"IntTooLarge", R"({"key": "k", "type": "int", "value": 2147483648})"},
                      std::pair{"IntTooSmall", R"({"key": "k", "type": "int", "value": -2147483649})"},
                      std::pair{"FloatAsNumber", R"({"key": "k", "type": "float", "value": 0.5})"},
                      std::pair{"FloatUnreadable", R"({"key": "k", "type": "float", "value": "1.5x"})"},
                      std::pair{"FloatBadNan", R"({"key": "k", "type": "float", "value": "nan:3f800000"})"},
                      std::pair{"StringAsNumber", R"({"key": "k", "type": "string", "value": 3})"},
                      std::pair{"BadBase64",
                                R"({"key": "k", "type": "string", "value": {"base64": "@@@="}})"},
                      std::pair{"UnknownType", R"({"key": "k", "type": "long", "value": 1})"},
                      std::pair{"NoValue", R"({"key": "k", "type": "int"})"},
                      std::pair{"NoKey", R"({"type": "int", "value": 1})"},
                      std::pair{"EntryNotAnObject", R"(7)"},
                      std::pair{"DuplicateKey", R"({"key": "good", "type": "int", "value": 2})"}),
    [](const auto& testParam) { return std::string(testParam.param.first); });

}  // namespace
}  // namespace engine
