/*
 * Checks the pickups on the global map from their stored JSON to the payout after a road race. The
 * tests seed the store, start the map so that the controller loads and repairs the list, and
 * compare the list in memory with what was written back. The controller keeps its list, its random
 * generator and the pending claim in static state, so a seed must be stored before StartMap() and
 * tests outside the fixture reset the controller themselves. The race tests go on to show the map,
 * tap a point and finish the race, in that order.
 */
#include "GlobalMapFixture.h"

#include "engine/log/Log.h"
#include "engine/random/RandomGenerator.h"

#include <algorithm>
#include <set>

namespace zephrin {
namespace {

class GlobalMapRewardControllerTest : public GlobalMapFixture {
protected:
    // Goes through the same ToJson() and key that the controller uses, so a seeded list has the
    // real stored form.
    static void Store(const std::vector<RewardEntry>& rewards) {
        CryptoPlayerPrefs::SetString(GlobalMapRewardController::kStoreKey, RewardSaveData{rewards}.ToJson());
    }
    // Text that cannot be parsed fails the test but does not stop it; the empty list returned then
    // makes the caller's comparison go on without a null access.
    static std::vector<RewardEntry> Stored() {
        std::string error;
        auto data = RewardSaveData::FromJson(CryptoPlayerPrefs::GetString(GlobalMapRewardController::kStoreKey), error);
        EXPECT_TRUE(data.has_value()) << error;
        return data ? data->rewards : std::vector<RewardEntry>{};
    }
    // Null means that no pickup lies on the point. The result points into the controller's list,
    // so look it up again after a step that may change the list.
    static const RewardEntry* On(const std::string& id) {
        const auto& rewards = GlobalMapRewardController::Rewards();
        const auto found = std::ranges::find_if(rewards, [&](const RewardEntry& e) { return e.pointId == id; });
        return found == rewards.end() ? nullptr : &*found;
    }
};

TEST(RewardSaveDataTest, CompactJsonInMemberOrderAndBack) {
    const RewardSaveData data{{{"Point1", false, 1000}, {"Point3", true, 2}}};
    const std::string text = data.ToJson();
    // The text is compared character by character, so a changed member order or added white space
    // fails here.
    EXPECT_EQ(text,
              R"({"rewards":[{"pointId":"Point1","isGold":false,"amount":1000},{"pointId":"Point3","isGold":true,"amount":2}]})");
    std::string error;
    const auto back = RewardSaveData::FromJson(text, error);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rewards, data.rewards);
    EXPECT_EQ(RewardSaveData{}.ToJson(), R"({"rewards":[]})");

    // other members are ignored, missing ones keep their defaults
    const auto extra = RewardSaveData::FromJson(
        R"({"v":2,"rewards":[{"amount":5,"colour":"red","pointId":"P"},{"isGold":true}]})", error);
    ASSERT_TRUE(extra.has_value());
    EXPECT_EQ(extra->rewards, (std::vector<RewardEntry>{{"P", false, 5}, {"", true, 0}}));

    for (const char* bad : {"{\"rewards\":[", "[1,2]", "gold"}) {
        // Cleared for each text, as a message left by the one before would satisfy the check that
        // a failure explains itself.
        error.clear();
        EXPECT_FALSE(RewardSaveData::FromJson(bad, error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(GlobalMapRewardAmountsTest, SilverRoundsToThousandsAndRangesRollEitherWayRound) {
    struct Case {
        int32_t amount, rounded;
    };
    // Rounding goes to the nearest thousand with halves going up, 1499 to 1000 and 1500 to 2000,
    // and the result is at least 1000, also for zero and negative amounts.
    for (const Case& c : {Case{0, 1000}, Case{1499, 1000}, Case{1500, 2000}, Case{2600, 3000}, Case{-70, 1000}}) {
        EXPECT_EQ(GlobalMapRewardController::RoundSilver(c.amount), c.rounded) << c.amount;
    }
    GlobalMapRewardController::ResetForTests();
    std::set<int32_t> silver;
    std::set<int32_t> gold;
    // Collecting 200 rolls in sets checks both directions: nothing outside the expected values
    // appears, and each expected value does turn up. Silver between 500 and 2000 can be 1000 or
    // 2000, while gold takes each whole number from 1 to 3.
    for (int i = 0; i < 200; ++i) {
        silver.insert(GlobalMapRewardController::RollAmount(500, 2000, false));
        gold.insert(GlobalMapRewardController::RollAmount(1, 3, true));
    }
    EXPECT_EQ(silver, (std::set<int32_t>{1000, 2000}));
    EXPECT_EQ(gold, (std::set<int32_t>{1, 2, 3}));
    // no whole thousand inside the range: the roll is rounded
    EXPECT_EQ(GlobalMapRewardController::RollAmount(1100, 1400, false), 1000);

    std::vector<int32_t> forward;
    std::vector<int32_t> backward;
    // The same seed before both runs makes the rolls comparable. Equal sequences show that swapped
    // bounds give the same amounts and draw from the generator in the same way.
    GlobalMapRewardController::Random().InitState(7);
    for (int i = 0; i < 20; ++i) {
        forward.push_back(GlobalMapRewardController::RollAmount(1, 3, true));
    }
    GlobalMapRewardController::Random().InitState(7);
    for (int i = 0; i < 20; ++i) {
        backward.push_back(GlobalMapRewardController::RollAmount(3, 1, true));
    }
    EXPECT_EQ(forward, backward);
    // The generator is shared, so the fixed seed should not carry over into later tests.
    GlobalMapRewardController::ResetForTests();
}

TEST_F(GlobalMapRewardControllerTest, StoredPickupsAreNormalisedAndTheMapHoldsAtMostFour) {
    // Point2 appears twice: the later 1500 wins and becomes 2000, where 1499 would have given
    // 1000, yet the pickup keeps first place in the list. The gold from Elsewhere follows with its
    // amount of 3, and the list ends up with one pickup on every reachable point except the
    // current one.
    Store({{"Point2", false, 1499},
           {"Point0", false, 1000},  // the current point
           {"Point3", false, 0},
           {"", true, 2},
           {"Elsewhere", true, 3},  // not reachable: moved to a free point
           {"Point2", false, 1500}});
    StartMap();

    const auto& rewards = GlobalMapRewardController::Rewards();
    ASSERT_EQ(rewards.size(), 4u);
    // A set drops duplicates, so four names from four entries mean that no point holds two
    // pickups.
    std::set<std::string> points;
    for (const RewardEntry& entry : rewards) {
        points.insert(entry.pointId);
        EXPECT_GT(entry.amount, 0);
    }
    EXPECT_EQ(points, (std::set<std::string>{"Point1", "Point2", "Point3", "Point4"}));
    ASSERT_NE(On("Point2"), nullptr);
    EXPECT_EQ(On("Point2")->amount, 2000);  // the later of the two, rounded
    EXPECT_EQ(rewards.front().pointId, "Point2");
    EXPECT_TRUE(rewards[1].isGold);         // the moved entry keeps its kind and amount
    EXPECT_EQ(rewards[1].amount, 3);
    // The repaired list is saved during the start, so the next load does not see the bad entries
    // again.
    EXPECT_EQ(Stored(), rewards);
}

TEST_F(GlobalMapRewardControllerTest, GoldIsForcedOnlyWhileTheChanceIsAboveZero) {
    for (const float chance : {0.0f, 15.0f}) {
        SCOPED_TRACE(chance);
        // Each pass starts from nothing. The store is wiped before Store() writes the new seed,
        // since the other way round the seed would be lost, and the chance is set before the map
        // starts.
        CryptoPlayerPrefs::DeleteAll();
        GlobalMapController::ResetForTests();
        GlobalMapRewardController::ResetForTests();
        DataRouter::ResetForTests();
        menu->GlobalMapGoldRewardChancePercent = chance;
        Store({{"Point1", false, 1000}, {"Point2", false, 1000}, {"Point3", false, 1000}, {"Point4", false, 1000}});
        // The previous scene is still there, so its container goes at once, before a second one is
        // built.
        engine::DestroyImmediate(container->gameObject());
        BuildScene();
        StartMap();
        const auto golds = std::ranges::count_if(GlobalMapRewardController::Rewards(),
                                                 [](const RewardEntry& e) { return e.isGold; });
        // The seed is four silver pickups on a full map, so a gold one can only come from the
        // controller. At 15 percent there is exactly one, whatever the dice say; at 0 the silver
        // stays as it is.
        EXPECT_EQ(golds, chance > 0.0f ? 1 : 0);
    }
}

TEST_F(GlobalMapRewardControllerTest, UnreadableStoreIsLoggedAndReplacedByFreshPickups) {
    CryptoPlayerPrefs::SetString(GlobalMapRewardController::kStoreKey, "{broken");
    // Must exist before StartMap(), because the warnings are written while the map loads.
    engine::LogCapture log;
    StartMap();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "GlobalMapRewardController.LoadRewards: "));
    EXPECT_EQ(GlobalMapRewardController::Rewards().size(), 4u);
    EXPECT_EQ(Stored(), GlobalMapRewardController::Rewards());
    // the fixture's container has no marker templates
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                        "GlobalMapRewardController.CreateMarkers: reward marker templates are not assigned."));
}

TEST_F(GlobalMapRewardControllerTest, ARoadRaceOntoAPickupPaysItAndTheNewOneAvoidsBothPoints) {
    // With a limit of two the seeded pickups fill the map, so a new one appears only because
    // Point1 is collected.
    menu->GlobalMapRewardsCount = 2;
    Store({{"Point1", false, 2000}, {"Point3", false, 1000}});
    player->SetSilver(100);
    StartMap();
    ShowMap();
    Tap("Point1");
    FinishRoadRace(1500);

    // The pickup is paid in full at once: 100 + 2000 = 2100. The pending claim is a further half,
    // 1000, which is not yet in the wallet.
    EXPECT_EQ(player->Silver(), 2100);
    EXPECT_EQ(context.LastMapReward, engine::Vector2Int(2000, 0));
    ASSERT_NE(GlobalMapRewardController::PendingRewardClaim(), nullptr);
    EXPECT_EQ(GlobalMapRewardController::PendingRewardClaim()->Amounts(), engine::Vector2Int(1000, 0));
    EXPECT_EQ(GlobalMapRewardController::PendingRewardPointId(), "Point1");
    // the new pickup is on neither the collected point nor the point the player came from
    ASSERT_EQ(GlobalMapRewardController::Rewards().size(), 2u);
    EXPECT_EQ(On("Point1"), nullptr);
    EXPECT_EQ(On("Point0"), nullptr);
    EXPECT_EQ(Stored(), GlobalMapRewardController::Rewards());

    // This copy keeps the claim alive after the controller lets go of its own, so the pointer
    // passed below stays valid. Releasing null leaves the pending claim in place; releasing the
    // claim itself clears it.
    const std::shared_ptr<HalfCurrencyGrant> claim = GlobalMapRewardController::PendingRewardClaim();
    GlobalMapRewardController::ReleaseRewardClaim(nullptr);
    EXPECT_NE(GlobalMapRewardController::PendingRewardClaim(), nullptr);
    GlobalMapRewardController::ReleaseRewardClaim(claim.get());
    EXPECT_EQ(GlobalMapRewardController::PendingRewardClaim(), nullptr);
}

TEST_F(GlobalMapRewardControllerTest, WhenNoOtherPointIsFreeThePointThePlayerCameFromTakesTheNewPickup) {
    // All four points around Point0 are taken. Collecting Point1 frees just that one, which the
    // new pickup must avoid, so Point0 is what remains.
    Store({{"Point1", true, 2}, {"Point2", false, 1000}, {"Point3", false, 1000}, {"Point4", false, 1000}});
    player->SetGold(5);
    StartMap();
    ShowMap();
    Tap("Point1");
    FinishRoadRace(1500);

    // Gold is paid the same way, 5 + 2 = 7, and shows up in the second component of the last
    // reward.
    EXPECT_EQ(player->Gold(), 7);
    EXPECT_EQ(context.LastMapReward, engine::Vector2Int(0, 2));
    ASSERT_EQ(GlobalMapRewardController::Rewards().size(), 4u);
    ASSERT_NE(On("Point0"), nullptr);
    EXPECT_EQ(On("Point1"), nullptr);
}

}  // namespace
}  // namespace zephrin
