// A get reuses what it decoded while the stored text is unchanged; these check that every way the
// preferences change underneath is seen by the next get, and that the cache never alters a stored byte.
#include "PrefsTestFixture.h"

#include "data/cloud/CloudSaveStore.h"
#include "engine/log/Log.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>

namespace zephrin::testing {
namespace {

// The defaults handed to the gets. WriteValues is never called with -1, so a missing entry cannot
// be mistaken for a stored one.
constexpr int32_t kMissingInt = -1;
constexpr const char* kMissingText = "missing";

/// The int and the text of one state of the store.
struct Values {
    int32_t silver;
    std::string name;
    friend bool operator==(const Values&, const Values&) = default;
    // GoogleTest finds this function by argument lookup and uses it to show readable values when a
    // comparison fails.
    friend void PrintTo(const Values& values, std::ostream* out) {
        *out << values.silver << " / \"" << values.name << '"';
    }
};

// Both entries carry the same number, so a get that returns an old value for one of them shows up
// at once. The Cyrillic word brings in characters that take more than one byte in UTF-8.
void WriteValues(int32_t n) {
    CryptoPlayerPrefs::SetInt("Silver", n);
    CryptoPlayerPrefs::SetString("Name", "Привет " + std::to_string(n));
}

Values ReadValues() {
    return {CryptoPlayerPrefs::GetInt("Silver", kMissingInt), CryptoPlayerPrefs::GetString("Name", kMissingText)};
}

// Must build the text exactly as WriteValues does: 3 gives 3 and "Привет 3".
Values Expected(int32_t n) { return {n, "Привет " + std::to_string(n)}; }
// What ReadValues returns when both entries are gone or cannot be decoded.
const Values kMissing{kMissingInt, kMissingText};

/// Every stored entry of the plain preferences, by entry name.
std::map<std::string, std::string> StoredEntries() {
    std::map<std::string, std::string> entries;
    for (const auto& key : engine::PlayerPrefs::Keys()) {
        // Joins the text and the integer reading of an entry, so a difference in either one shows
        // in the comparison. An entry that holds no text shows the marker instead.
        entries[key] = engine::PlayerPrefs::GetString(key, "<not text>") + "#" +
                       std::to_string(engine::PlayerPrefs::GetInt(key, 0));
    }
    return entries;
}

std::string FileBytes(const std::filesystem::path& file) {
    // Binary mode keeps line endings as they are on disk, which a byte comparison needs.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReadCacheTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // The cloud store is static too, so anything an earlier test left running is stopped
        // before the clock is replaced.
        CloudSaveStore::Shutdown();
        // A fixed time keeps the cloud case independent of when the test runs. It equals the
        // modification time of the snapshot applied there.
        CloudSaveStore::SetClock([] { return int64_t{1'700'000'000}; });
        CryptoPlayerPrefs::SetUseReadCache(true);
    }
    void TearDown() override {
        CloudSaveStore::Shutdown();
        CloudSaveStore::SetClock({});
        // The cache flag is not among those PrefsTest resets, so it is restored here in case a
        // test stopped while the cache was off.
        CryptoPlayerPrefs::SetUseReadCache(true);
        PrefsTest::TearDown();
    }

public:
    // Public, like the members below, because the change functions in the table are plain
    // functions outside the class and cannot reach the protected folder_.
    std::filesystem::path MainFile() const { return folder_ / "prefs.json"; }
    std::filesystem::path OtherFile() const { return folder_ / "other.json"; }

    /// Saves value 2 into the other file and keeps its stored texts, then comes back to the main file,
    /// which holds value 1 on disk and is read once so the cache holds value 1.
    void PrepareWarmStore() {
        WriteValues(2);
        ASSERT_TRUE(engine::PlayerPrefs::Open(OtherFile()));
        WriteValues(2);
        // Keeps the encoded text itself, so that a case can later write it back without going
        // through CryptoPlayerPrefs.
        otherSilver_ = engine::PlayerPrefs::GetString(CryptoPlayerPrefs::HashKey("Silver"));
        otherName_ = engine::PlayerPrefs::GetString(CryptoPlayerPrefs::HashKey("Name"));
        ASSERT_TRUE(CryptoPlayerPrefs::Save());
        ASSERT_TRUE(engine::PlayerPrefs::Open(MainFile()));
        WriteValues(1);
        ASSERT_TRUE(CryptoPlayerPrefs::Save());
        // This read fills the cache. From here on memory, disk and cache all say 1, so an outdated
        // answer after a change would be recognised by that 1.
        ASSERT_EQ(ReadValues(), Expected(1));
    }

    std::string otherSilver_, otherName_;
};

struct ChangeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table may capture nothing and get the
    // fixture as an argument.
    void (*change)(ReadCacheTest& test);
    /// The values the next get returns; nothing when they cannot be known beforehand (only that a get
    /// decoding from scratch returns the same).
    std::optional<Values> expected;
};

// The expected number tells where a value came from: 1 is the main file on disk, 2 the other file,
// 3 a normal set and 4 the cloud copy. Cases that remove or damage the entries expect the
// defaults.
const ChangeCase kChangeCases[] = {
    {"SetThroughTheStore", [](ReadCacheTest&) { WriteValues(3); }, Expected(3)},
    {"DeleteKey",
     [](ReadCacheTest&) {
         CryptoPlayerPrefs::DeleteKey("Silver");
         CryptoPlayerPrefs::DeleteKey("Name");
     },
     kMissing},
    {"DeleteAll", [](ReadCacheTest&) { CryptoPlayerPrefs::DeleteAll(); }, kMissing},
    {"DeleteAllOfThePlainPreferences", [](ReadCacheTest&) { engine::PlayerPrefs::DeleteAll(); }, kMissing},
    {"ReloadFromDiskAfterAnUnsavedSet",
     [](ReadCacheTest&) {
         // 5 is now in memory and in the cache but was not saved, so the reload has to bring back
         // 1.
         WriteValues(5);
         ASSERT_EQ(ReadValues(), Expected(5));
         ASSERT_TRUE(engine::PlayerPrefs::Reload());
     },
     Expected(1)},
    {"ReloadOfAFileReplacedOnDisk",
     [](ReadCacheTest& test) {
         // The path stays the same while its content changes, so the cache cannot go by the file
         // name to notice that its values are old.
         std::filesystem::copy_file(test.OtherFile(), test.MainFile(), std::filesystem::copy_options::overwrite_existing);
         ASSERT_TRUE(engine::PlayerPrefs::Reload());
     },
     Expected(2)},
    {"AnotherFileOpened", [](ReadCacheTest& test) { ASSERT_TRUE(engine::PlayerPrefs::Open(test.OtherFile())); },
     Expected(2)},
    {"FileClosed", [](ReadCacheTest&) { engine::PlayerPrefs::Close(); }, kMissing},
    {"RawWriteOfAnotherStoresEntries",
     [](ReadCacheTest& test) {
         // Bypasses SetInt and SetString, so the crypto layer is not told of the change and has to
         // notice the different stored text by itself.
         engine::PlayerPrefs::SetString(CryptoPlayerPrefs::HashKey("Silver"), test.otherSilver_);
         engine::PlayerPrefs::SetString(CryptoPlayerPrefs::HashKey("Name"), test.otherName_);
     },
     Expected(2)},
    {"CloudCopyApplied",
     [](ReadCacheTest&) {
         CloudSaveSnapshot snapshot;
         snapshot.Revision = 9;
         snapshot.ModifiedUnixSeconds = 1'700'000'000;
         CloudSaveValue name;
         name.Key = "Name";
         name.Type = CryptoPlayerPrefsValueType::String;
         name.StringValue = "Привет 4";
         CloudSaveValue silver;
         // Unlike for Name, the type is not set here and stays at the default of CloudSaveValue,
         // and the entry has to come back through GetInt.
         silver.Key = "Silver";
         silver.IntValue = 4;
         snapshot.Values = {name, silver};
         ASSERT_TRUE(CloudSaveStore::Apply(snapshot).ok);
     },
     Expected(4)},
    {"EntryDamagedUnderneath",
     [](ReadCacheTest&) {
         // One text is not Base64 and the other decodes to just three bytes. In both cases the get
         // must give the default and not the value 1 it decoded earlier.
         engine::PlayerPrefs::SetString(CryptoPlayerPrefs::HashKey("Silver"), "not base64!");
         engine::PlayerPrefs::SetString(CryptoPlayerPrefs::HashKey("Name"), "AAAA");
     },
     kMissing},
    {"DerivationSettingsReplaced",
     [](ReadCacheTest&) {
         // The stored entries are not rewritten here; what changes is how they are found and
         // decoded. Comparing the stored text alone would not be enough to decide that a cached
         // value still holds, and the same goes for the two flags switched off below.
         CryptoPlayerPrefsSettings settings;
         settings.version = "2.0000";
         CryptoPlayerPrefs::SetSettings(settings);
     },
     std::nullopt},
    {"CipherSwitchedOff", [](ReadCacheTest&) { CryptoPlayerPrefs::SetUseRijndael(false); }, std::nullopt},
    {"ScramblingSwitchedOff", [](ReadCacheTest&) { CryptoPlayerPrefs::SetUseXor(false); }, std::nullopt},
};

TEST_F(ReadCacheTest, AGetAfterEachKindOfChangeReturnsWhatTheStoreHoldsNow) {
    for (const ChangeCase& c : kChangeCases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left other settings, flags, an open cloud store or another
        // file, so all of them are put back before the store is prepared again.
        CryptoPlayerPrefs::SetSettings({});
        CryptoPlayerPrefs::SetUseRijndael(true);
        CryptoPlayerPrefs::SetUseXor(true);
        CloudSaveStore::Shutdown();
        ASSERT_TRUE(engine::PlayerPrefs::Open(MainFile()));
        engine::PlayerPrefs::DeleteAll();
        PrepareWarmStore();

        c.change(*this);
        Values cached = ReadValues();
        // The first get may decode and refill the cache, and this second one can then be answered
        // from it, so both paths are compared.
        Values again = ReadValues();
        // With the cache off the same entries are decoded from scratch, which gives the reference
        // value even where the table has no expected one.
        CryptoPlayerPrefs::SetUseReadCache(false);
        Values decodedAfresh = ReadValues();
        CryptoPlayerPrefs::SetUseReadCache(true);

        if (c.expected) {
            EXPECT_EQ(cached, *c.expected);
        }
        EXPECT_EQ(cached, decodedAfresh);
        EXPECT_EQ(again, decodedAfresh);
    }
}

/// Writes every kind of value, overwrites, deletes and reads in between, as a garage visit would.
void GarageSession() {
    WriteValues(10);
    // Needs more than 32 bits, so a long cut down to an int on its way through the store or the
    // cache would be noticed.
    CryptoPlayerPrefs::SetLong("Time", -5'000'000'000);
    CryptoPlayerPrefs::SetFloat("Durability", 0.75f);
    for (int i = 0; i < 3; ++i) {
        // Each round reads what the last one wrote: with i = 0 it expects 10 and then writes 11,
        // which i = 1 reads. The time moves in step, up by one per round.
        EXPECT_EQ(ReadValues(), Expected(10 + i));
        EXPECT_EQ(CryptoPlayerPrefs::GetLong("Time"), -5'000'000'000 + i);
        EXPECT_EQ(CryptoPlayerPrefs::GetFloat("Durability"), 0.75f);
        WriteValues(11 + i);
        CryptoPlayerPrefs::SetLong("Time", -5'000'000'000 + i + 1);
    }
    CryptoPlayerPrefs::DeleteKey("Durability");
    // After the delete the caller's default must come back, not the 0.75 that was read repeatedly
    // above.
    EXPECT_EQ(CryptoPlayerPrefs::GetFloat("Durability", -1.0f), -1.0f);
    CryptoPlayerPrefs::SetString("Visited", std::string(64, 'x'));
    EXPECT_EQ(CryptoPlayerPrefs::GetString("Visited"), std::string(64, 'x'));
}

TEST_F(ReadCacheTest, StoredEntriesAndTheSavedFileAreTheSameWithAndWithoutTheCache) {
    for (bool rijndael : {true, false}) {
        SCOPED_TRACE(rijndael ? "enciphered" : "plain");
        CryptoPlayerPrefs::SetUseRijndael(rijndael);
        // Indexed by the cache flag: element 1 holds the run with the cache, element 0 the run
        // without it.
        std::map<std::string, std::string> entries[2];
        std::string files[2];
        for (bool cache : {true, false}) {
            // Both runs start from an empty store, so nothing written by the first can show up in
            // the second.
            CryptoPlayerPrefs::DeleteAll();
            CryptoPlayerPrefs::SetUseReadCache(cache);
            GarageSession();
            ASSERT_TRUE(CryptoPlayerPrefs::Save());
            entries[cache] = StoredEntries();
            files[cache] = FileBytes(MainFile());
        }
        EXPECT_EQ(entries[true], entries[false]);
        // Holds only as long as encoding the same value under the same key gives the same text. A
        // random part in the encoding would break this comparison even with a correct cache.
        EXPECT_EQ(files[true], files[false]);
        // Silver, Name, Time and Visited remain, as Durability was deleted. The count also keeps
        // two empty stores from passing as equal.
        EXPECT_EQ(entries[true].size(), 4u);
    }
}

TEST_F(ReadCacheTest, ADamagedEntryIsReportedOnEveryGetNotOnlyTheFirst) {
    engine::PlayerPrefs::SetString(CryptoPlayerPrefs::HashKey("Silver"), "not base64!");
    engine::LogCapture capture;
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver", 7), 7);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver", 7), 7);
    // One error per get: a failed decode must not be remembered as if the default were the stored
    // value, or the second get would be silent.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2u);
}

}  // namespace
}  // namespace zephrin::testing
