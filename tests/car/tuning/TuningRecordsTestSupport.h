/*
 * Supplies tests with one richly filled car slot and with its tuning layout as raw bytes or as
 * Base64 text. The slot is made of parallel lists: entry i of each list in a part's group belongs
 * to the i-th bought part, and a step list goes with each value list. A test usually passes the
 * slot to the byte helper and that result to the text helper. The functions are inline so that
 * several test files can include the header without duplicate definitions.
 */
#pragma once

#include "car/tuning/SlotTuningLayout.h"
#include "core/common/LittleEndianWriter.h"
#include "data/gamedata/GameDataListCodec.h"
#include "data/gamedata/SlotCarData.h"

#include <string>
#include <vector>

namespace zephrin::testing {

/// A slot with two bought engines (the second selected, holding two turbines of which the second
/// is selected) and one of every other part; every value is distinct so a misplaced read shows.
inline SlotCarData TunedSlot() {
    // Lists of one group must keep the same length. The engine lists have two entries each, so the
    // second engine is the one with cut 7600 at step 3 and low torque 255 at step 1.
    SlotCarData slot;
    slot.EnginesBought = {0, 2};
    slot.EngineCuts = {7000, 7600};
    slot.EngineCutCurrentSteps = {0, 3};
    slot.EngineTorquesLow = {180, 255};
    slot.EngineTorqueLowCurrentSteps = {0, 1};
    slot.EngineTorquesMedium = {220, 335};
    slot.EngineTorqueMediumCurrentSteps = {0, 1};
    slot.EngineTorquesHigh = {160, 285};
    slot.EngineTorqueHighCurrentSteps = {0, 1};
    slot.SetCurrentEngineIndex(1);
    // From here to the wheels each part is bought once, so each list holds a single entry.
    slot.TransmissionsBought = {1};
    slot.TransmissionDifferentialRatios = {3.9f};
    slot.TransmissionDifferentialRatioCurrentSteps = {2};
    slot.TransmissionGearShiftingDelays = {0.15f};
    slot.TransmissionGearShiftingDelayCurrentSteps = {0};
    slot.TransmissionMaxBrakeTorques = {1800};
    slot.TransmissionMaxBrakeTorqueCurrentSteps = {1};
    slot.BrakeTorqueFrontPercents = {65};
    slot.BrakeTorqueFrontPercentCurrentSteps = {0};
    slot.BodiesBought = {0};
    slot.BodyMasses = {1140};
    slot.BodyMassCurrentSteps = {1};
    slot.BodyDownForces = {30};
    slot.BodyDownForceCurrentSteps = {0};
    slot.BodyComVerts = {-5};
    slot.BodyComVertCurrentSteps = {0};
    slot.BodyDrags = {0.02f};
    slot.BodyDragCurrentSteps = {0};
    slot.SuspensionsBought = {0};
    // The value, list and step arrays are matched by index alone and must keep the same order and
    // the same nine entries. Index 3 puts 36000 into SuspSpringsFronts with step 3; index 7 puts
    // 5200 into SuspAntiRollForceFronts with step 7.
    const float suspension[] = {45, 0.21f, 0.22f, 36000, 34000, 4100, 3900, 5200, 4800};
    FloatList* suspensionLists[] = {&slot.SuspMaxHelperAngles, &slot.SuspDistanceFronts, &slot.SuspDistanceBacks,
                                    &slot.SuspSpringsFronts,   &slot.SuspSpringsBacks,   &slot.SuspDampingFronts,
                                    &slot.SuspDampingBacks,    &slot.SuspAntiRollForceFronts,
                                    &slot.SuspAntiRollForceBacks};
    IntList* suspensionSteps[] = {&slot.SuspMaxHelperAngleCurrentSteps, &slot.SuspDistanceFrontCurrentSteps,
                                  &slot.SuspDistanceBackCurrentSteps,   &slot.SuspSpringsFrontCurrentSteps,
                                  &slot.SuspSpringsBackCurrentSteps,    &slot.SuspDampingFrontCurrentSteps,
                                  &slot.SuspDampingBackCurrentSteps,    &slot.SuspAntiRollForceFrontCurrentSteps,
                                  &slot.SuspAntiRollForceBackCurrentSteps};
    // Using the index as the step gives every list its own step number, so two step lists read in
    // the wrong order differ as well.
    for (int i = 0; i < 9; ++i) {
        *suspensionLists[i] = {suspension[i]};
        *suspensionSteps[i] = {i};
    }
    slot.WheelsBought = {0};
    // Same scheme with eleven entries: index 2 puts -1.5 into WheelCamberAngleFronts with step 2,
    // and index 10 puts 0.9 into WheelAckermannFronts with step 10. A new wheel value needs an
    // entry in all three arrays and a higher loop bound.
    const float wheels[] = {0.02f, 0.03f, -1.5f, -1.0f, 1.1f, 1.2f, 1.05f, 1.08f, 1.01f, 1.02f, 0.9f};
    FloatList* wheelLists[] = {&slot.WheelCenterFronts,     &slot.WheelCenterBacks,     &slot.WheelCamberAngleFronts,
                               &slot.WheelCamberAngleBacks, &slot.WheelDepthFronts,     &slot.WheelDepthBacks,
                               &slot.WheelDiameterFronts,   &slot.WheelDiameterBacks,   &slot.WheelMultiplierFronts,
                               &slot.WheelMultiplierBacks,  &slot.WheelAckermannFronts};
    IntList* wheelSteps[] = {&slot.WheelCenterFrontCurrentSteps,     &slot.WheelCenterBackCurrentSteps,
                             &slot.WheelCamberAngleFrontCurrentSteps, &slot.WheelCamberAngleBackCurrentSteps,
                             &slot.WheelDepthFrontCurrentSteps,      &slot.WheelDepthBackCurrentSteps,
                             &slot.WheelDiameterFrontCurrentSteps,   &slot.WheelDiameterBackCurrentSteps,
                             &slot.WheelMultiplierFrontCurrentSteps, &slot.WheelMultiplierBackCurrentSteps,
                             &slot.WheelAckermannFrontCurrentSteps};
    for (int i = 0; i < 11; ++i) {
        *wheelLists[i] = {wheels[i]};
        *wheelSteps[i] = {i};
    }
    // Parallel to BodiesBought like the other body lists; 12 at step 2 cannot be mistaken for the
    // 30 at step 0 of BodyDownForces.
    slot.BodyDownForcesRear = {12};
    slot.BodyDownForceRearCurrentSteps = {2};
    // Turbine lists are nested: the outer index is the engine's place in EnginesBought, the inner
    // one the turbine's place within that engine. The first engine has none, which needs an empty
    // inner list to keep the outer length at two. TurbinePressures[1][1] is 1.3, at step 2.
    slot.TurbinesBought = {{}, {0, 1}};
    slot.TurbinePressures = {{}, {0.8f, 1.3f}};
    slot.TurbinePressureCurrentSteps = {{}, {0, 2}};
    slot.TurbineVelocities = {{}, {3.0f, 2.2f}};
    slot.TurbineVelocityCurrentSteps = {{}, {0, 1}};
    slot.TurbineAntilags = {{}, {0.0f, 1.5f}};
    slot.TurbineAntilagCurrentSteps = {{}, {0, 1}};
    slot.TurbineAntilagThresholds = {{}, {0.5f, 0.7f}};
    slot.TurbineAntilagThresholdCurrentSteps = {{}, {0, 1}};
    // One entry per engine: -1 for the engine without turbines, and 1 for the second turbine of
    // the second engine.
    slot.CurrentTurbineIndex = {-1, 1};
    return slot;
}

/// The slot in the tuning layout as raw bytes.
inline std::vector<uint8_t> LayoutBytes(const SlotCarData& slot, bool withTurbines) {
    // Built without a sink, the writer gathers everything in memory until TakeBytes hands it over.
    // The flag goes straight on to the layout, so one slot can give the bytes for either setting.
    LittleEndianWriter writer;
    SlotTuningLayout::Write(slot, writer, withTurbines);
    return writer.TakeBytes();
}

inline std::string Text(const std::vector<uint8_t>& bytes) { return GameDataListCodec::Base64Encode(bytes); }

}  // namespace zephrin::testing
