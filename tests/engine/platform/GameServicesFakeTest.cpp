/*
 * Drives the scripted game services double through sign-in, saved game conflicts and account
 * switches, and checks what its callbacks deliver. A request's answer is read only after
 * MainThreadQueue has been drained, so the helpers send a request, drain, and then return what the
 * callback stored. An empty optional therefore means that no answer came, which is a result the
 * tests rely on.
 */
#include "engine/platform/GameServicesFake.h"
#include "engine/platform/MainThreadQueue.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

SavedGameCopy Copy(std::string_view data, int64_t modifiedMs) {
    SavedGameCopy copy;
    copy.metadata.name = "slot";
    copy.metadata.lastModifiedUnixMs = modifiedMs;
    copy.data.assign(data.begin(), data.end());
    return copy;
}

class GameServicesFakeTest : public ::testing::Test {
protected:
    // The queue is reached through static calls and so is shared by the tests of a process;
    // clearing it on both sides keeps a completion left by one test from running in another.
    void SetUp() override { MainThreadQueue::Clear(); }
    void TearDown() override { MainThreadQueue::Clear(); }

    std::optional<GameServicesStatus> SignIn() {
        std::optional<GameServicesStatus> result;
        fake_.Authenticate([&](GameServicesStatus status) { result = status; });
        // The callback writes to a local by reference, so the queue has to be drained before this
        // function returns.
        MainThreadQueue::Drain();
        return result;
    }

    // The status is dropped, so an empty result covers both a request that was never answered and
    // one answered without a game.
    std::optional<SavedGameMetadata> Open(SavedGameConflictResolver resolver = {}) {
        std::optional<SavedGameMetadata> result;
        fake_.OpenSavedGame(
            "slot", SavedGameSource::NetworkOnly, std::move(resolver),
            [&](GameServicesStatus, std::optional<SavedGameMetadata> game) { result = game; });
        MainThreadQueue::Drain();
        return result;
    }

    GameServicesFake fake_;
};

TEST_F(GameServicesFakeTest, ScriptedRepliesAnswerWithTheirStatusOrNotAtAll) {
    struct Case {
        GameServicesFakeReply reply;
        std::optional<GameServicesStatus> expected;
    };
    const Case cases[] = {
        {GameServicesFakeReply::Answer, GameServicesStatus::Success},
        {GameServicesFakeReply::Fail, GameServicesStatus::Canceled},
        {GameServicesFakeReply::TimeOut, GameServicesStatus::TimeoutError},
        {GameServicesFakeReply::Never, std::nullopt},
    };
    for (const Case& c : cases) {
        GameServicesFake fake;
        // Set for every row, so the table also shows that only Fail uses this status: TimeOut
        // still answers TimeoutError, and Never gives nothing.
        fake.SetFailureStatus(GameServicesStatus::Canceled);
        fake.SetSignInReply(c.reply);
        std::optional<GameServicesStatus> result;
        fake.Authenticate([&](GameServicesStatus status) { result = status; });
        MainThreadQueue::Drain();
        EXPECT_EQ(c.expected, result) << static_cast<int>(c.reply);
        EXPECT_EQ(c.reply == GameServicesFakeReply::Answer, fake.IsAuthenticated());
    }
}

TEST_F(GameServicesFakeTest, HeldRequestsAnswerLaterEvenAfterTheFakeIsGone) {
    // Declared outside the block because the callback writes to it in the second drain, when the
    // fake has already been destroyed.
    std::optional<GameServicesStatus> result;
    {
        GameServicesFake fake;
        fake.SetSignInReply(GameServicesFakeReply::Never);
        fake.Authenticate([&](GameServicesStatus status) { result = status; });
        MainThreadQueue::Drain();
        EXPECT_EQ(1u, fake.HeldCount());
        fake.ReleaseHeld();
    }
    MainThreadQueue::Drain();
    EXPECT_EQ(GameServicesStatus::Success, result);
}

TEST_F(GameServicesFakeTest, AConflictIsPutToTheResolverAndItsChoiceIsKept) {
    ASSERT_EQ(GameServicesStatus::Success, SignIn());
    fake_.OfferConflict(Copy("older", 1000), Copy("newer", 2000));
    int asked = 0;
    const auto game = Open([&](const SavedGameCopy& first, const SavedGameCopy& second) {
        ++asked;
        return second.metadata.lastModifiedUnixMs > first.metadata.lastModifiedUnixMs
                   ? SavedGameConflictChoice::Second
                   : SavedGameConflictChoice::First;
    });
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(1, asked);
    EXPECT_EQ(SavedGameConflictChoice::Second, fake_.lastConflictChoice());
    EXPECT_EQ(2000, game->lastModifiedUnixMs);
    std::vector<uint8_t> data;
    fake_.ReadSavedGame(*game,
                        [&](GameServicesStatus, std::vector<uint8_t> bytes) { data = std::move(bytes); });
    MainThreadQueue::Drain();
    EXPECT_EQ(std::vector<uint8_t>({'n', 'e', 'w', 'e', 'r'}), data);
    Open();
    EXPECT_EQ(1, asked) << "a conflict is offered once";
}

TEST_F(GameServicesFakeTest, AnAccountSwitchChangesTheSignedInPlayerAtOnce) {
    ASSERT_EQ(GameServicesStatus::Success, SignIn());
    EXPECT_EQ("player-1", fake_.UserId());
    fake_.SwitchAccount("player-2", "Second");
    // Nothing is drained after the switch, so the new identity has to be visible as soon as the
    // call returns.
    EXPECT_TRUE(fake_.IsAuthenticated());
    EXPECT_EQ("player-2", fake_.UserId());
    EXPECT_EQ("Second", fake_.UserName());
}

}  // namespace
}  // namespace engine
