#include "race/scoring/EnduranceRaceRules.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

TEST(EnduranceRaceRules, EndingFromThePauseFinishesOncePerRaceWithTheBestDistance) {
    DataRouter::ResetForTests();
    GameContext context;
    context.EnduranceResult.Reset();
    int results = 0;
    DataRouter::Subscribe(DataType::RaceEnduranceResult,
                          ObserverCallback::FromFunction(&results, [&results] { ++results; }, "result"));
    EnduranceRaceRules rules(context);

    rules.FinishWithDistance(-40);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(context.EnduranceResult.Result, RaceResult::Ok);
    EXPECT_EQ(context.EnduranceResult.Distance, 0);

    rules.FinishWithDistance(900);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(context.EnduranceResult.Distance, 0);

    rules.Reset();
    rules.FinishWithDistance(900);
    EXPECT_EQ(results, 2);
    EXPECT_EQ(context.EnduranceResult.Distance, 900);
    DataRouter::ResetForTests();
}

}  // namespace
}  // namespace zephrin
