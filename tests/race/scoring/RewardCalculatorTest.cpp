/*
 * Rewards are checked at two levels. The RewardRules tests call the calculation functions directly
 * on hand-made results and level records, with tables covering rank limits, event standing and
 * rounding. The fixture tests subscribe the calculator to DataRouter, put a result in the context,
 * publish the race's result message and then look at the wallet and the order of the reply
 * messages. The last tests follow the live points estimate of a free ride from loading to exit.
 * Calculator and router are global, so the fixture resets both around each test.
 */
#include "race/scoring/RewardCalculator.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/PlayerData.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "race/events/EventSinglePlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector2;
using engine::Vector2Int;
using Standing = RewardCalculator::EventStanding;

// The fields are the event mark, whether the event is open, and the index of the rank held before,
// with -1 for none.
constexpr Standing kNoEvent{false, false, -1};

// Thresholds rise with the index, and the three lists run in parallel. The fractions in the
// rewards are there to show how amounts are cut to whole currency.
std::shared_ptr<SinglePlayerData> ThreeDriftRanks() {
    auto level = std::make_shared<SinglePlayerData>();
    level->RanksDriftPoints = {100, 200, 300};
    level->RanksNames = {"Bronze", "Silver", "Gold"};
    level->RanksRewards = {Vector2(100.9f, 1.0f), Vector2(250.0f, 2.5f), Vector2(400.0f, 5.0f)};
    return level;
}

// The highest threshold reached gives the rank. Outside an event the whole rank reward is paid; in
// an open event just the gain over the rank held before; in a closed event nothing, though the
// total is still filled in.
TEST(RewardRules, SinglePlayerRankAndRewardFollowTheEventStanding) {
    // `total` is what the rank is worth and `reward` what is paid out now. With no rank reached,
    // `required` is the first threshold, the next one to aim for.
    struct Case {
        const char* name;
        int32_t driftPoints;
        Standing standing;
        int32_t rankIdx;
        const char* rankName;
        int32_t required;
        Vector2Int total;
        Vector2Int reward;
        const char* previousName;
    };
    // Amounts are cut before they are subtracted. Going from Silver to Gold pays 400 - 250 silver
    // and 5 - 2 gold, so 3 gold, where cutting 5 - 2.5 afterwards would give 2. Repeating a rank
    // or falling below it pays 0 and not a negative amount.
    const Case cases[] = {
        {"between ranks", 250, kNoEvent, 1, "Silver", 200, {250, 2}, {250, 2}, ""},
        {"exactly on a rank", 300, kNoEvent, 2, "Gold", 300, {400, 5}, {400, 5}, ""},
        {"below every rank", 50, kNoEvent, -1, "", 100, {0, 0}, {0, 0}, ""},
        {"event, one rank up", 300, {true, true, 1}, 2, "Gold", 300, {400, 5}, {150, 3}, "Silver"},
        {"event, same rank again", 250, {true, true, 1}, 1, "Silver", 200, {250, 2}, {0, 0}, "Silver"},
        {"event, lower rank", 150, {true, true, 1}, 0, "Bronze", 100, {100, 1}, {0, 0}, "Silver"},
        {"event, first rank", 150, {true, true, -1}, 0, "Bronze", 100, {100, 1}, {100, 1}, ""},
        {"closed event", 300, {true, false, -1}, 2, "Gold", 300, {400, 5}, {0, 0}, ""},
        {"previous rank outside events is ignored",
         300,
         {false, false, 1},
         2,
         "Gold",
         300,
         {400, 5},
         {400, 5},
         ""},
    };
    const auto level = ThreeDriftRanks();
    for (const Case& c : cases) {
        SinglePlayerResult result;
        result.DriftPoints = c.driftPoints;
        // The function both returns the reward and writes it into the result with the rank fields,
        // so both copies are compared.
        const Vector2Int reward = RewardCalculator::SinglePlayerReward(result, level.get(), c.standing);
        EXPECT_EQ(reward, c.reward) << c.name;
        EXPECT_EQ(result.RankIdx, c.rankIdx) << c.name;
        EXPECT_EQ(result.RankName, c.rankName) << c.name;
        EXPECT_EQ(result.RankDriftPointsRequired, c.required) << c.name;
        EXPECT_EQ(Vector2Int(result.TotalRewardSilver, result.TotalRewardGold), c.total) << c.name;
        EXPECT_EQ(Vector2Int(result.RewardSilver, result.RewardGold), c.reward) << c.name;
        EXPECT_EQ(result.PreviousRankName, c.previousName) << c.name;
    }
}

TEST(RewardRules, SinglePlayerWithoutALevelOrWithShortListsPaysNothingAndSaysWhy) {
    engine::LogCapture log;
    SinglePlayerResult result;
    result.DriftPoints = 500;
    // A null level is accepted: the reward is zero and the rank index stays at -1, even with 500
    // points.
    EXPECT_EQ(RewardCalculator::SinglePlayerReward(result, nullptr, kNoEvent), Vector2Int(0, 0));
    EXPECT_EQ(result.RankIdx, -1);

    auto level = ThreeDriftRanks();
    // The lists are now shorter than the thresholds. 500 points still reach index 2, which has
    // neither a name nor a reward entry.
    level->RanksRewards.resize(1);
    level->RanksNames.clear();
    EXPECT_EQ(RewardCalculator::SinglePlayerReward(result, level.get(), kNoEvent), Vector2Int(0, 0));
    EXPECT_EQ(result.RankIdx, 2);
    EXPECT_EQ(result.RankName, "");
    // The total over both calls: the missing level and the short lists are reported, not passed
    // over in silence.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
}

// Unlike single player, a race outside an open event pays nothing here, yet the rank is still
// worked out. The open flag decides this and not the event mark.
TEST(RewardRules, EnduranceRanksUseTheShortestListAndPayOnlyInAnOpenEvent) {
    struct Case {
        const char* name;
        int32_t distance;
        Standing standing;
        int32_t rankIdx;
        int32_t required;
        Vector2Int reward;
    };
    // With 2500 m the rank is index 1, worth 20 silver and 2 gold. Holding index 0 already leaves
    // 20 - 10 and 2 - 1 to pay.
    const Case cases[] = {
        {"no event pays nothing", 2500, kNoEvent, 1, 2000, {0, 0}},
        {"open event, first rank reached", 2500, {true, true, -1}, 1, 2000, {20, 2}},
        {"open event counts without the event mark", 2500, {false, true, -1}, 1, 2000, {20, 2}},
        {"open event, one rank up", 2500, {true, true, 0}, 1, 2000, {10, 1}},
        {"open event, rank held already", 2500, {true, true, 1}, 1, 2000, {0, 0}},
        {"the third distance has no name or reward", 9000, {true, true, -1}, 1, 2000, {20, 2}},
        {"short of every rank", 10, {true, true, -1}, -1, 1000, {0, 0}},
    };
    auto level = std::make_shared<EnduranceData>();
    level->RanksDistances = {1000, 2000, 3000};
    // Two names against three distances limit the ranks to two, so 9000 m stays at index 1 with
    // 2000 required, although a third reward exists.
    level->RanksNames = {"Bronze", "Silver"};
    level->RanksRewards = {Vector2(10.0f, 1.0f), Vector2(20.0f, 2.0f), Vector2(30.0f, 3.0f)};
    for (const Case& c : cases) {
        EnduranceResult result;
        result.Distance = c.distance;
        EXPECT_EQ(RewardCalculator::EnduranceReward(result, level.get(), c.standing), c.reward) << c.name;
        EXPECT_EQ(result.RankIdx, c.rankIdx) << c.name;
        EXPECT_EQ(result.RankDistanceRequired, c.required) << c.name;
    }
}

// Here a smaller value is better, so the search runs from the fastest rank and stops at the first
// limit that is not below the duration. The records must therefore list the fastest time first.
TEST(RewardRules, TimeRaceTakesTheFirstRankNotFasterThanTheTimeAndTheSlowestAfterAll) {
    struct Case {
        float duration;
        const char* rankName;
        float required;
        Vector2Int reward;
    };
    // 60 s meets the 60 s limit exactly and still earns Gold, while 75 s passes it and falls to
    // the 90 s limit. 500 s misses every limit but still gets the last rank and its reward.
    const Case cases[] = {
        {50.0f, "Gold", 60.0f, {300, 3}},
        {60.0f, "Gold", 60.0f, {300, 3}},
        {75.0f, "Silver", 90.0f, {200, 2}},
        {500.0f, "Bronze", 120.0f, {100, 1}},
    };
    auto level = std::make_shared<TimeRaceData>();
    level->RanksTime = {60.0f, 90.0f, 120.0f};
    level->RanksNames = {"Gold", "Silver", "Bronze"};
    level->RanksRewards = {Vector2(300.0f, 3.0f), Vector2(200.0f, 2.0f), Vector2(100.0f, 1.0f)};
    for (const Case& c : cases) {
        TimeRaceResult result;
        result.Duration = c.duration;
        EXPECT_EQ(RewardCalculator::TimeRaceReward(result, level.get()), c.reward) << c.duration;
        EXPECT_EQ(result.RankName, c.rankName) << c.duration;
        EXPECT_FLOAT_EQ(result.RankTimeRequired, c.required) << c.duration;
    }

    engine::LogCapture log;
    // With no time limits there is no last rank to fall back on, so the reward is zero and the log
    // names the empty list.
    level->RanksTime.clear();
    TimeRaceResult result;
    EXPECT_EQ(RewardCalculator::TimeRaceReward(result, level.get()), Vector2Int(0, 0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RanksTime"));
}

TEST(RewardRules, FreeRideAddsDistanceDriftRiskOpponentSpeedAndSlipstreamShares) {
    // The distance and drift coefficients are divisors (units per silver), while the risk, speed
    // and slipstream values multiply their counts.
    RewardCalculator::FreeRideCoefficients values;
    values.distanceSilverCoeff = 10;
    values.driftSilverCoeff = 100;
    values.riskSilverCoeff = 5;
    // Overtaken opponents are stored as indices into this list, so 0 and 1 below select both
    // entries.
    values.opponentRewards = {Vector2(50.7f, 1.9f), Vector2(80.0f, 0.0f)};
    values.speedBonusPoints = 7;
    values.slipstreamPointsPerSec = 3;

    FreeRideResult result;
    result.Distance = 1234;
    result.DriftPoints = 999;
    result.Risks = 4;
    result.Speeds = 2;
    result.Slipstreams = 6;
    result.OpponentsOvertaken->insert({0, 1});
    const Vector2Int final = RewardCalculator::FreeRideReward(result, values);

    // Integer division drops the rest: 1234 / 10 gives 123 and 999 / 100 gives 9.
    EXPECT_EQ(result.RewardDistance, Vector2Int(123, 0));
    EXPECT_EQ(result.RewardDriftPoints, Vector2Int(9, 0));
    EXPECT_EQ(result.RewardRisks, Vector2Int(20, 0));
    // 50.7 and 80 make 130 silver, and 1.9 gold counts as 1.
    EXPECT_EQ(result.RewardOpponentsOvertaken, Vector2Int(130, 1));
    EXPECT_EQ(result.RewardSpeeds, Vector2Int(14, 0));
    EXPECT_EQ(result.RewardSlipstreams, Vector2Int(18, 0));
    // The parts are already whole numbers, so the final reward is their plain sum: 314 silver and
    // 1 gold.
    EXPECT_EQ(final, Vector2Int(123 + 9 + 20 + 130 + 14 + 18, 1));
    EXPECT_EQ(result.RewardFinal, final);
}

TEST(RewardRules, ZeroCoefficientsPayZeroAndTheLiveEstimateCountsZero) {
    // This result type keeps its overtaken opponents in a sequence, filled with push_back, where
    // FreeRideResult uses insert.
    FreeRideNewResult result;
    result.Distance = 5000;
    result.DriftPoints = 5000;
    result.OpponentsOvertaken->push_back(3);  // outside the pool: logged, pays nothing
    engine::LogCapture log;
    // Default coefficients are zero. As distance and drift are divided by them, a zero has to mean
    // no pay and not a division by zero.
    EXPECT_EQ(RewardCalculator::FreeRideReward(result, RewardCalculator::FreeRideCoefficients{}),
              Vector2Int(0, 0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OpponentReward"));
    EXPECT_EQ(RewardCalculator::LivePoints(10, 20, 5000.0f, 0.0f, 5000.0, 0.0f), 30);
    // The two scaled parts are cut separately: 2.5 gives 2 and 1.9999 gives 1. Cutting their sum,
    // 4.4999, would give 4 and a total of 34 in place of 33.
    EXPECT_EQ(RewardCalculator::LivePoints(10, 20, 250.0f, 0.01f, 1999.9, 0.001f), 10 + 20 + 2 + 1);
    // Division rounds towards zero, so -3.5 becomes -3 and not -4.
    EXPECT_EQ(RewardCalculator::DivOrZero(-7, 2), -3);
}

/// The calculator subscribed on a context with a player, a host and recorded reward messages.
class RewardCalculatorTest : public ::testing::Test {
protected:
    // The recorders subscribe before Initialize, and the wallet starts at 1000 silver and 10 gold
    // so that a payment shows as a difference. The settings records are left at their defaults.
    RewardCalculatorTest() {
        DataRouter::ResetForTests();
        RewardCalculator::ResetForTests();
        context.PlayerData = std::make_shared<PlayerData>();
        context.PlayerData->SetSilver(1000);
        context.PlayerData->SetGold(10);
        context.RaceSettings = std::make_shared<RaceSettings>();
        context.CarSettings = std::make_shared<CarSettings>();
        context.TaskHost = engine::Ref<engine::Component>(host);
        for (DataType key :
             {DataType::RewardCalculator_CurrencyAdded, DataType::RaceSinglePlayerResultRewardCalculated,
              DataType::RaceOpponentRaceResultRewardCalculated, DataType::RaceFreeRideResultRewardCalculated,
              DataType::RaceFreeRideGMResultRewardCalculated}) {
            // `key` is captured by value because the callback runs long after the loop variable
            // has gone. One list for the five message types also preserves their order.
            DataRouter::Subscribe(
                key,
                ObserverCallback::FromFunction(
                    this, [this, key] { published.push_back(std::string(DataTypeName(key))); }, "record"));
        }
        DataRouter::Subscribe(
            DataType::Race_Points,
            ObserverCallback::FromFunction(
                &points, [this] { points.push_back(DataRouter::GetData<int32_t>(DataType::Race_Points)); },
                "points"));
        RewardCalculator::Initialize(context);
    }
    // The callbacks point into this fixture, so they must go before its vectors are destroyed.
    ~RewardCalculatorTest() override {
        RewardCalculator::ResetForTests();
        DataRouter::ResetForTests();
    }

    Vector2Int Wallet() const { return {context.PlayerData->Silver(), context.PlayerData->Gold()}; }

    // Half-second frames: two of them make one second of the live estimate.
    engine::TestWorld world{0.5};
    engine::Component& host =
        engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
    GameContext context;
    std::vector<std::string> published;
    std::vector<int32_t> points;
};

TEST_F(RewardCalculatorTest, ASinglePlayerResultIsPaidBeforeItsRewardMessageCarriesTheRecord) {
    context.SelectedSinglePlayerData = ThreeDriftRanks();
    // The result message carries just a RaceResult, so the record it refers to has to be in the
    // context before it is published.
    context.SinglePlayerResult.DriftPoints = 250;
    SinglePlayerResult seen;
    DataRouter::Subscribe(DataType::RaceSinglePlayerResultRewardCalculated,
                          ObserverCallback::FromFunction(
                              &seen,
                              [&seen] {
                                  // Copied while the message is being delivered, which shows that
                                  // the record was complete by then.
                                  seen = DataRouter::GetData<SinglePlayerResult>(
                                      DataType::RaceSinglePlayerResultRewardCalculated);
                              },
                              "seen"));
    DataRouter::Publish(DataType::RaceSinglePlayerResult, RaceResult::Ok);
    // 250 points are Silver, worth 250 and 2.5, so the wallet gains 250 silver and 2 gold.
    EXPECT_EQ(Wallet(), Vector2Int(1250, 12));
    // Currency first, result second: a listener of the reward message can already read the new
    // balance.
    EXPECT_EQ(published, (std::vector<std::string>{"RewardCalculator_CurrencyAdded",
                                                   "RaceSinglePlayerResultRewardCalculated"}));
    EXPECT_EQ(seen.RankName, "Silver");
    EXPECT_EQ(seen.RewardSilver, 250);
}

TEST_F(RewardCalculatorTest, ALostOpponentRaceAnnouncesANilRewardAndAddsNothing) {
    context.SelectedOpponentRaceData = std::make_shared<OpponentRaceData>();
    context.SelectedOpponentRaceData->Reward = Vector2(500.0f, 5.0f);
    // The outcome is set in the context as well as sent in the message, so the two agree.
    context.OpponentRaceResult.Result = RaceResult::OpponentFinishedFirst;
    DataRouter::Publish(DataType::RaceOpponentRaceResult, RaceResult::OpponentFinishedFirst);
    EXPECT_EQ(Wallet(), Vector2Int(1000, 10));
    // A lost race still sends its reward message, but no currency message, since nothing was
    // added.
    EXPECT_EQ(published, (std::vector<std::string>{"RaceOpponentRaceResultRewardCalculated"}));

    published.clear();
    context.OpponentRaceResult.Result = RaceResult::Ok;
    DataRouter::Publish(DataType::RaceOpponentRaceResult, RaceResult::Ok);
    EXPECT_EQ(Wallet(), Vector2Int(1500, 15));
    // A win sends both messages, the currency one and the reward one.
    EXPECT_EQ(published.size(), 2u);
}

// The free-ride end waits for the reward message: a missing level must not leave it waiting.
TEST_F(RewardCalculatorTest, AFreeRideWithoutItsLevelIsLoggedAndStillAnswered) {
    engine::LogCapture log;
    context.FreeRideResult.Distance = 4000;
    DataRouter::Publish(DataType::RaceFreeRideResult, context.FreeRideResult);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "free-ride level record"));
    // The last message is what counts here: the answer arrives even though no level record was
    // selected.
    EXPECT_EQ(published.back(), "RaceFreeRideResultRewardCalculated");
    EXPECT_EQ(Wallet(), Vector2Int(1000, 10));
}

TEST_F(RewardCalculatorTest, AMapRoadRacePaysItsDeliveryApartFromTheFinalReward) {
    auto level = std::make_shared<FreeRideGMData>();
    level->RewardDistanceSilverCoeff = 10;
    context.GlobalMapParams.freeRideLevel = level;
    context.FreeRideGMResult.Distance = 1000;
    context.FreeRideGMResult.RewardDeliveryEvent = Vector2Int(300, 3);
    DataRouter::Publish(DataType::RaceFreeRideGMResult, RaceResult::Ok);
    EXPECT_EQ(context.FreeRideGMResult.RewardFinal, Vector2Int(100, 0));
    // 1000 / 10 gives 100 silver for the distance. The delivery's 300 silver and 3 gold go to the
    // wallet as well, but stay out of RewardFinal.
    EXPECT_EQ(Wallet(), Vector2Int(1400, 13));
}

// The garage's test levels are map roads raced on their own, with no map road chosen.
TEST_F(RewardCalculatorTest, ATestLevelRaceIsPaidByItsOwnLevel) {
    engine::LogCapture log;
    auto level = std::make_shared<FreeRideGMData>();
    level->RewardDistanceSilverCoeff = 10;
    // GlobalMapParams keeps no level here, so the race type has to lead the calculator to this
    // record. Looking in the usual place would log an error.
    context.SelectedFreeRideGMTestData = level;
    context.RaceType = RaceType::FreeRideGMTest;
    context.FreeRideGMResult.Distance = 1000;
    DataRouter::Publish(DataType::RaceFreeRideGMResult, RaceResult::Ok);
    EXPECT_EQ(context.FreeRideGMResult.RewardFinal, Vector2Int(100, 0));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(RewardCalculatorTest, TheLiveEstimateOfAFreeRideCountsBonusesAndDriftEverySecondOfPlay) {
    auto level = std::make_shared<FreeRideData>();
    level->RewardDPSilverCoeff = 10;
    context.SelectedFreeRideData = level;
    context.RaceType = RaceType::FreeRide;
    // Loading is when the calculator looks at the race type and decides whether to subscribe to
    // the live messages.
    DataRouter::Publish(DataType::StateRaceLoading_Activated, false);
    ASSERT_TRUE(RewardCalculator::LiveSubscribed());
    DataRouter::Publish(DataType::StateRacePlay_Activated, int32_t{0});
    // Play begins with an estimate of 0, published before a frame has run.
    EXPECT_EQ(points, (std::vector<int32_t>{0}));

    DataRouter::Publish(DataType::RaceFreeRideRisk, int32_t{5});
    DataRouter::Publish(DataType::Race_SpeedBonus, int32_t{7});
    // The pair is the points of this award and the running total. Just the first is added; taking
    // the 30 would count earlier awards again.
    DataRouter::Publish(DataType::Race_SlipstreamBonus, std::pair<int32_t, int32_t>(3, 30));
    DataRouter::Publish(DataType::RaceDriftPoints, 256.0f);
    world.Frame(3);  // past one second of game time, short of two
    // Bonuses make 5 + 7 + 3 = 15 and drift 256 / 10 cut to 25, so 40. Three frames are 1.5 s,
    // hence a single new value.
    EXPECT_EQ(points, (std::vector<int32_t>{0, 5 + 7 + 3 + 25}));

    DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0});
    // Two seconds outside play publish nothing more.
    world.Frame(4);
    EXPECT_EQ(points.size(), 2u);

    DataRouter::Publish(DataType::StateRaceRestart_Activated, int32_t{0});
    // A restart clears the sums but is not the end of the race. The subscriptions last until the
    // exit message.
    EXPECT_EQ(RewardCalculator::BonusSum(), 0);
    EXPECT_EQ(RewardCalculator::DriftTotal(), 0.0f);
    DataRouter::Publish(DataType::StateRaceExiting_Activated, int32_t{0});
    EXPECT_FALSE(RewardCalculator::LiveSubscribed());
}

TEST_F(RewardCalculatorTest, RacesOtherThanFreeRidesHaveNoLiveEstimate) {
    context.RaceType = RaceType::SinglePlayer;
    DataRouter::Publish(DataType::StateRaceLoading_Activated, false);
    DataRouter::Publish(DataType::StateRacePlay_Activated, int32_t{0});
    world.Frame(4);
    EXPECT_FALSE(RewardCalculator::LiveSubscribed());
    // Not even the opening 0 is sent, because loading a single-player race subscribes nothing.
    EXPECT_TRUE(points.empty());
}

}  // namespace
}  // namespace zephrin
