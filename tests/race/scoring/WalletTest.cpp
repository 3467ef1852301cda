/*
 * Pins down how Wallet adds rewards to a balance: a sum outside the int32_t range stops at the
 * nearer end instead of wrapping, and silver and gold are added apart from each other.
 */
#include "race/scoring/Wallet.h"

#include "data/gamedata/PlayerData.h"

#include <gtest/gtest.h>

#include <limits>

namespace zephrin {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Wallet, SumsBeyondTheIntRangeStopAtItsEnd) {
    struct Case {
        int32_t balance;
        int32_t amount;
        int32_t sum;
        // Reaching the limit exactly is not saturation: kMax - 5 plus 5 still fits, plus 6 is cut
        // off.
        bool saturates;
    };
    const Case cases[] = {
        {1000, 250, 1250, false},
        {kMax - 5, 5, kMax, false},
        {kMax - 5, 6, kMax, true},
        {kMax, kMax, kMax, true},
        {10, -30, -20, false},
        {kMin + 1, -2, kMin, true},
        {kMax, -1, kMax - 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wallet::SaturatingAdd(c.balance, c.amount), c.sum) << c.balance << " + " << c.amount;
        EXPECT_EQ(Wallet::Saturates(c.balance, c.amount), c.saturates) << c.balance << " + " << c.amount;
    }
}

TEST(Wallet, AddsSilverAndGoldToThePlayerEachOnItsOwn) {
    PlayerData player;
    player.SetSilver(kMax - 10);
    player.SetGold(7);
    // x is silver and y is gold. Silver would pass the limit by 490 and stops there, while gold
    // still gets 7 + 3 = 10.
    Wallet::Add(player, engine::Vector2Int(500, 3));
    EXPECT_EQ(player.Silver(), kMax) << "a full purse stays full instead of turning negative";
    EXPECT_EQ(player.Gold(), 10);
    Wallet::Add(player, engine::Vector2Int(0, kMax));
    EXPECT_EQ(player.Silver(), kMax);
    EXPECT_EQ(player.Gold(), kMax);
}

}  // namespace
}  // namespace zephrin
