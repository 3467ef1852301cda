/*
 * Runs the store's key warm-up on the task scheduler one frame at a time and counts its reads
 * through a read listener. It checks that the reads are spread over frames and leave the
 * registry's entries and sync state alone, while other writes made in between are still tracked.
 */
#include "tests/data/cloud/CloudSaveStoreFixture.h"

#include "engine/tasks/TaskScheduler.h"

namespace zephrin::testing {
namespace {

TEST_F(CloudSaveStoreTest, KeyWarmupReadsEveryPresentKeyAFewAFrameWithoutTouchingTheRegistry) {
    CloudSaveStore::Initialize();
    for (int index = 0; index < 9; ++index) CryptoPlayerPrefs::SetInt("Warm" + std::to_string(index), index);
    // Still tracked but no longer stored, so nine tracked keys give only eight reads.
    engine::PlayerPrefs::Delete(CryptoPlayerPrefs::HashKey("Warm4"));
    CloudSaveStore::MarkUploaded(CloudSaveStore::Revision());
    const CloudSaveRegistry before = CloudSaveStore::Registry();

    int reads = 0;
    auto listener =
        CryptoPlayerPrefs::AddReadListener([&](const std::string&, CryptoPlayerPrefsValueType) { ++reads; });
    engine::TaskScheduler& scheduler = engine::TaskScheduler::Instance();
    const char host = 0;
    engine::TaskHandle handle = scheduler.Start(&host, CloudSaveStore::CreateKeyWarmup(), "warmup");
    EXPECT_EQ(reads, 0);  // yields once before the first key

    int total = 0;
    // The limit of 50 frames ends the loop even if the warm-up never finishes, and the check after
    // it then fails.
    for (int frame = 0; frame < 50 && scheduler.IsRunning(handle); ++frame) {
        reads = 0;
        scheduler.ResumeFrame();
        EXPECT_LE(reads, 4);
        total += reads;
        if (frame == 0) {
            // A write between warm-up frames is still tracked: suppression covers only its own reads.
            CryptoPlayerPrefs::SetInt("During", 1);
            EXPECT_EQ(CloudSaveStore::Revision(), before.Revision + 1);
            // Removes the extra key so that the entries match again. The write and the delete both
            // stepped the revision, so it must be marked as uploaded once more.
            CryptoPlayerPrefs::DeleteKey("During");
            CloudSaveStore::MarkUploaded(CloudSaveStore::Revision());
        }
    }
    CryptoPlayerPrefs::RemoveReadListener(listener);
    scheduler.Clear();

    EXPECT_FALSE(scheduler.IsRunning(handle));
    EXPECT_EQ(total, 8);
    EXPECT_EQ(CloudSaveStore::Registry().Entries, before.Entries);
    EXPECT_FALSE(CloudSaveStore::HasUnsyncedChanges());
}

}  // namespace
}  // namespace zephrin::testing
