/*
 * Drives the global map controller through published messages and fixture helpers, then checks the
 * controller, the scene objects, the shared context and the player's saved lists against each
 * other. The map is a ring of five points, Point0 to Point4, joined by Road01, Road12, Road23,
 * Road34 and Road40. A typical test calls StartMap, then ShowMap, because taps count only while
 * the map is shown, then Tap to pick a target and FinishRoadRace to arrive there. Saved progress
 * has to be written before StartMap, which restores it.
 */
#include "GlobalMapFixture.h"

#include "engine/log/Log.h"

#include <algorithm>

namespace zephrin {
namespace {

using Strings = std::vector<std::string>;

// The order of an unordered set is unspecified, so the ids are sorted before they are compared
// with a fixed list.
Strings Sorted(const std::unordered_set<std::string>& set) {
    Strings out(set.begin(), set.end());
    std::ranges::sort(out);
    return out;
}

class GlobalMapControllerTest : public GlobalMapFixture {
protected:
    /// Counts a hub key's messages.
    struct Counter {
        // The callback holds this object's address, so a Counter has to stay where it was built
        // while messages are published. It counts from its construction on, which is why tests
        // create it after the set-up steps.
        explicit Counter(DataType key) : key(key) {
            DataRouter::Subscribe(key, ObserverCallback::FromFunction(this, [this] { ++count; }, "Counter"));
        }
        DataType key;
        int count = 0;
    };
};

TEST_F(GlobalMapControllerTest, FirstStartVisitsTheStoredPointAndRevealsItsNeighbours) {
    StartMap();

    EXPECT_EQ(player->GlobalMapPointIdsVisited, Strings{"Point0"});
    EXPECT_EQ(Sorted(GlobalMapController::VisitedPoints()), Strings{"Point0"});
    EXPECT_EQ(Sorted(GlobalMapController::RevealedPoints()), (Strings{"Point0", "Point1", "Point4"}));
    ASSERT_NE(GlobalMapController::CurrentPoint(), nullptr);
    EXPECT_EQ(GlobalMapController::CurrentPoint()->Id(), "Point0");
    EXPECT_TRUE(Point(0).IsCurrent());
    EXPECT_TRUE(Point(0).IsVisited());
    EXPECT_EQ(&*context.CurrentPoint, &Point(0));
    EXPECT_TRUE(Point(1).IsHighlighted());
    EXPECT_TRUE(Point(4).IsHighlighted());
    EXPECT_FALSE(Point(2).IsHighlighted());
    // Road40 runs from Point4 to Point0 and still makes Point4 a neighbour, so roads join their
    // ends both ways.
    EXPECT_EQ(Point(0).NeighbourIds(), (Strings{"Point1", "Point4"}));
    // revealed points sit in their event group's list; the map root is hidden after start-up
    ASSERT_EQ(container->eventGroupsPoints[1].size(), 2u);
    EXPECT_EQ(container->eventGroupsPoints[1][0]->Id(), "Point0");
    EXPECT_EQ(container->eventGroupsPoints[1][1]->Id(), "Point1");
    ASSERT_EQ(container->eventGroupsPoints[2].size(), 1u);
    EXPECT_EQ(container->eventGroupsPoints[2][0]->Id(), "Point4");
    EXPECT_FALSE(container->gameObject().activeSelf());
}

// The neighbours overlap: Point0 reveals 1 and 4, Point1 reveals 0 and 2, and Point2 reveals 1 and
// 3. Together that is all five points, and the group lists hold 3 + 2 = 5 entries, so no point was
// added twice.
TEST_F(GlobalMapControllerTest, StoredVisitsRevealTheirNeighboursOnceEach) {
    player->SetGlobalMapPointIdCurrent("Point2");
    player->GlobalMapPointIdsVisited = {"Point0", "Point1", "Point2"};
    player->GlobalMapRoadIdsVisited = {"Road01", "Road12"};
    StartMap();

    EXPECT_EQ(Sorted(GlobalMapController::RevealedPoints()),
              (Strings{"Point0", "Point1", "Point2", "Point3", "Point4"}));
    // Restoring the visits must not append them to the saved list again.
    EXPECT_EQ(player->GlobalMapPointIdsVisited.size(), 3u);
    EXPECT_TRUE(Road("Road01").IsVisited());
    EXPECT_TRUE(Road("Road12").IsVisited());
    EXPECT_FALSE(Road("Road23").IsVisited());
    EXPECT_EQ(container->eventGroupsPoints[1].size(), 3u);
    EXPECT_EQ(container->eventGroupsPoints[2].size(), 2u);
    EXPECT_EQ(GlobalMapController::CurrentPoint()->Id(), "Point2");
}

TEST_F(GlobalMapControllerTest, TappingANeighbourSelectsTheRoadRaceAndMarksItsDirection) {
    StartMap();
    ShowMap();
    Counter selected(DataType::GlobalMap_PointSelected);
    Counter raceSelected(DataType::GlobalMap_RaceSelected);

    struct Case {
        int tapped;
        const char* road;
        bool inverse;
    };
    // Road40 runs from Point4 to the current Point0, so driving it from Point0 is the inverse way.
    for (const Case& c : {Case{1, "Road01", false}, Case{4, "Road40", true}}) {
        SCOPED_TRACE(c.road);
        Tap(Id(c.tapped));
        ASSERT_EQ(GlobalMapController::TargetPoint(), &Point(c.tapped));
        EXPECT_TRUE(Point(c.tapped).IsTarget());
        EXPECT_TRUE(context.GlobalMapParams.globalRaceSelected);
        EXPECT_EQ(context.GlobalMapParams.freeRideInverceDirection, c.inverse);
        EXPECT_EQ(context.GlobalMapParams.freeRideLevel, container->roadsData[c.road]->FreeRideGM);
        EXPECT_EQ(context.RaceType, RaceType::FreeRideGM);
        EXPECT_EQ(context.TargetRoadData, container->roadsData[c.road]);
        EXPECT_EQ(context.TargetPointData, Point(c.tapped).data);
        EXPECT_EQ(container->lineRendererSelected->WorldPositions().size(), 2u);
    }
    // The second tap moved the target to Point4, so Point1 has to lose its mark. Each of the two
    // taps published one selection of the point and one of the race.
    EXPECT_FALSE(Point(1).IsTarget());
    EXPECT_EQ(selected.count, 2);
    EXPECT_EQ(raceSelected.count, 2);
    EXPECT_EQ(GlobalMapController::FrameOwner(), CameraFrameOwner::TargetPoint);
}

TEST_F(GlobalMapControllerTest, TapsOnTheCurrentPointOrAFarPointChangeNothingAndARepeatPulses) {
    StartMap();
    ShowMap();
    Counter selected(DataType::GlobalMap_PointSelected);
    Counter clicks(DataType::UI_ButtonClicked);

    // Point0 is where the player stands, Point2 is two roads away and "Nowhere" is no point at
    // all. None of them may become the target.
    Tap("Point0");
    Tap("Point2");
    Tap("Nowhere");
    EXPECT_EQ(GlobalMapController::TargetPoint(), nullptr);
    EXPECT_FALSE(context.GlobalMapParams.globalRaceSelected);

    Tap("Point1");
    const int plays = Point(1).TargetTweenPlays();
    Tap("Point1");
    // The repeated tap plays the target animation once more but sends no second selection. Five
    // taps give only two clicks, which matches the two taps on Point1.
    EXPECT_EQ(selected.count, 1);
    EXPECT_EQ(Point(1).TargetTweenPlays(), plays + 1);
    EXPECT_EQ(clicks.count, 2);

    // taps count only while the map is shown
    HideMap();
    Tap("Point4");
    EXPECT_EQ(GlobalMapController::TargetPoint(), &Point(1));
}

TEST_F(GlobalMapControllerTest, BackgroundTapClearsTheTargetButKeepsTheRaceSelectionUntilTheMenuLoads) {
    StartMap();
    ShowMap();
    Counter cleared(DataType::GlobalMap_TargetPointCleared);
    Tap("Point1");
    DataRouter::Publish(DataType::GlobalMap_BackgroundClicked, int32_t{0});

    EXPECT_EQ(GlobalMapController::TargetPoint(), nullptr);
    EXPECT_FALSE(Point(1).IsTarget());
    EXPECT_EQ(context.TargetPointData, nullptr);
    EXPECT_EQ(context.TargetRoadData, nullptr);
    // The context still refers to Point1 although its point and road data are cleared. Code that
    // reads TargetPoint therefore can't take it as proof that a target is selected.
    EXPECT_EQ(&*context.TargetPoint, &Point(1));
    EXPECT_TRUE(container->lineRendererSelected->WorldPositions().empty());
    EXPECT_EQ(cleared.count, 1);
    EXPECT_EQ(GlobalMapController::FrameOwner(), CameraFrameOwner::None);

    DataRouter::Publish(DataType::StateMenuLoading_Deactivated, int32_t{0});
    EXPECT_FALSE(context.GlobalMapParams.globalRaceSelected);
    EXPECT_EQ(context.GlobalMapParams.freeRideLevel, nullptr);
}

TEST_F(GlobalMapControllerTest, RoadRaceCompletesAtTheGoalDistanceAndNotOneMetreShort) {
    StartMap();
    ShowMap();
    Tap("Point1");
    HideMap();
    Counter changed(DataType::GlobalMap_CurrentPointChanged);

    // One metre under the goal of 1500 changes nothing: the target and the race selection stay, so
    // the next finish needs no new tap.
    FinishRoadRace(1499);
    EXPECT_EQ(GlobalMapController::CurrentPoint(), &Point(0));
    EXPECT_EQ(GlobalMapController::TargetPoint(), &Point(1));
    EXPECT_TRUE(player->GlobalMapRoadIdsVisited.empty());
    EXPECT_TRUE(context.GlobalMapParams.globalRaceSelected);
    EXPECT_EQ(changed.count, 0);

    // The goal itself counts as reached. Arriving at Point1 makes it current, saves the point and
    // the road, and reveals Point2, which brings the first group from two points to three.
    FinishRoadRace(1500);
    EXPECT_EQ(GlobalMapController::CurrentPoint(), &Point(1));
    EXPECT_EQ(GlobalMapController::TargetPoint(), nullptr);
    EXPECT_EQ(player->GlobalMapPointIdCurrent(), "Point1");
    EXPECT_EQ(player->GlobalMapPointIdsVisited, (Strings{"Point0", "Point1"}));
    EXPECT_EQ(player->GlobalMapRoadIdsVisited, Strings{"Road01"});
    EXPECT_TRUE(Road("Road01").IsVisited());
    EXPECT_EQ(Sorted(GlobalMapController::RevealedPoints()), (Strings{"Point0", "Point1", "Point2", "Point4"}));
    EXPECT_EQ(container->eventGroupsPoints[1].size(), 3u);
    EXPECT_FALSE(Point(0).IsCurrent());
    EXPECT_TRUE(Point(1).IsCurrent());
    EXPECT_EQ(changed.count, 1);
}

TEST_F(GlobalMapControllerTest, DrivingAVisitedRoadAgainAddsNothing) {
    StartMap();
    ShowMap();
    Tap("Point1");
    FinishRoadRace(2000);
    // The way back uses the same road from its other end. The current point moves to Point0 again,
    // but both saved lists already hold their entries and must not grow.
    Tap("Point0");
    FinishRoadRace(2000);

    EXPECT_EQ(player->GlobalMapRoadIdsVisited, Strings{"Road01"});
    EXPECT_EQ(player->GlobalMapPointIdsVisited, (Strings{"Point0", "Point1"}));
    EXPECT_EQ(GlobalMapController::CurrentPoint(), &Point(0));
}

TEST_F(GlobalMapControllerTest, RaceEndFromTheReplayLeavesTheMapAndTheLastRewardAlone) {
    bool fromReplay = true;
    // The query captures the local flag by reference, so changing the flag later changes the
    // answer for the next finish.
    GlobalMapController::SetRaceEndFromReplayQuery([&] { return fromReplay; });
    StartMap();
    ShowMap();
    Tap("Point1");
    context.LastMapReward = engine::Vector2Int(1000, 0);

    FinishRoadRace(5000);
    EXPECT_EQ(GlobalMapController::CurrentPoint(), &Point(0));
    EXPECT_EQ(context.LastMapReward, engine::Vector2Int(1000, 0));

    fromReplay = false;
    // With another race type the last reward is set to zero, yet the player stays on Point0 even
    // though 5000 metres is far past the goal.
    context.RaceType = RaceType::SinglePlayer;
    FinishRoadRace(5000);
    EXPECT_EQ(context.LastMapReward, engine::Vector2Int(0, 0));
    EXPECT_EQ(GlobalMapController::CurrentPoint(), &Point(0));
}

TEST_F(GlobalMapControllerTest, CameraJumpsTellTheScrollCameraOnlyWhenLongerThanTheRootOfTen) {
    StartMap();
    engine::Transform& target = *container->transCameraTarget;
    const float height = target.localPosition().y;

    // The height passed in is ignored: 999 here and 0 below both leave the target at its own
    // height. Only the second call, with the flag set, adds the scroll camera's z offset.
    GlobalMapController::MoveCameraTarget(engine::Vector3(5, 999, 7), false);
    EXPECT_EQ(target.localPosition(), engine::Vector3(5, height, 7));
    GlobalMapController::MoveCameraTarget(engine::Vector3(5, 0, 10), true);
    EXPECT_EQ(target.localPosition(), engine::Vector3(5, height, 10 + menu->GMScrollCameraOffsetZ));
}

TEST_F(GlobalMapControllerTest, CameraMoveEasesOverTheDurationAndAZeroDurationSetsAtOnce) {
    StartMap();
    engine::Transform& target = *container->transCameraTarget;
    ShowMap();
    Tap("Point1");
    const engine::Vector3 goal = GlobalMapController::CameraMoveTarget();
    const engine::Vector3 start = target.localPosition();
    // Start and goal have to lie apart, or the check that the camera is still on its way after
    // three frames would prove nothing.
    ASSERT_GT((goal - start).sqrMagnitude(), 1.0f);
    world.Frame(3);
    EXPECT_NE(target.localPosition(), goal);
    world.Frame(60);
    EXPECT_EQ(target.localPosition(), goal);

    // With no duration there is nothing to ease over, so a single frame after the message has to
    // put the camera on its new goal.
    container->deliveryEventCameraMoveDuration = 0.0f;
    DataRouter::Publish(DataType::GlobalMap_BackgroundClicked, int32_t{0});
    world.Frame(1);
    EXPECT_EQ(target.localPosition(), GlobalMapController::CameraMoveTarget());
    EXPECT_EQ(target.localPosition().y, GlobalMapController::BaseCameraHeight());
}

TEST_F(GlobalMapControllerTest, MapScreenShowsPointsAndVisitedRoadsAndTheTransitionsHideThem) {
    StartMap();
    EXPECT_FALSE(Point(2).gameObject().activeSelf());
    ShowMap();
    EXPECT_TRUE(GlobalMapController::IsMapInputSubscribed());
    for (int i = 0; i < kPoints; ++i) {
        EXPECT_TRUE(Point(i).gameObject().activeSelf());
    }
    // No road has been driven yet. The two roads that show are the ones that meet at Point0, while
    // Road23 touches neither end of them at the player's point and stays hidden.
    EXPECT_TRUE(Road("Road01").gameObject().activeSelf());
    EXPECT_TRUE(Road("Road40").gameObject().activeSelf());
    EXPECT_FALSE(Road("Road23").gameObject().activeSelf());
    HideMap();
    EXPECT_FALSE(GlobalMapController::IsMapInputSubscribed());
    // Input has already stopped at this point; the points and roads are checked as hidden once the
    // transition out has ended.
    DataRouter::Publish(DataType::StateMenuGlobalMap_TransitionOut_Deactivated, int32_t{0});
    EXPECT_FALSE(Point(0).gameObject().activeSelf());
    EXPECT_FALSE(Road("Road01").gameObject().activeSelf());
}

}  // namespace
}  // namespace zephrin
