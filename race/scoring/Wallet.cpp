/*
 * Forms each sum in 64 bits, where two 32-bit values cannot overflow, and only then limits it.
 */
#include "race/scoring/Wallet.h"

#include "data/gamedata/PlayerData.h"

#include <algorithm>
#include <limits>

namespace zephrin {

int32_t Wallet::SaturatingAdd(int32_t balance, int32_t amount) {
    const int64_t sum = static_cast<int64_t>(balance) + amount;
    // 2147483000 + 1000 is 2147484000, which is held at 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool Wallet::Saturates(int32_t balance, int32_t amount) {
    // Landing exactly on either end of the range does not count as saturating.
    const int64_t sum = static_cast<int64_t>(balance) + amount;
    return sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min();
}

void Wallet::Add(PlayerData& player, engine::Vector2Int silverGold) {
    // x is silver and y is gold.
    player.SetSilver(SaturatingAdd(player.Silver(), silverGold.x));
    player.SetGold(SaturatingAdd(player.Gold(), silverGold.y));
}

}  // namespace zephrin
