/*
 * Checks the life of a roadside shot: where it is placed, how it zooms and drifts, what ends it
 * and what follows. Begin places the first shot from the settings in force at that moment,
 * StepShot advances it by a given time and replaces it when it has run its course, and PlaceShot
 * forces a new one. Most settings are ranges or probabilities, so the tests either check bounds or
 * collapse a range to one value and set a probability to 0 or 1. The last tests cover a missing
 * road, a lost segment, an origin shift, and stopping and restarting.
 */
#include "tests/camera/roadside/RoadsideTestRoad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

using engine::Vector3;

// Works out independently the field of view, in degrees, that makes the framed size fill the view
// at the aim's distance: 10 m seen from 100 m gives about 5.7 degrees. Size and distance are
// floored at 0.1 to avoid a degenerate angle. The result is held between the shot's tight and wide
// limits, and the tight one must not exceed the wide one, as std::clamp requires.
float FramingAngle(const MainFixedCam& roadside, Vector3 cameraPosition, Vector3 aim) {
    const float angle = 2.0f *
                        std::atan2(std::max(roadside.framingSize(), 0.1f) * 0.5f,
                                   std::max((aim - cameraPosition).magnitude(), 0.1f)) *
                        57.29578f;
    return std::clamp(angle, roadside.tightFov(), roadside.wideFov());
}

// Tracking is not started in SetUp, because each test first has to change the settings its shot is
// drawn from.
class MainFixedCamShot : public ::testing::Test {
protected:
    void SetUp() override {
        scene.roadside->useLeftSide = false;
        scene.PlaceCar(20.0f);
    }
    void Begin() { scene.roadside->BeginTracking(&scene.car.transform(), scene.camera); }
    // Stops static shots from drifting. Call it before Begin, since a shot takes its speed when it
    // is placed.
    void KeepStill() {
        scene.roadside->minMovementSpeed = 0.0f;
        scene.roadside->maxMovementSpeed = 0.0f;
    }

    testing::RoadsideTestRoad scene;
};

TEST_F(MainFixedCamShot, AStaticShotStandsAheadBesideTheRoadAndLooksAtTheCar) {
    // The expected positions below rely on the road starting at the origin and running along +Z,
    // so that distance along the road equals z.
    ASSERT_LT(scene.road->Evaluate(0.0).position.magnitude(), 1e-3f);
    ASSERT_GT(scene.road->Evaluate(0.0).forward.z, 0.999f);
    Begin();
    const MainFixedCam& shot = *scene.roadside;
    ASSERT_TRUE(shot.canTrackNow);
    ASSERT_TRUE(shot.shotPlaced());
    EXPECT_FALSE(shot.isMovingShot());
    EXPECT_TRUE(shot.placedAhead());
    EXPECT_GE(shot.shotDistance(), 150.0f);
    EXPECT_LE(shot.shotDistance(), 380.0f);
    EXPECT_GE(shot.heightOffset(), 0.3f);
    EXPECT_LE(shot.heightOffset(), 1.5f);
    // With a shot distance of 200, for example, the camera should stand at z = 220 for a car at z
    // = 20.
    const Vector3 expected(shot.lateralOffset(), shot.heightOffset(), 20.0f + shot.shotDistance());
    EXPECT_LT((shot.cameraPosition() - expected).magnitude(), 0.05f);
    EXPECT_LT((scene.camera->transform().position() - expected).magnitude(), 0.05f);
    const Vector3 look = Vector3::Normalize(scene.CarAim() - shot.cameraPosition());
    // A cosine above 0.9999 means the view is less than one degree off the aim.
    EXPECT_GT(Vector3::Dot(scene.camera->transform().forward(), look), 0.9999f);
    EXPECT_GE(shot.passDistance(), 1.0f);
    EXPECT_GE(shot.slideSpeed(), -25.0f);
    EXPECT_LE(shot.slideSpeed(), 25.0f);
}

// Probabilities of 0 or 1 leave nothing to chance, so each row fixes how the zoom starts and
// whether it then follows the car.
struct ZoomCase {
    const char* name;
    float instantProbability;
    float fixedProbability;
};

TEST_F(MainFixedCamShot, TheZoomStartsAndFollowsAsTheShotDrew) {
    const ZoomCase cases[] = {
        {"instant start, free zoom", 1.0f, 0.0f},
        {"drawn start, free zoom", 0.0f, 0.0f},
        {"instant start, fixed zoom", 1.0f, 1.0f},
        {"drawn start, fixed zoom", 0.0f, 1.0f},
    };
    KeepStill();
    scene.roadside->fovResponseTime = 0.5f;
    for (const ZoomCase& zoom : cases) {
        SCOPED_TRACE(zoom.name);
        scene.roadside->instantStartZoomProbability = zoom.instantProbability;
        scene.roadside->fixedZoomProbability = zoom.fixedProbability;
        // The previous row left the car at z = 60. Putting it back and beginning again gives each
        // row a fresh shot.
        scene.PlaceCar(20.0f);
        Begin();
        const MainFixedCam& shot = *scene.roadside;
        ASSERT_TRUE(shot.shotPlaced());
        const Vector3 cameraAt = shot.cameraPosition();
        // An instant start opens already framed on the car; otherwise the shot opens at the start
        // value it drew.
        const float snappedFov =
            zoom.instantProbability > 0.5f ? FramingAngle(shot, cameraAt, scene.CarAim()) : shot.startFov();
        EXPECT_FLOAT_EQ(scene.camera->fieldOfView, snappedFov);
        EXPECT_GE(scene.camera->fieldOfView, shot.tightFov());

        scene.PlaceCar(60.0f);
        scene.roadside->StepShot(false, 0.1f);
        // The camera has to stay put, so that any change in zoom comes from the car's movement
        // alone.
        ASSERT_EQ(shot.cameraPosition(), cameraAt);
        const float target = FramingAngle(shot, cameraAt, scene.CarAim());
        // The zoom closes in exponentially: 0.1 s with a response time of 0.5 s covers about 18 %
        // of the gap, so a start of 10 and a target of 20 give 11.8. A fixed zoom keeps its start
        // value.
        const float blend = 1.0f - std::exp(-0.1f / 0.5f);
        const float expected =
            zoom.fixedProbability > 0.5f ? snappedFov : snappedFov + blend * (target - snappedFov);
        EXPECT_NEAR(scene.camera->fieldOfView, expected, 1e-4f);
    }
}

TEST_F(MainFixedCamShot, FieldOfViewRangesAreClampedIntoTheBounds) {
    // With the bounds crossed the minimum wins: the wide limit is raised to 40, and the zoom stays
    // there wherever the car goes.
    scene.roadside->minimumFOV = 40.0f;
    scene.roadside->maximumFOV = 20.0f;
    Begin();
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        EXPECT_FLOAT_EQ(scene.roadside->tightFov(), 40.0f);
        EXPECT_FLOAT_EQ(scene.roadside->wideFov(), 40.0f);
        EXPECT_FLOAT_EQ(scene.camera->fieldOfView, 40.0f);
        scene.PlaceCar(20.0f + 10.0f * static_cast<float>(step));
        scene.roadside->StepShot(false, 0.02f);
    }
    scene.roadside->minimumFOV = 0.0f;
    scene.roadside->maximumFOV = 500.0f;
    // The ranges overshoot the bounds and one is reversed. Placement must cope without OnValidate
    // having run: the tight limit is kept at 1 or above, and both ends of the wide range exceed
    // the cap, so it is always 179.
    scene.roadside->minimumFovRange = {-10.0f, 15.0f};
    scene.roadside->maximumFovRange = {300.0f, 200.0f};
    for (int shot = 0; shot < 20; ++shot) {
        ASSERT_TRUE(scene.roadside->PlaceShot(true));
        EXPECT_GE(scene.roadside->tightFov(), 1.0f);
        EXPECT_LE(scene.roadside->tightFov(), 15.0f);
        EXPECT_FLOAT_EQ(scene.roadside->wideFov(), 179.0f);
    }
    // Unlike placement, OnValidate writes the corrected values back into the fields. It also lifts
    // a maximum that lies below the minimum, as 30 becomes 50 here.
    scene.roadside->OnValidate();
    EXPECT_FLOAT_EQ(scene.roadside->minimumFOV, 1.0f);
    EXPECT_FLOAT_EQ(scene.roadside->maximumFOV, 179.0f);
    scene.roadside->minimumFOV = 50.0f;
    scene.roadside->maximumFOV = 30.0f;
    scene.roadside->OnValidate();
    EXPECT_FLOAT_EQ(scene.roadside->maximumFOV, 50.0f);
}

TEST_F(MainFixedCamShot, StaticShotsDriftAlongTheRoadAcrossSegmentsUpToItsEnd) {
    // A very long pass distance keeps the shot from being replaced in the middle of a drift. Slow
    // follow is turned off because such shots use a pass distance of their own.
    scene.roadside->minPassedDistance = 5000.0f;
    scene.roadside->passedDistance = 5000.0f;
    scene.roadside->slowFollowProbability = 0.0f;
    struct Drift {
        float speed;
        float dt;
    };
    // Covers no movement, forward, backward (-8 m in one second) and a jump of 150 m, which is far
    // enough to leave the starting segment.
    const Drift drifts[] = {{0.0f, 1.0f}, {10.0f, 0.5f}, {-8.0f, 1.0f}, {150.0f, 1.0f}};
    for (const Drift& drift : drifts) {
        SCOPED_TRACE(drift.speed);
        scene.roadside->minMovementSpeed = drift.speed;
        scene.roadside->maxMovementSpeed = drift.speed;
        Begin();
        const engine::LevelSegment* startSegment = scene.roadside->cameraSegment();
        const float startZ = scene.roadside->cameraPosition().z;
        scene.roadside->StepShot(false, drift.dt);
        EXPECT_NEAR(scene.roadside->cameraPosition().z - startZ, drift.speed * drift.dt, 0.05f);
        EXPECT_NEAR(scene.roadside->cameraPosition().x, scene.roadside->lateralOffset(), 1e-3f);
        if (drift.speed == 150.0f) {
            EXPECT_NE(scene.roadside->cameraSegment(), startSegment);
        }
    }
    // Far more than the built road: the camera stops at the road's end.
    scene.roadside->minMovementSpeed = 20000.0f;
    scene.roadside->maxMovementSpeed = 20000.0f;
    Begin();
    scene.roadside->StepShot(false, 1.0f);
    const engine::LevelSegment* last = scene.road->segments().back();
    EXPECT_EQ(scene.roadside->cameraSegment(), last);
    // Percent 1.0 of the last segment is the very end of the built road.
    EXPECT_NEAR(scene.roadside->cameraPosition().z, last->Evaluate(1.0).position.z, 0.05f);
    EXPECT_TRUE(std::isfinite(scene.roadside->cameraPosition().z));
}

TEST_F(MainFixedCamShot, TheCarPassingTheCameraBringsTheNextShot) {
    KeepStill();
    // Equal ends turn the drawn pass distance into exactly 20 m, so 15 m past the camera must hold
    // the shot and 25 m past must end it.
    scene.roadside->minPassedDistance = 20.0f;
    scene.roadside->passedDistance = 20.0f;
    scene.roadside->slowFollowProbability = 0.0f;
    Begin();
    const Vector3 first = scene.roadside->cameraPosition();
    ASSERT_FLOAT_EQ(scene.roadside->passDistance(), 20.0f);

    scene.PlaceCar(first.z + 15.0f);
    scene.roadside->StepShot(false, 0.02f);
    EXPECT_EQ(scene.roadside->cameraPosition(), first) << "within the pass distance the shot holds";

    scene.PlaceCar(first.z + 25.0f);
    scene.roadside->StepShot(false, 0.02f);
    const Vector3 second = scene.roadside->cameraPosition();
    // The new shot is measured from the car, at least 150 m ahead of it; 149 leaves a metre of
    // slack.
    EXPECT_GT(second.z, first.z + 25.0f + 149.0f) << "the next shot stands ahead of the car";

    // A car that turns back gets too far from the camera without ever passing it.
    scene.PlaceCar(second.z - 2.0f * (scene.roadside->shotDistance() + 40.0f));
    // With a shot distance of 200 the car is now 480 m short of the camera, too far for the shot
    // to hold. The replacement again stands ahead of the car.
    scene.roadside->StepShot(false, 0.02f);
    EXPECT_NE(scene.roadside->cameraPosition(), second);
    EXPECT_GT(scene.roadside->cameraPosition().z, scene.car.transform().position().z);
}

// Slow follow shots take their pass distance from their own setting, 15 m by default. A negative
// setting is raised to 1 m, so the car still has to pass the camera.
TEST_F(MainFixedCamShot, SlowFollowShotsEndSoonAfterTheCarPasses) {
    scene.roadside->slowFollowProbability = 1.0f;
    Begin();
    EXPECT_TRUE(scene.roadside->slowFollowShot());
    EXPECT_FLOAT_EQ(scene.roadside->passDistance(), 15.0f);
    scene.roadside->slowFollowPassedDistance = -3.0f;
    ASSERT_TRUE(scene.roadside->PlaceShot(true));
    EXPECT_FLOAT_EQ(scene.roadside->passDistance(), 1.0f);
}

TEST_F(MainFixedCamShot, MovingShotsTravelAtTheCarsSpeedPlusOrMinusTheirDifference) {
    scene.roadside->movingShotProbability = 1.0f;
    scene.body->SetVelocity(Vector3(0.0f, 0.0f, 30.0f));
    // Moving shots may be placed up to 50 m behind the car, so it needs that much road behind it.
    scene.PlaceCar(200.0f);
    Begin();
    bool sawAhead = false;
    bool sawBehind = false;
    for (int shot = 0; shot < 30; ++shot) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(scene.roadside->PlaceShot(true));
        const MainFixedCam& moving = *scene.roadside;
        ASSERT_TRUE(moving.isMovingShot());
        EXPECT_FALSE(moving.slowFollowShot());
        EXPECT_GE(moving.speedDifference(), 4.0f);
        EXPECT_LE(moving.speedDifference(), 25.0f);
        EXPECT_GE(moving.movingShotTimeLeft(), 4.0f);
        EXPECT_LE(moving.movingShotTimeLeft(), 8.0f);
        EXPECT_GE(moving.shotDistance(), 5.0f);
        EXPECT_LE(moving.shotDistance(), 50.0f);
        const float side = moving.cameraPosition().z - 200.0f;
        EXPECT_NEAR(std::fabs(side), moving.shotDistance(), 0.05f);
        EXPECT_EQ(side > 0.0f, moving.placedAhead());
        // The camera always closes on the car: ahead it is slower, behind it is faster. With a
        // difference of 10 it moves at 20 m/s ahead of the car or 40 m/s behind it.
        EXPECT_NEAR(
            moving.slideSpeed(),
            moving.placedAhead() ? 30.0f - moving.speedDifference() : 30.0f + moving.speedDifference(),
            1e-4f);
        (moving.placedAhead() ? sawAhead : sawBehind) = true;
    }
    EXPECT_TRUE(sawAhead);
    EXPECT_TRUE(sawBehind);
}

TEST_F(MainFixedCamShot, APlainMovingShotThatRunsOutIsFollowedByAStaticOne) {
    scene.roadside->movingShotProbability = 1.0f;
    Begin();
    ASSERT_TRUE(scene.roadside->isMovingShot());
    // Moving shots last 4 to 8 s. After 3.9 s even the shortest still runs, and after 8.1 s in
    // total even the longest is over.
    scene.roadside->StepShot(false, 3.9f);
    EXPECT_TRUE(scene.roadside->isMovingShot()) << "at least four seconds long";
    scene.roadside->StepShot(false, 4.2f);
    // The moving probability is still 1, so the static shot comes from the rule that a plain
    // moving shot is followed by a static one, not from a draw.
    EXPECT_FALSE(scene.roadside->isMovingShot());
    EXPECT_TRUE(scene.roadside->shotPlaced());
}

TEST_F(MainFixedCamShot, AlternateShotsNeverFollowEachOtherAndUseTheirOwnSet) {
    scene.roadside->alternateMovingShotProbability = 1.0f;
    // Alternate shots read this separate set, so the fixture's own left-side setting does not
    // cover them. The 9 m clearance differs from the usual 2.3 m to show which set was used.
    scene.roadside->alternateMovingSettings.useLeftSide = false;
    scene.roadside->alternateMovingSettings.outerLaneOffset = 9.0f;
    scene.roadside->alternateMovingSettings.movingShotDurationRange = {2.0f, 2.0f};
    Begin();
    ASSERT_TRUE(scene.roadside->isAlternateShot());
    EXPECT_TRUE(scene.roadside->isMovingShot());
    EXPECT_FLOAT_EQ(scene.roadside->lateralOffset(), 2.0f + 9.0f);
    EXPECT_FLOAT_EQ(scene.roadside->movingShotTimeLeft(), 2.0f);
    // When it runs out the next shot may roll, but it is never alternate; with no moving chance it is static.
    scene.roadside->StepShot(false, 2.5f);
    EXPECT_FALSE(scene.roadside->isAlternateShot());
    EXPECT_FALSE(scene.roadside->isMovingShot());
    EXPECT_FLOAT_EQ(scene.roadside->lateralOffset(), 2.0f + 2.3f);
    for (int shot = 0; shot < 6; ++shot) {
        ASSERT_TRUE(scene.roadside->PlaceShot(true));
        // The shot before the loop was not alternate, so the first one here may be. With the
        // probability at 1, the ban on two in a row makes them take turns, starting with shot 0.
        EXPECT_EQ(scene.roadside->isAlternateShot(), shot % 2 == 0);
    }
}

// Unlike an intro, ordinary tracking may begin without a road. It stays on with no shot placed and
// leaves the camera where it was, so no second BeginTracking is needed once the road exists.
TEST(MainFixedCamRoad, WithoutARoadNoShotIsPlacedUntilTheRoadIsReady) {
    testing::RoadsideTestRoad bare(false);
    const Vector3 start(1.0f, 2.0f, 3.0f);
    bare.camera->transform().SetPosition(start);
    bare.roadside->BeginTracking(&bare.car.transform(), bare.camera);
    EXPECT_TRUE(bare.roadside->canTrackNow);
    EXPECT_FALSE(bare.roadside->shotPlaced());
    bare.world.Frame(3);
    EXPECT_EQ(bare.camera->transform().position(), start);
    bare.BuildRoad();
    bare.world.Frame();
    EXPECT_TRUE(bare.roadside->shotPlaced()) << "the component steps itself once the road is there";
    EXPECT_NE(bare.camera->transform().position(), start);
}

TEST_F(MainFixedCamShot, ALostCameraSegmentBringsANewShotAtTheNextStep) {
    scene.PlaceCar(20.0f);
    Begin();
    engine::LevelSegment* first = scene.road->segments().front();
    // The camera must not be on the segment that the road restarts from, or the restart would not
    // take its segment away.
    ASSERT_NE(scene.roadside->cameraSegment(), first);
    scene.road->RestartFrom(*first);
    // Either outcome is accepted: the camera has let go of the segment, or it still points to one
    // the road no longer lists.
    EXPECT_FALSE(scene.roadside->cameraSegment() != nullptr &&
                 scene.road->PositionOf(*scene.roadside->cameraSegment()) >= 0);
    scene.world.Frame(5);
    ASSERT_TRUE(scene.roadside->shotPlaced());
    ASSERT_NE(scene.roadside->cameraSegment(), nullptr);
    EXPECT_GE(scene.road->PositionOf(*scene.roadside->cameraSegment()), 0);
}

TEST_F(MainFixedCamShot, AnOriginShiftMovesTheShotWithTheWorld) {
    KeepStill();
    Begin();
    const Vector3 before = scene.roadside->cameraPosition();
    // The shift is subtracted, so a camera at z = 220 ends up at z = 120. Drift is off to keep the
    // comparison exact.
    scene.roadside->ShiftOrigin(Vector3(0.0f, 0.0f, 100.0f));
    EXPECT_EQ(scene.roadside->cameraPosition(), before - Vector3(0.0f, 0.0f, 100.0f));
}

TEST_F(MainFixedCamShot, StoppingKeepsTargetAndCameraAndRestartChoosesANewShot) {
    KeepStill();
    Begin();
    scene.roadside->StopTracking();
    EXPECT_FALSE(scene.roadside->canTrackNow);
    // Stopping only switches tracking off. Target and camera are kept, yet RestartTracking does
    // not switch it back on; that takes another BeginTracking.
    EXPECT_EQ(scene.roadside->target.Get(), &scene.car.transform());
    EXPECT_EQ(scene.roadside->outputCamera(), scene.camera);
    scene.roadside->RestartTracking();
    EXPECT_FALSE(scene.roadside->canTrackNow) << "a stopped camera stays stopped";

    Begin();
    const Vector3 first = scene.roadside->cameraPosition();
    // Moving the car far ahead makes sure the restart places its shot from the current position,
    // not the old one.
    scene.PlaceCar(500.0f);
    scene.roadside->RestartTracking();
    EXPECT_TRUE(scene.roadside->canTrackNow);
    EXPECT_GT(scene.roadside->cameraPosition().z, 500.0f);
    EXPECT_NE(scene.roadside->cameraPosition(), first);
}

TEST_F(MainFixedCamShot, BeginningWithoutTargetOrCameraStaysIdle) {
    // Target and camera are both required. If either is null, tracking stays off and later frames
    // leave the scene camera untouched.
    scene.roadside->BeginTracking(nullptr, scene.camera);
    EXPECT_FALSE(scene.roadside->canTrackNow);
    scene.roadside->BeginTracking(&scene.car.transform(), nullptr);
    EXPECT_FALSE(scene.roadside->canTrackNow);
    EXPECT_FALSE(scene.roadside->shotPlaced());
    scene.world.Frame(2);
    EXPECT_EQ(scene.camera->transform().position(), Vector3::zero);
}

}  // namespace
}  // namespace zephrin
