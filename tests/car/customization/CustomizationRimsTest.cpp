/*
 * Applies rim and paint items from a small hand-built catalogue to a spawned car and reads back
 * which models and materials its wheels and panels then carry. A customization list holds one item
 * index per category, so {1, 0} picks item 1 of the front rims and item 0 of the rear ones. The
 * tests pass such lists to CustomizationExtensions, then look at the rims through the wheels
 * instantiator, the wheel transforms and the blur sources. The wheel set and the data router are
 * reached through static calls, so the fixture resets both before the car is built and again on
 * teardown.
 */
#include "camera/blur/WheelGeometryBlurSource.h"
#include "car/CarController.h"
#include "car/CarSurfaceDamage.h"
#include "car/CarWheelsInstantiator.h"
#include "car/customization/ChangableWheels.h"
#include "car/customization/CustomizationBehaviour.h"
#include "car/customization/CustomizationExtensions.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/CustomizationRecords.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Vector3;

// Each inner vector becomes the parameters of one item and order is kept, so an item's position
// here is the index a customization list uses for it. The vectors are taken by value so that their
// strings can be moved into the items.
std::shared_ptr<CustomizationCategoryData> Category(CategoryType type, std::vector<std::vector<std::string>> items) {
    auto category = std::make_shared<CustomizationCategoryData>();
    category->Type = static_cast<int32_t>(type);
    category->Items = std::make_shared<CustomizationItemsData>();
    for (auto& parameters : items) {
        auto item = std::make_shared<CustomizationItemData>();
        item->Parameters = std::move(parameters);
        category->Items->List.push_back(item);
    }
    return category;
}

// A copy of a rim's state rather than a pointer to it, so the stock values stay readable after the
// rim has been swapped.
struct RimPose {
    std::string mesh;
    /// On its wheel model: the car itself moves between the checks.
    Vector3 position;
    engine::Quaternion rotation;
    Vector3 scale;
};

/// A packaged car on the ground with front and rear rim categories: items 0..2 name the packaged rim
/// models 0..2, item 3 a model that does not exist.
class CustomizationRimsTest : public ::testing::Test {
protected:
    CustomizationRimsTest() {
        DataRouter::ResetForTests();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        ChangableWheels::ResetForTests();
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGround::Create();
        // A template that does not load is replaced by a default CarTemplate, so a missing asset
        // raises nothing here and shows up later, in what the car lacks.
        carTemplate = &CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
        car = &CarTemplateBuilder::Spawn(*carTemplate, {0.0f, 0.2f, 0.0f});
        world.Frame();
        carData.Customization = std::make_shared<CustomizationSetData>();
        // This order gives the lists below their meaning: position 0 is the front axle, position 1
        // the rear. The two categories differ only in item 2, where the front one has a fraction
        // to drop.
        carData.Customization->Categories = {Category(CategoryType::DiskFront, {{"0"}, {"1"}, {"2.7"}, {"9"}}),
                                             Category(CategoryType::DiskRear, {{"0"}, {"1"}, {"2"}, {"9"}})};
    }
    // The body runs before the members are destroyed, so the world still exists while the shared
    // state is reset.
    ~CustomizationRimsTest() override {
        ChangableWheels::ResetForTests();
        DataRouter::ResetForTests();
    }

    // Looks the rims up afresh on each call, so it reports the ones fitted at that moment. Entries
    // 0 and 1 are the front axle, 2 and 3 the rear. Nothing is checked for null: all four rims
    // must exist and have a mesh.
    std::array<RimPose, 4> Rims() const {
        std::array<RimPose, 4> poses;
        const CarWheelsInstantiator& wheels = *car->WheelsInstantiator;
        for (std::size_t i = 0; i < 4; ++i) {
            const engine::GameObject& rim = *wheels.Rims()[i];
            poses[i] = {rim.GetComponent<engine::MeshFilter>()->sharedMesh->name, rim.transform().localPosition(),
                        rim.transform().localRotation(), rim.transform().localScale()};
        }
        return poses;
    }

    // Expected mesh names come from the wheel set itself, so the tests hold no asset names for the
    // rims.
    static std::string Model(int32_t index) { return ChangableWheels::Instance().Wheel(index)->GetComponent<engine::MeshFilter>()->sharedMesh->name; }

    // Members are initialised before the constructor body runs, so the world is there when the
    // ground and the car are created. Its step matches the fixed delta time set in that body.
    engine::TestWorld world{0.02};
    engine::GameObject* carTemplate = nullptr;
    CarController* car = nullptr;
    // Handed to each apply call by the tests, which may add categories first, as the rim colour
    // test does.
    CarData carData;
};

// The other tests tell rims apart by mesh name alone. If two models shared a mesh, a swap that did
// nothing could pass there.
TEST_F(CustomizationRimsTest, TheRimModelsAreDistinctAndCarryTheirColourLinks) {
    const ChangableWheels& set = ChangableWheels::Instance();
    ASSERT_GE(set.wheels.size(), 3u) << "the rim items name models 0, 1 and 2";
    std::vector<std::string> meshes;
    for (const auto& data : set.wheels) {
        ASSERT_TRUE(data.wheel);
        const auto* modifier = data.wheel->GetComponentInChildren<CustomizationMaterialModifier>(true);
        ASSERT_NE(modifier, nullptr) << data.wheel->name();
        ASSERT_FALSE(modifier->materialLinks.empty()) << data.wheel->name();
        EXPECT_NE(modifier->materialLinks.front().meshRenderer.Get(), nullptr) << data.wheel->name();
        const std::string mesh = data.wheel->GetComponent<engine::MeshFilter>()->sharedMesh->name;
        // Counted before the name is added, so each mesh is compared only with the earlier ones;
        // the other way round it would always find itself.
        EXPECT_EQ(std::count(meshes.begin(), meshes.end(), mesh), 0) << mesh;
        meshes.push_back(mesh);
    }
    EXPECT_EQ(&ChangableWheels::Instance(), &set) << "loaded once and kept";
}

TEST_F(CustomizationRimsTest, ARimItemSwapsItsAxlesRimsInPlaceAndTheSameItemsGiveTheSameCar) {
    const std::array<RimPose, 4> stock = Rims();
    for (const RimPose& rim : stock) EXPECT_EQ(rim.mesh, Model(0));
    ASSERT_TRUE(car->FrontLeftWheelTransform->GetComponentInChildren<engine::Renderer>()->enabled()) << "shown";

    // The first pair of items is applied twice to show that a repeat changes nothing. {2, 1} then
    // changes both axles at once, and {0, 0} leads back to the stock model.
    struct Case {
        std::vector<int32_t> items;
        int32_t front;
        int32_t rear;
    };
    // "2.7" names model 2: the integer part of the number counts.
    const Case cases[] = {{{1, 0}, 1, 0}, {{1, 0}, 1, 0}, {{2, 1}, 2, 1}, {{0, 0}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "front " << c.front << ", rear " << c.rear);
        ASSERT_TRUE(CustomizationExtensions::ApplyCustomization(*car, c.items, carData));
        const std::array<RimPose, 4> now = Rims();
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(now[i].mesh, Model(i < 2 ? c.front : c.rear)) << "wheel " << i;
            EXPECT_LT(Vector3::Distance(now[i].position, stock[i].position), 1e-4f) << "wheel " << i;
            EXPECT_LT(engine::Quaternion::Angle(now[i].rotation, stock[i].rotation), 0.01f) << "wheel " << i;
            EXPECT_LT(Vector3::Distance(now[i].scale, stock[i].scale), 1e-4f) << "wheel " << i;
            // Same wheel order as Rims(), so index i means one wheel in both.
            engine::Transform& model = i == 0   ? *car->FrontLeftWheelTransform
                                       : i == 1 ? *car->FrontRightWheelTransform
                                       : i == 2 ? *car->RearLeftWheelTransform
                                                : *car->RearRightWheelTransform;
            // A swap that added the new rim without removing the old one would give 2 here.
            EXPECT_EQ(model.gameObject().GetComponentsInChildren<engine::Renderer>(true).size(), 1u)
                << "one rim per wheel, wheel " << i;
            // The blur source keeps its own list of rim renderers. It has to follow the swap, or
            // it would go on referring to the replaced rim.
            const auto& drawn = model.GetComponent<WheelGeometryBlurSource>()->rimRenderers;
            ASSERT_EQ(drawn.size(), 1u) << "wheel " << i;
            EXPECT_EQ(drawn.front().Get(), car->WheelsInstantiator->Rims()[i]->GetComponent<engine::Renderer>());
        }
        const CustomizationBehaviour& looks = *car->GetComponent<CustomizationBehaviour>();
        EXPECT_EQ(looks.frontRimIndex, c.front);
        EXPECT_EQ(looks.rearRimIndex, c.rear);
        world.Frame();
    }
}

TEST_F(CustomizationRimsTest, AModelThatIsNotThereFailsTheApplyAndLeavesTheRims) {
    // Both axles start on a model other than the stock one, so a rim left alone can be told from
    // one put back to stock.
    ASSERT_TRUE(CustomizationExtensions::ApplyCustomization(*car, std::vector<int32_t>{1, 1}, carData));
    // {3, 2} fails on the front axle and must stop there: had it gone on, the rear would carry
    // model 2. {2, 3} then fits model 2 in front and fails on the rear, which is why the rear
    // still shows model 1 at the end.
    for (const auto& [items, line] :
         {std::pair{std::vector<int32_t>{3, 2}, "CustomizationExtensions.ApplyCustomization 2: rim model 9"},
          std::pair{std::vector<int32_t>{2, 3}, "CustomizationExtensions.ApplyCustomization 2: rim model 9"}}) {
        // A new capture for each list, so the second cannot pass on the line logged by the first.
        LogCapture log;
        EXPECT_FALSE(CustomizationExtensions::ApplyCustomization(*car, items, carData));
        EXPECT_TRUE(log.Contains(LogLevel::Error, line));
    }
    const std::array<RimPose, 4> now = Rims();
    EXPECT_EQ(now[0].mesh, Model(2)) << "the front axle was applied before the failing rear";
    EXPECT_EQ(now[2].mesh, Model(1));
}

TEST_F(CustomizationRimsTest, RimColoursPaintTheRimsFittedNow) {
    auto colour = std::make_shared<CustomizationItemData>();
    colour->Material = "RimPaintGold";
    // Three parts split by colons: property name, value type and value.
    colour->Parameters = {"_MaskColor:Color:D9AD40FF"};
    auto colours = std::make_shared<CustomizationCategoryData>();
    colours->Type = static_cast<int32_t>(CategoryType::DiskColorFront);
    colours->Items = std::make_shared<CustomizationItemsData>();
    colours->Items->List = {colour};
    // Lands at position 2, after both rim categories, so {2, 0, 0} fits front model 2 and rear
    // model 0 and picks colour item 0. The colour has to end up on the rims fitted by that same
    // call.
    carData.Customization->Categories.push_back(colours);

    LogCapture log;
    ASSERT_TRUE(CustomizationExtensions::ApplyCustomization(*car, std::vector<int32_t>{2, 0, 0}, carData));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "ApplyMaterialDiskFront"));
    for (std::size_t i = 0; i < 2; ++i) {
        const engine::Material& paint = *car->WheelsInstantiator->Rims()[i]->GetComponent<engine::Renderer>()->sharedMaterial();
        EXPECT_EQ(paint.name, "RimPaintGold") << "wheel " << i;
        // The item does not name this keyword, so the property value alone is not enough to pass.
        EXPECT_TRUE(paint.IsKeywordEnabled("USE_COLOR_MASK")) << "wheel " << i;
    }
}

TEST_F(CustomizationRimsTest, PaintOnADamagedCarKeepsItsMarksShowing) {
    CarSurfaceDamage& surface = *car->surfaceDamage;
    ASSERT_TRUE(surface.isActiveAndEnabled());
    // A point on the car's left side, turned into world space, with a direction facing out of that
    // side.
    surface.AddMark(car->transform().TransformPoint({-0.95f, 0.9f, 0.0f}), -car->transform().right(),
                    car->transform().forward() * 3.0f, 12.0f);
    ASSERT_EQ(surface.MarkCount(), 1);

    auto paint = std::make_shared<CustomizationItemData>();
    paint->Material = "PaintRed";
    // Order matters, since both passes share one item: the first brings in PaintRed, the second
    // runs with the material name cleared and must still find PaintRed on the panels.
    for (const int32_t category : {static_cast<int32_t>(CategoryType::BodyPaint), static_cast<int32_t>(CategoryType::BodyLacquer)}) {
        SCOPED_TRACE(CategoryTypeName(category));
        CustomizationExtensions::ApplyCustomizationItem(*car, category, *paint);
        for (const CarSurfaceDamage::RendererMarks& entry : surface.Entries()) {
            const engine::Renderer& panel = *entry.renderer;
            const std::shared_ptr<engine::Material> shown = panel.sharedMaterial();
            EXPECT_EQ(shown->name, "PaintRed") << panel.name();
            // Compares the instances, not the names: another material also called PaintRed would
            // leave the marks bound to one that is not drawn.
            EXPECT_EQ(entry.material, shown) << panel.name() << ": the marks are bound to the new paint";
            EXPECT_TRUE(shown->IsKeywordEnabled(CarSurfaceDamage::KeywordName)) << panel.name();
            engine::MaterialPropertyBlock block;
            panel.GetPropertyBlock(block);
            EXPECT_EQ(block.GetFloat("_SurfaceDamageCount"), 1.0f) << panel.name();
        }
        paint->Material.clear();  // the lacquer reuses the paint's own instance
    }
    // Painting twice neither drops the mark nor adds a second.
    EXPECT_EQ(surface.MarkCount(), 1);
}

}  // namespace
}  // namespace zephrin
