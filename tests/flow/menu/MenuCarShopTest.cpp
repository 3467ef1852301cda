/*
 * Drives the menu's car shop through published UI messages and checks the car on show, the
 * player's slots and the order of the shop's announcements. The fixture fills the catalogue and
 * the slots, subscribes a recorder for the shop's announcements and then opens the shop. The tests
 * publish choices and read the result from context.PlayerCar, context.PreviewCar and shopMessages.
 * The two car references are expected to take turns: while one holds the car on show, the other is
 * empty.
 */
#include "MenuTestSupport.h"

#include "engine/log/Log.h"

#include <functional>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::MenuFixture;

/// The car shop open over a player with two owned cars (CarA current, CarB) and a catalogue that
/// also offers CarC and CarD, CarE having no template. The car shop's announcements are noted.
class MenuCarShop : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        AddPlayer({{"CarA", "TemplateA"}, {"CarB", "TemplateB"}, {"CarC", "TemplateC"}, {"CarD", "TemplateD"}});
        // CarC and CarD are for sale, not owned.
        for (size_t i = 2; i < 4; ++i) context.CarData[context.PlayerData->CarSlots[i]->Car->Key] = context.PlayerData->CarSlots[i]->Car;
        // The cut comes after the loop has put both car records into context.CarData; done
        // earlier, slots 2 and 3 would be gone before they could be read.
        context.PlayerData->CarSlots.resize(2);
        auto orphan = std::make_shared<CarData>();
        orphan->Key = "CarE";
        orphan->TemplateName = "TemplateE";
        context.CarData["CarE"] = orphan;
        engine::Ref<AICarController> ai;
        context.PlayerCar = StateMenu::SpawnMenuCar(context.CarTemplates["TemplateA"], {}, engine::Quaternion::identity, ai);
        for (DataType key : {DataType::StateMenu_CarShop_WheelType, DataType::StateMenu_CarShop_CurrentCarIndexChanged,
                             DataType::StateMenu_CarShop_SameCarSelected, DataType::StateMenu_CarShop_PreviewCarLoaded}) {
            DataRouter::Subscribe(key, ObserverCallback::FromFunction(
                                           &shopMessages, [this, key] { shopMessages.emplace_back(DataTypeName(key)); },
                                           "MenuCarShop.Record"));
        }
        StateMenuCarShop::Activate();
        TakeMessages();
    }

    /// The template name the car on show was made from.
    static std::string Shown(const engine::Ref<CarController>& car) {
        // An empty reference gives "none". Otherwise the name is cut at the first '(', so
        // "TemplateA(Clone)" gives "TemplateA"; a name without '(' is kept whole, since substr
        // accepts npos as its count.
        if (!car) return "none";
        const std::string& name = car->gameObject().name();
        return name.substr(0, name.find('('));
    }

    std::vector<std::string> shopMessages;
};

TEST_F(MenuCarShop, PreviewingReplacesTheCarOnShowAndSelectingTheCurrentCarComesBackToIt) {
    DataRouter::Publish(DataType::UI_Menu_CarShop_SelectCar, int32_t{0});
    EXPECT_EQ(shopMessages.back(), "StateMenu_CarShop_SameCarSelected");
    EXPECT_EQ(Shown(context.PlayerCar).rfind("TemplateA", 0), 0u);

    shopMessages.clear();
    Send(DataType::UI_Menu_CarShop_PreviewCar, "CarC");
    // The second preview replaces the first. Each car is announced as loaded before its wheel
    // type, which makes two pairs in shopMessages.
    Send(DataType::UI_Menu_CarShop_PreviewCar, "CarD");
    EXPECT_FALSE(context.PlayerCar) << "the player's car is not on show during a preview";
    EXPECT_EQ(Shown(context.PreviewCar).rfind("TemplateD", 0), 0u);
    EXPECT_EQ(shopMessages, (std::vector<std::string>{"StateMenu_CarShop_PreviewCarLoaded", "StateMenu_CarShop_WheelType",
                                                      "StateMenu_CarShop_PreviewCarLoaded", "StateMenu_CarShop_WheelType"}));

    shopMessages.clear();
    // Index 0 was answered with SameCarSelected at the start of the test. Now the preview has
    // taken the player's car off show, so the same choice has to spawn it again and announce an
    // index change.
    DataRouter::Publish(DataType::UI_Menu_CarShop_SelectCar, int32_t{0});
    EXPECT_FALSE(context.PreviewCar);
    EXPECT_EQ(Shown(context.PlayerCar).rfind("TemplateA", 0), 0u) << "with a preview on show the same car comes back";
    EXPECT_EQ(shopMessages, (std::vector<std::string>{"StateMenu_CarShop_CurrentCarIndexChanged", "StateMenu_CarShop_WheelType"}));

    DataRouter::Publish(DataType::UI_Menu_CarShop_SelectCar, int32_t{1});
    EXPECT_EQ(context.PlayerData->CurrentCarSlotIndex(), 1);
    EXPECT_EQ(Shown(context.PlayerCar).rfind("TemplateB", 0), 0u);
}

TEST_F(MenuCarShop, BadChoicesAreLoggedAndChangeNothing) {
    const CarController* shown = context.PlayerCar.Get();
    LogCapture log;
    // With two owned cars the valid indices are 0 and 1, so 2 and -1 lie just past each end of the
    // range.
    DataRouter::Publish(DataType::UI_Menu_CarShop_SelectCar, int32_t{2});
    DataRouter::Publish(DataType::UI_Menu_CarShop_SelectCar, int32_t{-1});
    Send(DataType::UI_Menu_CarShop_PreviewCar, "CarZ");
    // CarZ already fails at the key lookup. CarE passes that, being in context.CarData, and fails
    // at the lookup of TemplateE.
    Send(DataType::UI_Menu_CarShop_PreviewCar, "CarE");
    EXPECT_TRUE(log.Has(LogLevel::Error, "MenuCarShop.MenuSelectCar: wrong carSlotIndex 2"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "MenuCarShop.MenuSelectCar: wrong carSlotIndex -1"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "MenuCarShop.PreviewCar: carKey not found CarZ"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "MenuCarShop.PreviewCar: carPrefab not found TemplateE"));
    EXPECT_EQ(context.PlayerCar.Get(), shown);
    EXPECT_FALSE(context.PreviewCar);
    EXPECT_TRUE(shopMessages.empty());
}

TEST_F(MenuCarShop, AFadePanelRunsTheChangeOnceWhenTheScreenIsDark) {
    std::vector<std::function<void()>> fades;
    DataRouter::Subscribe(DataType::UI_Fade_QuickTransition,
                          ObserverCallback::FromFunction(
                              &fades,
                              [&fades] {
                                  // The car change arrives as a function through the router.
                                  // Storing it without calling it plays a panel that has not
                                  // finished darkening, so the test can look at the state in
                                  // between.
                                  fades.push_back(DataRouter::GetData<std::function<void()>>(DataType::UI_Fade_QuickTransition));
                              },
                              "MenuCarShop.Fade"));
    Send(DataType::UI_Menu_CarShop_PreviewCar, "CarC");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_TRUE(context.PlayerCar) << "nothing changes before the screen is dark";
    EXPECT_FALSE(context.PreviewCar);
    fades[0]();
    EXPECT_FALSE(context.PlayerCar);
    EXPECT_EQ(Shown(context.PreviewCar).rfind("TemplateC", 0), 0u);
}

TEST_F(MenuCarShop, ABoughtCarBecomesCurrentAndItsIndexIsAnnouncedAFrameAfterItsWheelType) {
    Send(DataType::UI_Menu_CarShop_PreviewCar, "CarC");
    // The slot must be in the list before CarBought is published, because the message carries just
    // an index, and 2 is the place of this third slot.
    auto slot = std::make_shared<SlotCarData>();
    slot->Car = context.CarData["CarC"];
    context.PlayerData->CarSlots.push_back(slot);  // as the till adds it
    shopMessages.clear();
    DataRouter::Publish(DataType::CurrencyPurchaseService_CarBought, int32_t{2});
    EXPECT_EQ(context.PlayerData->CurrentCarSlotIndex(), 2);
    EXPECT_FALSE(context.PreviewCar);
    EXPECT_EQ(Shown(context.PlayerCar).rfind("TemplateC", 0), 0u);
    // So far the wheel type alone has been announced. The index follows once the world has run on,
    // so a listener gets the two in this order.
    EXPECT_EQ(shopMessages, (std::vector<std::string>{"StateMenu_CarShop_WheelType"}));
    world().Frame(2);
    EXPECT_EQ(shopMessages, (std::vector<std::string>{"StateMenu_CarShop_WheelType", "StateMenu_CarShop_CurrentCarIndexChanged"}));
}

TEST_F(MenuCarShop, LeavingDuringAPreviewPutsTheCurrentCarBackBeforeTheNextScreen) {
    Send(DataType::UI_Menu_CarShop_PreviewCar, "CarD");
    // This request arrives with CarD still on show. The shop must restore the current slot's car
    // on its way out, as the customization screen works on context.PlayerCar.
    Send(DataType::UI_Menu_Customization);
    EXPECT_FALSE(context.PreviewCar);
    EXPECT_EQ(Shown(context.PlayerCar).rfind("TemplateA", 0), 0u);
    EXPECT_EQ(ActiveStates(), "Customization");
    Send(DataType::UI_Menu_CarShop);
    Send(DataType::UI_Menu_CarShop_Back);
    EXPECT_EQ(ActiveStates(), "Idle");
}

}  // namespace
}  // namespace zephrin
