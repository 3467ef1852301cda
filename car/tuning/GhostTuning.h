#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace zephrin {

/// The tuning snapshot a recording carries, so that a ghost or replayed car drives with the parts
/// it raced with. Stored as 108 little-endian bytes in this field order (see TuningExtensions).
struct GhostTuning {
    int32_t engineSwapIndex = 0;
    float bodyMasses = 0.0f;
    float bodyDownForce = 0.0f;
    float bodyComVerts = 0.0f;
    float transmissionMaxBrakeTorques = 0.0f;
    float suspMaxHelperAngles = 0.0f;
    float suspAntiRollForceFronts = 0.0f;
    float suspAntiRollForceBacks = 0.0f;
    float suspensionDistanceFront = 0.0f;
    float suspensionDistanceBack = 0.0f;
    float suspSpringsFronts = 0.0f;
    float suspSpringsBacks = 0.0f;
    float suspDampingFronts = 0.0f;
    float suspDampingBacks = 0.0f;
    float wheelCenterFront = 0.0f;
    float wheelCenterBack = 0.0f;
    float wheelCamberAngleFront = 0.0f;
    float wheelCamberAngleBack = 0.0f;
    float wheelDepthFront = 0.0f;
    float wheelDepthBack = 0.0f;
    float wheelDiameterFront = 0.0f;
    float wheelDiameterBack = 0.0f;
    float wheelMultiplierFronts = 0.0f;
    float wheelMultiplierBacks = 0.0f;
    /// -1: no turbine.
    int32_t turbineSwapIndex = -1;
    /// Front share of the brake torque, percent 0..100.
    float brakeTorqueFrontPercent = 0.0f;
    float bodyDownForceRear = 8.0f;

    /// Size of the stored record, bytes.
    static constexpr int32_t kStoredSize = 108;
    /// Size of the older record without `bodyDownForceRear`, bytes.
    static constexpr int32_t kFirstGroupSize = 104;

    /// Calls `visit` on fields 1-26 in stored order; `bodyDownForceRear` is apart, since older
    /// records end without it.
    template <class Tuning, class Visit>
    static void ForEachFirstGroupField(Tuning& tuning, Visit&& visit) {
        visit(tuning.engineSwapIndex);
        visit(tuning.bodyMasses);
        visit(tuning.bodyDownForce);
        visit(tuning.bodyComVerts);
        visit(tuning.transmissionMaxBrakeTorques);
        visit(tuning.suspMaxHelperAngles);
        visit(tuning.suspAntiRollForceFronts);
        visit(tuning.suspAntiRollForceBacks);
        visit(tuning.suspensionDistanceFront);
        visit(tuning.suspensionDistanceBack);
        visit(tuning.suspSpringsFronts);
        visit(tuning.suspSpringsBacks);
        visit(tuning.suspDampingFronts);
        visit(tuning.suspDampingBacks);
        visit(tuning.wheelCenterFront);
        visit(tuning.wheelCenterBack);
        visit(tuning.wheelCamberAngleFront);
        visit(tuning.wheelCamberAngleBack);
        visit(tuning.wheelDepthFront);
        visit(tuning.wheelDepthBack);
        visit(tuning.wheelDiameterFront);
        visit(tuning.wheelDiameterBack);
        visit(tuning.wheelMultiplierFronts);
        visit(tuning.wheelMultiplierBacks);
        visit(tuning.turbineSwapIndex);
        visit(tuning.brakeTorqueFrontPercent);
    }

    /// No float is NaN or infinite: a car built from such a record could not drive.
    bool IsFinite() const {
        bool finite = std::isfinite(bodyDownForceRear);
        ForEachFirstGroupField(*this, [&finite](const auto& field) {
            if constexpr (std::is_floating_point_v<std::remove_cvref_t<decltype(field)>>) {
                finite = finite && std::isfinite(field);
            }
        });
        return finite;
    }

    friend bool operator==(const GhostTuning&, const GhostTuning&) = default;
};

}  // namespace zephrin
