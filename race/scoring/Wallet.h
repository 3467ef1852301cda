#pragma once

#include "engine/math/Vector2Int.h"

#include <cstdint>

namespace zephrin {

class PlayerData;

/// The one way currency is added to the player's balances: a sum beyond the int range stops at its
/// end instead of wrapping round, so no reward or grant can turn a large balance negative.
class Wallet {
public:
    Wallet() = delete;

    /// balance + amount, held inside the int range.
    static int32_t SaturatingAdd(int32_t balance, int32_t amount);
    /// Whether balance + amount leaves the int range (and SaturatingAdd would stop at its end).
    static bool Saturates(int32_t balance, int32_t amount);
    /// Adds (silver, gold) to the player's balances, each saturating.
    static void Add(PlayerData& player, engine::Vector2Int silverGold);
};

}  // namespace zephrin
