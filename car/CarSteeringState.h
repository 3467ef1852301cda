#pragma once

#include "data/settings/SettingsKeys.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace zephrin {

/// Steering: front suspension geometry and camber, the steering lock and its speed curve, anti-roll,
/// rear slip, slip steering and the drift yaw assist.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarSteeringState {
    // ==== Front suspension geometry and camber ==================================================
    bool useFrontSuspensionGeometry = false;
    float frontCasterAngle = 7.0f;
    float frontKingpinInclination = 8.0f;
    /// m.
    float frontScrubRadius = 0.03f;
    /// m.
    float frontMechanicalTrail = 0.02f;
    /// Degrees per metre of compression.
    float frontCamberGainPerMeter = 8.0f;
    float CacheCamberAngleFR = 0.0f;
    float CacheCamberAngleRR = 0.0f;
    engine::Vector3 frontLeftWheelCenter;
    engine::Vector3 frontRightWheelCenter;
    bool frontWheelCentersCaptured = false;
    /// Inner-wheel steering factor.
    float ackermann = 1.0f;

    // ==== Steering ==============================================================================
    /// Current steering lock.
    float steerAngle = 40.0f;
    /// Absolute steering lock limit.
    float steerHAngle = 50.0f;
    bool predictiveSteeringHelper = true;
    /// s.
    float steeringHelperPredictionTime = 0.03f;
    float highspeedsteerAngle = 9.0f;
    float highspeedsteerAngleTilt = 12.0f;
    float highspeedsteerAngleAnalog = 9.0f;
    float highspeedsteerAngleWheel = 9.0f;
    float highspeedsteerAngleJoystick = 12.0f;
    /// km/h -> blend from the low-speed to the high-speed lock.
    engine::AnimationCurve highspeedsteerAngleAtspeed;
    /// N per unit of travel difference.
    float antiRoll = 5000.0f;
    float antiRollR = 5000.0f;
    float baseSteerAngle = 0.0f;
    Controls controls = Controls::Tilt;
    float controlsHighSpeedSteerAngle = 0.0f;

    // ==== Rear slip, slip steering and drift yaw assist =========================================
    float RearSidewaysSlip = 0.0f;
    bool rearWheelSlipping = false;
    bool rearSlipSteeringLimiter = true;
    float rearSlipSteeringActivationSlip = 0.07f;
    float rearSlipSteeringReleaseSlip = 0.065f;
    float rearSlipSteeringAngleDivisor = 1.65f;
    float rearSlipSteeringEngagementRate = 4.0f;
    float rearSlipSteeringReleaseRate = 3.0f;
    bool rearSlipSteeringEngaged = false;
    float rearSlipSteeringAmount = 0.0f;
    bool driftYawAngleAssist = true;
    float driftYawAssistActivationAngle = 10.0f;
    float driftYawAssistMinimumSpeed = 20.0f;
    float driftYawAssistYawRateLimit = 45.0f;
    float driftYawAssistAngleCorrectionTorque = 333.0f;
    float driftYawAssistYawRateDampingTorque = 60.0f;
    float driftYawAssistMaximumTorque = 6000.0f;
    float driftYawAssistEngagementRate = 333.0f;
    float driftYawAssistEngagement = 0.0f;
};

}  // namespace zephrin
