/*
 * Drives several services through their static calls and judges them by what reaches the log, the
 * context and the callbacks. Where messages are counted, a LogCapture is opened first, so only
 * messages from that point on matter. The review service remembers between calls that it has
 * announced itself, so its test depends on being the first user in the process.
 */
#include "services/AdvertisingConsentService.h"
#include "services/GamepadActivityWatcher.h"
#include "services/MusicPlayer.h"
#include "services/RewardedAdService.h"
#include "services/StoreReviewService.h"

#include "core/context/GameContext.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

TEST(ServiceStandInsTest, StartUpLogsOneLineEach) {
    engine::TestWorld world;
    GameContext context;
    engine::LogCapture log;
    MusicPlayer::Initialize({}, {}, {}, nullptr);
    RewardedAdService::Initialize({});
    AdvertisingConsentService::Initialize();
    GamepadActivityWatcher::Start(context);
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 4u);
    for (const char* line : {"MusicPlayer: stand-in, ", "RewardedAdService: stand-in, ",
                             "AdvertisingConsentService: stand-in, ", "GamepadActivityWatcher: stand-in, "}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, line)) << line;
    }
    EXPECT_FALSE(context.GamepadConnected);
}

TEST(ServiceStandInsTest, AnAdvertThatCannotShowStillClosesOnce) {
    int closed = 0;
    // The counter is read straight after the call, so the callback has to run before
    // ShowRewardedAd returns; the second call shows that a null callback is accepted too.
    RewardedAdService::ShowRewardedAd(nullptr, [&] { ++closed; });
    EXPECT_EQ(closed, 1) << "a screen waiting for the advert to close is not left hanging";
    RewardedAdService::ShowRewardedAd(nullptr, nullptr);
}

TEST(ServiceStandInsTest, ReviewPromptSaysItIsAStandInOnlyOnce) {
    auto useOnce = [] {
        StoreReviewService::OnRaceStarted();
        StoreReviewService::RecordRaceFinished(true);
        StoreReviewService::TryRequestReview({});
        StoreReviewService::CancelPendingRequest();
    };
    {
        // The inner scope ends the first capture before the second one opens, so the zero below
        // belongs to the second round alone.
        engine::LogCapture first;
        useOnce();
        ASSERT_EQ(first.Count(engine::LogLevel::Info), 1u);
        EXPECT_TRUE(first.Contains(engine::LogLevel::Info, "StoreReviewService: stand-in, "));
    }
    engine::LogCapture later;
    useOnce();
    EXPECT_EQ(later.Count(engine::LogLevel::Info), 0u) << "the menu calls it on every idle entry";
}

}  // namespace
}  // namespace zephrin
