/*
 * Drives the slow-motion cycle (recharge, ready, ramp in, hold, ramp out) through published
 * messages and simulated frames, and checks the phase, the timers, the engine time scale and the
 * announcements. The controller, TimeScaleControl and DataRouter are reached through static calls,
 * so the fixture resets all three around each test. A typical test starts a race, runs frames
 * until Ready, presses the button and follows the phases from there. What the controller publishes
 * comes back through subscriptions into two lists, one of event labels and one of reported
 * amounts.
 */
#include "race/scoring/SlowMotionController.h"

#include "core/messages/DataRouter.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "race/scoring/TimeScaleControl.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using Phase = SlowMotionController::Phase;

/// Settings whose durations are whole multiples of the 0.25 s frame, so phases end on exact frames.
SlowmoSettings TestSettings() {
    // In frames of 0.25 s the recharge is 8, each ramp 2 and the hold 12. The frame counts and
    // remaining times expected in the tests follow from these values, so changing one means
    // working those numbers out again.
    SlowmoSettings settings;
    settings.durationRestore = 2;
    settings.durationIn = 0.5f;
    settings.durationActive = 3.0f;
    settings.durationOut = 0.5f;
    settings.timeScale = 0.25f;
    settings.startAudio = "SlowmoStart";
    settings.endAudio = "SlowmoEnd";
    return settings;
}

/// A controller initialised on a host, driven by frames of 0.25 s of real time; records what it
/// announces.
class SlowMotionControllerTest : public ::testing::Test {
protected:
    // The subscriptions are made before Initialize so that anything announced while it runs is
    // recorded too. The resets must come first, or they would meet the new subscriptions.
    SlowMotionControllerTest() {
        DataRouter::ResetForTests();
        TimeScaleControl::ResetForTests();
        SlowMotionController::ResetForTests();
        Record(DataType::Sound_Effect_Register, "register");
        Record(DataType::Race_SlowmoRestored, "restored");
        Record(DataType::Race_SlowmoActivated, "activated");
        Record(DataType::Race_SlowmoDeactivated, "deactivated");
        Record(DataType::Race_SlowmoDurationActiveAll, "all");
        // Amounts go into their own list because the tests check their values and number, while
        // the other messages matter only by name and order.
        DataRouter::Subscribe(
            DataType::Race_SlowmoAmountUpdate,
            ObserverCallback::FromFunction(
                this,
                [this] { amounts.push_back(DataRouter::GetData<float>(DataType::Race_SlowmoAmountUpdate)); },
                "amount"));
        SlowMotionController::Initialize(TestSettings(), engine::Ref<engine::Component>(host));
    }
    // Resets in the reverse order of the constructor. The body runs before the members are
    // destroyed, so the callbacks that write to events and amounts still have valid targets during
    // the resets.
    ~SlowMotionControllerTest() override {
        SlowMotionController::ResetForTests();
        TimeScaleControl::ResetForTests();
        DataRouter::ResetForTests();
    }

    // Each key hands FromFunction the address of its own map element. Elements of a std::map do
    // not move when others are added, so the addresses handed out earlier stay valid.
    void Record(DataType key, std::string label) {
        DataRouter::Subscribe(key, ObserverCallback::FromFunction(
                                       &labels[key], [this, label] { events.push_back(label); }, label));
    }

    // A new race sends the intro message and then play. Play alone, after a pause, resumes the
    // timers where they stood, so tests that need a fresh race must send both.
    void StartRace() {
        DataRouter::Publish(DataType::StateRaceIntro_Activated, int32_t{0});
        DataRouter::Publish(DataType::StateRacePlay_Activated, int32_t{0});
    }

    /// Frames until the phase is reached (at most `limit`); the number of frames it took.
    int FramesUntil(Phase phase, int limit = 100) {
        // The phase is checked before a frame runs, so a phase already reached costs 0 frames.
        // Hitting the limit does not fail the test by itself: the limit is returned, and callers
        // that ignore the result rely on their later checks.
        int frames = 0;
        while (SlowMotionController::CurrentPhase() != phase && frames < limit) {
            world.Frame();
            ++frames;
        }
        return frames;
    }

    void Press() { DataRouter::Publish(DataType::UI_Race_Slowmo, int32_t{0}); }

    int Count(const std::string& label) const {
        int n = 0;
        for (const auto& e : events) {
            n += e == label ? 1 : 0;
        }
        return n;
    }

    // Declared before host, so the world exists by the time the host object is created in it.
    engine::TestWorld world{0.25};
    engine::Component& host =
        engine::GameObject::Create("Host").AddComponent<engine::CallRecorder>("Host", false);
    // Only the addresses of these elements are used; the char values carry nothing.
    std::map<DataType, char> labels;
    std::vector<std::string> events;
    std::vector<float> amounts;
};

TEST_F(SlowMotionControllerTest, OneCycleRunsEachPhaseForItsRealDurationWhateverTheGameSpeed) {
    StartRace();
    // One registration for each of the two sounds, then the announcement that the recharge has
    // begun.
    EXPECT_EQ(events, (std::vector<std::string>{"register", "register", "restored"}));
    ASSERT_FALSE(amounts.empty());
    EXPECT_EQ(amounts.front(), 0.0f);

    // Eight 0.25 s steps recharge 2 s; the ninth sees it and offers the slow motion.
    EXPECT_EQ(FramesUntil(Phase::Ready), 9);
    EXPECT_EQ(Count("all"), 1);

    Press();
    EXPECT_EQ(SlowMotionController::CurrentPhase(), Phase::RampIn);
    // Ramp in, hold and ramp out together: 0.5 + 3 + 0.5 s.
    EXPECT_FLOAT_EQ(SlowMotionController::RemainingTime(), 4.0f);
    world.Frame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.625f);  // halfway from 1 to 0.25

    // The ramp takes three frames in all: two fill its 0.5 s and the third moves on to the hold.
    // The remaining time is then 3 + 0.5 s, so that third frame takes nothing off the hold.
    EXPECT_EQ(FramesUntil(Phase::Active), 2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.25f);
    EXPECT_FLOAT_EQ(SlowMotionController::RemainingTime(), 3.5f);

    // The hold counts real seconds although the game runs at a quarter of its speed.
    EXPECT_EQ(FramesUntil(Phase::RampOut), 12);
    EXPECT_FLOAT_EQ(SlowMotionController::RemainingTime(), 0.5f);

    // Two frames cover the 0.5 s and the third closes the cycle, dropping the override and leaving
    // the recharge at 0.
    EXPECT_EQ(FramesUntil(Phase::Recharge), 3);
    EXPECT_NEAR(SlowMotionController::RemainingTime(), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(TimeScaleControl::OverrideActive());
    EXPECT_EQ(Count("activated"), 1);
    EXPECT_EQ(Count("deactivated"), 1);
    EXPECT_EQ(SlowMotionController::RechargeTime(), 0.0f);
}

// One press comes after 0.75 s of recharge and one in each phase of the running cycle. No frame
// passes between reading the remaining time and comparing it, so exact equality is right: an
// ignored press must leave the timers untouched.
TEST_F(SlowMotionControllerTest, TheButtonActsOnlyWhenTheSlowMotionIsReady) {
    StartRace();
    world.Frame(3);
    Press();
    EXPECT_EQ(SlowMotionController::CurrentPhase(), Phase::Recharge);
    FramesUntil(Phase::Ready);
    Press();
    for (Phase phase : {Phase::RampIn, Phase::Active, Phase::RampOut}) {
        FramesUntil(phase);
        const float remaining = SlowMotionController::RemainingTime();
        Press();
        EXPECT_EQ(SlowMotionController::CurrentPhase(), phase);
        EXPECT_EQ(SlowMotionController::RemainingTime(), remaining);
    }
    EXPECT_EQ(Count("activated"), 1);
}

// The ramp out must read the base scale as it is then, not the one in force when the slow motion
// began. Setting the base during the hold leaves the engine at 0.25, because the override still
// wins.
TEST_F(SlowMotionControllerTest, TheRampOutEasesTowardsTheBaseScaleSetDuringTheHold) {
    StartRace();
    FramesUntil(Phase::Ready);
    Press();
    FramesUntil(Phase::Active);
    TimeScaleControl::SetBaseScale(0.65f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.25f);
    FramesUntil(Phase::RampOut);
    world.Frame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.45f);  // halfway from 0.25 to 0.65
    FramesUntil(Phase::Recharge);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.65f);
}

TEST_F(SlowMotionControllerTest, AmountsAreReportedAtMostOncePerFifthOfASecondOfSteps) {
    StartRace();
    // Drops the amounts reported at the race start, so the count below covers the steps alone.
    amounts.clear();
    for (int i = 0; i < 20; ++i) {
        SlowMotionController::Step(0.0625f);  // 1.25 s in all
    }
    // Three steps reach only 0.1875 s, so the first report comes at the fourth, with 0.25 s
    // recharged. Six reports match 1.25 / 0.2 rounded down; restarting the count at each report
    // would give five, at steps 4, 8, 12, 16 and 20.
    ASSERT_EQ(amounts.size(), 6u);
    EXPECT_FLOAT_EQ(amounts.front(), 0.25f);
    EXPECT_FLOAT_EQ(SlowMotionController::RechargeTime(), 1.25f);
}

TEST_F(SlowMotionControllerTest, PauseHoldsTheTimersAndPlayResumesThem) {
    StartRace();
    // Four frames recharge 1 s of the 2 s. The 20 paused frames would be more than enough to
    // finish it, so an unchanged 1 s shows that the timer stood still. After play resumes, four
    // frames supply the rest and the fifth offers the slow motion.
    world.Frame(4);
    DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0});
    EXPECT_FALSE(SlowMotionController::IsRunning());
    world.Frame(20);
    EXPECT_FLOAT_EQ(SlowMotionController::RechargeTime(), 1.0f);
    DataRouter::Publish(DataType::StateRacePlay_Activated, int32_t{0});
    EXPECT_EQ(FramesUntil(Phase::Ready), 5);
}

TEST_F(SlowMotionControllerTest, EndingTheRaceDuringAnyPartOfTheSlowMotionAnnouncesItsEnd) {
    for (Phase phase : {Phase::RampIn, Phase::Active, Phase::RampOut}) {
        // Cleared in each pass, so the count of 1 belongs to this phase alone. The end is counted
        // after both messages, which means that leaving play and ending the race must not announce
        // it twice.
        events.clear();
        StartRace();
        FramesUntil(Phase::Ready);
        Press();
        FramesUntil(phase);
        DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0});
        DataRouter::Publish(DataType::StateRaceEnd_Activated, int32_t{0});
        EXPECT_EQ(Count("deactivated"), 1) << static_cast<int>(phase);
        EXPECT_EQ(SlowMotionController::RechargeTime(), 0.0f);
    }
}

TEST_F(SlowMotionControllerTest, EachRaceStartsRechargingFromEmptyAtFullSpeed) {
    StartRace();
    FramesUntil(Phase::Ready);
    Press();
    FramesUntil(Phase::Active);
    DataRouter::Publish(DataType::StateRacePlay_Deactivated, int32_t{0});
    DataRouter::Publish(DataType::StateRaceRestart_Activated, int32_t{0});
    // Cleared after the restart, so the list holds only what the new race announces. The sounds
    // are not registered again, hence the single "restored".
    events.clear();
    StartRace();
    EXPECT_EQ(SlowMotionController::CurrentPhase(), Phase::Recharge);
    EXPECT_EQ(SlowMotionController::RechargeTime(), 0.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"restored"}));
    EXPECT_EQ(FramesUntil(Phase::Ready), 9);
}

// Initialize alone must have created both sources, since they are looked up before any race
// starts. Each is found under its clip name followed by "AudioSource".
TEST_F(SlowMotionControllerTest, TheTwoSoundsAreKeptQuietUntilTheirMoment) {
    auto* start = engine::GameObject::Find("SlowmoStartAudioSource");
    auto* end = engine::GameObject::Find("SlowmoEndAudioSource");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    auto* startSource = start->GetComponent<engine::AudioSource>();
    auto* endSource = end->GetComponent<engine::AudioSource>();
    ASSERT_NE(startSource, nullptr);
    ASSERT_NE(endSource, nullptr);
    EXPECT_EQ(startSource->priority, 10);
    EXPECT_FALSE(startSource->loop);
    EXPECT_FALSE(startSource->playOnAwake);
    ASSERT_NE(startSource->clip, nullptr);
    EXPECT_EQ(startSource->clip->name, "SlowmoStart");

    StartRace();
    FramesUntil(Phase::Ready);
    EXPECT_FALSE(startSource->isPlaying());
    Press();
    // The start sound plays within the press itself, before any frame. The end sound is expected
    // as soon as the ramp out begins, not when normal speed is back.
    EXPECT_TRUE(startSource->isPlaying());
    FramesUntil(Phase::RampOut);
    EXPECT_TRUE(endSource->isPlaying());
}

}  // namespace
}  // namespace zephrin
