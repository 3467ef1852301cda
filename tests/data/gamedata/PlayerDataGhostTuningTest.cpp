/*
 * Checks how the player's current car slot is turned into a GhostTuning. The fixture loads the
 * small catalogue and lets the player set up its first slot; the tests then edit that slot
 * directly and ask the player for the tuning. Between them they cover which part's values are
 * taken, what stands in for missing ones, and that each tuned list feeds its own field.
 */
#include "GameDataTestSupport.h"

#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace zephrin {
namespace {

using testing::kTestCatalogue;

class PlayerDataGhostTuningTest : public testing::GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        LoadCatalogue(kTestCatalogue);
        player = PlayerData::Load();
        // The first slot is taken right after this call, so it must succeed before CarSlots[0] is
        // read.
        ASSERT_TRUE(player->Initialize());
        // The pointer is shared with the player, so edits made through it show up in the player's
        // tuning without a save or reload.
        slot = player->CarSlots[0];
    }

    std::shared_ptr<PlayerData> player;
    std::shared_ptr<SlotCarData> slot;
};

TEST_F(PlayerDataGhostTuningTest, TheInstalledPartsTunedValuesAreTaken) {
    // Engine swap 2, EngineTurbo, becomes the second bought engine. The calls below therefore name
    // it by position 1, while the tuning must report 2.
    ASSERT_TRUE(slot->AddEngine(2));
    slot->RepairTurbineSelection(1);
    // Adds TurboSmall, swap index 0, to the engine at position 1. That engine starts out with
    // TurboBig, swap index 1, so the expected 0 shows that the newly added turbine is the one
    // reported.
    ASSERT_TRUE(slot->AddTurbine(1, 0, true));
    ASSERT_TRUE(slot->SetCurrentEngineIndex(1));
    ASSERT_TRUE(slot->AddTransmission(1));
    ASSERT_TRUE(slot->SetCurrentTransmissionIndex(1));
    slot->BodyMasses[0] = 1234.5f;
    slot->SuspSpringsFronts[0] = 41000.0f;
    slot->WheelDiameterFronts[0] = 1.1f;
    // Entry 1 exists only because the second gearbox was added above. The value differs from that
    // gearbox's own 1800, so the tuned list is clearly the source.
    slot->TransmissionMaxBrakeTorques[1] = 1900.0f;

    const GhostTuning tuning = player->GetCurrentGhostTuning();
    EXPECT_EQ(tuning.engineSwapIndex, 2);
    EXPECT_EQ(tuning.turbineSwapIndex, 0) << "the selected turbine's swap index, not its bought position";
    EXPECT_FLOAT_EQ(tuning.bodyMasses, 1234.5f);
    EXPECT_FLOAT_EQ(tuning.suspSpringsFronts, 41000.0f);
    EXPECT_FLOAT_EQ(tuning.wheelDiameterFront, 1.1f);
    EXPECT_FLOAT_EQ(tuning.transmissionMaxBrakeTorques, 1900.0f) << "the current transmission's entry";
    // This value was not edited, so it is GearboxRace's 65 and not the 60 of GearboxStock.
    EXPECT_FLOAT_EQ(tuning.brakeTorqueFrontPercent, 65.0f);
}

TEST_F(PlayerDataGhostTuningTest, MissingValuesFallBackToThePartThenToTheRecordDefault) {
    // With the list empty there is no tuned mass at the installed position, so the mass of
    // BodyStock, 1150, is used.
    slot->BodyMasses.clear();
    slot->BodyDownForcesRear.clear();
    const GhostTuning tuning = player->GetCurrentGhostTuning();
    EXPECT_FLOAT_EQ(tuning.bodyMasses, 1150.0f) << "the body's untuned mass";
    EXPECT_FLOAT_EQ(tuning.bodyDownForceRear, 8.0f)
        << "the body has no rear down force: the record's default";
    EXPECT_EQ(tuning.engineSwapIndex, 0);
    EXPECT_EQ(tuning.turbineSwapIndex, -1) << "the stock engine has no turbine";

    // The setter accepts an index beyond the only slot, and asking for a tuning then gives a
    // default record instead of failing.
    ASSERT_TRUE(player->SetCurrentCarSlotIndex(5));
    EXPECT_EQ(player->GetCurrentGhostTuning(), GhostTuning{}) << "no current slot";
}

TEST_F(PlayerDataGhostTuningTest, EveryTunedListFeedsItsOwnFieldAtTheInstalledPart) {
    // Member pointers tie together a tuned list, the getter for the installed part's position in
    // it, and the tuning field it must reach, so one loop can serve all 25 pairs.
    struct Case {
        FloatList SlotCarData::*list;
        int32_t (SlotCarData::*current)() const;
        float GhostTuning::*field;
        const char* name;
    };
    const auto body = &SlotCarData::CurrentBodyIndex;
    const auto gearbox = &SlotCarData::CurrentTransmissionIndex;
    const auto suspension = &SlotCarData::CurrentSuspensionIndex;
    const auto wheel = &SlotCarData::CurrentWheelIndex;
    const Case cases[] = {
        {&SlotCarData::BodyMasses, body, &GhostTuning::bodyMasses, "BodyMasses"},
        {&SlotCarData::BodyDownForces, body, &GhostTuning::bodyDownForce, "BodyDownForces"},
        {&SlotCarData::BodyComVerts, body, &GhostTuning::bodyComVerts, "BodyComVerts"},
        {&SlotCarData::BodyDownForcesRear, body, &GhostTuning::bodyDownForceRear, "BodyDownForcesRear"},
        {&SlotCarData::TransmissionMaxBrakeTorques, gearbox, &GhostTuning::transmissionMaxBrakeTorques,
         "TransmissionMaxBrakeTorques"},
        {&SlotCarData::BrakeTorqueFrontPercents, gearbox, &GhostTuning::brakeTorqueFrontPercent,
         "BrakeTorqueFrontPercents"},
        {&SlotCarData::SuspMaxHelperAngles, suspension, &GhostTuning::suspMaxHelperAngles,
         "SuspMaxHelperAngles"},
        {&SlotCarData::SuspAntiRollForceFronts, suspension, &GhostTuning::suspAntiRollForceFronts,
         "SuspAntiRollForceFronts"},
        {&SlotCarData::SuspAntiRollForceBacks, suspension, &GhostTuning::suspAntiRollForceBacks,
         "SuspAntiRollForceBacks"},
        {&SlotCarData::SuspDistanceFronts, suspension, &GhostTuning::suspensionDistanceFront,
         "SuspDistanceFronts"},
        {&SlotCarData::SuspDistanceBacks, suspension, &GhostTuning::suspensionDistanceBack,
         "SuspDistanceBacks"},
        {&SlotCarData::SuspSpringsFronts, suspension, &GhostTuning::suspSpringsFronts, "SuspSpringsFronts"},
        {&SlotCarData::SuspSpringsBacks, suspension, &GhostTuning::suspSpringsBacks, "SuspSpringsBacks"},
        {&SlotCarData::SuspDampingFronts, suspension, &GhostTuning::suspDampingFronts, "SuspDampingFronts"},
        {&SlotCarData::SuspDampingBacks, suspension, &GhostTuning::suspDampingBacks, "SuspDampingBacks"},
        {&SlotCarData::WheelCenterFronts, wheel, &GhostTuning::wheelCenterFront, "WheelCenterFronts"},
        {&SlotCarData::WheelCenterBacks, wheel, &GhostTuning::wheelCenterBack, "WheelCenterBacks"},
        {&SlotCarData::WheelCamberAngleFronts, wheel, &GhostTuning::wheelCamberAngleFront,
         "WheelCamberAngleFronts"},
        {&SlotCarData::WheelCamberAngleBacks, wheel, &GhostTuning::wheelCamberAngleBack,
         "WheelCamberAngleBacks"},
        {&SlotCarData::WheelDepthFronts, wheel, &GhostTuning::wheelDepthFront, "WheelDepthFronts"},
        {&SlotCarData::WheelDepthBacks, wheel, &GhostTuning::wheelDepthBack, "WheelDepthBacks"},
        {&SlotCarData::WheelDiameterFronts, wheel, &GhostTuning::wheelDiameterFront, "WheelDiameterFronts"},
        {&SlotCarData::WheelDiameterBacks, wheel, &GhostTuning::wheelDiameterBack, "WheelDiameterBacks"},
        {&SlotCarData::WheelMultiplierFronts, wheel, &GhostTuning::wheelMultiplierFronts,
         "WheelMultiplierFronts"},
        {&SlotCarData::WheelMultiplierBacks, wheel, &GhostTuning::wheelMultiplierBacks,
         "WheelMultiplierBacks"},
    };
    // Every list at once, each with its own value, so a field fed from a neighbour's list shows.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        // Applying the member pointers to the slot gives the real list by reference, so the writes
        // below change the slot itself.
        FloatList& list = (*slot).*cases[k].list;
        const auto at = static_cast<std::size_t>(((*slot).*cases[k].current)());
        // Makes room for the installed entry and one after it without ever shrinking the list:
        // with the installed part at position 0, the list has at least two entries.
        list.resize(std::max(list.size(), at + 2), -1.0f);
        // Each list gets a value of its own: BodyMasses, the first, holds 500 and
        // WheelMultiplierBacks, the last, 524.
        list[at] = 500.0f + static_cast<float>(k);
        list[at + 1] = -7.0f;  // a part not installed
    }
    // Asked for once, after every list is filled, so all the marks are present at the same time.
    const GhostTuning tuning = player->GetCurrentGhostTuning();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        // The marks must arrive unchanged, even where they are far outside a normal range, such as
        // 505 for the front brake percentage. Getting -7 would mean the wrong position was read,
        // and another mark the wrong list.
        EXPECT_FLOAT_EQ(tuning.*cases[k].field, 500.0f + static_cast<float>(k)) << cases[k].name;
    }
}

}  // namespace
}  // namespace zephrin
