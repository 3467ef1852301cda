/*
 * Drives a car down a streaming road for 2000 frames and checks the roadside camera after each
 * one. Every pass moves the car, enters the road segment under it, runs the world for a frame and
 * then compares the scene camera with the values the current shot reports. Shot changes are
 * noticed from outside, by watching those reported values.
 */
#include "tests/camera/roadside/RoadsideTestRoad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

using engine::Vector3;

// Forty seconds at 30 m/s on the streaming road with the default shot mix: every frame the camera stands
// beside the road near the car, keeps it in view and zooms within the bounds; shots keep coming.
TEST(MainFixedCamDrive, FortySecondsOfDrivingKeepTheCarFramedFromBesideTheRoad) {
    testing::RoadsideTestRoad scene;
    MainFixedCam& roadside = *scene.roadside;
    roadside.movingShotProbability = 0.9f;
    roadside.alternateMovingShotProbability = 0.25f;
    scene.body->SetVelocity(Vector3(0.0f, 0.0f, 30.0f));
    float z = 20.0f;
    scene.PlaceCar(z);
    roadside.BeginTracking(&scene.car.transform(), scene.camera);
    ASSERT_TRUE(roadside.shotPlaced());

    // The shot placed by BeginTracking is the first one counted.
    int shots = 1;
    int movingShots = 0;
    float lastDistance = roadside.shotDistance();
    bool lastMoving = roadside.isMovingShot();
    for (int frame = 0; frame < 2000; ++frame) {
        // Each frame adds 0.6 m, so the car covers 1200 m in all.
        z += 30.0f * 0.02f;
        scene.PlaceCar(z);
        engine::SplineSample carSample;
        ASSERT_TRUE(scene.road->Project(scene.car.transform().position(), carSample));
        // Project gives a percent over the whole road; this turns it into a segment index and a
        // percent within that segment. The segment is entered before the frame runs, so the camera
        // steps with the road already matched to the car's new position.
        int32_t index = 0;
        double local = 0.0;
        scene.road->GlobalToLocalPercent(carSample.percent, index, local);
        scene.road->GetSegment(index)->Enter();
        scene.world.Frame();

        SCOPED_TRACE(frame);
        ASSERT_TRUE(roadside.shotPlaced());
        // Two successive shots of the same kind and the same distance would count as one, so the
        // count can fall short of the real number.
        if (roadside.shotDistance() != lastDistance || roadside.isMovingShot() != lastMoving) {
            ++shots;
            movingShots += roadside.isMovingShot() ? 1 : 0;
            lastDistance = roadside.shotDistance();
            lastMoving = roadside.isMovingShot();
        }
        const Vector3 at = scene.camera->transform().position();
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        engine::SplineSample cameraSample;
        ASSERT_TRUE(scene.road->Project(at, cameraSample));
        // The nearest road point lies straight across from the camera, so sideways and height
        // offsets form a right triangle: 4.3 m and 1 m give about 4.41 m.
        const float offRoad = (at - cameraSample.position).magnitude();
        EXPECT_NEAR(offRoad, std::hypot(roadside.lateralOffset(), roadside.heightOffset()), 0.1f);
        const float fov = scene.camera->fieldOfView;
        ASSERT_GE(fov, 2.0f - 1e-3f);
        ASSERT_LE(fov, 100.0f + 1e-3f);
        const float reach = roadside.passDistance() + roadside.heightOffset() + roadside.shotDistance() +
                            std::fabs(roadside.lateralOffset());
        // A static shot ends once the car is too far off, which bounds the gap. Moving shots run
        // on a timer at a speed unlike the car's, so this sum does not limit them.
        if (!roadside.isMovingShot()) {
            EXPECT_LE((scene.car.transform().position() - at).magnitude(), reach + 1.0f);
        }
    }
    EXPECT_GE(shots, 4);
    EXPECT_GT(movingShots, 0);
    EXPECT_LT(movingShots, shots);
}

}  // namespace
}  // namespace zephrin
