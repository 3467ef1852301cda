/*
 * Checks that a car part switches its object off for the cockpit view and on for other views,
 * depending on the layer of the car's root. CarPart builds a three-level car and wakes the
 * component on the innermost object; camera changes then arrive as DataRouter messages.
 */
#include "ComponentsTestWorld.h"
#include "camera/components/CameraTypeEnableDisable.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zephrin {
namespace {

class CameraTypeEnableDisableTest : public testing::CameraComponentsTest {
protected:
    // Layer names are static state: the name is registered before a part looks it up, and the
    // destructor clears it for the tests that follow.
    CameraTypeEnableDisableTest() { engine::LayerMask::SetLayerName(kCharacters, "Characters"); }
    ~CameraTypeEnableDisableTest() override { engine::LayerMask::ResetNames(); }

    /// A part of a car whose root is on the given layer.
    CameraTypeEnableDisable& CarPart(int32_t rootLayer, const char* layerName = "Characters") {
        engine::GameObject& root = engine::GameObject::Create("PlayerCar");
        // Just the root is given the layer, so the part, two levels below, has to look there and
        // not at its own object.
        root.SetLayer(rootLayer);
        engine::GameObject& body = engine::GameObject::Create("Body", root.transform());
        engine::GameObject& part = engine::GameObject::Create("Roof", body.transform());
        // Keeps the component from waking before its layer name is set.
        part.SetActive(false);
        auto& component = part.AddComponent<CameraTypeEnableDisable>();
        component.layerName = layerName;
        part.SetActive(true);
        return component;
    }

    static constexpr int32_t kCharacters = 12;
};

TEST_F(CameraTypeEnableDisableTest, APartOfTheCarVanishesInTheCockpitView) {
    CameraTypeEnableDisable& roof = CarPart(kCharacters);
    world.Frame();
    EXPECT_EQ(roof.layer(), kCharacters);
    struct Step {
        CamTypes shown;
        bool active;
    };
    // After the first step the part's own object is inactive, yet the next message must bring it
    // back. The component therefore has to keep listening while its object is off.
    for (const Step& step : {Step{CamTypes::Cockpit, false}, Step{CamTypes::RigRace, true},
                             Step{CamTypes::Cockpit, false}, Step{CamTypes::Wheel, true}}) {
        DataRouter::Publish(DataType::CameraManager_CameraChanged, step.shown);
        EXPECT_EQ(roof.gameObject().activeSelf(), step.active) << static_cast<int>(step.shown);
    }
}

TEST_F(CameraTypeEnableDisableTest, ObjectsOutsideTheLayerAndDestroyedOnesTakeNoPart) {
    CameraTypeEnableDisable& other = CarPart(0);
    CameraTypeEnableDisable& gone = CarPart(kCharacters);
    CameraTypeEnableDisable& unnamed = CarPart(kCharacters, "NoSuchLayer");
    world.Frame();
    engine::Destroy(gone.gameObject());
    // Gives the destruction a frame to complete before the message goes out; `gone` is not used
    // again.
    world.Frame();
    DataRouter::Publish(DataType::CameraManager_CameraChanged, CamTypes::Cockpit);
    EXPECT_TRUE(other.gameObject().activeSelf());
    EXPECT_TRUE(unnamed.gameObject().activeSelf());
    // An unknown name resolves to -1, which matches no root, so this part stays visible although
    // its root is on kCharacters.
    EXPECT_EQ(unnamed.layer(), -1);
}

}  // namespace
}  // namespace zephrin
