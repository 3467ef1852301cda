/*
 * Checks when the different kinds of race end and with which result, by publishing distance and
 * time messages and recording the names of the messages that come back. Rules react only between
 * activation and deactivation, and they also store the outcome in the context. Single player and
 * tandem rules are given their goal by a call, while the other distance rules find it in the level
 * record of the context. Those records are therefore filled by the fixture before any rules are
 * built.
 */
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/log/Log.h"
#include "race/scoring/FreeRideGMRaceRules.h"
#include "race/scoring/FreeRideGMTestRaceRules.h"
#include "race/scoring/SinglePlayerRaceRules.h"
#include "race/scoring/TandemRaceRules.h"
#include "race/scoring/TimeRaceRules.h"
#include "race/scoring/TutorialRaceRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

/// A context whose levels all have a 500 m goal, with the result messages recorded by name.
class RaceRulesTest : public ::testing::Test {
protected:
    RaceRulesTest() {
        DataRouter::ResetForTests();
        context.SelectedTandemData = std::make_shared<TandemData>();
        context.SelectedTimeRaceData = std::make_shared<TimeRaceData>();
        context.SelectedTimeRaceData->GoalDistance = kGoal;
        context.GlobalMapParams.freeRideLevel = std::make_shared<FreeRideGMData>();
        context.GlobalMapParams.freeRideLevel->GoalDistance = kGoal;
        context.SelectedFreeRideGMTestData = std::make_shared<FreeRideGMData>();
        context.SelectedFreeRideGMTestData->GoalDistance = kGoal;
        for (DataType key :
             {DataType::RaceSinglePlayerResult, DataType::RaceTandemResult, DataType::RaceTimeRaceResult,
              DataType::RaceFreeRideGMResult, DataType::RaceTutorialResult,
              DataType::RaceFreeRideGMFinishLine, DataType::Race_FreeRideGM_Delivery_RaceSuccess}) {
            // The key is captured by value because it outlives the loop. One shared list receives
            // the names, so the tests can check the order of messages as well as their presence.
            DataRouter::Subscribe(
                key,
                ObserverCallback::FromFunction(
                    this, [this, key] { published.push_back(std::string(DataTypeName(key))); }, "record"));
        }
    }
    ~RaceRulesTest() override { DataRouter::ResetForTests(); }

    // Publishes the total distance driven so far, not a step to be added. The payload is a double.
    static void Drive(double metres) { DataRouter::Publish(DataType::RaceDistance, metres); }

    static constexpr int32_t kGoal = 500;
    GameContext context;
    std::vector<std::string> published;
};

TEST_F(RaceRulesTest, EachDistanceRuleEndsTheRaceOkAtItsGoalAndOnlyWhileActive) {
    SinglePlayerRaceRules singlePlayer(context);
    singlePlayer.SetGoalDistance(kGoal);
    TandemRaceRules tandem(context);
    tandem.SetGoalDistance(kGoal);
    TimeRaceRules timeRace(context);
    FreeRideGMRaceRules mapRoad(context);
    FreeRideGMTestRaceRules testLevel(context);
    struct Case {
        // A reference to the rules built above, which have to outlive this table.
        IRaceRules& rules;
        std::vector<std::string> messages;
    };
    Case cases[] = {
        {singlePlayer, {"RaceSinglePlayerResult"}},
        {tandem, {"RaceTandemResult"}},
        {timeRace, {"RaceTimeRaceResult"}},
        {mapRoad, {"RaceFreeRideGMFinishLine", "RaceFreeRideGMResult"}},
        {testLevel, {"RaceFreeRideGMResult"}},
    };
    for (Case& c : cases) {
        published.clear();
        // The full goal distance is sent before activation to show that the rules do not yet
        // listen.
        Drive(kGoal);
        EXPECT_TRUE(published.empty()) << "inactive rules finish nothing";
        c.rules.Activate();
        // 499.99 m is still short of the goal and 500 m exactly reaches it, so the limit is
        // inclusive.
        Drive(kGoal - 0.01);
        EXPECT_TRUE(published.empty());
        Drive(kGoal);
        EXPECT_EQ(published, c.messages);
        c.rules.Deactivate();
        // Another 100 m after deactivation must add nothing to the record.
        Drive(kGoal + 100.0);
        EXPECT_EQ(published, c.messages);
    }
    EXPECT_EQ(context.SinglePlayerResult.Result, RaceResult::Ok);
    EXPECT_EQ(context.TandemResult.Result, RaceResult::Ok);
    EXPECT_EQ(context.TimeRaceResult.Result, RaceResult::Ok);
    EXPECT_EQ(context.FreeRideGMResult.Result, RaceResult::Ok);
    EXPECT_EQ(context.FreeRideGMResult.Distance, kGoal);
}

TEST_F(RaceRulesTest, TheCountdownEndsSinglePlayerTandemAndTutorialRaces) {
    SinglePlayerRaceRules singlePlayer(context);
    TandemRaceRules tandem(context);
    TutorialRaceRules tutorial(context);
    singlePlayer.Activate();
    tandem.Activate();
    tutorial.Activate();
    // One message reaches all three rules, and the expected names follow the order in which the
    // rules were activated. No goal distance is set or driven here, so only the countdown can end
    // these races.
    DataRouter::Publish(DataType::RaceNoTimeLeft, 0.0f);
    EXPECT_EQ(published,
              (std::vector<std::string>{"RaceSinglePlayerResult", "RaceTandemResult", "RaceTutorialResult"}));
    EXPECT_EQ(context.SinglePlayerResult.Result, RaceResult::NoTimeLeft);
    EXPECT_EQ(context.TandemResult.Result, RaceResult::NoTimeLeft);
}

TEST_F(RaceRulesTest, ATandemNeedsAtLeastTheLevelsDriftPoints) {
    struct Case {
        int32_t required;
        RaceResult expected;
    };
    // Without a built drift scorer the player has 0 points.
    for (const Case& c : {Case{0, RaceResult::Ok}, Case{1, RaceResult::NotEnoughDriftPoints}}) {
        // The requirement is set before the rules are built, and each case gets new rules. Both
        // drive the full distance, so only the points differ: 0 of 0 is enough, 0 of 1 is not.
        context.SelectedTandemData->GoalDriftPoints = c.required;
        TandemRaceRules tandem(context);
        tandem.SetGoalDistance(kGoal);
        tandem.Activate();
        Drive(kGoal);
        EXPECT_EQ(context.TandemResult.Result, c.expected) << c.required;
        EXPECT_EQ(context.TandemResult.DriftPointsRequired, c.required);
    }
}

TEST_F(RaceRulesTest, AMapRoadKeepsTheRewardOfTheDeliveryItCompleted) {
    FreeRideGMRaceRules mapRoad(context);
    mapRoad.Activate();
    Drive(kGoal);
    // No delivery is active yet, so the reward stays at zero and no delivery message is sent.
    EXPECT_EQ(context.FreeRideGMResult.RewardDeliveryEvent, engine::Vector2Int(0, 0));
    EXPECT_EQ(published, (std::vector<std::string>{"RaceFreeRideGMFinishLine", "RaceFreeRideGMResult"}));

    published.clear();
    context.DeliveryActive = true;
    // Only its address is used, as the owner of the observer, to keep it apart from the fixture's
    // own subscription to the same key.
    int dummy = 0;
    DataRouter::Subscribe(
        DataType::Race_FreeRideGM_Delivery_RaceSuccess,
        ObserverCallback::FromFunction(
            &dummy,
            [] {
                // The message carries a function. The observer fetches it from the hub and calls
                // it with the reward, which has to happen while the message is being published for
                // the result to include it.
                DataRouter::GetData<std::function<void(engine::Vector2Int)>>(
                    DataType::Race_FreeRideGM_Delivery_RaceSuccess)(engine::Vector2Int(300, 3));
            },
            "delivery"));
    // The rules are still active after the first finish, so a further distance message beyond the
    // goal ends the race again, this time with a delivery.
    Drive(kGoal + 1.0);
    EXPECT_EQ(context.FreeRideGMResult.RewardDeliveryEvent, engine::Vector2Int(300, 3));
    // The delivery is asked first, so its reward is already stored when the result message goes
    // out.
    EXPECT_EQ(published, (std::vector<std::string>{"Race_FreeRideGM_Delivery_RaceSuccess",
                                                   "RaceFreeRideGMFinishLine", "RaceFreeRideGMResult"}));
}

TEST_F(RaceRulesTest, ALevelMissingItsRecordIsLoggedAndNeverEndsByDistance) {
    context.SelectedTimeRaceData = nullptr;
    TimeRaceRules timeRace(context);
    timeRace.Activate();
    // The capture begins after activation, so the expected error must come from the distance
    // message and not from activating.
    engine::LogCapture log;
    // A million metres is far beyond the usual goal of 500, so only the missing record can explain
    // that no result follows.
    Drive(1.0e6);
    EXPECT_TRUE(published.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TimeRaceRules: no level record"));
}

}  // namespace
}  // namespace zephrin
