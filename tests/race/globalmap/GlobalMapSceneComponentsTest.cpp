/*
 * Checks the small scene components of the global map: dragging the map, the pulsing scale and the
 * tap on the background. The tests build real game objects in a test world, feed them pointer
 * input or messages, and mostly run whole frames before looking at the result. Input, the message
 * router and the scroller's popup query are shared by the whole process, so tests that use them
 * put them back. The expected positions and scales follow from the speeds, limits and frame times
 * set here.
 */
#include "core/messages/DataRouter.h"
#include "engine/camerarig/CameraConfiner.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "race/globalmap/GlobalMapBackgroundClick.h"
#include "race/globalmap/GlobalMapScroller.h"
#include "race/globalmap/PulsateScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zephrin {
namespace {

// A scroller wired to a target, a camera and its confiner, with the raw pointers kept for the
// tests to look at.
class GlobalMapScrollerTest : public ::testing::Test {
protected:
    GlobalMapScrollerTest() {
        DataRouter::ResetForTests();
        engine::Input::Reset();
        engine::Input::AttachToEngine();
        target = &engine::GameObject::Create("CameraTarget").transform();
        engine::GameObject& camera = engine::GameObject::Create("Scroll");
        rig = &camera.AddComponent<engine::VirtualCamera>();
        confiner = &camera.AddComponent<engine::CameraConfiner>();
        // Centred on the origin, so the camera may go 50 m along x and z, half of the 100 given
        // here.
        confiner->area = engine::Bounds(engine::Vector3::zero, engine::Vector3(100, 400, 100));
        engine::GameObject& holder = engine::GameObject::Create("Scroller");
        scroller = &holder.AddComponent<GlobalMapScroller>();
        scroller->trans = engine::Ref<engine::Transform>(*target);
        scroller->vcam = engine::Ref<engine::VirtualCamera>(*rig);
        scroller->confiner = engine::Ref<engine::CameraConfiner>(*confiner);
        // World metres per pixel of pointer movement, so 10 pixels make 5 m.
        scroller->velocity = 0.5f;
        // Starts switched off, so a test turns it on itself, by Enable() or by a message. The
        // scroller has to hear messages while disabled for the latter to work.
        scroller->SetEnabled(false);
    }
    ~GlobalMapScrollerTest() override {
        // The query is static and may hold a reference to a local variable of the test just ended,
        // so it must not stay set.
        GlobalMapScroller::SetPopupOpenQuery({});
        engine::Input::Reset();
        DataRouter::ResetForTests();
    }
    // One call is one frame: the input is set first and the frame then reads it. A drag therefore
    // takes at least two calls with the button down.
    void Pointer(float x, float y, bool down) {
        engine::Input::SimulateMouse(engine::Vector3(x, y, 0));
        engine::Input::SimulateMouseButton(0, down);
        world.Frame();
    }

    // Members are built before the constructor body runs, so the world exists when the body
    // creates its objects, and it is still there while the destructor body cleans up.
    engine::TestWorld world{1.0 / 60.0};
    engine::Transform* target = nullptr;
    engine::VirtualCamera* rig = nullptr;
    engine::CameraConfiner* confiner = nullptr;
    GlobalMapScroller* scroller = nullptr;
};

TEST_F(GlobalMapScrollerTest, TheMapStatesSwitchItOnAfterTheFlightInAndOffForEveryWayOut) {
    const DataType offKeys[] = {DataType::StateMenuGlobalMap_TransitionOut_Activated, DataType::StateMenu_Deactivated,
                                DataType::StateMenuGlobalMap_TransitionRace_Activated};
    for (DataType off : offKeys) {
        // Sent again in each round, so every key is tested against a scroller that is on.
        DataRouter::Publish(DataType::StateMenuGlobalMap_TransitionIn_Deactivated, int32_t{0});
        EXPECT_TRUE(scroller->enabled());
        EXPECT_FALSE(confiner->confineScreenEdges) << "enabling lets the screen edges leave the map";
        DataRouter::Publish(off, int32_t{0});
        EXPECT_FALSE(scroller->enabled()) << static_cast<int>(off);
    }
}

TEST_F(GlobalMapScrollerTest, ADragMovesTheTargetByThePointersMovesBetweenFramesOnly) {
    scroller->Enable();
    Pointer(100, 200, true);
    EXPECT_EQ(target->position(), engine::Vector3::zero) << "the press itself moves nothing";
    Pointer(100, 200, true);
    EXPECT_EQ(target->position(), engine::Vector3::zero) << "held still";
    // The pointer moved by (10, -20) since the last frame; times 0.5 this is 5 along x and -10
    // along z. Screen y becomes world z and the height stays.
    Pointer(110, 180, true);
    EXPECT_EQ(target->position(), engine::Vector3(5, 0, -10));
    // The pointer also moves 20 pixels in the frame of the release. The last check of this test
    // shows that this movement is not applied.
    Pointer(130, 180, false);
    EXPECT_FALSE(scroller->dragging());
    Pointer(300, 300, true);
    EXPECT_EQ(target->position(), engine::Vector3(5, 0, -10)) << "a new press starts a new drag";
}

TEST_F(GlobalMapScrollerTest, AnOpenRewardPopupDropsTheDragInProgress) {
    bool popupOpen = false;
    GlobalMapScroller::SetPopupOpenQuery([&popupOpen] { return popupOpen; });
    scroller->Enable();
    Pointer(0, 0, true);
    EXPECT_TRUE(scroller->dragging());
    // The button stays down from here on, so what ends the drag is the popup and not a release.
    popupOpen = true;
    Pointer(50, 50, true);
    EXPECT_FALSE(scroller->dragging());
    EXPECT_EQ(target->position(), engine::Vector3::zero);
    popupOpen = false;
    Pointer(60, 60, true);
    EXPECT_EQ(target->position(), engine::Vector3::zero) << "the popup's end starts a fresh drag";
    // Counts from the 60 of the frame before and not from the first press at 0: 2 pixels times 0.5
    // give 1 m.
    Pointer(62, 60, true);
    EXPECT_EQ(target->position(), engine::Vector3(1, 0, 0));
}

TEST_F(GlobalMapScrollerTest, ATargetThatTheConfinerHeldBackIsPulledToTheCamerasPlace) {
    scroller->Enable();
    rig->transform().SetPosition(engine::Vector3(80, 20, 0));
    // Runs the camera once by hand so that the confiner moves it from 80 back to the edge at 50
    // and records this before the scroller's frame.
    rig->UpdateCameraState(engine::Vector3::up, 0.02f);
    ASSERT_TRUE(confiner->CameraWasDisplaced(*rig));
    world.Frame();
    // The target takes over the camera's correction: 50 - 80 = -30, added to its start at 0.
    EXPECT_EQ(target->position(), engine::Vector3(-30, 0, 0));
}

TEST(PulsateScaleTest, TheWaveRisesToItsLimitInAQuarterSecondAndFallsBackInTheNext) {
    struct Case {
        float t;
        float growth;
    };
    // Time times 2 runs up and down between 0 and 0.5. At 0.375 s the product is 0.75, which is
    // 0.25 past the limit and so gives 0.5 - 0.25 = 0.25; after 0.5 s the wave repeats.
    const std::vector<Case> cases{{0.0f, 0.0f}, {0.125f, 0.25f}, {0.25f, 0.5f},
                                  {0.375f, 0.25f}, {0.5f, 0.0f}, {0.75f, 0.5f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(PulsateScale::WaveAt(c.t, 2.0f, 0.5f), c.growth, 1e-5f) << c.t;
    }
    EXPECT_EQ(PulsateScale::WaveAt(3.0f, 2.0f, 0.0f), 0.0f) << "no limit, no pulse (and no division by 0)";
}

TEST(PulsateScaleTest, EachEnablingStartsFromTheBaseScaleInRealTime) {
    engine::TestWorld world{0.125};
    engine::GameObject& marker = engine::GameObject::Create("Marker");
    marker.transform().SetLocalScale(engine::Vector3(2, 2, 2));
    auto& pulse = marker.AddComponent<PulsateScale>();
    // Two frames of 0.125 s reach the peak of the wave. The growth is added to the scale and not
    // multiplied: 2 + 0.5 = 2.5.
    world.Frame(2);
    EXPECT_NEAR(marker.transform().localScale().x, 2.5f, 1e-4f);
    // Switched off at the peak. Enabling must bring back the base scale at once, without a frame;
    // taking 2.5 as the new base would let the marker grow with every cycle.
    pulse.SetEnabled(false);
    pulse.SetEnabled(true);
    EXPECT_EQ(marker.transform().localScale(), engine::Vector3(2, 2, 2));
    world.Frame();
    EXPECT_NEAR(marker.transform().localScale().y, 2.25f, 1e-4f);
}

TEST(GlobalMapBackgroundClickTest, ATapClearsTheSelectionAndADragPastTheThresholdDoesNot) {
    engine::TestWorld world;
    DataRouter::ResetForTests();
    int32_t heard = 0;
    DataRouter::Subscribe(DataType::GlobalMap_BackgroundClicked,
                          ObserverCallback::FromFunction(&heard, [&heard] { ++heard; }, "Test"));
    auto& ground = engine::GameObject::Create("Ground").AddComponent<GlobalMapBackgroundClick>();
    engine::PointerEventData tap;
    tap.pressPosition = engine::Vector2(100, 100);
    // Offsets of 6 and 8 make a distance of exactly 10 pixels, which still counts as a tap. The 11
    // pixels below do not.
    tap.position = engine::Vector2(106, 108);
    EXPECT_TRUE(ground.OnPointerClick(tap)) << "10 px: at the threshold";
    engine::PointerEventData drag = tap;
    drag.position = engine::Vector2(111, 100);
    EXPECT_FALSE(ground.OnPointerClick(drag));
    EXPECT_EQ(heard, 1);
    // The subscription refers to the local counter, so it has to go before the counter does.
    DataRouter::ResetForTests();
}

}  // namespace
}  // namespace zephrin
