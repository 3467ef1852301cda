/*
 * Drives the static TrafficController through the messages and segment events it listens to, then
 * reads back its ranges, pools, counters and live vehicles. Most tests load a free ride, enter a
 * road segment and look at which runners appeared where. The order of messages matters: loading
 * sets the lanes and range and warms the pools, entering segments spawns, a restart pools the
 * vehicles, and leaving the menu destroys them. After a restart the segments have to be announced
 * again before entering one has an effect. The controller's state is static, so a test that needs
 * a fresh one resets it and runs Initialize again.
 */
#include "tests/world/traffic/TrafficTestRoad.h"

#include "data/settings/SettingsController.h"
#include "engine/random/Random.h"

#include <algorithm>
#include <set>

namespace zephrin::testing {
namespace {

class TrafficControllerTest : public TrafficTestRoad {};

// Needs no road or fixture, since ScaleCountRange works on the two numbers it is given and changes
// them in place.
TEST(TrafficCountRange, GlobalMapMultiplierScalesTheRangeAndDividesANegativeMinimum) {
    struct Case {
        int32_t min, max;
        float multiplier;
        int32_t scaledMin, scaledMax;
    };
    // A positive end is multiplied and cut to a whole number: 5 x 0.7 = 3.5 becomes 3. A negative
    // minimum is divided, because draws below zero stand for empty lanes and more traffic should
    // mean fewer of them: -2 becomes -1 at 2.0 and -4 at 0.5. A multiplier of 0 gives 0 to 0 even
    // for a minimum of -3, so that case must not reach the division.
    for (const Case& c : {Case{-2, 5, 2.0f, -1, 10}, Case{-2, 5, 0.5f, -4, 2}, Case{3, 7, 0.0f, 0, 0},
                          Case{3, 5, 0.7f, 2, 3}, Case{-3, 4, 0.0f, 0, 0}, Case{2, 5, 1.0f, 2, 5}}) {
        int32_t min = c.min, max = c.max;
        TrafficController::ScaleCountRange(min, max, c.multiplier);
        EXPECT_EQ(min, c.scaledMin) << c.min << " x " << c.multiplier;
        EXPECT_EQ(max, c.scaledMax) << c.max << " x " << c.multiplier;
    }
}

TEST_F(TrafficControllerTest, InitialisationMakesTheCounterPoolOverTenFramesThenListens) {
    // Starts from a cleared controller so that the frames counted below belong to this task alone.
    TrafficController::ResetForTests();
    engine::TaskHandle task = host->StartTask(TrafficController::Initialize(context));
    // The pool of 300 counters is spread over frames, about 30 a frame. The ninth frame must leave
    // the task running and the tenth must finish it, which pins the length from both sides.
    world.Frame(9);
    EXPECT_TRUE(task.IsRunning());
    world.Frame();
    EXPECT_FALSE(task.IsRunning());
    EXPECT_EQ(TrafficController::IdleCounterCount(), 300);
    // Loading a ride right after the task ends shows that the subscriptions are in place by then.
    LoadFreeRide(Traffic1({Lane(1, {0.5f}, {"Sedan"})}), 1, 1);
    EXPECT_TRUE(TrafficController::TrafficActive()) << "the loading messages are heard";
}

TEST_F(TrafficControllerTest, RaceKindsWithoutTrafficSpawnNothing) {
    for (RaceType type : {RaceType::Tandem, RaceType::TimeRace}) {
        context.RaceType = type;
        // The free ride record is complete and would give traffic, so the race kind is the one
        // reason left for nothing being loaded.
        context.SelectedFreeRideData = std::make_shared<FreeRideData>();
        context.SelectedFreeRideData->Traffic = Traffic1({Lane(1, {0.5f}, {"Sedan"})});
        context.SelectedFreeRideData->TrafficRandomMax = 3;
        Send(DataType::StateRaceLoading_Activated);
        EXPECT_FALSE(TrafficController::TrafficActive());
        EXPECT_EQ(TrafficController::randomMax(), 0);
        EXPECT_EQ(TrafficController::PooledTemplateCount(), 0) << "nothing warmed up";
    }
    BuildRoad();
    // The intro message fills the first segments in other race kinds; here it finds no lanes to
    // fill.
    Send(DataType::StateRaceIntro_Activated);
    EXPECT_TRUE(Live().empty());
}

TEST_F(TrafficControllerTest, RaceOnAMapRoadTakesTheRoadsValuesWhereItsRecordSaysMinusOne) {
    // The road and the race are merged field by field, not record by record. The minimum of -1
    // becomes the road's 2, the race's own maximum of 3 beats the road's 5, and the speed of -1
    // becomes 18, which gives a range of 2 to 3. Lanes and offsets come from the road.
    auto road = std::make_shared<FreeRideGMData>();
    road->Traffic = Traffic1({Lane(1, {0.5f}, {"Sedan"})});
    road->TrafficRandomMin = 2;
    road->TrafficRandomMax = 5;
    road->TrafficSpeed = 18;
    road->PassingLanesOffsets = {1.8f};
    context.GlobalMapParams.freeRideLevel = road;
    auto race = std::make_shared<SinglePlayerData>();
    race->TrafficRandomMin = -1;
    race->TrafficRandomMax = 3;
    race->TrafficSpeed = -1;
    context.SelectedSinglePlayerData = race;
    context.RaceType = RaceType::SinglePlayer;
    Send(DataType::StateRaceLoading_Activated);
    EXPECT_EQ(TrafficController::randomMin(), 2);
    EXPECT_EQ(TrafficController::randomMax(), 3);
    EXPECT_FLOAT_EQ(TrafficController::GetTrafficSpeed(), 18.0f);
    EXPECT_TRUE(TrafficController::TrafficActive());
    EXPECT_EQ(TrafficController::LaneOffsets(), (std::vector<float>{1.8f}));
}

TEST_F(TrafficControllerTest, MapRoadsScaleTheirCountsByTheUsersMultiplierButStayActiveOnTheLevelsMaximum) {
    auto road = std::make_shared<FreeRideGMData>();
    road->Traffic = Traffic1({Lane(1, {0.5f}, {"Sedan"})});
    road->TrafficRandomMin = 2;
    road->TrafficRandomMax = 5;
    road->TrafficSpeed = 18;
    context.GlobalMapParams.freeRideLevel = road;
    context.RaceType = RaceType::FreeRideGM;
    Send(DataType::StateRaceLoading_Activated);
    // The expected range goes through the same scaling with the user's current multiplier, so the
    // test holds whatever that setting is. Activity is checked apart from the range, because a
    // multiplier of 0 would scale the maximum to 0 while the level itself still has traffic.
    int32_t min = 2, max = 5;
    TrafficController::ScaleCountRange(min, max, SettingsController::MultTrafficGM());
    EXPECT_EQ(TrafficController::randomMin(), min);
    EXPECT_EQ(TrafficController::randomMax(), max);
    EXPECT_TRUE(TrafficController::TrafficActive());
}

TEST_F(TrafficControllerTest, SpawnsDistinctNamesAtDistinctPercentsWithinTheRandomRange) {
    // The range allows 5, but three names can give at most 3 different vehicles, so draws of 3, 4
    // and 5 end up the same. The four percents leave one unused even then.
    LoadFreeRide(Traffic1({Lane(1, {0.1f, 0.35f, 0.6f, 0.85f}, {"Sedan", "Hatch", "Van"})}), 2, 5);
    EXPECT_EQ(TrafficController::PooledTemplateCount(), 3) << "one vehicle warmed per name";
    Send(DataType::StateRaceIntro_Activated);
    std::vector<TrafficLaneRunner*> first = LiveOn(Segment(1));
    for (int32_t index = 1; index <= 6; ++index) {
        Segment(index).Enter();
    }
    // The intro fills segment 1; entering 1 again changes nothing, entering 2..6 fills 3..7.
    EXPECT_TRUE(LiveOn(Segment(2)).empty());
    for (int32_t index : {1, 3, 4, 5, 6, 7}) {
        std::vector<TrafficLaneRunner*> on = LiveOn(Segment(index));
        ASSERT_GE(on.size(), 2u) << "segment " << index;
        ASSERT_LE(on.size(), 3u) << "no more than the three names";
        // Sets drop duplicates, so a set as large as the list of runners proves that no name or
        // percent was used twice on the segment.
        std::set<std::string> names;
        std::set<double> percents;
        for (TrafficLaneRunner* runner : on) {
            names.insert(runner->prefabName);
            percents.insert(runner->startPercent);
            EXPECT_FLOAT_EQ(runner->followSpeed, 17.0f);
            EXPECT_EQ(runner->startLane, 0);
        }
        EXPECT_EQ(names.size(), on.size()) << "each name once";
        EXPECT_EQ(percents.size(), on.size()) << "each percent at most once";
    }
    EXPECT_FALSE(first.empty());
}

TEST_F(TrafficControllerTest, WithoutARandomRangeEveryListedVehicleSpawnsAndAMenuCapOfZeroSpawnsNone) {
    LoadFreeRide(Traffic1({Lane(1, {0.2f, 0.7f}, {"Sedan", "Van"}), Lane(-1, {0.5f}, {"Truck"})}), 0, 0);
    EXPECT_FALSE(TrafficController::TrafficActive());
    Send(DataType::StateRaceIntro_Activated);
    EXPECT_TRUE(Live().empty()) << "a maximum of 0 means no traffic in a race";

    // The second half plays a game start, which needs a controller that has not seen a race.
    TrafficController::ResetForTests();
    host->StartTask(TrafficController::Initialize(context));
    // Counter making takes ten frames; one more makes sure the controller is listening before the
    // messages below are sent.
    world.Frame(11);
    context.MenuSettings->TrafficRandomMax = 0;
    context.TrafficData = Traffic1({Lane(1, {0.2f, 0.7f}, {"Sedan", "Van"})});
    context.TrafficRandomMax = 4;
    // The flag tells whether the menu follows a race. With false the traffic comes later, from the
    // context, when the settings message arrives.
    DataRouter::Publish(DataType::StateMenuLoading_Activated, false);
    Send(DataType::StateMenuLoading_TrafficSettingsSet);
    Segment(2).Enter();
    EXPECT_TRUE(Live().empty()) << "the menu's maximum of 0 caps the road's";
}

TEST_F(TrafficControllerTest, TheMenuAfterARaceCapsTheRacesCountsAndAtGameStartTakesTheMenuMaximum) {
    // The race's range of 3 to 6 and the menu's 1 to 4 are joined end by end with the smaller
    // value winning, so the menu after a race gets 1 to 4.
    LoadFreeRide(Traffic1({Lane(1, {0.5f}, {"Sedan"})}), 3, 6);
    context.MenuSettings->TrafficRandomMin = 1;
    context.MenuSettings->TrafficRandomMax = 4;
    DataRouter::Publish(DataType::StateMenuLoading_Activated, true);
    EXPECT_EQ(TrafficController::randomMin(), 1);
    EXPECT_EQ(TrafficController::randomMax(), 4);

    // Leaving the menu drops the race's traffic. Without it the settings message further down
    // would find traffic still set and log the error checked at the end.
    Send(DataType::StateMenuExiting_Activated);
    DataRouter::Publish(DataType::StateMenuLoading_Activated, false);
    EXPECT_EQ(TrafficController::randomMin(), 1) << "the minimum is left as it was";
    EXPECT_EQ(TrafficController::randomMax(), 4);
    context.TrafficData = Traffic1({Lane(1, {0.5f}, {"Sedan"})});
    context.TrafficRandomMin = 0;
    context.TrafficRandomMax = 2;
    context.MenuSettings->TrafficSpeed = 9;
    // The garage road's 0 to 2 lies below the menu's 1 to 4 at both ends, so it stays as it is.
    // The speed comes from the menu settings, and the road's vehicle is warmed at once.
    Send(DataType::StateMenuLoading_TrafficSettingsSet);
    EXPECT_EQ(TrafficController::randomMin(), 0);
    EXPECT_EQ(TrafficController::randomMax(), 2);
    EXPECT_FLOAT_EQ(TrafficController::GetTrafficSpeed(), 9.0f);
    EXPECT_EQ(TrafficController::PooledCount("Sedan"), 1);

    // Capturing starts after the first settings message, so the error found can only come from the
    // repeated one, which meets traffic that is already set.
    engine::LogCapture log;
    Send(DataType::StateMenuLoading_TrafficSettingsSet);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "TrafficController.TrafficSettingsSet: traffic != null."));
}

// The garage after the tutorial opens as after a fresh launch: the tutorial's traffic goes, the
// garage road's comes, and nothing is logged as wrong.
TEST_F(TrafficControllerTest, TheGarageAfterTheTutorialTakesItsOwnTrafficInsteadOfTheTutorials) {
    LoadFreeRide(Traffic1({Lane(1, {0.5f}, {"Sedan"})}), 3, 6);
    // The race kind is changed after the ride was loaded, so its traffic is still held when the
    // menu loads with false. The controller has to let go of it there, or the settings message
    // would end in the error checked below.
    context.RaceType = RaceType::Tutorial;
    context.MenuSettings->TrafficRandomMax = 2;
    DataRouter::Publish(DataType::StateMenuLoading_Activated, false);
    context.TrafficData = Traffic1({Lane(1, {0.5f}, {"Hatch"})});
    context.TrafficRandomMin = 0;
    context.TrafficRandomMax = 2;
    engine::LogCapture log;
    Send(DataType::StateMenuLoading_TrafficSettingsSet);
    EXPECT_FALSE(log.Has(engine::LogLevel::Error, "TrafficController.TrafficSettingsSet: traffic != null."));
    // The empty Sedan queue shows that the old pool was dropped together with the old lanes, not
    // just added to.
    EXPECT_EQ(TrafficController::PooledCount("Sedan"), 0);
    EXPECT_EQ(TrafficController::PooledCount("Hatch"), 1);
    EXPECT_EQ(TrafficController::randomMax(), 2);
}

TEST_F(TrafficControllerTest, EachEnteredSegmentIsHandledOnceAndNeverAnOlderOne) {
    // The first number after the lanes is how far ahead of the entered segment vehicles are
    // placed: with 1, entering segment 5 fills segment 6.
    LoadFreeRide(Traffic1({Lane(1, {0.5f}, {"Sedan"})}, 1, 0), 1, 1);
    std::vector<int32_t> batches;
    // Entering 5 fills 6 and entering 6 fills 7. The second 6 and the older 4 add nothing, which
    // gives 1, 1, 0, 0. The difference in live vehicles is a fair count because none of them
    // leaves in between.
    for (int32_t index : {5, 6, 6, 4}) {
        const std::size_t before = Live().size();
        Segment(index).Enter();
        batches.push_back(static_cast<int32_t>(Live().size() - before));
    }
    EXPECT_EQ(batches, (std::vector<int32_t>{1, 1, 0, 0}));
    EXPECT_EQ(LiveOn(Segment(6)).size(), 1u) << "placed one segment ahead of the entered one";
    EXPECT_EQ(LiveOn(Segment(7)).size(), 1u);
    EXPECT_TRUE(LiveOn(Segment(5)).empty());
}

TEST_F(TrafficControllerTest, ASegmentCountedInOneDirectionGetsOnlyTheOtherDirectionsLanes) {
    // With a distance of 0 vehicles are placed on the entered segment itself, so counts and
    // entries below refer to the same segment.
    LoadFreeRide(Traffic1({Lane(1, {0.5f}, {"Sedan"}), Lane(-1, {0.5f}, {"Truck"})}, 0), 1, 1);
    // The vehicle of the road's direction drives on into segment 3 before the player gets there.
    Segment(2).Enter();
    // The counter checks below need this to be the Sedan, the vehicle of lane 0.
    TrafficLaneRunner* forward = LiveOn(Segment(2)).front();
    // Raising the event by hand stands for the vehicle crossing over: the new segment comes first,
    // then the one it left. The count on 3 rises to 1, and the one on 2 falls to zero and is given
    // up, which reads as -1.
    forward->onChangedSegment.Raise(&Segment(3), &Segment(2), *forward);
    EXPECT_EQ(TrafficController::CountedOnSegment(3, false, 0), 1);
    EXPECT_EQ(TrafficController::CountedOnSegment(2, false, 0), -1) << "an emptied counter goes back to the pool";

    // The road's direction already has a vehicle counted on segment 3, so entering it fills the
    // oncoming lane alone.
    Segment(3).Enter();
    std::vector<TrafficLaneRunner*> on = LiveOn(Segment(3));
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0]->prefabName, "Truck");
    EXPECT_LT(on[0]->followSpeed, 0.0f);
    EXPECT_FLOAT_EQ(TrafficController::LaneOffsets()[0], -1.8f) << "oncoming offsets come first";

    // A null segment left behind is accepted; the count on the new one still goes up. With both
    // directions counted on segment 4, entering it spawns nothing.
    on[0]->onChangedSegment.Raise(&Segment(4), nullptr, *on[0]);
    forward->onChangedSegment.Raise(&Segment(4), &Segment(3), *forward);
    EXPECT_EQ(TrafficController::CountedOnSegment(4, true, 1), 1);
    EXPECT_EQ(TrafficController::CountedOnSegment(4, false, 0), 1);
    Segment(4).Enter();
    EXPECT_TRUE(LiveOn(Segment(4)).empty()) << "both directions are there already";
}

TEST_F(TrafficControllerTest, ACrashFarAheadOfThePlayerClearsTheVehicleButNotOneCloseBy) {
    LoadFreeRide(Traffic1({Lane(1, {0.5f}, {"Sedan"})}), 1, 1);
    PlacePlayer(10.0f);
    ASSERT_NE(projection->currentSegment(), nullptr);
    ASSERT_EQ(projection->currentSegment()->index(), 0);
    auto& runner = engine::GameObject::Create("Crashed").AddComponent<TrafficLaneRunner>();
    struct Case {
        float metres;
        bool cleared;
    };
    // The player stands 10 m along the road, so the cases are 200, 100, 150 and 130 m ahead. The
    // limit therefore lies above 130 m and no higher than 150 m. Mixing cleared and kept cases on
    // one runner shows that an earlier answer leaves no trace.
    for (const Case& c : {Case{210.0f, true}, Case{110.0f, false}, Case{160.0f, true}, Case{140.0f, false}}) {
        const auto index = static_cast<int32_t>(c.metres / 50.0f);
        runner.SetCurrentSegment(&Segment(index));
        // Segments are 50 m long, so 210 m is segment 4 at 10 / 50 = 0.2 of its length.
        runner.transform().SetPosition(Segment(index).Evaluate((c.metres - 50.0f * static_cast<float>(index)) / 50.0f).position);
        EXPECT_EQ(TrafficController::CanDespawnAfterCollision(runner), c.cleared) << c.metres - 10.0f << " m ahead";
    }
    runner.SetCurrentSegment(&Segment(0));
    // Lifted 500 m the vehicle is far enough away, but it shares the player's segment. Distance
    // alone must not clear it; it also has to be on a later segment.
    runner.transform().SetPosition(Segment(0).Evaluate(0.99).position + engine::Vector3::up * 500.0f);
    EXPECT_FALSE(TrafficController::CanDespawnAfterCollision(runner)) << "not on a later segment";
    // A vehicle without a segment cannot be placed ahead of the player, so it is kept.
    runner.SetCurrentSegment(nullptr);
    EXPECT_FALSE(TrafficController::CanDespawnAfterCollision(runner));
}

TEST_F(TrafficControllerTest, FreedVehiclesGoBackToTheirQueueAndAreReused) {
    LoadFreeRide(Traffic1({Lane(1, {0.5f}, {"Sedan"})}), 1, 1);
    Segment(1).Enter();
    ASSERT_EQ(Live().size(), 1u);
    TrafficLaneRunner* first = Live().front();
    EXPECT_EQ(TrafficController::PooledCount("Sedan"), 0) << "the warmed vehicle was used";
    // Taken before the vehicle is freed, to compare with the transform that is announced while
    // Free runs. The subscription has to be in place by then for the same reason.
    const engine::Ref<engine::Transform> expected(first->transform());
    std::vector<engine::Ref<engine::Transform>> announced;
    DataRouter::Subscribe(DataType::RaceTrafficLaneRunnerDeactivated,
                          ObserverCallback::FromFunction(this, [&announced] {
                              announced.push_back(DataRouter::GetData<engine::Ref<engine::Transform>>(
                                  DataType::RaceTrafficLaneRunnerDeactivated));
                          }, "Probe"));
    // Switching off, leaving the live list, queueing and announcing happen within this call, so
    // the checks follow without a frame in between.
    first->Free();
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(TrafficController::PooledCount("Sedan"), 1);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_TRUE(announced[0] == expected);
    // The queue holds one Sedan again. Getting the same pointer back proves reuse, and the start
    // segment shows that the vehicle was placed anew, one segment ahead of the entered one.
    Segment(2).Enter();
    ASSERT_EQ(Live().size(), 1u);
    EXPECT_EQ(Live().front(), first) << "the pooled vehicle drives again";
    EXPECT_EQ(first->startSegment(), &Segment(3));
}

TEST_F(TrafficControllerTest, RaceEndKeepsTheVehiclesRestartPoolsThemAndMenuExitDestroysEverything) {
    LoadFreeRide(Traffic1({Lane(1, {0.3f, 0.7f}, {"Sedan", "Van"})}), 2, 2);
    Segment(1).Enter();
    ASSERT_EQ(Live().size(), 2u);
    // The end of a race leaves traffic alone, whereas the restart below takes both vehicles off
    // the road and into their queues.
    Send(DataType::StateRaceEnd_Activated);
    EXPECT_EQ(Live().size(), 2u) << "they keep driving after the finish";
    Send(DataType::StateRaceRestart_Activated);
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(TrafficController::PooledCount("Sedan") + TrafficController::PooledCount("Van"), 2);
    Segment(1).Enter();
    EXPECT_TRUE(Live().empty()) << "the segments of the old road are forgotten";
    // Announcing the segments again makes the controller listen to them. Segment 2 then spawns
    // although segment 1 had been handled before the restart, so the memory of handled segments
    // was cleared too.
    ReannounceSegments();
    Segment(2).Enter();
    ASSERT_EQ(Live().size(), 2u) << "after a restart the road is handled afresh";
    // Leaving the race empties the road but keeps lanes, range and pools, which is why segment 3
    // can still spawn the race's two vehicles for the menu.
    Send(DataType::StateRaceExiting_Activated);
    EXPECT_TRUE(Live().empty());
    ReannounceSegments();
    Segment(3).Enter();
    EXPECT_EQ(Live().size(), 2u) << "the menu road keeps the race's traffic";
    Send(DataType::StateMenuExiting_Activated);
    // Gives the destruction a frame to take effect before Find looks for a clone left behind.
    world.Frame();
    EXPECT_EQ(TrafficController::LiveRunnerCount(), 0);
    EXPECT_EQ(TrafficController::PooledTemplateCount(), 0);
    EXPECT_EQ(engine::GameObject::Find("Sedan(Clone)"), nullptr);
    EXPECT_TRUE(TrafficController::LaneOffsets().empty());
}

TEST_F(TrafficControllerTest, SuspendingLendsVehiclesToTheReplayAndResumingTakesThemBack) {
    LoadFreeRide(Traffic1({Lane(1, {0.3f, 0.7f}, {"Sedan", "Van"})}), 2, 2);
    Segment(1).Enter();
    ASSERT_EQ(Live().size(), 2u);
    // Called twice because a repeat must change nothing: each vehicle may be queued once, so the
    // count for Sedan stays at 1. Resuming is doubled below for the same reason.
    TrafficController::SuspendForReplay();
    TrafficController::SuspendForReplay();
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(TrafficController::PooledCount("Sedan"), 1);
    Segment(4).Enter();
    EXPECT_EQ(TrafficController::LiveRunnerCount(), 0) << "no spawning while suspended";

    // A lent vehicle is switched on but frozen, so the replay can place it without it driving by
    // itself.
    TrafficLaneRunner* lent = TrafficController::AcquireReplayRunner("Sedan");
    ASSERT_NE(lent, nullptr);
    EXPECT_TRUE(lent->frozen());
    EXPECT_TRUE(lent->gameObject().activeSelf());
    EXPECT_EQ(TrafficController::PooledCount("Sedan"), 0) << "the pooled one is lent";
    // The queue is empty by now, so a second request for the same name has to create a vehicle
    // instead of lending one twice.
    TrafficLaneRunner* fresh = TrafficController::AcquireReplayRunner("Sedan");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, lent);
    {
        // The inner scope limits the capture to the request for an unknown name, which is answered
        // with null and a warning.
        engine::LogCapture log;
        EXPECT_EQ(TrafficController::AcquireReplayRunner("Bus"), nullptr);
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Traffic replay prefab not found: Bus"));
    }
    std::vector<engine::Ref<TrafficLaneRunner>> all;
    // Lent vehicles are listed here even though they are not in the live list, so code that needs
    // the vehicles on screen finds them during a replay.
    TrafficController::GetAllActiveRunners(all);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_TRUE(Live().empty()) << "the live list stays empty during the replay";

    // One vehicle is handed back singly and the other is left for the resume to collect. Both end
    // up queued, including the one created during the replay, so the Sedan count grows from 1 to
    // 2.
    TrafficController::ReleaseReplayRunner(fresh);
    EXPECT_EQ(TrafficController::ReplayRunnerCount(), 1);
    TrafficController::ResumeAfterReplay();
    TrafficController::ResumeAfterReplay();
    EXPECT_FALSE(lent->frozen());
    EXPECT_FALSE(lent->gameObject().activeSelf());
    EXPECT_EQ(TrafficController::ReplayRunnerCount(), 0);
    EXPECT_EQ(TrafficController::PooledCount("Sedan"), 2);
    ReannounceSegments();
    Segment(5).Enter();
    EXPECT_EQ(Live().size(), 2u) << "traffic comes back as the player enters segments";
}

// Freeing all traffic once looped until the live set was empty: a vehicle whose own free never
// reached the controller kept the loop going for ever.
TEST_F(TrafficControllerTest, FreeingAllTrafficEndsEvenWhenAVehiclesOwnFreeFails) {
    // A range of 3 to 3 over three names and three percents leaves no chance in the count: one
    // vehicle of each name.
    LoadFreeRide(Traffic1({Lane(1, {0.2f, 0.5f, 0.8f}, {"Sedan", "Van", "Truck"})}), 3, 3);
    Segment(1).Enter();
    std::vector<TrafficLaneRunner*> live = Live();
    ASSERT_EQ(live.size(), 3u);
    // Two different failures are set up: one vehicle still switches itself off but goes
    // unreported, the other no longer exists. The third stays intact, and the pool check below
    // needs that one to be the Truck.
    live[0]->onFree.Clear();                   // its free never tells the controller
    engine::DestroyImmediate(live[1]->gameObject());  // gone without a word
    engine::LogCapture log;
    // The restart frees the whole live list, so it must return even though two entries do not
    // remove themselves.
    Send(DataType::StateRaceRestart_Activated);
    EXPECT_EQ(TrafficController::LiveRunnerCount(), 0);
    EXPECT_EQ(TrafficController::PooledCount("Truck"), 1) << "the healthy vehicle is pooled as usual";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << "a vehicle that deactivated itself needs no error";
    world.Frame();
    EXPECT_EQ(engine::GameObject::Find("Sedan(Clone)"), nullptr) << "the stray one is destroyed, not pooled";
    ReannounceSegments();
    // The names lost above have to be created again, so three live vehicles show that the pools
    // still work after the cleanup.
    Segment(2).Enter();
    EXPECT_EQ(Live().size(), 3u);
}

TEST_F(TrafficControllerTest, AVehicleThatStaysActiveAfterItsFreeIsTakenOutByForce) {
    LoadFreeRide(Traffic1({Lane(1, {0.5f}, {"Sedan"})}), 1, 1);
    Segment(1).Enter();
    TrafficLaneRunner* runner = Live().front();
    // Its free is answered by switching it straight back on, as a broken handler might.
    runner->onFree.Clear();
    // This replaces the controller's own handler, so the vehicle is neither reported nor off after
    // its free. Unlike a vehicle that did switch off, this one is worth an error, and the
    // controller has to switch it off itself.
    runner->onFree.Add([](TrafficLaneRunner& freed) { freed.gameObject().SetActive(true); });
    engine::LogCapture log;
    TrafficController::SuspendForReplay();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "TrafficController.FreeAllRunners: runner was not freed."));
    EXPECT_EQ(TrafficController::LiveRunnerCount(), 0);
    EXPECT_FALSE(runner->gameObject().activeSelf());
}

TEST_F(TrafficControllerTest, UnknownTemplatesInvertedRangesAndRepeatedSegmentsAreLoggedAndSkipped) {
    // Opened before loading, because the first of the expected errors is logged while the pools
    // are warmed.
    engine::LogCapture log;
    // A range of 2 to 2 draws both names, so the unknown one is certain to come up. It is logged
    // and skipped without taking the Sedan's place on the road away.
    LoadFreeRide(Traffic1({Lane(1, {0.2f, 0.6f}, {"Bus", "Sedan"})}), 2, 2);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "TrafficController.WarmUpPool: prefab not found Bus"));
    Segment(1).Enter();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "TrafficController.SpawnLaneRandom: prefab not found Bus"));
    ASSERT_EQ(Live().size(), 1u) << "the known template still drives";
    EXPECT_EQ(Live().front()->prefabName, "Sedan");

    // Segment 4 was announced before, so announcing it again is an error to log, not a second
    // entry to keep.
    generator->onSegmentAdded.Raise(Segment(4));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "TrafficController.SegmentAdded: 4"));

    // The menu after the race raises the minimum above a lowered maximum.
    context.MenuSettings->TrafficRandomMin = 3;
    context.MenuSettings->TrafficRandomMax = 1;
    Send(DataType::StateRaceExiting_Activated);
    // The race's 2 to 2 meets the menu's 3 to 1 and the smaller value wins at each end, which
    // leaves the inverted range 2 to 1.
    DataRouter::Publish(DataType::StateMenuLoading_Activated, true);
    ASSERT_EQ(TrafficController::randomMin(), 2);
    ASSERT_EQ(TrafficController::randomMax(), 1);
    ReannounceSegments();
    // The inverted range is accepted when it is set and noticed when a lane is filled. Segment 6,
    // the one that would have been filled, stays empty.
    Segment(5).Enter();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "TrafficController.SpawnLaneRandom: lane.RandomMin > lane.RandomMax"));
    EXPECT_TRUE(LiveOn(Segment(6)).empty());
}

}  // namespace
}  // namespace zephrin::testing
