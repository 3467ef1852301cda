#pragma once

#include "car/drivetrain/DrivelineLossEstimator.h"
#include "car/drivetrain/Drivetrain.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace zephrin {

/// Speed, brakes and the gearbox: automatic and drift gear modes, the driveline-loss estimator, gear
/// changes with their throttle blip, the clutch kick and the launch. The estimator's own state is a
/// base, so the estimator steps the car's fields in place.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarGearboxState : DrivelineLossState {
    // ==== Down force, speed, brakes and gears ===================================================
    float downForce = 25.0f;
    float downForceRear = 25.0f;
    float speed = 0.0f;
    /// Maximum brake torque, N m.
    float brake = 4000.0f;
    float maxspeed = 220.0f;
    /// Per gear: km/h at EngineCut.
    std::vector<float> gearSpeed;
    float brakeTorqueFrontPercent = 0.7f;
    float brakeTorqueRearPercent = 0.3f;
    /// s.
    float handbrakeApplyTime = 0.12f;
    float handbrakeApplication = 0.0f;
    /// Forward gear index 0..topGear (0 while in reverse).
    int32_t currentGear = 0;
    int32_t totalGears = 6;
    int32_t topGear = 5;
    /// s.
    float gearShiftingDelay = 0.35f;
    bool changingGear = false;
    bool reverseGear = false;
    /// -1 = reverse.
    int32_t requestedGear = 0;
    float automaticUpshiftGearSpeedRatio = 0.79f;
    float automaticDownshiftGearSpeedRatio = 0.73f;
    float automaticDownshiftLockAfterUpshiftTime = 0.25f;
    float lastUpshiftTime = -1000.0f;
    float automaticDriftUpshiftGearSpeedRatio = 0.62f;
    float automaticDriftDownshiftGearSpeedRatio = 0.48f;
    float automaticDriftDownshiftConfirmationTime = 0.3f;
    float automaticDriftExitGraceTime = 0.25f;
    float driftDownshiftTimer = 0.0f;
    float driftExitTime = -1000.0f;

    // ==== Drift gear mode and driveline-loss estimator ==========================================
    bool driftGearMode = false;
    float driftDetectTimer = 0.0f;
    float lastDriftDetectedTime = -1000.0f;
    /// Kept between steps so that sampling the wheels allocates nothing per step.
    std::vector<DrivenWheelSample> drivenWheelScratch;
    std::vector<LossWheelSample> lossWheelScratch;

    // ==== Gear change and throttle blip =========================================================
    float shiftBlipRpmForFullThrottle = 1500.0f;
    float shiftBlipMaxThrottle = 1.0f;
    float shiftBlipMinimumThrottle = 0.65f;
    float shiftBlipRpmTolerance = 75.0f;
    float shiftBlipRiseRate = 12.0f;
    float shiftBlipFallRate = 18.0f;
    float shiftBlipInertiaLimitMultiplier = 2.5f;
    float shiftClutchTorqueMultiplier = 0.35f;
    float shiftFinalClutchTorqueMultiplier = 1.0f;
    float shiftClutchCloseDurationRatio = 0.55f;
    float shiftClutchTailDurationRatio = 0.2f;
    float clutchLockRpmTolerance = 250.0f;
    float shiftTargetRpm = 0.0f;
    float shiftThrottleBlip = 0.0f;
    float shiftStartTime = 0.0f;
    float shiftDuration = 0.0f;
    int32_t shiftFromGear = 0;
    int32_t shiftTargetGear = 0;
    bool shiftTargetReverse = false;
    bool shiftInProgress = false;
    bool shiftIsDownshift = false;
    bool shiftClutchTailActive = false;
    float shiftClutchTailStart = 0.0f;
    float shiftClutchTailDuration = 0.0f;
    float shiftClutchTailTorqueMultiplier = 1.0f;

    // ==== Clutch kick and launch ================================================================
    bool useHandbrakeClutchKick = true;
    float clutchKickEngagementTime = 0.05f;
    float clutchKickTorqueMultiplier = 2.25f;
    float clutchKickLockRpmTolerance = 100.0f;
    float clutchKickMaxSlipTimeMultiplier = 2.5f;
    bool useHandbrakeLaunchClutchDump = true;
    float launchClutchDumpMinimumThrottle = 0.35f;
    float clutchKickReactionTorque = 0.0f;
    float clutchKickWheelTorque = 0.0f;
    bool clutchKickActive = false;
    bool clutchKickArmed = false;
    bool launchClutchDumpActive = false;
    float clutchKickStartTime = 0.0f;
    float clutchKickCooldownUntil = 0.0f;
    bool autoGenerateGearCurves = true;
    bool autoGenerateTargetSpeedsForChangingGear = true;
};

}  // namespace zephrin
