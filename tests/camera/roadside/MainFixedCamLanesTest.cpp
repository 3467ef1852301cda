/*
 * Checks how lane positions become the left and right road edges, and how those edges set a shot's
 * sideways offset. SetRoadLanes reduces the lists to a maximum, a minimum and a flag choosing
 * between two clearances; placing a shot then adds the clearance outward from the edge on its
 * side. The first tests read the edges alone on a scene without a road, while the later ones place
 * shots on a built road.
 */
#include "tests/camera/roadside/RoadsideTestRoad.h"

#include <gtest/gtest.h>

#include <vector>

namespace zephrin {
namespace {

// One lane layout with the edges it should yield. Offsets are metres from the centre line,
// positive to the right; expectedMax is the right edge and expectedMin the left.
struct LaneCase {
    const char* name;
    std::vector<float> passing;
    std::vector<float> oncoming;
    bool traffic;
    float expectedMax;
    float expectedMin;
    bool expectedSingle;
};

// The rules the rows pin down: the single-lane flag is set with at most one lane in total, or
// without traffic. With only oncoming lanes, two or more, the right edge is 0 and the left edge is
// the lower of 0 and the leftmost lane, so {2, 5} gives 0 and {-2, -6} gives -6. With four lanes
// both directions set the edges, but with five only the passing lanes do.
TEST(MainFixedCamLanes, LaneEdgesFollowTheLaneLayout) {
    const LaneCase cases[] = {
        {"no lanes at all", {}, {}, true, 0.0f, 0.0f, true},
        {"two passing lanes, given out of order", {3.0f, -1.0f, 1.0f}, {}, true, 3.0f, -1.0f, false},
        {"one passing lane only", {2.0f}, {}, true, 2.0f, 2.0f, true},
        {"a single oncoming lane", {}, {-3.0f}, true, -3.0f, -3.0f, true},
        {"oncoming lanes only: the left edge includes the centre line",
         {},
         {2.0f, 5.0f},
         true,
         0.0f,
         0.0f,
         false},
        {"oncoming lanes only, left of the centre", {}, {-2.0f, -6.0f}, true, 0.0f, -6.0f, false},
        {"four lanes: the oncoming lanes count", {1.5f, 5.0f}, {-1.5f, -5.0f}, true, 5.0f, -5.0f, false},
        {"five lanes: only the passing lanes count",
         {1.5f, 5.0f, 8.5f},
         {-1.5f, -5.0f},
         true,
         8.5f,
         1.5f,
         false},
        {"four lanes without traffic", {1.5f, 5.0f}, {-1.5f, -5.0f}, false, 5.0f, -5.0f, true},
        {"a passing and an oncoming lane", {2.0f}, {-2.0f}, true, 2.0f, -2.0f, false},
    };
    testing::RoadsideTestRoad scene(false);
    for (const LaneCase& lane : cases) {
        SCOPED_TRACE(lane.name);
        // All rows share one scene, so each call has to replace the previous layout completely.
        scene.roadside->SetRoadLanes(lane.passing, lane.oncoming, lane.traffic);
        EXPECT_FLOAT_EQ(scene.roadside->laneOffsetMax(), lane.expectedMax);
        EXPECT_FLOAT_EQ(scene.roadside->laneOffsetMin(), lane.expectedMin);
        EXPECT_EQ(scene.roadside->useSingleLaneOffset(), lane.expectedSingle);
    }
}

TEST(MainFixedCamLanes, PassingLanesAloneCountAsTrafficLanes) {
    testing::RoadsideTestRoad scene(false);
    const std::vector<float> passing{-2.0f, 2.0f};
    // This call takes no traffic argument. The cleared single-lane flag shows that it acts as if
    // traffic were on, since two lanes without traffic would set it.
    scene.roadside->SetPassingLanes(passing);
    EXPECT_FLOAT_EQ(scene.roadside->laneOffsetMax(), 2.0f);
    EXPECT_FLOAT_EQ(scene.roadside->laneOffsetMin(), -2.0f);
    EXPECT_FALSE(scene.roadside->useSingleLaneOffset());
}

// One layout with the sideways offset expected of a shot, written as edge plus clearance.
struct SideCase {
    const char* name;
    std::vector<float> passing;
    std::vector<float> oncoming;
    bool traffic;
    bool leftAllowed;
    float expectedLateral;
};

// With useLeftSide off every shot stands on the right; with the right heights set to 0 and the left
// ones to 1, the height tells the side of a shot that may go either way.
TEST(MainFixedCamLanes, ShotsStandBeyondTheOuterLaneOnTheirSide) {
    // The clearance is 5 m when the single-lane flag is set and 2.3 m otherwise. A lone lane at -3
    // therefore gives 2, two lanes with their edge at 2 give 4.3, and four lanes without traffic
    // give 5 + 5 = 10.
    const SideCase cases[] = {
        {"single oncoming lane, right side: single-lane offset", {}, {-3.0f}, true, false, -3.0f + 5.0f},
        {"two lanes, right side: outer-lane offset", {-2.0f, 2.0f}, {}, true, false, 2.0f + 2.3f},
        {"four lanes without traffic: single-lane offset", {1.5f, 5.0f}, {-1.5f, -5.0f}, false, false, 10.0f},
    };
    for (const SideCase& side : cases) {
        SCOPED_TRACE(side.name);
        testing::RoadsideTestRoad scene;
        scene.roadside->useLeftSide = side.leftAllowed;
        scene.roadside->heightAboveRoad = 0.0f;
        scene.roadside->maxHeightAboveRoad = 0.0f;
        // Lanes are set before tracking begins, because a new layout would drop a shot already
        // placed.
        scene.roadside->SetRoadLanes(side.passing, side.oncoming, side.traffic);
        scene.PlaceCar(20.0f);
        scene.roadside->BeginTracking(&scene.car.transform(), scene.camera);
        ASSERT_TRUE(scene.roadside->shotPlaced());
        EXPECT_FLOAT_EQ(scene.roadside->lateralOffset(), side.expectedLateral);
        // The road runs along +Z, so its right is +X.
        EXPECT_NEAR(scene.camera->transform().position().x, side.expectedLateral, 1e-3f);
    }
}

// Here shots may take either side. Right-hand heights are all 0 and left-hand ones all 1, so the
// height reveals the side without relying on the offset under test.
TEST(MainFixedCamLanes, LeftShotsStandBeyondTheLeftEdge) {
    testing::RoadsideTestRoad scene;
    scene.roadside->heightAboveRoad = 0.0f;
    scene.roadside->maxHeightAboveRoad = 0.0f;
    scene.roadside->leftHeightAboveRoad = 1.0f;
    scene.roadside->maxLeftHeightAboveRoad = 1.0f;
    const std::vector<float> passing{1.5f, 5.0f};
    const std::vector<float> oncoming{-1.5f, -5.0f};
    scene.roadside->SetRoadLanes(passing, oncoming, true);
    scene.PlaceCar(20.0f);
    scene.roadside->BeginTracking(&scene.car.transform(), scene.camera);
    int left = 0;
    int right = 0;
    // The side is drawn per shot; forty shots make it very likely that both turn up.
    for (int shot = 0; shot < 40; ++shot) {
        ASSERT_TRUE(scene.roadside->PlaceShot(true));
        if (scene.roadside->heightOffset() > 0.5f) {
            ++left;
            // On the left the clearance is subtracted from the left edge: -5 - 2.3 = -7.3.
            EXPECT_FLOAT_EQ(scene.roadside->lateralOffset(), -5.0f - 2.3f);
        } else {
            ++right;
            EXPECT_FLOAT_EQ(scene.roadside->lateralOffset(), 5.0f + 2.3f);
        }
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

// A shot placed for the old lanes could stand on the new road, so changing the layout drops it at
// once. Tracking itself goes on, and the following step places the replacement.
TEST(MainFixedCamLanes, ANewLayoutEndsTheShotAndTheNextStepPlacesOne) {
    testing::RoadsideTestRoad scene;
    scene.roadside->useLeftSide = false;
    scene.PlaceCar(20.0f);
    scene.roadside->BeginTracking(&scene.car.transform(), scene.camera);
    ASSERT_TRUE(scene.roadside->shotPlaced());
    const std::vector<float> passing{4.0f};
    scene.roadside->SetRoadLanes(passing, {}, true);
    EXPECT_FALSE(scene.roadside->shotPlaced());
    scene.roadside->StepShot(false, 0.02f);
    ASSERT_TRUE(scene.roadside->shotPlaced());
    // One passing lane sets the single-lane flag, so the 5 m clearance applies and the offset is
    // 9, against 4.3 for the default lanes.
    EXPECT_FLOAT_EQ(scene.roadside->lateralOffset(), 4.0f + 5.0f);
}

}  // namespace
}  // namespace zephrin
