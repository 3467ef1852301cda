/*
 * Gathers the current slot's tuning into one GhostTuning value. It starts from a
 * default-constructed record, then overwrites the fields part by part: engine and turbine as swap
 * indices, then body, transmission, suspension and wheels as tuned numbers. TunedValue makes the
 * choice for each number, and the Current methods of PlayerData supply the installed parts.
 * Nothing in the slot or the parts is changed.
 */
#include "data/gamedata/PlayerData.h"

namespace zephrin {

namespace {

// The unnamed namespace keeps this helper local to its source file, so it does not clash with the
// one of the same name in PlayerData.cpp.
template <typename T>
bool InRange(int64_t index, const std::vector<T>& list) {
    return index >= 0 && index < static_cast<int64_t>(list.size());
}

/// The slot's tuned value of the installed part, else the part's untuned value, else `fallback`.
template <typename Part>
float TunedValue(const FloatList& values, int32_t current, const RecordRef<Part>& part,
                 RecordRef<TuningParameterData> Part::*parameter, float fallback) {
    // The lists run parallel to the bought parts, so the index is the current bought index and not
    // the swap index. With values {1200, 1100} and current = 1 the result is 1100; with {1200} the
    // index is out of range and the part's own Value is used. A stored 0 counts as a real value.
    if (InRange(current, values)) return values[static_cast<size_t>(current)];
    if (part && (*part).*parameter) return ((*part).*parameter)->Value;
    return fallback;
}

}  // namespace

GhostTuning PlayerData::GetCurrentGhostTuning() const {
    GhostTuning tuning;
    const RecordRef<SlotCarData> slot = CurrentSlot();
    // Without a current slot the caller gets the record's defaults, not an error.
    if (!slot) return tuning;
    const SlotCarData& s = *slot;

    // A negative swap index leaves the field at its default.
    if (const int32_t engine = s.CurrentEngineSwapIndex(); engine >= 0) tuning.engineSwapIndex = engine;
    // CurrentTurbineData being non-null proves that the selection lies within the engine's bought
    // list, which is why the inner index below is used without a check. Dropping that call would
    // allow an out-of-range read.
    if (const int32_t e = s.CurrentEngineIndex(); CurrentTurbineData() && InRange(e, s.TurbinesBought) &&
                                                   InRange(e, s.CurrentTurbineIndex)) {
        // What is stored is the position in the engine's TurbineSwaps, not the position among
        // bought turbines: with {0, 3} bought and entry 1 selected, it is 3.
        tuning.turbineSwapIndex = s.TurbinesBought[static_cast<size_t>(e)]
                                                  [static_cast<size_t>(s.CurrentTurbineIndex[static_cast<size_t>(e)])];
    }

    // The part may be null here; TunedValue then skips it. Passing each field as its own fallback
    // works because the argument is read before the assignment, so the default survives when
    // neither source has a value.
    const auto body = CurrentBodyData();
    const int32_t b = s.CurrentBodyIndex();
    tuning.bodyMasses = TunedValue(s.BodyMasses, b, body, &BodyData::Mass, tuning.bodyMasses);
    tuning.bodyDownForce = TunedValue(s.BodyDownForces, b, body, &BodyData::DownForce, tuning.bodyDownForce);
    tuning.bodyComVerts = TunedValue(s.BodyComVerts, b, body, &BodyData::ComVert, tuning.bodyComVerts);
    tuning.bodyDownForceRear =
        TunedValue(s.BodyDownForcesRear, b, body, &BodyData::DownForceRear, tuning.bodyDownForceRear);

    // Both brake values use the transmission's index, because the brake parameters belong to
    // TransmissionData.
    const auto transmission = CurrentTransmissionData();
    const int32_t t = s.CurrentTransmissionIndex();
    tuning.transmissionMaxBrakeTorques = TunedValue(s.TransmissionMaxBrakeTorques, t, transmission,
                                                    &TransmissionData::MaximumBrakeTorque,
                                                    tuning.transmissionMaxBrakeTorques);
    tuning.brakeTorqueFrontPercent = TunedValue(s.BrakeTorqueFrontPercents, t, transmission,
                                                &TransmissionData::BrakeTorqueFrontPercent,
                                                tuning.brakeTorqueFrontPercent);

    // Each call pairs a slot list with the matching part field and target. All of them share the
    // same types, so a front and back mix-up compiles and shows only as wrong tuning.
    const auto suspension = CurrentSuspensionData();
    const int32_t u = s.CurrentSuspensionIndex();
    tuning.suspMaxHelperAngles = TunedValue(s.SuspMaxHelperAngles, u, suspension,
                                            &SuspensionData::MaximumHelperAngle, tuning.suspMaxHelperAngles);
    tuning.suspAntiRollForceFronts = TunedValue(s.SuspAntiRollForceFronts, u, suspension,
                                                &SuspensionData::AntiRollForceFront, tuning.suspAntiRollForceFronts);
    tuning.suspAntiRollForceBacks = TunedValue(s.SuspAntiRollForceBacks, u, suspension,
                                               &SuspensionData::AntiRollForceBack, tuning.suspAntiRollForceBacks);
    tuning.suspensionDistanceFront = TunedValue(s.SuspDistanceFronts, u, suspension, &SuspensionData::DistanceFront,
                                                tuning.suspensionDistanceFront);
    tuning.suspensionDistanceBack = TunedValue(s.SuspDistanceBacks, u, suspension, &SuspensionData::DistanceBack,
                                               tuning.suspensionDistanceBack);
    tuning.suspSpringsFronts =
        TunedValue(s.SuspSpringsFronts, u, suspension, &SuspensionData::SpringsFront, tuning.suspSpringsFronts);
    tuning.suspSpringsBacks =
        TunedValue(s.SuspSpringsBacks, u, suspension, &SuspensionData::SpringsBack, tuning.suspSpringsBacks);
    tuning.suspDampingFronts =
        TunedValue(s.SuspDampingFronts, u, suspension, &SuspensionData::DampingFront, tuning.suspDampingFronts);
    tuning.suspDampingBacks =
        TunedValue(s.SuspDampingBacks, u, suspension, &SuspensionData::DampingBack, tuning.suspDampingBacks);

    // Wheel lists are indexed by the current wheel alone; front and back are separate lists, not
    // neighbouring entries of one.
    const auto wheel = CurrentWheelData();
    const int32_t w = s.CurrentWheelIndex();
    tuning.wheelCenterFront = TunedValue(s.WheelCenterFronts, w, wheel, &WheelData::CenterFront, tuning.wheelCenterFront);
    tuning.wheelCenterBack = TunedValue(s.WheelCenterBacks, w, wheel, &WheelData::CenterBack, tuning.wheelCenterBack);
    tuning.wheelCamberAngleFront = TunedValue(s.WheelCamberAngleFronts, w, wheel, &WheelData::CamberAngleFront,
                                              tuning.wheelCamberAngleFront);
    tuning.wheelCamberAngleBack = TunedValue(s.WheelCamberAngleBacks, w, wheel, &WheelData::CamberAngleBack,
                                             tuning.wheelCamberAngleBack);
    tuning.wheelDepthFront = TunedValue(s.WheelDepthFronts, w, wheel, &WheelData::DepthFront, tuning.wheelDepthFront);
    tuning.wheelDepthBack = TunedValue(s.WheelDepthBacks, w, wheel, &WheelData::DepthBack, tuning.wheelDepthBack);
    tuning.wheelDiameterFront =
        TunedValue(s.WheelDiameterFronts, w, wheel, &WheelData::DiameterFront, tuning.wheelDiameterFront);
    tuning.wheelDiameterBack =
        TunedValue(s.WheelDiameterBacks, w, wheel, &WheelData::DiameterBack, tuning.wheelDiameterBack);
    tuning.wheelMultiplierFronts =
        TunedValue(s.WheelMultiplierFronts, w, wheel, &WheelData::MultiplierFront, tuning.wheelMultiplierFronts);
    tuning.wheelMultiplierBacks =
        TunedValue(s.WheelMultiplierBacks, w, wheel, &WheelData::MultiplierBack, tuning.wheelMultiplierBacks);
    return tuning;
}

}  // namespace zephrin
