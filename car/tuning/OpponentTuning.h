/*
 * Holds one opponent's part indices and tuned values as a plain record, together with the walk
 * that ties it to its stored form. ForEachField hands a visitor each field's name, a reference
 * and, for floats, the lowest accepted value, so reading, writing and checking can share one
 * order. The walk itself checks nothing: enforcing the minimum is up to the visitor. Declaration
 * order, the walk and the stored sizes describe the same layout and have to change together.
 */
#pragma once

#include <cstdint>
#include <limits>

namespace zephrin {

/// A prepared opponent's tuning: the swap index of each part and its tuned values. Stored as 42
/// little-endian fields in declaration order (168 bytes; the older form ends 4 bytes early, without
/// `bodyDownForceRear`).
struct OpponentTuning {
    int32_t engineSwapIndex = 0;
    // The zero default lies below the minimum that ForEachField gives for this field, as it does
    // for the mass, wheel depths, diameters and multipliers. A default-built record is therefore a
    // blank to fill, not a valid tuning.
    float engineCut = 0.0f;
    float engineTorqueLow = 0.0f;
    float engineTorqueMedium = 0.0f;
    float engineTorqueHigh = 0.0f;
    /// -1: no turbine.
    int32_t turbineSwapIndex = -1;
    float turbineMaxPressure = 0.0f;
    float turbineMaxVelocity = 0.0f;
    float turbineAntilag = 0.0f;
    float turbineAntilagThreshold = 0.0f;
    int32_t bodySwapIndex = 0;
    float bodyMass = 0.0f;
    float bodyDownForce = 0.0f;
    float bodyComVert = 0.0f;
    int32_t transmissionSwapIndex = 0;
    /// Differential ratio.
    float transmissionGearRide = 0.0f;
    float transmissionGearShiftDelay = 0.0f;
    int32_t suspensionSwapIndex = 0;
    // Stored after the suspension index although its name groups it with the transmission; moving
    // it up would shift the fields between.
    float transmissionMaxBrakeTorques = 0.0f;
    float suspMaxHelperAngle = 0.0f;
    float suspAntiRollForceFront = 0.0f;
    float suspAntiRollForceBack = 0.0f;
    float suspensionDistanceFront = 0.0f;
    float suspensionDistanceBack = 0.0f;
    float suspSpringsFront = 0.0f;
    float suspSpringsBack = 0.0f;
    float suspDampingFront = 0.0f;
    float suspDampingBack = 0.0f;
    int32_t wheelSwapIndex = 0;
    float wheelCenterFront = 0.0f;
    float wheelCenterBack = 0.0f;
    float wheelCamberAngleFront = 0.0f;
    float wheelCamberAngleBack = 0.0f;
    float wheelDepthFront = 0.0f;
    float wheelDepthBack = 0.0f;
    float wheelDiameterFront = 0.0f;
    float wheelDiameterBack = 0.0f;
    float wheelMultiplierFront = 0.0f;
    float wheelMultiplierBack = 0.0f;
    float wheelAckermann = 0.0f;
    /// Front share of the brake torque, percent.
    float brakeTorqueFrontPercent = 0.0f;
    // Has to stay last: the older form is the same record cut off before it, 168 - 4 = 164 bytes.
    // A reader that skips it for such a record leaves this 8 in a fresh struct.
    float bodyDownForceRear = 8.0f;

    // 6 integers and 36 floats of 4 bytes each: 42 * 4 = 168.
    static constexpr int32_t kStoredSize = 168;
    /// The older stored form, without `bodyDownForceRear`.
    static constexpr int32_t kOlderStoredSize = 164;
    /// Minimum of a float that only has to be finite.
    static constexpr float kAnyFinite = -std::numeric_limits<float>::infinity();

    /// Calls visit(name, int32_t&) or visit(name, float&, lowest accepted value) on every field in
    /// stored order.
    template <class Tuning, class Visit>
    static void ForEachField(Tuning& t, Visit&& visit) {
        // Stands for "greater than zero" in a test of the form value >= minimum: 0 fails, 0.001
        // passes.
        constexpr float kPositive = 0.0001f;
        visit("engineSwapIndex", t.engineSwapIndex);
        visit("engineCut", t.engineCut, kPositive);
        // With minus infinity as the minimum every number passes, even an infinite one, so the
        // visitor needs a finiteness test of its own.
        visit("engineTorqueLow", t.engineTorqueLow, kAnyFinite);
        visit("engineTorqueMedium", t.engineTorqueMedium, kAnyFinite);
        visit("engineTorqueHigh", t.engineTorqueHigh, kAnyFinite);
        // Integers come without a minimum, so -1 for no turbine gets through this walk.
        visit("turbineSwapIndex", t.turbineSwapIndex);
        visit("turbineMaxPressure", t.turbineMaxPressure, kAnyFinite);
        visit("turbineMaxVelocity", t.turbineMaxVelocity, kAnyFinite);
        visit("turbineAntilag", t.turbineAntilag, kAnyFinite);
        visit("turbineAntilagThreshold", t.turbineAntilagThreshold, kAnyFinite);
        visit("bodySwapIndex", t.bodySwapIndex);
        visit("bodyMass", t.bodyMass, kPositive);
        visit("bodyDownForce", t.bodyDownForce, kAnyFinite);
        visit("bodyComVert", t.bodyComVert, kAnyFinite);
        visit("transmissionSwapIndex", t.transmissionSwapIndex);
        visit("transmissionGearRide", t.transmissionGearRide, kAnyFinite);
        visit("transmissionGearShiftDelay", t.transmissionGearShiftDelay, kAnyFinite);
        visit("suspensionSwapIndex", t.suspensionSwapIndex);
        // Zero is accepted here and for the suspension distances, springs and dampers; negative
        // values are not.
        visit("transmissionMaxBrakeTorques", t.transmissionMaxBrakeTorques, 0.0f);
        visit("suspMaxHelperAngle", t.suspMaxHelperAngle, kAnyFinite);
        visit("suspAntiRollForceFront", t.suspAntiRollForceFront, kAnyFinite);
        visit("suspAntiRollForceBack", t.suspAntiRollForceBack, kAnyFinite);
        visit("suspensionDistanceFront", t.suspensionDistanceFront, 0.0f);
        visit("suspensionDistanceBack", t.suspensionDistanceBack, 0.0f);
        visit("suspSpringsFront", t.suspSpringsFront, 0.0f);
        visit("suspSpringsBack", t.suspSpringsBack, 0.0f);
        visit("suspDampingFront", t.suspDampingFront, 0.0f);
        visit("suspDampingBack", t.suspDampingBack, 0.0f);
        visit("wheelSwapIndex", t.wheelSwapIndex);
        visit("wheelCenterFront", t.wheelCenterFront, kAnyFinite);
        visit("wheelCenterBack", t.wheelCenterBack, kAnyFinite);
        visit("wheelCamberAngleFront", t.wheelCamberAngleFront, kAnyFinite);
        visit("wheelCamberAngleBack", t.wheelCamberAngleBack, kAnyFinite);
        visit("wheelDepthFront", t.wheelDepthFront, kPositive);
        visit("wheelDepthBack", t.wheelDepthBack, kPositive);
        visit("wheelDiameterFront", t.wheelDiameterFront, kPositive);
        visit("wheelDiameterBack", t.wheelDiameterBack, kPositive);
        visit("wheelMultiplierFront", t.wheelMultiplierFront, kPositive);
        visit("wheelMultiplierBack", t.wheelMultiplierBack, kPositive);
        visit("wheelAckermann", t.wheelAckermann, kAnyFinite);
        visit("brakeTorqueFrontPercent", t.brakeTorqueFrontPercent, kAnyFinite);
        visit("bodyDownForceRear", t.bodyDownForceRear, kAnyFinite);
    }

    // Compares field by field as numbers: a record holding a NaN is unequal even to itself, and
    // 0.0 equals -0.0.
    friend bool operator==(const OpponentTuning&, const OpponentTuning&) = default;
};

}  // namespace zephrin
