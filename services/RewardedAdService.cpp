/*
 * Logs at start-up and answers each advert request by closing it immediately.
 */
#include "services/RewardedAdService.h"

#include "engine/log/Log.h"

namespace zephrin {

void RewardedAdService::Initialize(engine::Ref<engine::Component> /*host*/) {
    engine::Log::Info("RewardedAdService: stand-in, rewarded adverts are not built yet");
}

void RewardedAdService::ShowRewardedAd(std::shared_ptr<CurrencyGrant> /*grant*/, std::function<void()> onClosed) {
    // Calling an empty std::function would throw.
    if (onClosed) {
        onClosed();
    }
}

}  // namespace zephrin
