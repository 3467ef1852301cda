/*
 * Builds a small generated road whose segments each carry a hidden gate, then sends race state
 * messages and checks which gate is shown, where it stands and when it is hidden again. The placer
 * is static: it gets the context once through Initialize and reads the race type, goal and road
 * from it when a loading message arrives. A goal past the end of the road stays pending until its
 * segment is built. The last tests cover the warm-up, which draws a gate once ahead of time and
 * must leave the scene as it was.
 */
#include "race/scoring/FinishGatePlacer.h"

#include "camera/CamManager.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/GameLayers.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "race/scoring/FinishGateWarmup.h"
#include "race/scoring/FinishLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zephrin {
namespace {

using engine::Vector3;

/// A road of straight segments about 50 m long whose template carries an inactive "Finish" gate
/// (trigger box, finish line and a drawn mesh), with the placer initialised on the context.
class FinishGatePlacerTest : public ::testing::Test {
protected:
    // Router and placer keep static state, so both are cleared before anything is set up. TaskHost
    // goes into the context before Initialize receives it.
    FinishGatePlacerTest() {
        DataRouter::ResetForTests();
        FinishGatePlacer::ResetForTests();
        hostObject = &engine::GameObject::Create("Host");
        context.TaskHost = engine::Ref<engine::Component>(hostObject->AddComponent<engine::CallRecorder>("Host", false));
        FinishGatePlacer::Initialize(context);
    }
    ~FinishGatePlacerTest() override {
        // This runs before the fixture's members are destroyed, so the static placer is reset
        // while the context it was given still exists.
        FinishGatePlacer::ResetForTests();
        DataRouter::ResetForTests();
    }

    // Builds the segment template, hands the generator to the context and returns once the road is
    // ready. generateAhead sets how far the road is built at first and maxSegments how many
    // segments are kept, so a test that adds up lengths from the start needs a large maxSegments.
    engine::LevelGenerator& AddRoad(int generateAhead = 3, int maxSegments = 6) {
        auto& generator = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        generator.generateAhead = generateAhead;
        generator.activeAhead = 2;
        generator.maxSegments = maxSegments;
        generator.emergencyTriggerAhead = 0;
        generator.SetSharedPathGenerator(std::make_shared<engine::ArcPathGenerator>());
        engine::GameObject& prefab = engine::GameObject::CreateTemplate("Straight");
        engine::GameObject& finish = engine::GameObject::Create("Finish", prefab.transform());
        auto& box = finish.AddComponent<engine::BoxCollider>();
        box.SetIsTrigger(true);
        box.SetSize(Vector3(8.0f, 4.0f, 1.0f));
        finish.AddComponent<FinishLine>();
        engine::GameObject& arch = engine::GameObject::Create("Arch", finish.transform());
        auto mesh = std::make_shared<engine::Mesh>();
        // Two opposite corners are enough to give the arch a size; the box runs from (-4, 0, -0.5)
        // to (4, 6, 0.5).
        mesh->SetVertices({Vector3(-4.0f, 0.0f, -0.5f), Vector3(4.0f, 6.0f, 0.5f)});
        arch.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
        arch.AddComponent<engine::MeshRenderer>();
        // The gate is switched off in the template, so a segment starts with it hidden and an
        // active one is the placer's doing.
        finish.SetActive(false);
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        segment.length = 50.0f;
        segment.width = 8.0f;
        segment.lanes = {{-2.0f, 1}, {2.0f, 1}};
        segment.prefab = engine::Ref<engine::GameObject>(prefab);
        sequence.templates.push_back(segment);
        generator.sequences.push_back(sequence);
        context.LevelGenerator = engine::Ref<engine::LevelGenerator>(generator);
        generator.StartGeneration();
        RunUntilReady(generator);
        return generator;
    }

    // A fatal gtest assertion needs a function returning void, which AddRoad is not. On failure it
    // leaves only this helper, and the calling test runs on. The 100 frames keep a road that never
    // gets ready from hanging the test.
    void RunUntilReady(engine::LevelGenerator& generator) {
        for (int i = 0; i < 100 && !generator.ready(); ++i) {
            world.Frame();
        }
        ASSERT_TRUE(generator.ready());
    }

    /// A single-player race of that goal starts loading.
    void LoadSinglePlayer(int32_t goal) {
        context.RaceType = RaceType::SinglePlayer;
        context.SelectedSinglePlayerData = std::make_shared<SinglePlayerData>();
        context.SelectedSinglePlayerData->GoalDistance = goal;
        // The goal has to be in the context before this message, because the placer reads it while
        // the message is being delivered; tests check the gate right afterwards without a frame.
        Send(DataType::StateRaceLoading_Activated);
    }

    static void Send(DataType key) { DataRouter::Publish(key, int32_t{0}); }

    static engine::GameObject* FinishOf(const engine::LevelSegment& segment) {
        return FinishGateWarmup::FinishOf(segment);
    }

    /// The segment position and fraction the gate stands at.
    void ExpectGateAt(const engine::LevelGenerator& generator, int position, double fraction) {
        engine::GameObject* gate = FinishGatePlacer::Gate();
        ASSERT_NE(gate, nullptr);
        const engine::LevelSegment& segment = *generator.GetSegment(position);
        EXPECT_EQ(gate, FinishOf(segment));
        EXPECT_TRUE(gate->activeInHierarchy());
        EXPECT_NEAR(FinishGatePlacer::Fraction(), fraction, 1e-4);
        // The placer's own fraction is used here, not the expected one. The tolerance of 1e-4 on a
        // 50 m segment allows 5 mm, more than the 1 mm accepted for the position.
        const Vector3 expected = segment.Evaluate(FinishGatePlacer::Fraction()).position;
        EXPECT_LT(Vector3::Distance(gate->transform().position(), expected), 1e-3f);
    }

    engine::TestWorld world;
    GameContext context;
    engine::GameObject* hostObject = nullptr;
};

TEST_F(FinishGatePlacerTest, TheGateStandsOnTheSegmentHoldingTheGoalAtTheGoalsFraction) {
    engine::LevelGenerator& generator = AddRoad();
    const double first = generator.GetSegment(0)->length();
    const double second = generator.GetSegment(1)->length();
    struct Case {
        int32_t goal;
        int position;
        double fraction;
    };
    // The fraction is 1 - (segment end - goal) / segment length. With segments of exactly 50 m, a
    // goal of 75 would fall on the second one at 1 - (100 - 75) / 50 = 0.5. The real lengths are
    // measured above because they are only about 50 m.
    const Case cases[] = {
        {0, 0, 0.0},
        {static_cast<int32_t>(first), 0, 1.0 - (first - static_cast<int32_t>(first)) / first},
        {static_cast<int32_t>(first + second * 0.5), 1,
         1.0 - (first + second - static_cast<int32_t>(first + second * 0.5)) / second},
        {static_cast<int32_t>(first + second), 1, 1.0 - (first + second - static_cast<int32_t>(first + second)) / second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        Send(DataType::StateRaceEnd_Activated);
        LoadSinglePlayer(c.goal);
        EXPECT_EQ(FinishGatePlacer::GoalDistance(), c.goal);
        ExpectGateAt(generator, c.position, c.fraction);
    }
    EXPECT_NEAR(FinishGatePlacer::Fraction(), 1.0, 1e-3) << "a goal at a segment's end is its fraction 1";
}

TEST_F(FinishGatePlacerTest, AGoalBeyondTheBuiltRoadWaitsForItsSegmentAndAFinishedRaceStopsWaiting) {
    engine::LevelGenerator& generator = AddRoad(3, 60);  // no segment is dropped behind
    const int32_t goal = 320;
    LoadSinglePlayer(goal);
    EXPECT_EQ(FinishGatePlacer::Gate(), nullptr);
    // Adding up the built road proves that the goal really lies beyond it, so the missing gate
    // above means waiting.
    double measured = 0.0;
    for (engine::LevelSegment* segment : generator.segments()) {
        measured += segment->length();
    }
    ASSERT_LT(measured, goal);
    for (int i = 0; i < 20 && FinishGatePlacer::Gate() == nullptr; ++i) {
        // Entering the last segment makes the generator build further ahead, as a car driving
        // there would.
        generator.segments().back()->Enter();
        world.Frame();
    }
    engine::GameObject* gate = FinishGatePlacer::Gate();
    ASSERT_NE(gate, nullptr);
    double before = 0.0;
    // Since nothing is dropped behind, the lengths before the holder add up to its start on the
    // road. At about 50 m each, 320 falls on the seventh segment: 300 before it plus 0.4 * 50.
    const engine::LevelSegment* holder = nullptr;
    for (engine::LevelSegment* segment : generator.segments()) {
        if (FinishOf(*segment) == gate) {
            holder = segment;
            break;
        }
        before += segment->length();
    }
    ASSERT_NE(holder, nullptr);
    const engine::Ref<engine::GameObject> firstGate(*gate);
    EXPECT_NEAR(before + FinishGatePlacer::Fraction() * holder->length(), goal, 0.05)
        << "the gate is at the goal's distance along the road";

    Send(DataType::StateRaceEnd_Activated);
    LoadSinglePlayer(goal + 500);
    // The finish arrives while the goal at 820 is still waiting for its segment. Building on
    // afterwards must not bring the gate up, so the message has to cancel the wait and not just
    // hide a gate.
    Send(DataType::StateRacePostFinish_Activated);
    for (int i = 0; i < 20; ++i) {
        generator.segments().back()->Enter();
        world.Frame();
    }
    EXPECT_EQ(FinishGatePlacer::Gate(), nullptr) << "a race finished before its goal's segment shows no gate";
    ASSERT_TRUE(firstGate);
    EXPECT_FALSE(firstGate->activeSelf()) << "the first race's gate was hidden";
}

TEST_F(FinishGatePlacerTest, OnlyRacesWithAGoalShowAGateAndARoadLevelGoalStandsInForMinusOne) {
    engine::LevelGenerator& generator = AddRoad();
    context.GlobalMapParams.freeRideLevel = std::make_shared<FreeRideGMData>();
    context.GlobalMapParams.freeRideLevel->GoalDistance = 60;
    context.SelectedOpponentRaceData = std::make_shared<OpponentRaceData>();
    context.SelectedOpponentRaceData->GoalDistance = -1;
    context.SelectedTandemData = std::make_shared<TandemData>();
    context.SelectedTandemData->GoalDistance = 30;
    context.SelectedTimeRaceData = std::make_shared<TimeRaceData>();
    context.SelectedTimeRaceData->GoalDistance = 90;
    struct Case {
        RaceType type;
        int32_t goal;
        bool gate;
    };
    // The opponent race has a goal of -1 and therefore takes the 60 of freeRideLevel. The types
    // without a gate report 0, but 0 alone does not mean no gate: a single-player race with goal 0
    // shows one at the road's start.
    const Case cases[] = {
        {RaceType::OpponentRace, 60, true}, {RaceType::Tandem, 30, true},    {RaceType::TimeRace, 90, true},
        {RaceType::FreeRideGM, 60, true},   {RaceType::FreeRide, 0, false},  {RaceType::Endurance, 0, false},
        {RaceType::Tutorial, 0, false},     {RaceType::FreeRideNew, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(RaceTypeName(c.type));
        // Leaving the previous race first clears its gate, so a row without a goal cannot pass or
        // fail on what the row before it left behind.
        Send(DataType::StateRaceExiting_Activated);
        context.RaceType = c.type;
        Send(DataType::StateRaceLoading_Activated);
        EXPECT_EQ(FinishGatePlacer::GoalDistance(), c.goal);
        EXPECT_EQ(FinishGatePlacer::Gate() != nullptr, c.gate);
    }
    (void)generator;

    // The capture has to exist before the message is sent, because the error is logged during
    // delivery.
    engine::LogCapture log;
    context.RaceType = RaceType::Tandem;
    context.SelectedTandemData = nullptr;
    Send(DataType::StateRaceLoading_Activated);
    EXPECT_EQ(FinishGatePlacer::Gate(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "FinishGatePlacer"));
}

TEST_F(FinishGatePlacerTest, ARestartHidesTheGateAndShowsItAgainOnTheRebuiltRoad) {
    engine::LevelGenerator& generator = AddRoad();
    LoadSinglePlayer(75);
    engine::GameObject* gate = FinishGatePlacer::Gate();
    ASSERT_NE(gate, nullptr);

    Send(DataType::StateRaceRestart_Activated);
    EXPECT_EQ(FinishGatePlacer::Gate(), nullptr);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_FALSE(FinishGatePlacer::Hidden()) << "re-armed for the restarted race";
    // The restart message comes before the road is cleared, and the goal's segment still exists
    // during these frames. Showing a gate now would put it on a segment about to go away.
    world.Frame(2);
    EXPECT_EQ(FinishGatePlacer::Gate(), nullptr) << "never on the old road, which is about to be cleared";

    generator.StartClear();
    generator.StartGeneration();
    RunUntilReady(generator);
    // The goal of 75 lands on the second segment of the new road too, near its middle.
    ExpectGateAt(generator, 1, 1.0 - (generator.GetSegment(0)->length() + generator.GetSegment(1)->length() - 75.0) /
                                         generator.GetSegment(1)->length());

    for (DataType hide : {DataType::StateRacePostFinish_Activated, DataType::StateRaceEnd_Activated,
                          DataType::Race_ReplayLoad_Start}) {
        SCOPED_TRACE(DataTypeName(hide));
        // Each round ends the race and loads it again, so a visible gate is there for the next
        // message to hide.
        Send(DataType::StateRaceEnd_Activated);
        LoadSinglePlayer(75);
        engine::GameObject* shown = FinishGatePlacer::Gate();
        ASSERT_NE(shown, nullptr);
        Send(hide);
        EXPECT_EQ(FinishGatePlacer::Gate(), nullptr);
        EXPECT_FALSE(shown->activeSelf());
    }
}

TEST_F(FinishGatePlacerTest, TheWarmUpRendersAGateOnceAndPutsEverythingBack) {
    engine::LevelGenerator& generator = AddRoad();
    auto& director = engine::GameObject::Create("Director").AddComponent<CamManager>();
    director.Cam->allowHDR = true;
    context.CamManager = engine::Ref<CamManager>(director);
    LoadSinglePlayer(75);  // the gate stands on the second segment; the warm-up draws the first one's
    engine::GameObject* held = FinishGatePlacer::Gate();
    ASSERT_NE(held, nullptr);
    engine::GameObject& finish = *FinishOf(*generator.GetSegment(0));
    ASSERT_NE(&finish, held);
    engine::GameObject& arch = finish.transform().GetChild(0).gameObject();
    // The layer and position differ from their defaults, so a warm-up that resets them instead of
    // restoring them would be caught.
    arch.SetLayer(3);
    finish.transform().SetLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    const engine::Quaternion rotation = finish.transform().localRotation();

    engine::TaskHandle warmUp = hostObject->GetComponent<engine::CallRecorder>()->StartTask(
        FinishGatePlacer::PreloadGraphics(), "warm-up");
    // StartTask runs the task up to its first wait. The render and the clean-up are therefore
    // already done here, and the checks below see the restored scene before any frame has passed.
    EXPECT_TRUE(warmUp.IsRunning()) << "it waits one frame after the render";
    EXPECT_FALSE(finish.activeSelf());
    EXPECT_EQ(finish.transform().localPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(finish.transform().localRotation(), rotation);
    EXPECT_EQ(arch.layer(), 3);
    EXPECT_EQ(FinishGatePlacer::Gate(), held);
    EXPECT_TRUE(held->activeSelf());
    EXPECT_EQ(engine::GameObject::Find(FinishGateWarmup::kCameraName), nullptr);
    world.Frame();
    EXPECT_FALSE(warmUp.IsRunning());

    engine::Ref<engine::GameObject> none;
    // The callback switches the gate on for the shot, and RenderOnce itself must switch it off
    // again. One renderer is counted because the arch is the only drawn child, and hdr follows the
    // director's camera.
    const auto shot = FinishGateWarmup::RenderOnce(
        finish, *director.Cam, [&finish] { finish.SetActive(true); }, none);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->renderers, 1);
    EXPECT_TRUE(shot->hdr);
    EXPECT_FALSE(finish.activeSelf());

    arch.GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    EXPECT_FALSE(FinishGateWarmup::RenderOnce(finish, *director.Cam, [&finish] { finish.SetActive(true); }, none))
        << "nothing to draw, no render";
}

TEST_F(FinishGatePlacerTest, NoCameraNoGoalOrAHiddenGateSkipsTheWarmUp) {
    AddRoad();
    auto& host = *hostObject->GetComponent<engine::CallRecorder>();
    LoadSinglePlayer(75);
    // A task that is not running right after its start has returned without waiting, which is how
    // a skipped warm-up shows.
    EXPECT_FALSE(host.StartTask(FinishGatePlacer::PreloadGraphics()).IsRunning()) << "no camera director";

    auto& director = engine::GameObject::Create("Director").AddComponent<CamManager>();
    context.CamManager = engine::Ref<CamManager>(director);
    context.RaceType = RaceType::Endurance;
    Send(DataType::StateRaceLoading_Activated);
    EXPECT_FALSE(host.StartTask(FinishGatePlacer::PreloadGraphics()).IsRunning()) << "no goal";
    LoadSinglePlayer(75);
    Send(DataType::Race_ReplayLoad_Start);
    EXPECT_FALSE(host.StartTask(FinishGatePlacer::PreloadGraphics()).IsRunning()) << "hidden";
    // Loading a race lifts the hidden state, and with camera, goal and gate all present the
    // warm-up finally runs. This shows that the skips above came from the missing condition.
    LoadSinglePlayer(75);
    EXPECT_TRUE(host.StartTask(FinishGatePlacer::PreloadGraphics()).IsRunning());
}

TEST(FinishGateWarmup, TheCameraStandsBehindTheGateFarEnoughToSeeTheWholeBox) {
    engine::Camera main;
    main.allowHDR = false;
    main.allowMSAA = true;
    const Vector3 forward(0.0f, 0.0f, 1.0f);
    const auto shot = FinishGateWarmup::Frame(engine::Bounds(Vector3(0.0f, 3.0f, 100.0f), Vector3(6.0f, 8.0f, 0.0f)),
                                              forward, engine::Quaternion::identity, main, 4);
    // r is about 10.83, so the camera stands at z = 89.17, behind the gate against its forward
    // direction. The planes lie at r - 1.5 * 5 = 3.33 and r + 2.5 * 5 = 23.33, which keeps the
    // whole box between them.
    const float r = 5.0f / 0.57735026f * 1.25f;  // the extents (3, 4, 0) are 5 m long
    EXPECT_NEAR(shot.position.z, 100.0f - r, 1e-3f);
    EXPECT_NEAR(shot.position.y, 3.0f, 1e-5f);
    EXPECT_NEAR(shot.nearPlane, r - 7.5f, 1e-3f);
    EXPECT_NEAR(shot.farPlane, r + 12.5f, 1e-3f);
    EXPECT_EQ(shot.antiAliasing, 4);
    EXPECT_FALSE(shot.hdr);

    const auto tiny = FinishGateWarmup::Frame(engine::Bounds(Vector3::zero, Vector3(0.1f, 0.1f, 0.1f)), forward,
                                              engine::Quaternion::identity, main, 1);
    // The half size of this box is only about 0.09 long. Counted as 1, it gives 2.165 - 1.5 =
    // 0.665, so the near plane stays in front of the camera.
    EXPECT_NEAR(tiny.nearPlane, 1.0f / 0.57735026f * 1.25f - 1.5f, 1e-4f) << "a box under 1 m counts as 1 m";
    EXPECT_EQ(tiny.antiAliasing, 1);
    main.allowMSAA = false;
    // With MSAA off on the main camera, the requested 8 samples drop to 1.
    EXPECT_EQ(FinishGateWarmup::Frame(engine::Bounds(), forward, engine::Quaternion::identity, main, 8).antiAliasing, 1);
}

}  // namespace
}  // namespace zephrin
