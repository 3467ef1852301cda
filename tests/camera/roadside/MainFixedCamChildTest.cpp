/*
 * Checks the roadside camera when it hangs its shot on hand-placed child cameras instead of
 * picking spots along a road. The fixture adds two children, lets a frame run so they are
 * collected, and only then starts tracking; the tests move the car along Z and run further frames.
 * They read back which child is the scene camera's parent, which children are enabled and whether
 * tracking is still on.
 */
#include "tests/camera/roadside/RoadsideTestRoad.h"

#include "camera/roadside/ChildFixedCam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zephrin {
namespace {

using engine::Vector3;

// Child-camera mode: two hand-placed positions 40 m apart along +Z, 50 m of range each.
class MainFixedCamChildren : public ::testing::Test {
protected:
    void SetUp() override {
        scene.roadside->useRoadsidePositions = false;
        // Near must be added before Far: with the car at z = 20 both are in range, and the tests
        // expect the later one to win.
        near = &AddChild("Near", Vector3(5.0f, 1.0f, 0.0f));
        far = &AddChild("Far", Vector3(5.0f, 1.0f, 40.0f));
        scene.world.Frame();  // Start collects the children
        scene.PlaceCar(20.0f);
        scene.roadside->BeginTracking(&scene.car.transform(), scene.camera);
    }

    ChildFixedCam& AddChild(const char* name, Vector3 position) {
        engine::GameObject& object = engine::GameObject::Create(name, scene.roadside->transform());
        object.transform().SetPosition(position);
        return object.AddComponent<ChildFixedCam>();
    }

    // False leaves the road unbuilt; child positions do not need one.
    testing::RoadsideTestRoad scene{false};
    ChildFixedCam* near = nullptr;
    ChildFixedCam* far = nullptr;
};

TEST_F(MainFixedCamChildren, TheLaterChildInRangeHoldsTheCameraAndLooksAtTheCar) {
    ASSERT_EQ(scene.roadside->childCameras().size(), 2u);
    ASSERT_TRUE(scene.roadside->canTrackNow);
    scene.world.Frame();
    EXPECT_EQ(scene.camera->transform().parent(), &far->transform());
    EXPECT_EQ(scene.camera->transform().localPosition(), Vector3::zero);
    // Both children stay enabled because both have the car in range, though only one holds the
    // camera.
    EXPECT_TRUE(near->enabled());
    EXPECT_TRUE(far->enabled());
    EXPECT_EQ(far->player.Get(), &scene.car.transform());
    scene.world.Frame();
    const Vector3 look = Vector3::Normalize(scene.car.transform().position() - far->transform().position());
    EXPECT_GT(Vector3::Dot(far->transform().forward(), look), 0.999f);
}

TEST_F(MainFixedCamChildren, TheZoomWidensAsTheCarComesNear) {
    // Only the far child has the car in range here; from half its range outward the view is narrowest.
    const float zs[] = {80.0f, 60.0f, 52.0f};
    for (const float z : zs) {
        SCOPED_TRACE(z);
        scene.PlaceCar(z);
        const float before = scene.camera->fieldOfView;
        scene.world.Frame();
        const float distance =
            Vector3::Distance(far->transform().position(), scene.car.transform().position());
        // Full zoom is reached at 25 m, half the range. At z = 52 the car is 12 m along Z from the
        // far child, so k is about 0.5 and the goal lies near 50 degrees; one frame covers about 6
        // % of the way there.
        const float k = std::min(2.0f * distance / 50.0f, 1.0f);
        const float goal = 100.0f + (2.0f - 100.0f) * k;
        const float blend = 1.0f - std::exp(-3.0f * 0.02f);
        EXPECT_NEAR(scene.camera->fieldOfView, before + blend * (goal - before), 1e-3f);
    }
}

TEST_F(MainFixedCamChildren, LeavingTheHoldingChildsRangeEndsTracking) {
    scene.world.Frame();
    ASSERT_EQ(scene.camera->transform().parent(), &far->transform());
    // The far child is now at least 60 m away, beyond its 50 m, while the near one is about 20 m
    // away and takes over without a break in tracking.
    scene.PlaceCar(-20.0f);  // in range of the near child only
    scene.world.Frame();
    EXPECT_FALSE(far->enabled());
    EXPECT_EQ(scene.camera->transform().parent(), &near->transform());
    EXPECT_TRUE(scene.roadside->canTrackNow);

    scene.PlaceCar(-200.0f);
    scene.world.Frame();
    EXPECT_FALSE(near->enabled());
    EXPECT_EQ(scene.camera->transform().parent(), nullptr);
    EXPECT_FALSE(scene.roadside->canTrackNow);

    scene.PlaceCar(20.0f);
    // Tracking that ended because the car left every range can be restarted, unlike tracking ended
    // by StopTracking.
    scene.roadside->RestartTracking();
    EXPECT_TRUE(scene.roadside->canTrackNow);
    EXPECT_EQ(scene.camera->transform().parent(), &far->transform());
}

}  // namespace
}  // namespace zephrin
