/*
 * Checks how the cloud save coordinator behaves when sign-in, reading or the ownership of a save
 * goes wrong, using a fake service with scripted replies. A test prepares local values and
 * replies, runs the start-up, lets time pass with Run and then reads the failure, the state and
 * the number of service calls. A denied sign-in recovers at a later recheck, while a changed
 * account, an invalid copy or a newer copy leads to no commit at all.
 */
#include "CloudSaveCoordinatorTestFixture.h"

#include "engine/log/Log.h"

namespace zephrin::testing {
namespace {

using engine::GameServicesFakeReply;
using engine::LogLevel;

TEST_F(CloudSaveCoordinatorTest, DeniedSignInKeepsLocalProgressAndARecheckRecovers) {
    CryptoPlayerPrefs::SetInt("Silver", 40);
    // Set before StartUp, because the sign-in takes place during it.
    fake_->SetSignInReply(GameServicesFakeReply::Fail);
    engine::LogCapture log;
    StartUp();
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Cloud sign-in was unavailable. Using local progress."));
    EXPECT_EQ(SaveFailure::SignIn, CloudSaveCoordinator::CurrentFailure());
    EXPECT_EQ(SaveState::Error, CloudSaveCoordinator::CurrentState());
    EXPECT_EQ("", CloudSaveCoordinator::DisplayName());
    // Without a sign-in no save is even opened.
    EXPECT_EQ(0, fake_->calls().open);
    EXPECT_EQ(40, CryptoPlayerPrefs::GetInt("Silver"));

    fake_->SetSignInReply(GameServicesFakeReply::Answer);
    // Nothing here asks for a new sign-in; the recheck has to happen by itself within this time.
    Run(75);
    EXPECT_TRUE(CloudSaveCoordinator::IsSyncEnabled());
    EXPECT_EQ(SaveFailure::None, CloudSaveCoordinator::CurrentFailure());
    EXPECT_EQ("Player One", CloudSaveCoordinator::DisplayName());
}

TEST_F(CloudSaveCoordinatorTest, StartUpGivesUpOnRequestsThatNeverAnswer) {
    struct Case {
        const char* name;
        bool holdSignIn;
        double maxSeconds;
        const char* warning;
    };
    const Case cases[] = {
        {"sign-in", true, 12.0, "Cloud sign-in was unavailable. Using local progress."},
        {"read", false, 8.0, "Cloud save read failed: timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        // A new fake for each case, so that the reply scripted for the case before does not carry
        // over.
        fake_ = std::make_shared<engine::GameServicesFake>();
        if (c.holdSignIn) {
            fake_->SetSignInReply(GameServicesFakeReply::Never);
        } else {
            fake_->SetOpenReply(GameServicesFakeReply::Never);
        }
        engine::LogCapture log;
        auto& host = engine::GameObject::Create("Start").AddComponent<engine::CallRecorder>("Start", false);
        // Started as a task on a host object instead of through StartUp(), so that it can be
        // watched while it is still waiting.
        const engine::TaskHandle restore = host.StartTask(CloudSaveCoordinator::RestoreAtStartup());
        // Brackets the time limit by two seconds on each side: the sign-in case must still wait at
        // 10 seconds and be over by 14, the read case at 6 and 10.
        Run(c.maxSeconds - 2.0);
        EXPECT_TRUE(restore.IsRunning()) << "gave up too early";
        Run(4.0);
        EXPECT_FALSE(restore.IsRunning());
        EXPECT_EQ(SaveFailure::Timeout, CloudSaveCoordinator::CurrentFailure());
        EXPECT_TRUE(log.Has(LogLevel::Warning, c.warning));
        EXPECT_FALSE(CloudSaveCoordinator::IsSyncEnabled());
    }
}

TEST_F(CloudSaveCoordinatorTest, AnAccountSwitchWhileRunningBlocksUploadsForTheRun) {
    StartUp();
    ASSERT_EQ("Player One", CloudSaveCoordinator::DisplayName());
    // Switched only after start-up, when the first account is already in use.
    fake_->SwitchAccount("player-2", "Intruder");
    // A local change gives the coordinator something to upload, so the commit count of zero below
    // means that it held back.
    CryptoPlayerPrefs::SetInt("Silver", 9);
    engine::LogCapture log;
    Run(200);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Cloud account changed. Sync is disabled until the next launch."));
    EXPECT_EQ(SaveFailure::AccountChanged, CloudSaveCoordinator::CurrentFailure());
    EXPECT_EQ(SaveState::Error, CloudSaveCoordinator::CurrentState());
    EXPECT_EQ("", CloudSaveCoordinator::DisplayName());
    EXPECT_EQ(0, fake_->calls().commit);
    CloudSaveCoordinator::Instance()->SetSyncEnabled(true);
    EXPECT_FALSE(CloudSaveCoordinator::IsSyncEnabled()) << "sync cannot be turned back on";
}

TEST_F(CloudSaveCoordinatorTest, ASecondAccountOnTheSameInstallNeverUploads) {
    // Stored before start-up, as if an earlier launch had signed in with another account.
    engine::PlayerPrefs::SetString(CloudSaveCoordinator::kLocalPlayerKey, "player-0");
    CryptoPlayerPrefs::SetInt("Silver", 9);
    StartUp();
    Run(200);
    EXPECT_EQ(SaveFailure::AccountChanged, CloudSaveCoordinator::CurrentFailure());
    EXPECT_EQ(SaveState::Error, CloudSaveCoordinator::CurrentState());
    EXPECT_EQ(0, fake_->calls().commit);
    // The account that signed in does not replace the remembered one, so the mismatch would be
    // found again at the next launch.
    EXPECT_EQ("player-0", engine::PlayerPrefs::GetString(CloudSaveCoordinator::kLocalPlayerKey));
}

TEST_F(CloudSaveCoordinatorTest, TheFirstSignedInAccountIsRemembered) {
    StartUp();
    EXPECT_EQ(kPlayer, engine::PlayerPrefs::GetString(CloudSaveCoordinator::kLocalPlayerKey));
}

TEST_F(CloudSaveCoordinatorTest, AnUnreadableCloudCopyIsNeverOverwritten) {
    StartUp();
    engine::SavedGameCopy garbage;
    garbage.metadata.name = "main_save_v2";
    garbage.data.assign(100, 0x5a);
    // Placed after start-up, so the copy is first met while the coordinator is running and not
    // during the restore.
    fake_->PutSavedGame(garbage);
    CryptoPlayerPrefs::SetInt("Silver", 3);
    engine::LogCapture log;
    Run(200);
    // Contains is used because the reason that follows the colon is not fixed here.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cloud save is invalid and will not be overwritten: "));
    EXPECT_EQ(SaveFailure::InvalidSave, CloudSaveCoordinator::CurrentFailure());
    EXPECT_EQ(0, fake_->calls().commit);
    // Compares the stored bytes too, so a write by any other route than a commit would also be
    // noticed.
    EXPECT_EQ(garbage.data, fake_->SavedGame("main_save_v2")->data);
}

TEST_F(CloudSaveCoordinatorTest, ANewerCloudCopyFoundBeforeUploadBlocksTheUpload) {
    StartUp();
    CryptoPlayerPrefs::SetInt("Silver", 3);
    // A revision 50 above the local one makes the cloud copy newer. It appears after start-up, so
    // the restore could not have taken it over.
    PutCloud(MakeSnapshot(CloudSaveStore::Revision() + 50, {IntValue("Silver", 999)}));
    engine::LogCapture log;
    Run(200);
    EXPECT_TRUE(
        log.Has(LogLevel::Warning,
                "A newer cloud save was found before upload. Sync is disabled until the next launch."));
    EXPECT_EQ(SaveFailure::Conflict, CloudSaveCoordinator::CurrentFailure());
    EXPECT_EQ(0, fake_->calls().commit);
    EXPECT_EQ(3, CryptoPlayerPrefs::GetInt("Silver")) << "local progress is never changed by a failure";
}

}  // namespace
}  // namespace zephrin::testing
