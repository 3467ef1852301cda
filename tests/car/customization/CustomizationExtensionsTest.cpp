/*
 * Follows customization from stored text to a visible car: parameter strings are parsed, Base64
 * lists are decoded into item indexes, and the indexes are applied to a car's categories. Position
 * i in an index list picks an item of category i in the car's set, so the order of categories is
 * part of the data's meaning. The fixture equips a template, installs the shared plates instance
 * and only then spawns the car; teardown resets that instance. Failures are judged by return
 * value, by log text and by what stayed unchanged.
 */
#include "car/customization/CustomizationBehaviour.h"
#include "car/customization/CustomizationExtensions.h"
#include "car/customization/CustomizationParameter.h"
#include "car/customization/CustomizationPlates.h"
#include "core/common/LittleEndianWriter.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/CustomizationRecords.h"
#include "data/gamedata/GameDataListCodec.h"
#include "data/gamedata/SlotCarData.h"
#include "engine/log/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/car/CarControllerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Items is created with an empty list, so callers can fill Items->List at once.
std::shared_ptr<CustomizationCategoryData> Category(int32_t type) {
    auto category = std::make_shared<CustomizationCategoryData>();
    category->Type = type;
    category->Items = std::make_shared<CustomizationItemsData>();
    return category;
}

// Parameters stay unparsed text here, such as "_Gloss:Float:0.3"; they are read when the item is
// applied, and that is when a bad one gets logged.
std::shared_ptr<CustomizationItemData> Item(std::string material, std::vector<std::string> parameters = {}) {
    auto item = std::make_shared<CustomizationItemData>();
    item->Material = std::move(material);
    item->Parameters = std::move(parameters);
    return item;
}

TEST(CustomizationExtensionsTest, FindsTheFirstCategoryOfTheType) {
    CustomizationSetData set;
    // Type 7 stands at 1 and 3, so the answer 1 proves that the first match wins. Type 1 sits
    // behind the null entry and is found at 4 only if the search steps over null. A type that is
    // absent gives -1, as does an empty set.
    set.Categories = {Category(3), Category(7), nullptr, Category(7), Category(1)};
    struct Case {
        int32_t type;
        int32_t expected;
    };
    for (const Case c : {Case{3, 0}, Case{7, 1}, Case{1, 4}, Case{5, -1}}) {
        EXPECT_EQ(CustomizationExtensions::FindCategoryIndex(set, c.type), c.expected) << "type " << c.type;
    }
    EXPECT_EQ(CustomizationExtensions::FindCategoryIndex(CustomizationSetData{}, 3), -1);
}

TEST(CustomizationParameterTest, AColourParameterReadsFourHexPairs) {
    // The pairs are red, green, blue and alpha, each divided by 255: FF gives 1, 00 gives 0 and 80
    // gives 128/255. The number field, which a colour doesn't use, stays 0.
    const auto tint = CustomizationParameter::CreateMaterialParameter("Tint:Color:FF000080");
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->name, "Tint");
    EXPECT_EQ(tint->type, CustomizationParameter::ParamType::Color);
    EXPECT_EQ(tint->color, engine::Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_EQ(tint->value, 0.0f);

    // The reverse of the case above: the number is filled and the colour stays white.
    const auto gloss = CustomizationParameter::CreateMaterialParameter("_Gloss:Float:0.85");
    ASSERT_TRUE(gloss);
    EXPECT_EQ(gloss->type, CustomizationParameter::ParamType::Float);
    EXPECT_FLOAT_EQ(gloss->value, 0.85f);
    EXPECT_EQ(gloss->color, engine::Color(1, 1, 1, 1));

    // A disk parameter is the bare number, without the name and type parts of a material
    // parameter.
    const auto rim = CustomizationParameter::CreateDiskParameter("2");
    ASSERT_TRUE(rim);
    EXPECT_EQ(rim->value, 2.0f);
}

TEST(CustomizationParameterTest, EachBadTextIsRefusedInItsOwnWords) {
    struct Case {
        const char* text;
        bool disk;
        const char* message;
    };
    // The texts fail at successive checks: empty, number of parts, type, then value. "FF0000" has
    // six characters and stops at the length check, while "FF00ZZ80" has eight and gets as far as
    // the digits. "-1000080" also has eight, but its first pair is "-1", which a lenient number
    // parser would accept.
    const Case cases[] = {
        {"", false, "CustomizationParameter.CreateMaterialParameter: source IsNullOrEmpty."},
        {"Tint:Color:FF0000:80", false, "CustomizationParameter.CreateMaterialParameter: количество значений 4, должно быть 3."},
        {"Tint:Vector:1", false,
         "CustomizationParameter.CreateMaterialParameter: не распознан тип параметра. Должен быть Float или Color."},
        {"_Gloss:Float:shiny", false, "CustomizationParameter.CreateMaterialParameter: неполучилось распарсить Float значение."},
        {"Tint:Color:FF0000", false, "CustomizationParameter.CreateMaterialParameter: Color значение должно быть 8 символов."},
        {"Tint:Color:FF00ZZ80", false, "CustomizationParameter.CreateMaterialParameter: неполучилось распарсить Color значение."},
        // Each pair is exactly two hex digits: a sign, a space or a prefix inside one is refused.
        {"Tint:Color:-1000080", false, "CustomizationParameter.CreateMaterialParameter: неполучилось распарсить Color значение."},
        {"Tint:Color:FF+F0080", false, "CustomizationParameter.CreateMaterialParameter: неполучилось распарсить Color значение."},
        {"Tint:Color:FF00 F80", false, "CustomizationParameter.CreateMaterialParameter: неполучилось распарсить Color значение."},
        {"Tint:Color:0xFF0080", false, "CustomizationParameter.CreateMaterialParameter: неполучилось распарсить Color значение."},
        {"", true, "CustomizationParameter.CreateDiskParameter: source IsNullOrEmpty."},
        {"1:2", true, "CustomizationParameter.CreateDiskParameter: количество значений 2, должно быть 1."},
        {"two", true, "CustomizationParameter.CreateDiskParameter: неполучилось распарсить Float значение."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        const auto parameter = c.disk ? CustomizationParameter::CreateDiskParameter(c.text)
                                      : CustomizationParameter::CreateMaterialParameter(c.text);
        EXPECT_FALSE(parameter);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.message));
    }
}

// Writes the integers as they come and adds no count. The caller passes the count as the first
// number, which lets a test announce a wrong one.
std::string ListText(std::vector<int32_t> ints) {
    LittleEndianWriter writer;
    for (int32_t value : ints) writer.WriteInt32(value);
    return GameDataListCodec::Base64Encode(writer.Bytes());
}

TEST(CustomizationListTextTest, AListRoundTripsAndABrokenOneChangesNothing) {
    // Starts with a value in it, so the comparison shows that a successful read replaces the
    // content instead of appending to it.
    std::vector<int32_t> ids{9};
    ASSERT_TRUE(CustomizationExtensions::DeserializeCustomization(
        CustomizationExtensions::SerializeCustomization({3, 0, 2}), ids));
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 0, 2}));

    struct Case {
        const char* name;
        std::string text;
        const char* detail;
    };
    // The leading 3 announces three values and only 1 and 4 follow. The slot check further down
    // uses the same text.
    const std::string truncated = ListText({3, 1, 4});
    // The count 0x7FFFFFFF has a single value behind it. It must end in the same error as the
    // short list, so the count has to be held against the bytes present and not trusted for sizing
    // the result, which would need about 8 GB.
    const Case cases[] = {
        {"three announced, two given", truncated, "Data ends early."},
        {"negative count", ListText({-1}), "Count is negative."},
        {"count far beyond the bytes", ListText({0x7FFFFFFF, 1}), "Data ends early."},
        {"not Base64", "***", "The text is not Base64."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Filled beforehand, because a failed read must leave the caller's list exactly as it was,
        // neither cleared nor partly written.
        std::vector<int32_t> kept{7, 7};
        EXPECT_FALSE(CustomizationExtensions::DeserializeCustomization(c.text, kept));
        EXPECT_EQ(kept, (std::vector<int32_t>{7, 7}));
        // The length in the message is that of the Base64 text, not of the decoded bytes.
        EXPECT_TRUE(log.Has(LogLevel::Error,
                            "CustomizationExtensions.DeserializeCustomization: Invalid customization list data (length " +
                                std::to_string(c.text.size()) + "). " + c.detail));
    }

    // The slot overload keeps the same promise on failure, but its message says "customization
    // data" where the list overload says "customization list data".
    SlotCarData slot;
    slot.CustomizationItems = {1, 1};
    LogCapture log;
    EXPECT_FALSE(CustomizationExtensions::DeserializeCustomization(slot, truncated));
    EXPECT_EQ(slot.CustomizationItems, (std::vector<int32_t>{1, 1}));
    EXPECT_TRUE(log.Has(LogLevel::Error, "CustomizationExtensions.DeserializeCustomization: Invalid customization data (length " +
                                             std::to_string(truncated.size()) + "). Data ends early."));
    // The 2 is the count and doesn't end up in the slot; the items become 4 and 0.
    EXPECT_TRUE(CustomizationExtensions::DeserializeCustomization(slot, ListText({2, 4, 0})));
    EXPECT_EQ(slot.CustomizationItems, (std::vector<int32_t>{4, 0}));

    // The capture still holds the error from the truncated text. Empty text also returns false,
    // yet must log nothing, which can only be seen on a cleared capture.
    log.Clear();
    EXPECT_FALSE(CustomizationExtensions::DeserializeCustomization(slot, ""));
    EXPECT_TRUE(log.Lines().empty());
}

/// A bare car whose body renderer carries paint and lacquer in material slot 1, with a front light,
/// a plate holder and a customization set of paint, lacquer, light colour and plate.
class CustomizedCar : public ::testing::Test {
protected:
    // All parts go onto the template and the spawn comes last. References made here belong to the
    // template, so the accessors below look the parts up again on the spawned car.
    void SetUp() override {
        engine::GameObject& root = cars_.Template().gameObject();
        engine::GameObject& body = engine::GameObject::Create("Body", root.transform());
        auto& renderer = body.AddComponent<engine::MeshRenderer>();
        // Slot 0 has no link and serves as a control: its name must survive when slot 1 is
        // repainted.
        renderer.sharedMaterials = {std::make_shared<engine::Material>("Glass"),
                                    std::make_shared<engine::Material>("Factory")};
        renderer.sharedMaterials[1]->SetTexture("_DamageMask", "dents");
        engine::GameObject& lamp = engine::GameObject::Create("Lamp", root.transform());
        auto& light = lamp.AddComponent<engine::Light>();
        engine::GameObject& holder = engine::GameObject::Create("PlateHolder", root.transform());

        auto& behaviour = root.AddComponent<CustomizationBehaviour>();
        // Paint and lacquer point at the same slot. Lacquer parameters therefore land on whatever
        // material the paint put there, and are lost if the paint is replaced after them.
        behaviour.materialsLinks = {{CategoryType::BodyPaint, engine::Ref<engine::Renderer>(&renderer), 1},
                                    {CategoryType::BodyLacquer, engine::Ref<engine::Renderer>(&renderer), 1}};
        behaviour.frontLightColor = {engine::Ref<engine::Light>(&light)};
        behaviour.platesParents = {engine::Ref<engine::Transform>(&holder.transform())};

        auto paint = Category(static_cast<int32_t>(CategoryType::BodyPaint));
        paint->Items->List = {Item("PaintWhite"), Item("PaintRed")};
        // Names the texture that PaintRed must take over from the material it replaces; "dents"
        // from the factory material is then still there after the swap.
        paint->Items->List[1]->IgnoreTextures = {"_DamageMask"};
        auto lacquer = Category(static_cast<int32_t>(CategoryType::BodyLacquer));
        // The second item ends with a colour of four characters, which the parser refuses.
        // Applying it logs one error and still sets _Gloss and Tint.
        lacquer->Items->List = {Item("", {"_Gloss:Float:0.3"}),
                                Item("", {"_Gloss:Float:0.9", "Tint:Color:FF000080", "Bad:Color:FF00"})};
        auto lights = Category(static_cast<int32_t>(CategoryType::FrontLightsColor));
        lights->Items->List = {Item(""), Item("")};
        lights->Items->List[1]->ImageColor = engine::Color(0.2f, 0.4f, 1.0f, 1.0f);
        auto plate = Category(static_cast<int32_t>(CategoryType::PlateBase));
        // The parameter is the index into plateBases: "0" spawns PlateA and "1" spawns PlateB.
        plate->Items->List = {Item("", {"0"}), Item("", {"1"})};
        carData.Customization = std::make_shared<CustomizationSetData>();
        // This order gives the index lists their meaning: 0 paint, 1 lacquer, 2 light colour, 3
        // plate. Paint has to stand before lacquer because both write to one material.
        carData.Customization->Categories = {paint, lacquer, lights, plate};

        plates_ = std::make_shared<CustomizationPlates>();
        plates_->plateBases = {&engine::GameObject::CreateTemplate("PlateA"), &engine::GameObject::CreateTemplate("PlateB")};
        // The instance is shared beyond this fixture, so it is set for each test and reset in
        // TearDown; otherwise the next test would find these plates.
        CustomizationPlates::SetInstance(plates_);
        car_ = &cars_.Spawn();
    }
    void TearDown() override { CustomizationPlates::ResetForTests(); }

    engine::Renderer& Body() { return *car_->gameObject().GetComponentInChildren<engine::MeshRenderer>(); }
    engine::Material& Paint() { return *Body().sharedMaterials[1]; }
    CustomizationBehaviour& Behaviour() { return *car_->gameObject().GetComponent<CustomizationBehaviour>(); }
    CarController& car() { return *car_; }

    // Open to the tests, so that one can add a default list before applying.
    CarData carData;

private:
    testing::BareCar cars_;
    std::shared_ptr<CustomizationPlates> plates_;
    CarController* car_ = nullptr;
};

TEST_F(CustomizedCar, EachCategoryShowsItsItemAndTheLacquerWorksOnThePaintItShares) {
    LogCapture log;
    ASSERT_TRUE(CustomizationExtensions::ApplyCustomization(car(), std::vector<int32_t>{1, 1, 1, 1}, carData));
    EXPECT_EQ(Paint().name, "PaintRed");
    EXPECT_EQ(Paint().GetTexture("_DamageMask"), "dents") << "the paint keeps the damage texture it replaced";
    EXPECT_FLOAT_EQ(Paint().GetFloat("_Gloss"), 0.9f) << "the lacquer is set on the paint's own material";
    EXPECT_EQ(Paint().GetColor("Tint"), engine::Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "CustomizationParameter.CreateMaterialParameter: Color значение должно быть 8 символов."))
        << "a bad parameter is skipped, the item's others apply";
    EXPECT_EQ(Body().sharedMaterials[0]->name, "Glass");
    EXPECT_EQ(car().gameObject().GetComponentInChildren<engine::Light>()->color, engine::Color(0.2f, 0.4f, 1.0f, 1.0f));
    ASSERT_EQ(Behaviour().SpawnedPlates().size(), 1u);

    // Another paint replaces the lacquered one; the lacquer is applied on top again in order.
    ASSERT_TRUE(CustomizationExtensions::ApplyCustomization(car(), std::vector<int32_t>{0, 0, 0, 0}, carData));
    EXPECT_EQ(Paint().name, "PaintWhite");
    // Comes from lacquer item 0, applied after the paint. The 0.9 set earlier went with the red
    // material.
    EXPECT_FLOAT_EQ(Paint().GetFloat("_Gloss"), 0.3f);
    EXPECT_EQ(Behaviour().SpawnedPlates().size(), 1u) << "the old plate is replaced, not added to";
}

TEST_F(CustomizedCar, AnIndexOutsideItsCategoryStopsWithTheCategoriesBeforeItApplied) {
    LogCapture log;
    // Paint takes index 1, then 5 exceeds the two lacquer items and the call returns false.
    // Nothing is rolled back, so the paint stays red, and the plate at position 3 is never
    // reached.
    EXPECT_FALSE(CustomizationExtensions::ApplyCustomization(car(), std::vector<int32_t>{1, 5, 1, 1}, carData));
    EXPECT_EQ(Paint().name, "PaintRed");
    EXPECT_TRUE(Behaviour().SpawnedPlates().empty());
    // The "2" marks the overload that takes a plain list; the slot overload logs the same prefix
    // without it.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CustomizationExtensions.ApplyCustomization 2: "));
}

// Lists stored before the car had this many categories (slots, opponents, packaged ghosts) take the
// car's defaults for the categories they lack; only an index that is there and wrong is an error.
TEST_F(CustomizedCar, AShortStoredListTakesTheDefaultsOfTheCategoriesItLacks) {
    // The default list itself stops before the plate: that category falls back to its first item.
    carData.CustomizationDefault = std::make_shared<CustomizationDefaultData>();
    // Three entries for four categories: paint 0, lacquer 1, light 1. The plate has none and so
    // gets 0.
    carData.CustomizationDefault->Indexes = {0, 1, 1};
    const engine::Color blue(0.2f, 0.4f, 1.0f, 1.0f);
    // Read from the data because the first light item never sets a colour; the expected value is
    // whatever such an item starts with.
    const engine::Color first = carData.Customization->Categories[2]->Items->List[0]->ImageColor;
    struct Case {
        const char* name;
        std::vector<int32_t> before;
        std::vector<int32_t> indexes;
        bool applied;
        const char* paint;
        float gloss;
        engine::Color light;
        const char* plate;
    };
    // Each "before" list differs from the expected outcome in the categories that should change,
    // so a skipped category shows up. "paint only" goes from {0, 0, 0, 1} to {1, 1, 1, 0}: 1 is
    // given, 1 and 1 are defaults, 0 is the fallback. In the last case index 2 exceeds the two
    // light items, so paint and lacquer change while the light keeps the blue from before.
    const Case cases[] = {
        {"as long as the set", {0, 1, 1, 0}, {1, 0, 0, 1}, true, "PaintRed", 0.3f, first, "PlateB(Clone)"},
        {"paint only", {0, 0, 0, 1}, {1}, true, "PaintRed", 0.9f, blue, "PlateA(Clone)"},
        {"empty", {1, 0, 0, 1}, {}, true, "PaintWhite", 0.9f, blue, "PlateA(Clone)"},
        {"present but out of range", {0, 1, 1, 0}, {1, 0, 2}, false, "PaintRed", 0.3f, blue, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both overloads must give the same result for the same indexes, so each case runs once as
        // a list and once through a slot.
        for (const bool fromSlot : {false, true}) {
            ASSERT_TRUE(CustomizationExtensions::ApplyCustomization(car(), c.before, carData));
            // Opened after the "before" list was applied, since that step can log errors of its
            // own, such as the one for the bad lacquer colour.
            LogCapture log;
            SlotCarData slot;
            slot.CustomizationItems = c.indexes;
            const bool applied = fromSlot ? CustomizationExtensions::ApplyCustomization(car(), slot, carData)
                                          : CustomizationExtensions::ApplyCustomization(car(), c.indexes, carData);
            EXPECT_EQ(applied, c.applied) << (fromSlot ? "slot" : "list");
            EXPECT_EQ(Paint().name, c.paint);
            EXPECT_FLOAT_EQ(Paint().GetFloat("_Gloss"), c.gloss);
            EXPECT_EQ(car().gameObject().GetComponentInChildren<engine::Light>()->color, c.light);
            if (c.applied) {
                // The default lacquer's bad colour parameter is the only line.
                EXPECT_FALSE(log.Contains(LogLevel::Error, "CustomizationExtensions."));
                ASSERT_EQ(Behaviour().SpawnedPlates().size(), 1u);
                // The name tells which template the plate was spawned from, which a count of one
                // would not show.
                EXPECT_EQ(Behaviour().SpawnedPlates().front()->name(), c.plate);
            } else {
                EXPECT_TRUE(log.Contains(LogLevel::Error, fromSlot ? "CustomizationExtensions.ApplyCustomization: "
                                                                   : "CustomizationExtensions.ApplyCustomization 2: "));
            }
        }
    }
    // Filling up doesn't check the range: 2 is kept although paint has only the items 0 and 1. The
    // rest is 1 and 1 from the defaults and 0 for the plate.
    EXPECT_EQ(CustomizationExtensions::WithDefaults({2}, carData), (std::vector<int32_t>{2, 1, 1, 0}));
}

TEST(CustomizationExtensionsTest, ACarWithoutCustomizationIsLeftAlone) {
    testing::BareCar cars;
    CarController& car = cars.Spawn();
    // Holds no customization set either, yet the expected errors speak only of the missing
    // behaviour, so that is the check that must answer first.
    const CarData carData;
    LogCapture log;
    EXPECT_FALSE(CustomizationExtensions::ApplyCustomization(car, std::vector<int32_t>{0}, carData));
    EXPECT_FALSE(CustomizationExtensions::ApplyCustomization(car, SlotCarData{}, carData));
    EXPECT_FALSE(CustomizationExtensions::ApplyCustomizationDefault(car, carData));
    // Gives no result to test here, so the log line is the only sign that the call was refused.
    CustomizationExtensions::ApplyCustomizationItem(car, 5, CustomizationItemData{});
    // Texts are matched in full, and the one for the default list begins with
    // "ApplyCustomizationDefault." unlike the other three.
    for (const char* line : {"CustomizationExtensions.ApplyCustomization 2: customizationBeh is null.",
                             "CustomizationExtensions.ApplyCustomization: customizationBeh is null.",
                             "ApplyCustomizationDefault.ApplyCustomization: customizationBeh is null.",
                             "CustomizationExtensions.ApplyCustomizationItem: customizationBeh is null."}) {
        EXPECT_TRUE(log.Has(LogLevel::Error, line)) << line;
    }
}

}  // namespace
}  // namespace zephrin
