/*
 * Checks what the play state does on entry, while active and on each way out, together with the
 * watchdog that resets a car fallen through the road. The fixture installs a counting rule object,
 * tests enter play with Activate and then publish messages, raise segment events or run frames.
 * The outcome is read from the message log, the rule counters, the car's fields and the time
 * scale. Table tests that restart the machine inside a loop must hand it the context and rules
 * again after ResetAll. The watchdog's height rule is first tested alone with invented times, then
 * through play with a real road and car.
 */
#include "RacePlayFixture.h"

#include "ai/AICarController.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/scene/Transform.h"
#include "flow/race/FallBelowRoadWatchdog.h"
#include "race/scoring/IRaceRules.h"
#include "world/roads/RoadProjection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using testing::MessageLog;
using testing::RacePlayFixture;

/// Counts the rule object's activations, so a test sees that play switches the rules on and off.
class CountingRules final : public IRaceRules {
public:
    void Activate() override { ++activations; }
    void Deactivate() override { ++deactivations; }
    int activations = 0;
    int deactivations = 0;
};

// Keeps the rule object as a member and registers it with the race for the whole test, so the
// object has to outlive every use the state machine makes of it.
class PlayStateTest : public RacePlayFixture {
protected:
    PlayStateTest() { StateRace::SetCurrentRules(rules); }
    // ResetAll runs in the destructor body, while `rules` still exists; members are destroyed only
    // after the body ends.
    ~PlayStateTest() override { ResetAll(); }

    /// The player car with a road projection on the road's first segment, `heightM` along the normal.
    CarController& AddCarOnRoad(engine::LevelGenerator& generator, float heightM) {
        // Takes the road at the middle of the segment's 0 to 1 range, so that the car is not
        // placed at a joint.
        const engine::SplineSample at = generator.segments().front()->Evaluate(0.5);
        // The offset follows the road's own up direction. A negative height puts the car below the
        // surface: -20 means 20 m under it.
        CarController& car = AddPlayerCar(at.position + at.up * heightM);
        auto& projection = car.gameObject().AddComponent<RoadProjection>();
        projection.levelGenerator = engine::Ref<engine::LevelGenerator>(&generator);
        context.ProjectedPlayer = engine::Ref<RoadProjection>(&projection);
        // Projects at once, so the height above the road can be read without waiting for a frame.
        projection.ForceProject();
        return car;
    }

    CountingRules rules;
};

// (state, message) -> (next state, messages published), for the exits that play owns.
TEST_F(PlayStateTest, ExitsByMessage) {
    // An empty `expected` means that play ignores the message and stays active. The reset button
    // shows why the type is part of the row: it works in a free ride and does nothing in
    // endurance.
    struct Case {
        RaceType type;
        DataType message;
        const char* expected;
    };
    const char* kToPostFinish = "StateRacePlay_Deactivated StateRacePostFinish_Activated";
    const Case cases[] = {
        {RaceType::FreeRide, DataType::UI_RacePause, "StateRacePlay_Deactivated StateRacePause_Activated"},
        {RaceType::FreeRide, DataType::UI_Race_Tire, "StateRacePlay_Deactivated StateRaceTire_Activated"},
        {RaceType::FreeRide, DataType::UI_Race_ResetCar,
         "StateRacePlay_Deactivated StateRaceResetCar_Activated"},
        {RaceType::Endurance, DataType::UI_Race_ResetCar, ""},
        {RaceType::SinglePlayer, DataType::RaceSinglePlayerResult, kToPostFinish},
        {RaceType::Endurance, DataType::RaceEnduranceResult, kToPostFinish},
        {RaceType::OpponentRace, DataType::RaceOpponentRaceResult, kToPostFinish},
        {RaceType::Tandem, DataType::RaceTandemResult, kToPostFinish},
        {RaceType::TimeRace, DataType::RaceTimeRaceResult, kToPostFinish},
        {RaceType::FreeRideGM, DataType::RaceFreeRideGMResult, kToPostFinish},
        {RaceType::Tutorial, DataType::RaceTutorialResult, kToPostFinish},
        {RaceType::FreeRide, DataType::RaceFreeRideResult, ""},  // a free ride ends from the pause
        {RaceType::FreeRide, DataType::UI_RaceResume, ""},
    };
    for (const Case& c : cases) {
        ResetAll();
        race_detail::RaceMachine().context = &context;
        StateRace::SetCurrentRules(rules);
        // Zeroed in place after ResetAll, so nothing the reset does to the rules counts for this
        // case, and the object registered one line above stays the same one.
        rules = CountingRules{};
        context.RaceType = c.type;
        AddPlayerCar();
        StateRacePlay::Activate(true);
        // Created after Activate, so play's own entry is not part of the expected text.
        MessageLog log;
        Send(c.message);
        const std::string expected = c.expected;
        EXPECT_EQ(log.Joined(), expected) << DataTypeName(c.message) << " in " << RaceTypeName(c.type);
        EXPECT_EQ(StateRacePlay::IsActive(), expected.empty()) << DataTypeName(c.message);
        EXPECT_EQ(rules.activations, 1);
        // Leaving play switches the rules off exactly once; an ignored message must leave them on.
        EXPECT_EQ(rules.deactivations, expected.empty() ? 0 : 1) << DataTypeName(c.message);
    }
}

// The activation message carries a bool: true for Activate(true), false when play is re-entered
// from the pause. The probe reads it inside the callback and overwrites its variable on each
// entry.
TEST_F(PlayStateTest, EntryAnnouncesWhereItCameFromAndGivesTheCarControl) {
    CarController& car = AddPlayerCar();
    // Taken away beforehand, so the later true can only come from entering play.
    car.canControl = false;
    bool afterIntro = false;
    DataRouter::Subscribe(
        DataType::StateRacePlay_Activated,
        DataRouter::ObserverCallback::FromFunction(
            &afterIntro,
            [&afterIntro] { afterIntro = DataRouter::GetData<bool>(DataType::StateRacePlay_Activated); },
            "Probe"));
    StateRacePlay::Activate(true);
    EXPECT_TRUE(afterIntro);
    EXPECT_TRUE(car.canControl);
    Send(DataType::UI_RacePause);
    EXPECT_TRUE(car.canControl) << "leaving play does not take control away";
    Send(DataType::UI_RaceResume);
    EXPECT_TRUE(StateRacePlay::IsActive());
    EXPECT_FALSE(afterIntro);
    // Once for the first entry and once for the resume, so the pause in between does not keep the
    // rules running.
    EXPECT_EQ(rules.activations, 2);
}

TEST_F(PlayStateTest, ControlsAreBoundOnlyWhilePlaying) {
    CarController& car = AddPlayerCar();
    StateRacePlay::Activate(true);
    DataRouter::Publish(DataType::UI_RaceBrake, 0.75f);
    EXPECT_FLOAT_EQ(car.ctrBrake, 0.75f);
    Send(DataType::UI_RacePause);
    // Published while paused: the car must keep the 0.75 it was given during play.
    DataRouter::Publish(DataType::UI_RaceBrake, 0.25f);
    EXPECT_FLOAT_EQ(car.ctrBrake, 0.75f);
}

TEST_F(PlayStateTest, FastForwardCounterIsZeroedEveryFrameOnlyWhilePlaying) {
    AddPlayerCar();
    StateRacePlay::Activate(true);
    for (int frame = 0; frame < 3; ++frame) {
        // Set again before each frame, so every single frame has to clear it and not just the
        // first.
        AICarController::fastForwardCount = 4;
        world.Frame();
        EXPECT_EQ(AICarController::fastForwardCount, 0) << frame;
    }
    Send(DataType::UI_RacePause);
    AICarController::fastForwardCount = 4;
    world.Frame(3);
    EXPECT_EQ(AICarController::fastForwardCount, 4);
    // The counter is static and would otherwise carry the 4 into later tests.
    AICarController::fastForwardCount = 0;
}

// The hotkey is sent twice, before and during play. Only the second may add the AI driver, and
// doing so must not end play.
TEST_F(PlayStateTest, PlayerAiHotkeyHandsThePlayerCarToAnAiDriver) {
    CarController& car = AddPlayerCar();
    Send(DataType::Hotkey_PlayerAI);
    EXPECT_EQ(car.gameObject().GetComponent<AICarController>(), nullptr) << "not outside play";
    StateRacePlay::Activate(true);
    Send(DataType::Hotkey_PlayerAI);
    EXPECT_NE(car.gameObject().GetComponent<AICarController>(), nullptr);
    EXPECT_TRUE(StateRacePlay::IsActive());
}

// A state that hands over inside a callback is still in the dispatch's subscriber list until the
// outermost dispatch ends; a message published from inside it must not reach the old state.
TEST_F(PlayStateTest, HandedOverPlayIgnoresMessagesOfTheSameDispatch) {
    // In the first row the pause button makes play hand over, and the pause's announcement
    // triggers a single player result. Play would answer that with post finish if it still
    // listened, so the log must end at the pause.
    struct Case {
        DataType exit;
        DataType announcement;  // published by the state play handed over to
        DataType nested;        // published from inside that announcement
        const char* expected;
    };
    const Case cases[] = {
        {DataType::UI_RacePause, DataType::StateRacePause_Activated, DataType::RaceSinglePlayerResult,
         "StateRacePlay_Deactivated StateRacePause_Activated"},
        {DataType::UI_Race_ResetCar, DataType::StateRaceResetCar_Activated, DataType::UI_RacePause,
         "StateRacePlay_Deactivated StateRaceResetCar_Activated"},
        {DataType::RaceSinglePlayerResult, DataType::StateRacePostFinish_Activated,
         DataType::UI_Race_ResetCar, "StateRacePlay_Deactivated StateRacePostFinish_Activated"},
    };
    for (const Case& c : cases) {
        ResetAll();
        race_detail::RaceMachine().context = &context;
        StateRace::SetCurrentRules(rules);
        rules = CountingRules{};
        context.RaceType = RaceType::SinglePlayer;
        AddPlayerCar();
        StateRacePlay::Activate(true);
        const DataType nested = c.nested;
        DataRouter::Subscribe(c.announcement, DataRouter::ObserverCallback::FromFunction(
                                                  this, [nested] { Send(nested); }, "NestedSender"));
        // Limited to state changes: the nested message itself stays out, while an extra step to
        // any of the three follow-up states would show.
        MessageLog log({DataType::StateRacePlay_Deactivated, DataType::StateRacePause_Activated,
                        DataType::StateRaceResetCar_Activated, DataType::StateRacePostFinish_Activated});
        Send(c.exit);
        EXPECT_EQ(log.Joined(), c.expected) << DataTypeName(c.exit);
        // A second exit by the old state would switch the rules off twice.
        EXPECT_EQ(rules.deactivations, 1) << DataTypeName(c.exit);
    }
}

// Raises segment events by hand instead of driving. Only the last segment but one gives 0.65;
// entering any other tested segment, ahead of it or behind it, returns to 1.0.
TEST_F(PlayStateTest, LastButOneSegmentSlowsTheGameUntilTheNextEntry) {
    engine::LevelGenerator& generator = AddStraightRoad();
    AddPlayerCar();
    StateRacePlay::Activate(true);
    const std::vector<engine::LevelSegment*> segments = generator.segments();
    // The steps reach back to the third segment from the end, so with fewer the index below would
    // wrap around.
    ASSERT_GE(segments.size(), 3u);
    struct Step {
        std::size_t fromEnd;  // 1 = the last live segment
        float scale;
    };
    const Step steps[] = {{2, 0.65f}, {1, 1.0f}, {2, 0.65f}, {3, 1.0f}};
    for (const Step& step : steps) {
        generator.onSegmentEntered.Raise(*segments[segments.size() - step.fromEnd]);
        EXPECT_FLOAT_EQ(StateRace::BaseTimeScale, step.scale) << step.fromEnd;
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), step.scale) << step.fromEnd;
    }
}

// Slows the game, pauses, and raises an event that would have set the scale back to 1.0 during
// play. The base scale must survive both that event and the pause's own freeze.
TEST_F(PlayStateTest, SlowdownSurvivesAPauseAndIsNotWatchedOutsidePlay) {
    engine::LevelGenerator& generator = AddStraightRoad();
    AddPlayerCar();
    StateRacePlay::Activate(true);
    const std::vector<engine::LevelSegment*> segments = generator.segments();
    generator.onSegmentEntered.Raise(*segments[segments.size() - 2]);
    Send(DataType::UI_RacePause);
    world.Frame(30);
    generator.onSegmentEntered.Raise(*segments.back());
    EXPECT_FLOAT_EQ(StateRace::BaseTimeScale, 0.65f) << "play is not listening while paused";
    Send(DataType::UI_RaceResume);
    EXPECT_FLOAT_EQ(TimeScaleControl::BaseScale(), 0.65f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.65f) << "resume restores the base scale, not 1";
}

// The fall watchdog's height rule, check by check (every 0.1 s of game time).
TEST(FallBelowRoadWatchdogRule, ResetsOnlyFarBelowAFlatEnoughRoadForHalfASecond) {
    using Verdict = FallBelowRoadWatchdog::Verdict;
    // One call to the watchdog: how upright the road is, the car's height over it, and the verdict
    // wanted at that moment.
    struct Check {
        float normalY;
        float heightM;
        Verdict verdict;
    };
    struct Case {
        const char* name;
        std::vector<Check> checks;
    };
    // Deep enough to start the timer. `deepDue` is the same input at the check where the half
    // second is over.
    const Check deep{1.0f, -16.0f, Verdict::Watching};
    const Check deepDue{1.0f, -16.0f, Verdict::Reset};
    // In the first row the check at 10.0 starts the timer, those up to 10.4 keep watching, and the
    // one at 10.5 completes 0.5 s and resets. Rising to -10 m restarts the count without giving
    // the all-clear; that comes from 1 m below the surface upwards, or on a road too steep to
    // judge.
    const Case cases[] = {
        {"16 m below for 0.5 s", {deep, deep, deep, deep, deep, deepDue}},
        {"14 m below is tolerated",
         {{1, -14, Verdict::Watching},
          {1, -14, Verdict::Watching},
          {1, -14, Verdict::Watching},
          {1, -14, Verdict::Watching},
          {1, -14, Verdict::Watching},
          {1, -14, Verdict::Watching},
          {1, -14, Verdict::Watching}}},
        {"exactly 15 m below is tolerated",
         {{1, -15, Verdict::Watching},
          {1, -15, Verdict::Watching},
          {1, -15, Verdict::Watching},
          {1, -15, Verdict::Watching},
          {1, -15, Verdict::Watching},
          {1, -15, Verdict::Watching}}},
        {"0.4 s deep, back above -15 m, the timer starts again",
         {deep, deep, deep, deep, deep, {1, -10, Verdict::Watching}, deep, deep, deep, deep, deep, deepDue}},
        {"back on the surface forgets the timer",
         {deep, deep, deep, {1, -0.5f, Verdict::Clear}, deep, deep, deep, deep, deep, deepDue}},
        {"a steep or overturned piece is never judged",
         {{0.2f, -30, Verdict::Clear},
          {0.2f, -30, Verdict::Clear},
          {0.2f, -30, Verdict::Clear},
          {0.2f, -30, Verdict::Clear},
          {0.2f, -30, Verdict::Clear},
          {0.2f, -30, Verdict::Clear},
          {0.2f, -30, Verdict::Clear}}},
        {"1 m below counts as on the road", {{1, -1.0f, Verdict::Clear}, {1, -1.01f, Verdict::Watching}}},
    };
    for (const Case& c : cases) {
        // A new watchdog for each row, since it remembers between checks when the car was first
        // found deep.
        FallBelowRoadWatchdog watchdog;
        for (std::size_t i = 0; i < c.checks.size(); ++i) {
            const Check& check = c.checks[i];
            // An invented clock in steps of 0.1 s, so the rule is tested without the engine's
            // time.
            const float now = 10.0f + 0.1f * static_cast<float>(i);
            EXPECT_EQ(watchdog.Judge(check.normalY, check.heightM, now), check.verdict)
                << c.name << ", check " << i;
        }
    }
}

// A sample without a direction must give a zero vector instead of a made-up normal. Its y of 0 is
// even further from flat than the 0.2 that the rule refuses to judge.
TEST(FallBelowRoadWatchdogRule, RoadNormalIsUpForAFlatRoadAndZeroWhenDegenerate) {
    engine::SplineSample flat;
    flat.forward = engine::Vector3::forward;
    flat.up = engine::Vector3::up;
    const engine::Vector3 up = FallBelowRoadWatchdog::RoadNormal(flat);
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    engine::SplineSample degenerate;
    degenerate.forward = engine::Vector3::zero;
    EXPECT_FLOAT_EQ(FallBelowRoadWatchdog::RoadNormal(degenerate).magnitude(), 0.0f);
}

class FallWatchdogTest : public PlayStateTest {};

// Runs the watchdog inside play on a real road. Besides the depth, the table shows that a
// kinematic body is left alone even at 20 m below.
TEST_F(FallWatchdogTest, CarFallenThroughTheRoadIsResetWhereItLeftIt) {
    struct Case {
        const char* name;
        float heightM;
        bool kinematic;
        bool resets;
    };
    const Case cases[] = {
        {"20 m below", -20.0f, false, true},
        {"14 m below", -14.0f, false, false},
        {"on the road", 0.5f, false, false},
        {"20 m below but kinematic", -20.0f, true, false},
    };
    for (const Case& c : cases) {
        ResetAll();
        race_detail::RaceMachine().context = &context;
        StateRace::SetCurrentRules(rules);
        engine::LevelGenerator& generator = AddStraightRoad();
        CarController& car = AddCarOnRoad(generator, c.heightM);
        car.Rigid->SetIsKinematic(c.kinematic);
        // Limited to the two messages of a reset and created before Activate, so an early reset is
        // caught as well.
        MessageLog log({DataType::StateRacePlay_Deactivated, DataType::StateRaceResetCar_Activated});
        StateRacePlay::Activate(true);
        const float start = engine::Time::time();
        world.Frame(25);  // 0.5 s: the first check that finds it deep starts the timer
        EXPECT_EQ(log.Joined(), "") << c.name;
        world.Frame(25);
        if (c.resets) {
            EXPECT_EQ(log.Joined(), "StateRacePlay_Deactivated StateRaceResetCar_Activated") << c.name;
            // The first check comes after 0.1 s and starts the timer, and the timer needs another
            // 0.5 s, so no reset may come before 0.6 s.
            EXPECT_GE(log.TimeOf("StateRaceResetCar_Activated") - start, 0.6f) << c.name;
        } else {
            // Brings the total to 100 frames, or 2 s, well past the moment at which a reset would
            // have come.
            world.Frame(50);
            EXPECT_EQ(log.Joined(), "") << c.name;
            EXPECT_TRUE(StateRacePlay::IsActive()) << c.name;
        }
        // The context lets go of the generator before it is destroyed, and the frame that follows
        // runs before the next case builds its own road and car.
        context.LevelGenerator = {};
        engine::Destroy(generator.gameObject());
        engine::Destroy(car.gameObject());
        world.Frame();
    }
}

}  // namespace
}  // namespace zephrin
