/*
 * Moves a car along a generated test road and checks how RoadProjection turns its position into a
 * travelled distance. The fixture places the car beside the road; a projection, forced or run by a
 * world frame, then finds the nearest road point, adds to the distance and publishes both total
 * and increment through DataRouter. The tests follow that path over segment joins, road growth and
 * removal, floating origin shifts and a missing level. The last one checks how ShowFinish places
 * an object on a segment.
 */
#include "NaturalRoadTestLevel.h"

#include "core/messages/DataRouter.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "world/roads/LevelSegmentExtensions.h"
#include "world/roads/RoadProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephrin {
namespace {

using engine::Vector3;
using testing::NaturalRoadTestLevel;

/// Keeps every RaceDistance and RaceDistanceIncrement published while it lives.
struct DistanceLog {
    std::vector<double> distances;
    std::vector<double> increments;
    // Both callbacks capture this, so the log must stay at one address while it is subscribed.
    DistanceLog() {
        DataRouter::Subscribe(
            DataType::RaceDistance,
            DataRouter::ObserverCallback::FromFunction(
                this, [this] { distances.push_back(DataRouter::GetData<double>(DataType::RaceDistance)); },
                "DistanceLog"));
        DataRouter::Subscribe(
            DataType::RaceDistanceIncrement,
            DataRouter::ObserverCallback::FromFunction(
                &increments,
                [this] {
                    increments.push_back(DataRouter::GetData<double>(DataType::RaceDistanceIncrement));
                },
                "DistanceLog"));
    }
    // The router is static and reaches beyond one test; its callbacks have to be gone before the
    // vectors they write to.
    ~DistanceLog() { DataRouter::ResetForTests(); }
};

struct RoadProjectionFixture : ::testing::Test {
    NaturalRoadTestLevel level{100.0f, 3, 6};
    engine::GameObject* car = nullptr;
    RoadProjection* projection = nullptr;

    void SetUp() override {
        // The road must be ready before the car is added, as PlaceAt needs live segments to put it
        // on.
        level.StartAndWait();
        car = &engine::GameObject::Create("Car");
        projection = &car->AddComponent<RoadProjection>();
        projection->levelGenerator = engine::Ref<engine::LevelGenerator>(level.generator);
    }

    /// The live segment of a running index, or null.
    engine::LevelSegment* SegmentOfIndex(int32_t index) const {
        // Searches by running index because segments behind the car are removed, so a place in the
        // list doesn't stay tied to one segment.
        for (engine::LevelSegment* segment : level.generator->segments()) {
            if (segment->index() == index) {
                return segment;
            }
        }
        return nullptr;
    }

    /// Puts the car a lane to the right of the road, `metres` from the start of the first segment
    /// ever built (segments are 100 m templates), whichever segments are live now.
    void PlaceAt(double metres) {
        // The cast cuts down: 310 m gives segment 3 and 10 m into it, and exactly 100 m gives the
        // start of segment 1 rather than the end of segment 0.
        const auto index = static_cast<int32_t>(metres / 100.0);
        engine::LevelSegment* segment = SegmentOfIndex(index);
        // A failed ASSERT leaves PlaceAt only; the calling test goes on with the car where it was.
        ASSERT_NE(segment, nullptr) << metres;
        const engine::SplineSample at = segment->Evaluate((metres - 100.0 * index) / segment->length());
        // The car stands 1.75 m to the side and 0.5 m up, so the projection has to find the road
        // point rather than be handed it.
        car->transform().SetPositionAndRotation(at.position + at.right() * 1.75f + at.up * 0.5f,
                                                at.rotation());
    }
};

TEST_F(RoadProjectionFixture, DistanceFollowsTheRoadForwardAndBackOverSegmentJoins) {
    // Subscribed before the first projection, so the check below also proves that this one
    // publishes nothing.
    DistanceLog log;
    PlaceAt(10.0);
    projection->ForceProject();
    EXPECT_EQ(projection->distance(), 0.0) << "the first projection only finds the road";
    EXPECT_TRUE(log.distances.empty());
    // Forward over three joins (exactly onto the joins at 100 and 200 m too). Entering a segment
    // counts the rest of the one left; the way into the new one counts from the next projection.
    for (double metres : {17.0, 60.0, 99.0, 100.0, 107.0, 150.0, 200.0, 230.0, 310.0}) {
        PlaceAt(metres);
        projection->ForceProject();
        // The second projection at the same place completes a crossing. From 230 to 310 m the
        // first counts the 70 m up to the join and the second the 10 m beyond it, for a total of
        // 300.
        projection->ForceProject();
        EXPECT_NEAR(projection->distance(), metres - 10.0, 0.05) << metres;
    }
    ASSERT_FALSE(log.distances.empty());
    EXPECT_EQ(log.distances.back(), projection->distance());
    double sum = 0.0;
    for (double increment : log.increments) {
        sum += increment;
    }
    // Listeners that add up the increments must arrive at the published total.
    EXPECT_NEAR(sum, projection->distance(), 1e-9);
    EXPECT_EQ(log.distances.size(), log.increments.size());
    // Back over a join takes away what was driven in the segment left.
    for (double metres : {290.0, 205.0, 195.0, 120.0}) {
        // From 205 to 195 m the first projection takes off the 5 m driven in segment 2 and the
        // second the 5 m in segment 1, leaving 185.
        PlaceAt(metres);
        projection->ForceProject();
        projection->ForceProject();
        EXPECT_NEAR(projection->distance(), metres - 10.0, 0.05) << metres;
    }
}

TEST_F(RoadProjectionFixture, EnteringSegmentsBuildsTheRoadAhead) {
    for (double metres = 0.0; metres < 700.0; metres += 20.0) {
        PlaceAt(metres);
        projection->ForceProject();
        // The frame lets the generator build ahead and remove behind; without it the road would
        // run out under PlaceAt.
        level.world.Frame();
    }
    EXPECT_EQ(projection->currentSegment(), level.generator->enteredSegment());
    // Counts the segments after the current one: with five live and the car in position 1, three
    // lie ahead.
    EXPECT_EQ(
        level.generator->segmentCount() - 1 - level.generator->PositionOf(*projection->currentSegment()), 3);
    EXPECT_NEAR(projection->distance(), 680.0, 0.5);
}

TEST_F(RoadProjectionFixture, AFloatingOriginShiftMakesNoJumpInTheDistance) {
    auto& origin = engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
    origin.threshold = 150.0f;
    origin.axisFactors = Vector3(1, 1, 1);
    origin.SetTarget(&car->transform());
    // The car has to move together with the road when the origin shifts, or the shift would look
    // like driving.
    origin.Register(car->transform());
    level.generator->SetFloatingOrigin(&origin);
    PlaceAt(10.0);
    projection->ForceProject();
    // Subscribed after the first projection, so the log holds driving steps only.
    DistanceLog log;
    for (double metres = 20.0; metres < 400.0; metres += 10.0) {
        PlaceAt(metres);
        level.world.Frame();  // projection in Update, shift in LateUpdate
    }
    EXPECT_GT(origin.totalShift().magnitude(), 150.0f);
    for (double increment : log.increments) {
        // The 10 m steps land on each join, so no step is split between two projections and each
        // increment is a full 10 m.
        EXPECT_NEAR(increment, 10.0, 0.1);
    }
    EXPECT_NEAR(projection->distance(), 380.0, 0.1);
}

TEST_F(RoadProjectionFixture, ItsSampleIsTheFullSearchsAnswerAllAlongALongRoad) {
    // The road grows and is removed behind the car, and the floating origin moves it, while the
    // projection carries its hint from step to step.
    auto& origin = engine::GameObject::Create("Origin").AddComponent<engine::FloatingOrigin>();
    origin.threshold = 250.0f;
    origin.axisFactors = Vector3(1, 1, 1);
    origin.SetTarget(&car->transform());
    origin.Register(car->transform());
    level.generator->SetFloatingOrigin(&origin);
    for (bool accurate : {false, true}) {
        projection->useAccurateMode = accurate;
        // The second pass starts at 1700 m, not where the first ended near 1600, so the car jumps
        // over one whole segment.
        const double start = accurate ? 1700.0 : 0.0;
        for (double metres = start; metres < start + 1600.0; metres += 1.3) {
            PlaceAt(metres);
            // Wander across the road and off it, up to 9 m out.
            const float side = 9.0f * static_cast<float>(std::sin(metres * 0.05));
            engine::Transform& body = car->transform();
            body.SetPosition(body.position() + body.right() * side);
            projection->ForceProject();
            engine::SplineSample full;
            // Searches the whole road without a hint, from the same position and in the same mode.
            ASSERT_TRUE(level.generator->Project(body.position(), full, accurate));
            const engine::SplineSample& seeded = projection->sample();
            // Compared exactly: the hint may save work but must not change the answer.
            ASSERT_EQ(seeded.position, full.position) << metres;
            ASSERT_EQ(seeded.forward, full.forward) << metres;
            ASSERT_EQ(seeded.up, full.up) << metres;
            ASSERT_EQ(seeded.percent, full.percent) << metres;
            // About every eighth step, so the hint is carried over several projections between one
            // change of the road and the next.
            if (static_cast<int>(metres / 1.3) % 8 == 0) {
                level.world.Frame();  // destroys the segments left behind; may shift the origin
            }
        }
    }
    EXPECT_GT(origin.totalShift().magnitude(), 1000.0f);
    // The jump enters segment 17 straight from segment 15. Only the rest of the segment left is
    // counted, so the 100 m of segment 16 are missing: 3200 rather than 3300.
    EXPECT_NEAR(projection->distance(), 3200.0, 5.0);
}

TEST(RoadProjection, WithoutAReadyLevelItFollowsItsTargetAndPublishesNothing) {
    engine::TestWorld world;
    DistanceLog log;
    auto& car = engine::GameObject::Create("Car");
    car.transform().SetPosition({3, 4, 5});
    // levelGenerator stays unset, so there is no road; the sample then takes the car's own
    // position and percent 0.
    auto& projection = car.AddComponent<RoadProjection>();
    world.Frame(3);
    projection.ForceProject();
    EXPECT_EQ(projection.distance(), 0.0);
    EXPECT_TRUE(log.distances.empty());
    EXPECT_EQ(projection.sample().position, Vector3(3, 4, 5));
    EXPECT_EQ(projection.sample().percent, 0.0);
}

TEST_F(RoadProjectionFixture, UpdateTimeThrottlesProjectionsUnlessForced) {
    projection->updateTime = 1.0f;
    PlaceAt(10.0);
    // This first projection only finds the road, so the distance is still 0 when the throttled
    // frame is checked.
    projection->ForceProject();
    PlaceAt(30.0);
    level.world.Frame();  // 0.02 s later: skipped
    EXPECT_EQ(projection->distance(), 0.0);
    projection->ForceProject();
    EXPECT_NEAR(projection->distance(), 20.0, 0.1);
    // Resetting clears the place within the segment as well as the distance.
    projection->ResetDistance();
    EXPECT_EQ(projection->distance(), 0.0);
    EXPECT_EQ(projection->segmentPercent(), 0.0);
}

TEST_F(RoadProjectionFixture, ShowFinishPlacesTheFinishChildOnTheRoad) {
    engine::LevelSegment& segment = *level.generator->GetSegment(1);
    engine::LogCapture log;
    // Without a child named Finish the call only logs an error; the test goes on to add one and
    // call again.
    LevelSegmentExtensions::ShowFinish(segment, 0.5);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                        "LevelSegmentExtensions.ShowFinish: в сегменте нет объекта с именем Finish."));

    auto& finish = engine::GameObject::Create("Finish", segment.transform());
    // Starting inactive shows two things: ShowFinish finds the object although it is switched off,
    // and it switches it on.
    finish.SetActive(false);
    LevelSegmentExtensions::ShowFinish(segment, 0.5);
    const engine::SplineSample at = segment.Evaluate(0.5);
    EXPECT_TRUE(finish.activeSelf());
    EXPECT_LT(Vector3::Distance(finish.transform().position(), at.position), 1e-3f);
    EXPECT_TRUE(engine::Quaternion::Approximately(finish.transform().rotation(), at.rotation()));
    // The capture has been open since the first call, so a count of one means the second call
    // logged no error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
}  // namespace zephrin
