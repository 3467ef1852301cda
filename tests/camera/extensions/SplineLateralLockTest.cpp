/*
 * Checks that a camera keeps its sideways offset from a road's centre line while aiming at the
 * car. Engage measures the offset by projecting onto a generated road, so MakeRoadReady has to run
 * first; PostFinalStage then corrects position and raw orientation; Release hands control back to
 * the rig. A virtual camera on the same object also lends its LookAt target for the time of the
 * lock.
 */
#include "camera/extensions/SplineLateralLock.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/level/ArcPathGenerator.h"
#include "engine/level/LevelGenerator.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <memory>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

/// A straight road of 50 m segments and the upside-down camera's lock.
class SplineLateralLockTest : public ::testing::Test {
protected:
    // The road is only configured here and not generated, so a test can also see the lock without
    // a ready road.
    SplineLateralLockTest() {
        road = &engine::GameObject::Create("Level").AddComponent<engine::LevelGenerator>();
        road->generateAhead = 3;
        road->activeAhead = 2;
        road->maxSegments = 6;
        road->emergencyTriggerAhead = 0;
        road->SetSharedPathGenerator(std::make_shared<engine::ArcPathGenerator>());
        engine::LevelSequence sequence;
        engine::SegmentTemplate segment;
        segment.length = 50.0f;
        segment.width = 8.0f;
        segment.lanes = {{-2.0f, 1}, {2.0f, 1}};
        sequence.templates.push_back(segment);
        road->sequences.push_back(sequence);
        lock = &engine::GameObject::Create("UpsideDownRig").AddComponent<SplineLateralLock>();
        car = &engine::GameObject::Create("Car").transform();
    }
    void MakeRoadReady() {
        road->StartGeneration();
        // Generation is spread over frames; the cap of 100 turns a road that never gets ready into
        // a failed assertion instead of a hang.
        for (int i = 0; i < 100 && !road->ready(); ++i) {
            world.Frame();
        }
        ASSERT_TRUE(road->ready());
        engine::SplineSample sample;
        ASSERT_TRUE(road->Project({0.0f, 0.0f, 20.0f}, sample));
        // Since the road is straight, this one centre point and right vector serve along its
        // length. The dot product in Lateral drops height and distance along the road.
        centre = sample.position;
        right = sample.right();
    }
    /// Offset of a point from the road's centre line.
    float Lateral(Vector3 point) const { return Vector3::Dot(point - centre, right); }

    engine::TestWorld world;
    engine::LevelGenerator* road = nullptr;
    SplineLateralLock* lock = nullptr;
    engine::Transform* car = nullptr;
    Vector3 centre;
    Vector3 right;
};

TEST_F(SplineLateralLockTest, WithoutAReadyRoadItNeitherEngagesNorCorrects) {
    lock->Engage({3.0f, 2.0f, 20.0f}, car);
    EXPECT_FALSE(lock->locked());
    Vector3 correction{0.1f, 0.0f, 0.0f};
    Quaternion raw = Quaternion::identity;
    Vector3 lookAt;
    // The camera is 9 m to the side, so an engaged lock would have changed the correction; the
    // inputs must come back as they were.
    lock->PostFinalStage(correction, raw, Quaternion::identity, {9.0f, 2.0f, 20.0f}, Vector3::up, lookAt);
    EXPECT_EQ(correction, (Vector3{0.1f, 0.0f, 0.0f}));
    EXPECT_EQ(raw, Quaternion::identity);
}

TEST_F(SplineLateralLockTest, EngagingTwiceKeepsTheFirstOffsetAndReengagingTakesANewOne) {
    MakeRoadReady();
    // The 2 m of height are perpendicular to right and so don't count towards the offset of 3.
    const Vector3 first = centre + right * 3.0f + Vector3::up * 2.0f;
    lock->Engage(first, car);
    ASSERT_TRUE(lock->locked());
    EXPECT_NEAR(lock->lateralOffset(), 3.0f, 1e-3f);
    // While locked, a further Engage is ignored; only after Release does the same call store -5.
    lock->Engage(centre - right * 5.0f, car);
    EXPECT_NEAR(lock->lateralOffset(), 3.0f, 1e-3f);
    lock->Release();
    EXPECT_FALSE(lock->locked());
    lock->Engage(centre - right * 5.0f, car);
    EXPECT_NEAR(lock->lateralOffset(), -5.0f, 1e-3f);
}

// Wherever the rig puts the camera, the lock brings it back to its sideways offset and turns the
// raw orientation so that the final one (with the rig's own correction) looks at the car.
TEST_F(SplineLateralLockTest, HoldsTheOffsetAndAimsAtTheCar) {
    MakeRoadReady();
    lock->Engage(centre + right * 3.0f, car);
    // The car stands 1 m left of the centre line and 15 m ahead, so the aim has to turn sideways
    // as well as down.
    car->SetPosition(centre + Vector3{0.0f, 0.5f, 0.0f} + right * -1.0f + Vector3::forward * 15.0f);
    // The rig applies this 5 degree pitch after the raw orientation, so the lock must cancel it in
    // advance. Left in, it would give a dot product of cos(5°) = 0.9962 and fail the 0.99999
    // bound.
    const Quaternion rigCorrection = Quaternion::AngleAxis(5.0f, Vector3::right);
    for (float sideways : {-4.0f, 0.0f, 7.5f}) {
        const Vector3 raw = centre + right * sideways + Vector3::up * 3.0f + Vector3::forward * 2.0f;
        // The rig's own 0.5 m forward correction must survive. The lock adds to it along right: 7
        // for a camera at -4, 3 at 0 and -4.5 at 7.5.
        Vector3 correction{0.0f, 0.0f, 0.5f};
        Quaternion rawOrientation = Quaternion::identity;
        Vector3 lookAt;
        lock->PostFinalStage(correction, rawOrientation, rigCorrection, raw, Vector3::up, lookAt);
        const Vector3 final = raw + correction;
        EXPECT_NEAR(Lateral(final), 3.0f, 1e-3f) << sideways;
        EXPECT_NEAR(correction.z - 0.5f, 0.0f, 1e-3f) << "only the sideways error is corrected";
        const Vector3 look = (rawOrientation * rigCorrection) * Vector3::forward;
        // The direction is taken from the corrected position; aiming from the raw one would miss
        // by the sideways shift.
        const Vector3 toCar = Vector3::Normalize(car->position() - final);
        EXPECT_GT(Vector3::Dot(look, toCar), 0.99999f) << sideways;
        EXPECT_EQ(lookAt, car->position());
    }
    lock->Release();
    Vector3 correction;
    Quaternion rawOrientation = Quaternion::identity;
    Vector3 lookAt;
    lock->PostFinalStage(correction, rawOrientation, rigCorrection, centre + right * 9.0f, Vector3::up,
                         lookAt);
    EXPECT_EQ(correction, Vector3::zero) << "released: the rig's pose stands";
}

// The lock aims the camera itself while engaged; the rig's own aim would fight it.
TEST_F(SplineLateralLockTest, TheRigsLookAtWaitsWhileLockedAndComesBackOnRelease) {
    MakeRoadReady();
    // The camera is added after the lock was created, so the lock must look it up later than its
    // own creation.
    auto& rig = lock->gameObject().AddComponent<engine::VirtualCamera>();
    engine::Transform& group = engine::GameObject::Create("Group").transform();
    rig.LookAt = engine::Ref<engine::Transform>(group);
    lock->Engage(centre + right * 3.0f, car);
    ASSERT_TRUE(lock->locked());
    EXPECT_EQ(rig.LookAt.Get(), nullptr);
    lock->Release();
    EXPECT_EQ(rig.LookAt.Get(), &group);

    // Without a car the lock can't aim, so taking LookAt away would leave the camera with no aim.
    lock->Engage(centre, nullptr);
    EXPECT_EQ(rig.LookAt.Get(), &group) << "nothing to aim at: the rig keeps its own aim";
    lock->Release();
    lock->Engage(centre, car);
    engine::Transform& other = engine::GameObject::Create("Other").transform();
    // Release restores the saved group only if LookAt is still empty; otherwise it would overwrite
    // the newer choice.
    rig.LookAt = engine::Ref<engine::Transform>(other);
    lock->Release();
    EXPECT_EQ(rig.LookAt.Get(), &other) << "a target set meanwhile stays";
}

}  // namespace
}  // namespace zephrin
