/*
 * Manages the turbines bought for each engine of a slot, and switches between bought
 * transmissions. Turbine data sits in lists of lists, indexed first by the engine's position in
 * EnginesBought and then by the turbine's position among that engine's purchases. Before use,
 * EnsureTurbineEntries creates the engine's outer entries and FitTurbineParameters matches the
 * inner lists to the purchases, in that order. AddTurbine and RepairTurbineSelection both start
 * this way, then change the lists in memory and save them together at the end.
 */
#include "data/gamedata/SlotCarData.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace zephrin {

namespace {

template <typename T>
bool InRange(int64_t index, const std::vector<T>& list) {
    return index >= 0 && index < static_cast<int64_t>(list.size());
}

// Only lengthens: existing entries keep their values and a list that is already long enough is
// left alone.
template <typename T>
void GrowTo(std::vector<T>& list, size_t size, const T& filler) {
    if (list.size() < size) list.resize(size, filler);
}

/// The four tuning parameters of a turbine with the slot's step and value lists of lists.
struct TurbineParameter {
    RecordRef<TuningParameterData> TurbineData::*parameter;
    IntList2D SlotCarData::*steps;
    FloatList2D SlotCarData::*values;
};

// The loops below run over this table, but TurbineListsSnapshot and SaveTurbineLists name their
// lists one by one, so a new parameter must be added there too.
constexpr TurbineParameter kTurbineParameters[] = {
    {&TurbineData::MaxPressure, &SlotCarData::TurbinePressureCurrentSteps, &SlotCarData::TurbinePressures},
    {&TurbineData::MaxVelocity, &SlotCarData::TurbineVelocityCurrentSteps, &SlotCarData::TurbineVelocities},
    {&TurbineData::Antilag, &SlotCarData::TurbineAntilagCurrentSteps, &SlotCarData::TurbineAntilags},
    {&TurbineData::AntilagThreshold, &SlotCarData::TurbineAntilagThresholdCurrentSteps,
     &SlotCarData::TurbineAntilagThresholds},
};

float DefaultValue(const RecordRef<TurbineData>& turbine, const TurbineParameter& p) {
    if (!turbine) return 0.0f;
    const auto& parameter = (*turbine).*p.parameter;
    return parameter ? parameter->Value : 0.0f;
}

}  // namespace

// For engine position 2 the outer lists need three entries, so a CurrentTurbineIndex of {0}
// becomes {0, -1, -1}, where -1 means that no turbine is selected.
void SlotCarData::EnsureTurbineEntries(size_t engineSlot) {
    const size_t size = engineSlot + 1;
    GrowTo(TurbinesBought, size, {});
    GrowTo(CurrentTurbineIndex, size, -1);
    for (const auto& p : kTurbineParameters) {
        GrowTo(this->*p.steps, size, {});
        GrowTo(this->*p.values, size, {});
    }
}

// Needs the outer entries to exist, as it indexes them unchecked. With turbines {0, 2} bought,
// steps {3, 1, 4} are cut to {3, 1}, and values {1.5} gain the default of swap 2 at position 1.
void SlotCarData::FitTurbineParameters(size_t engineSlot, const EngineData& engine) {
    const IntList& bought = TurbinesBought[engineSlot];
    for (const auto& p : kTurbineParameters) {
        IntList& steps = (this->*p.steps)[engineSlot];
        FloatList& values = (this->*p.values)[engineSlot];
        steps.resize(bought.size(), 0);
        if (values.size() > bought.size()) values.resize(bought.size());
        // Missing values are added one at a time because each takes the default of its own
        // turbine, unlike the steps, which are all filled with 0.
        for (size_t t = values.size(); t < bought.size(); ++t) {
            const int32_t swap = bought[t];
            values.push_back(InRange(swap, engine.TurbineSwaps) ? DefaultValue(engine.TurbineSwaps[swap], p) : 0.0f);
        }
    }
}

// Two lookups, both range checked: the position in EnginesBought gives a swap index, and that
// gives the engine in the car's catalogue list. Null when either fails.
RecordRef<EngineData> SlotCarData::BoughtEngine(int32_t engineSlot) const {
    if (!Car || !InRange(engineSlot, EnginesBought)) return nullptr;
    const int32_t swap = EnginesBought[engineSlot];
    return InRange(swap, Car->EngineSwaps) ? Car->EngineSwaps[swap] : nullptr;
}

bool SlotCarData::AddTurbine(int32_t engineSlot, int32_t turbineSwapIndex, bool select, bool save) {
    if (!Car) {
        engine::Log::Error("QvxSlotCarData.AddTurbine: _Car is null.");
        return false;
    }
    const RecordRef<EngineData> engine = BoughtEngine(engineSlot);
    if (!engine) {
        engine::Log::Error("QvxSlotCarData.AddTurbine: engineSwapIndex is out of bounds.");
        return false;
    }
    if (!InRange(turbineSwapIndex, engine->TurbineSwaps)) {
        engine::Log::Error("QvxSlotCarData.AddTurbine: turbineSwapIndex is out of bounds.");
        return false;
    }
    const size_t e = static_cast<size_t>(engineSlot);
    // The lists are evened out before the purchase is appended. If a value list were one entry
    // short, the new turbine's value would otherwise land at the position of the turbine before
    // it.
    EnsureTurbineEntries(e);
    FitTurbineParameters(e, *engine);
    TurbinesBought[e].push_back(turbineSwapIndex);
    for (const auto& p : kTurbineParameters) {
        (this->*p.steps)[e].push_back(0);
        (this->*p.values)[e].push_back(DefaultValue(engine->TurbineSwaps[turbineSwapIndex], p));
    }
    // The selection is a position among the bought turbines, not a swap index: the third purchase
    // is selected as 2.
    if (select) CurrentTurbineIndex[e] = static_cast<int32_t>(TurbinesBought[e].size()) - 1;
    // A failed save does not undo the purchase in memory.
    if (!save || SaveTurbineLists()) return true;
    engine::Log::Error("QvxSlotCarData.AddTurbine: lists not saved.");
    return false;
}

// Requires EnsureTurbineEntries to have run for this engine. The first test guards the second,
// which reads bought[selected].
bool SlotCarData::IsTurbineSelectionValid(size_t engineSlot, const EngineData& engine) const {
    const int32_t selected = CurrentTurbineIndex[engineSlot];
    const IntList& bought = TurbinesBought[engineSlot];
    return InRange(selected, bought) && InRange(bought[selected], engine.TurbineSwaps);
}

std::string SlotCarData::TurbineFailure(const char* what, int32_t engineSlot) const {
    return engine::Format("{0}{1}/{2}", what, Key, engineSlot);
}

void SlotCarData::RepairTurbineSelection(int32_t engineSlot) {
    const RecordRef<EngineData> engine = BoughtEngine(engineSlot);
    if (!engine) throw std::runtime_error(TurbineFailure("Cannot restore default turbine for ", engineSlot));
    const size_t e = static_cast<size_t>(engineSlot);
    // Taken before the entries are created and fitted, so that those repairs count as changes too.
    const auto before = TurbineListsSnapshot();
    EnsureTurbineEntries(e);
    FitTurbineParameters(e, *engine);
    if (!IsTurbineSelectionValid(e, *engine)) {
        const int32_t defaultTurbine = engine->TurbineDefaultIndex;
        if (!InRange(defaultTurbine, engine->TurbineSwaps)) {
            CurrentTurbineIndex[e] = -1;  // an engine without a turbine of its own runs without one
        } else {
            const IntList& bought = TurbinesBought[e];
            // A default turbine already bought is selected where it stands, which keeps its
            // tuning. With {3, 1} bought and default 1, position 1 is selected. Otherwise it is
            // bought without saving, since the end of the method saves everything once.
            const auto it = std::find(bought.begin(), bought.end(), defaultTurbine);
            if (it != bought.end()) {
                CurrentTurbineIndex[e] = static_cast<int32_t>(it - bought.begin());
            } else if (!AddTurbine(engineSlot, defaultTurbine, true, false)) {
                throw std::runtime_error(TurbineFailure("Cannot restore default turbine for ", engineSlot));
            }
        }
    }
    // Comparing whole snapshots avoids a write when nothing changed, as on a repeated call for an
    // engine already set to -1. If the save fails, the repaired lists remain in memory.
    if (before != TurbineListsSnapshot() && !SaveTurbineLists()) {
        throw std::runtime_error(TurbineFailure("Cannot save repaired turbine selection for ", engineSlot));
    }
}

std::tuple<IntList2D, IntList, IntList2D, IntList2D, IntList2D, IntList2D, FloatList2D, FloatList2D, FloatList2D,
           FloatList2D>
SlotCarData::TurbineListsSnapshot() const {
    return {TurbinesBought,           CurrentTurbineIndex,   TurbinePressureCurrentSteps,
            TurbineVelocityCurrentSteps, TurbineAntilagCurrentSteps, TurbineAntilagThresholdCurrentSteps,
            TurbinePressures,         TurbineVelocities,     TurbineAntilags,
            TurbineAntilagThresholds};
}

// Each save is attempted even after an earlier one failed, because &= evaluates its right side
// regardless.
bool SlotCarData::SaveTurbineLists() {
    bool ok = SaveTurbinesBought();
    ok &= SaveCurrentTurbineIndex();
    ok &= SaveTurbinePressureCurrentSteps();
    ok &= SaveTurbineVelocityCurrentSteps();
    ok &= SaveTurbineAntilagCurrentSteps();
    ok &= SaveTurbineAntilagThresholdCurrentSteps();
    ok &= SaveTurbinePressures();
    ok &= SaveTurbineVelocities();
    ok &= SaveTurbineAntilags();
    ok &= SaveTurbineAntilagThresholds();
    return ok;
}

bool SlotCarData::InstallTransmission(int32_t boughtIndex) {
    if (!InRange(boughtIndex, TransmissionsBought)) {
        engine::Log::Error(
            engine::Format("QvxSlotCarData.InstallTransmission: bought index is out of bounds: {0}", boughtIndex));
        return false;
    }
    // Kept in a local because the index must still name the old transmission while its brake
    // tuning is copied.
    const int32_t current = currentTransmissionIndex_;
    // Copies one entry inside a list: going from transmission 0 to 1 turns steps {4, 0} into {4,
    // 4}. A list too short for either position is left as it is.
    auto carry = [&](auto& list) {
        if (InRange(current, list) && InRange(boughtIndex, list)) list[boughtIndex] = list[current];
    };
    // Steps and values are carried together so that each step still belongs to its tuned value.
    carry(TransmissionMaxBrakeTorqueCurrentSteps);
    carry(BrakeTorqueFrontPercentCurrentSteps);
    carry(TransmissionMaxBrakeTorques);
    carry(BrakeTorqueFrontPercents);
    bool ok = SaveTransmissionMaxBrakeTorqueCurrentSteps();
    ok &= SaveBrakeTorqueFrontPercentCurrentSteps();
    ok &= SaveTransmissionMaxBrakeTorques();
    ok &= SaveBrakeTorqueFrontPercents();
    // Switching comes last but does not depend on the saves above, so the transmission becomes
    // current even if one of them failed.
    ok &= SetCurrentTransmissionIndex(boughtIndex);
    return ok;
}

}  // namespace zephrin
