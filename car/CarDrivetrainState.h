/*
 * Plain data for the engine and driveline, with no methods of its own: tuning values and the
 * running state that belongs to them lie side by side. Much of the running state is a remembered
 * value paired with a flag that starts false, and the value means nothing until that flag is set.
 * A default-constructed state describes a stopped engine with its remembered values still unset.
 * Copying a state copies the pointer to its gear ratios, not the ratios.
 */
#pragma once

#include "car/GearRatio.h"
#include "engine/audio/AudioClip.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zephrin {

/// The engine and its driveline: torque shape, engine model, clutch, driveline shunt, rear
/// differential, the gear ratios and the engine start.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarDrivetrainState {
    // The numbers are written out so that reordering the names does not change the integer a type
    // converts to.
    enum class RearDifferentialType : int32_t { LimitedSlip = 0, Open = 1, Welded = 2 };

    // ==== Drivetrain flags and torque shape =====================================================
    bool canControl = true;
    // A setting, not a state: it starts true while engineRunning below starts false.
    bool runEngineAtAwake = true;
    bool useWheelGyroscopicEffect = true;
    float wheelGyroscopicInertia = 1.0f;
    /// N m.
    float maxWheelGyroscopicTorque = 2000.0f;
    // Starts empty and the flag below starts false, so the flag must be checked before an element
    // is read.
    std::vector<engine::Vector3> wheelSpinAxisHistory;
    bool wheelSpinAxisHistoryValid = false;
    bool ManualInertiaTensor = true;
    bool canEngineStall = true;
    bool engineRunning = false;
    bool autoReverse = true;
    bool automaticGear = true;
    bool reverseAllowed = false;
    bool reverseRequestArmed = false;
    float engineTorqueLow = 1.0f;
    float engineTorqueMedium = 1.0f;
    float engineTorqueHigh = 1.0f;
    // The defaults ascend: a 400 rpm band from 1800 to 2200, a gap of 2600 rpm, then another 400
    // rpm band from 4800 to 5200. The three torque factors above all start at 1, so a blend
    // between two of them also gives 1 until one is changed.
    float torqueLowToMediumStartRpm = 1800.0f;
    float torqueLowToMediumEndRpm = 2200.0f;
    float torqueMediumToHighStartRpm = 4800.0f;
    float torqueMediumToHighEndRpm = 5200.0f;
    float Torquemult = 1.0f;
    /// 0.1..3.
    float aiTorqueMultiplier = 1.0f;
    /// N m, 0 = none.
    float engineTorqueCap = 0.0f;
    float Finalmult = 1.0f;
    float maxEngineRPM = 7000.0f;
    /// Idle rpm.
    float minEngineRPM = 1000.0f;
    float GearRide = 3.6f;
    float CamberAngleFR = 2.0f;
    float CamberAngleRR = 2.0f;

    // ==== Engine model, clutch and driveline ====================================================
    /// Rev limit, rpm.
    float EngineCut = 7500.0f;
    // Starts at 1500 rpm, above the idle speed of 1000, although engineRunning starts false.
    float EngineSpeed = 1500.0f;
    float EngineSpeed1 = 0.0f;
    bool useEngineInertia = true;
    bool useUnifiedDrivetrain = true;
    bool useStableClutchSynchronization = true;
    float drivetrainWheelTorque = 0.0f;
    // Running state beside the useUnifiedDrivetrain setting: the setting starts true, this starts
    // false.
    bool unifiedDrivetrainActive = false;
    // The three remembered values belong together and count only while syncLastValid is true;
    // their starting zeros are not a previous sample.
    float syncLastClutchTorque = 0.0f;
    float syncLastGearRatio = 0.0f;
    float syncLastThrottle = 0.0f;
    bool syncLastValid = false;
    /// kg m^2.
    float engineInertia = 0.28f;
    float engineFrictionTorque = 0.0f;
    float engineMechanicalFrictionTorqueAtRedline = 80.0f;
    float engineBrakingTorqueAtRedline = 120.0f;
    // Both axes run from 0 to 1, and the inner keys lie below a straight line: 0.5 gives 0.35 and
    // 0.75 gives 0.68.
    engine::AnimationCurve engineBrakingTorqueCurve{
        {0.0f, 0.0f}, {0.2f, 0.08f}, {0.5f, 0.35f}, {0.75f, 0.68f}, {1.0f, 1.0f}};
    float engineBrakingThrottleFadeEnd = 0.15f;
    float engineBrakingDrivetrainEfficiency = 0.9f;
    float idleGovernorGain = 0.35f;
    float idleGovernorMaxTorque = 120.0f;
    float idleRpmVariation = 35.0f;
    /// Hz, 0..2.
    float idleRpmVariationFrequency = 0.45f;
    /// N m per rpm of slip.
    float clutchCouplingTorquePerRpm = 1.2f;
    // At the coupling of 1.2 N m per rpm above, a slip of about 583 rpm corresponds to 700 N m;
    // changing either number moves that point.
    float clutchTorqueCapacity = 700.0f;
    bool useEngineInertiaCoupledRpmLimit = true;
    float engineInertiaCoupledRpmLimitMultiplier = 1.0f;
    bool useLockedEngineInertiaReaction = true;
    float lockedEngineInertiaDrivetrainEfficiency = 0.9f;
    float lockedEngineInertiaMaxDriveTorqueFraction = 0.65f;
    bool compensateDrivetrainForModelScale = true;
    float drivetrainModelScale = 1.27f;
    float driveTorqueWheelDivisor = 2.0f;
    bool clutchFullyLocked = false;
    float lockedEngineInertiaReactionTorque = 0.0f;
    // Meaningful only with lockedReactionValid set; the starting 0 is not a measured engine speed.
    float lockedReactionLastRpm = 0.0f;
    bool lockedReactionValid = false;
    // Follows the same pattern, with clutchLastTargetValid as its flag.
    float clutchLastTargetRpm = 0.0f;
    bool clutchLastTargetValid = false;
    float wheelRollingDampingRate = 0.25f;
    bool usePhysicalWheelDampingWithTorqueSplit = true;
    float physicalWheelDampingRate = 0.05f;
    bool usePhysicalDriveAndDrag = false;
    // By the standard drag equation these defaults give 0.5 × 1.225 × 0.3 × 1.8, about 0.331 N per
    // (m/s)², or roughly 298 N at 30 m/s.
    float aerodynamicDragCoefficient = 0.3f;
    /// m^2.
    float aerodynamicFrontalArea = 1.8f;
    /// kg/m^3.
    float aerodynamicAirDensity = 1.225f;
    float aerodynamicBodyDragReference = 0.03f;
    // The 0 is a placeholder until bodyDragInitialised is set.
    float bodyDrag = 0.0f;
    float dragReduction = 0.0f;
    bool bodyDragInitialised = false;
    // At the two rates below, 1000 to 7000 rpm spans 6000 / 8000 = 0.75 s upwards and 1 s
    // downwards.
    bool limitEngineRpmChangeRate = true;
    /// rpm per second.
    float maximumEngineRpmRiseRate = 8000.0f;
    /// rpm per second.
    float maximumEngineRpmFallRate = 6000.0f;
    bool smoothPresentedEngineRpm = true;
    float enginePitchSmoothingRate = 35.0f;
    float engineOnVolumeSmoothingRate = 19.0f;
    float engineOffVolumeSmoothingRate = 3.0f;
    float presentedRpmLowSpeedResponse = 12.0f;
    float presentedRpmHighSpeedResponse = 30.0f;
    float presentedRpmFastResponse = 45.0f;
    float presentedRpmFastDelta = 800.0f;
    float presentedRpmLowSpeedEndKmh = 70.0f;
    // Kept apart from EngineSpeed. A smoother that began from this 0 would sweep up from rest,
    // which is why a separate flag marks the first value.
    float presentedEngineRpm = 0.0f;
    bool presentedRpmInitialised = false;
    float revLimiterSoftZoneRpm = 150.0f;
    float revLimiterSoftTorqueAtLimit = 0.6f;
    float revLimiterMinimumFuelCutTime = 0.05f;
    float revLimiterRpmDropMin = 80.0f;
    float revLimiterRpmDropMax = 160.0f;
    float revLimiterEngineBrakingMultiplier = 0.35f;
    engine::AudioClipPtr revLimiterClickClip;
    float revLimiterClickVolume = 0.35f;
    bool revLimiterFuelCutActive = false;
    float activeRevLimiterRpmDrop = 0.0f;
    float revLimiterFuelCutUntil = 0.0f;
    // 1 is the neutral value of a factor, so a fresh state takes nothing away.
    float revLimiterTorqueFactor = 1.0f;
    bool drivelineShuntEnabled = false;
    float drivelineStiffness = 200.0f;
    float drivelineDamping = 15.0f;
    float drivelineEffectiveInertia = 1.0f;
    // Held in degrees; 1.5 is about 0.026 rad.
    float drivelineBacklashDegrees = 1.5f;
    float drivelineLowRpmMultiplier = 1.6f;
    float drivelineHighGearMultiplier = 1.5f;
    /// N m.
    float drivelineMaxCorrectionTorque = 400.0f;
    float drivelineShuntTorque = 0.0f;
    float drivelineWindup = 0.0f;
    float drivelineWindupRate = 0.0f;
    float nextgearrpm = 0.0f;
    bool ColliderEffect = false;

    // ==== Rear differential =====================================================================
    RearDifferentialType rearDifferentialType = RearDifferentialType::LimitedSlip;
    float rearOpenDifferentialTractionScale = 1.0f;
    // A bias ratio of 3 conventionally means one wheel can receive up to three times the torque of
    // the other, such as 300 N m against 100.
    float rearLsdTorqueBiasRatio = 3.0f;
    float rearLsdPreloadTorque = 30.0f;
    float rearLsdRpmDeadZone = 30.0f;
    float rearLsdCouplingGain = 2.0f;
    float rearLsdResponseRate = 4000.0f;
    float rearWeldedCouplingGain = 20.0f;
    float rearWeldedMaxTransferTorque = 10000.0f;
    float rearWeldedResponseRate = 100000.0f;
    float rearDifferentialTransferTorque = 0.0f;
    // Held apart from the selected type so that the two can differ. Both start as LimitedSlip, so
    // equality alone does not show that a differential has been set up; the flag below does.
    RearDifferentialType appliedRearDifferentialType = RearDifferentialType::LimitedSlip;
    bool rearDifferentialInitialised = false;

    // ==== Gear ratios, engine start and peak power ==============================================
    std::shared_ptr<GearRatio> gearRatio = std::make_shared<GearRatio>();
    engine::AnimationCurve engineResponseCurve;
    bool engineStarting = false;
    int32_t maxPower = 0;
};

}  // namespace zephrin
