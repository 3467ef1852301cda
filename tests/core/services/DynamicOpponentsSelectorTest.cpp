/*
 * Checks how opponents are chosen for a player's rating: the range holding the rating gives a
 * window, and candidates whose own rating lies in it are picked in list order. The first tests
 * call the rating lift and the window search directly with plain structs; the fixture then goes
 * through SelectOpponent, which joins both and also handles fixed lists and missing records. Bad
 * input shows up as a logged error together with an unchanged rating, an empty optional or a
 * fallback to the normal ranges.
 */
#include "core/services/DynamicOpponentsSelector.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
    // Here the range's last value is the full lift for a player with no races. It shrinks evenly
    // with each race: 0.8 / 8 x (8 - 2) = 0.6 gives 1.6, and with no race played all 0.8 is added.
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
    // The rating must come back untouched, so the floats are compared exactly.
    EXPECT_EQ(DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(c.coef, c.played, c.races,
                                                                           c.haveRanges ? &kRanges : nullptr),
              c.coef);
    EXPECT_TRUE(log.Has(LogLevel::Error, c.error));
}

// Each row breaks one condition: no range list, all 8 races already played, a span of 0 races, and
// a rating equal to the end of the last range, which lies outside it.
INSTANTIATE_TEST_SUITE_P(
    Table, CompensatorFailureTest,
    ::testing::Values(
        CompensatorFailure{0.5f, 1, 8, false,
                           "DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(): "
                           "difficultyCompensatorRanges is null."},
        CompensatorFailure{
            0.5f, 8, 8, true,
            "DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(): wrong conditions."},
        CompensatorFailure{
            0.5f, 0, 0, true,
            "DynamicOpponentsSelector::CalculateDifficultyCompensatorCoef(): wrong conditions."},
        CompensatorFailure{
            3.0f, 1, 8, true,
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
    // The window is [2.65, 3.9) and no candidate reaches it. That is a valid outcome and gives a
    // present but empty list, unlike the empty optional for bad arguments.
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

// ---- Selection for a level ------------------------------------------------------------------------

/// Candidates are car templates: handles to records that carry the rating.
using CarHandle = const Candidate*;

class SelectOpponentTest : public ::testing::Test {
protected:
    SelectOpponentTest() {
        config.normal = {{0.0f, 5.0f, 0.5f, 0.5f}};
        config.winter = {{0.0f, 5.0f, 0.2f, 0.2f}};
        // The null entry must be skipped: Names would print it as "null" and the comparisons would
        // fail.
        config.allOpponents = {&slow, nullptr, &mid, &fast};
        config.difficultyCompensatorRaces = 8;
        config.difficultyCompensatorRanges = {{0.0f, 5.0f, 0.0f, 0.8f}};
    }

    // An empty optional and an empty list both come out as no names, so a test that expects no
    // result at all has to check the optional itself.
    static std::vector<std::string> Names(const std::optional<std::vector<CarHandle>>& found) {
        std::vector<std::string> names;
        for (const CarHandle car : found.value_or(std::vector<CarHandle>{})) {
            names.push_back(car != nullptr ? car->name : "null");
        }
        return names;
    }

    Candidate slow{"slow", 1.0f};
    Candidate mid{"mid", 1.45f};
    Candidate fast{"fast", 2.0f};
    DynamicOpponentsConfig<CarHandle> config;
    engine::LogCapture log;
};

TEST_F(SelectOpponentTest, ALevelPicksAroundThePlayersRatingInItsRangeListLiftedOverTheFirstRaces) {
    DynamicOpponentsLevel<CarHandle> level;
    struct Case {
        RangeType type;
        float coef;
        int32_t played;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {RangeType::Normal, 1.0f, 8, {"slow", "mid"}},  // [0.5, 1.5); no lift after 8 races
        {RangeType::Normal, 1.0f, 2, {"mid", "fast"}},  // lifted by 0.8 / 8 x 6 = 0.6 to 1.6: [1.1, 2.1)
        {RangeType::Winter, 1.0f, 2, {"mid"}},          // the winter list's narrow window [1.4, 1.8)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        level.dynamicRangeType = c.type;
        EXPECT_EQ(Names(DynamicOpponentsSelector::SelectOpponent(&level, &config, c.coef, c.played)),
                  c.expected);
    }
    // The first case passes 8 races of 8, which the lift alone rejects with an error; through
    // SelectOpponent the same numbers must log nothing.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SelectOpponentTest, AStaticLevelGivesItsOwnListAndMissingRecordsAreLogged) {
    DynamicOpponentsLevel<CarHandle> fixed;
    fixed.useStaticRange = true;
    fixed.Opponents = {&fast};
    // The fast car, at 2.0, lies outside the normal window [0.5, 1.5) around 1.0, so getting it
    // shows that the level's own list was used.
    EXPECT_EQ(Names(DynamicOpponentsSelector::SelectOpponent(&fixed, &config, 1.0f, 20)),
              (std::vector<std::string>{"fast"}));
    EXPECT_EQ(Names(DynamicOpponentsSelector::SelectOpponent(
                  &fixed, static_cast<DynamicOpponentsConfig<CarHandle>*>(nullptr), 1.0f, 20)),
              (std::vector<std::string>{"fast"}))
        << "a fixed list needs no config";

    const DynamicOpponentsLevel<CarHandle>* noLevel = nullptr;
    // 20 races played is past the 8 compensated ones, so the rating stays 1.0 and the window is
    // [0.5, 1.5).
    EXPECT_EQ(Names(DynamicOpponentsSelector::SelectOpponent(noLevel, &config, 1.0f, 20)),
              (std::vector<std::string>{"slow", "mid"}))
        << "without a level the normal ranges apply";
    EXPECT_TRUE(log.Has(LogLevel::Error, "DynamicOpponentsSelector::SelectOpponent(): levelInfo is null."));

    DynamicOpponentsLevel<CarHandle> level;
    EXPECT_FALSE(DynamicOpponentsSelector::SelectOpponent(
        &level, static_cast<DynamicOpponentsConfig<CarHandle>*>(nullptr), 1.0f, 20));
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "DynamicOpponentsSelector::SelectOpponent(): dynamicOpponentsConfig is null."));

    // A number that the selector doesn't know as a range type: it is logged, and the normal ranges
    // are used instead of giving up.
    level.dynamicRangeType = static_cast<RangeType>(4);
    EXPECT_EQ(Names(DynamicOpponentsSelector::SelectOpponent(&level, &config, 1.0f, 20)),
              (std::vector<std::string>{"slow", "mid"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "DynamicOpponentsSelector::SelectOpponent(): unknown dynamicRangeType 4"));
}

}  // namespace
}  // namespace zephrin
