#include "race/scoring/EnduranceRaceRules.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

TEST(EnduranceRaceRules, EndingFromThePauseFinishesOncePerPlayWithTheBestDistance) {
    DataRouter::ResetForTests();
    GameContext context;
    context.EnduranceResult.Reset();
    int results = 0;
    DataRouter::Subscribe(DataType::RaceEnduranceResult, ObserverCallback::FromFunction(
                                                             &results, [&results] { ++results; }, "result"));
    EnduranceRaceRules rules(context);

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
    DataRouter::ResetForTests();
}

}  // namespace
}  // namespace zephrin
