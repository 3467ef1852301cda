/*
 * Plays whole launches of the game against a cloud slot and checks which copy of the progress
 * wins. EarlierLaunchWith leaves local progress on disk, PutCloud fills the slot, and StartUp runs
 * the restore, the pending apply and the finish message in that order. Relaunch then drops the
 * coordinator's memory, so a decision survives only if it was stored in the preferences. A copy
 * first seen after start-up is offered to the player and changes nothing until the launch after it
 * is accepted.
 */
#include "CloudSaveCoordinatorTestFixture.h"

#include "engine/log/Log.h"

namespace zephrin::testing {
namespace {

using engine::GameServicesFakeReply;
using engine::LogLevel;

// The two start-up paths below replace local progress by the cloud copy without asking the player.
TEST_F(CloudSaveCoordinatorTest, StartUpAppliesACopyThePlayerAcceptedInAnEarlierRun) {
    EarlierLaunchWith(100);
    engine::PlayerPrefs::SetInt(CloudSaveCoordinator::kApplyCloudNextLaunchKey, 1);
    // Older than local progress, yet accepted: it is applied all the same.
    PutCloud(MakeSnapshot(0, {IntValue("Silver", 700)}));
    // StartUp passes on the answer of ApplyPendingRestore, so false together with 700 Silver means
    // this path is not reported as a pending restore.
    EXPECT_FALSE(StartUp());
    EXPECT_EQ(700, CryptoPlayerPrefs::GetInt("Silver"));
    EXPECT_FALSE(engine::PlayerPrefs::Has(CloudSaveCoordinator::kApplyCloudNextLaunchKey));
    EXPECT_FALSE(engine::PlayerPrefs::Has(CloudSaveStore::kApplyJournalKey));
}

TEST_F(CloudSaveCoordinatorTest, StartUpAppliesACloudCopyNewerThanValidLocalProgress) {
    struct Case {
        int64_t revisionAhead;
        int32_t expectedSilver;
    };
    // Ten revisions ahead, the cloud's 700 replaces the local 100; one behind, the local 100
    // stays.
    const Case cases[] = {{+10, 700}, {-1, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revisionAhead);
        // SetUp runs once for the whole test, so each round has to clear the previous round's
        // progress itself and end with a relaunch.
        CryptoPlayerPrefs::DeleteAll();
        EarlierLaunchWith(100);
        ASSERT_TRUE(CloudSaveStore::HasValidRegistry());
        PutCloud(MakeSnapshot(CloudSaveStore::Revision() + c.revisionAhead, {IntValue("Silver", 700)}));
        StartUp();
        EXPECT_EQ(c.expectedSilver, CryptoPlayerPrefs::GetInt("Silver"));
        Relaunch();
    }
}

TEST_F(CloudSaveCoordinatorTest, AFreshInstallTakesTheCloudCopyWhilePlayerDataLoads) {
    PutCloud(MakeSnapshot(4, {IntValue("Silver", 321), StringValue("FreeRideGMLastConfig", "road-7")}));
    EXPECT_TRUE(StartUp()) << "the caller must reload player data";
    EXPECT_EQ(321, CryptoPlayerPrefs::GetInt("Silver"));
    EXPECT_EQ("road-7", CryptoPlayerPrefs::GetString("FreeRideGMLastConfig"));
}

// With sign-in failing, nobody can tell whether a cloud copy exists. The pending mark records
// that, so an empty install does not overwrite one.
TEST_F(CloudSaveCoordinatorTest, AFreshInstallWithoutAReadableCloudWaitsForACopyBeforeUploading) {
    fake_->SetSignInReply(GameServicesFakeReply::Fail);
    EXPECT_FALSE(StartUp());
    EXPECT_EQ(1, engine::PlayerPrefs::GetInt(CloudSaveCoordinator::kRestorePendingKey));
}

TEST_F(CloudSaveCoordinatorTest, ACopyWrittenElsewhereIsOfferedOnceAndAcceptingAppliesItAtTheNextLaunch) {
    EarlierLaunchWith(100);
    // Sign-in fails during start-up so that the newer copy is found only by a later check, when it
    // can no longer be applied silently.
    fake_->SetSignInReply(GameServicesFakeReply::Fail);
    StartUp();
    MessageCounter offers(DataType::CloudSaveUpdateAvailable);
    PutCloud(MakeSnapshot(CloudSaveStore::Revision() + 10, {IntValue("Silver", 555)}));
    fake_->SetSignInReply(GameServicesFakeReply::Answer);
    engine::LogCapture log;
    Run(300);
    EXPECT_EQ(1, offers.count());
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "A newer cloud save became available after startup. Cloud uploads "
                        "remain disabled until the next launch."));
    EXPECT_EQ(SaveFailure::Conflict, CloudSaveCoordinator::CurrentFailure());
    EXPECT_EQ(100, CryptoPlayerPrefs::GetInt("Silver")) << "nothing changes before the player answers";

    DataRouter::Publish(DataType::CloudSaveUpdateAccepted, int32_t{0});
    // The first answer closes the offer, so the second must not ask to quit again.
    DataRouter::Publish(DataType::CloudSaveUpdateAccepted, int32_t{0});
    EXPECT_EQ(1, quits_) << "only an open offer is answered";
    EXPECT_EQ(1, engine::PlayerPrefs::GetInt(CloudSaveCoordinator::kApplyCloudNextLaunchKey));

    Relaunch();
    StartUp();
    EXPECT_EQ(555, CryptoPlayerPrefs::GetInt("Silver"));
}

TEST_F(CloudSaveCoordinatorTest, DecliningAnOfferKeepsLocalProgressAndUploadsBlocked) {
    EarlierLaunchWith(100);
    fake_->SetSignInReply(GameServicesFakeReply::Fail);
    StartUp();
    PutCloud(MakeSnapshot(CloudSaveStore::Revision() + 10, {IntValue("Silver", 555)}));
    fake_->SetSignInReply(GameServicesFakeReply::Answer);
    Run(100);
    DataRouter::Publish(DataType::CloudSaveUpdateDeclined, int32_t{0});
    CryptoPlayerPrefs::SetInt("Silver", 101);
    // 300 s is well past the 10 s quiet time and the 60 s gap, so the missing commit comes from
    // the block and not from the schedule.
    Run(300);
    EXPECT_EQ(0, quits_);
    EXPECT_EQ(0, fake_->calls().commit);
    EXPECT_FALSE(engine::PlayerPrefs::Has(CloudSaveCoordinator::kApplyCloudNextLaunchKey));
    EXPECT_EQ(101, CryptoPlayerPrefs::GetInt("Silver"));
}

}  // namespace
}  // namespace zephrin::testing
