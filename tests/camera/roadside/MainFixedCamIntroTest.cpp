/*
 * Checks the moving intro shot and the values lent to a handheld operator. An intro takes the
 * cutscene camera off its parent, places one moving shot and then advances only through
 * StepMovingIntro, until StopTracking puts the camera back under its parent. The handheld test
 * follows the same borrow-and-return pattern with the operator's follow speed and sway.
 */
#include "tests/camera/roadside/RoadsideTestRoad.h"

#include "camera/rigs/HandHeldCam.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

using engine::Vector3;

class MainFixedCamIntro : public ::testing::Test {
protected:
    void SetUp() override {
        // The camera starts under a rig so that the tests can see it detached and later handed
        // back.
        scene.camera->transform().SetParent(&rig.transform(), false);
        scene.roadside->cutsceneOutput = scene.camera;
        // With the left side off, the sideways offset has one possible value.
        scene.roadside->useLeftSide = false;
        scene.PlaceCar(20.0f);
    }

    testing::RoadsideTestRoad scene;
    engine::GameObject& rig = engine::GameObject::Create("IntroRig");
};

TEST_F(MainFixedCamIntro, TheIntroCameraWaitsAheadAndTheCarClosesInUntilTheDirectorStopsIt) {
    ASSERT_TRUE(scene.roadside->StartMovingIntro(&scene.car.transform()));
    const MainFixedCam& intro = *scene.roadside;
    EXPECT_TRUE(intro.drivesCutsceneOutput());
    EXPECT_TRUE(intro.isMovingShot());
    EXPECT_EQ(scene.camera->transform().parent(), nullptr);
    // The intro distance is fixed: 34 m ahead of a car at z = 20 gives the z = 54 checked below.
    EXPECT_FLOAT_EQ(intro.shotDistance(), 34.0f);
    EXPECT_TRUE(intro.placedAhead());
    EXPECT_NEAR(intro.cameraPosition().z, 54.0f, 0.05f);
    EXPECT_FLOAT_EQ(intro.lateralOffset(), 2.0f + 2.3f);
    const Vector3 placed = intro.cameraPosition();
    // Ordinary frames must not move the intro, or it would be stepped twice whenever the director
    // also steps it.
    scene.world.Frame(3);
    EXPECT_EQ(intro.cameraPosition(), placed) << "only the director steps an intro";

    // 20 s at 20 m/s: far longer than any moving shot, and the car passes the camera.
    const float dt = 0.02f;
    float z = 20.0f;
    for (int frame = 0; frame < 1000; ++frame) {
        const float before = intro.cameraPosition().z;
        z += 20.0f * dt;
        scene.PlaceCar(z);
        ASSERT_TRUE(scene.roadside->StepMovingIntro(dt)) << frame;
        ASSERT_TRUE(intro.isMovingShot());
        // No body velocity is set here; the car's 20 m/s shows only in its positions, 0.4 m per
        // 0.02 s step. Being ahead, the camera travels slower than the car by the speed
        // difference, which is why the car catches up.
        EXPECT_NEAR(intro.slideSpeed(), 20.0f - intro.speedDifference(), 0.01f);
        EXPECT_NEAR(intro.cameraPosition().z - before, intro.slideSpeed() * dt, 0.01f);
    }
    EXPECT_LT(intro.cameraPosition().z, z) << "the car has passed the camera";

    scene.roadside->StopTracking();
    EXPECT_EQ(scene.camera->transform().parent(), &rig.transform());
    // After the stop there is no intro left to step, and the call reports that by returning false.
    EXPECT_FALSE(scene.roadside->StepMovingIntro(dt));
}

TEST_F(MainFixedCamIntro, TheSpawnOffsetPlacesTheIntroBehindAndAbove) {
    // The z part replaces the usual 34 m: 100 - 30 = 70, not 104. The x and y parts are added to
    // the sideways offset and the height. A negative z also makes the shot count as placed behind.
    scene.roadside->spawnSplineOffset = Vector3(1.0f, 2.0f, -30.0f);
    scene.roadside->heightAboveRoad = 0.0f;
    scene.roadside->maxHeightAboveRoad = 0.0f;
    scene.PlaceCar(100.0f);
    ASSERT_TRUE(scene.roadside->StartMovingIntro(&scene.car.transform()));
    EXPECT_FALSE(scene.roadside->placedAhead());
    EXPECT_NEAR(scene.roadside->cameraPosition().z, 70.0f, 0.05f);
    EXPECT_NEAR(scene.roadside->cameraPosition().x, 2.0f + 2.3f + 1.0f, 1e-3f);
    EXPECT_NEAR(scene.roadside->cameraPosition().y, 2.0f, 1e-3f);
}

// Each missing piece is tried in turn: output camera, target, road. A refused start must leave no
// trace, so the camera keeps its parent and tracking stays off.
TEST(MainFixedCamIntroRoad, AnIntroWithoutRoadOrCameraDoesNotStart) {
    testing::RoadsideTestRoad bare(false);
    engine::GameObject& parent = engine::GameObject::Create("IntroRig");
    bare.camera->transform().SetParent(&parent.transform(), false);
    EXPECT_FALSE(bare.roadside->StartMovingIntro(&bare.car.transform())) << "no output camera";
    bare.roadside->cutsceneOutput = bare.camera;
    EXPECT_FALSE(bare.roadside->StartMovingIntro(nullptr));
    EXPECT_FALSE(bare.roadside->StartMovingIntro(&bare.car.transform())) << "no road";
    EXPECT_FALSE(bare.roadside->canTrackNow);
    EXPECT_EQ(bare.camera->transform().parent(), &parent.transform());
    EXPECT_FALSE(bare.roadside->StepMovingIntro(0.02f));
}

TEST(MainFixedCamHandheld, TheOperatorTakesEachShotsValuesAndGetsItsOwnBack) {
    testing::RoadsideTestRoad scene;
    HandHeldCam& handheld = scene.camera->gameObject().AddComponent<HandHeldCam>();
    // Both values lie outside the ranges a shot draws from, so a shot that failed to set them, or
    // a stop that failed to restore them, would show.
    handheld.SetFollowSpeed(1.0f);
    handheld.SetTrackingSwayAmount(0.5f);
    scene.roadside->roadsideHandheld = &handheld;
    scene.roadside->slowFollowProbability = 0.0f;
    scene.PlaceCar(20.0f);
    scene.roadside->BeginTracking(&scene.car.transform(), scene.camera);
    EXPECT_TRUE(handheld.externallyUpdated);
    EXPECT_GE(handheld.FollowSpeed(), 0.1f);
    EXPECT_LE(handheld.FollowSpeed(), 0.3f);
    EXPECT_GE(handheld.TrackingSwayAmount(), 0.1f);
    EXPECT_LE(handheld.TrackingSwayAmount(), 0.4f);
    scene.roadside->slowFollowProbability = 1.0f;
    // The probability is read when a shot is placed, so a new shot is needed for the change to
    // take effect. Slow follow then uses a fixed 3.0 instead of a draw between 0.1 and 0.3.
    ASSERT_TRUE(scene.roadside->PlaceShot(true));
    EXPECT_FLOAT_EQ(handheld.FollowSpeed(), 3.0f);

    scene.roadside->StopTracking();
    EXPECT_FALSE(handheld.externallyUpdated);
    EXPECT_FLOAT_EQ(handheld.FollowSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(handheld.TrackingSwayAmount(), 0.5f);
}

}  // namespace
}  // namespace zephrin
