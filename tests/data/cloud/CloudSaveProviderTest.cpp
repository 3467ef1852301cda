/*
 * Exercises the cloud save provider against fake game services: choosing between conflicting
 * copies, reading, writing, account changes and failures. Answers arrive through the main thread
 * queue, so the SignIn and Read helpers drain it before they return what the callback received.
 * The order is sign in, read, then write with the result of that read. Copies are built by Sealed,
 * which opens for one player, or by Garbage, which does not open at all.
 */
#include "CloudSaveStoreFixture.h"
#include "data/cloud/GameServicesCloudSaveProvider.h"
#include "engine/platform/GameServicesFake.h"
#include "engine/platform/MainThreadQueue.h"

namespace zephrin::testing {
namespace {

using engine::SavedGameConflictChoice;
using engine::SavedGameCopy;

// Must equal the account the fake signs in, because a sealed copy opens only for the player it was
// sealed for.
constexpr const char* kPlayer = "player-1";

// The queue outlives a single test, so it is cleared on both sides to keep a leftover answer from
// running in the next one.
class CloudSaveProviderTest : public CloudSaveStoreTest {
protected:
    void SetUp() override {
        CloudSaveStoreTest::SetUp();
        engine::MainThreadQueue::Clear();
    }
    void TearDown() override {
        engine::MainThreadQueue::Clear();
        CloudSaveStoreTest::TearDown();
    }

    // The revision and modifiedSec are sealed inside the data, while platformMs stays outside in
    // the metadata. Keeping them apart lets a case set one against the other. The default value
    // makes the copy hold progress; passing {} gives one that opens but holds none.
    static SavedGameCopy Sealed(int64_t revision, int64_t modifiedSec, int64_t platformMs,
                                std::vector<CloudSaveValue> values = {IntValue("Silver", 1)}) {
        CloudSaveSnapshot snapshot = MakeSnapshot(revision, std::move(values));
        snapshot.ModifiedUnixSeconds = modifiedSec;
        SavedGameCopy copy;
        copy.metadata.name = "main_save_v2";
        copy.metadata.lastModifiedUnixMs = platformMs;
        copy.data = CloudSaveStore::Seal(snapshot, kPlayer).value();
        return copy;
    }

    static SavedGameCopy Garbage(int64_t platformMs) {
        SavedGameCopy copy;
        copy.metadata.lastModifiedUnixMs = platformMs;
        copy.data.assign(90, 0x33);
        return copy;
    }

    // The result stays false when no answer arrives, so silence and refusal look the same to the
    // caller.
    bool SignIn(GameServicesCloudSaveProvider& provider) {
        bool result = false;
        provider.SignIn([&](bool ok) { result = ok; });
        engine::MainThreadQueue::Drain();
        return result;
    }

    CloudSaveReadResult Read(GameServicesCloudSaveProvider& provider) {
        CloudSaveReadResult result;
        provider.Read([&](CloudSaveReadResult r) { result = std::move(r); });
        // One answer may queue the next step of the read, so a single drain might stop halfway.
        for (int i = 0; i < 3; ++i) engine::MainThreadQueue::Drain();
        return result;
    }

    std::shared_ptr<engine::GameServicesFake> fake_ = std::make_shared<engine::GameServicesFake>();
};

TEST_F(CloudSaveProviderTest, ConflictsKeepTheNewerCopyThatHoldsProgress) {
    struct Case {
        const char* name;
        SavedGameCopy first;
        SavedGameCopy second;
        SavedGameConflictChoice expected;
    };
    // The rules apply in order: a copy that opens and holds values beats one that does not, then
    // the higher revision, then the later sealed change time, then the first. Platform time counts
    // only when neither opens. For example, revision 6 changed at 50 beats revision 5 changed at
    // 100, though the latter also has the later platform time.
    const Case cases[] = {
        {"higher revision wins", Sealed(5, 100, 9), Sealed(6, 50, 1), SavedGameConflictChoice::Second},
        {"lower revision loses", Sealed(7, 100, 1), Sealed(6, 500, 9), SavedGameConflictChoice::First},
        {"equal revision, later change", Sealed(5, 100, 9), Sealed(5, 101, 1),
         SavedGameConflictChoice::Second},
        {"equal revision and time: first", Sealed(5, 100, 1), Sealed(5, 100, 9),
         SavedGameConflictChoice::First},
        {"only the first opens", Sealed(1, 1, 1), Garbage(9), SavedGameConflictChoice::First},
        {"only the second opens", Garbage(9), Sealed(1, 1, 1), SavedGameConflictChoice::Second},
        {"empty sealed copy holds nothing", Sealed(9, 900, 9, {}), Sealed(1, 1, 1),
         SavedGameConflictChoice::Second},
        {"neither opens: later platform time", Garbage(1), Garbage(2), SavedGameConflictChoice::Second},
        {"neither opens: tie keeps the first", Garbage(2), Garbage(2), SavedGameConflictChoice::First},
    };
    // In the check after the loop, revision 9 would win if it opened. As player-2 neither copy
    // does, so platform time 2 beats 1 and the second is chosen.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, GameServicesCloudSaveProvider::ChooseCopy(c.first, c.second, kPlayer))
            << c.name;
    }
    // Sealed for another player, a copy does not open.
    EXPECT_EQ(SavedGameConflictChoice::Second,
              GameServicesCloudSaveProvider::ChooseCopy(Sealed(9, 9, 1), Garbage(2), "player-2"));
}

TEST_F(CloudSaveProviderTest, AReadMeetingTwoCopiesGetsTheChosenOneFromTheNetwork) {
    GameServicesCloudSaveProvider provider(fake_, "main_save_v2");
    ASSERT_TRUE(SignIn(provider));
    // Kept in a variable so that the bytes read can be compared with exactly the ones offered. Its
    // platform time is the older one, so only revision 8 against 3 can make it win.
    const SavedGameCopy newer = Sealed(8, 100, 1);
    fake_->OfferConflict(Sealed(3, 100, 9), newer);
    const CloudSaveReadResult result = Read(provider);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ("Success", result.status);
    EXPECT_EQ(newer.data, result.data);
    EXPECT_EQ(engine::SavedGameSource::NetworkOnly, fake_->lastOpenSource());
}

TEST_F(CloudSaveProviderTest, WritesGoThroughTheReadAndCarryTheDescriptionAndPlayTime) {
    GameServicesCloudSaveProvider provider(fake_, "main_save_v2");
    ASSERT_TRUE(SignIn(provider));
    EXPECT_EQ("player-1", provider.PlayerId());
    EXPECT_EQ("Player One", provider.DisplayName());
    const CloudSaveReadResult read = Read(provider);
    ASSERT_TRUE(read.ok);
    // An optional tells a callback that never ran from one that reported failure.
    std::optional<std::pair<bool, std::string>> written;
    // Three plain bytes are enough, as the provider stores the data as given and leaves sealing to
    // its caller.
    provider.Write(read, {1, 2, 3}, 75.5, [&](bool ok, std::string status) { written = {ok, status}; });
    engine::MainThreadQueue::Drain();
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(std::make_pair(true, std::string("Success")), *written);
    const auto stored = fake_->SavedGame("main_save_v2").value();
    EXPECT_EQ("ZEPHRIN 2 progress", stored.metadata.description);
    EXPECT_DOUBLE_EQ(75.5, stored.metadata.playedTimeSec);
    EXPECT_EQ(std::vector<uint8_t>({1, 2, 3}), stored.data);
}

TEST_F(CloudSaveProviderTest, AnotherAccountIsNoticedAndRefusedForGood) {
    GameServicesCloudSaveProvider provider(fake_, "main_save_v2");
    ASSERT_TRUE(SignIn(provider));
    const CloudSaveReadResult read = Read(provider);
    fake_->SwitchAccount("player-2", "Other");

    std::optional<std::pair<bool, std::string>> written;
    provider.Write(read, {1}, 1.0, [&](bool ok, std::string status) { written = {ok, status}; });
    // The queue is not drained before this, so the refusal must be reported from within Write
    // itself.
    EXPECT_EQ(std::make_pair(false, std::string("Game services account changed.")), written.value());
    EXPECT_TRUE(provider.AccountChanged());
    EXPECT_FALSE(Read(provider).ok);
    EXPECT_FALSE(SignIn(provider));
    // Even the return of the original account does not lift the refusal. The provider stays
    // unusable from the first change on.
    fake_->SwitchAccount("player-1", "Player One");
    EXPECT_TRUE(provider.AccountChanged()) << "never cleared";
    EXPECT_EQ(0, fake_->calls().commit);
}

TEST_F(CloudSaveProviderTest, FailedRequestsReportTheServicesStatus) {
    GameServicesCloudSaveProvider provider(fake_, "main_save_v2");
    EXPECT_FALSE(Read(provider).ok) << "not signed in";
    fake_->SetSignInReply(engine::GameServicesFakeReply::Fail);
    EXPECT_FALSE(SignIn(provider));
    fake_->SetSignInReply(engine::GameServicesFakeReply::Answer);
    // A failed sign-in is not final: the same provider may try again.
    ASSERT_TRUE(SignIn(provider));
    fake_->SetReadReply(engine::GameServicesFakeReply::TimeOut);
    const CloudSaveReadResult read = Read(provider);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ("TimeoutError", read.status);
}

TEST_F(CloudSaveProviderTest, AnswersAfterTheProviderIsGoneAreDropped) {
    // Declared outside the block because the callback refers to it and the queued answer outlives
    // the provider.
    bool called = false;
    {
        GameServicesCloudSaveProvider provider(fake_, "main_save_v2");
        provider.SignIn([&](bool) { called = true; });
    }
    engine::MainThreadQueue::Drain();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace zephrin::testing
