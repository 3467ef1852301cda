/*
 * Checks that moving the whole world back towards zero goes unnoticed by what lives in it, and
 * that a runner keeps to its lane from one segment to the next. The fixture ties one
 * FloatingOrigin to the road generator and to a registered car, which is also the target whose
 * distance decides about a shift; the tests then place the car and run frames. The runner test
 * does without the fixture and calls FollowUpdate by hand, so its distances are simply speed times
 * the seconds passed.
 */
#include "LevelTestRoad.h"

#include "engine/level/FloatingOrigin.h"
#include "engine/level/LaneRunner.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using testing::LevelTestRoad;

struct FloatingOriginFixture : ::testing::Test {
    LevelTestRoad road{3, 8};
    FloatingOrigin* origin = nullptr;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;

    void SetUp() override {
        origin = &GameObject::Create("Origin").AddComponent<FloatingOrigin>();
        origin->threshold = 100.0f;
        road.generator->SetFloatingOrigin(origin);
        road.StartAndWait();
        car = &GameObject::Create("Car");
        car->AddComponent<BoxCollider>();
        body = &car->AddComponent<Rigidbody>();
        // With gravity on, the velocity and height set by a test would change in the very step it
        // measures.
        body->SetUseGravity(false);
        origin->Register(car->transform());
        origin->SetTarget(&car->transform());
    }
};

TEST_F(FloatingOriginFixture, ShiftMovesTheRoadAndEveryRegisteredObjectWithoutAJump) {
    const LevelSegment& segment = *road.generator->GetSegment(2);
    const Vector3 onRoad = segment.Evaluate(0.4).position + Vector3(0, 1, 0);
    body->SetPosition(onRoad);
    body->SetVelocity({3, 0, 4});
    body->SetAngularVelocity({0, 0.5f, 0});
    GameObject& loose = GameObject::Create("Loose");
    loose.transform().SetPosition({7, 0, 0});
    origin->Register(loose.transform());
    std::vector<Vector3> shifts;
    origin->AddHandler([&shifts](Vector3 s) { shifts.push_back(s); });
    const double percentBefore = segment.Project(car->transform().position()).percent;
    // Lowered only now, after the percent before the shift has been read. The car is beyond 50 m,
    // so the next frame has to shift.
    origin->threshold = 50.0f;
    ASSERT_GT(onRoad.z, 50.0f);

    road.world.Frame();  // the body moves one step, then the shift happens after the frame's work

    ASSERT_EQ(shifts.size(), 1u);
    const Vector3 shift = shifts.front();
    EXPECT_EQ(shift.y, 0.0f);  // the default factors leave height alone
    EXPECT_GT(shift.z, 50.0f);
    EXPECT_LT(std::abs(car->transform().position().z), 1.0f);
    EXPECT_TRUE(Vector3::Approximately(body->velocity(), {3, 0, 4}));
    EXPECT_NEAR(body->angularVelocity().y, 0.5f, 1e-3f);  // only the angular drag of one step
    EXPECT_TRUE(Vector3::Approximately(loose.transform().position(), Vector3(7, 0, 0) - shift));
    EXPECT_LT(Vector3::Distance(segment.Evaluate(0.4).position + Vector3(0, 1, 0), onRoad - shift), 1e-3f);
    const double percentAfter = segment.Project(car->transform().position()).percent;
    // One step of 0.02 s at 4 m/s is 0.08 m, or 0.0016 of a 50 m segment; the tolerance of 0.0002
    // is about 1 cm there.
    EXPECT_NEAR(percentAfter, percentBefore + (0.02 * 4.0) / segment.length(), 2e-4);
}

TEST_F(FloatingOriginFixture, NothingShiftsInsideTheThresholdOrWhenSwitchedOff) {
    int calls = 0;
    origin->AddHandler([&calls](Vector3) { ++calls; });
    // Just inside the fixture's threshold of 100 m.
    body->SetPosition({0, 0, 99});
    road.world.Frame();
    EXPECT_EQ(calls, 0);
    origin->shiftingEnabled = false;
    body->SetPosition({0, 0, 500});
    road.world.Frame();
    EXPECT_EQ(calls, 0);
    // The car still stands at 500 m, so switching on is enough: the next frame makes up for it in
    // one shift.
    origin->shiftingEnabled = true;
    road.world.Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(origin->totalShift().z, 500.0f, 1.0f);
}

/// A runner without a body: the base puts its transform on the target point.
class PlainRunner final : public LaneRunner {
public:
    std::vector<int32_t> entered;

protected:
    void SegmentChanged(LevelSegment* to, LevelSegment* /*from*/) override { entered.push_back(to->index()); }
};

TEST(LaneRunner, FollowsItsLaneAcrossSegmentsAndStopsWhereTheRoadEnds) {
    LevelTestRoad road(3, 8);
    auto& runner = GameObject::Create("Runner").AddComponent<PlainRunner>();
    runner.generator = Ref<LevelGenerator>(road.generator);
    runner.followSpeed = 10.0f;
    runner.startPercent = 0.5;
    runner.motion.offset = Vector2(2.0f, 0.0f);
    // The second spent here, before there is a level, does not count as travel: the distances
    // below start from 25 m.
    runner.FollowUpdate(1.0f);
    EXPECT_EQ(runner.currentSegment(), nullptr) << "waits for the level";
    road.StartAndWait();

    runner.FollowUpdate(3.0f);  // 25 m + 30 m: 5 m into the second segment
    ASSERT_NE(runner.currentSegment(), nullptr);
    EXPECT_EQ(runner.currentSegment()->index(), 1);
    // The segment the runner starts on is not reported, only the change to the next one.
    EXPECT_EQ(runner.entered, std::vector<int32_t>{1});
    const double length = runner.currentSegment()->length();
    EXPECT_NEAR(runner.sample.percent, (55.0 - road.generator->GetSegment(0)->length()) / length, 1e-4);
    const SplineSample at = runner.currentSegment()->Evaluate(runner.sample.percent);
    EXPECT_LT(Vector3::Distance(runner.transform().position(), at.position + at.right() * 2.0f), 1e-3f);

    // 100 s at 10 m/s asks for 1000 m of a road of four segments, each about 50 m long.
    runner.FollowUpdate(100.0f);  // far beyond the last built segment
    EXPECT_EQ(runner.currentSegment(), road.generator->GetSegment(road.generator->segmentCount() - 1));
    EXPECT_EQ(runner.sample.percent, 1.0);
}

}  // namespace
}  // namespace engine
