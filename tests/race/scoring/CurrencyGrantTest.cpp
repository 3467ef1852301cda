/*
 * Checks how currency grants reach a player's wallet. A grant is made through a factory that
 * returns nothing for bad arguments, may get listeners, and is then applied at most once. Success
 * changes the wallet and tells the listeners and the message router; a refused grant leaves the
 * wallet alone. Half grants take full amounts and halve them on creation.
 */
#include "race/scoring/CurrencyGrant.h"

#include "core/messages/DataRouter.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace zephrin {
namespace {

using engine::Vector2Int;

// Every test gets a new player with an empty wallet, and the router is cleared on both sides so
// that no subscription crosses over. Wallet pairs are silver first, then gold.
class CurrencyGrantTest : public ::testing::Test {
protected:
    CurrencyGrantTest() { DataRouter::ResetForTests(); }
    ~CurrencyGrantTest() override { DataRouter::ResetForTests(); }

    Vector2Int Wallet() const { return {player->Silver(), player->Gold()}; }

    std::shared_ptr<PlayerData> player = std::make_shared<PlayerData>();
};

TEST_F(CurrencyGrantTest, AGrantIsAppliedOnceAndTellsItsListeners) {
    int added = 0;
    int applied = 0;
    DataRouter::Subscribe(DataType::RewardCalculator_CurrencyAdded,
                          ObserverCallback::FromFunction(
                              &added, [&added] { ++added; }, "added"));
    auto grant = CurrencyGrant::Create(player, 70, 3);
    ASSERT_TRUE(grant.has_value());
    const ObserverCallback listener = ObserverCallback::FromFunction(
        &applied, [&applied] { ++applied; }, "applied");
    grant->AddAppliedListener(listener);
    // The same listener is added twice on purpose; the count of 1 below shows that it is held
    // once.
    grant->AddAppliedListener(listener);

    EXPECT_TRUE(grant->TryApply());
    // The second try reports false and pays nothing, so callers may repeat it without paying
    // twice.
    EXPECT_FALSE(grant->TryApply());
    EXPECT_EQ(Wallet(), Vector2Int(70, 3));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(applied, 1);

    auto second = CurrencyGrant::CreateDefault(player);
    ASSERT_TRUE(second.has_value());
    second->AddAppliedListener(listener);
    second->RemoveAppliedListener(listener);
    EXPECT_TRUE(second->TryApply());
    // The default grant is worth 1000 silver and no gold: 70 + 1000 = 1070, with gold still at 3.
    EXPECT_EQ(Wallet(), Vector2Int(1070, 3));
    EXPECT_EQ(applied, 1);
}

TEST_F(CurrencyGrantTest, HalfGrantsRoundDownAndAnEmptyGrantIsNeverApplied) {
    auto half = HalfCurrencyGrant::Create(player, 7, 3);
    ASSERT_TRUE(half.has_value());
    // Whole number halves: 7 gives 3 and 3 gives 1.
    EXPECT_EQ(half->Amounts(), Vector2Int(3, 1));
    // Halves of 1 are 0, so this grant can be created but has nothing to give. Applying it fails
    // and it does not count as applied.
    auto empty = HalfCurrencyGrant::Create(player, 1, 1);
    ASSERT_TRUE(empty.has_value());
    EXPECT_FALSE(empty->TryApply());
    EXPECT_FALSE(empty->IsApplied());
    EXPECT_TRUE(half->TryApply());
    EXPECT_EQ(Wallet(), Vector2Int(3, 1));
}

TEST_F(CurrencyGrantTest, BadArgumentsAreLoggedInsteadOfMakingAGrant) {
    struct Case {
        bool withPlayer;
        int32_t silver, gold;
        bool half;
        const char* logged;
    };
    // Half grants report a negative value as "amount", while full grants name the currency.
    const Case cases[] = {
        {false, 10, 0, false, "invalid argument: player"}, {true, -1, 0, false, "invalid argument: silver"},
        {true, 0, -1, false, "invalid argument: gold"},    {true, -2, 0, true, "invalid argument: amount"},
        {false, 2, 0, true, "invalid argument: player"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message from an earlier one cannot satisfy the check.
        engine::LogCapture log;
        const auto who = c.withPlayer ? player : nullptr;
        const bool made = c.half ? HalfCurrencyGrant::Create(who, c.silver, c.gold).has_value()
                                 : CurrencyGrant::Create(who, c.silver, c.gold).has_value();
        EXPECT_FALSE(made) << c.logged;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.logged;
    }
}

TEST_F(CurrencyGrantTest, AGrantThatWouldOverflowChangesNothing) {
    // One below the largest value: adding 2 gold would go one past it. The 5 silver would fit, but
    // the wallet must still show 0 silver, so neither currency is paid when one of them overflows.
    player->SetGold(std::numeric_limits<int32_t>::max() - 1);
    auto grant = CurrencyGrant::Create(player, 5, 2);
    ASSERT_TRUE(grant.has_value());
    engine::LogCapture log;
    EXPECT_FALSE(grant->TryApply());
    EXPECT_FALSE(grant->IsApplied());
    EXPECT_EQ(Wallet(), Vector2Int(0, std::numeric_limits<int32_t>::max() - 1));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "overflow"));
}

}  // namespace
}  // namespace zephrin
