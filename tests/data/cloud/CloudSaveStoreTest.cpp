/*
 * Checks the registry that CloudSaveStore keeps about player progress: which keys are tracked,
 * their types, a revision, a modification time and the play time. The tests make progress through
 * CryptoPlayerPrefs calls, which the store notices once Initialize has run, and then compare the
 * registry, the snapshots built from it and the verdicts on which copy is newer. Store and
 * preferences are reached through static calls, so the order of calls in a test matters: a write
 * made before Initialize stays untracked until its key is read. Parameterized suites feed in
 * damaged registry texts, broken snapshots and pairs of revisions and times.
 */
#include "tests/data/cloud/CloudSaveStoreFixture.h"

#include "engine/log/Log.h"

#include <cmath>
#include <limits>

namespace zephrin::testing {
namespace {

using engine::LogLevel;
using Type = CryptoPlayerPrefsValueType;

// Keeps the registry's own order, so a comparison with this list checks the order in which keys
// were first tracked as well as the keys themselves.
std::vector<std::string> TrackedKeys() {
    std::vector<std::string> keys;
    for (const auto& entry : CloudSaveStore::Registry().Entries) keys.push_back(entry.Key);
    return keys;
}

// Reads the stored text through the plain preferences, bypassing the registry in memory. Empty
// text therefore means that neither a save nor a snapshot has written it yet.
std::string StoredRegistryText() {
    return engine::PlayerPrefs::GetString(CloudSaveStore::kRegistryKey);
}

TEST_F(CloudSaveStoreTest, FirstRunStartsEmptyAndInvalidWithoutLogging) {
    engine::LogCapture log;
    EXPECT_TRUE(CloudSaveStore::Initialize().ok);
    // A missing registry is an ordinary first run: Initialize succeeds and stays silent, yet the
    // registry is not valid. Stored text that cannot be used is handled differently and logs a
    // warning.
    EXPECT_FALSE(CloudSaveStore::HasValidRegistry());
    EXPECT_TRUE(CloudSaveStore::Registry().Entries.empty());
    EXPECT_EQ(CloudSaveStore::Revision(), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CloudSaveStoreTest, WritesTrackKeysAndStepTheRevision) {
    CloudSaveStore::Initialize();
    CryptoPlayerPrefs::SetInt("Silver", 10);
    now_ += 7;
    CryptoPlayerPrefs::SetString("Slot0", "car");
    CryptoPlayerPrefs::SetInt("Silver", 11);
    EXPECT_EQ(TrackedKeys(), (std::vector<std::string>{"Silver", "Slot0"}));
    // Each write is one step, even when it only replaces a value: Silver 10, Slot0 and Silver 11
    // make three steps for two keys. The modification time is that of the latest write, seven
    // seconds after the start.
    EXPECT_EQ(CloudSaveStore::Revision(), 3);
    EXPECT_EQ(CloudSaveStore::Registry().ModifiedUnixSeconds, kStartSeconds + 7);
    EXPECT_TRUE(CloudSaveStore::HasUnsyncedChanges());

    CryptoPlayerPrefs::SetLong("Silver", 12);  // retyped, not duplicated
    EXPECT_EQ(CloudSaveStore::Registry().Entries.size(), 2u);
    // The entry is changed in place, so Silver stays at index 0 although Slot0 was added before
    // the new type arrived.
    EXPECT_EQ(CloudSaveStore::Registry().Entries[0].Type, Type::Long);
}

TEST_F(CloudSaveStoreTest, ReadingAnUntrackedKeyTracksItAndTheNextBuildStepsTheRevisionOnce) {
    CryptoPlayerPrefs::SetInt("Gold", 5);  // written before the store listens
    CloudSaveStore::Initialize();
    EXPECT_FALSE(CloudSaveStore::HasUnsyncedChanges());

    // Reading a stored key adds it to the registry, which brings in progress written before the
    // store was listening. A key with no stored value must not be added, or the registry would
    // list progress that does not exist.
    CryptoPlayerPrefs::GetInt("Gold");
    CryptoPlayerPrefs::GetInt("NeverStored");
    EXPECT_EQ(TrackedKeys(), std::vector<std::string>{"Gold"});
    // Tracking by a read leaves the revision alone but does count as an unsynced change, so the
    // step is still owed.
    EXPECT_EQ(CloudSaveStore::Revision(), 0);
    EXPECT_TRUE(CloudSaveStore::HasUnsyncedChanges());

    // The first build takes the owed step from 0 to 1. The second finds nothing new and must stay
    // at 1, or repeated builds would make unchanged progress look newer.
    EXPECT_EQ(CloudSaveStore::BuildSnapshot().Revision, 1);
    EXPECT_EQ(CloudSaveStore::BuildSnapshot().Revision, 1);
}

TEST_F(CloudSaveStoreTest, DeletesForgetKeysAndDeleteAllStartsANewerEmptyRegistry) {
    CloudSaveStore::Initialize();
    CryptoPlayerPrefs::SetInt("A", 1);
    CryptoPlayerPrefs::SetInt("B", 2);
    CryptoPlayerPrefs::DeleteKey("A");
    CryptoPlayerPrefs::DeleteKey("Untracked");
    EXPECT_EQ(TrackedKeys(), std::vector<std::string>{"B"});
    // Two writes and the delete of A give 3. Deleting a key that was never tracked changes no
    // progress and takes no step.
    EXPECT_EQ(CloudSaveStore::Revision(), 3);

    CloudSaveStore::AddPlayTime(50.0f);
    now_ += 100;
    CryptoPlayerPrefs::DeleteAll();
    EXPECT_TRUE(TrackedKeys().empty());
    // Play time took the revision from 3 to 4 and DeleteAll takes it to 5. Counting on instead of
    // restarting at 0 keeps the emptied registry newer than the one it replaces.
    EXPECT_EQ(CloudSaveStore::Revision(), 5);
    EXPECT_EQ(CloudSaveStore::Registry().TotalPlayTimeSeconds, 0.0f);
    EXPECT_EQ(CloudSaveStore::Registry().ModifiedUnixSeconds, kStartSeconds + 100);
}

TEST_F(CloudSaveStoreTest, StoreSaveWritesTheRegistryWhichTheNextRunLoadsAsValid) {
    CloudSaveStore::Initialize();
    CryptoPlayerPrefs::SetInt("Silver", 10);
    EXPECT_TRUE(StoredRegistryText().empty());  // only saves write it
    ASSERT_TRUE(CryptoPlayerPrefs::Save());
    // Copied by value, because the restart replaces the store's registry before the two are
    // compared.
    CloudSaveRegistry before = CloudSaveStore::Registry();

    RestartFromDisk();
    EXPECT_TRUE(CloudSaveStore::HasValidRegistry());
    EXPECT_EQ(CloudSaveStore::Registry(), before);
    // Nothing counts as unsynced after a restart, although the write to Silver was never marked as
    // uploaded.
    EXPECT_FALSE(CloudSaveStore::HasUnsyncedChanges());
}

// One stored registry text that the store must refuse to load.
struct RegistryLoadCase {
    const char* name;
    std::string text;
    // True when the text cannot be read into a registry at all, which logs an error besides the
    // warning. False when it reads well but its contents break a rule, which logs the warning
    // only.
    bool parseError;
};

class CloudSaveStoreRegistryLoadTest : public CloudSaveStoreTest,
                                       public ::testing::WithParamInterface<RegistryLoadCase> {};

TEST_P(CloudSaveStoreRegistryLoadTest, UntrustworthyRegistryIsRebuiltFromLocalProgress) {
    // The text has to be in place before Initialize, since that call loads and judges it.
    engine::PlayerPrefs::SetString(CloudSaveStore::kRegistryKey, GetParam().text);
    engine::LogCapture log;
    CloudSaveStore::Initialize();
    EXPECT_FALSE(CloudSaveStore::HasValidRegistry());
    EXPECT_TRUE(CloudSaveStore::Registry().Entries.empty());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Rebuilding the cloud registry from local progress."));
    // Comparing with the flag checks both directions: a readable text that breaks a rule must not
    // log the read error.
    EXPECT_EQ(log.Contains(LogLevel::Error, "Cloud save registry could not be read: "),
              GetParam().parseError);

    CryptoPlayerPrefs::SetInt("Silver", 1);  // refills from later writes
    EXPECT_EQ(TrackedKeys(), std::vector<std::string>{"Silver"});
}

// A revision of -1.5 cannot be read into an integer and is a parse error, while -1 reads well and
// is refused by a rule. In the same way a play time of "NaN" is readable but not acceptable. The
// largest 64-bit revision is refused because no further step could be counted from it. A missing
// entry list is refused too, so it is not taken for an empty one. The last three cases each damage
// the entries: an empty key, a type outside the range, and one key listed twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudSaveStoreRegistryLoadTest,
    ::testing::Values(
        RegistryLoadCase{"NotJson", "{\"FormatVersion\":1,", true},
        RegistryLoadCase{"WrongTypedMember", R"({"FormatVersion":1,"Revision":-1.5,"Entries":[]})", true},
        RegistryLoadCase{"FormatVersion2", R"({"FormatVersion":2,"Entries":[]})", false},
        RegistryLoadCase{"EntriesMissing", R"({"FormatVersion":1,"Revision":4})", false},
        RegistryLoadCase{"NegativeRevision", R"({"FormatVersion":1,"Revision":-1,"Entries":[]})", false},
        RegistryLoadCase{"LargestRevision",
                         R"({"FormatVersion":1,"Revision":9223372036854775807,"Entries":[]})", false},
        RegistryLoadCase{"NegativeTime", R"({"FormatVersion":1,"ModifiedUnixSeconds":-1,"Entries":[]})",
                         false},
        RegistryLoadCase{"PlayTimeNaN", R"({"FormatVersion":1,"TotalPlayTimeSeconds":"NaN","Entries":[]})",
                         false},
        RegistryLoadCase{"NegativePlayTime", R"({"FormatVersion":1,"TotalPlayTimeSeconds":-2,"Entries":[]})",
                         false},
        RegistryLoadCase{"EmptyKey", R"({"FormatVersion":1,"Entries":[{"Key":"","Type":0}]})", false},
        RegistryLoadCase{"UndefinedType", R"({"FormatVersion":1,"Entries":[{"Key":"a","Type":4}]})", false},
        RegistryLoadCase{"DuplicateKey",
                         R"({"FormatVersion":1,"Entries":[{"Key":"a","Type":0},{"Key":"a","Type":1}]})",
                         false}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(CloudSaveStoreTest, SnapshotHoldsPresentTrackedKeysInOrdinalOrderWithoutTrackingItsOwnReads) {
    CloudSaveStore::Initialize();
    CryptoPlayerPrefs::SetString("b", "bee");
    CryptoPlayerPrefs::SetInt("a", -3);
    CryptoPlayerPrefs::SetFloat("_x", 0.25f);
    // This value needs more than 32 bits, so it comes back intact only if the snapshot carries it
    // in its long field.
    CryptoPlayerPrefs::SetLong("B", 1LL << 40);
    CryptoPlayerPrefs::SetInt("gone", 9);
    // Deleting the hashed key in the plain preferences leaves "gone" in the registry without a
    // stored value. The snapshot must skip it, which is why five written keys give four values.
    engine::PlayerPrefs::Delete(CryptoPlayerPrefs::HashKey("gone"));  // removed behind the store's back
    CloudSaveStore::AddPlayTime(30.0f);
    // Five writes and one addition of play time have brought this to 6, and no step is owed, so
    // the build has to leave it alone.
    int64_t revision = CloudSaveStore::Revision();

    CloudSaveSnapshot snapshot = CloudSaveStore::BuildSnapshot();
    ASSERT_EQ(snapshot.Values.size(), 4u);
    // Ordinal order compares character codes: B is 66, _ is 95, a is 97 and b is 98. A comparison
    // that ignored case would put a before B.
    EXPECT_EQ(snapshot.Values[0].Key, "B");
    EXPECT_EQ(snapshot.Values[0].LongValue, 1LL << 40);
    EXPECT_EQ(snapshot.Values[1].Key, "_x");
    EXPECT_EQ(snapshot.Values[1].FloatValue, 0.25f);
    EXPECT_EQ(snapshot.Values[2].Key, "a");
    EXPECT_EQ(snapshot.Values[2].IntValue, -3);
    EXPECT_EQ(snapshot.Values[3].Key, "b");
    EXPECT_EQ(snapshot.Values[3].StringValue, "bee");
    EXPECT_EQ(snapshot.Revision, revision);
    EXPECT_EQ(snapshot.TotalPlayTimeSeconds, 30.0f);
    EXPECT_EQ(CloudSaveStore::Revision(), revision);  // its reads changed nothing
    EXPECT_FALSE(StoredRegistryText().empty());       // written, not yet flushed
    EXPECT_TRUE(CloudSaveStore::Validate(&snapshot).ok);
}

// One way to break a valid snapshot, with the exact reason text expected for it.
struct ValidationCase {
    const char* name;
    std::function<void(CloudSaveSnapshot&)> damage;
    std::string reason;
};

// Uses the plain test base instead of the store's fixture, since Validate judges only the snapshot
// it is handed.
class CloudSaveStoreValidationTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(CloudSaveStoreValidationTest, FirstBrokenRuleGivesItsReason) {
    // The format version keeps its default, which has to be a supported one: the version is
    // checked first, so otherwise every case would fail with that reason.
    CloudSaveSnapshot snapshot;
    snapshot.Revision = 3;
    snapshot.Values = {{"a", Type::Int, 1, 0, 0.0f, ""}, {"b", Type::String, 0, 0, 0.0f, "x"}};
    GetParam().damage(snapshot);
    CloudSaveStatus status = CloudSaveStore::Validate(&snapshot);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.reason, GetParam().reason);
}

// Revision, time and play time share one reason, while a faulty value is named by its key. A value
// without a key can only be named by its index, as in "value 1 has no key". The types -1 and 4 lie
// just outside the accepted range on either side.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudSaveStoreValidationTest,
    ::testing::Values(
        ValidationCase{"FormatVersion0", [](auto& s) { s.FormatVersion = 0; },
                       "unsupported format version 0"},
        ValidationCase{"FormatVersionBeatsMetadata",
                       [](auto& s) {
                           // Two rules are broken at once, and the expected reason shows that the
                           // version is judged before the metadata.
                           s.FormatVersion = 2;
                           s.Revision = -1;
                       },
                       "unsupported format version 2"},
        ValidationCase{"NegativeRevision", [](auto& s) { s.Revision = -1; }, "invalid progress metadata"},
        ValidationCase{"LargestRevision", [](auto& s) { s.Revision = std::numeric_limits<int64_t>::max(); },
                       "invalid progress metadata"},
        ValidationCase{"NegativeTime", [](auto& s) { s.ModifiedUnixSeconds = -1; },
                       "invalid progress metadata"},
        ValidationCase{"NegativePlayTime", [](auto& s) { s.TotalPlayTimeSeconds = -0.5f; },
                       "invalid progress metadata"},
        ValidationCase{"InfinitePlayTime", [](auto& s) { s.TotalPlayTimeSeconds = INFINITY; },
                       "invalid progress metadata"},
        ValidationCase{"NaNPlayTime", [](auto& s) { s.TotalPlayTimeSeconds = NAN; },
                       "invalid progress metadata"},
        ValidationCase{"NoKey", [](auto& s) { s.Values[1].Key.clear(); }, "value 1 has no key"},
        ValidationCase{"TypeAboveRange", [](auto& s) { s.Values[0].Type = static_cast<Type>(4); },
                       "value 'a' has an invalid type"},
        ValidationCase{"TypeBelowRange", [](auto& s) { s.Values[1].Type = static_cast<Type>(-1); },
                       "value 'b' has an invalid type"},
        ValidationCase{"Duplicate", [](auto& s) { s.Values[1].Key = "a"; }, "duplicate key 'a'"}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(CloudSaveStoreValidation, NoSnapshotIsRejected) {
    EXPECT_EQ(CloudSaveStore::Validate(nullptr).reason, "snapshot is null");
}

TEST_F(CloudSaveStoreTest, ApplyReplacesTrackedProgressAndTakesTheSnapshotsRegistry) {
    CloudSaveStore::Initialize();
    CryptoPlayerPrefs::SetInt("Silver", 10);
    // Tracked here but absent from the snapshot, so Apply has to delete it. Keeping it would mix
    // local progress into the copy taken over.
    CryptoPlayerPrefs::SetInt("LocalOnly", 1);
    engine::PlayerPrefs::SetInt("GraphicsQuality", 2);  // a plain setting is not progress

    CloudSaveSnapshot cloud = MakeSnapshot(40, {IntValue("Silver", 900), StringValue("Slot0", "")});
    ASSERT_TRUE(CloudSaveStore::Apply(cloud).ok);

    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver"), 900);
    // The snapshot holds Slot0 with an empty string. That is still a stored value, so the key must
    // exist afterwards.
    EXPECT_TRUE(CryptoPlayerPrefs::HasKey("Slot0"));
    EXPECT_FALSE(CryptoPlayerPrefs::HasKey("LocalOnly"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GraphicsQuality"), 2);
    // The two local writes had reached revision 2, and Apply replaces that with the snapshot's 40.
    // Stepping to 41 would make progress just taken from the cloud look newer than its source.
    EXPECT_EQ(CloudSaveStore::Revision(), 40);  // its own writes did not step it
    EXPECT_EQ(CloudSaveStore::Registry().TotalPlayTimeSeconds, 12.5f);
    EXPECT_EQ(TrackedKeys(), (std::vector<std::string>{"Silver", "Slot0"}));
    EXPECT_FALSE(CloudSaveStore::HasUnsyncedChanges());
    // With nothing to compare against, a snapshot that exists counts as newer.
    EXPECT_TRUE(CloudSaveStore::IsNewer(&cloud, nullptr));

    RestartFromDisk();  // flushed
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver"), 900);
    EXPECT_EQ(CloudSaveStore::Revision(), 40);
}

// One pairing of local and cloud progress. The seconds are added to the start time, so a negative
// number makes the cloud copy older.
struct NewerCase {
    const char* name;
    int64_t localRevision;
    int64_t cloudRevision;
    int64_t cloudSecondsLater;
    bool cloudNewer;
};

class CloudSaveStoreNewerTest : public CloudSaveStoreTest, public ::testing::WithParamInterface<NewerCase> {};

TEST_P(CloudSaveStoreNewerTest, ComparesRevisionsThenModificationTimes) {
    // Applying a snapshot sets the local revision directly, without making that many writes first.
    CloudSaveStore::Apply(MakeSnapshot(GetParam().localRevision, {IntValue("Silver", 1)}));
    CloudSaveSnapshot cloud = MakeSnapshot(GetParam().cloudRevision, {IntValue("Silver", 2)});
    cloud.ModifiedUnixSeconds = kStartSeconds + GetParam().cloudSecondsLater;
    EXPECT_EQ(CloudSaveStore::IsCloudNewer(&cloud), GetParam().cloudNewer);
}

// A different revision decides alone: 8 beats 7 although it is 100 seconds older, and 6 loses
// although it is 1000 seconds later. With equal revisions the cloud copy must be more than 5
// seconds later, so 5 is not enough and 6 is.
INSTANTIATE_TEST_SUITE_P(Cases, CloudSaveStoreNewerTest,
                         ::testing::Values(NewerCase{"SameRevision5SecondsLater", 7, 7, 5, false},
                                           NewerCase{"SameRevision6SecondsLater", 7, 7, 6, true},
                                           NewerCase{"SameRevisionEarlier", 7, 7, -100, false},
                                           NewerCase{"HigherRevisionEarlier", 7, 8, -100, true},
                                           NewerCase{"LowerRevisionLater", 7, 6, 1000, false}),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(CloudSaveStoreTest, CloudCopyWithoutValuesIsNeverNewerAndAnyCopyBeatsNoProgress) {
    CloudSaveSnapshot empty = MakeSnapshot(99, {});
    CloudSaveSnapshot some = MakeSnapshot(0, {IntValue("Silver", 2)});
    EXPECT_FALSE(CloudSaveStore::IsCloudNewer(nullptr));
    // Even revision 99 does not help a copy without values, so an empty cloud save cannot displace
    // local progress. A copy with one value wins at revision 0, because there is no local progress
    // here.
    EXPECT_FALSE(CloudSaveStore::IsCloudNewer(&empty));
    EXPECT_TRUE(CloudSaveStore::IsCloudNewer(&some));
    EXPECT_FALSE(CloudSaveStore::IsNewer(nullptr, &some));
}

TEST_F(CloudSaveStoreTest, AdoptedRevisionRanksLocalProgressAboveTheCloudCopy) {
    CloudSaveStore::Initialize();
    CryptoPlayerPrefs::SetInt("Silver", 1);
    CloudSaveSnapshot cloud = MakeSnapshot(20, {IntValue("Silver", 2)});
    CloudSaveStore::AdoptCloudRevision(cloud);
    // Local progress was at 1 and the cloud copy at 20, so it moves to 21, one above the copy it
    // has to outrank.
    EXPECT_EQ(CloudSaveStore::Revision(), 21);
    EXPECT_FALSE(CloudSaveStore::IsCloudNewer(&cloud));

    CloudSaveStore::AdoptCloudRevision(MakeSnapshot(3, {}));  // lower: kept as it is
    EXPECT_EQ(CloudSaveStore::Revision(), 21);
    RestartFromDisk();
    EXPECT_EQ(CloudSaveStore::Revision(), 21);  // saved
}

TEST_F(CloudSaveStoreTest, OnlyPositiveFinitePlayTimeCounts) {
    // None of these may step the revision either, which is why it is only 1 after the 30 seconds
    // below. A NaN let through once would turn every later sum into NaN.
    for (float seconds : {0.0f, -1.0f, NAN, INFINITY}) CloudSaveStore::AddPlayTime(seconds);
    EXPECT_EQ(CloudSaveStore::Registry().TotalPlayTimeSeconds, 0.0f);
    CloudSaveStore::AddPlayTime(30.0f);
    EXPECT_EQ(CloudSaveStore::Registry().TotalPlayTimeSeconds, 30.0f);
    EXPECT_EQ(CloudSaveStore::Revision(), 1);

    // A sum that would no longer be finite is refused, so the stored registry stays loadable.
    CloudSaveStore::AddPlayTime(std::numeric_limits<float>::max());
    // The first large addition is accepted, because 30 plus the largest float rounds back to the
    // largest float, and it steps the revision to 2. This one would give infinity, so total and
    // revision both stay.
    CloudSaveStore::AddPlayTime(std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isfinite(CloudSaveStore::Registry().TotalPlayTimeSeconds));
    EXPECT_EQ(CloudSaveStore::Revision(), 2);
}

TEST_F(CloudSaveStoreTest, UploadClearsUnsyncedOnlyForTheCurrentRevision) {
    CloudSaveStore::Initialize();
    CryptoPlayerPrefs::SetInt("Silver", 1);
    CryptoPlayerPrefs::SetInt("Silver", 2);
    // The second write has already moved the store to revision 2, so an upload of revision 1 does
    // not cover it and the change must stay unsynced.
    CloudSaveStore::MarkUploaded(1);
    EXPECT_TRUE(CloudSaveStore::HasUnsyncedChanges());
    CloudSaveStore::MarkUploaded(2);
    EXPECT_FALSE(CloudSaveStore::HasUnsyncedChanges());
}

}  // namespace
}  // namespace zephrin::testing
