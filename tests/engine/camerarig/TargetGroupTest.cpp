/*
 * Follows one TargetGroup through its life: two weighted members set its pose in each position
 * mode, then removal and destruction empty it and it must hold its place.
 */
#include "engine/camerarig/TargetGroup.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TargetGroup, PlacesItselfAtTheWeightedAverageOrTheBoxCentreOfItsMembers) {
    TestWorld world;
    auto& group = GameObject::Create("CameraTargetGroup").AddComponent<TargetGroup>();
    Transform& road = GameObject::Create("CameraTarget").transform();
    Transform& car = GameObject::Create("Car").transform();
    road.SetPositionAndRotation(Vector3(0, 0, 10), Quaternion::Euler(0, 0, 0));
    car.SetPositionAndRotation(Vector3(0, 0, 0), Quaternion::Euler(0, 90, 0));
    group.AddMember(road, 1.0f, 0.1f);
    group.AddMember(car, 3.0f, 1.0f);
    ASSERT_EQ(group.memberCount(), 2);

    group.positionMode = TargetGroup::PositionMode::GroupAverage;
    group.rotationMode = TargetGroup::RotationMode::GroupAverage;
    group.DoUpdate();
    // Weights 1 and 3 give z = (10 * 1 + 0 * 3) / 4 = 2.5, and likewise a yaw of 90 * 3 / 4 =
    // 67.5.
    EXPECT_NEAR((group.transform().position() - Vector3(0, 0, 2.5f)).magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR(group.transform().eulerAngles().y, 67.5f, 1.5f) << "weighted towards the car's heading";

    group.positionMode = TargetGroup::PositionMode::GroupCenter;
    group.DoUpdate();
    // Here the radii count and the weights do not: the car spans -1 to 1 and the road 9.9 to 10.1.
    EXPECT_NEAR((group.transform().position() - Vector3(0, 0, 4.55f)).magnitude(), 0.0f, 1e-5f)
        << "centre of the box from -1 to 10.1";

    {
        LogCapture log;
        // Valid indices are 0 and 1. The count after the next removal shows that this call took
        // nothing out.
        group.RemoveMemberAt(2);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    group.RemoveMemberAt(1);
    ASSERT_EQ(group.memberCount(), 1);
    EXPECT_EQ(group.targets[0].target.Get(), &road);

    Destroy(road.gameObject());
    world.Frame();
    // A member whose target is destroyed stops counting without a RemoveMemberAt call.
    EXPECT_TRUE(group.IsEmpty());
    const Vector3 kept = group.transform().position();
    group.DoUpdate();
    EXPECT_EQ(group.transform().position(), kept) << "an empty group stays put";
}

}  // namespace
}  // namespace engine
