/*
 * Feeds distances and finish requests to the endurance rules and checks the best distance, the
 * rank progress and how often a result is published. Distances arrive as RaceDistance messages on
 * the shared router, while ending from the pause is a direct call to FinishWithDistance. Both
 * paths end in the context's EnduranceResult, and a play publishes at most one result until a
 * restart or a new activation.
 */
#include "race/scoring/EnduranceRaceRules.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephrin {
namespace {

/// Endurance rules over ranks at 1000 and 2000 m, with results and progress recorded.
class EnduranceRaceRulesTest : public ::testing::Test {
protected:
    // The subscriptions are in place before a test builds its rules, so the progress that Activate
    // publishes at once is recorded too.
    EnduranceRaceRulesTest() {
        DataRouter::ResetForTests();
        context.EnduranceResult.Reset();
        context.SelectedEnduranceData = std::make_shared<EnduranceData>();
        context.SelectedEnduranceData->RanksDistances = {1000, 2000};
        context.SelectedEnduranceData->RanksNames = {"Bronze", "Silver"};
        DataRouter::Subscribe(DataType::RaceEnduranceResult, ObserverCallback::FromFunction(
                                                                 &results, [this] { ++results; }, "result"));
        DataRouter::Subscribe(DataType::RaceEnduranceProgress,
                              ObserverCallback::FromFunction(
                                  &progress,
                                  [this] {
                                      progress.push_back(DataRouter::GetData<EnduranceProgress>(
                                          DataType::RaceEnduranceProgress));
                                  },
                                  "progress"));
    }
    ~EnduranceRaceRulesTest() override { DataRouter::ResetForTests(); }

    static void Drive(double metres) { DataRouter::Publish(DataType::RaceDistance, metres); }

    GameContext context;
    int results = 0;
    std::vector<EnduranceProgress> progress;
};

TEST_F(EnduranceRaceRulesTest, EndingFromThePauseFinishesOncePerPlayWithTheBestDistance) {
    EnduranceRaceRules rules(context);

    // The rules accept a finish even before Activate. The negative distance is raised to 0, and
    // that 0 stays in the result when the second call is ignored.
    rules.FinishWithDistance(-40);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(context.EnduranceResult.Result, RaceResult::Ok);
    EXPECT_EQ(context.EnduranceResult.Distance, 0);

    rules.FinishWithDistance(900);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(context.EnduranceResult.Distance, 0);

    DataRouter::Publish(DataType::StateRaceRestart_Activated, int32_t{0});
    rules.FinishWithDistance(900);
    EXPECT_EQ(results, 2);
    EXPECT_EQ(context.EnduranceResult.Distance, 900);

    rules.Activate();
    rules.FinishWithDistance(1200);
    EXPECT_EQ(results, 3);
    EXPECT_EQ(context.EnduranceResult.Distance, 1200);
}

TEST_F(EnduranceRaceRulesTest, TheBestDistanceOnlyGrowsAndTheLastRankEndsTheRace) {
    EnduranceRaceRules rules(context);
    rules.Activate();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress.back().NextRankName, "Bronze");

    // 1500.7 is floored to 1500, which passes Bronze at 1000 and leaves Silver at 2000 as the next
    // rank. The later 800 must not pull the best distance back.
    Drive(1500.7);
    Drive(800.0);
    EXPECT_EQ(rules.BestDistance(), 1500);
    EXPECT_EQ(progress.back().Distance, 1500);
    EXPECT_EQ(progress.back().NextRankName, "Silver");
    EXPECT_EQ(progress.back().NextRankDistance, 2000);
    EXPECT_EQ(results, 0);

    Drive(2000.0);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(progress.back().NextRankName, "");
    EXPECT_EQ(context.EnduranceResult.Distance, 2000);
    Drive(2500.0);
    EXPECT_EQ(results, 1);
}

TEST_F(EnduranceRaceRulesTest, TheRoadDistanceCountsAsAFloatFlooredToWholeMetresAndNeverBelowZero) {
    context.SelectedEnduranceData->RanksDistances = {1000, 2000};
    struct Case {
        double distance;
        int32_t best;
        int results;
    };
    // Floats near 1000 lie about 0.00006 apart, so 999.99999999 becomes 1000 before the floor;
    // kept as a double it would give 999. In the same way 1999.99999999 becomes 2000, reaches the
    // last rank and ends the race.
    const Case cases[] = {
        {-5.0, 0, 0},
        {12.7, 12, 0},
        {999.4, 999, 0},
        {999.99999999, 1000, 0},  // 1000 once it is a float
        {1999.99999999, 2000, 1},
    };
    for (const Case& c : cases) {
        results = 0;
        DataRouter::Publish(DataType::StateRaceRestart_Activated, int32_t{0});
        EnduranceRaceRules rules(context);
        rules.Activate();
        Drive(c.distance);
        EXPECT_EQ(rules.BestDistance(), c.best) << c.distance;
        // The context holds the running distance even while the race goes on, as the rows with 0
        // results show.
        EXPECT_EQ(context.EnduranceResult.Distance, c.best) << c.distance;
        EXPECT_EQ(results, c.results) << c.distance;
    }
}

TEST_F(EnduranceRaceRulesTest, WithoutRankDistancesOnlyThePauseEndsTheRace) {
    context.SelectedEnduranceData->RanksDistances.clear();
    EnduranceRaceRules rules(context);
    rules.Activate();
    Drive(1.0e6);
    EXPECT_EQ(results, 0);
    // The finish reports the larger of the best distance and the one passed in, so 10 does not
    // replace 1000000.
    rules.FinishWithDistance(10);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(context.EnduranceResult.Distance, 1000000);
}

}  // namespace
}  // namespace zephrin
