/*
 * Drives the coordinator through simulated seconds and counts commits at the fake game services to
 * pin down when local progress is uploaded. Each test starts with StartUp, changes a preference or
 * publishes a state message, then steps the clock with Run, since the scheduling advances with the
 * frames. What reached the cloud is read back through CloudSnapshot and CloudSilver. The later
 * tests make the open or the commit misbehave and expect progress to stay marked as unsynced.
 */
#include "CloudSaveCoordinatorTestFixture.h"

#include "engine/log/Log.h"

namespace zephrin::testing {
namespace {

using engine::LogLevel;

// Gives -1 both for an empty slot and for a snapshot without the key, so the amounts expected in
// these tests must not be negative.
int32_t CloudSilver(const std::optional<CloudSaveSnapshot>& snapshot) {
    if (!snapshot)
        return -1;
    for (const CloudSaveValue& value : snapshot->Values) {
        if (value.Key == "Silver")
            return value.IntValue;
    }
    return -1;
}

TEST_F(CloudSaveCoordinatorTest, ChangesUploadAfterTenQuietSecondsAndUploadsAreSixtySecondsApart) {
    StartUp();
    ASSERT_TRUE(CloudSaveCoordinator::IsSyncEnabled());
    EXPECT_EQ(SaveState::Pending, CloudSaveCoordinator::CurrentState());

    CryptoPlayerPrefs::SetInt("Silver", 5);
    Run(9);
    EXPECT_EQ(0, fake_->calls().commit) << "pending changes wait 10 s";
    Run(10);
    ASSERT_EQ(1, fake_->calls().commit);
    EXPECT_EQ(5, CloudSilver(CloudSnapshot()));
    EXPECT_EQ("ZEPHRIN 2 progress", fake_->SavedGame("main_save_v2")->metadata.description);
    EXPECT_EQ(SaveState::Saved, CloudSaveCoordinator::CurrentState());
    EXPECT_FALSE(engine::PlayerPrefs::Has(CloudSaveCoordinator::kRestorePendingKey));

    const double firstUploadEnd = clockSec_;
    CryptoPlayerPrefs::SetInt("Silver", 6);
    while (clockSec_ < firstUploadEnd + 55.0) Run(1);
    EXPECT_EQ(1, fake_->calls().commit) << "the next upload waits 60 s after the last one ended";
    // These 15 frames bring the clock to 70 s past firstUploadEnd, beyond the 60 s gap.
    Run(15);
    EXPECT_EQ(2, fake_->calls().commit);
    EXPECT_EQ(6, CloudSilver(CloudSnapshot()));
}

TEST_F(CloudSaveCoordinatorTest, NothingUploadsDuringARaceAndTheMenuFlushesAtOnce) {
    StartUp();
    DataRouter::Publish(DataType::StateRace_Activated, int32_t{0});
    CryptoPlayerPrefs::SetInt("Silver", 7);
    // 180 s is far longer than both the quiet time and the upload gap, so only the race can be
    // holding the upload back.
    Run(180);
    EXPECT_EQ(0, fake_->calls().commit);

    DataRouter::Publish(DataType::StateMenu_Activated, int32_t{0});
    Run(1);
    EXPECT_TRUE(engine::PlayerPrefs::Has(CloudSaveStore::kRegistryKey))
        << "the menu asks for a registry flush";
    // Just 6 s have passed since the menu opened, less than the 10 s quiet time: the wait served
    // during the race must count.
    Run(5);
    EXPECT_EQ(1, fake_->calls().commit) << "changes pending for long enough go up once out of the race";
    EXPECT_EQ(7, CloudSilver(CloudSnapshot()));
}

TEST_F(CloudSaveCoordinatorTest, PlayTimeIsHandedToTheStoreEveryThirtySeconds) {
    StartUp();
    const float before = CloudSaveStore::Registry().TotalPlayTimeSeconds;
    Run(28, 0.5);
    EXPECT_FLOAT_EQ(before, CloudSaveStore::Registry().TotalPlayTimeSeconds);
    // 28 s stays below the threshold and 31 s crosses it. The total grows by 30, not 31, so the
    // last second is not yet handed over.
    Run(3, 0.5);
    EXPECT_NEAR(before + 30.0f, CloudSaveStore::Registry().TotalPlayTimeSeconds, 0.01f);
}

TEST_F(CloudSaveCoordinatorTest, ATimedOutUploadIgnoresItsLateAnswer) {
    StartUp();
    fake_->SetOpenReply(engine::GameServicesFakeReply::Never);
    CryptoPlayerPrefs::SetInt("Silver", 5);
    engine::LogCapture log;
    Run(40);
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "Cloud save upload timed out. Local progress remains pending for a later sync."));
    EXPECT_EQ(SaveFailure::Timeout, CloudSaveCoordinator::CurrentFailure());
    EXPECT_FALSE(CloudSaveCoordinator::IsSyncEnabled());
    EXPECT_TRUE(CloudSaveStore::HasUnsyncedChanges());

    // New opens stay unanswered too, so a commit could come only from the released old answer.
    fake_->SetOpenReply(engine::GameServicesFakeReply::Never);
    fake_->ReleaseHeld();
    Run(2);
    EXPECT_EQ(0, fake_->calls().commit) << "a stale read completes nothing";
}

TEST_F(CloudSaveCoordinatorTest, AFailedWriteKeepsProgressPendingAndRetriesAfterTheRecheck) {
    StartUp();
    fake_->SetCommitReply(engine::GameServicesFakeReply::Fail);
    CryptoPlayerPrefs::SetInt("Silver", 5);
    engine::LogCapture log;
    Run(20);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Cloud save upload failed: NetworkError"));
    EXPECT_EQ(SaveFailure::Write, CloudSaveCoordinator::CurrentFailure());
    EXPECT_EQ(SaveState::Error, CloudSaveCoordinator::CurrentState());
    EXPECT_TRUE(CloudSaveStore::HasUnsyncedChanges());
    // The slot was empty before, so the failed commit must leave it empty.
    EXPECT_FALSE(CloudSnapshot().has_value());

    fake_->SetCommitReply(engine::GameServicesFakeReply::Answer);
    Run(130);
    EXPECT_EQ(SaveFailure::None, CloudSaveCoordinator::CurrentFailure());
    EXPECT_EQ(5, CloudSilver(CloudSnapshot()));
}

}  // namespace
}  // namespace zephrin::testing
