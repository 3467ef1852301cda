/*
 * Checks the game state settings: how a generation tier is picked for a quality level, which
 * torque curve a race type gets, and how the JSON reader treats wrong, absent and shipped values.
 * The first two groups work on settings built in code. The others go through FromText or Load and
 * compare the fields with the log, since a bad field keeps its default while its neighbours still
 * load.
 */
#include "data/settings_records/StatesSettings.h"
#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Only the segment limit is set, and it serves as a tag that shows which tier was returned.
GenerationDistanceSettings Distances(int maxSegments) {
    GenerationDistanceSettings d;
    d.maxSegments = maxSegments;
    return d;
}

TEST(GenerationSettings, QualityFallsBackInItsFixedOrder) {
    struct Case {
        bool low, medium, high;
        int level;
        int expectedMaxSegments;
    };
    // Levels outside 0 to 2 are clamped, so -3 picks low and 9 picks high. When the wanted tier is
    // absent another one stands in: with medium missing, level 1 takes high (30) before low (10).
    // With no tier present the result is the code default of 14 segments.
    const Case cases[] = {
        {true, true, true, -3, 10}, {true, true, true, 0, 10},  {true, true, true, 1, 20},
        {true, true, true, 2, 30},  {true, true, true, 9, 30},  {false, false, true, 0, 30},
        {false, false, true, 1, 30}, {true, false, false, 2, 10}, {true, false, true, 1, 30},
        {false, true, false, 0, 20}, {true, false, false, 1, 10}, {false, false, false, 1, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.low << c.medium << c.high << " level " << c.level);
        GenerationSettings settings;
        settings.low = c.low ? std::optional(Distances(10)) : std::nullopt;
        settings.medium = c.medium ? std::optional(Distances(20)) : std::nullopt;
        settings.high = c.high ? std::optional(Distances(30)) : std::nullopt;
        const auto chosen = settings.GetForQuality(c.level);
        EXPECT_EQ(chosen.maxSegments, c.expectedMaxSegments);
    }
    // All three tiers are emptied explicitly, so that the five distances compared here come from
    // the code defaults and not from a tier.
    const auto fresh = GenerationSettings{.low = {}, .medium = {}, .high = {}}.GetForQuality(0);
    EXPECT_EQ((std::vector<int>{fresh.maxSegments, fresh.generateAhead, fresh.activeAhead, fresh.emergencyTriggerAhead,
                                fresh.emergencyRecoveryAhead}),
              (std::vector<int>{14, 7, 7, 2, 4}));
}

TEST(RaceSettings, FreeRideKindsUseTheFreeRideTorqueCurve) {
    RaceSettings settings;
    // A flat curve at 2 stands out from the other curve, which gives 1 at the same power, so the
    // value read at 500 shows which one was chosen.
    settings.OpponentTorqueMultiplierByPlayerPowerFreeRide = engine::AnimationCurve::Linear(0, 2, 1000, 2);
    for (int type = 0; type <= 9; ++type) {
        // Race types 0, 5, 6 and 7 are the free ride kinds; the other six numbers up to 9 use the
        // normal curve.
        const bool freeRide = type == 0 || type == 5 || type == 6 || type == 7;
        EXPECT_FLOAT_EQ(settings.GetOpponentTorqueMultiplierCurve(static_cast<RaceType>(type)).Evaluate(500),
                        freeRide ? 2.0f : 1.0f)
            << "race type " << type;
    }
}

TEST(StatesSettings, WrongValuesAreLoggedAndKeepTheCodeDefaults) {
    LogCapture log;
    // Good and bad values are mixed within the same objects. The integer -40 is accepted for a
    // float, while 3.5 is refused for an integer. A null low tier means the tier is absent and is
    // not an error.
    const auto settings = StatesSettings::FromText(R"json({
      "MenuSettings": {"TrafficSpeed": "fast", "DeliveryRoadsRange": [5, 9], "GMScrollCameraOffsetZ": -40,
                       "GenerationSettings": {"low": null, "high": {"maxSegments": 3.5}},
                       "TransitionInOut": [{"time": 2}, 7]},
      "RaceSettings": {"IntroDuration": 2.5, "CopSettings": {"copFar": {"distance": [1]}},
                       "DPCalculatorSpeed": [[0, 1], [1]]},
      "CarSettings": 5
    })json",
                                                   "test asset");
    const auto& menu = *settings.MenuSettings;
    EXPECT_EQ(menu.TrafficSpeed, 30);
    EXPECT_EQ(menu.DeliveryRoadsRange, engine::Vector2Int(5, 9));
    EXPECT_FLOAT_EQ(menu.GMScrollCameraOffsetZ, -40.0f);
    EXPECT_FALSE(menu.GenerationSettings.low.has_value());
    // The high tier itself exists; just its bad field falls back to the default.
    EXPECT_EQ(menu.GenerationSettings.high->maxSegments, 14);
    // One bad element, the 7, drops the whole list, including the good entry before it. The curve
    // with the short key [1] is emptied in the same way.
    EXPECT_TRUE(menu.TransitionInOut.empty());
    EXPECT_FLOAT_EQ(settings.RaceSettings->IntroDuration, 2.5f);
    EXPECT_FLOAT_EQ(settings.RaceSettings->CopSettings.copFar.distance, 100.0f);
    EXPECT_EQ(settings.RaceSettings->DPCalculatorSpeed.length(), 0);
    EXPECT_EQ(settings.CarSettings->nitro.amount, 100);
    // EventSettings is not in the text at all, so it keeps its defaults without an error.
    EXPECT_EQ(settings.EventSettings->DurationMins, 360);
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "StatesSettings.Load: test asset: MenuSettings.TrafficSpeed has the wrong type; the default is kept"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MenuSettings.GenerationSettings.high.maxSegments has the wrong type"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RaceSettings.CopSettings.copFar.distance has the wrong type"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CarSettings is not an object"));
    // The six are TrafficSpeed, maxSegments, TransitionInOut, distance, DPCalculatorSpeed and
    // CarSettings. They are counted before the broken text below is read, because this capture is
    // still active then.
    EXPECT_EQ(log.Count(LogLevel::Error), 6u);

    const auto broken = StatesSettings::FromText("{", "test asset");
    // Even unreadable text leaves the settings objects in place, with default curves that have
    // their keys.
    EXPECT_EQ(broken.RaceSettings->opponentCheckTurns.massTurnSpeedMultiplier.length(), 7);
}

TEST(StatesSettings, ShippedAssetLoadsWithoutErrors) {
    engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
    LogCapture log;
    const auto settings = StatesSettings::Load();
    // The root is cleared right after the load, before the checks, so it is not left set for later
    // tests.
    engine::Resources::SetRoot({});
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    EXPECT_EQ(settings.MenuSettings->LevelName, "GM 1.11");
    EXPECT_EQ(settings.MenuSettings->TrafficDefault, "MenuDefault");
    // A lower bound, so entries can be added to the asset without changing this test.
    EXPECT_GE(settings.MenuSettings->TransitionInOut.size(), 9u);
    EXPECT_EQ(settings.RaceSettings->CopSettings.rareEncounterConfigKey, "Cops1");
    EXPECT_GT(settings.RaceSettings->DPCalculatorSpeed.length(), 0);
    EXPECT_EQ(settings.TutorialSettings->carId, "CarKestrel");

    LogCapture missing;
    StatesSettings::Load("Settings/NoSuchAsset");
    EXPECT_TRUE(missing.Has(LogLevel::Error, "StatesSettings.Load: Settings/NoSuchAsset not found; the defaults are used"));
}

}  // namespace
}  // namespace zephrin
