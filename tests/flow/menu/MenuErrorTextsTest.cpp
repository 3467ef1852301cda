/*
 * Provokes errors in the customization and tuning menu screens and compares the logged lines with
 * the full expected texts. One fixture opens the customization screen over a catalogue with
 * lacquer gaps; the other loads the test catalogue's player and keeps its car slot. Requests go in
 * as DataRouter messages, and the answers are read from a LogCapture filtered by MenuErrors. What
 * a capture holds depends on when it is created, so preparatory steps come before it and the step
 * under test after it.
 */
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "data/gamedata/CustomizationRecords.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "engine/log/Log.h"
#include "engine/storage/Resources.h"
#include "tests/data/gamedata/GameDataTestSupport.h"
#include "tests/flow/menu/MenuCustomizationSupport.h"
#include "tests/flow/menu/MenuTestSupport.h"

#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

/// The menu's own error lines of a capture, in order.
std::vector<std::string> MenuErrors(const LogCapture& log, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        // rfind with start position 0 can match at index 0 and nowhere else, so this tests whether
        // the text starts with the prefix without searching the rest of the line. Errors from
        // elsewhere and lines of other levels are dropped; no match gives an empty vector.
        if (line.level == LogLevel::Error && line.text.rfind(prefix, 0) == 0) lines.push_back(line.text);
    }
    return lines;
}

// A customization set whose lacquer categories have no items and which lacks both rim colour
// categories (their records exist, so the screen can still be put on them), with a front rim
// category and a headlight colour category that stays quiet.
std::string CatalogueWithBrokenLacquers() {
    // The three lacquer categories share EmptyList, so their records resolve but offer no item to
    // link. PaintList and RimColourList hold two items each, which gives the preview cases a
    // second item, PaintRed or RimBlack, to change to. The text is a fragment without outer
    // braces; an added entry has to keep that form.
    return testing::CatalogueWithCustomization("0, 0, 0, 0, 0, 0", R"(  "PaintWhite": {"_qvxSchema": "CustomizationItem", "Material": "PaintWhite"},
  "PaintRed": {"_qvxSchema": "CustomizationItem", "Material": "PaintRed"},
  "RimSilver": {"_qvxSchema": "CustomizationItem", "Material": "RimSilver"},
  "RimBlack": {"_qvxSchema": "CustomizationItem", "Material": "RimBlack"},
  "RimModel": {"_qvxSchema": "CustomizationItem", "Parameters": ["0"]},
  "HeadWhite": {"_qvxSchema": "CustomizationItem", "ImageColor": [1, 1, 1, 1]},
  "PaintList": {"_qvxSchema": "CustomizationItems", "List": ["PaintWhite", "PaintRed"]},
  "RimColourList": {"_qvxSchema": "CustomizationItems", "List": ["RimSilver", "RimBlack"]},
  "RimList": {"_qvxSchema": "CustomizationItems", "List": ["RimModel"]},
  "HeadList": {"_qvxSchema": "CustomizationItems", "List": ["HeadWhite"]},
  "EmptyList": {"_qvxSchema": "CustomizationItems", "List": []},
  "CatPaint": {"_qvxSchema": "CustomizationCategory", "Type": 5, "Items": "PaintList"},
  "CatLacquer": {"_qvxSchema": "CustomizationCategory", "Type": 6, "Items": "EmptyList"},
  "CatFrontLacquer": {"_qvxSchema": "CustomizationCategory", "Type": 11, "Items": "EmptyList"},
  "CatRearLacquer": {"_qvxSchema": "CustomizationCategory", "Type": 12, "Items": "EmptyList"},
  "CatRim": {"_qvxSchema": "CustomizationCategory", "Type": 7, "Items": "RimList"},
  "CatHeadlights": {"_qvxSchema": "CustomizationCategory", "Type": 2, "Items": "HeadList"},
  "CatFrontColour": {"_qvxSchema": "CustomizationCategory", "Type": 8, "Items": "RimColourList"},
  "CatRearColour": {"_qvxSchema": "CustomizationCategory", "Type": 10, "Items": "RimColourList"},
  "CustSet": {"_qvxSchema": "CustomizationSet", "Categories": ["CatPaint", "CatLacquer", "CatFrontLacquer",
              "CatRearLacquer", "CatRim", "CatHeadlights"]},)");
}

/// The customization screen open over the broken set, with the packaged Kestrel as the menu car.
class CustomizationTexts : public testing::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        testing::LoadMenuPlayer(context, CatalogueWithBrokenLacquers());
        // A fatal assertion inside a helper function leaves just that helper, so the failure is
        // checked here before a car is spawned over a player that did not load.
        ASSERT_FALSE(HasFatalFailure());
        engine::GameObject& carTemplate = testing::KestrelTemplate();
        context.PlayerCar = engine::Ref<CarController>(&CarTemplateBuilder::Spawn(carTemplate, {0.0f, 0.2f, 0.0f}));
        StateMenuCustomization::Activate();
        world().Frame(2);
    }

    template <class T>
    static std::shared_ptr<T> Record(const std::string& key) {
        // ASSERT macros work only in functions returning void, so an unknown key is recorded as a
        // failure by EXPECT_TRUE and the caller still gets the pointer back, which starts out
        // null.
        std::shared_ptr<T> record;
        EXPECT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record)) << key;
        return record;
    }
    // Looks the category up in the game data by its key, not in the set, which is how
    // CatFrontColour and CatRearColour can be chosen although CustSet does not list them.
    static void Choose(const std::string& category) {
        DataRouter::Publish(DataType::UI_Menu_Customization_CategorySelected,
                            Record<CustomizationCategoryData>(category));
    }
    static void Preview(const std::string& item) {
        DataRouter::Publish(DataType::UI_Menu_Customization_ItemSelected, Record<CustomizationItemData>(item));
    }
};

TEST_F(CustomizationTexts, EachMissingLacquerOrColourCategoryIsNamedInTheScreensWords) {
    struct Case {
        const char* name;
        const char* category;
        const char* preview;  // null: choosing the category is the step that fails
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"paint whose lacquer has no item", "CatPaint", nullptr,
         {"MenuCustomization.CategorySelected: не найдена категория лака."}},
        {"front rim colour whose lacquer has no item", "CatFrontColour", nullptr,
         {"MenuCustomization.CategorySelected: не найдена категория лака для DiskLacquerFront."}},
        {"rear rim colour whose lacquer has no item", "CatRearColour", nullptr,
         {"MenuCustomization.CategorySelected: не найдена категория лака для DiskLacquerRear."}},
        {"front rim without a colour category", "CatRim", nullptr,
         {"MenuCustomization.ApplyCurrentItemOfCategory: не найдена каегория DiskColorFront"}},
        {"a new paint whose lacquer has no first item", "CatPaint", "PaintRed",
         {"MenuCustomization.ItemSelectedLinkedLacquer: лак не найден."}},
        {"a new rim colour whose lacquer has no first item", "CatRearColour", "RimBlack",
         {"MenuCustomization.ItemSelectedLinkedLacquer: лак не найден."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose("CatHeadlights");  // a category with nothing linked, so that leaving it says nothing
        // In preview rows the category is chosen before the capture starts, since that choice logs
        // an error of its own. With CatPaint and PaintRed, the missing lacquer category line of
        // the first row is written here and stays out, so the capture holds just the
        // ItemSelectedLinkedLacquer line.
        if (c.preview != nullptr) Choose(c.category);
        LogCapture log;
        if (c.preview != nullptr) {
            Preview(c.preview);
        } else {
            Choose(c.category);
        }
        // Comparing whole vectors also fails on an extra or repeated menu error, not just on a
        // missing one.
        EXPECT_EQ(MenuErrors(log, "MenuCustomization."), c.errors);
    }
    // The last row leaves the rear rim colours open, so the quiet category is first chosen outside
    // the capture. The second choice goes from that category to itself and must log nothing.
    Choose("CatHeadlights");
    LogCapture log;
    Choose("CatHeadlights");
    EXPECT_TRUE(MenuErrors(log, "MenuCustomization.").empty());
}

/// The tuning screens over the test catalogue's player: one slot of CarTest with its stock parts.
class TuningScreenTexts : public testing::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ASSERT_TRUE(GameDataManager::LoadFromText(testing::kTestCatalogue));
        context.PlayerData = PlayerData::Load();
        // Initialize has to succeed before the slot is asked for. A fatal failure here ends SetUp
        // with slot still null, and GoogleTest then skips the test body.
        ASSERT_TRUE(context.PlayerData->Initialize());
        slot = context.PlayerData->CurrentSlot();
    }

    std::shared_ptr<SlotCarData> slot;
};

TEST_F(TuningScreenTexts, InstallingAPartNeverBoughtIsRefusedInThatPartsWords) {
    struct Case {
        DataType tab;
        DataType install;
        const char* expected;
    };
    // Each row opens the tab of its part before sending the install message; the engine tab serves
    // both the engine and the turbine row. The 5 at the end of the texts is the published index,
    // which a player with stock parts has not bought.
    const Case cases[] = {
        {DataType::UI_Menu_Tuning_Panel_Engine_Click, DataType::CurrencyPurchaseService_EngineSwapBought,
         "MenuTunning.EngineSwapBought: engineSwapIndex not found among bought 5"},
        {DataType::UI_Menu_Tuning_Panel_Engine_Click, DataType::CurrencyPurchaseService_TurbineSwapBought,
         "MenuTunning.TurbineSwapBought: turbineBoughtIndex not found among bought 5"},
        {DataType::UI_Menu_Tuning_Panel_Transmission_Click, DataType::CurrencyPurchaseService_TransmissionSwapBought,
         "MenuTunning.TransmissionSwapBought: transmissionSwapIndex not found among bought 5"},
        {DataType::UI_Menu_Tuning_Panel_Body_Click, DataType::CurrencyPurchaseService_BodySwapBought,
         "MenuTunning.BodySwapBought: bodyBoughtIndex not found among bought 5"},
        {DataType::UI_Menu_Tuning_Panel_Suspension_Click, DataType::CurrencyPurchaseService_SuspSwapBought,
         "MenuTunning.SuspSwapBought: suspSwapIndex not found among bought 5"},
        {DataType::UI_Menu_Tuning_Panel_Wheels_Click, DataType::CurrencyPurchaseService_WheelSwapBought,
         "MenuTunning.WheelSwapBought: suspWheelIndex not found among bought 5"},
    };
    // A copy by value, because the comparisons at the end need the indices as they were before the
    // first message, whatever the screens do to the slot.
    const SlotCarData before = *slot;
    StateMenuTuningEngine::Activate();
    for (const Case& c : cases) {
        SCOPED_TRACE(DataTypeName(c.install));
        Send(c.tab);
        world().Frame(2);
        TakeMessages();
        LogCapture log;
        DataRouter::Publish(c.install, int32_t{5});
        world().Frame(2);
        EXPECT_EQ(MenuErrors(log, "MenuTunning."), std::vector<std::string>{c.expected});
        EXPECT_EQ(TakeMessages(), "") << "no index change is announced";
    }
    // The log line alone would not prove a refusal, as a screen could report the index and still
    // store it. The current indices must equal those of the copy after all the requests.
    EXPECT_EQ(slot->CurrentEngineIndex(), before.CurrentEngineIndex());
    EXPECT_EQ(slot->CurrentTransmissionIndex(), before.CurrentTransmissionIndex());
    EXPECT_EQ(slot->CurrentBodyIndex(), before.CurrentBodyIndex());
    EXPECT_EQ(slot->CurrentSuspensionIndex(), before.CurrentSuspensionIndex());
    EXPECT_EQ(slot->CurrentWheelIndex(), before.CurrentWheelIndex());
    EXPECT_EQ(slot->CurrentTurbineIndex, before.CurrentTurbineIndex);
}

}  // namespace
}  // namespace zephrin
