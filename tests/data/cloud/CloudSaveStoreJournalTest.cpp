/*
 * Checks that replacing local progress by a cloud copy survives being stopped at any write.
 * ApplyWithJournal keeps a sealed backup of local progress and a sealed journal of the new one in
 * the preferences, and the next Initialize finishes or undoes what it finds there. The tests
 * either plant such entries by hand or stop a real apply through the step hook, then call
 * RestartFromDisk and compare what ReadProgress returns. Old and new progress differ in each key,
 * so a half-finished apply matches neither.
 */
#include "tests/data/cloud/CloudSaveStoreFixture.h"

#include "engine/log/Log.h"

#include <map>
#include <optional>

namespace zephrin::testing {
namespace {

using engine::LogLevel;

/// What a stopped process leaves behind.
struct Killed {};

/// Every value of the keys either side may hold, as the store reads them now (absent keys left out).
using Progress = std::map<std::string, std::string>;

// The union of the keys in the old and new progress. ReadProgress looks at nothing else, so a key
// added to either side must be added here too, or a leftover of it would go unnoticed.
const std::vector<std::string> kAllKeys = {"Gold", "OldOnly", "Silver", "Slot0"};

// Leaving absent keys out keeps a deleted key distinct from one that holds 0. Slot0 is the only
// text among them; the others are read as integers.
Progress ReadProgress() {
    Progress progress;
    for (const auto& key : kAllKeys) {
        if (!CryptoPlayerPrefs::HasKey(key))
            continue;
        progress[key] = key == "Slot0" ? CryptoPlayerPrefs::GetString(key)
                                       : std::to_string(CryptoPlayerPrefs::GetInt(key));
    }
    return progress;
}

// Sorted so that the result can be compared directly with KeysOf, whose map already yields its
// keys in order.
std::vector<std::string> TrackedKeysSorted() {
    std::vector<std::string> keys;
    for (const auto& entry : CloudSaveStore::Registry().Entries) keys.push_back(entry.Key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> KeysOf(const Progress& progress) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : progress) keys.push_back(key);
    return keys;
}

class CloudSaveStoreJournalTest : public CloudSaveStoreTest {
protected:
    // OldOnly must vanish, Gold must appear, and Silver and Slot0 must change. A stop halfway that
    // left, say, Gold 7 beside Silver 100 would equal neither map.
    const Progress oldProgress_ = {{"OldOnly", "1"}, {"Silver", "100"}, {"Slot0", "old car"}};
    const Progress newProgress_ = {{"Gold", "7"}, {"Silver", "900"}, {"Slot0", "new car"}};

    CloudSaveSnapshot Cloud() const {
        return MakeSnapshot(50,
                            {IntValue("Gold", 7), IntValue("Silver", 900), StringValue("Slot0", "new car")});
    }

    /// Local progress as the last run left it on disk.
    void StoreOldProgress() {
        // The store is initialised before the writes so that it tracks the three keys, and the
        // save at the end matters because a restart keeps only what is on disk.
        CloudSaveStore::Initialize();
        CryptoPlayerPrefs::SetInt("Silver", 100);
        CryptoPlayerPrefs::SetString("Slot0", "old car");
        CryptoPlayerPrefs::SetInt("OldOnly", 1);
        ASSERT_TRUE(CryptoPlayerPrefs::Save());
    }

    // Journal and backup are sealed for a fixed local id rather than the cloud account, so they
    // can be opened at start-up before anyone has signed in. Base64 turns the bytes into text a
    // preference can hold.
    static std::string SealedLocal(const CloudSaveSnapshot& snapshot,
                                   std::string_view playerId = CloudSaveStore::kLocalRecoveryPlayerId) {
        return ToBase64(CloudSaveStore::Seal(snapshot, playerId).value());
    }

    static std::string Plain(std::string_view key) { return engine::PlayerPrefs::GetString(key); }
};

TEST_F(CloudSaveStoreJournalTest, ApplyKeepsABackupOfLocalProgressAndRemovesItsJournal) {
    StoreOldProgress();
    // Taken before the apply, since afterwards the old progress exists only in the backup it is
    // compared with.
    CloudSaveSnapshot local = CloudSaveStore::BuildSnapshot();
    ASSERT_TRUE(CloudSaveStore::ApplyWithJournal(Cloud()).ok);
    EXPECT_EQ(ReadProgress(), newProgress_);
    EXPECT_FALSE(engine::PlayerPrefs::Has(CloudSaveStore::kApplyJournalKey));

    auto backup = engine::PlayerPrefsFormat::Base64Decode(Plain(CloudSaveStore::kBeforeApplyKey));
    ASSERT_TRUE(backup.has_value());
    auto opened = CloudSaveStore::TryOpenSnapshot(
        std::span(reinterpret_cast<const uint8_t*>(backup->data()), backup->size()),
        CloudSaveStore::kLocalRecoveryPlayerId);
    ASSERT_TRUE(opened.ok) << opened.reason;
    EXPECT_EQ(*opened.snapshot, local);
}

TEST_F(CloudSaveStoreJournalTest, InvalidCloudCopyChangesNothing) {
    StoreOldProgress();
    CloudSaveSnapshot cloud = Cloud();
    // Renames Silver to Gold, which is already the key of the first value. The copy is refused
    // before the first write, so not even a backup appears.
    cloud.Values[1].Key = "Gold";
    CloudSaveStatus status = CloudSaveStore::ApplyWithJournal(cloud);
    EXPECT_EQ(status.reason, "Invalid cloud save: duplicate key 'Gold'");
    EXPECT_EQ(ReadProgress(), oldProgress_);
    EXPECT_FALSE(engine::PlayerPrefs::Has(CloudSaveStore::kBeforeApplyKey));
}

TEST_F(CloudSaveStoreJournalTest, JournalFoundAtStartIsAppliedAndTheRegistryCountsAsValid) {
    StoreOldProgress();
    // The state of a process stopped after its journal was stored but before any value changed.
    engine::PlayerPrefs::SetString(CloudSaveStore::kApplyJournalKey, SealedLocal(Cloud()));
    ASSERT_TRUE(engine::PlayerPrefs::Save());

    engine::LogCapture log;
    EXPECT_TRUE(RestartFromDisk().ok);
    EXPECT_EQ(ReadProgress(), newProgress_);
    // The registry must follow the values: Gold is now tracked and OldOnly no longer is.
    EXPECT_EQ(TrackedKeysSorted(), KeysOf(newProgress_));
    EXPECT_TRUE(CloudSaveStore::HasValidRegistry());
    EXPECT_FALSE(engine::PlayerPrefs::Has(CloudSaveStore::kApplyJournalKey));
    EXPECT_TRUE(log.Lines().empty());
}

// The journal is a function so that sealing happens inside the running test, after SetUp, and not
// while the cases are registered. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct DamagedJournalCase {
    const char* name;
    std::function<std::string(const CloudSaveSnapshot&)> journal;
    std::string reason;
};

class CloudSaveStoreDamagedJournalTest : public CloudSaveStoreJournalTest,
                                         public ::testing::WithParamInterface<DamagedJournalCase> {};

TEST_P(CloudSaveStoreDamagedJournalTest, BackupIsAppliedInstead) {
    StoreOldProgress();
    // The backup has to be built while Silver is still 100. The later 5 then shows whether the
    // backup was really applied: had local progress merely been left alone, Silver would read 5.
    CloudSaveSnapshot backup = CloudSaveStore::BuildSnapshot();
    engine::PlayerPrefs::SetString(CloudSaveStore::kBeforeApplyKey, SealedLocal(backup));
    engine::PlayerPrefs::SetString(CloudSaveStore::kApplyJournalKey, GetParam().journal(Cloud()));
    CryptoPlayerPrefs::SetInt("Silver", 5);  // written after the backup was taken
    ASSERT_TRUE(CryptoPlayerPrefs::Save());

    engine::LogCapture log;
    EXPECT_TRUE(RestartFromDisk().ok);
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "Interrupted cloud restore journal is invalid: " + GetParam().reason));
    EXPECT_EQ(ReadProgress(), oldProgress_);
    EXPECT_TRUE(CloudSaveStore::HasValidRegistry());
    EXPECT_FALSE(engine::PlayerPrefs::Has(CloudSaveStore::kApplyJournalKey));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloudSaveStoreDamagedJournalTest,
    ::testing::Values(DamagedJournalCase{"NotBase64",
                                         [](const CloudSaveSnapshot&) { return std::string("%%%"); },
                                         "local snapshot is not Base64"},
                      DamagedJournalCase{"SealedForACloudPlayer",
                                         [](const CloudSaveSnapshot& s) {
                                             // Sealed correctly but for another id, so it decodes
                                             // from Base64 and fails only at authentication.
                                             return ToBase64(*CloudSaveStore::Seal(s, "player-1"));
                                         },
                                         "encrypted payload authentication failed"},
                      DamagedJournalCase{"Truncated",
                                         [](const CloudSaveSnapshot& s) {
                                             auto blob = *CloudSaveStore::Seal(
                                                 s, CloudSaveStore::kLocalRecoveryPlayerId);
                                             // One missing byte is caught by the length check,
                                             // before authentication is tried.
                                             blob.resize(blob.size() - 1);
                                             return ToBase64(blob);
                                         },
                                         "encrypted payload length is invalid"},
                      DamagedJournalCase{"InvalidSnapshot",
                                         [](const CloudSaveSnapshot& s) {
                                             CloudSaveSnapshot broken = s;
                                             // Sealing does not validate the snapshot, so this one
                                             // opens properly and is refused only by the check of
                                             // its contents.
                                             broken.FormatVersion = 3;
                                             return ToBase64(*CloudSaveStore::Seal(
                                                 broken, CloudSaveStore::kLocalRecoveryPlayerId));
                                         },
                                         "unsupported format version 3"}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(CloudSaveStoreJournalTest, UnrecoverableJournalIsSetAsideOnceAndLocalProgressGoesOn) {
    StoreOldProgress();
    // No backup is stored, which is why the final message speaks of an empty local snapshot: that
    // reason belongs to the backup, while the journal's own is logged before it.
    engine::PlayerPrefs::SetString(CloudSaveStore::kApplyJournalKey, "%%%");
    ASSERT_TRUE(engine::PlayerPrefs::Save());

    engine::LogCapture log;
    CloudSaveStatus status = RestartFromDisk();
    const std::string message =
        "Neither cloud restore journal nor local backup can be recovered: local snapshot is empty";
    EXPECT_EQ(status.reason, message);
    EXPECT_FALSE(CloudSaveStore::Initialize().ok);  // later callers learn it too, without a new log line
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);      // the journal's reason, then this
    EXPECT_TRUE(log.Has(LogLevel::Error, message));
    EXPECT_EQ(ReadProgress(), oldProgress_);
    // The text is moved to another key instead of being deleted. That keeps it available and lets
    // the next start find no journal.
    EXPECT_EQ(Plain(CloudSaveStore::kUnrecoveredJournalKey), "%%%");

    // The block lasts for this process only. Until the restart below, cloud copies are refused
    // while local changes are still tracked.
    EXPECT_TRUE(CloudSaveStore::IsCloudApplyBlocked());
    EXPECT_FALSE(CloudSaveStore::ApplyWithJournal(Cloud()).ok);
    EXPECT_EQ(ReadProgress(), oldProgress_);
    CryptoPlayerPrefs::SetInt("Silver", 101);  // tracking goes on
    // Silver was already tracked, so changing it leaves the three entries as they were.
    EXPECT_EQ(CloudSaveStore::Registry().Entries.size(), 3u);

    log.Clear();
    EXPECT_TRUE(RestartFromDisk().ok);  // the next start is a normal one
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(CloudSaveStore::IsCloudApplyBlocked());
}

TEST_F(CloudSaveStoreJournalTest, ApplyKilledAfterAnyWriteRecoversToOldOrNewProgressNeverAMix) {
    StoreOldProgress();
    int steps = 0;
    // A first, uninterrupted apply only counts the writes, which gives the number of places where
    // the loop can stop it.
    CloudSaveStore::SetApplyStepHook([&] { ++steps; });
    ASSERT_TRUE(CloudSaveStore::ApplyWithJournal(Cloud()).ok);
    ASSERT_GE(steps, 8);  // two journal writes, three deletes/writes... and four flushes at least

    int endedOld = 0;
    int endedNew = 0;
    for (int stop = 1; stop <= steps; ++stop) {
        SCOPED_TRACE("killed after write " + std::to_string(stop));
        // The counting hook refers to steps, the bound of this loop, so it must be gone before
        // anything else can call it.
        CloudSaveStore::SetApplyStepHook({});
        // Each round starts from an empty disk and a store without memory, so nothing recovered in
        // the previous round can pass for a result of this one.
        CloudSaveStore::Shutdown();
        engine::PlayerPrefs::DeleteAll();
        ASSERT_TRUE(engine::PlayerPrefs::Save());
        StoreOldProgress();

        int count = 0;
        CloudSaveStore::SetApplyStepHook([&] {
            // With stop at 3, two writes go through and the hook throws at the third. The
            // exception leaves ApplyWithJournal at once, so none of its later writes happen.
            if (++count == stop)
                throw Killed{};
        });
        // Also shows that the apply reaches this many writes again; if it took fewer, nothing
        // would be thrown.
        EXPECT_THROW(CloudSaveStore::ApplyWithJournal(Cloud()), Killed);
        CloudSaveStore::SetApplyStepHook({});

        EXPECT_TRUE(RestartFromDisk().ok);
        Progress progress = ReadProgress();
        ASSERT_TRUE(progress == oldProgress_ || progress == newProgress_) << "mixed progress";
        (progress == oldProgress_ ? endedOld : endedNew) += 1;
        EXPECT_EQ(TrackedKeysSorted(), KeysOf(progress));  // every key it holds stays tracked
        EXPECT_FALSE(engine::PlayerPrefs::Has(CloudSaveStore::kApplyJournalKey));

        // A second restart must find nothing left to recover, otherwise progress made after the
        // first could be overwritten.
        EXPECT_TRUE(RestartFromDisk().ok);  // and it stays that way
        EXPECT_EQ(ReadProgress(), progress);
    }
    // Both outcomes must occur: stops before the journal is on disk keep the old progress, later
    // ones lead to the new. If one count were zero, the loop would have covered only one side of
    // that point.
    EXPECT_GT(endedOld, 0);
    EXPECT_GT(endedNew, 0);
}

}  // namespace
}  // namespace zephrin::testing
