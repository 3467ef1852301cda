/*
 * Binds each tunable parameter and each part kind to the messages and player data that a currency
 * purchase needs, so the purchase service can run one generic routine instead of a function per
 * upgrade. The templates turn member pointers into plain functions: one set reads how many steps
 * the slot has bought, the other finds the record that prices the next step. The macros fill the
 * parameter table with those functions, and a second table lists the messages of the part kinds.
 * The service casts an enum value straight to a row index, so the row order of both tables must
 * follow their enums.
 */
#pragma once

#include "core/messages/DataType.h"
#include "data/gamedata/PlayerData.h"
#include "race/economy/CurrencyPurchaseService.h"

#include <array>

namespace zephrin::purchase {

using Unit = CurrencyPurchaseService::Unit;
using TuningParameter = CurrencyPurchaseService::TuningParameter;

/// The installed part's bought step count of one parameter; -1 when the slot has none.
using StepReader = int32_t (*)(const SlotCarData& slot);
/// The parameter record that prices the next step; null when there is none.
using PriceReader = RecordRef<TuningParameterData> (*)(const PlayerData& player);

/// One tunable parameter: its name, the request that buys a step, the announcement of the bought
/// step, where its step count lives and what prices it.
struct ParameterRow {
    // Has to equal the row's own position in kParameterRows. The service finds a row by casting
    // the enum value to an index and doesn't read this field, so a row out of place would charge
    // for one parameter and announce another.
    TuningParameter parameter;
    // Goes into the log messages of refused step purchases, through TuningParameterName.
    const char* name;
    // The service subscribes one handler to this message for the row. The handler knows its
    // parameter from its template argument and reads no payload, so the message alone is the
    // order.
    DataType request;
    // Published after the charge with the new step count: a parameter at 2 steps announces 3.
    DataType announced;
    // The count doubles as the index of the next price. With 2 steps bought, the next one costs
    // StepPrice[2], and a count equal to the size of StepPrice means that nothing is left to buy.
    StepReader steps;
    // Asked again for each purchase, so the price follows whatever part is fitted at that moment.
    // A null answer makes the service refuse the purchase before it touches the balance.
    PriceReader price;
};

// Tells whether a signed index from the game data may be used on a list. In a list of three, 0 to
// 2 pass while -1 and 3 fail, and an empty list refuses every index. The negative test comes
// first, so the cast to size_t only sees values it can keep. The service uses it for swap lists
// and bought lists too.
template <typename T>
bool InRange(int32_t index, const std::vector<T>& list) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

// Reads a step count from a list that runs parallel to the bought parts of one kind. Both the list
// and the getter of the installed position are template arguments, so each pair becomes a function
// of its own whose address fits StepReader, with no captured state. With position 1 and the list
// {0, 4} the result is 4; with position 2 it is -1.
template <IntList SlotCarData::*List, int32_t (SlotCarData::*Index)() const>
int32_t StepAt(const SlotCarData& slot) {
    const int32_t index = (slot.*Index)();
    const IntList& list = slot.*List;
    // A missing entry has to differ from 0, because 0 is a real count: the part is installed, no
    // step is bought yet, and the next one costs StepPrice[0]. The service treats a negative count
    // as "no installed part".
    return InRange(index, list) ? list[static_cast<size_t>(index)] : -1;
}

// Turbine lists are indexed by the installed engine's position in EnginesBought, then by the
// selected turbine's position in that engine's bought turbines.
template <IntList2D SlotCarData::*List>
int32_t TurbineStepAt(const SlotCarData& slot) {
    // A position among the bought engines, not an index into the car's engine swaps. It picks the
    // row in both of the lists used below.
    const int32_t engine = slot.CurrentEngineIndex();
    const IntList2D& lists = slot.*List;
    // The engine position is checked against both lists, since nothing here ensures that they are
    // equally long. With two engines in CurrentTurbineIndex but only one row of steps, engine 1
    // gives -1 instead of a read past the end. The two subscripts that follow rely on this line.
    if (!InRange(engine, slot.CurrentTurbineIndex) || !InRange(engine, lists)) return -1;
    // Example: for engine 1, CurrentTurbineIndex {0, 2} selects turbine 2, and the step lists
    // {{5}, {0, 1, 3}} then give 3. A negative selection falls through to the last range check and
    // gives -1.
    const int32_t turbine = slot.CurrentTurbineIndex[static_cast<size_t>(engine)];
    const IntList& list = lists[static_cast<size_t>(engine)];
    return InRange(turbine, list) ? list[static_cast<size_t>(turbine)] : -1;
}

// Finds the price record of the installed part. Installed is a PlayerData getter and Field a
// member of the record it returns; both are deduced with auto, so this one template serves
// engines, transmissions, bodies, suspensions, wheels and turbines although their record types
// differ.
template <auto Installed, auto Field>
RecordRef<TuningParameterData> PriceOf(const PlayerData& player) {
    const auto part = (player.*Installed)();
    // Null can come from two places: no part is installed, or the part's own field holds no
    // record. The caller sees the same null for both and refuses the purchase.
    return part ? (*part).*Field : nullptr;
}

// The brakes are priced by the car's default gearbox whichever one is installed.
template <auto Field>
RecordRef<TuningParameterData> DefaultTransmissionPrice(const PlayerData& player) {
    // Goes through the slot rather than a PlayerData getter for the installed part, so changing
    // the gearbox leaves these prices as they were. Without a current slot or a default gearbox
    // there is no price, and the step can't be bought.
    const auto slot = player.CurrentSlot();
    const auto transmission = slot ? slot->DefaultTransmission() : nullptr;
    return transmission ? (*transmission).*Field : nullptr;
}

// Row of an engine parameter. Steps names a list in SlotCarData and Field a member of EngineData;
// a macro is used because both are pasted into member pointers, which an ordinary function
// argument couldn't supply as template arguments. Count and price both follow the installed
// engine. The four row macros are undefined after the table, so they don't reach files that
// include this header.
#define ZEPHRIN_ENGINE_ROW(P, Name, Req, Ann, Steps, Field)                                                  \
    ParameterRow {                                                                                           \
        TuningParameter::P, Name, DataType::Req, DataType::Ann, &StepAt<&SlotCarData::Steps, &SlotCarData::CurrentEngineIndex>, \
            &PriceOf<&PlayerData::CurrentEngineData, &EngineData::Field>                                    \
    }
// Row of a part with a simple list of steps. IndexOf, Installed and Record must all speak of the
// same part kind: a wheel index paired with the body getter would still compile, and would price
// wheel steps from the body's record.
#define ZEPHRIN_PART_ROW(P, Name, Req, Ann, Steps, IndexOf, Installed, Record, Field)                         \
    ParameterRow {                                                                                           \
        TuningParameter::P, Name, DataType::Req, DataType::Ann, &StepAt<&SlotCarData::Steps, &SlotCarData::IndexOf>, \
            &PriceOf<&PlayerData::Installed, &Record::Field>                                                \
    }
// Row of a brake parameter. Its two readers look at different gearboxes: the step count belongs to
// the installed one, while the price comes from the default one. After a gearbox change the player
// may therefore stand at another step of the same price list.
#define ZEPHRIN_BRAKE_ROW(P, Name, Req, Ann, Steps, Field)                                                   \
    ParameterRow {                                                                                           \
        TuningParameter::P, Name, DataType::Req, DataType::Ann,                                              \
            &StepAt<&SlotCarData::Steps, &SlotCarData::CurrentTransmissionIndex>,                            \
            &DefaultTransmissionPrice<&TransmissionData::Field>                                              \
    }
// Row of a turbine parameter. The step count needs the two-level reader, because each bought
// engine has its own list of turbines; the price needs no such detour, since CurrentTurbineData
// already yields the selected turbine's record.
#define ZEPHRIN_TURBINE_ROW(P, Name, Req, Ann, Steps, Field)                                                 \
    ParameterRow {                                                                                           \
        TuningParameter::P, Name, DataType::Req, DataType::Ann, &TurbineStepAt<&SlotCarData::Steps>,         \
            &PriceOf<&PlayerData::CurrentTurbineData, &TurbineData::Field>                                  \
    }

// clang-format off
inline const std::array<ParameterRow, CurrencyPurchaseService::kTuningParameterCount> kParameterRows{{
    ZEPHRIN_ENGINE_ROW(EngineCut, "EngineCut", UI_Menu_TuningEngine_BuyCutUpgrade,
                       CurrencyPurchaseService_EngineCutUpgradeBought, EngineCutCurrentSteps, Cut),
    ZEPHRIN_ENGINE_ROW(EngineTorqueLow, "EngineTorqueLow", UI_Menu_TuningEngine_BuyTorqueLowUpgrade,
                       CurrencyPurchaseService_EngineTorqueLowUpgradeBought, EngineTorqueLowCurrentSteps, TorqueLow),
    ZEPHRIN_ENGINE_ROW(EngineTorqueMedium, "EngineTorqueMedium", UI_Menu_TuningEngine_BuyTorqueMediumUpgrade,
                       CurrencyPurchaseService_EngineTorqueMediumUpgradeBought, EngineTorqueMediumCurrentSteps, TorqueMedium),
    ZEPHRIN_ENGINE_ROW(EngineTorqueHigh, "EngineTorqueHigh", UI_Menu_TuningEngine_BuyTorqueHighUpgrade,
                       CurrencyPurchaseService_EngineTorqueHighUpgradeBought, EngineTorqueHighCurrentSteps, TorqueHigh),
    ZEPHRIN_PART_ROW(TransDifferentialRate, "TransDifferentialRate", UI_Menu_TuningTransmission_BuyDifferentialRatioUpgrade,
                     CurrencyPurchaseService_TransmissionDifferentialRateUpgradeBought,
                     TransmissionDifferentialRatioCurrentSteps, CurrentTransmissionIndex, CurrentTransmissionData,
                     TransmissionData, DifferentialRatio),
    ZEPHRIN_PART_ROW(TransGearShiftingDelay, "TransGearShiftingDelay", UI_Menu_TuningTransmission_BuyGearShiftingDelayUpgrade,
                     CurrencyPurchaseService_TransmissionGearShiftingDelayUpgradeBought,
                     TransmissionGearShiftingDelayCurrentSteps, CurrentTransmissionIndex, CurrentTransmissionData,
                     TransmissionData, GearShiftingDelay),
    ZEPHRIN_BRAKE_ROW(TransmissionMaximumBrakeTorque, "TransmissionMaximumBrakeTorque",
                      UI_Menu_TuningTransmission_BuyMaximumBrakeTorqueUpgrade,
                      CurrencyPurchaseService_TransmissionMaximumBrakeTorqueUpgradeBought,
                      TransmissionMaxBrakeTorqueCurrentSteps, MaximumBrakeTorque),
    ZEPHRIN_BRAKE_ROW(TransBrakeTorqueFrontPercent, "TransBrakeTorqueFrontPercent",
                      UI_Menu_TuningTransmission_BuyBrakeTorqueFrontPercentUpgrade,
                      CurrencyPurchaseService_TransmissionBrakeTorqueFrontPercentBought,
                      BrakeTorqueFrontPercentCurrentSteps, BrakeTorqueFrontPercent),
    ZEPHRIN_PART_ROW(BodyMass, "BodyMass", UI_Menu_TuningBody_BuyMassUpgrade, CurrencyPurchaseService_BodyMassUpgradeBought,
                     BodyMassCurrentSteps, CurrentBodyIndex, CurrentBodyData, BodyData, Mass),
    ZEPHRIN_PART_ROW(BodyDownForce, "BodyDownForce", UI_Menu_TuningBody_BuyDownForceUpgrade,
                     CurrencyPurchaseService_BodyDownForceUpgradeBought, BodyDownForceCurrentSteps, CurrentBodyIndex,
                     CurrentBodyData, BodyData, DownForce),
    ZEPHRIN_PART_ROW(BodyDownForceRear, "BodyDownForceRear", UI_Menu_TuningBody_BuyDownForceRearUpgrade,
                     CurrencyPurchaseService_BodyDownForceRearUpgradeBought, BodyDownForceRearCurrentSteps,
                     CurrentBodyIndex, CurrentBodyData, BodyData, DownForceRear),
    ZEPHRIN_PART_ROW(BodyComVert, "BodyComVert", UI_Menu_TuningBody_BuyComVertUpgrade,
                     CurrencyPurchaseService_BodyComVertUpgradeBought, BodyComVertCurrentSteps, CurrentBodyIndex,
                     CurrentBodyData, BodyData, ComVert),
    ZEPHRIN_PART_ROW(BodyDrag, "BodyDrag", UI_Menu_TuningBody_BuyDragUpgrade, CurrencyPurchaseService_BodyDragUpgradeBought,
                     BodyDragCurrentSteps, CurrentBodyIndex, CurrentBodyData, BodyData, Drag),
    ZEPHRIN_PART_ROW(SuspDampingFront, "SuspDampingFront", UI_Menu_TuningSuspension_BuyDampingFrontUpgrade,
                     CurrencyPurchaseService_SuspDampingFrontUpgradeBought, SuspDampingFrontCurrentSteps,
                     CurrentSuspensionIndex, CurrentSuspensionData, SuspensionData, DampingFront),
    ZEPHRIN_PART_ROW(SuspDistanceFront, "SuspDistanceFront", UI_Menu_TuningSuspension_BuyDistanceFrontUpgrade,
                     CurrencyPurchaseService_SuspDistanceFrontUpgradeBought, SuspDistanceFrontCurrentSteps,
                     CurrentSuspensionIndex, CurrentSuspensionData, SuspensionData, DistanceFront),
    ZEPHRIN_PART_ROW(SuspSpringsFront, "SuspSpringsFront", UI_Menu_TuningSuspension_BuySpringsFrontUpgrade,
                     CurrencyPurchaseService_SuspSpringsFrontUpgradeBought, SuspSpringsFrontCurrentSteps,
                     CurrentSuspensionIndex, CurrentSuspensionData, SuspensionData, SpringsFront),
    ZEPHRIN_PART_ROW(SuspSpringsBack, "SuspSpringsBack", UI_Menu_TuningSuspension_BuySpringsBackUpgrade,
                     CurrencyPurchaseService_SuspSpringsBackUpgradeBought, SuspSpringsBackCurrentSteps,
                     CurrentSuspensionIndex, CurrentSuspensionData, SuspensionData, SpringsBack),
    ZEPHRIN_PART_ROW(SuspDistanceBack, "SuspDistanceBack", UI_Menu_TuningSuspension_BuyDistanceBackUpgrade,
                     CurrencyPurchaseService_SuspDistanceBackUpgradeBought, SuspDistanceBackCurrentSteps,
                     CurrentSuspensionIndex, CurrentSuspensionData, SuspensionData, DistanceBack),
    ZEPHRIN_PART_ROW(SuspDampingBack, "SuspDampingBack", UI_Menu_TuningSuspension_BuyDampingBackUpgrade,
                     CurrencyPurchaseService_SuspDampingBackUpgradeBought, SuspDampingBackCurrentSteps,
                     CurrentSuspensionIndex, CurrentSuspensionData, SuspensionData, DampingBack),
    ZEPHRIN_PART_ROW(SuspAntiRollForceFront, "SuspAntiRollForceFront", UI_Menu_TuningSuspension_BuyAntiRollForceFrontUpgrade,
                     CurrencyPurchaseService_SuspAntiRollForceFrontUpgradeBought, SuspAntiRollForceFrontCurrentSteps,
                     CurrentSuspensionIndex, CurrentSuspensionData, SuspensionData, AntiRollForceFront),
    ZEPHRIN_PART_ROW(SuspAntiRollForceBack, "SuspAntiRollForceBack", UI_Menu_TuningSuspension_BuyAntiRollForceBackUpgrade,
                     CurrencyPurchaseService_SuspAntiRollForceBackUpgradeBought, SuspAntiRollForceBackCurrentSteps,
                     CurrentSuspensionIndex, CurrentSuspensionData, SuspensionData, AntiRollForceBack),
    ZEPHRIN_PART_ROW(SuspMaximumHelperAngle, "SuspMaximumHelperAngle", UI_Menu_TuningSuspension_BuyMaximumHelperAngleUpgrade,
                     CurrencyPurchaseService_SuspMaximumHelperAngleUpgradeBought, SuspMaxHelperAngleCurrentSteps,
                     CurrentSuspensionIndex, CurrentSuspensionData, SuspensionData, MaximumHelperAngle),
    ZEPHRIN_PART_ROW(WheelCenterFront, "WheelCenterFront", UI_Menu_TuningWheel_BuyCenterFrontUpgrade,
                     CurrencyPurchaseService_WheelCenterFrontUpgradeBought, WheelCenterFrontCurrentSteps,
                     CurrentWheelIndex, CurrentWheelData, WheelData, CenterFront),
    ZEPHRIN_PART_ROW(WheelCenterBack, "WheelCenterBack", UI_Menu_TuningWheel_BuyCenterBackUpgrade,
                     CurrencyPurchaseService_WheelCenterBackUpgradeBought, WheelCenterBackCurrentSteps,
                     CurrentWheelIndex, CurrentWheelData, WheelData, CenterBack),
    ZEPHRIN_PART_ROW(WheelCamberAngleFront, "WheelCamberAngleFront", UI_Menu_TuningWheel_BuyCamberFrontUpgrade,
                     CurrencyPurchaseService_WheelCamberAngleFrontUpgradeBought, WheelCamberAngleFrontCurrentSteps,
                     CurrentWheelIndex, CurrentWheelData, WheelData, CamberAngleFront),
    ZEPHRIN_PART_ROW(WheelCamberAngleBack, "WheelCamberAngleBack", UI_Menu_TuningWheel_BuyCamberBackUpgrade,
                     CurrencyPurchaseService_WheelCamberAngleBackUpgradeBought, WheelCamberAngleBackCurrentSteps,
                     CurrentWheelIndex, CurrentWheelData, WheelData, CamberAngleBack),
    ZEPHRIN_PART_ROW(WheelDepthFront, "WheelDepthFront", UI_Menu_TuningWheel_BuyDepthFrontUpgrade,
                     CurrencyPurchaseService_WheelDepthFrontUpgradeBought, WheelDepthFrontCurrentSteps,
                     CurrentWheelIndex, CurrentWheelData, WheelData, DepthFront),
    ZEPHRIN_PART_ROW(WheelDepthBack, "WheelDepthBack", UI_Menu_TuningWheel_BuyDepthBackUpgrade,
                     CurrencyPurchaseService_WheelDepthBackUpgradeBought, WheelDepthBackCurrentSteps,
                     CurrentWheelIndex, CurrentWheelData, WheelData, DepthBack),
    ZEPHRIN_PART_ROW(WheelDiameterFront, "WheelDiameterFront", UI_Menu_TuningWheel_BuyDiameterFrontUpgrade,
                     CurrencyPurchaseService_WheelDiameterFrontUpgradeBought, WheelDiameterFrontCurrentSteps,
                     CurrentWheelIndex, CurrentWheelData, WheelData, DiameterFront),
    ZEPHRIN_PART_ROW(WheelDiameterBack, "WheelDiameterBack", UI_Menu_TuningWheel_BuyDiameterBackUpgrade,
                     CurrencyPurchaseService_WheelDiameterBackUpgradeBought, WheelDiameterBackCurrentSteps,
                     CurrentWheelIndex, CurrentWheelData, WheelData, DiameterBack),
    ZEPHRIN_PART_ROW(WheelMultiplierFront, "WheelMultiplierFront", UI_Menu_TuningWheel_BuyMultiplierFrontUpgrade,
                     CurrencyPurchaseService_WheelMultiplierFrontUpgradeBought, WheelMultiplierFrontCurrentSteps,
                     CurrentWheelIndex, CurrentWheelData, WheelData, MultiplierFront),
    ZEPHRIN_PART_ROW(WheelMultiplierBack, "WheelMultiplierBack", UI_Menu_TuningWheel_BuyMultiplierBackUpgrade,
                     CurrencyPurchaseService_WheelMultiplierBackUpgradeBought, WheelMultiplierBackCurrentSteps,
                     CurrentWheelIndex, CurrentWheelData, WheelData, MultiplierBack),
    ZEPHRIN_PART_ROW(WheelAckermann, "WheelAckermann", UI_Menu_TuningWheel_BuyAckermannUpgrade,
                     CurrencyPurchaseService_WheelAckermannUpgradeBought, WheelAckermannFrontCurrentSteps,
                     CurrentWheelIndex, CurrentWheelData, WheelData, AckermannFront),
    ZEPHRIN_TURBINE_ROW(TurbineMaxPressure, "TurbineMaxPressure", UI_Menu_TuningTurbine_BuyPressureUpgrade,
                        CurrencyPurchaseService_TurbinePressureUpgradeBought, TurbinePressureCurrentSteps, MaxPressure),
    ZEPHRIN_TURBINE_ROW(TurbineMaxVelocity, "TurbineMaxVelocity", UI_Menu_TuningTurbine_BuyVelocityUpgrade,
                        CurrencyPurchaseService_TurbineVelocityUpgradeBought, TurbineVelocityCurrentSteps, MaxVelocity),
    ZEPHRIN_TURBINE_ROW(TurbineAntilag, "TurbineAntilag", UI_Menu_TuningTurbine_BuyAntilagUpgrade,
                        CurrencyPurchaseService_TurbineAntilagUpgradeBought, TurbineAntilagCurrentSteps, Antilag),
    ZEPHRIN_TURBINE_ROW(TurbineAntilagThreshold, "TurbineAntilagThreshold", UI_Menu_TuningTurbine_BuyAntilagThresholdUpgrade,
                        CurrencyPurchaseService_TurbineAntilagThresholdUpgradeBought, TurbineAntilagThresholdCurrentSteps,
                        AntilagThreshold),
}};
// clang-format on

#undef ZEPHRIN_ENGINE_ROW
#undef ZEPHRIN_PART_ROW
#undef ZEPHRIN_BRAKE_ROW
#undef ZEPHRIN_TURBINE_ROW

/// The messages of a part kind.
struct UnitRow {
    // Has to match the row's position, as in ParameterRow. Here it is also read: the buy and
    // install handlers pass it on to the service.
    Unit unit;
    // Text for log messages only; no lookup depends on it.
    const char* name;
    // Carries the part's key as a string. The service turns the key into a swap index of the
    // current car.
    DataType buy;
    // Also carries the part's key, but asks for a part that is already bought and is charged at
    // the swap price.
    DataType install;
    // Published with the swap index of the new part, once the slot has taken it and the price is
    // deducted.
    DataType bought;
    // Published with the swap index after the swap price is paid. It is kept apart from the bought
    // message because the slot's list of bought parts doesn't change in this case.
    DataType swapBought;
};

// UnitName and the signal getters index this table by the enum value, so Body, third here, must
// have the value 2. A new part kind needs a row at its enum position, a larger array size and a
// case in each switch over Unit in the service. The subscriptions take their count from the table
// and follow by themselves.
inline constexpr std::array<UnitRow, 6> kUnitRows{{
    {Unit::Engine, "Engine", DataType::UI_Menu_TuningEngine_Buy, DataType::UI_Menu_TuningEngine_BuyInstall,
     DataType::CurrencyPurchaseService_EngineBought, DataType::CurrencyPurchaseService_EngineSwapBought},
    {Unit::Transmission, "Transmission", DataType::UI_Menu_TuningTransmission_Buy,
     DataType::UI_Menu_TuningTransmission_BuyInstall, DataType::CurrencyPurchaseService_TransmissionBought,
     DataType::CurrencyPurchaseService_TransmissionSwapBought},
    {Unit::Body, "Body", DataType::UI_Menu_TuningBody_Buy, DataType::UI_Menu_TuningBody_BuyInstall,
     DataType::CurrencyPurchaseService_BodyBought, DataType::CurrencyPurchaseService_BodySwapBought},
    {Unit::Suspension, "Suspension", DataType::UI_Menu_TuningSuspension_Buy,
     DataType::UI_Menu_TuningSuspension_BuyInstall, DataType::CurrencyPurchaseService_SuspBought,
     DataType::CurrencyPurchaseService_SuspSwapBought},
    {Unit::Wheel, "Wheel", DataType::UI_Menu_TuningWheel_Buy, DataType::UI_Menu_TuningWheel_BuyInstall,
     DataType::CurrencyPurchaseService_WheelBought, DataType::CurrencyPurchaseService_WheelSwapBought},
    {Unit::Turbine, "Turbine", DataType::UI_Menu_TuningTurbine_Buy, DataType::UI_Menu_TuningTurbine_BuyInstall,
     DataType::CurrencyPurchaseService_TurbineBought, DataType::CurrencyPurchaseService_TurbineSwapBought},
}};

}  // namespace zephrin::purchase
