#pragma once

#include "core/messages/ObserverCallback.h"
#include "engine/math/Vector2Int.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zephrin {

class PlayerData;

/// A one-shot gift of silver and gold (rewarded-advert bonuses, map and delivery extras). Applied at
/// most once; applying adds both amounts to the player, publishes "RewardCalculator_CurrencyAdded" and
/// tells the applied listeners.
class CurrencyGrant {
public:
    /// A grant of the amounts; none (logged) without a player or with a negative amount.
    static std::optional<CurrencyGrant> Create(std::shared_ptr<PlayerData> player, int32_t silver,
                                               int32_t gold);
    /// 1000 silver and no gold.
    static std::optional<CurrencyGrant> CreateDefault(std::shared_ptr<PlayerData> player);

    /// (silver, gold).
    engine::Vector2Int Amounts() const { return amounts_; }
    bool IsApplied() const { return applied_; }
    /// False when already applied, when both amounts are 0, or (logged, nothing changed) when an
    /// addition would overflow; otherwise applies the grant and returns true.
    bool TryApply();
    void AddAppliedListener(ObserverCallback listener);
    void RemoveAppliedListener(const ObserverCallback& listener);

protected:
    CurrencyGrant(std::shared_ptr<PlayerData> player, int32_t silver, int32_t gold);

private:
    std::shared_ptr<PlayerData> player_;
    engine::Vector2Int amounts_{};
    bool applied_ = false;
    std::vector<ObserverCallback> appliedListeners_;
};

/// A grant of half a reward already paid, each half rounded down: the race-end and map screens offer
/// it as an advert bonus.
class HalfCurrencyGrant : public CurrencyGrant {
public:
    /// None (logged) without a player or with a negative amount.
    static std::optional<HalfCurrencyGrant> Create(std::shared_ptr<PlayerData> player, int32_t silver,
                                                   int32_t gold);

private:
    HalfCurrencyGrant(std::shared_ptr<PlayerData> player, int32_t silver, int32_t gold);
};

}  // namespace zephrin
