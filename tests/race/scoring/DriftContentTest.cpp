/*
 * Runs the drift scorer on the packaged game data instead of made-up values, so a change to the
 * records that upsets the scoring shows up here. The fixture loads the settings, the player's
 * drift configuration and the bonus records, and a helper simulates a steady slide step by step.
 * One test compares the simulated total with the scorer's own rate formula, the other checks that
 * the records are consistent with each other.
 */
#include "core/messages/DataRouter.h"
#include "data/gamedata/DriftPointsRecords.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/settings_records/StatesSettings.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/storage/Resources.h"
#include "race/scoring/DriftScorer.h"

#include <gtest/gtest.h>

#include <memory>

namespace zephrin {
namespace {

// Seconds per simulation step, fifty steps a second. Configuration, stepping and the distance per
// step must use the same value, or time and distance would drift apart.
constexpr float kStep = 0.02f;

/// The packaged drift records and race settings.
class DriftContentTest : public ::testing::Test {
protected:
    // The order matters: the asset root comes first because the data is read from there, and the
    // records are taken out only after Init() has filled the manager. The log capture starts
    // before loading, so an error logged for a broken record fails the setup.
    void SetUp() override {
        DataRouter::ResetForTests();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        GameDataManager::Reset();
        engine::LogCapture log;
        ASSERT_TRUE(GameDataManager::Init("qvx_data_enc"));
        settings = StatesSettings::Load();
        ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), "DPCalculatorConfigPlayer", config));
        bonuses = DriftBonusRecords::Load(GameDataManager::Data());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    }
    // The manager and the asset root are global, so later tests would otherwise go on with the
    // packaged data.
    void TearDown() override {
        GameDataManager::Reset();
        engine::Resources::SetRoot({});
        DataRouter::ResetForTests();
    }

    // The angle goes in twice, as a cosine, which needs radians, and as signed degrees. The speed
    // is in km/h and the distance is the total since the start, not the length of one step.
    static DriftSample Slide(float angleDeg, float speedKmh, double distance) {
        DriftSample sample;
        sample.speed = speedKmh;
        sample.angleCosine = engine::Mathf::Cos(angleDeg * engine::Mathf::Deg2Rad);
        sample.signedAngle = angleDeg;
        sample.roadDistance = distance;
        return sample;
    }

    /// Seconds of a single-player slide after entering it through the start window; the scorer's total.
    float Drift(float angleDeg, float speedKmh, float seconds, int& bigDrifts) {
        DriftScorer scorer;
        scorer.SetBonuses(bonuses);
        scorer.Configure(config, settings.RaceSettings->DPCalculatorSpeed,
                         settings.RaceSettings->DriftCollisionMinNormalSpeed, settings.RaceSettings->DriftCollisionTimeout,
                         true, true, kStep);
        // Starts straight and at distance 0, which gives the first step something to measure from.
        scorer.Reset(Slide(0, speedKmh, 0));
        bigDrifts = 0;
        DataRouter::Subscribe(DataType::RaceDriftPointsBonusBigDrift,
                              ObserverCallback::FromFunction(&bigDrifts, [&bigDrifts] { ++bigDrifts; }, "count"));
        // Dividing by 3.6 turns km/h into metres per second: 80 km/h makes about 0.44 m a step.
        const double metresPerStep = speedKmh / 3.6 * kStep;
        // A single step at 15 degrees begins the drift; the requested angle follows only once the
        // phase is active.
        scorer.Step(Slide(15, speedKmh, metresPerStep), kStep);
        EXPECT_EQ(scorer.Phase(), DriftPhase::Active);
        // Adding 0.5 rounds to the nearest whole step, since the division may land just below it:
        // 10.1 s are 505 steps.
        const int steps = static_cast<int>(seconds / kStep + 0.5f);
        // Counts from 2 because the entry step already covered the first stretch; ending at steps
        // + 1 still gives exactly the requested number of steps.
        for (int i = 2; i <= steps + 1; ++i) {
            scorer.Step(Slide(angleDeg, speedKmh, metresPerStep * i), kStep);
        }
        EXPECT_EQ(scorer.Phase(), DriftPhase::Active) << "a steady slide never stops";
        // Removes the callback that refers to the caller's counter, so a second call counts from
        // its own start and not twice.
        DataRouter::ResetForTests();
        return scorer.TotalPoints();
    }

    StatesSettings settings;
    std::shared_ptr<DPCalculatorConfigData> config;
    DriftBonusRecords bonuses;
};

TEST_F(DriftContentTest, ASustainedThirtyDegreeSlideAtEightyScoresAFewHundredPointsASecond) {
    const float perSecond = DriftScorer::PointsPerSecond(30, 80, config->KoeffAngle, config->MaxDriftAngle,
                                                         settings.RaceSettings->DPCalculatorSpeed);
    EXPECT_GT(perSecond, 250.0f);
    EXPECT_LT(perSecond, 350.0f);
    int bigDrifts = 0;
    const float tenSeconds = Drift(30, 80, 10.1f, bigDrifts);
    EXPECT_EQ(bigDrifts, 2) << "a long steady slide earns the long-drift bonus every window";
    // The expected total is the steady rate over 10.1 s plus two bonuses. The tolerance of one
    // percent leaves room for the entry step at 15 degrees, which the formula does not include.
    EXPECT_NEAR(tenSeconds, 10.1f * perSecond + 2 * bonuses.bigDrift->EventPoints, 0.01f * tenSeconds);
    Drift(15, 60, 10, bigDrifts);
    EXPECT_EQ(bigDrifts, 0) << "a shallow slow slide does not";
}

TEST_F(DriftContentTest, TheRecordsDescribeAStartWindowInsideTheDriftAndBonusesThatAddPoints) {
    // Stopping below the start values gives a gap, so a slide that hovers around the start angle
    // or speed does not switch on and off from step to step.
    EXPECT_LT(config->StopAngle, config->StartAngle);
    EXPECT_LT(config->StartAngle, config->StartAngle2);
    EXPECT_LT(config->StopVelocity, config->StartVelocity);
    EXPECT_LT(bonuses.bigAngle->StopAngle, bonuses.bigAngle->StartAngle);
    // A threshold above the largest drift angle would lie outside the range of the drift.
    EXPECT_LE(bonuses.bigAngle->StartAngle, config->MaxDriftAngle);
    for (const auto& [points, eventPoints] :
         {std::pair{bonuses.bigAngle->Points, bonuses.bigAngle->EventPoints},
          std::pair{bonuses.bigDrift->Points, bonuses.bigDrift->EventPoints},
          std::pair{bonuses.jump->Points, bonuses.jump->EventPoints},
          std::pair{bonuses.closeToWall->Points, bonuses.closeToWall->EventPoints},
          std::pair{bonuses.collision->Points, bonuses.collision->EventPoints}}) {
        EXPECT_GT(points, 0);
        EXPECT_GT(eventPoints, 0);
    }
    const TwinDriftConfig& tandem = settings.RaceSettings->TwinDriftConfig;
    // Both ranges must have a width above zero; equal ends would leave nothing to grade between
    // them.
    EXPECT_LT(tandem.minKoeff, tandem.maxKoeff);
    EXPECT_LT(tandem.minDistance, tandem.maxDistance);
    EXPECT_GE(tandem.minDistance, 4.5f) << "centre to centre, a car length and a little";
}

}  // namespace
}  // namespace zephrin
