/*
 * Drives the menu's tuning tabs with the messages that panels and purchases send, then checks
 * where a change must show: the player's slot, the saved data, the car standing in the menu and
 * the announcements going out. The fixture loads a test catalogue, spawns the car and subscribes
 * to the announcements, and a test then opens a tab before it sends values to it. Tab changes are
 * read from the message log, payloads from the recorded floats and ints. A new part index is
 * announced later than it is installed, so those tests run frames before they compare.
 */
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "car/testing/FlatTestGround.h"
#include "car/tuning/TuningSettings.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Resources.h"
#include "engine/time/Time.h"
#include "tests/data/gamedata/GameDataTestSupport.h"
#include "tests/flow/menu/MenuTestSupport.h"

#include <cmath>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

/// The menu machine over the test catalogue's player (one slot of CarTest with its stock parts)
/// and the packaged Kestrel as the menu car, with the payloads of the tuning announcements noted.
class TuningTabs : public testing::MenuFixture {
protected:
    // The order matters: the catalogue is loaded before the player is initialised, the slot is
    // taken from the initialised player, and the car is set as PlayerCar before a tab opens. A
    // fatal assertion here makes gtest skip the test body.
    void SetUp() override {
        MenuFixture::SetUp();
        engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets");
        engine::Time::SetFixedDeltaTime(0.02f);
        FlatTestGround::Create();
        ASSERT_TRUE(GameDataManager::LoadFromText(testing::kTestCatalogue));
        context.PlayerData = PlayerData::Load();
        ASSERT_TRUE(context.PlayerData->Initialize());
        slot = context.PlayerData->CurrentSlot();
        context.TuningSettings = std::make_shared<TuningSettings>(TuningSettings::Packaged());
        engine::GameObject& carTemplate =
            CarTemplateBuilder::BuildTemplate(CarTemplate::Load("Kestrel").value_or(CarTemplate{}));
        car = &CarTemplateBuilder::Spawn(carTemplate, {0.0f, 0.2f, 0.0f});
        context.PlayerCar = engine::Ref<CarController>(car);
        for (DataType key : {DataType::StateMenu_MenuTuning_Body_DragChanged, DataType::StateMenu_MenuTuning_Body_MassChanged}) {
            DataRouter::Subscribe(key, ObserverCallback::FromFunction(
                                           &floats, [this, key] { floats.push_back(DataRouter::GetData<float>(key)); },
                                           "MenuTuning.Floats"));
        }
        for (DataType key : {DataType::StateMenu_MenuTuning_CutCurrentStepChanged,
                             DataType::StateMenu_MenuTuning_CurrentEngineIndexChanged,
                             DataType::StateMenu_MenuTuning_CurrentBodyIndexChanged,
                             DataType::StateMenu_MenuTuning_CurrentTurbineIndexChanged}) {
            DataRouter::Subscribe(key, ObserverCallback::FromFunction(
                                           &ints,
                                           [this, key] {
                                               // Four keys share this list, so the name is stored
                                               // with the value: engine index 1 becomes
                                               // "StateMenu_MenuTuning_CurrentEngineIndexChanged(1)".
                                               ints.push_back(std::string(DataTypeName(key)) + "(" +
                                                              std::to_string(DataRouter::GetData<int32_t>(key)) + ")");
                                           },
                                           "MenuTuning.Ints"));
        }
        // Drops what was noted during set-up, so a test's first comparison sees its own messages
        // alone.
        TakeMessages();
    }

    static void Value(DataType key, float value) { DataRouter::Publish(key, value); }

    // The same object the player data holds: writes by the tabs show here at once, and a test can
    // prepare parts in it directly. It proves nothing about saving; that takes a new
    // PlayerData::Load().
    std::shared_ptr<SlotCarData> slot;
    CarController* car = nullptr;
    std::vector<float> floats;
    std::vector<std::string> ints;
};

TEST_F(TuningTabs, TabsHandOverToEachOtherAndTheirOwnTabDoesNothing) {
    StateMenuTuningEngine::Activate();
    EXPECT_EQ(TakeMessages(), "StateMenuTuningEngine_Activated");
    Send(DataType::UI_Menu_Tuning_Panel_Engine_Click);
    EXPECT_EQ(TakeMessages(), "");
    Send(DataType::UI_Menu_Tuning_Panel_Body_Click);
    EXPECT_EQ(TakeMessages(), "StateMenuTuningEngine_Deactivated StateMenuTuningBody_Activated");
    Send(DataType::UI_Menu_Tuning_Panel_Wheels_Click);
    Send(DataType::UI_Menu_Tuning_Panel_Suspension_Click);
    Send(DataType::UI_Menu_Tuning_Panel_Transmission_Click);
    EXPECT_EQ(ActiveStates(), "TuningTransmission");
    // One message both opens and closes the tire screen. The state it came from has to be noted on
    // opening, as the second message returns there.
    Send(DataType::UI_Menu_Tire);
    EXPECT_EQ(StateMenuTire::FromState(), MenuStateId::TuningTransmission);
    TakeMessages();
    Send(DataType::UI_Menu_Tire);
    EXPECT_EQ(TakeMessages(), "StateMenuTire_Deactivated StateMenuTuningTransmission_Activated")
        << "the tire screen returns to the tab that opened it";
    StateMenuTuningWheels::Activate();
    Send(DataType::UI_Menu_Tuning_Back);
    EXPECT_EQ(ActiveStates(), "Idle");
}

TEST_F(TuningTabs, ValuesAreStoredSavedAndShownOnTheMenuCar) {
    StateMenuTuningBody::Activate();
    // Drag arrives at ten times the stored scale: 35 becomes 3.5 in the slot, on the car and in
    // the announcement. The mass below passes unscaled.
    Value(DataType::UI_Menu_TuningBody_Drag, 35.0f);
    EXPECT_FLOAT_EQ(slot->BodyDrags[0], 3.5f);
    EXPECT_FLOAT_EQ(car->bodyDrag, 3.5f);
    Value(DataType::UI_Menu_TuningBody_Mass, 1210.0f);
    EXPECT_EQ(car->Rigid->mass(), 1210.0f);
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_FLOAT_EQ(floats[0], 3.5f);
    EXPECT_EQ(floats[1], 1210.0f);
    EXPECT_EQ(PlayerData::Load()->CurrentSlot()->BodyMasses[0], 1210.0f) << "saved at once";

    Send(DataType::UI_Menu_Tuning_Panel_Transmission_Click);
    // The same payload has two outcomes: 0.3 reaches the car with automaticGear on, while the car
    // gets 0.2 with it off. The flag must be set before the message goes out.
    car->automaticGear = true;
    Value(DataType::UI_Menu_TuningTransmission_GearShiftingDelay, 0.3f);
    EXPECT_FLOAT_EQ(car->gearShiftingDelay, 0.3f);
    car->automaticGear = false;
    Value(DataType::UI_Menu_TuningTransmission_GearShiftingDelay, 0.3f);
    EXPECT_FLOAT_EQ(car->gearShiftingDelay, 0.2f);
    // One percentage sets both axles: 60 gives 0.6 in front and the rest, 1 - 0.6 = 0.4, at the
    // rear.
    Value(DataType::UI_Menu_TuningTransmission_BrakeTorqueFrontPercent, 60.0f);
    EXPECT_FLOAT_EQ(car->brakeTorqueFrontPercent, 0.6f);
    EXPECT_FLOAT_EQ(car->brakeTorqueRearPercent, 0.4f);

    Send(DataType::UI_Menu_Tuning_Panel_Wheels_Click);
    // Taken before the first value, so both moves count: +0.05, then 0.02 - 0.05 = -0.03, which
    // leaves 0.02. Adding each value whole would give 0.07.
    const float builtX = car->FrontRightWheelTransform->localPosition().x;
    Value(DataType::UI_Menu_TuningWheel_CenterFront, 0.05f);
    Value(DataType::UI_Menu_TuningWheel_CenterFront, 0.02f);
    EXPECT_NEAR(car->FrontRightWheelTransform->localPosition().x - builtX, 0.02f, 1e-5f)
        << "the preview moves the wheels by the change only";

    Send(DataType::UI_Menu_Tuning_Panel_Engine_Click);
    const int32_t powerBefore = car->MaxPower();
    Value(DataType::UI_Menu_TuningEngine_TorqueMedium, 400.0f);
    EXPECT_GT(car->MaxPower(), powerBefore) << "the engine's figures are recalculated";
}

TEST_F(TuningTabs, AStepMessageRaisesTheCountByOneWhateverItsPayload) {
    StateMenuTuningEngine::Activate();
    // A payload of 7 cannot be mistaken for a count: storing it would give 7 and adding it twice
    // 14, where 1 and then 2 are expected.
    DataRouter::Publish(DataType::CurrencyPurchaseService_EngineCutUpgradeBought, int32_t{7});
    DataRouter::Publish(DataType::CurrencyPurchaseService_EngineCutUpgradeBought, int32_t{7});
    EXPECT_EQ(slot->EngineCutCurrentSteps[0], 2);
    EXPECT_EQ(ints, (std::vector<std::string>{"StateMenu_MenuTuning_CutCurrentStepChanged(1)",
                                              "StateMenu_MenuTuning_CutCurrentStepChanged(2)"}));
    EXPECT_EQ(PlayerData::Load()->CurrentSlot()->EngineCutCurrentSteps[0], 2);
}

TEST_F(TuningTabs, ABoughtEngineIsInstalledAtOnceAndAnnouncedAFrameLater) {
    StateMenuTuningEngine::Activate();
    // The message installs an engine the slot already owns. Its payload 2 is the catalogue number,
    // while the current index is the place in the slot's bought list, here 1, behind the stock
    // engine at 0.
    ASSERT_TRUE(slot->AddEngine(2));  // as the till adds it
    DataRouter::Publish(DataType::CurrencyPurchaseService_EngineBought, int32_t{2});
    EXPECT_EQ(slot->CurrentEngineIndex(), 1);
    EXPECT_EQ(car->EngineCut, 7500.0f) << "the turbo engine is on the menu car";
    // Slot and car are changed inside Publish, but nothing is announced until frames run, so a
    // listener finds the new engine already in place.
    EXPECT_TRUE(ints.empty());
    world().Frame(2);
    EXPECT_EQ(ints, (std::vector<std::string>{"StateMenu_MenuTuning_CurrentEngineIndexChanged(1)"}));

    ints.clear();
    DataRouter::Publish(DataType::CurrencyPurchaseService_EngineSwapBought, int32_t{0});
    EXPECT_EQ(slot->CurrentEngineIndex(), 0);
    EXPECT_EQ(car->EngineCut, 7000.0f);
    LogCapture log;
    // Number 1 is not among the bought 0 and 2, so the index stays 0. The refused swap adds no
    // announcement either: the list below holds the successful one alone.
    DataRouter::Publish(DataType::CurrencyPurchaseService_EngineSwapBought, int32_t{1});
    EXPECT_TRUE(log.Has(LogLevel::Error, "MenuTunning.EngineSwapBought: engineSwapIndex not found among bought 1"));
    EXPECT_EQ(slot->CurrentEngineIndex(), 0);
    world().Frame(2);
    EXPECT_EQ(ints, (std::vector<std::string>{"StateMenu_MenuTuning_CurrentEngineIndexChanged(0)"}));
}

// A slot whose engine values are short of its bought engines cannot dress the menu car: the engine
// stays installed and saved, and is still announced with the figures of the car as it stands.
TEST_F(TuningTabs, AnEngineTheMenuCarCannotTakeIsLoggedAndStillAnnounced) {
    StateMenuTuningEngine::Activate();
    ASSERT_TRUE(slot->AddEngine(2));
    // Keeps entry 0 alone, so the engine at place 1 has no cut value to give the car.
    slot->EngineCuts.resize(1);
    // An impossible figure, so a positive MaxPower() afterwards cannot be a leftover.
    car->maxPower = -1;
    LogCapture log;
    DataRouter::Publish(DataType::CurrencyPurchaseService_EngineBought, int32_t{2});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MenuTunning.PartBought: the menu car could not take the part: "));
    EXPECT_EQ(slot->CurrentEngineIndex(), 1);
    EXPECT_GT(car->MaxPower(), 0) << "the power figures are worked out again";
    world().Frame(2);
    EXPECT_EQ(ints, (std::vector<std::string>{"StateMenu_MenuTuning_CurrentEngineIndexChanged(1)"}));
}

TEST_F(TuningTabs, TheTurbineComesOffForFreeAndAnotherGoesOnAsTheLastBought) {
    ASSERT_TRUE(slot->AddEngine(2));
    ASSERT_TRUE(slot->SetCurrentEngineIndex(1));
    slot->RepairTurbineSelection(1);
    StateMenuTuningEngine::Activate();
    DataRouter::Publish(DataType::UI_Menu_TuningTurbineNo_BuyInstall, 0);
    // The selection is kept per engine, by the engine's place in the slot; -1 goes with a car that
    // has no turbine.
    EXPECT_EQ(slot->CurrentTurbineIndex[1], -1);
    EXPECT_FALSE(car->HasTurbine());
    ASSERT_TRUE(slot->AddTurbine(1, 0, false));
    // The payload is 0 but the index becomes 1: what is stored is the place of the newly added
    // turbine in this engine's list, not the number sent.
    DataRouter::Publish(DataType::CurrencyPurchaseService_TurbineBought, int32_t{0});
    EXPECT_EQ(slot->CurrentTurbineIndex[1], 1);
    EXPECT_TRUE(car->HasTurbine());
    world().Frame(2);
    EXPECT_EQ(ints, (std::vector<std::string>{"StateMenu_MenuTuning_CurrentTurbineIndexChanged(-1)",
                                              "StateMenu_MenuTuning_CurrentTurbineIndexChanged(1)"}));
}

TEST_F(TuningTabs, ABoughtBodyChangesTheIndexButNotTheMenuCar) {
    const float massBefore = car->Rigid->mass();
    // The body is added by hand at the same place in three lists; without one of them, index 1
    // would have no mass or step to go with it.
    slot->BodiesBought.push_back(0);
    slot->BodyMasses.push_back(900.0f);
    slot->BodyMassCurrentSteps.push_back(0);
    StateMenuTuningBody::Activate();
    DataRouter::Publish(DataType::CurrencyPurchaseService_BodyBought, int32_t{0});
    EXPECT_EQ(slot->CurrentBodyIndex(), 1);
    // The new body's 900 stays in the slot. Unlike a bought engine, it is not fitted to the
    // spawned car.
    EXPECT_EQ(car->Rigid->mass(), massBefore);
    world().Frame(2);
    EXPECT_EQ(ints, (std::vector<std::string>{"StateMenu_MenuTuning_CurrentBodyIndexChanged(1)"}));
}

}  // namespace
}  // namespace zephrin
