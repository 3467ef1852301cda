#include "app/TrafficWeave.h"

#include "engine/level/SplineSample.h"

#include <gtest/gtest.h>

#include <vector>

namespace zephrin::app {
namespace {

using engine::Vector3;

// A straight road along +z with two lanes each way; the car starts in the right passing lane.
class TrafficWeaveRoad : public ::testing::Test {
protected:
    static constexpr float kRightLane = 5.25f;
    static constexpr float kLeftLane = 1.75f;
    static constexpr float kOncomingNear = -1.75f;

    TrafficWeave weave{TrafficWeave::RoadLanes(std::vector<float>{kLeftLane, kRightLane},
                                               std::vector<float>{kOncomingNear, -5.25f})};
    engine::SplineSample here;  // the road's centre line beside the car, facing +z
    Vector3 car{kRightLane, 0.0f, 0.0f};

    TrafficWeave::Choice Choose(std::vector<Vector3> cars) { return weave.Choose(here, car, cars); }
    static Vector3 InLane(float lane, float ahead) { return {lane, 0.0f, ahead}; }
};

TEST_F(TrafficWeaveRoad, KeepsTheLaneItIsInWhileItIsClear) {
    const auto choice = Choose({InLane(kRightLane, 90.0f), InLane(kLeftLane, 20.0f), InLane(kRightLane, -30.0f)});
    EXPECT_FLOAT_EQ(choice.offsetM, kRightLane);
    EXPECT_FALSE(choice.capped);
}

TEST_F(TrafficWeaveRoad, MovesToTheClearestLaneWhenItsOwnIsBlocked) {
    const auto choice = Choose({InLane(kRightLane, 30.0f), InLane(kLeftLane, 100.0f)});
    EXPECT_FLOAT_EQ(choice.offsetM, kLeftLane);
    EXPECT_FALSE(choice.capped);
    // Once moved it stays there: the lane it left is no reason to go back.
    EXPECT_FLOAT_EQ(Choose({InLane(kRightLane, 25.0f)}).offsetM, kLeftLane);
}

TEST_F(TrafficWeaveRoad, FollowsAndSlowsWhenNoLaneIsWorthTheMove) {
    const std::vector<Vector3> everyLane{InLane(kRightLane, 30.0f), InLane(kLeftLane, 35.0f),
                                         InLane(kOncomingNear, 50.0f), InLane(-5.25f, 60.0f)};
    const auto choice = Choose(everyLane);
    EXPECT_FLOAT_EQ(choice.offsetM, kRightLane);
    ASSERT_TRUE(choice.capped);
    EXPECT_LT(choice.speedCapKmh, 70.0f);
    // Closer behind, slower; at the gap it stops.
    EXPECT_LT(Choose({InLane(kRightLane, 20.0f), InLane(kLeftLane, 21.0f), InLane(kOncomingNear, 22.0f),
                      InLane(-5.25f, 23.0f)})
                  .speedCapKmh,
              choice.speedCapKmh);
    EXPECT_FLOAT_EQ(Choose({InLane(kRightLane, 5.0f), InLane(kLeftLane, 6.0f), InLane(kOncomingNear, 7.0f),
                            InLane(-5.25f, 8.0f)})
                        .speedCapKmh,
                    0.0f);
}

TEST_F(TrafficWeaveRoad, AnOncomingCarCountsAtHalfItsDistance) {
    // Both passing lanes blocked close; the near oncoming lane's car 100 m off closes in like one at 50 m,
    // which still beats the passing lanes by the margin.
    auto choice = Choose({InLane(kRightLane, 20.0f), InLane(kLeftLane, 20.0f), InLane(kOncomingNear, 100.0f),
                          InLane(-5.25f, 60.0f)});
    EXPECT_FLOAT_EQ(choice.offsetM, kOncomingNear);
    // Past them, back to its own side as soon as a passing lane is clear.
    EXPECT_FLOAT_EQ(Choose({InLane(kRightLane, -5.0f), InLane(kOncomingNear, 70.0f)}).offsetM, kLeftLane);
    // The same car 40 m off counts as 20 m: no better than staying behind.
    TrafficWeave fresh{TrafficWeave::RoadLanes(std::vector<float>{kLeftLane, kRightLane},
                                               std::vector<float>{kOncomingNear, -5.25f})};
    choice = fresh.Choose(here, car,
                          std::vector<Vector3>{InLane(kRightLane, 20.0f), InLane(kLeftLane, 20.0f),
                                               InLane(kOncomingNear, 40.0f), InLane(-5.25f, 40.0f)});
    EXPECT_FLOAT_EQ(choice.offsetM, kRightLane);
    EXPECT_TRUE(choice.capped);
}

TEST(TrafficWeave, WithoutLanesItDrivesTheCentreLine) {
    TrafficWeave weave;
    const auto choice = weave.Choose(engine::SplineSample{}, Vector3{3.0f, 0.0f, 0.0f},
                                     std::vector<Vector3>{Vector3{0.0f, 0.0f, 10.0f}});
    EXPECT_FLOAT_EQ(choice.offsetM, 0.0f);
    EXPECT_FALSE(choice.capped);
}

}  // namespace
}  // namespace zephrin::app
