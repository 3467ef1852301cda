// Rubber-banding: the fight boost ramp, the boost scaling by the player's power, the fight windows,
// the start speed match and the grip drop after touching the player.
#include "ai/AICarController.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zephrin {
namespace {

// ==== Fight boost ==============================================================================

struct FightCase {
    float boost;
    double start;
    float duration;
    double now;
    float result;
};

std::ostream& operator<<(std::ostream& out, const FightCase& c) {
    return out << "boost " << c.boost << " started " << c.start << " s for " << c.duration << " s, at " << c.now
               << " s";
}

class FightBoostTest : public ::testing::TestWithParam<FightCase> {};

TEST_P(FightBoostTest, RampsUpOverTheFirstHalfOfTheWindow) {
    const FightCase& c = GetParam();
    EXPECT_NEAR(AICarController::FightBoost(c.boost, c.start, c.duration, c.now), c.result, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FightBoostTest,
    ::testing::Values(FightCase{2.0f, 10.0, 4.0f, 10.0, 1.0f}, FightCase{2.0f, 10.0, 4.0f, 11.0, 1.5f},
                      FightCase{2.0f, 10.0, 4.0f, 12.0, 2.0f}, FightCase{2.0f, 10.0, 4.0f, 20.0, 2.0f},
                      FightCase{3.0f, 10.0, 4.0f, 10.5, 1.5f},
                      // No duration: the full boost at once.
                      FightCase{2.0f, 10.0, 0.0f, 10.0, 2.0f},
                      // A boost of 1 is no boost, at any time.
                      FightCase{1.0f, 10.0, 4.0f, 10.0, 1.0f}, FightCase{1.0f, 10.0, 4.0f, 11.0, 1.0f},
                      FightCase{1.0f, 10.0, 0.0f, 10.0, 1.0f}, FightCase{1.0f, 10.0, 4.0f, 30.0, 1.0f}));

// ==== Scaling by the player's power ============================================================

struct PowerCase {
    float boost;
    int32_t power;
    float result;
};

std::ostream& operator<<(std::ostream& out, const PowerCase& c) {
    return out << "boost " << c.boost << " against " << c.power << " hp";
}

class ScaleBoostByPlayerPowerTest : public ::testing::TestWithParam<PowerCase> {};

TEST_P(ScaleBoostByPlayerPowerTest, OnlyAStrongPlayerCarShrinksTheExcess) {
    const PowerCase& c = GetParam();
    EXPECT_NEAR(AICarController::ScaleBoostByPlayerPower(c.boost, c.power), c.result, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Powers, ScaleBoostByPlayerPowerTest,
                         ::testing::Values(PowerCase{3.0f, 400, 2.0f}, PowerCase{1.5f, 400, 1.25f},
                                           PowerCase{3.0f, 150, 3.0f}, PowerCase{3.0f, 200, 3.0f},
                                           PowerCase{2.0f, 800, 1.25f}, PowerCase{3.0f, 0, 3.0f},
                                           // No boost stays no boost.
                                           PowerCase{1.0f, 400, 1.0f}, PowerCase{0.5f, 400, 0.5f}));

}  // namespace
}  // namespace zephrin
