/*
 * Drives the race from its loaded state through the intro to play and checks the order and timing
 * of the messages on the way. The loaded state waits for a continue message, except in the
 * tutorial, which goes straight on. The intro rolls the cars in under a speed cap, starts the
 * camera blend so that it ends when the intro does, and then hands over to play. In the tutorial
 * it also eases time to a stop and waits for a control choice. Tests that loop over cases reset
 * all shared state and give the race machine its context again before each pass.
 */
#include "RacePlayFixture.h"

#include "ai/AICarController.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "replay/RaceReplayData.h"
#include "replay/ReplayCarPlayback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zephrin {
namespace {

using testing::MessageLog;
using testing::RacePlayFixture;

class LoadedStateTest : public RacePlayFixture {};

TEST_F(LoadedStateTest, WaitsForContinueOutsideTheTutorialAndGoesOnAtOnceInIt) {
    struct Case {
        RaceType type;
        bool sendContinue;
        const char* expected;
    };
    const Case cases[] = {
        {RaceType::FreeRide, false, "StateRaceLoaded_Activated"},
        {RaceType::FreeRide, true,
         "StateRaceLoaded_Activated StateRaceLoaded_Deactivated StateRaceIntro_Activated"},
        {RaceType::Endurance, true,
         "StateRaceLoaded_Activated StateRaceLoaded_Deactivated StateRaceIntro_Activated"},
        {RaceType::Tutorial, false,
         "StateRaceLoaded_Activated StateRaceLoaded_Deactivated StateRaceIntro_Activated"},
    };
    for (const Case& c : cases) {
        // The reset comes first and the context is set after it, so a case starts without the
        // states and subscriptions of the one before.
        ResetAll();
        race_detail::RaceMachine().context = &context;
        context.RaceType = c.type;
        MessageLog log;
        StateRaceLoaded::Activate();
        if (c.sendContinue) {
            Send(DataType::UI_Loading_Continue);
        }
        EXPECT_EQ(log.Joined(), c.expected) << RaceTypeName(c.type);
        // The intro runs in two cases: the tutorial, which needs no message, and any other kind
        // once continue was sent.
        EXPECT_EQ(StateRaceIntro::IsActive(), c.type == RaceType::Tutorial || c.sendContinue);
    }
}

TEST_F(LoadedStateTest, ActivatedWithItsRaceType) {
    context.RaceType = RaceType::TimeRace;
    // Starts as a different type from the one the race uses, so the check passes only if the
    // message was received and carried TimeRace.
    RaceType announced = RaceType::FreeRide;
    DataRouter::Subscribe(
        DataType::StateRaceLoaded_Activated,
        DataRouter::ObserverCallback::FromFunction(
            &announced,
            [&announced] { announced = DataRouter::GetData<RaceType>(DataType::StateRaceLoaded_Activated); },
            "Probe"));
    StateRaceLoaded::Activate();
    EXPECT_EQ(announced, RaceType::TimeRace);
}

// A later continue must not start a second intro, even when the tutorial's loaded state was entered
// inside a dispatch, where its subscription and unsubscription both wait for the dispatch to end.
TEST_F(LoadedStateTest, EnteredInsideADispatchLeavesNoLiveContinue) {
    for (RaceType type : {RaceType::Tutorial, RaceType::FreeRide}) {
        ResetAll();
        race_detail::RaceMachine().context = &context;
        context.RaceType = type;
        // This handler enters the loaded state while the restart message is still being delivered,
        // which is the situation under test.
        DataRouter::Subscribe(DataType::StateRaceRestart_Deactivated,
                              DataRouter::ObserverCallback::FromFunction(
                                  this, [] { StateRaceLoaded::Activate(); }, "RestartLeaves"));
        MessageLog log({DataType::StateRaceIntro_Activated});
        Send(DataType::StateRaceRestart_Deactivated);
        // In the tutorial the intro is already running, so both messages must do nothing. In free
        // ride the first one starts the intro and the second must do nothing. Either way the log
        // holds one activation.
        Send(DataType::UI_Loading_Continue);
        Send(DataType::UI_Loading_Continue);
        EXPECT_EQ(log.Joined(), "StateRaceIntro_Activated") << RaceTypeName(type);
    }
}

class IntroStateTest : public RacePlayFixture {};

TEST_F(IntroStateTest, RollInThenBlendThenPlay) {
    struct Case {
        float introDuration;
        int blendCount;  // custom blends of the menu transitions; the ninth is the intro's
        float blend;
        float blendAt;
        float playAt;
    };
    // With blend time B, the intro lasts D = max(introDuration, B), the blend starts at D - B and
    // play at D. Row one: D = 3, blend at 3 - 1 = 2. Row two: D = max(0.5, 1) = 1, blend at 0. A
    // missing blend counts as B = 0, so row four has both at 1.5.
    const Case cases[] = {
        {3.0f, 9, 1.0f, 2.0f, 3.0f},
        {0.5f, 9, 1.0f, 0.0f, 1.0f},  // shorter than the blend: no roll-in, the blend alone
        {2.0f, 9, 0.0f, 2.0f, 2.0f},
        {1.5f, 4, 1.0f, 1.5f, 1.5f},  // no intro blend: a cut after the whole duration
    };
    for (const Case& c : cases) {
        ResetAll();
        race_detail::RaceMachine().context = &context;
        AddPlayerCar();
        context.RaceSettings->IntroDuration = c.introDuration;
        context.MenuSettings->TransitionInOut.assign(static_cast<std::size_t>(c.blendCount), CameraBlend{});
        // Index 8 exists only when the list has at least nine entries; the case with four leaves
        // it out on purpose.
        if (c.blendCount > 8) {
            context.MenuSettings->TransitionInOut[8].time = c.blend;
        }
        engine::LogCapture capture;
        MessageLog log;
        const float start = engine::Time::time();
        StateRaceIntro::Activate();
        ASSERT_TRUE(RunUntil(log, "StateRacePlay_Activated")) << c.introDuration;
        // The tolerance of 0.05 s is two and a half frames of 0.02 s, as states change on whole
        // frames.
        EXPECT_NEAR(log.TimeOf("StateRaceIntro_CameraBlend") - start, c.blendAt, 0.05f) << c.introDuration;
        EXPECT_NEAR(log.TimeOf("StateRacePlay_Activated") - start, c.playAt, 0.05f) << c.introDuration;
        EXPECT_EQ(log.Joined(),
                  "StateRaceIntro_Activated StateRaceIntro_CameraBlend StateRaceIntro_Deactivated "
                  "StateRacePlay_Activated");
        // A missing intro blend is reported once, and the intro still goes on to play.
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), c.blendCount > 8 ? 0u : 1u) << c.introDuration;
        EXPECT_FALSE(StateRaceIntro::IsActive());
        EXPECT_TRUE(StateRacePlay::IsActive());
    }
}

TEST_F(IntroStateTest, CarRollsInCappedWithAutomaticGearsAndGetsItsOwnTopSpeedBack) {
    CarController& car = AddPlayerCar({4.0f, 0.0f, 10.0f});
    // The frame has to come before the next line, or the car's start would overwrite the 250 set
    // there.
    world.Frame();  // the car's start works out its own top speed
    car.CacheMaxSpeed = 250.0f;
    // The car is put in a parked state, disabled, kinematic and without control, so that the
    // checks after Activate show what the intro itself switches on.
    car.SetEnabled(false);
    car.Rigid->SetIsKinematic(true);
    car.canControl = false;
    // 36 km/h / 3.6 = 10 m/s, the z velocity expected below.
    context.RaceSettings->IntroStartVelocityKMH = 36;
    context.RaceSettings->IntroMaxVelocityKMH = 55;
    bool startedAtZero = false;
    // The flag is rewritten by each distance message, so the check at the end is about the last
    // one received.
    DataRouter::Subscribe(
        DataType::RaceDistance,
        DataRouter::ObserverCallback::FromFunction(
            &startedAtZero,
            [&startedAtZero] { startedAtZero = DataRouter::GetData<double>(DataType::RaceDistance) == 0.0; },
            "Probe"));

    StateRaceIntro::Activate();
    EXPECT_TRUE(car.enabled());
    EXPECT_FALSE(car.Rigid->isKinematic());
    EXPECT_NEAR(car.Rigid->velocity().z, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(car.maxspeed, 55.0f);
    EXPECT_TRUE(car.automaticGear);
    EXPECT_FALSE(car.canControl) << "control comes with play";

    MessageLog log;
    ASSERT_TRUE(RunUntil(log, "StateRacePlay_Activated"));
    // The cap of 55 is gone and the car has its cached 250 back.
    EXPECT_FLOAT_EQ(car.maxspeed, 250.0f);
    EXPECT_TRUE(startedAtZero);
    // Compared with where the car is when play begins, after the roll-in, and not with where it
    // was created. The height is left out.
    EXPECT_EQ(StateRace::StartPosition.x, car.transform().position().x);
    EXPECT_EQ(StateRace::StartPosition.z, car.transform().position().z);
    EXPECT_TRUE(car.canControl);
}

TEST_F(IntroStateTest, IntroCameraPointIsTheRoadBesideTheCar) {
    engine::LevelGenerator& generator = AddStraightRoad();
    const engine::SplineSample start = generator.segments().front()->Evaluate(0.3);
    // The car stands 0.5 above a point on the first segment, so that the road position under it is
    // known.
    AddPlayerCar(start.position + engine::Vector3(0.0f, 0.5f, 0.0f));
    context.RaceSettings->IntroCameraPositionShift = engine::Vector3(3.0f, 2.0f, 12.0f);
    StateRaceIntro::Activate();
    engine::SplineSample expected;
    // The point projected onto the road is the car's position moved by the shift's x and z. The
    // shift's height of 2 is left out, which is why y stays at the car's 0.5.
    ASSERT_TRUE(generator.Project(start.position + engine::Vector3(3.0f, 0.5f, 12.0f), expected));
    EXPECT_NEAR(engine::Vector3::Distance(StateRace::IntroRoadSample.position, expected.position), 0.0f,
                1e-3f);
    // The shift asks for 12 along z; the 11 leaves room for the projection to move the point a
    // little.
    EXPECT_GT(StateRace::IntroRoadSample.position.z, start.position.z + 11.0f)
        << "ahead of the car, on the road";
}

TEST_F(IntroStateTest, GhostIsShownAndPlayedFromTheIntroOn) {
    AddPlayerCar();
    engine::GameObject& object = engine::GameObject::Create("Ghost");
    object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    CarController& ghost = object.AddComponent<CarController>();
    // The ghost starts disabled on an inactive object, so both checks after Activate depend on the
    // intro switching it on.
    ghost.SetEnabled(false);
    object.SetActive(false);
    // The recording is empty, as the test asks whether playback starts and not what it plays. The
    // local pointer keeps the playback alive to the end of the test.
    auto playback = std::make_shared<ReplayCarPlayback>(ghost, std::make_shared<RaceReplayData>());
    context.GhostCar = engine::Ref<CarController>(&ghost);
    context.ReplayPlayback = engine::Ref<ReplayCarPlayback>(*playback);

    StateRaceIntro::Activate();
    EXPECT_TRUE(object.activeSelf());
    EXPECT_TRUE(ghost.enabled());
    EXPECT_TRUE(StateRace::IsGhostPlaying());
}

TEST_F(IntroStateTest, OpponentsStartFasterButAreHeldToTheIntroTopSpeedUntilPlay) {
    AddPlayerCar();
    context.RaceType = RaceType::OpponentRace;
    context.RaceSettings->IntroStartVelocityKMH = 36;
    context.RaceSettings->IntroMaxVelocityKMH = 70;
    context.RaceSettings->OpponentFirstStartSpeedCoef = 1.5f;
    engine::GameObject& object = engine::GameObject::Create("Opponent");
    object.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    CarController& opponent = object.AddComponent<CarController>();
    AICarController& ai = object.AddComponent<AICarController>();
    // Inactive like the ghost above, so that the intro has to show the opponent.
    object.SetActive(false);
    context.OpponentCars.emplace_back(&opponent);
    context.OpponentAIs.emplace_back(&ai);

    StateRaceIntro::Activate();
    EXPECT_TRUE(object.activeSelf());
    // 36 km/h times the coefficient 1.5 is 54 km/h, and 54 / 3.6 = 15 m/s.
    EXPECT_NEAR(opponent.Rigid->velocity().z, 15.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ai.maximumSpeed, 70.0f);
    EXPECT_TRUE(ai.limitSpeed);

    MessageLog log;
    ASSERT_TRUE(RunUntil(log, "StateRacePlay_Activated"));
    // The limit is dropped on entering play, so the opponent may then go beyond 70.
    EXPECT_FALSE(ai.limitSpeed);
}

// The tutorial's control choice: time eases to a standstill halfway through the intro, within
// 0.6 s of real time, and stays there until a valid scheme arrives; the intro cannot end before.
class TutorialControlsTest : public RacePlayFixture {
protected:
    TutorialControlsTest() {
        context.RaceType = RaceType::Tutorial;
        context.RaceSettings->IntroDuration = 4.0f;  // D = max(4, B = 1) = 4: ramp at 2 s over 0.6 s
        AddPlayerCar();
    }

    // Takes a plain number and not a Controls value, so tests can also send schemes that do not
    // exist.
    void SelectControls(int32_t scheme) {
        DataRouter::Publish(DataType::UI_Tutorial_ControlsSelected, scheme);
    }
};

TEST_F(TutorialControlsTest, TimeStandsStillUntilAValidSchemeArrives) {
    MessageLog log;
    StateRaceIntro::Activate();
    ASSERT_TRUE(RunUntil(log, "Tutorial_ControlsRequested"));
    const float requestedAt = log.TimeOf("Tutorial_ControlsRequested");
    EXPECT_GT(requestedAt, 2.0f);  // halfway through D, plus the game time of the eased ramp
    // The ramp takes 0.6 s of real time and game time runs slower during it, so the request comes
    // before 2 + 0.6 = 2.6 s, with 0.05 s to spare.
    EXPECT_LT(requestedAt, 2.65f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(TimeScaleControl::BaseScale(), 0.0f);
    EXPECT_TRUE(StateRaceIntro::WaitingForControls());

    engine::LogCapture capture;
    world.Frame(300);   // six seconds of real time
    // Both choices must be refused with an error and leave the intro waiting: 3 is a real scheme
    // that the tutorial does not offer, 7 is not one at all.
    SelectControls(3);  // the gamepad is no tutorial choice
    SelectControls(7);
    world.Frame(50);
    EXPECT_TRUE(capture.Has(engine::LogLevel::Error, "RaceIntro: unsupported tutorial control type Gamepad"));
    EXPECT_TRUE(capture.Has(engine::LogLevel::Error, "RaceIntro: unsupported tutorial control type 7"));
    EXPECT_FALSE(log.Has("UI_Settings_Controls"));
    EXPECT_FALSE(log.Has("StateRaceIntro_CameraBlend"));
    EXPECT_FALSE(log.Has("StateRacePlay_Activated"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    // Over 350 frames have passed, yet game time has hardly moved, which shows that the clock
    // stood still.
    EXPECT_LT(engine::Time::time(), requestedAt + 0.05f);

    SelectControls(1);
    EXPECT_FALSE(StateRaceIntro::WaitingForControls());
    EXPECT_EQ(context.PlayerCar->controls, Controls::Analog);
    ASSERT_TRUE(RunUntil(log, "StateRacePlay_Activated"));
    // The blend comes after the choice, so the wait holds back the rest of the intro and does not
    // run beside it.
    EXPECT_EQ(log.Joined(),
              "StateRaceIntro_Activated Tutorial_ControlsRequested UI_Settings_Controls "
              "StateRaceIntro_CameraBlend StateRaceIntro_Deactivated StateRacePlay_Activated");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // The physics step has to return together with the time scale, as the ramp shrinks both.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(StateRaceIntro::SlowDownActive());
}

TEST_F(TutorialControlsTest, RampIsSmoothAndKeepsPhysicsAtItsRealTimeRate) {
    // Read before the intro starts, as the ramp changes this value.
    const float savedStep = engine::Time::fixedDeltaTime();
    StateRaceIntro::Activate();
    MessageLog log({DataType::Tutorial_ControlsRequested});
    float previous = 1.0f;
    int rampFrames = 0;
    while (!log.Has("Tutorial_ControlsRequested") && rampFrames < 400) {
        world.Frame();
        const float scale = engine::Time::timeScale();
        // Time may only slow down during the ramp; the small margin allows for float rounding.
        EXPECT_LE(scale, previous + 1e-6f);
        // Frames at full speed and at standstill are left out, so the count covers the ramp alone.
        if (scale < 1.0f && scale > 0.0f) {
            ++rampFrames;
            // The fixed step shrinks with the time scale: at half speed 0.02 becomes 0.01, which
            // keeps the number of physics steps per real second the same.
            EXPECT_NEAR(engine::Time::fixedDeltaTime(), savedStep * scale, 1e-6f);
        }
        previous = scale;
    }
    EXPECT_GE(rampFrames, 20);  // eased, not cut: 0.6 s of 0.02 s frames
    // 0.6 / 0.02 = 30 frames, with one more allowed for where the ramp falls between frames.
    EXPECT_LE(rampFrames, 31);
}

TEST_F(TutorialControlsTest, ChoiceBeforeTheRequestIsIgnored) {
    MessageLog log;
    StateRaceIntro::Activate();
    // Ten frames are 0.2 s, well before the request at about 2 s.
    world.Frame(10);
    SelectControls(2);
    EXPECT_FALSE(log.Has("UI_Settings_Controls"));
    ASSERT_TRUE(RunUntil(log, "Tutorial_ControlsRequested"));
    // The early choice is not kept for later either: once the request is out, the intro still
    // waits for a new one.
    EXPECT_TRUE(StateRaceIntro::WaitingForControls());
}

}  // namespace
}  // namespace zephrin
