/*
 * Applies tuning messages from the menu to the player's current car slot and to the car shown in
 * the menu. Two tables drive the work: one row per adjustable value and one per kind of part, each
 * tied to its messages, its slot data and its effect. TabHandlers turns the rows of one tab into
 * message handlers, and each handler is a template instance that knows its row at compile time. A
 * handler finds the entry of the installed part, changes and saves the slot, then updates the menu
 * car if there is one and announces the result. No state is kept here between messages.
 */
#include "flow/menu/MenuTuning.h"

#include "car/CarController.h"
#include "car/tuning/TuningExtensions.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/PlayerData.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "flow/menu/StateMenu.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <utility>

namespace zephrin {

namespace {

using engine::Log;

// ---- Where a parameter lives and what it does to the car ----------------------------------------

/// The menu car's change for a new value `v`; `before` is the value stored before it.
using Effect = void (*)(CarController& car, float v, float before);

// Describes one adjustable value completely, so that OnValue and OnStep can serve all of them with
// the same code. The two macros below fill the fields by position, so a change in the field order
// must be made in both macros too.
struct ValueRow {
    TuningTab tab;
    // Carries the new value as a float in screen units; its name also identifies the row in the
    // error log.
    DataType valueMessage;
    // Plain parameters: lists indexed by the installed part's position; turbine parameters:
    // lists of lists indexed by the installed engine's position, then the installed turbine's.
    FloatList SlotCarData::*values;
    // Upgrade counters, laid out like the values: the same position selects the value and its
    // counter. Null in turbine rows.
    IntList SlotCarData::*steps;
    // Null in plain rows. The entry is reached as [engine position][turbine position], so each
    // engine keeps separate settings for its turbines.
    FloatList2D SlotCarData::*turbineValues;
    IntList2D SlotCarData::*turbineSteps;
    // Saves the list that holds the value; OnValue calls it after the entry has been overwritten.
    bool (SlotCarData::*saveValues)();
    bool (SlotCarData::*saveSteps)();
    // Gives the installed part's position. Null marks a turbine row, and FindEntry, ValueAt and
    // StepAt choose between the two list layouts by this test.
    int32_t (SlotCarData::*index)() const;
    // Reports a bought upgrade. OnStep reads no payload from it and raises the counter by one for
    // each message.
    DataType stepIn;
    // Published with the new counter once it has been saved.
    DataType stepChanged;
    // Must not be null, since OnValue calls it without a test whenever a menu car exists; a value
    // with no visible effect uses StoredOnly.
    Effect effect;
    /// The stored value is the screen's value times this (the drag slider runs in tenths).
    float scale;
    /// Published with the stored value after the change; DataType{-1} for none.
    DataType announce;
};

// Marks a row without an announcement. OnValue compares against it, so no real message may use the
// value -1.
constexpr DataType kNone = static_cast<DataType>(-1);

// Last step of the setters that change an input of the power and torque figures. It has to follow
// the assignment, or the figures would be computed from the old value.
void Recalculate(CarController& car) { car.RecalculatePowerAndTorque(); }

void SetCut(CarController& car, float v, float) {
    car.EngineCut = v;
    Recalculate(car);
}
void SetTorqueLow(CarController& car, float v, float) {
    car.engineTorqueLow = v * car.Finalmult;
    Recalculate(car);
}
void SetTorqueMedium(CarController& car, float v, float) {
    car.engineTorqueMedium = v * car.Finalmult;
    Recalculate(car);
}
void SetTorqueHigh(CarController& car, float v, float) {
    car.engineTorqueHigh = v * car.Finalmult;
    Recalculate(car);
}
// The turbine may be absent; the pressure is then left out, but the figures are still computed
// again.
void SetPressure(CarController& car, float v, float) {
    if (car.Turbine) car.Turbine->maxPressure = v;
    Recalculate(car);
}
// Unlike the pressure, the velocity and the two antilag values are set without a new power and
// torque calculation.
void SetVelocity(CarController& car, float v, float) {
    if (car.Turbine) car.Turbine->maxVelocity = v;
}
void SetAntilag(CarController& car, float v, float) {
    if (car.Turbine) car.Turbine->antilag = v;
}
void SetAntilagThreshold(CarController& car, float v, float) {
    if (car.Turbine) car.Turbine->antilagThreshold = v;
}
void SetDifferential(CarController& car, float v, float) { car.SetDifferentialRatio(v, true); }
// A manual gearbox shifts faster than the automatic one at the same setting.
void SetShiftDelay(CarController& car, float v, float) { car.gearShiftingDelay = car.automaticGear ? v : v / 1.5f; }
void SetBrake(CarController& car, float v, float) { car.brake = v; }
// The value is a percentage and the rear share is derived from the front, so both always add up to
// 1. A value of 60 gives 0.6 in front and 0.4 at the rear.
void SetBrakeFront(CarController& car, float v, float) {
    car.brakeTorqueFrontPercent = v * 0.01f;
    car.brakeTorqueRearPercent = 1.0f - car.brakeTorqueFrontPercent;
}
void SetMass(CarController& car, float v, float) {
    if (car.Rigid) car.Rigid->SetMass(v);
}
void SetDownForce(CarController& car, float v, float) { car.downForce = v; }
void SetDownForceRear(CarController& car, float v, float) { car.downForceRear = v; }
// Offsets the cached position rather than the current one, so moving the slider repeatedly does
// not add up. Going from 2 to 3 leaves the centre at 3 times kComScale above the cached height.
void SetComVert(CarController& car, float v, float) {
    if (car.COM) {
        car.COM->SetLocalPosition(car.CacheComLocalPosition +
                                  engine::Vector3(0.0f, v * TuningExtensions::kComScale, 0.0f));
    }
}
// Receives the value already scaled by its row: a slider at 3 arrives here as 0.3.
void SetDrag(CarController& car, float v, float) { car.SetBodyDrag(v); }
void SetSpringsFront(CarController& car, float v, float) { TuningExtensions::SetSpringsFront(car, v); }
void SetSpringsBack(CarController& car, float v, float) { TuningExtensions::SetSpringsBack(car, v); }
void SetDampingFront(CarController& car, float v, float) { TuningExtensions::SetDampingFront(car, v); }
void SetDampingBack(CarController& car, float v, float) { TuningExtensions::SetDampingBack(car, v); }
// Sets both wheels of an axle to the same distance; a missing collider is skipped without
// affecting the other one.
void SetDistance(engine::WheelCollider* left, engine::WheelCollider* right, float v) {
    if (left) left->suspensionDistance = v;
    if (right) right->suspensionDistance = v;
}
void SetDistanceFront(CarController& car, float v, float) {
    SetDistance(car.FrontLeftWheelCollider.Get(), car.FrontRightWheelCollider.Get(), v);
}
void SetDistanceBack(CarController& car, float v, float) {
    SetDistance(car.RearLeftWheelCollider.Get(), car.RearRightWheelCollider.Get(), v);
}
void SetAntiRollFront(CarController& car, float v, float) { car.antiRoll = v; }
void SetAntiRollBack(CarController& car, float v, float) { car.antiRollR = v; }
void SetHelperAngle(CarController& car, float v, float) { car.steerHAngle = v; }
// The live preview moves the wheels by the change only; a slot applied in full places them absolutely.
void SetCenterFront(CarController& car, float v, float before) { TuningExtensions::SetWheelCenterFront(car, v - before); }
// The helper gets a difference, so the old value must be the one the wheels currently stand at.
// With 0.02 stored and 0.05 arriving, the wheels move by 0.03; sending 0.05 again moves them by 0.
void SetCenterBack(CarController& car, float v, float before) { TuningExtensions::SetWheelCenterBack(car, v - before); }
// The tuned camber is added to the cached angle, so each call replaces the previous setting. With
// a cached angle of -1 and a value of -2, the result is -3 however often it is sent.
void SetCamberFront(CarController& car, float v, float) { car.CamberAngleFR = v + car.CacheCamberAngleFR; }
void SetCamberBack(CarController& car, float v, float) { car.CamberAngleRR = v + car.CacheCamberAngleRR; }
void SetDepthFront(CarController& car, float v, float) { TuningExtensions::SetWheelDepthFront(car, v); }
void SetDepthBack(CarController& car, float v, float) { TuningExtensions::SetWheelDepthBack(car, v); }
void SetDiameterFront(CarController& car, float v, float) { TuningExtensions::SetWheelDiameterFront(car, v); }
void SetDiameterBack(CarController& car, float v, float) { TuningExtensions::SetWheelDiameterBack(car, v); }
// Grip multipliers and Ackermann are stored only: the race applies them with the whole slot.
void StoredOnly(CarController&, float, float) {}

// Builds a plain row. The save functions are found by pasting Save before the list names, so
// EngineCuts needs a member called SaveEngineCuts. The two nulls are the turbine lists, which a
// plain row does not use.
#define ZEPHRIN_ROW(Tab, Value, List, Steps, Index, In, Out, Fx, Scale, Announce)                              \
    ValueRow {                                                                                                 \
        TuningTab::Tab, DataType::Value, &SlotCarData::List, &SlotCarData::Steps, nullptr, nullptr,            \
            &SlotCarData::Save##List, &SlotCarData::Save##Steps, &SlotCarData::Index, DataType::In,            \
            DataType::Out, &Fx, Scale, Announce                                                                \
    }
// Builds a turbine row: the plain lists and the index function stay null, and that null index is
// what selects the nested lists later. The tab is fixed to Engine, the scale to 1, and there is no
// announcement.
#define ZEPHRIN_TURBINE_ROW(Value, List, Steps, In, Out, Fx)                                                   \
    ValueRow {                                                                                                 \
        TuningTab::Engine, DataType::Value, nullptr, nullptr, &SlotCarData::List, &SlotCarData::Steps,         \
            &SlotCarData::Save##List, &SlotCarData::Save##Steps, nullptr, DataType::In, DataType::Out, &Fx,   \
            1.0f, kNone                                                                                        \
    }

// clang-format off
const std::array kRows{
    ZEPHRIN_ROW(Engine, UI_Menu_TuningEngine_Cut, EngineCuts, EngineCutCurrentSteps, CurrentEngineIndex,
                CurrencyPurchaseService_EngineCutUpgradeBought, StateMenu_MenuTuning_CutCurrentStepChanged, SetCut, 1.0f, kNone),
    ZEPHRIN_ROW(Engine, UI_Menu_TuningEngine_TorqueLow, EngineTorquesLow, EngineTorqueLowCurrentSteps, CurrentEngineIndex,
                CurrencyPurchaseService_EngineTorqueLowUpgradeBought, StateMenu_MenuTuning_TorqueLowCurrentStepChanged,
                SetTorqueLow, 1.0f, kNone),
    ZEPHRIN_ROW(Engine, UI_Menu_TuningEngine_TorqueMedium, EngineTorquesMedium, EngineTorqueMediumCurrentSteps,
                CurrentEngineIndex, CurrencyPurchaseService_EngineTorqueMediumUpgradeBought,
                StateMenu_MenuTuning_TorqueMediumCurrentStepChanged, SetTorqueMedium, 1.0f, kNone),
    ZEPHRIN_ROW(Engine, UI_Menu_TuningEngine_TorqueHigh, EngineTorquesHigh, EngineTorqueHighCurrentSteps, CurrentEngineIndex,
                CurrencyPurchaseService_EngineTorqueHighUpgradeBought, StateMenu_MenuTuning_TorqueHighCurrentStepChanged,
                SetTorqueHigh, 1.0f, kNone),
    ZEPHRIN_TURBINE_ROW(UI_Menu_TuningTurbine_Pressure, TurbinePressures, TurbinePressureCurrentSteps,
                        CurrencyPurchaseService_TurbinePressureUpgradeBought,
                        StateMenu_MenuTuning_TurbinePressure_CurrentStepChanged, SetPressure),
    ZEPHRIN_TURBINE_ROW(UI_Menu_TuningTurbine_Velocity, TurbineVelocities, TurbineVelocityCurrentSteps,
                        CurrencyPurchaseService_TurbineVelocityUpgradeBought,
                        StateMenu_MenuTuning_TurbineVelocity_CurrentStepChanged, SetVelocity),
    ZEPHRIN_TURBINE_ROW(UI_Menu_TuningTurbine_Antilag, TurbineAntilags, TurbineAntilagCurrentSteps,
                        CurrencyPurchaseService_TurbineAntilagUpgradeBought,
                        StateMenu_MenuTuning_TurbineAntilag_CurrentStepChanged, SetAntilag),
    ZEPHRIN_TURBINE_ROW(UI_Menu_TuningTurbine_AntilagThreshold, TurbineAntilagThresholds,
                        TurbineAntilagThresholdCurrentSteps, CurrencyPurchaseService_TurbineAntilagThresholdUpgradeBought,
                        StateMenu_MenuTuning_TurbineAntilagThreshold_CurrentStepChanged, SetAntilagThreshold),
    ZEPHRIN_ROW(Transmission, UI_Menu_TuningTransmission_DifferentialRatio, TransmissionDifferentialRatios,
                TransmissionDifferentialRatioCurrentSteps, CurrentTransmissionIndex,
                CurrencyPurchaseService_TransmissionDifferentialRateUpgradeBought,
                StateMenu_MenuTuning_DifferentialRatioCurrentStepChanged, SetDifferential, 1.0f, kNone),
    ZEPHRIN_ROW(Transmission, UI_Menu_TuningTransmission_GearShiftingDelay, TransmissionGearShiftingDelays,
                TransmissionGearShiftingDelayCurrentSteps, CurrentTransmissionIndex,
                CurrencyPurchaseService_TransmissionGearShiftingDelayUpgradeBought,
                StateMenu_MenuTuning_GearShiftingDelayCurrentStepChanged, SetShiftDelay, 1.0f, kNone),
    ZEPHRIN_ROW(Transmission, UI_Menu_TuningTransmission_MaximumBrakeTorque, TransmissionMaxBrakeTorques,
                TransmissionMaxBrakeTorqueCurrentSteps, CurrentTransmissionIndex,
                CurrencyPurchaseService_TransmissionMaximumBrakeTorqueUpgradeBought,
                StateMenu_MenuTuning_MaxBrakeTorqueCurrentStepChanged, SetBrake, 1.0f, kNone),
    ZEPHRIN_ROW(Transmission, UI_Menu_TuningTransmission_BrakeTorqueFrontPercent, BrakeTorqueFrontPercents,
                BrakeTorqueFrontPercentCurrentSteps, CurrentTransmissionIndex,
                CurrencyPurchaseService_TransmissionBrakeTorqueFrontPercentBought,
                StateMenu_MenuTuning_BrakeTorqueFrontPercentCurrentStepChanged, SetBrakeFront, 1.0f, kNone),
    ZEPHRIN_ROW(Body, UI_Menu_TuningBody_Mass, BodyMasses, BodyMassCurrentSteps, CurrentBodyIndex,
                CurrencyPurchaseService_BodyMassUpgradeBought, StateMenu_MenuTuning_MassCurrentStepChanged, SetMass, 1.0f,
                DataType::StateMenu_MenuTuning_Body_MassChanged),
    ZEPHRIN_ROW(Body, UI_Menu_TuningBody_DownForce, BodyDownForces, BodyDownForceCurrentSteps, CurrentBodyIndex,
                CurrencyPurchaseService_BodyDownForceUpgradeBought, StateMenu_MenuTuning_DownForceCurrentStepChanged,
                SetDownForce, 1.0f, kNone),
    ZEPHRIN_ROW(Body, UI_Menu_TuningBody_DownForceRear, BodyDownForcesRear, BodyDownForceRearCurrentSteps, CurrentBodyIndex,
                CurrencyPurchaseService_BodyDownForceRearUpgradeBought, StateMenu_MenuTuning_DownForceRearCurrentStepChanged,
                SetDownForceRear, 1.0f, kNone),
    ZEPHRIN_ROW(Body, UI_Menu_TuningBody_ComVert, BodyComVerts, BodyComVertCurrentSteps, CurrentBodyIndex,
                CurrencyPurchaseService_BodyComVertUpgradeBought, StateMenu_MenuTuning_ComVertCurrentStepChanged,
                SetComVert, 1.0f, kNone),
    ZEPHRIN_ROW(Body, UI_Menu_TuningBody_Drag, BodyDrags, BodyDragCurrentSteps, CurrentBodyIndex,
                CurrencyPurchaseService_BodyDragUpgradeBought, StateMenu_MenuTuning_DragCurrentStepChanged, SetDrag, 0.1f,
                DataType::StateMenu_MenuTuning_Body_DragChanged),
    ZEPHRIN_ROW(Suspension, UI_Menu_TuningSuspension_SpringsFront, SuspSpringsFronts, SuspSpringsFrontCurrentSteps,
                CurrentSuspensionIndex, CurrencyPurchaseService_SuspSpringsFrontUpgradeBought,
                StateMenu_MenuTuning_SpringsFrontCurrentStepChanged, SetSpringsFront, 1.0f, kNone),
    ZEPHRIN_ROW(Suspension, UI_Menu_TuningSuspension_SpringsBack, SuspSpringsBacks, SuspSpringsBackCurrentSteps,
                CurrentSuspensionIndex, CurrencyPurchaseService_SuspSpringsBackUpgradeBought,
                StateMenu_MenuTuning_SpringsBackCurrentStepChanged, SetSpringsBack, 1.0f, kNone),
    ZEPHRIN_ROW(Suspension, UI_Menu_TuningSuspension_DampingFront, SuspDampingFronts, SuspDampingFrontCurrentSteps,
                CurrentSuspensionIndex, CurrencyPurchaseService_SuspDampingFrontUpgradeBought,
                StateMenu_MenuTuning_DampingFrontCurrentStepChanged, SetDampingFront, 1.0f, kNone),
    ZEPHRIN_ROW(Suspension, UI_Menu_TuningSuspension_DampingBack, SuspDampingBacks, SuspDampingBackCurrentSteps,
                CurrentSuspensionIndex, CurrencyPurchaseService_SuspDampingBackUpgradeBought,
                StateMenu_MenuTuning_DampingBackCurrentStepChanged, SetDampingBack, 1.0f, kNone),
    ZEPHRIN_ROW(Suspension, UI_Menu_TuningSuspension_DistanceFront, SuspDistanceFronts, SuspDistanceFrontCurrentSteps,
                CurrentSuspensionIndex, CurrencyPurchaseService_SuspDistanceFrontUpgradeBought,
                StateMenu_MenuTuning_DistanceFrontCurrentStepChanged, SetDistanceFront, 1.0f, kNone),
    ZEPHRIN_ROW(Suspension, UI_Menu_TuningSuspension_DistanceBack, SuspDistanceBacks, SuspDistanceBackCurrentSteps,
                CurrentSuspensionIndex, CurrencyPurchaseService_SuspDistanceBackUpgradeBought,
                StateMenu_MenuTuning_DistanceBackCurrentStepChanged, SetDistanceBack, 1.0f, kNone),
    ZEPHRIN_ROW(Suspension, UI_Menu_TuningSuspension_AntiRollForceFront, SuspAntiRollForceFronts,
                SuspAntiRollForceFrontCurrentSteps, CurrentSuspensionIndex,
                CurrencyPurchaseService_SuspAntiRollForceFrontUpgradeBought,
                StateMenu_MenuTuning_AntiRollForceFrontCurrentStepChanged, SetAntiRollFront, 1.0f, kNone),
    ZEPHRIN_ROW(Suspension, UI_Menu_TuningSuspension_AntiRollForceBack, SuspAntiRollForceBacks,
                SuspAntiRollForceBackCurrentSteps, CurrentSuspensionIndex,
                CurrencyPurchaseService_SuspAntiRollForceBackUpgradeBought,
                StateMenu_MenuTuning_AntiRollForceBackCurrentStepChanged, SetAntiRollBack, 1.0f, kNone),
    ZEPHRIN_ROW(Suspension, UI_Menu_TuningSuspension_MaximumHelperAngle, SuspMaxHelperAngles,
                SuspMaxHelperAngleCurrentSteps, CurrentSuspensionIndex,
                CurrencyPurchaseService_SuspMaximumHelperAngleUpgradeBought,
                StateMenu_MenuTuning_MaxHelperAngleCurrentStepChanged, SetHelperAngle, 1.0f, kNone),
    ZEPHRIN_ROW(Wheels, UI_Menu_TuningWheel_CenterFront, WheelCenterFronts, WheelCenterFrontCurrentSteps, CurrentWheelIndex,
                CurrencyPurchaseService_WheelCenterFrontUpgradeBought, StateMenu_MenuTuning_CenterFrontCurrentStepChanged,
                SetCenterFront, 1.0f, kNone),
    ZEPHRIN_ROW(Wheels, UI_Menu_TuningWheel_CenterBack, WheelCenterBacks, WheelCenterBackCurrentSteps, CurrentWheelIndex,
                CurrencyPurchaseService_WheelCenterBackUpgradeBought, StateMenu_MenuTuning_CenterBackCurrentStepChanged,
                SetCenterBack, 1.0f, kNone),
    ZEPHRIN_ROW(Wheels, UI_Menu_TuningWheel_CamberFront, WheelCamberAngleFronts, WheelCamberAngleFrontCurrentSteps,
                CurrentWheelIndex, CurrencyPurchaseService_WheelCamberAngleFrontUpgradeBought,
                StateMenu_MenuTuning_CamberAngleFrontCurrentStepChanged, SetCamberFront, 1.0f, kNone),
    ZEPHRIN_ROW(Wheels, UI_Menu_TuningWheel_CamberBack, WheelCamberAngleBacks, WheelCamberAngleBackCurrentSteps,
                CurrentWheelIndex, CurrencyPurchaseService_WheelCamberAngleBackUpgradeBought,
                StateMenu_MenuTuning_CamberAngleBackCurrentStepChanged, SetCamberBack, 1.0f, kNone),
    ZEPHRIN_ROW(Wheels, UI_Menu_TuningWheel_DepthFront, WheelDepthFronts, WheelDepthFrontCurrentSteps, CurrentWheelIndex,
                CurrencyPurchaseService_WheelDepthFrontUpgradeBought, StateMenu_MenuTuning_DepthFrontCurrentStepChanged,
                SetDepthFront, 1.0f, kNone),
    ZEPHRIN_ROW(Wheels, UI_Menu_TuningWheel_DepthBack, WheelDepthBacks, WheelDepthBackCurrentSteps, CurrentWheelIndex,
                CurrencyPurchaseService_WheelDepthBackUpgradeBought, StateMenu_MenuTuning_DepthBackCurrentStepChanged,
                SetDepthBack, 1.0f, kNone),
    ZEPHRIN_ROW(Wheels, UI_Menu_TuningWheel_DiameterFront, WheelDiameterFronts, WheelDiameterFrontCurrentSteps,
                CurrentWheelIndex, CurrencyPurchaseService_WheelDiameterFrontUpgradeBought,
                StateMenu_MenuTuning_DiameterFrontCurrentStepChanged, SetDiameterFront, 1.0f, kNone),
    ZEPHRIN_ROW(Wheels, UI_Menu_TuningWheel_DiameterBack, WheelDiameterBacks, WheelDiameterBackCurrentSteps,
                CurrentWheelIndex, CurrencyPurchaseService_WheelDiameterBackUpgradeBought,
                StateMenu_MenuTuning_DiameterBackCurrentStepChanged, SetDiameterBack, 1.0f, kNone),
    ZEPHRIN_ROW(Wheels, UI_Menu_TuningWheel_MultiplierFront, WheelMultiplierFronts, WheelMultiplierFrontCurrentSteps,
                CurrentWheelIndex, CurrencyPurchaseService_WheelMultiplierFrontUpgradeBought,
                StateMenu_MenuTuning_MultiplierFrontCurrentStepChanged, StoredOnly, 1.0f, kNone),
    ZEPHRIN_ROW(Wheels, UI_Menu_TuningWheel_MultiplierBack, WheelMultiplierBacks, WheelMultiplierBackCurrentSteps,
                CurrentWheelIndex, CurrencyPurchaseService_WheelMultiplierBackUpgradeBought,
                StateMenu_MenuTuning_MultiplierBackCurrentStepChanged, StoredOnly, 1.0f, kNone),
    ZEPHRIN_ROW(Wheels, UI_Menu_TuningWheel_Ackermann, WheelAckermannFronts, WheelAckermannFrontCurrentSteps,
                CurrentWheelIndex, CurrencyPurchaseService_WheelAckermannUpgradeBought,
                StateMenu_MenuTuning_AckermannCurrentStepChanged, StoredOnly, 1.0f, kNone),
};
// clang-format on

#undef ZEPHRIN_ROW
#undef ZEPHRIN_TURBINE_ROW

// ---- The slot and the car ---------------------------------------------------------------------------

GameContext* Context() { return StateMenu::Context(); }

// Null without a context or player data, and possibly null when the player has no slot. The
// pointer does not own the slot, so handlers fetch it again for each message instead of keeping
// it.
SlotCarData* CurrentSlot() {
    GameContext* context = Context();
    if (context == nullptr || context->PlayerData == nullptr) return nullptr;
    return context->PlayerData->CurrentSlot().get();
}

// Null is an ordinary result here: the slot is still changed and saved, and just the visible
// update is left out.
CarController* MenuCar() {
    GameContext* context = Context();
    return context != nullptr ? context->PlayerCar.Get() : nullptr;
}

// Tests the sign before the cast, so a position of -1, which stands for no turbine, is rejected
// like one past the end. An empty list accepts no index.
template <typename T>
bool InRange(int32_t index, const std::vector<T>& list) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

/// The entry of a row's lists that belongs to the installed part: {list index, inner index}; the
/// inner index is -1 for plain parameters. False when the slot has no such entry.
bool FindEntry(const SlotCarData& slot, const ValueRow& row, int32_t& outer, int32_t& inner) {
    if (row.index != nullptr) {
        outer = (slot.*row.index)();
        inner = -1;
        return InRange(outer, slot.*row.values) && InRange(outer, slot.*row.steps);
    }
    // A turbine setting needs two positions: the installed engine selects the outer list, and that
    // engine's own turbine position selects the inner entry. With engine 2 and
    // CurrentTurbineIndex[2] equal to 0, the entry is [2][0].
    outer = slot.CurrentEngineIndex();
    if (!InRange(outer, slot.CurrentTurbineIndex)) return false;
    inner = slot.CurrentTurbineIndex[static_cast<size_t>(outer)];
    const FloatList2D& values = slot.*row.turbineValues;
    const IntList2D& steps = slot.*row.turbineSteps;
    // The order matters: the outer index is checked first, because the inner checks already
    // subscript with it. After a turbine has been removed the inner index is -1, so this gives
    // false and the turbine's sliders change nothing.
    return InRange(outer, values) && InRange(outer, steps) && InRange(inner, values[static_cast<size_t>(outer)]) &&
           InRange(inner, steps[static_cast<size_t>(outer)]);
}

// Call it only with indices that FindEntry has accepted, as nothing is checked again here. The
// reference points into the slot's own list, so assigning to it changes the slot directly.
float& ValueAt(SlotCarData& slot, const ValueRow& row, int32_t outer, int32_t inner) {
    if (row.index != nullptr) return (slot.*row.values)[static_cast<size_t>(outer)];
    return (slot.*row.turbineValues)[static_cast<size_t>(outer)][static_cast<size_t>(inner)];
}

// Counterpart of ValueAt for the upgrade counters, with the same precondition.
int32_t& StepAt(SlotCarData& slot, const ValueRow& row, int32_t outer, int32_t inner) {
    if (row.index != nullptr) return (slot.*row.steps)[static_cast<size_t>(outer)];
    return (slot.*row.turbineSteps)[static_cast<size_t>(outer)][static_cast<size_t>(inner)];
}

// Also used when there is no current slot at all, so the message does not prove that a slot was
// found.
void LogNoEntry(const ValueRow& row) {
    Log::Error("MenuTunning." + std::string(DataTypeName(row.valueMessage)) +
               ": the current slot has no entry for the installed part.");
}

// Handles a new slider value for one row. The row is a template argument because the callback is
// bound to a plain function, which has no other way to know the row it serves.
template <size_t Row>
void OnValue() {
    const ValueRow& row = kRows[Row];
    // Everything after this line works with the stored unit. For drag, with a scale of 0.1, a
    // slider at 3.5 becomes 0.35, and that is what is saved, applied and announced.
    const float v = DataRouter::GetData<float>(row.valueMessage) * row.scale;
    SlotCarData* slot = CurrentSlot();
    int32_t outer = 0;
    int32_t inner = 0;
    // A missing entry ends the handler before anything is written, so neither the car nor other
    // listeners see a value that was not stored.
    if (slot == nullptr || !FindEntry(*slot, row, outer, inner)) {
        LogNoEntry(row);
        return;
    }
    float& stored = ValueAt(*slot, row, outer, inner);
    // The old value must be copied before the overwrite, since the reference would show the new
    // one afterwards. The wheel centre effects need it to work out how far to move.
    const float before = stored;
    stored = v;
    (slot->*row.saveValues)();
    // Runs after the save, so the stored setting does not depend on a car being present.
    if (CarController* car = MenuCar()) row.effect(*car, v, before);
    // Comes last, so listeners that look at the car find the new value already applied.
    if (row.announce != kNone) DataRouter::Publish(row.announce, v);
}

// Handles one bought upgrade for a row. It changes the counter alone; the tuned value itself
// arrives through OnValue.
template <size_t Row>
void OnStep() {
    const ValueRow& row = kRows[Row];
    SlotCarData* slot = CurrentSlot();
    int32_t outer = 0;
    int32_t inner = 0;
    if (slot == nullptr || !FindEntry(*slot, row, outer, inner)) {
        LogNoEntry(row);
        return;
    }
    int32_t& steps = StepAt(*slot, row, outer, inner);
    // Counts through a reference into the slot, so the save that follows already sees the new
    // number. A counter at 2 becomes 3, and 3 is also what gets published. No upper limit is
    // applied here.
    ++steps;
    (slot->*row.saveSteps)();
    DataRouter::Publish(row.stepChanged, steps);
}

// Walks the whole table at compile time, creating both handler functions for each row, and picks
// the rows of the requested tab at run time. A new row in kRows is therefore handled without any
// change here.
template <size_t... Rows>
void AddRowHandlers(TuningTab tab, std::vector<MenuHandler>& handlers, std::index_sequence<Rows...>) {
    (
        [&] {
            // Leaves just the lambda for this row; the fold then goes on with the next one.
            if (kRows[Rows].tab != tab) return;
            handlers.push_back({kRows[Rows].valueMessage, ObserverCallback::Bind<&OnValue<Rows>>()});
            handlers.push_back({kRows[Rows].stepIn, ObserverCallback::Bind<&OnStep<Rows>>()});
        }(),
        ...);
}

// ---- Parts --------------------------------------------------------------------------------------------

enum PartKind : int32_t { kEngine, kTransmission, kBody, kSuspension, kWheel, kTurbine };

// Describes the messages of one kind of part. Where the part lives in the slot is not in the table
// but in the switches of BoughtList and Install, so a new kind needs changes in both.
struct PartRow {
    TuningTab tab;
    DataType bought;
    // Asks for an owned part to be fitted and names it by its index, while the bought message
    // leads to the newest entry being fitted.
    DataType installed;
    // Published with the part's position in the bought list; RemoveTurbine also sends it for
    // turbines, with -1.
    DataType indexChanged;
    // Start of the error text, to which the requested index is appended. It is used both when the
    // list is missing and when the part is not in it.
    const char* notFound;
};

// Indexed by PartKind, so the rows must stay in the order of that enum. The turbine is the last
// kind but belongs to the Engine tab, which is why the tab is stored instead of being derived from
// the position.
const std::array<PartRow, 6> kParts{{
    {TuningTab::Engine, DataType::CurrencyPurchaseService_EngineBought,
     DataType::CurrencyPurchaseService_EngineSwapBought, DataType::StateMenu_MenuTuning_CurrentEngineIndexChanged,
     "MenuTunning.EngineSwapBought: engineSwapIndex not found among bought "},
    {TuningTab::Transmission, DataType::CurrencyPurchaseService_TransmissionBought,
     DataType::CurrencyPurchaseService_TransmissionSwapBought,
     DataType::StateMenu_MenuTuning_CurrentTransmissionIndexChanged,
     "MenuTunning.TransmissionSwapBought: transmissionSwapIndex not found among bought "},
    {TuningTab::Body, DataType::CurrencyPurchaseService_BodyBought, DataType::CurrencyPurchaseService_BodySwapBought,
     DataType::StateMenu_MenuTuning_CurrentBodyIndexChanged,
     "MenuTunning.BodySwapBought: bodyBoughtIndex not found among bought "},
    {TuningTab::Suspension, DataType::CurrencyPurchaseService_SuspBought, DataType::CurrencyPurchaseService_SuspSwapBought,
     DataType::StateMenu_MenuTuning_CurrentSuspIndexChanged,
     "MenuTunning.SuspSwapBought: suspSwapIndex not found among bought "},
    {TuningTab::Wheels, DataType::CurrencyPurchaseService_WheelBought, DataType::CurrencyPurchaseService_WheelSwapBought,
     DataType::StateMenu_MenuTuning_CurrentWheelIndexChanged,
     "MenuTunning.WheelSwapBought: suspWheelIndex not found among bought "},
    {TuningTab::Engine, DataType::CurrencyPurchaseService_TurbineBought,
     DataType::CurrencyPurchaseService_TurbineSwapBought, DataType::StateMenu_MenuTuning_CurrentTurbineIndexChanged,
     "MenuTunning.TurbineSwapBought: turbineBoughtIndex not found among bought "},
}};

// Returns a pointer into the slot, or null for an unknown kind. The list holds part indices in the
// order they were added, and the slot refers to an installed part by its position in this list.
const IntList* BoughtList(const SlotCarData& slot, int32_t kind) {
    switch (kind) {
        case kEngine: return &slot.EnginesBought;
        case kTransmission: return &slot.TransmissionsBought;
        case kBody: return &slot.BodiesBought;
        case kSuspension: return &slot.SuspensionsBought;
        case kWheel: return &slot.WheelsBought;
        case kTurbine: {
            // Turbines are owned per engine, so the list depends on the engine installed now. With
            // the engine at position 1 the result is TurbinesBought[1], and null when the slot has
            // no such list.
            const int32_t engine = slot.CurrentEngineIndex();
            return InRange(engine, slot.TurbinesBought) ? &slot.TurbinesBought[static_cast<size_t>(engine)] : nullptr;
        }
        default: return nullptr;
    }
}

/// Makes bought entry `position` the installed one; false when it was refused.
bool Install(SlotCarData& slot, int32_t kind, int32_t position) {
    switch (kind) {
        case kEngine: slot.SetCurrentEngineIndex(position); return true;
        // The slot itself decides whether a transmission can be fitted, so this result is passed
        // on; the other setters in this switch give no answer and count as accepted.
        case kTransmission: return slot.InstallTransmission(position);
        case kBody: slot.SetCurrentBodyIndex(position); return true;
        case kSuspension: slot.SetCurrentSuspensionIndex(position); return true;
        case kWheel: slot.SetCurrentWheelIndex(position); return true;
        case kTurbine: {
            const int32_t engine = slot.CurrentEngineIndex();
            // The turbine choice is kept per engine. Without an entry for the installed engine
            // there is nowhere to store it, and the slot stays unchanged.
            if (!InRange(engine, slot.CurrentTurbineIndex)) return false;
            slot.CurrentTurbineIndex[static_cast<size_t>(engine)] = position;
            slot.SaveCurrentTurbineIndex();
            return true;
        }
        default: return false;
    }
}

// Body, suspension and wheels are not shown here: the race applies the whole slot when it builds the car.
void ApplyToMenuCar(SlotCarData& slot, int32_t kind) {
    GameContext* context = Context();
    CarController* car = MenuCar();
    // The settings and the player data are needed as well as the car. If one is missing the car
    // keeps its state, while the installation in the slot stands.
    if (car == nullptr || context == nullptr || context->TuningSettings == nullptr || context->PlayerData == nullptr) {
        return;
    }
    const TuningSettings& settings = *context->TuningSettings;
    switch (kind) {
        case kEngine:
            TuningExtensions::ApplySlotEngine(*car, slot, settings);
            // Follows the engine change, so the gear speeds are built from the car as it is with
            // the new engine.
            car->RebuildGearSpeeds();
            break;
        case kTurbine:
            // The turbine data are looked up after Install has stored the new position, so they
            // describe the new turbine. The pointer is used for this call and not kept.
            TuningExtensions::ApplySlotTurbine(*car, slot, context->PlayerData->CurrentTurbineData().get(), settings);
            break;
        case kTransmission:
            // Without data for the installed transmission the car keeps its old gears, and the
            // gear speeds are not rebuilt either.
            if (const auto transmission = context->PlayerData->CurrentTransmissionData()) {
                TuningExtensions::ApplySlotTransmission(*car, slot, *transmission, settings);
                car->RebuildGearSpeeds();
            }
            break;
        default: break;
    }
}

// Sends the change through the task host so that it arrives a frame later. Without a context or
// host it is published directly instead of being lost, so listeners must cope with both timings.
void PublishNextFrame(DataType key, int32_t value) {
    GameContext* context = Context();
    if (context != nullptr && context->TaskHost) {
        context->TaskHost->StartTask(DataRouter::PublishNextFrame(key, value));
    } else {
        DataRouter::Publish(key, value);
    }
}

// Adapter from a message to PartBought: the kind and the type of request are fixed at compile
// time, and just the part index comes from the message, whose payload must be an int32_t.
template <int32_t Kind, bool InstallMessage>
void OnPart() {
    const PartRow& row = kParts[static_cast<size_t>(Kind)];
    MenuTuning::PartBought(Kind, InstallMessage,
                           DataRouter::GetData<int32_t>(InstallMessage ? row.installed : row.bought));
}

// Adds two handlers for one kind, the purchase first and the fitting of an owned part second. Kind
// has to be a PartKind value, as it indexes kParts.
template <int32_t Kind>
void AddPartHandlers(std::vector<MenuHandler>& handlers) {
    handlers.push_back({kParts[Kind].bought, ObserverCallback::Bind<&OnPart<Kind, false>>()});
    handlers.push_back({kParts[Kind].installed, ObserverCallback::Bind<&OnPart<Kind, true>>()});
}

}  // namespace

// Fits a part that was just bought or is already owned, in a fixed order: find its position, store
// it in the slot, update the menu car, announce the position. The kind must be a PartKind value,
// because it indexes kParts without a check. A part that cannot be found is logged and changes
// nothing.
void MenuTuning::PartBought(int32_t kind, bool install, int32_t swapIndex) {
    SlotCarData* slot = CurrentSlot();
    // Null covers a missing slot and, for turbines, an installed engine without a turbine list.
    const IntList* bought = slot != nullptr ? BoughtList(*slot, kind) : nullptr;
    if (bought == nullptr) {
        Log::Error(std::string(kParts[static_cast<size_t>(kind)].notFound) + std::to_string(swapIndex));
        return;
    }
    // A purchase takes the last entry of the list, so the new part must have been added before
    // this message is handled; swapIndex then matters just for the error text. An empty list gives
    // -1.
    int32_t position = static_cast<int32_t>(bought->size()) - 1;
    if (install) {
        // Turns the part index into a list position. With bought parts {0, 3, 5}, fitting part 3
        // gives position 1, while part 4 is not found and gives -1. If an index occurs twice, the
        // first one is used.
        const auto found = std::find(bought->begin(), bought->end(), swapIndex);
        position = found != bought->end() ? static_cast<int32_t>(found - bought->begin()) : -1;
    }
    if (position < 0) {
        Log::Error(std::string(kParts[static_cast<size_t>(kind)].notFound) + std::to_string(swapIndex));
        return;
    }
    // A refused installation ends here without an announcement, since the installed part has not
    // changed.
    if (!Install(*slot, kind, position)) return;
    try {
        ApplyToMenuCar(*slot, kind);
    } catch (const std::exception& error) {
        // The part is installed and saved whatever the menu car made of it: still announce it and
        // show the figures of the car as it stands.
        Log::Error(std::string("MenuTunning.PartBought: the menu car could not take the part: ") + error.what());
    }
    // Listeners get the position in the bought list, not the part index that came with the
    // request.
    PublishNextFrame(kParts[static_cast<size_t>(kind)].indexChanged, position);
    // Engine and turbine are the kinds followed by a new power and torque calculation. It also
    // runs after a caught exception, so the figures match whatever state the car was left in.
    if (kind == kEngine || kind == kTurbine) {
        if (CarController* car = MenuCar()) car->RecalculatePowerAndTorque();
    }
}

// Removes the turbine from the installed engine alone; the choices stored for other engines and
// the list of owned turbines stay as they are. It needs no turbine index, since there is no part
// to look up.
void MenuTuning::RemoveTurbine() {
    SlotCarData* slot = CurrentSlot();
    if (slot == nullptr) return;
    const int32_t engine = slot->CurrentEngineIndex();
    if (!InRange(engine, slot->CurrentTurbineIndex)) {
        Log::Error("MenuTunning.TurbineNoBought: no turbine list for the installed engine.");
        return;
    }
    // A position of -1 means that no turbine is fitted. FindEntry rejects it, so later turbine
    // values are logged and ignored until a turbine is installed again.
    slot->CurrentTurbineIndex[static_cast<size_t>(engine)] = -1;
    slot->SaveCurrentTurbineIndex();
    PublishNextFrame(DataType::StateMenu_MenuTuning_CurrentTurbineIndexChanged, -1);
    GameContext* context = Context();
    CarController* car = MenuCar();
    if (car != nullptr && context != nullptr && context->TuningSettings != nullptr) {
        // Null in place of turbine data stands for having no turbine. The calculation has to come
        // after this call, or it would still use the old turbine.
        TuningExtensions::ApplySlotTurbine(*car, *slot, nullptr, *context->TuningSettings);
        car->RecalculatePowerAndTorque();
    }
}

// Builds a new list on each call, with the part handlers first and the value and upgrade handlers
// of the tab's rows after them. The Engine tab gets two for engines, two for turbines, one for
// removal and two for each of its eight rows, 21 in all; Transmission has four rows and gets 10.
// Nothing is subscribed here; that is left to the caller.
std::vector<MenuHandler> MenuTuning::TabHandlers(TuningTab tab) {
    std::vector<MenuHandler> handlers;
    switch (tab) {
        case TuningTab::Engine:
            AddPartHandlers<kEngine>(handlers);
            AddPartHandlers<kTurbine>(handlers);
            handlers.push_back(
                {DataType::UI_Menu_TuningTurbineNo_BuyInstall, ObserverCallback::Bind<&MenuTuning::RemoveTurbine>()});
            break;
        case TuningTab::Transmission: AddPartHandlers<kTransmission>(handlers); break;
        case TuningTab::Body: AddPartHandlers<kBody>(handlers); break;
        case TuningTab::Suspension: AddPartHandlers<kSuspension>(handlers); break;
        case TuningTab::Wheels: AddPartHandlers<kWheel>(handlers); break;
    }
    // Runs for each tab, as the row table does its own filtering. The sequence is sized from the
    // table, so it covers added rows without an edit here.
    AddRowHandlers(tab, handlers, std::make_index_sequence<kRows.size()>{});
    return handlers;
}

}  // namespace zephrin
