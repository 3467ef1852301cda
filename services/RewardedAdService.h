#pragma once

#include "engine/scene/Ref.h"

#include <functional>
#include <memory>

namespace engine {
class Component;
}

namespace zephrin {

class CurrencyGrant;

/// Stand-in for rewarded adverts: no advert is ever shown, so none pays.
class RewardedAdService {
public:
    /// Start-up: logs that adverts are not built yet.
    static void Initialize(engine::Ref<engine::Component> host);
    /// No advert: the grant is not applied and `onClosed` is called at once.
    static void ShowRewardedAd(std::shared_ptr<CurrencyGrant> grant, std::function<void()> onClosed);
};

}  // namespace zephrin
