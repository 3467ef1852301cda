/*
 * Checks what the minimap component does with its texture, its panel and two transforms as race
 * messages arrive. The fixture builds the camera, map camera, arrow and panel, then activates the
 * object last, which triggers the first clear of the texture. The tests publish the race states
 * and the player's car, and read parents, local poses and counters directly afterwards, without
 * running a frame.
 */
#include "ComponentsTestWorld.h"
#include "camera/components/CameraMinimap.h"
#include "car/CarController.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <memory>

namespace zephrin {
namespace {

using engine::Quaternion;
using engine::Vector3;

class CameraMinimapTest : public testing::CameraComponentsTest {
protected:
    CameraMinimapTest() {
        engine::GameObject& object = engine::GameObject::Create("Minimap");
        object.SetActive(false);
        // Set on the component's own object, while the map camera is created without a rotation.
        // The map camera can therefore only match `north` on the car if the component hands it
        // over.
        object.transform().SetRotation(north);
        camera = &object.AddComponent<engine::Camera>();
        texture = std::make_shared<engine::RenderTexture>(256, 256, 16);
        camera->targetTexture = texture;
        minimap = &object.AddComponent<CameraMinimap>();
        mapCamera = &engine::GameObject::Create("MapCamera").transform();
        // The arrow starts as a child of the map camera, the parent it must return to when the
        // race ends.
        arrow = &engine::GameObject::Create("Arrow", *mapCamera).transform();
        panel = &engine::GameObject::Create("MapPanel");
        minimap->trans = mapCamera;
        minimap->transArrow = arrow;
        minimap->go = panel;
        minimap->position = {0.0f, 80.0f, 0.0f};
        minimap->positionArrow = {0.0f, 2.0f, 0.0f};
        // A known target has to be active before the object wakes; otherwise the test could not
        // tell whether clearing the texture puts the previous target back.
        engine::RenderTexture::SetActive(screenStandIn);
        object.SetActive(true);
    }
    // The active target is static state, so it is reset here to keep it from reaching the next
    // test.
    ~CameraMinimapTest() override { engine::RenderTexture::SetActive(nullptr); }

    // Looks straight down. Default member initialisers run before the constructor body, so this
    // and `screenStandIn` are ready for use there.
    const Quaternion north = Quaternion::Euler(90.0f, 0.0f, 0.0f);
    std::shared_ptr<engine::RenderTexture> screenStandIn = std::make_shared<engine::RenderTexture>(8, 8, 0);
    engine::Camera* camera = nullptr;
    std::shared_ptr<engine::RenderTexture> texture;
    CameraMinimap* minimap = nullptr;
    engine::Transform* mapCamera = nullptr;
    engine::Transform* arrow = nullptr;
    engine::GameObject* panel = nullptr;
};

TEST_F(CameraMinimapTest, ClearsItsTextureAndHidesThePanelWhenCreated) {
    EXPECT_EQ(texture->clearCount, 1);
    EXPECT_TRUE(texture->lastClearedDepth);
    EXPECT_EQ(texture->lastClearColor, engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(engine::RenderTexture::active(), screenStandIn) << "the previous target is active again";
    EXPECT_FALSE(panel->activeSelf());
}

// A race: the intro shows the panel and renders once, the player's car carries the map camera and
// the arrow, the race end takes them off the car again.
TEST_F(CameraMinimapTest, RidesWithThePlayersCarDuringARace) {
    DataRouter::Publish(DataType::StateRaceIntro_Activated, true);
    EXPECT_TRUE(panel->activeSelf());
    // No frame has run, so this single render comes from handling the intro message.
    EXPECT_EQ(camera->renderCount, 1);

    engine::GameObject& carObject = engine::GameObject::Create("PlayerCar");
    carObject.transform().SetPosition({100.0f, 0.0f, 50.0f});
    carObject.transform().SetRotation(Quaternion::AngleAxis(30.0f, Vector3::up));
    // With `auto` this would be a raw pointer, and Publish would be given a different type.
    engine::Ref<CarController> car = &carObject.AddComponent<CarController>();
    DataRouter::Publish(DataType::RacePlayerInstantiated, car);
    EXPECT_EQ(mapCamera->parent(), &carObject.transform());
    // The offset is local to the car: with the car at (100, 0, 50) the map camera is at (100, 80,
    // 50) in the world and turns with the car's heading.
    EXPECT_EQ(mapCamera->localPosition(), (Vector3{0.0f, 80.0f, 0.0f}));
    EXPECT_EQ(mapCamera->localRotation(), north);
    EXPECT_EQ(arrow->parent(), &carObject.transform());
    EXPECT_EQ(arrow->localPosition(), (Vector3{0.0f, 2.0f, 0.0f}));

    DataRouter::Publish(DataType::StateRaceEnd_Activated, true);
    EXPECT_EQ(mapCamera->parent(), nullptr);
    EXPECT_EQ(arrow->parent(), mapCamera);
    EXPECT_FALSE(panel->activeSelf());
    // One clear at creation and one at the race end; the intro and the car add none.
    EXPECT_EQ(texture->clearCount, 2);
    for (DataType hide : {DataType::StateRaceExiting_Activated, DataType::StateRaceRestart_Activated}) {
        // The panel is shown again before each message, or the second one would find it already
        // hidden.
        DataRouter::Publish(DataType::StateRaceIntro_Activated, true);
        ASSERT_TRUE(panel->activeSelf());
        DataRouter::Publish(hide, true);
        EXPECT_FALSE(panel->activeSelf());
    }
}

}  // namespace
}  // namespace zephrin
