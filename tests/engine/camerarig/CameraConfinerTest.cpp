/*
 * Checks that a confiner on a rig's object pushes the camera back into a box and reports whether
 * the last update did so. PlaceAt sets a pose and updates the rig directly, so no world frames are
 * run. The move is kept as a correction beside the rig's own position, and FinalPosition includes
 * it.
 */
#include "engine/camerarig/CameraConfiner.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class CameraConfinerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& object = GameObject::Create("Scroll");
        rig = &object.AddComponent<VirtualCamera>();
        confiner = &object.AddComponent<CameraConfiner>();
        // Bounds takes a centre and a full size, so the camera may go from -50 to 50 in x and from
        // -30 to 30 in z.
        confiner->area = Bounds(Vector3(0, 50, 0), Vector3(100, 200, 60));
    }
    void PlaceAt(Vector3 position) {
        // A rig without a body stage starts each update from its object's pose only when told to.
        rig->PreviousStateIsValid = false;
        rig->transform().SetPosition(position);
        rig->UpdateCameraState(Vector3::up, 0.02f);
    }

    TestWorld world{1.0 / 60.0};
    VirtualCamera* rig = nullptr;
    CameraConfiner* confiner = nullptr;
};

TEST_F(CameraConfinerTest, ACameraOutsideTheAreaIsBroughtBackAndTheMoveIsReportedOnce) {
    PlaceAt(Vector3(70, 40, -45));
    EXPECT_TRUE(confiner->CameraWasDisplaced(*rig));
    // The correction is the limit minus the position: 50 - 70 = -20 in x and -30 - (-45) = 15 in
    // z.
    EXPECT_EQ(rig->State().positionCorrection, Vector3(-20, 0, 15));
    EXPECT_EQ(rig->State().FinalPosition(), Vector3(50, 40, -30));

    PlaceAt(Vector3(10, 40, 5));
    EXPECT_FALSE(confiner->CameraWasDisplaced(*rig)) << "inside: the last update moved nothing";
    EXPECT_EQ(rig->State().FinalPosition(), Vector3(10, 40, 5));
}

TEST_F(CameraConfinerTest, ScreenEdgesShrinkTheAreaOfAnOrthographicCameraOnlyWhileConfined) {
    rig->lens.orthographic = true;
    rig->lens.orthographicSize = 10.0f;
    // Half the width is size times aspect, 10 x 2 = 20, which leaves 50 - 20 = 30 in x. The half
    // height of 10 is taken off z, 30 - 10 = 20.
    rig->lens.aspect = 2.0f;
    PlaceAt(Vector3(45, 40, 25));
    EXPECT_EQ(rig->State().FinalPosition(), Vector3(30, 40, 20)) << "half width 20, half height 10";

    // Without the edges only the camera's own point counts, and 45 and 25 are within 50 and 30.
    confiner->confineScreenEdges = false;
    PlaceAt(Vector3(45, 40, 25));
    EXPECT_FALSE(confiner->CameraWasDisplaced(*rig));

    // A view wider than the area keeps the camera on the area's centre line.
    EXPECT_EQ(CameraConfiner::Confine(Bounds(Vector3::zero, Vector3(10, 10, 10)), Vector3(4, 0, -4), Vector2(20, 20)),
              Vector3(0, 0, 0));
}

}  // namespace
}  // namespace engine
