#pragma once

#include "data/gamedata/CarData.h"
#include "data/gamedata/GameDataRecordOf.h"

#include <stdexcept>
#include <tuple>

namespace zephrin {

/// The saved lists of a slot, in field order. Per bought part (parallel to the part's `...Bought`
/// list) each tuning parameter has a step list and a tuned value list; the `Turbine...` lists of
/// lists are indexed [position in EnginesBought][position in that engine's bought turbines].
#define ZEPHRIN_SLOT_LIST_FIELDS(F)                        \
    F(IntList, EngineCutCurrentSteps)                      \
    F(IntList, EngineTorqueLowCurrentSteps)                \
    F(IntList, EnginesBought)                              \
    F(IntList, TransmissionDifferentialRatioCurrentSteps)  \
    F(IntList, TransmissionGearShiftingDelayCurrentSteps)  \
    F(IntList, TransmissionsBought)                        \
    F(IntList, BodyDownForceCurrentSteps)                  \
    F(IntList, BodyComVertCurrentSteps)                    \
    F(IntList, BodiesBought)                               \
    F(IntList, BodyMassCurrentSteps)                       \
    F(IntList, SuspensionsBought)                          \
    F(IntList, TransmissionMaxBrakeTorqueCurrentSteps)     \
    F(IntList, SuspSpringsFrontCurrentSteps)               \
    F(IntList, SuspSpringsBackCurrentSteps)                \
    F(IntList, SuspDampingFrontCurrentSteps)               \
    F(IntList, SuspDampingBackCurrentSteps)                \
    F(IntList, SuspAntiRollForceFrontCurrentSteps)         \
    F(IntList, SuspMaxHelperAngleCurrentSteps)             \
    F(IntList, SuspAntiRollForceBackCurrentSteps)          \
    F(IntList, WheelsBought)                               \
    F(IntList, WheelCenterBackCurrentSteps)                \
    F(IntList, WheelCamberAngleFrontCurrentSteps)          \
    F(IntList, WheelCenterFrontCurrentSteps)               \
    F(IntList, WheelCamberAngleBackCurrentSteps)           \
    F(IntList, WheelDepthFrontCurrentSteps)                \
    F(IntList, WheelDepthBackCurrentSteps)                 \
    F(IntList, WheelDiameterBackCurrentSteps)              \
    F(IntList, WheelDiameterFrontCurrentSteps)             \
    F(IntList, WheelMultiplierBackCurrentSteps)            \
    F(IntList, WheelMultiplierFrontCurrentSteps)           \
    F(IntList, CustomizationItems)                         \
    F(IntList, CurrentTurbineIndex)                        \
    F(IntList, BodyDragCurrentSteps)                       \
    F(IntList, EngineTorqueMediumCurrentSteps)             \
    F(IntList, EngineTorqueHighCurrentSteps)               \
    F(IntList, BrakeTorqueFrontPercentCurrentSteps)        \
    F(IntList, WheelAckermannFrontCurrentSteps)            \
    F(IntList, SuspDistanceFrontCurrentSteps)              \
    F(IntList, SuspDistanceBackCurrentSteps)               \
    F(IntList, BodyDownForceRearCurrentSteps)              \
    F(FloatList, EngineTorquesLow)                         \
    F(FloatList, EngineCuts)                               \
    F(FloatList, TransmissionDifferentialRatios)           \
    F(FloatList, TransmissionGearShiftingDelays)           \
    F(FloatList, BodyDownForces)                           \
    F(FloatList, BodyComVerts)                             \
    F(FloatList, BodyMasses)                               \
    F(FloatList, SuspMaxHelperAngles)                      \
    F(FloatList, SuspSpringsFronts)                        \
    F(FloatList, SuspDistanceFronts)                       \
    F(FloatList, SuspSpringsBacks)                         \
    F(FloatList, SuspDampingBacks)                         \
    F(FloatList, SuspAntiRollForceFronts)                  \
    F(FloatList, SuspAntiRollForceBacks)                   \
    F(FloatList, SuspDampingFronts)                        \
    F(FloatList, TransmissionMaxBrakeTorques)              \
    F(FloatList, WheelCenterBacks)                         \
    F(FloatList, WheelCamberAngleFronts)                   \
    F(FloatList, WheelCenterFronts)                        \
    F(FloatList, WheelCamberAngleBacks)                    \
    F(FloatList, WheelDepthFronts)                         \
    F(FloatList, WheelDepthBacks)                          \
    F(FloatList, WheelDiameterBacks)                       \
    F(FloatList, WheelDiameterFronts)                      \
    F(FloatList, WheelMultiplierBacks)                     \
    F(FloatList, WheelMultiplierFronts)                    \
    F(FloatList, BodyDrags)                                \
    F(FloatList, EngineTorquesMedium)                      \
    F(FloatList, EngineTorquesHigh)                        \
    F(FloatList, BrakeTorqueFrontPercents)                 \
    F(FloatList, WheelAckermannFronts)                     \
    F(FloatList, SuspDistanceBacks)                        \
    F(FloatList, BodyDownForcesRear)                       \
    F(IntList2D, TurbinesBought)                           \
    F(IntList2D, TurbinePressureCurrentSteps)              \
    F(IntList2D, TurbineVelocityCurrentSteps)              \
    F(IntList2D, TurbineAntilagCurrentSteps)               \
    F(IntList2D, TurbineAntilagThresholdCurrentSteps)      \
    F(FloatList2D, TurbinePressures)                       \
    F(FloatList2D, TurbineVelocities)                      \
    F(FloatList2D, TurbineAntilags)                        \
    F(FloatList2D, TurbineAntilagThresholds)

/// Declares a slot list and its `Save<List>()`, which writes the whole list to its saved entry.
#define ZEPHRIN_DECLARE_SAVED_LIST(Type, Name) \
    Type Name{};                               \
    bool Save##Name() { return SaveField(#Name, Name); }

/// One owned car: its catalogue car, the parts bought for it, the part and turbine in use and the
/// player's tuning of each. Lists are changed in memory and saved by their `Save<List>()`; the
/// scalar setters save when the value changes. A slot without a key (an event's special car)
/// lives in memory only.
class SlotCarData final : public GameDataRecordOf<SlotCarData> {
public:
    static constexpr std::string_view kSchema = "SlotCar";

    SlotCarData() = default;
    /// A new slot for catalogue car `car`, owning the car's default engine, transmission, body,
    /// suspension and wheels (step 0, default values), its default customization and default tire.
    explicit SlotCarData(RecordRef<CarData> car);

    int32_t CurrentEngineIndex() const { return currentEngineIndex_; }
    int32_t CurrentTransmissionIndex() const { return currentTransmissionIndex_; }
    int32_t CurrentBodyIndex() const { return currentBodyIndex_; }
    int32_t CurrentSuspensionIndex() const { return currentSuspensionIndex_; }
    int32_t CurrentWheelIndex() const { return currentWheelIndex_; }
    const std::string& TireId() const { return tireId_; }
    // Each setter saves only a changed value; false when that save failed.
    bool SetCurrentEngineIndex(int32_t value) { return SetField("CurrentEngineIndex", currentEngineIndex_, value); }
    bool SetCurrentTransmissionIndex(int32_t value) {
        return SetField("CurrentTransmissionIndex", currentTransmissionIndex_, value);
    }
    bool SetCurrentBodyIndex(int32_t value) { return SetField("CurrentBodyIndex", currentBodyIndex_, value); }
    bool SetCurrentSuspensionIndex(int32_t value) {
        return SetField("CurrentSuspensionIndex", currentSuspensionIndex_, value);
    }
    bool SetCurrentWheelIndex(int32_t value) { return SetField("CurrentWheelIndex", currentWheelIndex_, value); }
    bool SetTireId(std::string_view value) { return SetField("TireId", tireId_, std::string(value)); }

    RecordRef<CarData> Car;

    ZEPHRIN_SLOT_LIST_FIELDS(ZEPHRIN_DECLARE_SAVED_LIST)

    /// The installed engine's swap index (`EnginesBought[CurrentEngineIndex]`); -1 when invalid.
    int32_t CurrentEngineSwapIndex() const;
    /// The car's transmission at its default index; null when there is none.
    RecordRef<TransmissionData> DefaultTransmission() const;

    // Buying a part: the swap index joins the part's bought list, each of its parameters gets step 0
    // and the part's untuned value, and (with `save`) those lists are saved. False, with the error
    // logged, without a car or for a swap index outside the car's list; false too when a save failed.
    bool AddEngine(int32_t swapIndex, bool save = true);
    bool AddTransmission(int32_t swapIndex, bool save = true);
    bool AddBody(int32_t swapIndex, bool save = true);
    bool AddSuspension(int32_t swapIndex, bool save = true);
    bool AddWheel(int32_t swapIndex, bool save = true);
    /// Buys turbine `turbineSwapIndex` of the engine at position `engineSlot` of EnginesBought,
    /// selecting it when `select`.
    bool AddTurbine(int32_t engineSlot, int32_t turbineSwapIndex, bool select, bool save = true);

    /// Makes bought transmission `boughtIndex` current, carrying the brake tuning of the current one.
    bool InstallTransmission(int32_t boughtIndex);
    /// Makes the selected turbine of the engine at `engineSlot` valid: the engine's default turbine
    /// (bought first if need be) when the selection is missing or out of range; no turbine for an
    /// engine without one. Throws std::runtime_error when the engine or its default turbine cannot
    /// be found or the repair cannot be saved.
    void RepairTurbineSelection(int32_t engineSlot);
    /// Saves the nine turbine lists; false when any save failed.
    bool SaveTurbineLists();

    /// Gives the slot this key and writes every field under it; false for an empty key or a failed write.
    bool SaveUnderKey(std::string_view key);

    template <typename Visitor>
    void VisitFields(Visitor& visit) {
        visit("CurrentEngineIndex", currentEngineIndex_);
        visit("CurrentTransmissionIndex", currentTransmissionIndex_);
        visit("CurrentBodyIndex", currentBodyIndex_);
        visit("CurrentSuspensionIndex", currentSuspensionIndex_);
        visit("CurrentWheelIndex", currentWheelIndex_);
        visit("TireId", tireId_);
        visit("Car", Car);
        ZEPHRIN_SLOT_LIST_FIELDS(ZEPHRIN_VISIT_FIELD)
    }

private:
    template <typename Part>
    struct PartParameter;
    template <typename Part, size_t N>
    bool AddPart(const char* operation, const RecordList<Part> CarData::*swaps, IntList SlotCarData::*bought,
                 const char* boughtName, const PartParameter<Part> (&parameters)[N], int32_t swapIndex, bool save);
    void EnsureTurbineEntries(size_t engineSlot);
    /// Fits the engine's turbine step and value lists to its bought turbines.
    void FitTurbineParameters(size_t engineSlot, const EngineData& engine);
    std::tuple<IntList2D, IntList, IntList2D, IntList2D, IntList2D, IntList2D, FloatList2D, FloatList2D, FloatList2D,
               FloatList2D>
    TurbineListsSnapshot() const;
    RecordRef<EngineData> BoughtEngine(int32_t engineSlot) const;
    bool IsTurbineSelectionValid(size_t engineSlot, const EngineData& engine) const;
    std::string TurbineFailure(const char* what, int32_t engineSlot) const;

    int32_t currentEngineIndex_ = 0;
    int32_t currentTransmissionIndex_ = 0;
    int32_t currentBodyIndex_ = 0;
    int32_t currentSuspensionIndex_ = 0;
    int32_t currentWheelIndex_ = 0;
    std::string tireId_;
};

}  // namespace zephrin
