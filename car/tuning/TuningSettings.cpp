/*
 * Works out the peak figures of one engine swap and builds the packaged set of curves and sounds.
 * The calculation starts from the engine's catalogue record, replaces those values with the slot's
 * own when the engine is bought, turns the turbine into a boost factor and hands the result to a
 * GearRatio. The settings object is only read there, but the slot can change, since a bought
 * engine's turbine selection is repaired before it is used.
 */
#include "car/tuning/TuningSettings.h"

#include "car/GearRatio.h"
#include "data/gamedata/SlotCarData.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace zephrin {
namespace {

// A reference that is not set counts as 0 rather than being dereferenced.
float ValueOf(const RecordRef<TuningParameterData>& parameter) { return parameter ? parameter->Value : 0.0f; }

// Gives null for a negative index or one past the end, so callers test a pointer instead of the
// range. The pointer leads into the list and dies if the list reallocates.
template <typename T>
const T* Optional(const std::vector<T>& list, int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

}  // namespace

EnginePowerFigures TuningSettings::ComputeEnginePower(SlotCarData& slot, int32_t engineSwapIndex,
                                                       float torqueMultiplier) const {
    if (!slot.Car) throw std::invalid_argument("TuningSettings.ComputeEnginePower: slot has no car.");
    const auto* engineRef = Optional(slot.Car->EngineSwaps, engineSwapIndex);
    // The first test catches an index outside the list, the second an entry in range that refers
    // to no engine.
    if (!engineRef || !*engineRef) {
        throw std::out_of_range("TuningSettings.ComputeEnginePower: engine " + std::to_string(engineSwapIndex) +
                                " is not in the car's list.");
    }
    const EngineData& engine = **engineRef;
    float cut = ValueOf(engine.Cut);
    float low = ValueOf(engine.TorqueLow);
    float medium = ValueOf(engine.TorqueMedium);
    float high = ValueOf(engine.TorqueHigh);
    float boost = 1.0f;

    // The place in EnginesBought, not the swap index, selects the slot's parallel lists: with {0,
    // 3} bought, swap 3 gives position 1 and so EngineCuts[1].
    const auto bought = std::find(slot.EnginesBought.begin(), slot.EnginesBought.end(), engineSwapIndex);
    if (bought != slot.EnginesBought.end()) {
        const auto position = static_cast<int32_t>(bought - slot.EnginesBought.begin());
        slot.RepairTurbineSelection(position);
        const auto p = static_cast<std::size_t>(position);
        cut = slot.EngineCuts.at(p);
        low = slot.EngineTorquesLow.at(p);
        medium = slot.EngineTorquesMedium.at(p);
        high = slot.EngineTorquesHigh.at(p);
        const int32_t* selected = Optional(slot.CurrentTurbineIndex, position);
        // The selection is resolved in two steps: it picks an entry of the slot's bought turbines,
        // and that entry is an index into the engine's TurbineSwaps. A negative selection leaves
        // the boost at 1.
        if (selected && *selected >= 0) {
            const auto t = static_cast<std::size_t>(*selected);
            const auto* turbine = Optional(engine.TurbineSwaps, slot.TurbinesBought.at(p).at(t));
            // A Power of 0.4 at pressure 0.5 gives a boost of 1.2.
            if (turbine && *turbine) boost = 1.0f + (*turbine)->Power * slot.TurbinePressures.at(p).at(t);
        }
    } else if (const auto* turbine = Optional(engine.TurbineSwaps, engine.TurbineDefaultIndex); turbine && *turbine) {
        // An engine that is not bought has no pressure setting, so its default turbine counts at
        // maximum pressure.
        boost = 1.0f + (*turbine)->Power * ValueOf((*turbine)->MaxPressure);
    }

    GearRatio gears;
    if (const auto* curve = Optional(engineTorqueCurves, engine.TorqueCurveIndex)) gears.SetTorqueCurve(*curve);
    std::vector<float> power;
    std::vector<float> torque;
    // The multiplier scales the three torques but neither the cut nor the boost. The two filled
    // vectors are dropped, as just the peaks are returned.
    const auto [maxPower, maxTorque] = gears.BuildPowerAndTorqueCurves(
        cut, boost, low * torqueMultiplier, medium * torqueMultiplier, high * torqueMultiplier,
        TorqueBlendWindows::Around(engine.TorqueMediumRPM, engine.TorqueHighRPM), power, torque);
    return {maxPower, maxTorque, cut};
}

TuningSettings TuningSettings::Packaged() {
    TuningSettings settings;
    // Torque over rpm / 10000: an even street engine, a peaky high-revving one and a low-down torquey one.
    settings.engineTorqueCurves = {
        engine::AnimationCurve{{0.0f, 0.55f}, {0.25f, 0.85f}, {0.45f, 1.0f}, {0.7f, 0.92f}, {1.0f, 0.6f}},
        engine::AnimationCurve{{0.0f, 0.4f}, {0.3f, 0.7f}, {0.6f, 1.0f}, {0.8f, 0.95f}, {1.0f, 0.7f}},
        engine::AnimationCurve{{0.0f, 0.7f}, {0.2f, 1.0f}, {0.4f, 0.95f}, {0.7f, 0.75f}, {1.0f, 0.45f}},
    };
    settings.engineSpeedCurve = engine::AnimationCurve{{0.0f, 1.0f}, {1.0f, 1.0f}};
    // The engine loops come with each car's own sounds; these are shared by the parts of every car.
    settings.transmissionWhineClips = {engine::AudioClip::Create("TransmissionWhineStraightCut", 2.0f)};
    settings.turbineClips = {engine::AudioClip::Create("TurbineSpool", 1.5f)};
    settings.turbineBlowOffClips = {engine::AudioClip::Create("TurbineBlowOff", 0.8f)};
    settings.turbineAntilagClips = {engine::AudioClip::Create("TurbineAntilagPops", 2.4f)};
    return settings;
}

}  // namespace zephrin
