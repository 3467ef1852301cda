/*
 * Places a camera target relative to the point of the road that a car projects onto. The test
 * generates a short curved road, projects a car on it by hand and calls FollowRoadSample directly,
 * first without a projection and then with one.
 */
#include "camera/components/CameraTarget.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/roads/RoadProjection.h"

#include <gtest/gtest.h>

#include <memory>

namespace zephrin {
namespace {

using engine::Vector3;

TEST(CameraTarget, SitsAheadAndBesideThePlayersRoadSample) {
    engine::TestWorld world;
    auto& road = engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
    auto path = std::make_shared<engine::ArcPathGenerator>();
    // On a turning road the sample's forward and right need not match the world axes, so offsets
    // along world axes would be noticed.
    path->turnDegrees = 20.0f;
    road.SetSharedPathGenerator(path);
    engine::LevelSequence sequence;
    engine::SegmentTemplate segment;
    segment.length = 50.0f;
    segment.width = 8.0f;
    segment.lanes = {{-2.0f, 1}, {2.0f, 1}};
    sequence.templates.push_back(segment);
    road.sequences.push_back(sequence);
    road.StartGeneration();
    // Generation takes frames to finish. The limit of 100 turns a road that never gets ready into
    // a failed assertion instead of an endless loop.
    for (int i = 0; i < 100 && !road.ready(); ++i) {
        world.Frame();
    }
    ASSERT_TRUE(road.ready());

    engine::GameObject& car = engine::GameObject::Create("Car");
    car.transform().SetPosition({1.0f, 0.0f, 30.0f});
    auto& projection = car.AddComponent<RoadProjection>();
    projection.levelGenerator = &road;
    // No frame runs after this, so the target and the expected value below use the same sample.
    projection.ForceProject();

    auto& target = engine::GameObject::Create("CameraTarget").AddComponent<CameraTarget>();
    const Vector3 before = target.transform().position();
    target.FollowRoadSample();
    EXPECT_EQ(target.transform().position(), before) << "no projection: the target stays";
    target.projection = &projection;
    target.Offset = 12.0f;
    target.OffsetX = -1.5f;
    target.FollowRoadSample();
    const engine::SplineSample& sample = projection.sample();
    // 12 m along the road and, as OffsetX is negative, 1.5 m to the left of the sample.
    const Vector3 expected = sample.position + sample.forward * 12.0f + sample.right() * -1.5f;
    EXPECT_LT((target.transform().position() - expected).magnitude(), 1e-4f);
    // A right vector of length zero would drop the side offset from both the target and the
    // expected value, and the comparison above would still pass.
    EXPECT_GT(sample.right().magnitude(), 0.99f);
}

}  // namespace
}  // namespace zephrin
