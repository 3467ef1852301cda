/*
 * Checks a gift of silver and gold when it is created, then adds it to the player's wallet at most
 * once. The factories refuse bad arguments, which is why TryApply can use the player without a
 * null test. The half grant makes its own checks, halves the amounts and reuses the same apply
 * path, listeners included.
 */
#include "race/scoring/CurrencyGrant.h"

#include "core/messages/DataRouter.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Log.h"
#include "race/scoring/Wallet.h"

#include <algorithm>
#include <utility>

namespace zephrin {

namespace {

constexpr int32_t kDefaultSilver = 1000;

}  // namespace

CurrencyGrant::CurrencyGrant(std::shared_ptr<PlayerData> player, int32_t silver, int32_t gold)
    : player_(std::move(player)), amounts_(silver, gold) {}

std::optional<CurrencyGrant> CurrencyGrant::Create(std::shared_ptr<PlayerData> player, int32_t silver,
                                                   int32_t gold) {
    if (player == nullptr) {
        engine::Log::Error("CurrencyGrant: invalid argument: player");
        return std::nullopt;
    }
    if (silver < 0) {
        engine::Log::Error("CurrencyGrant: invalid argument: silver");
        return std::nullopt;
    }
    if (gold < 0) {
        engine::Log::Error("CurrencyGrant: invalid argument: gold");
        return std::nullopt;
    }
    return CurrencyGrant(std::move(player), silver, gold);
}

std::optional<CurrencyGrant> CurrencyGrant::CreateDefault(std::shared_ptr<PlayerData> player) {
    return Create(std::move(player), kDefaultSilver, 0);
}

bool CurrencyGrant::TryApply() {
    // A grant of 0 and 0 is never marked as applied; it just returns false on each call.
    if (applied_ || (amounts_.x == 0 && amounts_.y == 0)) {
        return false;
    }
    // Both currencies are tested before either is added, so an overflow in gold cannot leave the
    // silver paid. applied_ stays false here, so a later call can still succeed once the balance
    // is lower.
    if (Wallet::Saturates(player_->Silver(), amounts_.x) || Wallet::Saturates(player_->Gold(), amounts_.y)) {
        engine::Log::Error("CurrencyGrant.TryApply: overflow; the grant is not applied");
        return false;
    }
    // Set before anyone is told, so a subscriber or listener that calls TryApply again gets false
    // and not a second payment.
    applied_ = true;
    Wallet::Add(*player_, amounts_);
    DataRouter::Publish(DataType::RewardCalculator_CurrencyAdded, int32_t{0});
    // A listener may remove itself or others while being told.
    const std::vector<ObserverCallback> listeners = appliedListeners_;
    for (const ObserverCallback& listener : listeners) {
        listener();
    }
    return true;
}

void CurrencyGrant::AddAppliedListener(ObserverCallback listener) {
    // A listener added twice is kept, and told, once.
    if (std::find(appliedListeners_.begin(), appliedListeners_.end(), listener) == appliedListeners_.end()) {
        appliedListeners_.push_back(std::move(listener));
    }
}

void CurrencyGrant::RemoveAppliedListener(const ObserverCallback& listener) {
    std::erase(appliedListeners_, listener);
}

// Integer division drops the odd unit: 125 silver gives 62, and 1 gives 0.
HalfCurrencyGrant::HalfCurrencyGrant(std::shared_ptr<PlayerData> player, int32_t silver, int32_t gold)
    : CurrencyGrant(std::move(player), silver / 2, gold / 2) {}

std::optional<HalfCurrencyGrant> HalfCurrencyGrant::Create(std::shared_ptr<PlayerData> player, int32_t silver,
                                                           int32_t gold) {
    if (player == nullptr) {
        engine::Log::Error("HalfCurrencyGrant: invalid argument: player");
        return std::nullopt;
    }
    // Tested on the full amounts, since halving can hide a negative one: -1 / 2 is 0.
    if (silver < 0 || gold < 0) {
        engine::Log::Error("HalfCurrencyGrant: invalid argument: amount");
        return std::nullopt;
    }
    return HalfCurrencyGrant(std::move(player), silver, gold);
}

}  // namespace zephrin
