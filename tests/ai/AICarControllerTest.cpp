// The AI driver's set-up, life cycle and step order, on a real car on the straight test road.
#include "ai/AICarController.h"

#include "tests/ai/AiDriverFixture.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using testing::AiDriverFixture;

TEST_F(AiDriverFixture, TheAiCarStandsInItsLaneOnTheRoad) {
    AICarController& ai = SpawnAiCar(40.0f, 1.8f);
    EXPECT_EQ(ai.context, &context);
    EXPECT_NEAR(LateralAt(aiCar->transform().position()), 1.8f, 0.2f);
    EXPECT_NEAR(MetresAt(aiCar->transform().position()), 40.0f, 0.5f);
    EXPECT_NEAR(aiCar->transform().position().y, 0.0f, 1.0f);
}

}  // namespace
}  // namespace zephrin
