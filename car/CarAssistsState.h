#pragma once

#include "engine/math/Vector3.h"

namespace zephrin {

/// The inertia tensor and the driver assists (ABS, traction and stability control).
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarAssistsState {
    // ==== Inertia tensor and driver assists =====================================================
    /// Inertia tensor used when ManualInertiaTensor, kg m^2.
    engine::Vector3 tensor;
    bool ABS = true;
    bool TCS = true;
    bool ESP = true;
    bool ABSAct = false;
    bool TCSAct = false;
    bool ESPAct = false;
    float ABSThreshold = 0.14f;
    float absMinimumSpeedKmh = 5.0f;
    float absSlipHysteresis = 0.03f;
    float absPressureReleaseRate = 15.0f;
    float absPressureApplyRate = 5.0f;
    bool absUseLoadSensitiveTorqueLimit = true;
    float absGripTorqueMultiplier = 1.05f;
    float absPressureFrontLeft = 1.0f;
    float absPressureFrontRight = 1.0f;
    float absPressureRearLeft = 1.0f;
    float absPressureRearRight = 1.0f;
    float TCSThreshold = 0.01f;
    float TCSStrength = 1.0f;
    float ESPThreshold = 0.25f;
    float ESPStrength = 0.5f;
};

}  // namespace zephrin
