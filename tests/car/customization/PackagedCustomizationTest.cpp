/*
 * Puts the packaged catalogue's items on spawned cars and compares what each car shows with the
 * item's own data. The fixture loads the game data and the plate set and registers the rim shader;
 * Spawn then turns a catalogue record into a car, and MaterialsOf finds the materials that a
 * category draws with. Expected values come from the catalogue and from ParseParameters, so new
 * items are covered without new test code. Both tests also turn each captured log line into a
 * failure, so an apply that looks right but logs something still fails.
 */
#include "car/CarController.h"
#include "car/CarSurfaceDamage.h"
#include "car/customization/CustomizationBehaviour.h"
#include "car/customization/CustomizationExtensions.h"
#include "car/customization/CustomizationPlates.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/CustomizationRecords.h"
#include "data/gamedata/GameDataDictionaries.h"
#include "data/gamedata/GameDataManager.h"
#include "engine/log/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

/// The packaged cars as the garage spawns them, with the game's catalogue and plate set.
class PackagedCustomization : public ::testing::Test {
protected:
    PackagedCustomization() {
        DataRouter::ResetForTests();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        GameDataManager::Reset();
        // An EXPECT, because GoogleTest's ASSERT macros return from the enclosing function and
        // cannot be used in a constructor. The tests go on after a failed load and meet the
        // missing data themselves.
        EXPECT_TRUE(GameDataManager::Init("qvx_data_enc"));
        CustomizationPlates::SetInstance(CustomizationPlates::Packaged());
        // Emptied first, so the rim shader is the only one registered here; the rim materials are
        // later checked against its name.
        engine::Shader::ClearRegistry();
        engine::Shader::Register(engine::Shader(CarTemplateBuilder::kRimShaderName, {"ForwardBase"}));
    }
    // Clears the static state that the constructor filled, so tests of other fixtures in the same
    // process do not inherit it.
    ~PackagedCustomization() override {
        engine::Shader::ClearRegistry();
        CustomizationPlates::ResetForTests();
        GameDataManager::Reset();
        engine::Resources::SetRoot({});
    }

    // Builds the template and spawns a new car on each call, so no test sees items applied to an
    // earlier car. The caller gets a reference and does not delete the car.
    static CarController& Spawn(const CarData& car) {
        const engine::GameObject& object =
            CarTemplateBuilder::BuildTemplate(CarTemplate::Load(car.TemplateName).value_or(CarTemplate{}));
        return CarTemplateBuilder::Spawn(object, engine::Vector3::zero);
    }

    engine::TestWorld world;
};

// Gives null for an unset renderer, a negative index or one past the end: with two materials,
// index 2 gives null. The caller can then report a missing slot instead of reading outside the
// list. The pointer does not own the material, so it is fetched again after each apply.
engine::Material* SlotOf(const engine::Ref<engine::Renderer>& renderer, int32_t index) {
    if (!renderer || index < 0 || static_cast<size_t>(index) >= renderer->sharedMaterials.size()) return nullptr;
    return renderer->sharedMaterials[static_cast<size_t>(index)].get();
}

// Taken from the car rather than written as a number, because the packaged cars may differ in
// their panels.
std::size_t PanelCount(const CarController& car) { return car.surfaceDamage->paintRenderers.size(); }

/// The materials an item of the category is drawn with on the car: the linked slots, or the rims' own.
std::vector<engine::Material*> MaterialsOf(CarController& car, CategoryType type) {
    std::vector<engine::Material*> materials;
    const bool front = type == CategoryType::DiskColorFront || type == CategoryType::DiskLacquerFront;
    const bool rear = type == CategoryType::DiskColorRear || type == CategoryType::DiskLacquerRear;
    // Rim materials are looked up through the wheels at the time of the call, since the modifier
    // sits on the rim model and a rim item replaces that model.
    if (front || rear) {
        for (const auto& wheel : front ? std::vector{car.FrontLeftWheelTransform, car.FrontRightWheelTransform}
                                       : std::vector{car.RearLeftWheelTransform, car.RearRightWheelTransform}) {
            const auto* modifier = wheel->gameObject().GetComponentInChildren<CustomizationMaterialModifier>(true);
            // A wheel without a modifier adds nothing, while a link to a missing slot adds a null.
            // The caller notices the first by the count and the second by its null check.
            if (modifier == nullptr) continue;
            for (const auto& link : modifier->materialLinks) materials.push_back(SlotOf(link.meshRenderer, link.materialIndex));
        }
        return materials;
    }
    for (const auto& link : car.gameObject().GetComponent<CustomizationBehaviour>()->materialsLinks) {
        if (link.categoryType == type) materials.push_back(SlotOf(link.meshRenderer, link.materialIndex));
    }
    return materials;
}

// Every category of every packaged car shows each of its items where it belongs: materials on the
// linked pieces with the item's parameters, light colours on both lamps, the rim index, the rims' own
// materials with the colour mask on, and one plate under each holder. Not one line is logged.
TEST_F(PackagedCustomization, EveryItemOfEveryCategoryShowsOnThePackagedCar) {
    const auto cars = GameDataDictionaries::Load().cars;
    // Guards the loop below, which would pass without checking anything on an empty catalogue.
    ASSERT_EQ(cars.size(), 3u);
    for (const auto& [key, data] : cars) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(data->Customization);
        CarController& car = Spawn(*data);
        CustomizationBehaviour& looks = *car.gameObject().GetComponent<CustomizationBehaviour>();
        std::set<int32_t> types;
        // Starts after the spawn, so only lines logged while applying items count as failures.
        LogCapture log;
        for (const auto& category : data->Customization->Categories) {
            ASSERT_TRUE(category && category->Items);
            types.insert(category->Type);
            const auto type = static_cast<CategoryType>(category->Type);
            SCOPED_TRACE(CategoryTypeName(category->Type));
            EXPECT_GE(category->Items->List.size(), 3u);
            for (const auto& item : category->Items->List) {
                SCOPED_TRACE(item->Key);
                // The items go onto one car in turn with no reset between them, so each must fully
                // replace the look of the one before.
                CustomizationExtensions::ApplyCustomizationItem(car, category->Type, *item);
                // Read a second time to get the expected values. Without the size check, a text
                // that failed to parse would simply go untested: two texts and one parsed value
                // would still pass.
                const auto parameters = CustomizationExtensions::ParseParameters(category->Type, *item);
                ASSERT_EQ(parameters.size(), item->Parameters.size()) << "every parameter text reads";
                switch (type) {
                    case CategoryType::FrontLightsColor:
                    case CategoryType::BackLightsColor: {
                        const auto& lights = type == CategoryType::FrontLightsColor ? looks.frontLightColor : looks.backLightColor;
                        ASSERT_EQ(lights.size(), 2u);
                        for (const auto& light : lights) EXPECT_EQ(light->color, item->ImageColor);
                        // The same lamps the car switches as head and brake lights.
                        const auto& driven = type == CategoryType::FrontLightsColor ? car.headLights : car.brakeLights;
                        ASSERT_EQ(driven.size(), 2u);
                        for (size_t i = 0; i < 2; ++i) EXPECT_EQ(driven[i].Get(), lights[i].Get());
                        break;
                    }
                    case CategoryType::DiskFront:
                    case CategoryType::DiskRear:
                        EXPECT_EQ(type == CategoryType::DiskFront ? looks.frontRimIndex : looks.rearRimIndex,
                                  static_cast<int32_t>(parameters.at(0).value));
                        break;
                    case CategoryType::PlateBase: {
                        // The parameter is an index into the plate bases. `at` throws when it is
                        // out of range, which GoogleTest reports as a failure.
                        const auto& base = *CustomizationPlates::Instance()->plateBases.at(
                            static_cast<size_t>(parameters.at(0).value));
                        ASSERT_EQ(looks.platesParents.size(), 2u);
                        ASSERT_EQ(looks.SpawnedPlates().size(), 2u) << "the last plate replaced, one per holder";
                        for (size_t p = 0; p < 2; ++p) {
                            EXPECT_EQ(looks.SpawnedPlates()[p]->transform().parent(), looks.platesParents[p].Get());
                            // The name tells which base was copied, which the parent alone would
                            // not show.
                            EXPECT_EQ(looks.SpawnedPlates()[p]->name(), base.name() + "(Clone)");
                        }
                        break;
                    }
                    default: {
                        const auto materials = MaterialsOf(car, type);
                        // Rim colours and lacquers (the rims and plates are handled above).
                        const bool rim = type >= CategoryType::DiskColorFront;
                        // The line above relies on the order of the enum: a type placed after
                        // DiskColorFront counts as a rim paint and is expected on two materials.
                        const bool pair = rim || type == CategoryType::FrontLights || type == CategoryType::BackLights;
                        // Paint and lacquer also go on the body panels that carry the damage marks.
                        const bool body = type == CategoryType::BodyPaint || type == CategoryType::BodyLacquer;
                        // Two for a pair of lamps or wheels, one for a single piece. Body paint on
                        // a car with 4 panels would need 5, the shell and the panels.
                        EXPECT_EQ(materials.size(), pair ? 2u : body ? 1u + PanelCount(car) : 1u);
                        for (const engine::Material* material : materials) {
                            ASSERT_NE(material, nullptr);
                            // An item without a material name keeps the material already on the
                            // car, so only its parameters can be compared.
                            if (!item->Material.empty()) {
                                EXPECT_EQ(material->name, item->Material);
                                EXPECT_EQ(material->color, item->ImageColor);
                            }
                            if (rim && !item->Material.empty()) {
                                EXPECT_FLOAT_EQ(material->GetFloat("_UseColorMask"), 1.0f);
                                EXPECT_TRUE(material->IsKeywordEnabled("USE_COLOR_MASK"));
                                // Fatal, because the next line reads through the pointer.
                                ASSERT_NE(material->shader, nullptr) << "still drawn in the wheel shader";
                                EXPECT_EQ(material->shader->name, CarTemplateBuilder::kRimShaderName);
                            }
                            for (const auto& parameter : parameters) {
                                // Anything that is not a Float is compared as a colour, so a new
                                // parameter type needs a branch of its own.
                                if (parameter.type == CustomizationParameter::ParamType::Float) {
                                    EXPECT_FLOAT_EQ(material->GetFloat(parameter.name), parameter.value) << parameter.name;
                                } else {
                                    EXPECT_EQ(material->GetColor(parameter.name), parameter.color) << parameter.name;
                                }
                            }
                        }
                    }
                }
            }
        }
        // The two counts belong together: a type listed twice would leave 14 in the set but make
        // the list 15 long.
        EXPECT_EQ(types.size(), 14u) << "every category once";
        EXPECT_EQ(data->Customization->Categories.size(), 14u);
        ASSERT_TRUE(data->CustomizationDefault);
        EXPECT_EQ(data->CustomizationDefault->Indexes.size(), 14u);
        // Runs last, on a car still wearing the final item of each category, so the defaults have
        // to replace those.
        EXPECT_TRUE(CustomizationExtensions::ApplyCustomizationDefault(car, *data));
        for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    }
}

// The cars' first categories stay paint and rims, so lists stored before the others came keep their
// meaning and dress the car with the defaults of the rest.
TEST_F(PackagedCustomization, AListStoredWithOnlyPaintAndRimsKeepsItsMeaning) {
    for (const auto& [key, data] : GameDataDictionaries::Load().cars) {
        SCOPED_TRACE(key);
        const auto& categories = data->Customization->Categories;
        ASSERT_GE(categories.size(), 2u);
        // Were these two swapped, a stored {1, 2} would be read as rim item 1 and paint item 2.
        EXPECT_EQ(categories[0]->Type, static_cast<int32_t>(CategoryType::BodyPaint));
        EXPECT_EQ(categories[1]->Type, static_cast<int32_t>(CategoryType::DiskFront));
        CarController& car = Spawn(*data);
        LogCapture log;
        ASSERT_TRUE(CustomizationExtensions::ApplyCustomization(car, std::vector<int32_t>{1, 2}, *data));
        const auto paint = MaterialsOf(car, CategoryType::BodyPaint);
        // Checked before the loop, which would accept an empty list.
        ASSERT_EQ(paint.size(), 1u + PanelCount(car)) << "the shell and the body panels";
        for (const engine::Material* material : paint) EXPECT_EQ(material->name, categories[0]->Items->List[1]->Material);
        EXPECT_EQ(car.gameObject().GetComponent<CustomizationBehaviour>()->frontRimIndex, 2);
        // The list {1, 2} says nothing about plates, so finding two of them shows that the
        // defaults filled in the rest.
        EXPECT_EQ(car.gameObject().GetComponent<CustomizationBehaviour>()->SpawnedPlates().size(), 2u);
        for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    }
}

}  // namespace
}  // namespace zephrin
