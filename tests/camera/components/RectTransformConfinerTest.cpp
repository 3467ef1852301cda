/*
 * Checks when touches may turn the photo camera. The confiner sits on the rig and gives the POV
 * axes their input names for a permitted touch, or empties them otherwise. Tests send it a
 * rectangle by message, simulate a touch with TouchAt and read the axes through Reading and
 * Released. The rectangle and SetConfinerEnabled are separate conditions, and both must allow
 * steering.
 */
#include "ComponentsTestWorld.h"
#include "camera/components/RectTransformConfiner.h"
#include "engine/camerarig/PovAim.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/input/InputState.h"
#include "engine/scene/GameObject.h"

namespace zephrin {
namespace {

using engine::Vector2;

/// The photo rig with a POV aim and the touch confiner on it.
class RectTransformConfinerTest : public testing::CameraComponentsTest {
protected:
    RectTransformConfinerTest() {
        engine::GameObject& rig = engine::GameObject::Create("PhotoRig");
        rig.SetActive(false);
        camera = &rig.AddComponent<engine::VirtualCamera>();
        pov = &camera->SetStage(engine::PovAim{});
        // The two times differ, so restoring one axis with the other's value would be caught.
        pov->horizontalAxis.decelTime = 0.3f;
        pov->verticalAxis.decelTime = 0.4f;
        confiner = &rig.AddComponent<RectTransformConfiner>();
        confiner->vCamera = camera;
        rig.SetActive(true);
    }
    void Rect(std::optional<engine::Rect> rect) {
        DataRouter::Publish(DataType::UI_Confiner_RectChanged, ConfinerRect{rect, 0.0f});
    }
    /// One frame with a touch (or none), then the rig's update.
    void TouchAt(std::optional<Vector2> position) {
        std::vector<engine::Touch> touches;
        if (position) {
            // Finger 3 is the one that the pointerOverInterface test below reports as lying over a
            // button.
            touches.push_back(engine::Touch{3, *position});
        }
        // The touch must be in place before the frame and the camera update that follow. The rig
        // is updated by hand with 0.1 s, the frame length of the fixture's world.
        engine::Input::SimulateTouches(touches);
        world.Frame();
        camera->UpdateCameraState(engine::Vector3::up, 0.1f);
    }
    bool Reading() const {
        return pov->horizontalAxis.inputAxisName == "Mouse X" && pov->verticalAxis.inputAxisName == "Mouse Y";
    }
    // Checks the values as well as the names, because an axis could lose its name and still hold
    // its last input.
    bool Released() const {
        return pov->horizontalAxis.inputAxisName.empty() && pov->verticalAxis.inputAxisName.empty() &&
               pov->horizontalAxis.inputAxisValue == 0.0f && pov->verticalAxis.inputAxisValue == 0.0f;
    }

    engine::VirtualCamera* camera = nullptr;
    engine::PovAim* pov = nullptr;
    RectTransformConfiner* confiner = nullptr;
};

TEST_F(RectTransformConfinerTest, OnlyATouchInsideTheRectangleAndOffTheInterfaceSteers) {
    Rect(engine::Rect{100.0f, 100.0f, 300.0f, 200.0f});
    ASSERT_TRUE(confiner->enabled());
    TouchAt(Vector2{150.0f, 150.0f});
    EXPECT_TRUE(Reading());
    // x = 50 lies left of the rectangle's edge at x = 100, while y = 150 is within it.
    TouchAt(Vector2{50.0f, 150.0f});
    EXPECT_TRUE(Released()) << "outside the rectangle";
    TouchAt(Vector2{150.0f, 150.0f});
    // Plants a leftover input, so the release has to set it to zero and not merely clear the name.
    pov->horizontalAxis.inputAxisValue = 0.7f;
    TouchAt(std::nullopt);
    EXPECT_TRUE(Released()) << "no touch";
    // A touch that starts over a button inside the rectangle does not turn the camera.
    confiner->pointerOverInterface = [](int32_t finger) { return finger == 3; };
    // The same point steered the camera above; the finger over the interface is all that differs.
    TouchAt(Vector2{150.0f, 150.0f});
    EXPECT_TRUE(Released());
}

TEST_F(RectTransformConfinerTest, NoRectangleOrConfinerOffReleasesTheAxesAndTheirDeceleration) {
    Rect(engine::Rect{0.0f, 0.0f, 500.0f, 500.0f});
    EXPECT_EQ(pov->horizontalAxis.decelTime, 0.3f);
    // Named by hand, as no touch has done it here; otherwise Released would hold whether or not
    // losing the rectangle clears the axes.
    pov->horizontalAxis.inputAxisName = "Mouse X";
    Rect(std::nullopt);
    EXPECT_FALSE(confiner->enabled());
    EXPECT_TRUE(Released());
    EXPECT_EQ(pov->horizontalAxis.decelTime, 0.0f);
    EXPECT_EQ(pov->verticalAxis.decelTime, 0.0f);

    Rect(engine::Rect{0.0f, 0.0f, 500.0f, 500.0f});
    EXPECT_EQ(pov->verticalAxis.decelTime, 0.4f) << "the saved deceleration comes back";
    confiner->SetConfinerEnabled(false);
    EXPECT_EQ(pov->horizontalAxis.decelTime, 0.0f);
    // The point is inside the rectangle, so only the switch can be what blocks it.
    TouchAt(Vector2{10.0f, 10.0f});
    EXPECT_TRUE(Released()) << "confiner off: touches never steer";
    Rect(engine::Rect{0.0f, 0.0f, 400.0f, 400.0f});
    EXPECT_EQ(pov->horizontalAxis.decelTime, 0.0f) << "a new rectangle does not override the director";
    confiner->SetConfinerEnabled(true);
    // The axis held 0 while the confiner was off. Had the new rectangle made it save the
    // deceleration again, 0 would come back here instead of 0.3.
    EXPECT_EQ(pov->horizontalAxis.decelTime, 0.3f);
    TouchAt(Vector2{10.0f, 10.0f});
    EXPECT_TRUE(Reading());
}

}  // namespace
}  // namespace zephrin
