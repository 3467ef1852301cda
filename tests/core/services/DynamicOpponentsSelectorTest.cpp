#include "core/services/DynamicOpponentsSelector.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace zephrin {
namespace {

using engine::LogLevel;

struct Candidate {
    std::string name;
    float sortCoef;
};

const std::vector<DynamicOpponentsRange> kRanges = {{0.0f, 1.0f, 0.5f, 0.5f}, {1.0f, 3.0f, 0.25f, 1.0f}};

TEST(DynamicOpponentsSelector, CompensatesANewPlayerByTheRacesStillToGo) {
    std::vector<DynamicOpponentsRange> ranges = {{0.0f, 2.0f, 0.0f, 0.8f}};
    EXPECT_FLOAT_EQ(DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(1.0f, 2, 8, &ranges), 1.6f);
    EXPECT_FLOAT_EQ(DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(1.0f, 0, 8, &ranges), 1.8f);
}

struct CompensatorFailure {
    float coef;
    int32_t played;
    int32_t races;
    bool haveRanges;
    const char* error;
};

class CompensatorFailureTest : public ::testing::TestWithParam<CompensatorFailure> {};

TEST_P(CompensatorFailureTest, LeavesTheRatingAsItIs) {
    engine::LogCapture log;
    const auto& c = GetParam();
    EXPECT_EQ(DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(c.coef, c.played, c.races,
                                                                           c.haveRanges ? &kRanges : nullptr),
              c.coef);
    EXPECT_TRUE(log.Has(LogLevel::Error, c.error));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompensatorFailureTest,
    ::testing::Values(
        CompensatorFailure{0.5f, 1, 8, false,
                           "DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(): "
                           "difficultyCompensatorRanges is null."},
        CompensatorFailure{0.5f, 8, 8, true,
                           "DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(): wrong conditions."},
        CompensatorFailure{0.5f, 0, 0, true,
                           "DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(): wrong conditions."},
        CompensatorFailure{3.0f, 1, 8, true,
                           "DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(): coef not in range."}));

TEST(DynamicOpponentsSelector, FindsCandidatesInTheWindowOfTheRangeHoldingTheRating) {
    std::vector<Candidate> candidates = {{"a", 0.7f}, {"b", 0.76f}, {"c", 2.0f}, {"d", 2.1f}, {"e", 0.9f}};
    // 1.0 is the first range's maximum, so the second range applies: window [0.75, 2.0).
    auto found = DynamicOpponentsSelector::FindOpponents(&kRanges, &candidates, 1.0f);
    ASSERT_TRUE(found.has_value());
    std::vector<std::string> names;
    for (const auto& candidate : *found) {
        names.push_back(candidate.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"b", "e"}));
    auto none = DynamicOpponentsSelector::FindOpponents(&kRanges, &candidates, 2.9f);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST(DynamicOpponentsSelector, FindOpponentsGivesNothingForBadArguments) {
    engine::LogCapture log;
    std::vector<Candidate> candidates = {{"a", 0.5f}};
    EXPECT_FALSE(DynamicOpponentsSelector::FindOpponents<Candidate>(nullptr, &candidates, 0.5f));
    EXPECT_FALSE(DynamicOpponentsSelector::FindOpponents<Candidate>(&kRanges, nullptr, 0.5f));
    EXPECT_FALSE(DynamicOpponentsSelector::FindOpponents(&kRanges, &candidates, -0.1f));
    EXPECT_FALSE(DynamicOpponentsSelector::FindOpponents(&kRanges, &candidates, 3.0f));
    EXPECT_TRUE(log.Has(LogLevel::Error, "DynamicOpponentsSelector::FindOpponents(): ranges is null."));
    EXPECT_TRUE(log.Has(LogLevel::Error, "DynamicOpponentsSelector::FindOpponents(): allOpponents is null."));
    EXPECT_TRUE(log.Has(LogLevel::Error, "DynamicOpponentsSelector::FindOpponents(): coef < 0."));
    EXPECT_TRUE(log.Has(LogLevel::Error, "DynamicOpponentsSelector::FindOpponents(): coef not in range."));
}

}  // namespace
}  // namespace zephrin
