/*
 * Exercises the customization screen: choosing a category, previewing an item, buying it and
 * leaving. The effects are read from the car's materials, rims and lights, the slot's stored
 * indices and the screen's announcements. Three fixtures take that path over different data: a
 * catalogue of colours and lacquers, the packaged catalogue with a slot that stores too few items,
 * and a catalogue of rims. The messages have a fixed order, category first and then item, since a
 * bought item is looked up in the chosen category. A preview leaves slot->CustomizationItems as it
 * was; a purchase writes it, and the new list must also come back from PlayerData::Load.
 */
#include "car/CarWheelsInstantiator.h"
#include "car/customization/ChangableWheels.h"
#include "car/customization/CustomizationBehaviour.h"
#include "car/customization/CustomizationPlates.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "data/gamedata/CustomizationRecords.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "tests/data/gamedata/GameDataTestSupport.h"
#include "tests/flow/menu/MenuCustomizationSupport.h"
#include "tests/flow/menu/MenuTestSupport.h"

#include <cstdio>
#include <string>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// The test catalogue's car with a customization set: paint and its lacquer, both rim colours with
// their lacquers, and the headlight colour. The slot starts with the second lacquer of each colour,
// so that a reset to the first one shows.
std::string CatalogueWithLooks() {
    // The index list goes by position in CustSet's Categories: 0 paint, 1 its lacquer, 2 front rim
    // colour, 3 its lacquer, 4 rear rim colour, 5 its lacquer, 6 headlights. Each number is a
    // place in that category's item list, so the leading 0, 1 means PaintWhite with LacquerMatte,
    // a glossiness of 0.2.
    return testing::CatalogueWithCustomization("0, 1, 0, 1, 0, 1, 0", R"(  "PaintWhite": {"_qvxSchema": "CustomizationItem", "Material": "PaintWhite"},
  "PaintRed": {"_qvxSchema": "CustomizationItem", "Material": "PaintRed", "PriceSilver": 100},
  "PaintBlue": {"_qvxSchema": "CustomizationItem", "Material": "PaintBlue", "PriceSilver": 100},
  "LacquerGloss": {"_qvxSchema": "CustomizationItem", "Parameters": ["_Glossiness:Float:0.9"]},
  "LacquerMatte": {"_qvxSchema": "CustomizationItem", "Parameters": ["_Glossiness:Float:0.2"]},
  "RimSilver": {"_qvxSchema": "CustomizationItem", "Material": "RimSilver"},
  "RimBlack": {"_qvxSchema": "CustomizationItem", "Material": "RimBlack"},
  "RimBronze": {"_qvxSchema": "CustomizationItem", "Material": "RimBronze"},
  "RimGloss": {"_qvxSchema": "CustomizationItem", "Parameters": ["_Glossiness:Float:0.9"]},
  "RimMatte": {"_qvxSchema": "CustomizationItem", "Parameters": ["_Glossiness:Float:0.2"]},
  "HeadWhite": {"_qvxSchema": "CustomizationItem", "ImageColor": [1, 1, 1, 1]},
  "HeadAmber": {"_qvxSchema": "CustomizationItem", "ImageColor": [1, 0.7, 0.2, 1]},
  "PaintList": {"_qvxSchema": "CustomizationItems", "List": ["PaintWhite", "PaintRed", "PaintBlue"]},
  "LacquerList": {"_qvxSchema": "CustomizationItems", "List": ["LacquerGloss", "LacquerMatte"]},
  "RimColourList": {"_qvxSchema": "CustomizationItems", "List": ["RimSilver", "RimBlack", "RimBronze"]},
  "RimLacquerList": {"_qvxSchema": "CustomizationItems", "List": ["RimGloss", "RimMatte"]},
  "HeadList": {"_qvxSchema": "CustomizationItems", "List": ["HeadWhite", "HeadAmber"]},
  "CatPaint": {"_qvxSchema": "CustomizationCategory", "Type": 5, "PriceMultiplier": 1.0, "Items": "PaintList"},
  "CatLacquer": {"_qvxSchema": "CustomizationCategory", "Type": 6, "PriceMultiplier": 1.0, "Items": "LacquerList"},
  "CatFrontColour": {"_qvxSchema": "CustomizationCategory", "Type": 8, "Items": "RimColourList"},
  "CatFrontLacquer": {"_qvxSchema": "CustomizationCategory", "Type": 11, "Items": "RimLacquerList"},
  "CatRearColour": {"_qvxSchema": "CustomizationCategory", "Type": 10, "Items": "RimColourList"},
  "CatRearLacquer": {"_qvxSchema": "CustomizationCategory", "Type": 12, "Items": "RimLacquerList"},
  "CatHeadlights": {"_qvxSchema": "CustomizationCategory", "Type": 2, "Items": "HeadList"},
  "CustSet": {"_qvxSchema": "CustomizationSet", "Categories": ["CatPaint", "CatLacquer", "CatFrontColour",
              "CatFrontLacquer", "CatRearColour", "CatRearLacquer", "CatHeadlights"]},)");
}

/// The customization screen open over the looks catalogue's player, with the packaged Kestrel as
/// the menu car; the screen's lacquer announcements are noted.
class MenuCustomization : public testing::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        testing::LoadMenuPlayer(context, CatalogueWithLooks());
        // A fatal assertion leaves just the function it stands in. Without this check a failure
        // inside the catalogue or loading helpers would let the setup run on with a player that is
        // not ready.
        ASSERT_FALSE(HasFatalFailure());
        slot = context.PlayerData->CurrentSlot();
        ASSERT_EQ(slot->CustomizationItems, (std::vector<int32_t>{0, 1, 0, 1, 0, 1, 0}));
        engine::GameObject& carTemplate = testing::KestrelTemplate();
        car = &CarTemplateBuilder::Spawn(carTemplate, {0.0f, 0.2f, 0.0f});
        context.PlayerCar = engine::Ref<CarController>(car);
        DataRouter::Subscribe(DataType::StateMenu_MenuCustomization_CategoryItemReset,
                              ObserverCallback::FromFunction(
                                  &lacquerMessages,
                                  [this] {
                                      // The payload is the category's type number, not its place
                                      // in the list: CatLacquer has Type 6 and place 1, so its
                                      // reset is noted as "Reset(6)".
                                      lacquerMessages.push_back(
                                          "Reset(" +
                                          std::to_string(DataRouter::GetData<int32_t>(
                                              DataType::StateMenu_MenuCustomization_CategoryItemReset)) +
                                          ")");
                                  },
                                  "MenuCustomization.Reset"));
        DataRouter::Subscribe(DataType::StateMenu_MenuCustomization_CategoryItemZero,
                              ObserverCallback::FromFunction(
                                  &lacquerMessages,
                                  [this] {
                                      // This message carries the whole category record, so its key
                                      // can be noted; a null record is written as "Zero(none)".
                                      const auto category = DataRouter::GetData<std::shared_ptr<CustomizationCategoryData>>(
                                          DataType::StateMenu_MenuCustomization_CategoryItemZero);
                                      lacquerMessages.push_back("Zero(" + (category ? category->Key : "none") + ")");
                                  },
                                  "MenuCustomization.Zero"));
        StateMenuCustomization::Activate();
        world().Frame(2);
        TakeMessages();
    }

    template <class T>
    static std::shared_ptr<T> Record(const std::string& key) {
        // An unknown key is reported by EXPECT and the function still returns, because ASSERT
        // cannot be used in a function that returns a value. The caller then goes on with what the
        // lookup left here.
        std::shared_ptr<T> record;
        EXPECT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record)) << key;
        return record;
    }
    static std::shared_ptr<CustomizationCategoryData> Category(const std::string& key) {
        return Record<CustomizationCategoryData>(key);
    }
    static std::shared_ptr<CustomizationItemData> Item(const std::string& key) { return Record<CustomizationItemData>(key); }
    static void Choose(const std::string& category) {
        DataRouter::Publish(DataType::UI_Menu_Customization_CategorySelected, Category(category));
    }
    static void Preview(const std::string& item) {
        DataRouter::Publish(DataType::UI_Menu_Customization_ItemSelected, Item(item));
    }

    /// The body's paint material on the menu car: its name and its gloss.
    std::string Body() const {
        // Reads the first material of the first linked renderer, so the result is what the car
        // wears and not what the slot stores. One decimal is enough to tell the lacquers apart:
        // 0.9 for the first and 0.2 for the second, as in "PaintRed 0.9".
        const auto* looks = car->gameObject().GetComponent<CustomizationBehaviour>();
        const auto& material = looks->materialsLinks.front().meshRenderer->sharedMaterials.front();
        char gloss[16];
        std::snprintf(gloss, sizeof gloss, "%.1f", static_cast<double>(material->GetFloat("_Glossiness")));
        return material->name + " " + gloss;
    }

    std::shared_ptr<SlotCarData> slot;
    CarController* car = nullptr;
    std::vector<std::string> lacquerMessages;
};

// Red is not the stored paint, so it is shown with lacquer 0 and Zero(CatLacquer) is announced.
// White is the paint at the stored index 0, so the stored lacquer 1 returns with it and Reset(6)
// is announced.
TEST_F(MenuCustomization, ANewPaintPreviewsTheFirstLacquerAndTheOwnedPaintBringsBackItsOwn) {
    Choose("CatPaint");
    EXPECT_EQ(Body(), "PaintWhite 0.2") << "the stored paint with its stored lacquer";

    Preview("PaintRed");
    EXPECT_EQ(Body(), "PaintRed 0.9");
    Preview("PaintWhite");
    EXPECT_EQ(Body(), "PaintWhite 0.2");
    EXPECT_EQ(lacquerMessages, (std::vector<std::string>{"Zero(CatLacquer)", "Reset(6)"}));
    EXPECT_EQ(slot->CustomizationItems, (std::vector<int32_t>{0, 1, 0, 1, 0, 1, 0})) << "a preview stores nothing";
}

TEST_F(MenuCustomization, WhatWasOnlyPreviewedIsPutBackOnACategoryChangeAndOnLeaving) {
    Choose("CatPaint");
    Preview("PaintBlue");
    ASSERT_EQ(Body(), "PaintBlue 0.9");
    // Changing category without buying restores both halves of the preview, the paint and its
    // lacquer, so the body is back to paint 0 with lacquer 1.
    Choose("CatHeadlights");
    EXPECT_EQ(Body(), "PaintWhite 0.2");
    EXPECT_TRUE(car->headLightsOn) << "light colours are judged with the lights on";

    Choose("CatPaint");
    EXPECT_FALSE(car->headLightsOn);
    Preview("PaintRed");
    // Choosing CatPaint has just switched the lights off, so they are turned on by hand; otherwise
    // the check after Back would pass without the screen doing anything.
    car->headLightsOn = true;
    TakeMessages();
    Send(DataType::UI_Menu_Customization_Back);
    EXPECT_EQ(Body(), "PaintWhite 0.2");
    EXPECT_FALSE(car->headLightsOn) << "leaving switches the lights off, by day and by night";
    EXPECT_EQ(TakeMessages(), "StateMenuCustomization_Deactivated StateMenuIdle_Activated");
    EXPECT_EQ(StateMenuCustomization::CurrentCategory(), nullptr);
}

// A bought colour is stored with the first lacquer of its own kind; any other item is stored alone.
// The menu car is left out: rims without colour slots are no part of this.
TEST_F(MenuCustomization, ABoughtColourStoresTheFirstOfItsLacquerAndIsSaved) {
    struct Case {
        const char* category;
        const char* item;
        std::vector<int32_t> stored;
    };
    // Each list is the start {0, 1, 0, 1, 0, 1, 0} with one or two places changed. RimBronze is
    // item 2 of the front colours, so place 2 becomes 2 and its lacquer in place 3 falls back to
    // 0, while the paint and rear pairs stay. RimGloss is itself a lacquer, so place 5 alone
    // changes.
    const Case cases[] = {
        {"CatPaint", "PaintBlue", {2, 0, 0, 1, 0, 1, 0}},
        {"CatFrontColour", "RimBronze", {0, 1, 2, 0, 0, 1, 0}},
        {"CatRearColour", "RimBlack", {0, 1, 0, 1, 1, 0, 0}},
        {"CatRearLacquer", "RimGloss", {0, 1, 0, 1, 0, 0, 0}},
        {"CatHeadlights", "HeadAmber", {0, 1, 0, 1, 0, 1, 1}},
    };
    context.PlayerCar = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        slot->CustomizationItems = {0, 1, 0, 1, 0, 1, 0};
        Choose(c.category);
        std::shared_ptr<CustomizationItemData> announced;
        // Subscribing after the category is chosen means that the item noted here can only come
        // from the purchase.
        DataRouter::Subscribe(DataType::StateMenu_MenuCustomization_CurrentCategoryItemChanged,
                              ObserverCallback::FromFunction(
                                  &announced,
                                  [&announced] {
                                      announced = DataRouter::GetData<std::shared_ptr<CustomizationItemData>>(
                                          DataType::StateMenu_MenuCustomization_CurrentCategoryItemChanged);
                                  },
                                  "MenuCustomization.Bought"));
        Send(DataType::CurrencyPurchaseService_CustomizationItemBought, c.item);
        // The subscription must end before announced goes out of scope with this pass, as its
        // callback writes through a reference to it. The callback given here is empty and shares
        // just the owner address with the first one, so the address has to identify it. Doing this
        // ahead of the assertions also covers the early return of ASSERT_NE.
        DataRouter::Unsubscribe(DataType::StateMenu_MenuCustomization_CurrentCategoryItemChanged,
                                ObserverCallback::FromFunction(&announced, {}, {}));
        EXPECT_EQ(slot->CustomizationItems, c.stored);
        // A second load reads the stored state instead of the slot in memory, so it fails if the
        // purchase was not saved.
        EXPECT_EQ(PlayerData::Load()->CurrentSlot()->CustomizationItems, c.stored) << "saved at once";
        ASSERT_NE(announced, nullptr);
        EXPECT_EQ(announced->Key, c.item);
    }
}

TEST_F(MenuCustomization, AnItemNotInTheChosenCategoryIsLoggedAndStoresNothing) {
    context.PlayerCar = {};
    // The two keys fail at different steps. PaintGreen has no record in the catalogue, while
    // RimBlack has one but is not in CatPaint's list, so no index can be found for it.
    const struct {
        const char* key;
        const char* error;
    } cases[] = {
        {"PaintGreen", "MenuCustomization.CustomizationItemBought: не найден CustomizationItemData PaintGreen."},
        {"RimBlack", "MenuCustomization.CustomizationItemBought: не найден индекс для RimBlack."},
    };
    Choose("CatPaint");
    for (const auto& c : cases) {
        LogCapture log;
        Send(DataType::CurrencyPurchaseService_CustomizationItemBought, c.key);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << c.key;
        EXPECT_EQ(slot->CustomizationItems, (std::vector<int32_t>{0, 1, 0, 1, 0, 1, 0}));
    }
}


/// The customization screen over the packaged catalogue and its Kestrel, the slot stored when the car
/// had only paint and rims.
class PackagedMenuCustomization : public testing::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        ASSERT_TRUE(GameDataManager::Init("qvx_data_enc"));
        context.PlayerData = PlayerData::Load();
        ASSERT_TRUE(context.PlayerData->Initialize());
        slot = context.PlayerData->CurrentSlot();
        ASSERT_EQ(slot->Car->Key, "CarKestrel");
        slot->CustomizationItems = {1, 2};
        slot->SaveCustomizationItems();
        CustomizationPlates::SetInstance(CustomizationPlates::Packaged());
        engine::GameObject& carTemplate = testing::KestrelTemplate();
        context.PlayerCar = engine::Ref<CarController>(&CarTemplateBuilder::Spawn(carTemplate, {0.0f, 0.2f, 0.0f}));
        StateMenuCustomization::Activate();
        world().Frame(2);
        TakeMessages();
    }
    void TearDown() override {
        // The plates instance set in SetUp is static and would outlast this fixture, so it is
        // reset before the base fixture is taken down.
        CustomizationPlates::ResetForTests();
        MenuFixture::TearDown();
    }

    std::shared_ptr<SlotCarData> slot;
};

// Every category is chosen, its last item previewed and bought: the old two-item list grows to one
// item per category with the car's defaults, each purchase is stored and saved, and nothing is logged.
TEST_F(PackagedMenuCustomization, EveryCategoryOfTheCarCanBePreviewedAndBoughtOnAnOldSlot) {
    const auto& categories = slot->Car->Customization->Categories;
    const std::vector<int32_t> defaults = slot->Car->CustomizationDefault->Indexes;
    // One loop index serves both the categories and the expected list, so their lengths must
    // agree.
    ASSERT_EQ(defaults.size(), categories.size());
    // The expected list starts as the car's defaults with the two stored choices on top: the short
    // list keeps its own values 1 and 2, and the places after them are filled from the defaults.
    std::vector<int32_t> expected = defaults;
    expected[0] = 1;
    expected[1] = 2;
    // The capture begins after the screen is open, so the scan at the end covers the previews, the
    // purchases and the leaving, but not the setup.
    LogCapture log;
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const auto& category = categories[c];
        SCOPED_TRACE(category->Key);
        // The last item has the index size minus one, so a list of three gives 2. The changes pile
        // up in expected from pass to pass, so a purchase that disturbed an earlier one would
        // show.
        const auto& item = category->Items->List.back();
        DataRouter::Publish(DataType::UI_Menu_Customization_CategorySelected, category);
        DataRouter::Publish(DataType::UI_Menu_Customization_ItemSelected, item);
        Send(DataType::CurrencyPurchaseService_CustomizationItemBought, item->Key);
        expected[c] = static_cast<int32_t>(category->Items->List.size()) - 1;
        // A bought colour starts over with the first of its lacquers.
        if (category->Type == static_cast<int32_t>(CategoryType::BodyPaint)) expected[7] = 0;
        EXPECT_EQ(slot->CustomizationItems, expected);
        EXPECT_EQ(PlayerData::Load()->CurrentSlot()->CustomizationItems, expected) << "saved at once";
    }
    Send(DataType::UI_Menu_Customization_Back);
    for (const auto& line : log.Lines()) {
        if (line.level == LogLevel::Error || line.level == LogLevel::Warning) ADD_FAILURE() << line.text;
    }
}

// The test catalogue's car with only its two rim categories: items 0..2 of each name the packaged
// rim models 0..2.
std::string CatalogueWithRims() {
    // Place 0 of the index list is the front rims and place 1 the rear ones. Front and rear items
    // have keys of their own although "2" names the same model in both, so a bought key belongs to
    // one axle.
    return testing::CatalogueWithCustomization("0, 0", R"(  "RimFront0": {"_qvxSchema": "CustomizationItem", "Parameters": ["0"]},
  "RimFront1": {"_qvxSchema": "CustomizationItem", "Parameters": ["1"], "PriceSilver": 100},
  "RimFront2": {"_qvxSchema": "CustomizationItem", "Parameters": ["2"], "PriceSilver": 100},
  "RimRear0": {"_qvxSchema": "CustomizationItem", "Parameters": ["0"]},
  "RimRear1": {"_qvxSchema": "CustomizationItem", "Parameters": ["1"], "PriceSilver": 100},
  "RimRear2": {"_qvxSchema": "CustomizationItem", "Parameters": ["2"], "PriceSilver": 100},
  "FrontRimList": {"_qvxSchema": "CustomizationItems", "List": ["RimFront0", "RimFront1", "RimFront2"]},
  "RearRimList": {"_qvxSchema": "CustomizationItems", "List": ["RimRear0", "RimRear1", "RimRear2"]},
  "CatFrontRims": {"_qvxSchema": "CustomizationCategory", "Type": 7, "Items": "FrontRimList"},
  "CatRearRims": {"_qvxSchema": "CustomizationCategory", "Type": 9, "Items": "RearRimList"},
  "CustSet": {"_qvxSchema": "CustomizationSet", "Categories": ["CatFrontRims", "CatRearRims"]},)");
}

/// The customization screen over the rims catalogue, with the packaged Kestrel put on show the way
/// the menu shows its car.
class MenuCustomizationRims : public testing::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // ChangableWheels keeps one shared instance that outlives a test, so it is reset before
        // this fixture loads its catalogue and again once the base teardown has run.
        ChangableWheels::ResetForTests();
        testing::LoadMenuPlayer(context, CatalogueWithRims());
        ASSERT_FALSE(HasFatalFailure());
        slot = context.PlayerData->CurrentSlot();
        engine::GameObject& carTemplate = testing::KestrelTemplate();
        engine::Ref<AICarController> ai;
        context.PlayerCar = StateMenu::SpawnMenuCar(engine::Ref<CarController>(carTemplate.GetComponent<CarController>()),
                                                    {0.0f, 0.2f, 0.0f}, engine::Quaternion::identity, ai);
        ASSERT_TRUE(context.PlayerCar);
        StateMenuCustomization::Activate();
        world().Frame(2);
        TakeMessages();
    }
    void TearDown() override {
        MenuFixture::TearDown();
        ChangableWheels::ResetForTests();
    }

    static std::shared_ptr<CustomizationCategoryData> Category(const std::string& key) {
        std::shared_ptr<CustomizationCategoryData> record;
        EXPECT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record)) << key;
        return record;
    }
    static void Preview(const std::string& key) {
        std::shared_ptr<CustomizationItemData> record;
        EXPECT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record)) << key;
        DataRouter::Publish(DataType::UI_Menu_Customization_ItemSelected, record);
    }

    /// The rim model on each wheel, front-left to rear-right, by its mesh ("?" for none).
    std::string Rims() const {
        std::string shown;
        // A wheel without a rim still adds its "?", so a missing rim shows up as a difference at
        // its own place instead of shortening the text.
        for (const auto& rim : context.PlayerCar->WheelsInstantiator->Rims()) {
            const std::string mesh = rim ? rim->GetComponent<engine::MeshFilter>()->sharedMesh->name : "?";
            shown += (shown.empty() ? "" : " ") + mesh;
        }
        return shown;
    }
    // Builds the text that Rims should give when the front wheels carry one model and the rear
    // wheels another: Models(1, 0) is the mesh name of model 1 twice, then that of model 0 twice.
    // The names are taken from the shared wheel set, so the tests need not spell them out.
    static std::string Models(int32_t front, int32_t rear) {
        const auto mesh = [](int32_t model) {
            return ChangableWheels::Instance().Wheel(model)->GetComponent<engine::MeshFilter>()->sharedMesh->name;
        };
        return mesh(front) + " " + mesh(front) + " " + mesh(rear) + " " + mesh(rear);
    }

    std::shared_ptr<SlotCarData> slot;
};

TEST_F(MenuCustomizationRims, ARimPreviewSwapsTheMenuCarsRimsAndOnlyABoughtOneStays) {
    for (const auto& rim : context.PlayerCar->WheelsInstantiator->Rims()) {
        ASSERT_TRUE(rim);
        EXPECT_TRUE(rim->GetComponent<engine::Renderer>()->enabled()) << "the car on show shows its rims";
    }
    EXPECT_EQ(Rims(), Models(0, 0));

    DataRouter::Publish(DataType::UI_Menu_Customization_CategorySelected, Category("CatFrontRims"));
    Preview("RimFront2");
    EXPECT_EQ(Rims(), Models(2, 0));
    Preview("RimFront1");
    EXPECT_EQ(Rims(), Models(1, 0));
    EXPECT_EQ(slot->CustomizationItems, (std::vector<int32_t>{0, 0})) << "a preview stores nothing";

    // Front model 1 was previewed but not bought, so changing to the rear category must bring back
    // front index 0 before a rear rim is tried.
    DataRouter::Publish(DataType::UI_Menu_Customization_CategorySelected, Category("CatRearRims"));
    EXPECT_EQ(Rims(), Models(0, 0)) << "the front rims only previewed are put back";
    Preview("RimRear2");
    EXPECT_EQ(Rims(), Models(0, 2));
    Send(DataType::CurrencyPurchaseService_CustomizationItemBought, "RimRear2");
    EXPECT_EQ(slot->CustomizationItems, (std::vector<int32_t>{0, 2}));
    // The slot now holds {0, 2}. Leaving puts back what was only previewed, so the rear wheels
    // must keep model 2; a return to the rims from before the visit would show model 0.
    Send(DataType::UI_Menu_Customization_Back);
    EXPECT_EQ(Rims(), Models(0, 2)) << "the bought rims stay on";
    world().Frame();
    // One wheel of each axle is checked, as both had their rims swapped: the front by two previews
    // and a restore, the rear by a preview and a purchase. An old rim still attached after the
    // frame would count as a second renderer.
    for (engine::Transform* wheel : {context.PlayerCar->FrontLeftWheelTransform.Get(), context.PlayerCar->RearRightWheelTransform.Get()}) {
        EXPECT_EQ(wheel->gameObject().GetComponentsInChildren<engine::Renderer>(true).size(), 1u) << "one rim per wheel";
    }
}

}  // namespace
}  // namespace zephrin
