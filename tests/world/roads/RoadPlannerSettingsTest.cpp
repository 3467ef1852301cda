/*
 * Covers what RoadPlanner accepts as settings and how those settings travel as JSON. Validation
 * rows start from the defaults and change just enough to break a rule, and the message thrown
 * tells which group of rules caught it. The constructor tests show that bad settings also stop a
 * planner from being made, and that later edits to shared settings do not reach it. The JSON tests
 * turn settings into text and back, where two texts match exactly when the settings do.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/log/Log.h"
#include "world/roads/RoadPlanner.h"

namespace zephrin {
namespace {

using Settings = RoadPlanner::Settings;

// The messages are compared word for word, so a change of wording in Validate has to be made here
// too.
constexpr const char* kNotFinite = "Natural road settings must be finite and nonnegative.";
constexpr const char* kUnsafe =
    "Natural road settings exceed safe ranges. Check radius, clearance, weights and surface amplitudes.";
constexpr const char* kProtected =
    "Natural road protected width/gap exceeds its supported range or remembered history.";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Rejection {
    const char* name;
    std::function<void(Settings&)> change;
    const char* message;
};

void PrintTo(const Rejection& row, std::ostream* out) {
    *out << row.name;
}

class RoadPlannerValidateTest : public testing::TestWithParam<Rejection> {};

TEST_P(RoadPlannerValidateTest, RejectsWithTheMessageOfTheFirstBrokenRule) {
    Settings settings;
    GetParam().change(settings);
    try {
        RoadPlanner::Validate(settings);
        // FAIL returns from the test, so settings that pass validation end here; an exception of
        // another type is not caught and fails the test as well.
        FAIL() << "accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoadPlannerValidateTest,
    testing::Values(
        Rejection{"NegativeEdgeGap", [](Settings& s) { s.edgeGap = -1; }, kNotFinite},
        Rejection{"NaNWeight", [](Settings& s) { s.highway = kNaN; }, kNotFinite},
        Rejection{"InfiniteHistory", [](Settings& s) { s.historyLength = kInf; }, kNotFinite},
        Rejection{"LastFieldNegative", [](Settings& s) { s.crossfallDegrees = -0.1; }, kNotFinite},
        Rejection{"NegativeBeatsOtherRules",
                  [](Settings& s) {
                      // A radius of 10 alone gives kUnsafe, as RadiusTooSmall shows, so getting
                      // kNotFinite proves that the sign check comes first.
                      s.minimumRadius = 10;
                      s.clearance = -1;
                  },
                  kNotFinite},
        Rejection{"WeightsSumToZero",
                  [](Settings& s) { s.highway = s.country = s.mountain = s.serpentine = 0; }, kUnsafe},
        Rejection{"RadiusTooSmall", [](Settings& s) { s.minimumRadius = 10; }, kUnsafe},
        Rejection{"RadiusTooLarge", [](Settings& s) { s.minimumRadius = 2000.5; }, kUnsafe},
        Rejection{"CharacterTooShort", [](Settings& s) { s.characterLength = 99; }, kUnsafe},
        Rejection{"IntensityAboveOne", [](Settings& s) { s.intensity = 1.01; }, kUnsafe},
        Rejection{"GradeTooSteep", [](Settings& s) { s.maximumGrade = 0.21; }, kUnsafe},
        Rejection{"TransitionTooShort", [](Settings& s) { s.transitionLength = 9; }, kUnsafe},
        Rejection{"ClearanceTooSmall", [](Settings& s) { s.clearance = 3.9; }, kUnsafe},
        Rejection{"HistoryTooShort", [](Settings& s) { s.historyLength = 1999; }, kUnsafe},
        Rejection{"ShortWavesTooHigh", [](Settings& s) { s.shortWaves = 0.03; }, kUnsafe},
        Rejection{"CrossfallTooSteep", [](Settings& s) { s.crossfallDegrees = 2.5; }, kUnsafe},
        Rejection{"WideCorridorShortHistory",
                  [](Settings& s) {
                      // 2000 is the shortest history accepted and 300 is below the 500 limit for
                      // the half width; the two fail only in combination.
                      s.historyLength = 2000;
                      s.protectedHalfWidth = 300;
                  },
                  kProtected},
        Rejection{"HalfWidthAbove500",
                  [](Settings& s) {
                      // The longest accepted history leaves the half width's own limit of 500 as
                      // the rule being broken.
                      s.historyLength = 100000;
                      s.protectedHalfWidth = 501;
                  },
                  kProtected},
        Rejection{"EdgeGapAbove100", [](Settings& s) { s.edgeGap = 101; }, kProtected},
        Rejection{"ClearanceBeyondHistory",
                  [](Settings& s) {
                      s.historyLength = 2000;
                      s.clearance = 501;
                  },
                  kProtected}),
    [](const testing::TestParamInfo<Rejection>& row) { return std::string(row.param.name); });

TEST(RoadPlannerValidate, AcceptsTheDefaultsAndTheEndsOfEveryRange) {
    EXPECT_NO_THROW(RoadPlanner::Validate(Settings{}));
    Settings low;
    low.highway = 0;
    low.country = 0;
    low.mountain = 0;
    // With the other three weights at zero this keeps the sum just above zero, which
    // WeightsSumToZero shows is required.
    low.serpentine = 0.001;
    low.characterLength = 100;
    low.minimumRadius = 15;
    low.transitionLength = 10;
    low.clearance = 4;
    low.historyLength = 2000;
    EXPECT_NO_THROW(RoadPlanner::Validate(low));
    Settings high;
    high.characterLength = 20000;
    high.variety = 1;
    high.intensity = 1;
    high.minimumRadius = 2000;
    high.maximumGrade = 0.2;
    high.transitionLength = 1000;
    // Raised along with the half width, because a wide corridor is refused when the history is too
    // short for it.
    high.historyLength = 100000;
    high.protectedHalfWidth = 500;
    high.edgeGap = 100;
    high.longWaves = 0.5;
    high.mediumWaves = 0.12;
    high.shortWaves = 0.025;
    high.unevenness = 1;
    high.crossfallDegrees = 2;
    EXPECT_NO_THROW(RoadPlanner::Validate(high));
}

TEST(RoadPlannerConstruction, RejectsBadInputBeforePlanning) {
    Settings unsafe;
    unsafe.minimumRadius = 10;
    EXPECT_THROW(RoadPlanner(unsafe, 1, 0, 0), std::invalid_argument);
    // A null pointer has to be turned into the same exception type instead of being dereferenced.
    EXPECT_THROW(RoadPlanner(std::shared_ptr<const Settings>{}, 1, 0, 0), std::invalid_argument);
    EXPECT_THROW(RoadPlanner(Settings{}, 1, kNaN, 0), std::invalid_argument);
    EXPECT_THROW(RoadPlanner(Settings{}, 1, 0, kInf), std::invalid_argument);
    try {
        RoadPlanner planner(std::shared_ptr<const Settings>{}, 1, 0, 0);
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "input");
    }
}

TEST(RoadPlannerConstruction, KeepsItsOwnCopyOfTheSettings) {
    auto shared = std::make_shared<Settings>();
    RoadPlanner planner(shared, 1, 0, 0);
    // Edited after construction: had the planner kept the shared pointer, GetSettings would show a
    // radius of 500 instead of the default.
    shared->minimumRadius = 500;
    shared->longWaves = 0;
    EXPECT_EQ(planner.GetSettings(), Settings{});
}

TEST(RoadPlannerSettingsJson, WritesTheFieldsInDeclarationOrder) {
    // Whole values keep a decimal part, as in 900.0, and others use no more digits than needed, as
    // in 0.2.
    EXPECT_EQ(
        Settings{}.ToJson(),
        "{\"highway\":0.2,\"country\":0.5,\"mountain\":0.2,\"serpentine\":0.1,\"characterLength\":900.0,"
        "\"variety\":0.7,\"intensity\":0.55,\"minimumRadius\":28.0,\"maximumGrade\":0.09,"
        "\"transitionLength\":40.0,\"clearance\":24.0,\"historyLength\":20000.0,"
        "\"protectedHalfWidth\":22.0,\"edgeGap\":2.0,\"longWaves\":0.12,\"mediumWaves\":0.035,"
        "\"shortWaves\":0.008,\"unevenness\":0.6,\"crossfallDegrees\":0.4}");
}

TEST(RoadPlannerSettingsJson, EveryDoubleReadsBackBitForBit) {
    Settings settings;
    // 0.1 + 0.2 is not the double nearest to 0.3 and needs 17 significant digits, 5e-324 is the
    // smallest positive double, and the nextafter values lie one step from a round number. The
    // character length is past the accepted range yet comes back unchanged, so FromJson neither
    // rejects nor clamps it.
    settings.highway = 0.1 + 0.2;
    settings.country = std::nextafter(0.5, 1.0);
    settings.mountain = 5e-324;
    settings.serpentine = 1e-300;
    settings.characterLength = 123456789.123456789;
    settings.shortWaves = std::nextafter(0.008, 0.0);
    settings.crossfallDegrees = 1.0 / 3.0;
    const Settings back = Settings::FromJson(settings.ToJson());
    EXPECT_EQ(back, settings);
    EXPECT_EQ(back.ToJson(), settings.ToJson());
    EXPECT_NE(settings.ToJson().find("0.30000000000000004"), std::string::npos);
}

TEST(RoadPlannerSettingsJson, TextsAreEqualExactlyWhenTheSettingsAre) {
    Settings a;
    Settings b = a.Clone();
    EXPECT_EQ(a.ToJson(), b.ToJson());
    b.shortWaves = 0.009;
    EXPECT_NE(a.ToJson(), b.ToJson());
    b = a.Clone();
    // One step below the default is the smallest possible change downwards, and the text still has
    // to show it.
    b.historyLength = std::nextafter(a.historyLength, 0.0);
    EXPECT_NE(a.ToJson(), b.ToJson());
}

TEST(RoadPlannerSettingsJson, MissingFieldsKeepDefaultsAndBadOnesAreLogged) {
    engine::LogCapture log;
    // Fields are judged one by one: the number for variety is taken, the text for intensity is
    // logged and its default kept, and the unknown key changes nothing.
    const Settings partial = Settings::FromJson("{\"variety\":0.25,\"intensity\":\"high\",\"unknown\":3}");
    Settings expected;
    expected.variety = 0.25;
    EXPECT_EQ(partial, expected);
    EXPECT_TRUE(
        log.Has(engine::LogLevel::Error,
                "RoadPlanner.Settings.FromJson: \"intensity\" is not a number; the default 0.55 is kept."));
    // Clearing drops the intensity message, so the two errors counted below come from the cut-off
    // text and the array.
    log.Clear();
    EXPECT_EQ(Settings::FromJson("{\"variety\":"), Settings{});
    EXPECT_EQ(Settings::FromJson("[0.2]"), Settings{});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

}  // namespace
}  // namespace zephrin
