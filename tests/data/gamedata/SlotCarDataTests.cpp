/*
 * Exercises how a car slot keeps, saves and repairs its bought parts, using the car CarTest of a
 * small catalogue. A slot holds parallel lists for each kind of part, indexed by the position in
 * which a part was bought, not by its swap index in the catalogue. The tests change these lists
 * directly to set up a state and then look at the fixture's store, where `writes` holds the names
 * of written entries and `failing` names the entries whose save is to fail. Above the slots,
 * PlayerData::Load reads what is stored, and Initialize must follow it to create a first slot or
 * repair the turbine choices.
 */
#include "GameDataTestSupport.h"

#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::kTestCatalogue;

class SlotCarDataTest : public testing::GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        LoadCatalogue(kTestCatalogue);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use `car`
        // without checking it.
        ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), "CarTest", car));
    }
    /// A slot of the test car saved under `key`, with the writes of its creation forgotten.
    std::shared_ptr<SlotCarData> SavedSlot(const std::string& key = "Slot1") {
        // SaveUnderKey gives the slot its key, and from then on purchases write by themselves.
        // Clearing `writes` afterwards means that Wrote sees what the test itself caused.
        auto slot = std::make_shared<SlotCarData>(car);
        // ASSERT_TRUE cannot be used here, because it returns without a value and this function
        // has to return a slot.
        EXPECT_TRUE(slot->SaveUnderKey(key));
        store->writes.clear();
        return slot;
    }
    // Entry names are the slot's key, an underscore and the list's name, such as
    // "Slot1_EnginesBought". An entry that was written before the last clear of `writes` is not
    // found.
    bool Wrote(const std::string& entry) const {
        return std::find(store->writes.begin(), store->writes.end(), entry) != store->writes.end();
    }

    std::shared_ptr<CarData> car;
};

TEST_F(SlotCarDataTest, FreshPlayerEndsStartUpWithOneSlotFromTheDefault) {
    auto player = PlayerData::Load();
    // Load by itself does not create a slot, so the one found below comes from Initialize.
    ASSERT_TRUE(player->CarSlots.empty());
    ASSERT_TRUE(player->Initialize());
    ASSERT_EQ(player->CarSlots.size(), 1u);
    const auto& slot = *player->CarSlots[0];
    EXPECT_EQ(slot.Key, "SlotDefault");
    EXPECT_EQ(slot.Car->Key, "CarTest");
    EXPECT_EQ(slot.EnginesBought, IntList{0});
    EXPECT_EQ(slot.TransmissionsBought, IntList{0});
    EXPECT_EQ(slot.BodyMasses, FloatList{1150.0f});
    EXPECT_EQ(slot.CustomizationItems, (IntList{0, 2}));
    EXPECT_EQ(slot.TireId(), "TireStreet");
    EXPECT_EQ(slot.CurrentTurbineIndex, IntList{-1}) << "the stock engine has no turbine";
    EXPECT_EQ(player->CurrentEngineData()->Key, "EngineStock");
    // An index of -1 in CurrentTurbineIndex stands for no turbine, and the lookup turns it into a
    // null pointer instead of reading the list with it.
    EXPECT_EQ(player->CurrentTurbineData(), nullptr);

    // The next launch reads the same single slot back.
    auto again = PlayerData::Load();
    ASSERT_TRUE(again->Initialize());
    ASSERT_EQ(again->CarSlots.size(), 1u);
    EXPECT_EQ(again->CarSlots[0]->EnginesBought, IntList{0});
    EXPECT_EQ(again->CarSlots[0]->BodyMasses, FloatList{1150.0f});
}

TEST_F(SlotCarDataTest, StartUpStopsWhenTheFirstSlotCannotBeSaved) {
    // Initialize saves the new slot's own entries and the player's list of slots. Each case breaks
    // one of the two and expects the message belonging to it.
    const std::pair<const char*, const char*> cases[] = {
        {"SlotDefault_EngineCuts", "QvxPlayerData.Initialize: slot not saved."},
        {"PlayerDefault_CarSlots", "QvxPlayerData.Initialize: CarSlots not saved."},
    };
    for (const auto& [entry, line] : cases) {
        SCOPED_TRACE(entry);
        // Entries left by the previous case could let Load find a slot, and Initialize would then
        // have none to create.
        store->values.clear();
        store->failing = {entry};
        LogCapture log;
        auto player = PlayerData::Load();
        EXPECT_FALSE(player->Initialize());
        EXPECT_TRUE(log.Has(LogLevel::Error, line));
    }
}

TEST_F(SlotCarDataTest, BuyingTheSameEngineTwiceGivesSeparateTuningEntries) {
    auto slot = SavedSlot();
    ASSERT_TRUE(slot->AddEngine(1));
    ASSERT_TRUE(slot->AddEngine(1));
    EXPECT_EQ(slot->EnginesBought, (IntList{0, 1, 1}));
    // Torque is 220 for the stock engine and 260 for engine 1, copied once per purchase. Raising
    // position 2 to 275 below must therefore leave position 1 at 260.
    EXPECT_EQ(slot->EngineTorquesMedium, (FloatList{220, 260, 260}));
    EXPECT_EQ(slot->EngineCutCurrentSteps, (IntList{0, 0, 0}));
    EXPECT_EQ(slot->TurbinesBought.size(), 3u) << "every bought engine has its turbine entry";
    slot->EngineTorquesMedium[2] = 275;
    EXPECT_EQ(slot->EngineTorquesMedium[1], 260);
    EXPECT_TRUE(Wrote("Slot1_EnginesBought") && Wrote("Slot1_EngineTorquesHigh") && Wrote("Slot1_TurbinesBought"));
}

TEST_F(SlotCarDataTest, BuyingRefusesAMissingCarOrSwapIndex) {
    using Add = bool (SlotCarData::*)(int32_t, bool);
    // The name is spliced into the expected log text, so it has to be spelled exactly like the
    // method it stands beside.
    const std::pair<const char*, Add> operations[] = {
        {"AddEngine", &SlotCarData::AddEngine},         {"AddTransmission", &SlotCarData::AddTransmission},
        {"AddBody", &SlotCarData::AddBody},             {"AddSuspension", &SlotCarData::AddSuspension},
        {"AddWheel", &SlotCarData::AddWheel},
    };
    for (const auto& [name, add] : operations) {
        SCOPED_TRACE(name);
        LogCapture log;
        SlotCarData empty;
        EXPECT_FALSE((empty.*add)(0, true));
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string("QvxSlotCarData.") + name + ": _Car is null."));
        SlotCarData slot(car);
        const auto before = slot.EnginesBought.size() + slot.TransmissionsBought.size() + slot.WheelsBought.size();
        EXPECT_FALSE((slot.*add)(-1, true));
        // Index 3 must lie past the end of each of these swap lists of CarTest. A fourth swap in
        // the test catalogue would make this purchase valid.
        EXPECT_FALSE((slot.*add)(3, true));
        // One error from the slot without a car and one from each of the two bad indexes.
        EXPECT_EQ(log.Count(LogLevel::Error), 3u);
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string("QvxSlotCarData.") + name + ": index is out of bounds."));
        EXPECT_EQ(slot.EnginesBought.size() + slot.TransmissionsBought.size() + slot.WheelsBought.size(), before);
    }
    LogCapture log;
    SlotCarData slot(car);
    // The first argument is a bought position. A fresh slot has position 0 alone, so 1 is refused
    // until another engine is bought.
    EXPECT_FALSE(slot.AddTurbine(1, 0, true));
    EXPECT_TRUE(log.Has(LogLevel::Error, "QvxSlotCarData.AddTurbine: engineSwapIndex is out of bounds."));
    ASSERT_TRUE(slot.AddEngine(2));
    // Engine 2 now sits at position 1 and offers turbines 0 and 1, so the position is valid and 2
    // is the first bad turbine index.
    EXPECT_FALSE(slot.AddTurbine(1, 2, true));
    EXPECT_TRUE(log.Has(LogLevel::Error, "QvxSlotCarData.AddTurbine: turbineSwapIndex is out of bounds."));
    EXPECT_FALSE(SlotCarData().AddTurbine(0, 0, true));
    EXPECT_TRUE(log.Has(LogLevel::Error, "QvxSlotCarData.AddTurbine: _Car is null."));
}

TEST_F(SlotCarDataTest, PurchaseReportsFailureWhenAnyOfItsSavesFailed) {
    auto slot = SavedSlot();
    // AddEngine writes several entries, and this breaks one of them. The result must be false
    // although the remaining saves went through.
    store->failing = {"Slot1_EngineTorquesHigh"};
    LogCapture log;
    EXPECT_FALSE(slot->AddEngine(1));
    EXPECT_EQ(slot->EnginesBought, (IntList{0, 1})) << "the purchase stays in memory";
    EXPECT_TRUE(Wrote("Slot1_EngineCuts")) << "the other lists are still saved";
    store->failing = {"Slot1_TurbinePressures"};
    // Assigning `failing` above replaced the torque entry, so this failure comes from the turbine
    // lists, which an engine purchase also extends and saves.
    EXPECT_FALSE(slot->AddEngine(2));
    // Position 2 exists because the purchase before it stayed in memory despite its failed save.
    EXPECT_FALSE(slot->AddTurbine(2, 0, true));
    store->failing = {"Slot1_CurrentTransmissionIndex"};
    // Buying a transmission succeeds here because it does not need the current index saved.
    // Installing it does, and fails.
    ASSERT_TRUE(slot->AddTransmission(1));
    EXPECT_FALSE(slot->InstallTransmission(1));
}

// For a slot without a key the saves report success and write nothing, so purchases and selections
// work in memory. This lets a car be used without touching the player's stored data.
TEST_F(SlotCarDataTest, SlotWithoutKeyNeverWrites) {
    SlotCarData special(car);
    EXPECT_TRUE(special.AddEngine(2));
    EXPECT_TRUE(special.AddTurbine(1, 0, true));
    EXPECT_TRUE(special.SetCurrentEngineIndex(1));
    EXPECT_TRUE(special.SetTireId("TireSport"));
    EXPECT_TRUE(special.SaveBodyMasses());
    // The choice is valid by now, so the repair has nothing to buy: TurbinesBought[1] stays {0}
    // below, without the default turbine 1.
    special.RepairTurbineSelection(1);
    EXPECT_TRUE(store->writes.empty());
    EXPECT_EQ(special.TurbinesBought[1], IntList{0});
    // An empty key is refused, so a slot cannot be turned into a saved one by accident.
    EXPECT_FALSE(special.SaveUnderKey(""));
}

TEST_F(SlotCarDataTest, RepairSelectsTheDefaultTurbineWhenTheChoiceIsOutOfRange) {
    auto slot = SavedSlot();
    ASSERT_TRUE(slot->AddEngine(2));
    ASSERT_TRUE(slot->AddTurbine(1, 0, false));  // TurboSmall
    ASSERT_TRUE(slot->AddTurbine(1, 1, false));  // TurboBig, the engine's default
    // Two turbines are bought for this engine, so the valid positions are 0 and 1, and 5 forces a
    // repair.
    slot->CurrentTurbineIndex[1] = 5;
    store->writes.clear();
    slot->RepairTurbineSelection(1);
    // The value is a position in TurbinesBought[1], not a swap index. TurboBig is swap 1 and was
    // bought second, so both happen to be 1 here.
    EXPECT_EQ(slot->CurrentTurbineIndex[1], 1);
    EXPECT_EQ(slot->TurbinesBought[1], (IntList{0, 1})) << "nothing bought twice";
    EXPECT_TRUE(Wrote("Slot1_CurrentTurbineIndex"));

    // A valid choice is left alone and nothing is written.
    store->writes.clear();
    slot->CurrentTurbineIndex[1] = 0;
    slot->RepairTurbineSelection(1);
    EXPECT_EQ(slot->CurrentTurbineIndex[1], 0);
    EXPECT_TRUE(store->writes.empty());

    // A missing choice of an engine without its default turbine buys it.
    slot->TurbinesBought[1] = {0};
    slot->CurrentTurbineIndex[1] = -1;
    for (auto* list : {&slot->TurbinePressures, &slot->TurbineVelocities}) (*list)[1] = {0.8f};
    slot->RepairTurbineSelection(1);
    EXPECT_EQ(slot->TurbinesBought[1], (IntList{0, 1}));
    EXPECT_EQ(slot->CurrentTurbineIndex[1], 1);
    // 0.8 is the value set by hand and must survive, while 1.4 is appended for the newly bought
    // TurboBig.
    EXPECT_EQ(slot->TurbinePressures[1], (FloatList{0.8f, 1.4f}));
    EXPECT_EQ(slot->TurbineAntilagThresholdCurrentSteps[1], (IntList{0, 0})) << "short lists are filled in";
}

TEST_F(SlotCarDataTest, RepairFailuresThrowWithTheSlotAndEngine) {
    auto slot = SavedSlot();
    // The inner catch checks the message and rethrows, because EXPECT_THROW looks at the type
    // alone and would not see the text.
    EXPECT_THROW(
        {
            try {
                // The slot has just the stock engine at position 0, so there is no engine 4 to
                // repair.
                slot->RepairTurbineSelection(4);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Cannot restore default turbine for Slot1/4");
                throw;
            }
        },
        std::runtime_error);
    ASSERT_TRUE(slot->AddEngine(2));
    store->failing = {"Slot1_TurbinesBought"};
    // Position 3 is out of range and no turbine is bought yet, so the repair has to buy the
    // default one, and the save of that purchase is set to fail.
    slot->CurrentTurbineIndex[1] = 3;
    EXPECT_THROW(slot->RepairTurbineSelection(1), std::runtime_error);

    // Start-up logs the failure and goes on.
    auto player = PlayerData::Load();
    // With a slot already in the list, Initialize goes to the repair instead of creating the
    // default slot. The failing entry is still in force.
    player->CarSlots.push_back(slot);
    LogCapture log;
    // The failed repair above may have changed the choice in memory, so it is made invalid again.
    slot->CurrentTurbineIndex[1] = 3;
    EXPECT_TRUE(player->Initialize());
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "QvxPlayerData.Initialize: Cannot save repaired turbine selection for Slot1/1"));
}

TEST_F(SlotCarDataTest, TurbinesFollowTheEnginePositionInAnyBoughtOrder) {
    auto player = PlayerData::Load();
    auto slot = SavedSlot("Slot0");
    // Buys engine 2 before engine 1 so that positions and swap indexes differ. Code that mixes
    // them up would give the turbine to the wrong engine.
    ASSERT_TRUE(slot->AddEngine(2));  // position 1: the turbo engine
    ASSERT_TRUE(slot->AddEngine(1));  // position 2
    player->CarSlots = {slot};
    ASSERT_TRUE(player->SaveCarSlots());
    ASSERT_TRUE(player->Initialize());
    EXPECT_EQ(slot->EnginesBought, (IntList{0, 2, 1}));
    // The repair in Initialize bought turbine 1 for the turbo engine. It is the first entry of
    // that engine's list, so the choice is position 0 although the swap index is 1.
    EXPECT_EQ(slot->CurrentTurbineIndex, (IntList{-1, 0, -1}));
    EXPECT_EQ(slot->TurbinesBought, (IntList2D{{}, {1}, {}}));
    EXPECT_EQ(slot->TurbinePressures, (FloatList2D{{}, {1.4f}, {}}));

    // Takes a bought position as well: 1 leads through EnginesBought to swap 2, EngineTurbo, and 2
    // further down leads to swap 1, EngineSport.
    ASSERT_TRUE(slot->SetCurrentEngineIndex(1));
    EXPECT_EQ(player->CurrentEngineData()->Key, "EngineTurbo");
    EXPECT_EQ(player->CurrentTurbineData()->Key, "TurboBig");
    ASSERT_TRUE(slot->SetCurrentEngineIndex(2));
    EXPECT_EQ(player->CurrentEngineData()->Key, "EngineSport");
    EXPECT_EQ(player->CurrentTurbineData(), nullptr);

    const auto reloaded = PlayerData::Load();
    ASSERT_EQ(reloaded->CarSlots.size(), 1u);
    EXPECT_EQ(reloaded->CarSlots[0]->TurbinesBought, slot->TurbinesBought);
    // The current engine was saved as soon as it was set, so a second Load finds position 2 again.
    EXPECT_EQ(reloaded->CurrentEngineData()->Key, "EngineSport");
}

TEST_F(SlotCarDataTest, InstallingATransmissionCarriesTheBrakeTuning) {
    auto slot = SavedSlot();
    ASSERT_TRUE(slot->AddTransmission(1));
    // Brake tuning is kept per bought transmission. Changing position 0, the installed one, makes
    // it visible whether the values are copied to position 1 on installing.
    slot->TransmissionMaxBrakeTorqueCurrentSteps[0] = 3;
    slot->TransmissionMaxBrakeTorques[0] = 1950;
    slot->BrakeTorqueFrontPercents[0] = 55;
    store->writes.clear();
    ASSERT_TRUE(slot->InstallTransmission(1));
    EXPECT_EQ(slot->CurrentTransmissionIndex(), 1);
    EXPECT_EQ(slot->TransmissionMaxBrakeTorqueCurrentSteps, (IntList{3, 3}));
    EXPECT_EQ(slot->TransmissionMaxBrakeTorques, (FloatList{1950, 1950}));
    EXPECT_EQ(slot->BrakeTorqueFrontPercents, (FloatList{55, 55}));
    // 4.1 and 3.9 belong to the two gearboxes themselves. Copying them along with the brakes would
    // overwrite the new gearbox's ratio.
    EXPECT_EQ(slot->TransmissionDifferentialRatios, (FloatList{4.1f, 3.9f})) << "the gearbox's own tuning stays";
    EXPECT_TRUE(Wrote("Slot1_TransmissionMaxBrakeTorques") && Wrote("Slot1_CurrentTransmissionIndex"));

    LogCapture log;
    // Two transmissions are bought, so 2 is the first position past the end. The refusal must
    // leave the installed one in place.
    EXPECT_FALSE(slot->InstallTransmission(2));
    EXPECT_TRUE(log.Has(LogLevel::Error, "QvxSlotCarData.InstallTransmission: bought index is out of bounds: 2"));
    EXPECT_EQ(slot->CurrentTransmissionIndex(), 1);
}

}  // namespace
}  // namespace zephrin
