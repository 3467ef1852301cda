/*
 * Builds a car slot from its catalogue car and records bought parts. The five part methods each
 * hold a table that ties a part's tuning parameters to the slot's step and value lists, and hand
 * it to AddPart, which appends one entry to each list and then saves them. Position k in a bought
 * list therefore describes the same part as position k in its step and value lists. SaveUnderKey
 * gives the slot its key and writes all the fields.
 */
#include "data/gamedata/SlotCarData.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

namespace zephrin {

/// One tuning parameter of a part and the slot's step and value lists for it.
template <typename Part>
struct SlotCarData::PartParameter {
    // Pointers to members let one AddPart serve the different part types: the row says which
    // member to use, and AddPart supplies the part or slot to read it from.
    RecordRef<TuningParameterData> Part::*parameter;
    IntList SlotCarData::*steps;
    // The name is the key the list is saved under, so it must be the list's exact member name, as
    // in Save<List>().
    const char* stepsName;
    FloatList SlotCarData::*values;
    const char* valuesName;
};

// Stringizing the list arguments keeps the saved names identical to those that
// ZEPHRIN_DECLARE_SAVED_LIST produces from the same identifiers. PartParameter is private, so the
// macro is usable only inside members of the class, which is why the tables are local to the
// methods.
#define ZEPHRIN_PARAMETER(Part, Param, Steps, Values) \
    SlotCarData::PartParameter<Part> { &Part::Param, &SlotCarData::Steps, #Steps, &SlotCarData::Values, #Values }

namespace {

float DefaultValue(const RecordRef<TuningParameterData>& parameter) { return parameter ? parameter->Value : 0.0f; }

// The size is cast to a signed type so that a negative index such as -1 is compared as a negative
// number and rejected, not turned into a huge unsigned one.
template <typename T>
bool InRange(int64_t index, const std::vector<T>& list) {
    return index >= 0 && index < static_cast<int64_t>(list.size());
}

}  // namespace

// The checks go through the member Car because the parameter has already been moved from. Each
// part is added independently: a default index outside the car's list logs an error and leaves
// that part's lists empty, while the later parts are still added.
SlotCarData::SlotCarData(RecordRef<CarData> car) : Car(std::move(car)) {
    if (!Car) return;
    AddEngine(Car->EngineDefaultIndex);
    AddTransmission(Car->TransmissionDefaultIndex);
    AddBody(Car->BodyDefaultIndex);
    AddSuspension(Car->SuspensionDefaultIndex);
    AddWheel(Car->WheelDefaultIndex);
    if (Car->CustomizationDefault) {
        CustomizationItems = Car->CustomizationDefault->Indexes;
        SaveCustomizationItems();
    }
    if (Car->DefaultTire) SetTireId(Car->DefaultTire->Key);
}

// Translates a position among the bought engines into an index into the car's EngineSwaps. With
// EnginesBought {0, 2} and current index 1 the result is 2. The current index starts at 0, so a
// slot with no engine gives -1.
int32_t SlotCarData::CurrentEngineSwapIndex() const {
    return InRange(currentEngineIndex_, EnginesBought) ? EnginesBought[currentEngineIndex_] : -1;
}

// Reads the catalogue car only: the transmissions bought for the slot and the current index play
// no part.
RecordRef<TransmissionData> SlotCarData::DefaultTransmission() const {
    if (!Car || !InRange(Car->TransmissionDefaultIndex, Car->TransmissionSwaps)) return nullptr;
    return Car->TransmissionSwaps[Car->TransmissionDefaultIndex];
}

// The table is taken by reference to an array so that N is deduced from the number of rows. Both
// checks come before the first append, so a rejected call leaves the lists untouched.
template <typename Part, size_t N>
bool SlotCarData::AddPart(const char* operation, const RecordList<Part> CarData::*swaps, IntList SlotCarData::*bought,
                          const char* boughtName, const PartParameter<Part> (&parameters)[N], int32_t swapIndex,
                          bool save) {
    if (!Car) {
        engine::Log::Error(engine::Format("QvxSlotCarData.{0}: _Car is null.", operation));
        return false;
    }
    const RecordList<Part>& list = (*Car).*swaps;
    if (!InRange(swapIndex, list)) {
        engine::Log::Error(engine::Format("QvxSlotCarData.{0}: index is out of bounds.", operation));
        return false;
    }
    // Everything is appended at the end, so the lists must have equal lengths on entry. Buying
    // swap 2 with EnginesBought {0} gives {0, 2}, and position 1 of each parameter list receives
    // step 0 and that engine's default. A null catalogue entry or parameter gives the value 0.
    // Duplicates are not rejected: a second purchase of the same swap gets its own entries.
    const RecordRef<Part>& part = list[swapIndex];
    (this->*bought).push_back(swapIndex);
    for (const auto& p : parameters) {
        (this->*p.steps).push_back(0);
        (this->*p.values).push_back(part ? DefaultValue((*part).*p.parameter) : 0.0f);
    }
    if (!save) return true;
    // The &= operator does not short-circuit, so the remaining lists are still written after one
    // fails. The new entries stay in memory even when the result is false.
    bool ok = SaveField(boughtName, this->*bought);
    for (const auto& p : parameters) {
        ok &= SaveField(p.stepsName, this->*p.steps);
        ok &= SaveField(p.valuesName, this->*p.values);
    }
    if (!ok) engine::Log::Error(engine::Format("QvxSlotCarData.{0}: lists not saved.", operation));
    return ok;
}

bool SlotCarData::AddEngine(int32_t swapIndex, bool save) {
    static const PartParameter<EngineData> parameters[] = {
        ZEPHRIN_PARAMETER(EngineData, Cut, EngineCutCurrentSteps, EngineCuts),
        ZEPHRIN_PARAMETER(EngineData, TorqueLow, EngineTorqueLowCurrentSteps, EngineTorquesLow),
        ZEPHRIN_PARAMETER(EngineData, TorqueMedium, EngineTorqueMediumCurrentSteps, EngineTorquesMedium),
        ZEPHRIN_PARAMETER(EngineData, TorqueHigh, EngineTorqueHighCurrentSteps, EngineTorquesHigh),
    };
    // The table and the bought list must concern the same part type; the shared template parameter
    // makes the compiler enforce this.
    if (!AddPart("AddEngine", &CarData::EngineSwaps, &SlotCarData::EnginesBought, "EnginesBought", parameters,
                 swapIndex, save)) {
        return false;
    }
    // Each bought engine has its own (still empty) turbine entries, so the lists stay parallel.
    EnsureTurbineEntries(EnginesBought.size() - 1);
    // Growing the turbine entries changed lists that AddPart does not know about, so they need a
    // save of their own. Without `save` nothing is written and the result is true.
    return !save || SaveTurbineLists();
}

bool SlotCarData::AddTransmission(int32_t swapIndex, bool save) {
    // InstallTransmission later copies the two brake entries from one bought transmission to
    // another; the ratio and shifting delay stay with the transmission they were bought with.
    static const PartParameter<TransmissionData> parameters[] = {
        ZEPHRIN_PARAMETER(TransmissionData, DifferentialRatio, TransmissionDifferentialRatioCurrentSteps,
                          TransmissionDifferentialRatios),
        ZEPHRIN_PARAMETER(TransmissionData, GearShiftingDelay, TransmissionGearShiftingDelayCurrentSteps,
                          TransmissionGearShiftingDelays),
        ZEPHRIN_PARAMETER(TransmissionData, MaximumBrakeTorque, TransmissionMaxBrakeTorqueCurrentSteps,
                          TransmissionMaxBrakeTorques),
        ZEPHRIN_PARAMETER(TransmissionData, BrakeTorqueFrontPercent, BrakeTorqueFrontPercentCurrentSteps,
                          BrakeTorqueFrontPercents),
    };
    return AddPart("AddTransmission", &CarData::TransmissionSwaps, &SlotCarData::TransmissionsBought,
                   "TransmissionsBought", parameters, swapIndex, save);
}

bool SlotCarData::AddBody(int32_t swapIndex, bool save) {
    // The step lists share one type and so do the value lists, so the compiler cannot notice a row
    // that pairs a parameter with another parameter's list.
    static const PartParameter<BodyData> parameters[] = {
        ZEPHRIN_PARAMETER(BodyData, Mass, BodyMassCurrentSteps, BodyMasses),
        ZEPHRIN_PARAMETER(BodyData, DownForce, BodyDownForceCurrentSteps, BodyDownForces),
        ZEPHRIN_PARAMETER(BodyData, DownForceRear, BodyDownForceRearCurrentSteps, BodyDownForcesRear),
        ZEPHRIN_PARAMETER(BodyData, ComVert, BodyComVertCurrentSteps, BodyComVerts),
        ZEPHRIN_PARAMETER(BodyData, Drag, BodyDragCurrentSteps, BodyDrags),
    };
    return AddPart("AddBody", &CarData::BodySwaps, &SlotCarData::BodiesBought, "BodiesBought", parameters, swapIndex,
                   save);
}

bool SlotCarData::AddSuspension(int32_t swapIndex, bool save) {
    // Row order affects only the order of appending and saving, not where a value ends up.
    static const PartParameter<SuspensionData> parameters[] = {
        ZEPHRIN_PARAMETER(SuspensionData, SpringsFront, SuspSpringsFrontCurrentSteps, SuspSpringsFronts),
        ZEPHRIN_PARAMETER(SuspensionData, SpringsBack, SuspSpringsBackCurrentSteps, SuspSpringsBacks),
        ZEPHRIN_PARAMETER(SuspensionData, DampingFront, SuspDampingFrontCurrentSteps, SuspDampingFronts),
        ZEPHRIN_PARAMETER(SuspensionData, DampingBack, SuspDampingBackCurrentSteps, SuspDampingBacks),
        ZEPHRIN_PARAMETER(SuspensionData, AntiRollForceFront, SuspAntiRollForceFrontCurrentSteps,
                          SuspAntiRollForceFronts),
        ZEPHRIN_PARAMETER(SuspensionData, AntiRollForceBack, SuspAntiRollForceBackCurrentSteps,
                          SuspAntiRollForceBacks),
        ZEPHRIN_PARAMETER(SuspensionData, MaximumHelperAngle, SuspMaxHelperAngleCurrentSteps, SuspMaxHelperAngles),
        ZEPHRIN_PARAMETER(SuspensionData, DistanceFront, SuspDistanceFrontCurrentSteps, SuspDistanceFronts),
        ZEPHRIN_PARAMETER(SuspensionData, DistanceBack, SuspDistanceBackCurrentSteps, SuspDistanceBacks),
    };
    return AddPart("AddSuspension", &CarData::SuspensionSwaps, &SlotCarData::SuspensionsBought, "SuspensionsBought",
                   parameters, swapIndex, save);
}

bool SlotCarData::AddWheel(int32_t swapIndex, bool save) {
    // A new parameter needs a row here as well as its two lists in ZEPHRIN_SLOT_LIST_FIELDS;
    // without the row its lists would not grow with WheelsBought.
    static const PartParameter<WheelData> parameters[] = {
        ZEPHRIN_PARAMETER(WheelData, CenterFront, WheelCenterFrontCurrentSteps, WheelCenterFronts),
        ZEPHRIN_PARAMETER(WheelData, CenterBack, WheelCenterBackCurrentSteps, WheelCenterBacks),
        ZEPHRIN_PARAMETER(WheelData, CamberAngleFront, WheelCamberAngleFrontCurrentSteps, WheelCamberAngleFronts),
        ZEPHRIN_PARAMETER(WheelData, CamberAngleBack, WheelCamberAngleBackCurrentSteps, WheelCamberAngleBacks),
        ZEPHRIN_PARAMETER(WheelData, DepthFront, WheelDepthFrontCurrentSteps, WheelDepthFronts),
        ZEPHRIN_PARAMETER(WheelData, DepthBack, WheelDepthBackCurrentSteps, WheelDepthBacks),
        ZEPHRIN_PARAMETER(WheelData, DiameterFront, WheelDiameterFrontCurrentSteps, WheelDiameterFronts),
        ZEPHRIN_PARAMETER(WheelData, DiameterBack, WheelDiameterBackCurrentSteps, WheelDiameterBacks),
        ZEPHRIN_PARAMETER(WheelData, MultiplierFront, WheelMultiplierFrontCurrentSteps, WheelMultiplierFronts),
        ZEPHRIN_PARAMETER(WheelData, MultiplierBack, WheelMultiplierBackCurrentSteps, WheelMultiplierBacks),
        ZEPHRIN_PARAMETER(WheelData, AckermannFront, WheelAckermannFrontCurrentSteps, WheelAckermannFronts),
    };
    return AddPart("AddWheel", &CarData::WheelSwaps, &SlotCarData::WheelsBought, "WheelsBought", parameters,
                   swapIndex, save);
}

bool SlotCarData::SaveUnderKey(std::string_view key) {
    // An empty key is refused before Key is touched, so the slot keeps the key it had.
    if (key.empty()) {
        engine::Log::Error("QvxSlotCarData.SaveUnderKey: key is empty.");
        return false;
    }
    // Key has to be set before the fields are written, since they are stored under it. It stays
    // set if a write fails.
    Key = std::string(key);
    return SaveAllFields();
}

}  // namespace zephrin
