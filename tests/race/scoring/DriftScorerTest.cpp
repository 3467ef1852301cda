/*
 * Drives the drift scorer with hand-made samples and checks its phases, its points and the
 * messages it publishes. A test configures the scorer, feeds samples through Step and compares
 * `heard`, the ordered log filled by router subscriptions, with what the steps should have caused.
 * The scorer goes from idle to an active drift, into a timeout when the drift stops or a hard
 * collision arrives, and back to idle. It judges a sample against the one before it, so the sample
 * last given to Reset, Resume or Step is part of a test's setup.
 */
#include "core/messages/DataRouter.h"
#include "data/gamedata/DriftPointsRecords.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsTypes.h"
#include "race/scoring/DriftScorer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

// A step length exact in binary, so timers reach their limits on a known step.
constexpr float kStep = 0.125f;

// One message as received. Integer payloads are converted to float so that a single log can keep
// both kinds in their order of arrival.
struct Heard {
    std::string key;
    float value;
    // Lets EXPECT_EQ compare whole logs, order included.
    friend bool operator==(const Heard&, const Heard&) = default;
};

// googletest finds this by argument-dependent lookup and uses it to print readable entries when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << heard.key << "(" << heard.value << ")";
}

/// A scorer with small round records: start 12..18 degrees above 35 km/h, stop at 6 degrees or
/// 25 km/h held for 0.5 s, 2 points per degree-second, a yaw-rate jerk limit of 1 rad/s per step,
/// a speed factor of 1 and a 1 s no-drift timeout. Every drift message is recorded.
class DriftScorerTest : public ::testing::Test {
protected:
    DriftScorerTest() {
        DataRouter::ResetForTests();
        // The keys are split by payload type, float here and int32_t below, because the read has
        // to name the type.
        for (DataType key : {DataType::RaceDriftPoints, DataType::RaceDriftPointsPerUpdate,
                             DataType::RaceNoDriftTimeout}) {
            Listen(key, [key] { return DataRouter::GetData<float>(key); });
        }
        for (DataType key : {DataType::RaceDrift, DataType::RaceNoDrift, DataType::RaceDriftPointsBonusBigAngle,
                             DataType::RaceDriftPointsBonusBigDrift, DataType::RaceDriftPointsBonusJump,
                             DataType::RaceDriftPointsBonusCloseToWall, DataType::RaceDriftPointsBonusCollision}) {
            Listen(key, [key] { return static_cast<float>(DataRouter::GetData<int32_t>(key)); });
        }
    }
    ~DriftScorerTest() override { DataRouter::ResetForTests(); }

    template <typename Read>
    void Listen(DataType key, Read read) {
        // The callback holds `this`, so the router must drop it before the fixture's members are
        // destroyed; the reset in the destructor body does that. The value is read at delivery, so
        // an entry keeps the value of that moment even if the key is published again.
        DataRouter::Subscribe(key, ObserverCallback::FromFunction(
                                       this, [this, key, read] { heard.push_back({std::string(DataTypeName(key)), read()}); },
                                       "record"));
    }

    static std::shared_ptr<DPCalculatorConfigData> Config(float noDriftTimeout = 1.0f) {
        auto config = std::make_shared<DPCalculatorConfigData>();
        config->StartAngle = 12.0f;
        config->StartAngle2 = 18.0f;
        config->StopAngle = 6.0f;
        config->StartVelocity = 35.0f;
        config->StopVelocity = 25.0f;
        // With the 0.125 s step a counted degree is worth 2 * 0.125 = 0.25 points, so a step at 30
        // degrees pays 7.5 at a speed factor of 1.
        config->KoeffAngle = 2.0f;
        // A limit per second: over one step it allows a yaw-rate change of 8 * 0.125 = 1 rad/s.
        config->MaxAnglePerSecond = 8.0f;
        config->MaxDriftAngle = 80.0f;
        config->StopDuration = 0.5f;
        config->NoDriftTimeoutDuration = noDriftTimeout;
        return config;
    }

    // No two amounts are equal, neither between records nor between Points and EventPoints, so an
    // amount in the log tells which bonus paid and from which field.
    static DriftBonusRecords Bonuses() {
        DriftBonusRecords records;
        records.bigAngle = std::make_shared<DPBonusBigAngleData>();
        records.bigAngle->Points = 500;
        records.bigAngle->EventPoints = 250;
        records.bigAngle->StartAngle = 45.0f;
        records.bigAngle->StopAngle = 35.0f;
        records.bigDrift = std::make_shared<DPBonusBigDriftData>();
        records.bigDrift->Points = 1000;
        records.bigDrift->EventPoints = 600;
        // The points a drift has to gather within one window of Duration, not an amount that is
        // paid out.
        records.bigDrift->PointsPerDuration = 200;
        records.bigDrift->Duration = 2.0f;
        records.jump = std::make_shared<DPBonusJumpData>();
        records.jump->Points = 300;
        records.jump->EventPoints = 150;
        records.jump->Duration = 0.5f;
        records.closeToWall = std::make_shared<DPBonusCloseToWallData>();
        records.closeToWall->Points = 400;
        records.closeToWall->EventPoints = 200;
        records.closeToWall->Duration = 0.5f;
        records.closeToWall->Cooldown = 1.0f;
        records.collision = std::make_shared<DPBonusCollisionData>();
        records.collision->Points = 700;
        records.collision->EventPoints = 350;
        return records;
    }

    void Configure(bool useEventPoints = false, bool forwardOnly = false, float noDriftTimeout = 1.0f,
                   const engine::AnimationCurve& speedCurve = engine::AnimationCurve::Constant(0.0f, 400.0f, 1.0f)) {
        scorer.SetBonuses(Bonuses());
        scorer.Configure(Config(noDriftTimeout), speedCurve, 5.0f, 3.0f, useEventPoints, forwardOnly, kStep);
        // Leaves a straight sample at 80 km/h as the previous one, so that 15 degrees in the next
        // step is an opening angle. Reset also publishes a zero total, which the clear below
        // removes from the log.
        scorer.Reset(Sample(0.0f, 80.0f));
        heard.clear();
    }

    /// The angle's cosine is computed as the records compute theirs, so a boundary angle matches exactly.
    static DriftSample Sample(float angleDeg, float speedKmh, double distance = 0.0, bool grounded = true,
                              float yawRate = 0.0f) {
        DriftSample sample;
        sample.speed = speedKmh;
        sample.grounded = grounded;
        sample.angleCosine = engine::Mathf::Cos(angleDeg * engine::Mathf::Deg2Rad);
        sample.signedAngle = angleDeg;
        sample.angularVelocity = engine::Vector3(0.0f, yawRate, 0.0f);
        sample.roadDistance = distance;
        return sample;
    }

    void Step(const DriftSample& sample) { scorer.Step(sample, kStep); }

    void StartDrift(double distance = 0.0) {
        // 15 degrees lies inside the 12 to 18 window, but the previous angle must not be larger or
        // the drift will not start. The starting step itself pays no points. A failed ASSERT
        // returns from this helper only; the calling test runs on.
        Step(Sample(15.0f, 80.0f, distance));
        ASSERT_EQ(scorer.Phase(), DriftPhase::Active);
    }

    std::vector<float> ValuesOf(std::string_view key) const {
        std::vector<float> values;
        for (const Heard& h : heard) {
            if (h.key == key) {
                values.push_back(h.value);
            }
        }
        return values;
    }

    /// Steps the samples one by one; the 1-based indexes of the steps after which `key` was heard.
    std::vector<int> StepsHearing(const std::vector<DriftSample>& samples, std::string_view key) {
        std::vector<int> steps;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Comparing counts before and after the step finds new messages without clearing the
            // log, so a test can still check the amounts with ValuesOf. A step that publishes the
            // key twice is listed once.
            const std::size_t before = ValuesOf(key).size();
            Step(samples[i]);
            if (ValuesOf(key).size() > before) {
                steps.push_back(static_cast<int>(i) + 1);
            }
        }
        return steps;
    }

    void Run(const std::vector<DriftSample>& samples) {
        for (const DriftSample& sample : samples) Step(sample);
    }

    static std::vector<DriftSample> Repeat(const DriftSample& sample, int count) {
        return std::vector<DriftSample>(static_cast<std::size_t>(count), sample);
    }

    static engine::Collision Hit(std::vector<float> normalSpeeds) {
        engine::Collision collision;
        collision.relativeVelocity = engine::Vector3(0.0f, 0.0f, -1.0f);
        // Carrying the speed in the normal lets one relative velocity serve contacts of different
        // strength. An empty list gives a collision without contacts.
        for (float speed : normalSpeeds) {
            engine::ContactPoint contact;
            contact.normal = engine::Vector3(0.0f, 0.0f, speed);  // |v · n| = speed
            collision.contacts.push_back(contact);
        }
        return collision;
    }

    DriftScorer scorer;
    std::vector<Heard> heard;
};

TEST_F(DriftScorerTest, ADriftStartsOnlyStrictlyInsideTheStartWindowWhileTheAngleOpensFastAndSmoothly) {
    struct Case {
        const char* label;
        DriftSample before;
        DriftSample now;
        bool starts;
    };
    // The start limits are exclusive: exactly 12 or 18 degrees or 35 km/h does not start a drift,
    // while a held angle and a yaw-rate change of exactly 1 rad/s are still accepted. The failing
    // yaw case goes from 0.5 to -0.75, a change of 1.25 although neither value exceeds 1, so it is
    // the difference that counts.
    const Case cases[] = {
        {"inside the window", Sample(0, 80), Sample(15, 80), true},
        {"exactly StartAngle", Sample(0, 80), Sample(12, 80), false},
        {"exactly StartAngle2", Sample(0, 80), Sample(18, 80), false},
        {"past StartAngle2", Sample(0, 80), Sample(25, 80), false},
        {"angle closing", Sample(17, 80), Sample(15, 80), false},
        {"angle held", Sample(15, 80), Sample(15, 80), true},
        {"exactly StartVelocity", Sample(0, 80), Sample(15, 35), false},
        {"just above StartVelocity", Sample(0, 80), Sample(15, 35.5f), true},
        {"airborne", Sample(0, 80), Sample(15, 80, 0, false), false},
        {"yaw jerk at the limit", Sample(0, 80), Sample(15, 80, 0, true, 1.0f), true},
        {"yaw jerk past the limit", Sample(0, 80, 0, true, 0.5f), Sample(15, 80, 0, true, -0.75f), false},
        {"standing still", Sample(0, 0), [] {
             DriftSample still = Sample(0, 0);
             still.angleCosine = 0.0f;
             return still;
         }(), false},
    };
    for (const Case& c : cases) {
        Configure();
        // Replaces the straight sample left by Configure with the case's own, which decides
        // whether the angle opens and how far the yaw rate jumps.
        scorer.Reset(c.before);
        heard.clear();
        Step(c.now);
        EXPECT_EQ(scorer.Phase() == DriftPhase::Active, c.starts) << c.label;
        EXPECT_EQ(ValuesOf("RaceDrift").size(), c.starts ? 1u : 0u) << c.label;
    }
}

TEST_F(DriftScorerTest, ADriftStopsWhenSlowOrStraightForStopDurationAtOnceOnAYawJerkOrReversingAlongTheRoad) {
    struct Case {
        const char* label;
        std::vector<DriftSample> samples;
        std::vector<int> stopStep;
    };
    // Two slow spells of 3 steps last 0.375 s each, together more than StopDuration. The fast
    // sample between them has to restart the stop timer, or the drift would end in the second
    // spell.
    std::vector<DriftSample> interrupted = Repeat(Sample(30, 25), 3);
    interrupted.push_back(Sample(30, 80));
    for (int i = 0; i < 3; ++i) interrupted.push_back(Sample(30, 25));
    // StopDuration is 4 steps, and exactly 25 km/h or 6 degrees already counts towards it. The
    // fifth and sixth samples show that the timeout is announced once. A yaw jerk or a move back
    // along the road, even by 0.01 m, stops the drift in that same step.
    const Case cases[] = {
        {"at StopVelocity for StopDuration", Repeat(Sample(30, 25), 6), {4}},
        {"at StopAngle for StopDuration", Repeat(Sample(6, 80), 6), {4}},
        {"slow spells shorter than StopDuration", interrupted, {}},
        {"just above both stop limits", Repeat(Sample(6.5f, 25.5f), 8), {}},
        {"yaw jerk at the limit", {Sample(30, 80), Sample(30, 80, 0, true, 1.0f)}, {}},
        {"yaw jerk past the limit", {Sample(30, 80), Sample(30, 80, 0, true, 1.01f)}, {2}},
        {"backwards along the road", {Sample(30, 80, 10), Sample(30, 80, 9.99)}, {2}},
    };
    for (const Case& c : cases) {
        Configure();
        StartDrift();
        EXPECT_EQ(StepsHearing(c.samples, "RaceNoDriftTimeout"), c.stopStep) << c.label;
        if (!c.stopStep.empty()) {
            EXPECT_EQ(ValuesOf("RaceNoDriftTimeout"), std::vector<float>{1.0f}) << c.label;
        }
    }
}

TEST_F(DriftScorerTest, TheNoDriftTimeoutLastsItsLimitAndAtLeastOneStepThenArmsDetectionAgain) {
    struct Case {
        float timeout;
        int stepsToIdle;
    };
    // One second is 8 steps, and the scorer turns idle on the ninth, the first that begins with
    // the full limit elapsed. With a zero limit that is already the first step, and a negative
    // limit behaves like zero.
    for (const Case c : {Case{1.0f, 9}, Case{0.0f, 1}, Case{-2.0f, 1}}) {
        Configure(false, false, c.timeout);
        StartDrift();
        // The yaw rate jumps from 0 to 5 rad/s, far past the limit of 1, which ends the drift at
        // once. Later tests use the same sample to reach the timeout phase.
        Step(Sample(30, 80, 0, true, 5.0f));
        ASSERT_EQ(scorer.Phase(), DriftPhase::Timeout);
        // A sample that would start a drift is ignored while the timeout runs.
        std::vector<DriftSample> waiting = Repeat(Sample(15, 80), c.stepsToIdle);
        // Brings the angle back to 0 first, so that the 15 degrees after it open the angle and
        // would start a drift if the scorer were idle.
        waiting.front() = Sample(0, 80);
        EXPECT_EQ(StepsHearing(waiting, "RaceNoDrift"), std::vector<int>{c.stepsToIdle}) << c.timeout;
        // The one message is from StartDrift: even the step that ends the timeout does not start a
        // new drift.
        EXPECT_EQ(ValuesOf("RaceDrift").size(), 1u) << c.timeout;
        EXPECT_EQ(scorer.Phase(), DriftPhase::Idle);
        Step(Sample(15, 80));
        EXPECT_EQ(scorer.Phase(), DriftPhase::Active) << "armed again";
    }
}

TEST_F(DriftScorerTest, AnglesBeyondFortyFiveDegreesCountOneFifthUpToMaxDriftAngle) {
    struct Case {
        float angle;
        float maxDriftAngle;
        float counted;
    };
    // The angle loses its sign and is cut to the maximum before the part above 45 is divided by
    // five: 60 gives 45 + 15 / 5 = 48, 70 with a maximum of 50 gives 45 + 5 / 5 = 46, and 120 with
    // a maximum of 80 gives 45 + 35 / 5 = 52.
    for (const Case c : {Case{30, 80, 30}, Case{45, 80, 45}, Case{60, 80, 48}, Case{-60, 80, 48}, Case{70, 50, 46},
                         Case{50, 50, 46}, Case{120, 80, 52}}) {
        EXPECT_FLOAT_EQ(DriftScorer::CountedAngle(c.angle, c.maxDriftAngle), c.counted) << c.angle;
    }
}

TEST_F(DriftScorerTest, EachScoringStepPaysTheExternalCoefficientTimesStepTimesAngleCoefficientAngleAndSpeedFactor) {
    struct Case {
        const char* label;
        float angle;
        float speed;
        float externalKoeff;
        engine::AnimationCurve curve;
        std::vector<float> points;
    };
    // 60 degrees pay 1 * 0.125 * 2 * 48 * 1 = 12, or 18 with a coefficient of 1.5. The linear
    // curve rises from 0 to 2 over 100 km/h, so 50 km/h gives a factor of 1 and 30 degrees pay
    // 7.5. At the stop angle no step message is sent, not even a zero.
    const Case cases[] = {
        {"60 degrees count 48", 60, 80, 1.0f, engine::AnimationCurve::Constant(0, 400, 1), {12.0f}},
        {"the tandem coefficient", 60, 80, 1.5f, engine::AnimationCurve::Constant(0, 400, 1), {18.0f}},
        {"the speed factor at the car's speed", 30, 50, 1.0f, engine::AnimationCurve::Linear(0, 0, 100, 2), {7.5f}},
        {"at StopAngle nothing scores", 6, 80, 1.0f, engine::AnimationCurve::Constant(0, 400, 1), {}},
    };
    for (const Case& c : cases) {
        Configure(false, false, 1.0f, c.curve);
        // 60 degrees would also earn the big-angle bonus; without records the total equals the
        // step's points.
        scorer.SetBonuses({});
        StartDrift();
        // Has to follow Configure, because the Reset in there puts the coefficient back to 1.
        scorer.SetExternalKoeff(c.externalKoeff);
        heard.clear();
        Step(Sample(c.angle, c.speed));
        EXPECT_EQ(ValuesOf("RaceDriftPointsPerUpdate"), c.points) << c.label;
        EXPECT_FLOAT_EQ(scorer.TotalPoints(), c.points.empty() ? 0.0f : c.points.front()) << c.label;
    }
}

TEST_F(DriftScorerTest, AStepPublishesItsPointsThenTheTotalAndABonusTheTotalThenItsAmount) {
    Configure();
    EXPECT_TRUE(heard.empty());
    scorer.Reset(Sample(0, 80));
    StartDrift();
    Step(Sample(50, 80));  // 46 counted degrees: 11.5 points, and the big-angle bonus
    // The jerk stops the drift without paying for this step: the expected log goes from the bonus
    // straight to the timeout.
    Step(Sample(50, 80, 0, true, 3.0f));
    for (int i = 0; i < 9; ++i) Step(Sample(0, 80));
    // The total already contains the bonus when the bonus is announced: 11.5 + 500 = 511.5 is
    // published before the 500, so a listener to the bonus finds the new total on the router.
    const std::vector<Heard> expected = {
        {"RaceDriftPoints", 0.0f},          {"RaceDrift", 1.0f},
        {"RaceDriftPointsPerUpdate", 11.5f}, {"RaceDriftPoints", 11.5f},
        {"RaceDriftPoints", 511.5f},         {"RaceDriftPointsBonusBigAngle", 500.0f},
        {"RaceNoDriftTimeout", 1.0f},        {"RaceNoDrift", 1.0f},
    };
    EXPECT_EQ(heard, expected);
}

TEST_F(DriftScorerTest, TheBigAngleBonusPaysOncePerExcursionAndAgainOnlyAfterFallingBackToItsStopAngle) {
    for (const bool useEventPoints : {false, true}) {
        Configure(useEventPoints);
        StartDrift();
        std::vector<DriftSample> samples;
        // The first 50 passes the start angle of 45 and pays. Falling to 40 is not enough to pay
        // again, since the stop angle is 35; the sample at exactly 35 re-arms the bonus, and the
        // seventh step pays.
        for (float angle : {30.0f, 50.0f, 50.0f, 40.0f, 50.0f, 35.0f, 50.0f}) samples.push_back(Sample(angle, 80));
        EXPECT_EQ(StepsHearing(samples, "RaceDriftPointsBonusBigAngle"), (std::vector<int>{2, 7}));
        const float amount = useEventPoints ? 250.0f : 500.0f;
        EXPECT_EQ(ValuesOf("RaceDriftPointsBonusBigAngle"), (std::vector<float>{amount, amount}));
    }
}

TEST_F(DriftScorerTest, TheJumpBonusPaysOncePerFlightOfAtLeastItsDuration) {
    Configure();
    StartDrift();
    // Half a second is 4 airborne steps, so the first flight pays on step 4 and not again on 5 or
    // 6. The second flight of 3 steps is too short, and landing discards its time. The third
    // begins at step 12 and pays on step 15.
    std::vector<DriftSample> samples = Repeat(Sample(30, 80, 0, false), 6);
    samples.push_back(Sample(30, 80));
    for (int i = 0; i < 3; ++i) samples.push_back(Sample(30, 80, 0, false));
    samples.push_back(Sample(30, 80));
    for (int i = 0; i < 4; ++i) samples.push_back(Sample(30, 80, 0, false));
    EXPECT_EQ(StepsHearing(samples, "RaceDriftPointsBonusJump"), (std::vector<int>{4, 15}));
    EXPECT_EQ(ValuesOf("RaceDriftPointsBonusJump"), (std::vector<float>{300.0f, 300.0f}));
}

TEST_F(DriftScorerTest, TheBigDriftBonusNeedsItsPointsWithinEachWindowAndEachDriftStartsAFreshWindow) {
    struct Case {
        const char* label;
        float angle;
        int steps;
        std::vector<int> awards;
    };
    // 2 s windows of 16 steps; 30 degrees give 120 points a window, 80 degrees (52 counted) give 208.
    const Case cases[] = {
        {"too small an angle", 30, 32, {}},
        {"enough in each window", 80, 32, {16, 32}},
    };
    for (const Case& c : cases) {
        Configure();
        StartDrift();
        EXPECT_EQ(StepsHearing(Repeat(Sample(c.angle, 80), c.steps), "RaceDriftPointsBonusBigDrift"), c.awards)
            << c.label;
    }
    // With a zero timeout one step is enough to re-arm. The first drift gathers 12 * 13 = 156
    // points; if they carried over, the second would reach 200 after 4 steps instead of needing a
    // full window of its own.
    Configure(false, false, 0.0f);
    StartDrift();
    Run(Repeat(Sample(80, 80), 12));
    Step(Sample(80, 80, 0, true, 5.0f));  // jerk: the drift stops
    // Ends the timeout and brings the angle to 0, so that StartDrift finds an opening angle.
    Step(Sample(0, 80));
    StartDrift();
    // 15 steps give 195 points in 1.875 s, short of both the 200 points and the 2 s. The sixteenth
    // step completes both.
    EXPECT_TRUE(StepsHearing(Repeat(Sample(80, 80), 15), "RaceDriftPointsBonusBigDrift").empty());
    EXPECT_EQ(StepsHearing({Sample(80, 80)}, "RaceDriftPointsBonusBigDrift"), std::vector<int>{1});
}

TEST_F(DriftScorerTest, TheCloseToWallBonusPaysAfterItsDurationInsideAWallThenWaitsItsCooldown) {
    Configure();
    StartDrift();
    scorer.EnterWall(7);
    // The first award comes after 0.5 s, on step 4. The cooldown of 1 s then takes 8 steps, and
    // the wall time is counted afresh after it: 4 + 8 + 4 = 16.
    EXPECT_EQ(StepsHearing(Repeat(Sample(30, 80), 16), "RaceDriftPointsBonusCloseToWall"), (std::vector<int>{4, 16}));
    EXPECT_EQ(ValuesOf("RaceDriftPointsBonusCloseToWall"), (std::vector<float>{400.0f, 400.0f}));
}

TEST_F(DriftScorerTest, LeavingTheCurrentWallRestartsTheWallTimeAndALaterWallReplacesAnEarlierOne) {
    Configure();
    StartDrift();
    scorer.EnterWall(7);
    // 0.375 s, one step short of the bonus. Wall 8 would pay on its first step if leaving wall 7
    // did not discard this time.
    Run(Repeat(Sample(30, 80), 3));
    scorer.LeaveWall(8);
    EXPECT_EQ(scorer.CurrentWall(), 7) << "leaving another wall changes nothing";
    scorer.LeaveWall(7);
    EXPECT_EQ(scorer.CurrentWall(), -1);
    scorer.EnterWall(8);
    EXPECT_EQ(StepsHearing(Repeat(Sample(30, 80), 4), "RaceDriftPointsBonusCloseToWall"), std::vector<int>{4});
    Configure();
    StartDrift();
    scorer.EnterWall(7);
    scorer.EnterWall(8);
    // Wall 7 is no longer the current one, so leaving it must not clear wall 8. This is the order
    // of events when two neighbouring triggers overlap.
    scorer.LeaveWall(7);
    EXPECT_EQ(StepsHearing(Repeat(Sample(30, 80), 4), "RaceDriftPointsBonusCloseToWall"), std::vector<int>{4});
}

TEST_F(DriftScorerTest, TheCollisionBonusPaysOnlyDuringADrift) {
    struct Case {
        const char* label;
        DriftPhase phase;
        std::vector<float> paid;
    };
    for (const Case& c : {Case{"idle", DriftPhase::Idle, {}}, Case{"drifting", DriftPhase::Active, {700.0f}},
                          Case{"timeout", DriftPhase::Timeout, {}}}) {
        Configure();
        // The timeout case needs a drift too, since the jerk in the next line has an effect only
        // on a running drift.
        if (c.phase != DriftPhase::Idle) StartDrift();
        if (c.phase == DriftPhase::Timeout) Step(Sample(30, 80, 0, true, 5.0f));
        ASSERT_EQ(scorer.Phase(), c.phase) << c.label;
        const float before = scorer.TotalPoints();
        // Comes from outside the step, so the phase left by the last step decides whether it pays.
        scorer.AwardCollisionBonus();
        EXPECT_EQ(ValuesOf("RaceDriftPointsBonusCollision"), c.paid) << c.label;
        EXPECT_FLOAT_EQ(scorer.TotalPoints() - before, c.paid.empty() ? 0.0f : c.paid.front()) << c.label;
    }
}

TEST_F(DriftScorerTest, EachBonusPaysItsEventPointsWhenAsked) {
    Configure(true);
    StartDrift();
    scorer.EnterWall(3);
    // Airborne at 80 degrees beside a wall, 16 steps in all, meets the conditions of the
    // step-driven bonuses together: big angle on step 1, jump on step 4, wall on steps 4 and 16,
    // and big drift on step 16 with 16 * 13 = 208 points.
    Step(Sample(80, 80, 0, false));
    scorer.AwardCollisionBonus();
    Run(Repeat(Sample(80, 80, 0, false), 15));
    EXPECT_EQ(ValuesOf("RaceDriftPointsBonusBigAngle"), std::vector<float>{250.0f});
    EXPECT_EQ(ValuesOf("RaceDriftPointsBonusCollision"), std::vector<float>{350.0f});
    EXPECT_EQ(ValuesOf("RaceDriftPointsBonusJump"), std::vector<float>{150.0f});
    EXPECT_EQ(ValuesOf("RaceDriftPointsBonusCloseToWall"), (std::vector<float>{200.0f, 200.0f}));
    EXPECT_EQ(ValuesOf("RaceDriftPointsBonusBigDrift"), std::vector<float>{600.0f});
}

TEST_F(DriftScorerTest, AHardCollisionPausesScoringWithTheCollisionTimeoutFromAnyPhase) {
    struct Case {
        const char* label;
        DriftPhase phase;
        std::vector<float> normalSpeeds;
        bool pauses;
    };
    // The minimum of 5 is inclusive. Contacts are judged by size and the largest decides, so -6
    // among 2 and 1 pauses scoring. A collision without contacts counts as soft.
    const Case cases[] = {
        {"idle, soft", DriftPhase::Idle, {4.9f}, false},
        {"idle, at the minimum", DriftPhase::Idle, {5.0f}, true},
        {"drifting, the largest contact counts", DriftPhase::Active, {2.0f, -6.0f, 1.0f}, true},
        {"drifting, no contacts", DriftPhase::Active, {}, false},
        {"during the no-drift timeout", DriftPhase::Timeout, {8.0f}, true},
    };
    for (const Case& c : cases) {
        Configure();
        if (c.phase != DriftPhase::Idle) StartDrift();
        if (c.phase == DriftPhase::Timeout) {
            Step(Sample(30, 80, 0, true, 5.0f));
            // Lets half of the 1 s timeout pass, so that a timer restarted at 0 can be told from
            // one that was left running.
            Run(Repeat(Sample(0, 80), 4));
            ASSERT_FLOAT_EQ(scorer.TimeoutState().elapsed(), 0.5f);
        }
        // Removes the 1 s timeout announced by the jerk; what remains to be heard is the 3 s one
        // of the collision.
        heard.clear();
        scorer.Collide(Hit(c.normalSpeeds));
        EXPECT_EQ(ValuesOf("RaceNoDriftTimeout"), c.pauses ? std::vector<float>{3.0f} : std::vector<float>{})
            << c.label;
        if (c.pauses) {
            EXPECT_EQ(scorer.Phase(), DriftPhase::Timeout) << c.label;
            EXPECT_FLOAT_EQ(scorer.TimeoutState().elapsed(), 0.0f) << c.label;
            EXPECT_FLOAT_EQ(scorer.TimeoutState().limit(), 3.0f) << c.label;
        } else {
            EXPECT_EQ(scorer.Phase(), c.phase) << c.label;
        }
    }
}

TEST_F(DriftScorerTest, NegativeCollisionSettingsCountAsZero) {
    scorer.Configure(Config(), engine::AnimationCurve::Constant(0, 400, 1), -1.0f, -4.0f, false, false, kStep);
    scorer.Reset(Sample(0, 80));
    heard.clear();
    // With the minimum speed raised from -1 to 0, even a contact at zero speed pauses scoring. The
    // -4 s timeout is announced as 0 and is over after one step.
    scorer.Collide(Hit({0.0f}));
    EXPECT_EQ(ValuesOf("RaceNoDriftTimeout"), std::vector<float>{0.0f});
    Step(Sample(0, 80));
    EXPECT_EQ(scorer.Phase(), DriftPhase::Idle);
}

TEST_F(DriftScorerTest, ForwardOnlyPaysNoPointsOrBonusesBehindTheFurthestDistanceReached) {
    // The mode that is off comes last on purpose: the check after the loop reads the scorer in the
    // state this iteration leaves behind.
    for (const bool forwardOnly : {true, false}) {
        Configure(false, forwardOnly, 0.0f);
        StartDrift(100);
        Step(Sample(30, 80, 101));
        EXPECT_FLOAT_EQ(scorer.TotalPoints(), 7.5f);
        Step(Sample(30, 80, 90));  // back along the road: the drift stops
        ASSERT_EQ(scorer.Phase(), DriftPhase::Timeout);
        Step(Sample(0, 80, 90));
        StartDrift(91);
        heard.clear();
        // 92 m is ahead of 91, so the drift goes on, but it lies behind the furthest 101. These
        // samples would earn step points, the big-angle bonus and, on the fourth airborne step,
        // the jump bonus; with the mode on, no message is sent.
        Run(Repeat(Sample(50, 80, 92, false), 4));
        scorer.AwardCollisionBonus();
        EXPECT_EQ(heard.empty(), forwardOnly) << forwardOnly;
        EXPECT_EQ(scorer.TotalPoints() == 7.5f, forwardOnly) << forwardOnly;
    }
    EXPECT_DOUBLE_EQ(scorer.FurthestDistance(), 0.0) << "not tracked when off";
    Configure(false, true, 0.0f);
    StartDrift(100);
    // Moving back to 90 stops the drift, the next sample ends the zero timeout, and 15 degrees at
    // 95 starts a new drift while still behind 100.
    Run({Sample(30, 80, 90), Sample(0, 80, 90), Sample(15, 80, 95)});
    ASSERT_EQ(scorer.Phase(), DriftPhase::Active);
    heard.clear();
    // Drawing level is enough: 99.9 pays nothing, 100 pays, and 100.5 pays and becomes the new
    // furthest distance.
    Run({Sample(30, 80, 99.9), Sample(30, 80, 100), Sample(30, 80, 100.5)});
    EXPECT_EQ(ValuesOf("RaceDriftPointsPerUpdate"), (std::vector<float>{7.5f, 7.5f})) << "from the furthest point on";
    EXPECT_DOUBLE_EQ(scorer.FurthestDistance(), 100.5);
}

TEST_F(DriftScorerTest, ResumingPlayKeepsTheDriftAndTheTotalAndTakesThePresentRoadDistance) {
    Configure();
    StartDrift(10);
    Step(Sample(30, 80, 11));
    const float total = scorer.TotalPoints();
    // Replaces the previous sample without touching the phase or the total. If 11 m were still the
    // previous distance, the next sample at 5.5 m would count as driving backwards and stop the
    // drift.
    scorer.Resume(Sample(30, 80, 5));
    EXPECT_EQ(scorer.Phase(), DriftPhase::Active);
    EXPECT_FLOAT_EQ(scorer.TotalPoints(), total);
    Step(Sample(30, 80, 5.5));
    EXPECT_EQ(scorer.Phase(), DriftPhase::Active) << "5.5 m is ahead of the resumed 5 m";
    EXPECT_FLOAT_EQ(scorer.TotalPoints(), total + 7.5f);
}

TEST_F(DriftScorerTest, ResetReturnsToIdleWithNothingScoredNoWallAndCoefficientOne) {
    Configure(false, true);
    StartDrift(50);
    Step(Sample(30, 80, 51));
    scorer.EnterWall(9);
    scorer.SetExternalKoeff(2.0f);
    // The sample lies at 51 m, yet the furthest and the previous distance are both expected to be
    // 0: unlike Resume, Reset does not take over the road distance it is given.
    scorer.Reset(Sample(0, 80, 51));
    EXPECT_EQ(scorer.Phase(), DriftPhase::Idle);
    EXPECT_FLOAT_EQ(scorer.TotalPoints(), 0.0f);
    EXPECT_EQ(ValuesOf("RaceDriftPoints").back(), 0.0f);
    EXPECT_EQ(scorer.CurrentWall(), -1);
    EXPECT_FLOAT_EQ(scorer.ExternalKoeff(), 1.0f);
    EXPECT_DOUBLE_EQ(scorer.FurthestDistance(), 0.0);
    EXPECT_DOUBLE_EQ(scorer.Telemetry().previous.roadDistance, 0.0);
}

TEST_F(DriftScorerTest, WithoutAConfigurationNothingScoresAndMissingBonusesPayNothing) {
    // A null configuration is accepted; the samples below would start a drift and pay with one,
    // but here they leave the scorer idle.
    scorer.Configure(nullptr, engine::AnimationCurve::Constant(0, 400, 1), 5.0f, 3.0f, false, false, kStep);
    scorer.Reset(Sample(0, 80));
    Step(Sample(15, 80));
    Step(Sample(30, 80));
    EXPECT_EQ(scorer.Phase(), DriftPhase::Idle);
    EXPECT_FLOAT_EQ(scorer.TotalPoints(), 0.0f);

    scorer.Configure(Config(), engine::AnimationCurve::Constant(0, 400, 1), 5.0f, 3.0f, false, false, kStep);
    scorer.EnterWall(1);
    StartDrift();
    heard.clear();
    // 2.5 s of flight at 80 degrees inside a wall would satisfy the bonuses that steps award, so
    // their absence comes from the missing records alone.
    Run(Repeat(Sample(80, 80, 0, false), 20));
    scorer.AwardCollisionBonus();
    EXPECT_EQ(ValuesOf("RaceDriftPointsPerUpdate").size(), 20u);
    // Each step sends its points and the new total, 2 * 20 = 40 messages; one paid bonus would add
    // two more.
    EXPECT_EQ(heard.size(), 40u) << "step points only";

    engine::LogCapture log;
    // Missing records come back null instead of failing the load, with one error for each of the
    // five.
    const DriftBonusRecords none = DriftBonusRecords::Load(GameDataDictionary::object());
    EXPECT_FALSE(none.bigAngle || none.bigDrift || none.jump || none.closeToWall || none.collision);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 5u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                        "DriftPointsCalculator: the bonus record 'DPBonusJump' was not found; that bonus pays nothing."));
}

}  // namespace
}  // namespace zephrin
