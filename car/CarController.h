#pragma once

#include "car/ATurbine.h"
#include "car/CarCrashDamage.h"
#include "car/GearRatio.h"
#include "car/drivetrain/DrivelineLossEstimator.h"
#include "car/drivetrain/Drivetrain.h"
#include "core/context/TireCurveLists.h"
#include "data/settings/SettingsKeys.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Collider;
class ConfigurableJoint;
class FloatingOrigin;
class GameObject;
class Light;
class MaterialPropertyBlock;
class MeshCollider;
class MeshFilter;
class ParticleSystem;
class Renderer;
class Rigidbody;
class Transform;
struct Gyroscope;
struct PhysicMaterial;
}  // namespace engine

namespace zephrin {

class CCWheelCollider;
class CarDashboard;
class CarWheelsInstantiator;
class DriverIkSolver;
class KeyboardDriveInput;
class RiskDetector;
class SharedVertexGroups;
class Skidmarks;
class TireData;
struct IkEffector;
struct WheelHitForceSound;

/// The settings and state of a car, with their initial values: the plain data that CarController
/// copies with its template. Units: speeds km/h, body velocities m/s, engine and wheel speeds rpm,
/// torques N m, forces N, lengths m, angles degrees, times scaled game seconds.
struct CarControllerData {
    enum class WheelType : int32_t { FWD = 0, RWD = 1, AWD = 2, DRIFT = 3 };
    enum class GroundMaterial : int32_t { Asphalt = 0, Grass = 1, Sand = 2, Snow = 3 };
    enum class RearDifferentialType : int32_t { LimitedSlip = 0, Open = 1, Welded = 2 };
    /// What the driver's hand reaches for.
    enum class HandControlPose : int32_t { None = 0, GearShift = 1, Handbrake = 2 };

    /// Sparks and sound of a body contact or of a wrecked wheel rim on the ground.
    struct ContactEffect {
        engine::Ref<engine::ParticleSystem> particles;
        engine::Ref<engine::AudioSource> audio;
        float targetVolume = 0.0f;
        float targetPitch = 0.0f;
        /// Fixed time of the last contact.
        float lastContactTime = 0.0f;
        engine::Ref<engine::Collider> lastCollider;
    };

    /// Undeformed state of one deformable mesh.
    struct originalMeshVerts {
        std::vector<engine::Vector3> vertices;
        std::vector<int32_t> seamSources;
        std::vector<float> deformationLimits;
        bool changed = false;
    };

    /// Offset added once to a wheel collider's suspension centre to widen the track.
    struct WheelTrackOffset {
        engine::Ref<engine::WheelCollider> collider;
        engine::Vector3 offset;
    };

    using DriftCallbackDelegate = std::function<void(float)>;

    static constexpr const char* DrivetrainPhysicsVersion = "1.5.1";
    static constexpr int32_t StartSpeedAICoef = 13;
    static constexpr const char* VerticalAxis = "Vertical";
    static constexpr const char* HorizontalAxis = "Horizontal";
    static constexpr const char* JumpAxis = "Jump";
    static constexpr const char* IntensityProperty = "_Intensity";


    // ==== Body, mode flags and outside control ==================================================
    engine::Ref<engine::Rigidbody> Rigid;
    bool isAtRest = false;
    bool extrenalbrake = false;
    bool extrenalgas = false;
    /// Menu car start speed in km/h / 3.6 * 13.
    float Startspeed = 200.0f;
    bool airborneCutAirborne = false;
    double airborneCutUntil = 0.0;
    bool AIController = false;
    bool smoothCamber = false;
    /// Look-ahead of the AI steering helper, s.
    float aiSteeringPredictionTime = 0.025f;
    float steeringHelperBlend = 0.0f;
    float steeringHelperAngle = 0.0f;
    float gyroTiltMultiplier = 2.0f;
    bool useGyroscopeTiltPrediction = true;
    /// s.
    float gyroscopeTiltPredictionTime = 0.04f;
    engine::Ref<engine::Transform> Transform;
    engine::Ref<engine::GameObject> GO;
    bool ExternalRpm = false;
    bool NotPlayer = false;
    engine::Ref<engine::Rigidbody> jointRigid;
    std::vector<engine::Ref<engine::Collider>> allColliders;

    // ==== Wheels ================================================================================
    engine::Ref<engine::Transform> FrontLeftWheelTransform;
    engine::Ref<engine::Transform> FrontRightWheelTransform;
    engine::Ref<engine::Transform> RearLeftWheelTransform;
    engine::Ref<engine::Transform> RearRightWheelTransform;
    engine::Ref<engine::WheelCollider> FrontLeftWheelCollider;
    engine::Ref<engine::WheelCollider> FrontRightWheelCollider;
    engine::Ref<engine::WheelCollider> RearLeftWheelCollider;
    engine::Ref<engine::WheelCollider> RearRightWheelCollider;
    engine::Ref<CCWheelCollider> FrontLeftCCWheelCollider;
    engine::Ref<CCWheelCollider> FrontRightCCWheelCollider;
    engine::Ref<CCWheelCollider> RearLeftCCWheelCollider;
    engine::Ref<CCWheelCollider> RearRightCCWheelCollider;
    float CacheFrontLeftMassMult = 0.0f;
    float CacheFrontRightMassMult = 0.0f;
    float CacheRearLeftMassMult = 0.0f;
    float CacheRearRightMassMult = 0.0f;
    float DiameterFrontMassMult = 1.0f;
    float DiameterRearMassMult = 1.0f;
    float DepthFrontMassMult = 1.0f;
    float DepthRearMassMult = 1.0f;
    engine::Vector3 CacheFrontLeftLocalScale;
    engine::Vector3 CacheFrontRightLocalScale;
    engine::Vector3 CacheRearLeftLocalScale;
    engine::Vector3 CacheRearRightLocalScale;
    float smokeSlipSmoothed = 0.0f;
    float smokeSlip = 0.0f;
    float wheelEffectsSuppressedUntil = 0.0f;
    std::vector<engine::Ref<CCWheelCollider>> allWheels;
    /// Per wheel collider, in the order they were offset.
    std::vector<WheelTrackOffset> wheelTrackOffsets;
    std::vector<DriftCallbackDelegate> driftCallback;
    std::vector<engine::Ref<engine::Transform>> ExtraRearWheelsTransform;
    std::vector<engine::Ref<engine::WheelCollider>> ExtraRearWheelsCollider;
    bool applyEngineTorqueToExtraRearWheelColliders = true;
    WheelType _wheelTypeChoise = WheelType::RWD;
    engine::Ref<engine::Transform> COM;
    engine::Ref<CarWheelsInstantiator> WheelsInstantiator;

    // ==== Steering wheel model and driver hands =================================================
    engine::Ref<engine::Transform> SteeringWheel;
    float steeringWheelAngle = 0.0f;
    engine::Ref<DriverIkSolver> driverIK;
    engine::Ref<engine::Transform> transLeftArmRelax;
    engine::Ref<engine::Transform> transRightArmRelax;
    engine::Ref<engine::Transform> gearShiftHandTarget;
    engine::Ref<engine::Transform> handbrakeHandTarget;
    bool rightHandDrive = false;
    float gearShiftHandReachTime = 0.3f;
    float gearShiftHandReturnTime = 0.3f;
    float handbrakeHandReachTime = 0.3f;
    float handbrakeHandReturnTime = 0.3f;
    engine::AnimationCurve handControlTransitionCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Ref<engine::Transform> leftHandDefaultTarget;
    engine::Ref<engine::Transform> rightHandDefaultTarget;
    std::shared_ptr<IkEffector> leftHandEffector;
    std::shared_ptr<IkEffector> rightHandEffector;
    float handsRelaxTransitionTime = 0.1f;
    float leftHandRelaxWeight = 0.0f;
    float rightHandRelaxWeight = 0.0f;
    HandControlPose handControlPose = HandControlPose::None;
    engine::Ref<engine::Transform> handControlTarget;
    bool handControlReturning = false;
    bool appliedRightHandDrive = false;
    float handControlTime = 0.0f;
    float handControlReachTime = 0.0f;
    float handControlReturnTime = 0.0f;
    engine::Vector3 handStartPosition;
    engine::Quaternion handStartRotation = engine::Quaternion::identity;
    engine::Vector3 handLastPosition;
    engine::Quaternion handLastRotation = engine::Quaternion::identity;

    // ==== Drivetrain flags and torque shape =====================================================
    bool canControl = true;
    bool runEngineAtAwake = true;
    bool useWheelGyroscopicEffect = true;
    float wheelGyroscopicInertia = 1.0f;
    /// N m.
    float maxWheelGyroscopicTorque = 2000.0f;
    std::vector<engine::Vector3> wheelSpinAxisHistory;
    bool wheelSpinAxisHistoryValid = false;
    bool ManualInertiaTensor = true;
    bool canEngineStall = true;
    bool engineRunning = false;
    bool autoReverse = true;
    bool automaticGear = true;
    bool reverseAllowed = false;
    bool reverseRequestArmed = false;
    /// Per gear: km/h at EngineCut.
    std::vector<float> gearSpeed;
    float engineTorqueLow = 1.0f;
    float engineTorqueMedium = 1.0f;
    float engineTorqueHigh = 1.0f;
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

    // ==== Engine model, clutch and driveline ====================================================
    /// Rev limit, rpm.
    float EngineCut = 7500.0f;
    float EngineSpeed = 1500.0f;
    float EngineSpeed1 = 0.0f;
    bool useEngineInertia = true;
    bool useUnifiedDrivetrain = true;
    bool useStableClutchSynchronization = true;
    float drivetrainWheelTorque = 0.0f;
    bool unifiedDrivetrainActive = false;
    float syncLastClutchTorque = 0.0f;
    float syncLastGearRatio = 0.0f;
    float syncLastThrottle = 0.0f;
    bool syncLastValid = false;
    /// kg m^2.
    float engineInertia = 0.28f;
    float engineFrictionTorque = 0.0f;
    float engineMechanicalFrictionTorqueAtRedline = 80.0f;
    float engineBrakingTorqueAtRedline = 120.0f;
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
    float lockedReactionLastRpm = 0.0f;
    bool lockedReactionValid = false;
    float clutchLastTargetRpm = 0.0f;
    bool clutchLastTargetValid = false;
    float wheelRollingDampingRate = 0.25f;
    bool usePhysicalWheelDampingWithTorqueSplit = true;
    float physicalWheelDampingRate = 0.05f;
    bool usePhysicalDriveAndDrag = false;
    float aerodynamicDragCoefficient = 0.3f;
    /// m^2.
    float aerodynamicFrontalArea = 1.8f;
    /// kg/m^3.
    float aerodynamicAirDensity = 1.225f;
    float aerodynamicBodyDragReference = 0.03f;
    float bodyDrag = 0.0f;
    float dragReduction = 0.0f;
    bool bodyDragInitialised = false;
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
    float revLimiterTorqueFactor = 1.0f;
    bool drivelineShuntEnabled = false;
    float drivelineStiffness = 200.0f;
    float drivelineDamping = 15.0f;
    float drivelineEffectiveInertia = 1.0f;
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

    // ==== Down force, speed, brakes and gears ===================================================
    float downForce = 25.0f;
    float downForceRear = 25.0f;
    float speed = 0.0f;
    /// Maximum brake torque, N m.
    float brake = 4000.0f;
    float maxspeed = 220.0f;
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
    int32_t lossEstimateGear = -1;
    float lossSampleTime = 0.0f;
    bool lossSamplePrimed = false;
    float lossAccumulator = 0.0f;
    /// Per driven wheel: (rpm, inertia) of the previous step.
    std::vector<engine::Vector2> lossWheelSamples;
    float drivelineLossEstimate = 0.0f;
    float previousDrivelineLossEstimate = 0.0f;
    float drivelineLossEstimateTime = -1000.0f;
    bool handbrakeLossHold = false;
    float handbrakeHeldLoss = 0.0f;
    float lossEstimateRpm = 0.0f;
    float lossEstimateBoost = 1.0f;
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

    // ==== Wheel model spin ======================================================================
    float frontLeftWheelSpin = 0.0f;
    float frontRightWheelSpin = 0.0f;
    float rearLeftWheelSpin = 0.0f;
    float rearRightWheelSpin = 0.0f;
    std::vector<float> extraRearWheelSpin;
    bool engineStarting = false;

    // ==== Audio =================================================================================
    engine::Ref<engine::AudioSource> engineStartSource;
    engine::AudioClipPtr engineStartClip;
    engine::Ref<engine::AudioSource> engineOnSource;
    engine::AudioClipPtr engineClipOn;
    engine::Ref<engine::AudioSource> engineOffSource;
    engine::AudioClipPtr engineClipOff;
    std::vector<engine::AudioClipPtr> gearShiftingClips;
    engine::Ref<engine::AudioSource> transmissionWhineSource;
    engine::AudioClipPtr transmissionWhineClip;
    std::vector<engine::AudioClipPtr> crashClips;
    std::vector<engine::AudioClipPtr> popcornClips;
    float popcornBasePitch = 1.0f;
    float popcornMinPitch = 2.0f;
    float popcornMaxPitch = 5.0f;
    int32_t backfireGasReleaseFrames = 3;
    int32_t gasReleasedFrames = 0;
    int32_t gasReleaseCountFrame = -1;
    int32_t backfireCheckFrame = -1;
    int32_t shiftBackfireCount = 0;
    int32_t shiftBackfiresFired = 0;
    float shiftBackfireNextPoint = 1.0f;
    engine::Ref<engine::AudioSource> windSource;
    engine::AudioClipPtr windClip;
    engine::Ref<engine::AudioSource> brakeSource;
    engine::AudioClipPtr brakeClip;
    engine::Ref<engine::AudioSource> skidSourceRearLeft;
    engine::Ref<engine::AudioSource> skidSourceRearRight;
    engine::Ref<engine::AudioSource> skidSourceFrontLeft;
    engine::Ref<engine::AudioSource> skidSourceFrontRight;
    engine::AudioClipPtr asphaltSkidClip;
    engine::AudioClipPtr grassSkidClip;
    engine::AudioClipPtr sandSkidClip;
    engine::AudioClipPtr snowSkidClip;
    engine::Ref<engine::AudioSource> turbineSource;
    engine::Ref<engine::AudioSource> turbineBlowOffSource;
    engine::Ref<engine::AudioSource> turbineAntilagSource;
    std::vector<engine::Ref<engine::AudioSource>> wheelHitSources;
    engine::AudioClipPtr wheelHitForceClip;
    bool audioPaused = false;
    std::vector<engine::Ref<engine::AudioSource>> otherAudioSources;
    float minEngineSoundPitch = 0.75f;
    float maxEngineSoundPitch = 1.75f;
    float minEngineSoundVolume = 0.05f;
    float maxEngineSoundVolume = 0.85f;
    float OFFminEngineSoundPitch = 0.75f;
    float OFFmaxEngineSoundPitch = 1.75f;
    float OFFminEngineSoundVolume = 0.05f;
    float OFFmaxEngineSoundVolume = 0.85f;
    float maxTransmissionWhineVolume = 0.35f;
    float transmissionWhineReferenceRpm = 4000.0f;
    float minTransmissionWhinePitch = 0.5f;
    float maxTransmissionWhinePitch = 2.2f;
    float transmissionWhineMinimumAudibleRpm = 250.0f;
    float transmissionWhineFullVolumeRpm = 2500.0f;
    float transmissionWhineCoastVolumeRatio = 0.55f;
    float transmissionWhinePitchResponse = 14.0f;
    float transmissionWhineVolumeResponse = 8.0f;
    /// |driven wheel rpm * overall ratio| of the current gear.
    float gearboxRpm = 0.0f;
    float maxGearShiftingSoundVolume = 0.3f;
    float maxSkidAsphaltSoundVolume = 1.0f;
    float maxSkidGrassSoundVolume = 1.0f;
    float maxSkidSandSoundVolume = 1.0f;
    float maxSkidSnowSoundVolume = 1.0f;
    float maxCrashSoundVolume = 1.0f;
    /// Wind volume at 350 km/h.
    float maxWindSoundVolume = 1.0f;
    float maxBrakeSoundVolume = 0.2f;

    // ==== Ground materials and wheel effects ====================================================
    engine::Ref<engine::GameObject> contactParticlesRoot;
    std::shared_ptr<engine::PhysicMaterial> asphaltPhysicsMaterial;
    std::shared_ptr<engine::PhysicMaterial> grassPhysicsMaterial;
    std::shared_ptr<engine::PhysicMaterial> sandPhysicsMaterial;
    std::shared_ptr<engine::PhysicMaterial> snowPhysicsMaterial;
    engine::Ref<engine::GameObject> wheelSlipAsphalt;
    float smokeLongitudinalEjectionStrength = 4.0f;
    float smokeMaxEjectionSpeed = 12.0f;
    engine::Ref<engine::GameObject> wheelSlipSand;
    engine::Ref<engine::GameObject> wheelSlipSnow;
    std::vector<engine::Ref<engine::ParticleSystem>> asphaltSlipParticles;
    std::vector<engine::Ref<engine::ParticleSystem>> sandSlipParticles;
    std::vector<engine::Ref<engine::ParticleSystem>> snowSlipParticles;
    std::vector<engine::WheelHit> wheelGroundHits;
    std::vector<GroundMaterial> wheelGroundMaterials;
    bool wheelEffectsRequested = false;
    bool wheelEffectsReady = false;
    std::vector<engine::Ref<engine::ParticleSystem>> exhaustGas;
    std::vector<engine::Ref<engine::ParticleSystem>> turbineAntilagEffects;

    // ==== Inputs ================================================================================
    /// 0..1.
    float gasInput = 0.0f;
    float launchWindowEnd = -1.0f;
    float launchThrottleStart = -1.0f;
    /// 0..1.
    float brakeInput = 0.0f;
    /// -1..1.
    float steerInput = 0.0f;
    /// 0..1, 1 = disengaged.
    float clutchInput = 0.0f;
    /// 0..1.
    float handbrakeInput = 0.0f;
    /// 0..1; traction control and sand lower it, reset to 1 each step.
    float fuelInput = 1.0f;
    /// 1 = none.
    float boostInput = 1.0f;
    float engineRPM = 0.0f;
    float drivenWheelRpm = 0.0f;
    float sortCoef = 42.0f;
    float ctrAcceleration = 0.0f;
    float ctrHalfAcceleration = 0.0f;
    bool ctrShiftUp = false;
    bool ctrShiftDown = false;
    float ctrBrake = 0.0f;
    float ctrLeft = 0.0f;
    float ctrRight = 0.0f;
    bool ctrLeftPressed = false;
    bool ctrRightPressed = false;
    float ctrHandbrake = 0.0f;
    float ctrBoost = 0.0f;
    /// -1..1.
    float ctrSteeringWheel = 0.0f;
    float buttonSteerValue = 0.0f;
    /// +1 right, -1 left, 0 none.
    int32_t buttonSteerDirection = 0;
    bool buttonSteerCountering = false;
    float buttonSteerRamp = 0.0f;
    float buttonSteerRampStart = 0.0f;
    bool handbrakePublished = false;

    // ==== Chassis lean and jointed chassis ======================================================
    engine::Ref<engine::GameObject> chassis;
    float chassisVerticalLean = 4.0f;
    float chassisHorizontalLean = 4.0f;
    bool usePhysicalChassisLean = false;
    bool appliedPhysicalChassisLean = false;
    float chassisRollAngle = 0.0f;
    float chassisPitchAngle = 0.0f;
    engine::Ref<engine::Transform> chassisTransform;
    float chassisPitchVelocity = 0.0f;
    float chassisRollVelocity = 0.0f;
    engine::Quaternion chassisDefaultRotation = engine::Quaternion::identity;
    engine::Vector3 chassisLastVelocity;
    engine::Vector3 chassisLastPosition;
    engine::Quaternion chassisLastRotation = engine::Quaternion::identity;
    bool chassisLeanPrimed = false;
    engine::Ref<engine::ConfigurableJoint> chassisJoint;
    bool chassisJointDetached = false;
    bool chassisJointSuppressed = false;
    bool chassisAirborne = false;
    double chassisReattachTime = 0.0;
    engine::Ref<engine::Transform> chassisSavedParent;
    int32_t chassisSavedSiblingIndex = 0;
    engine::Vector3 chassisSavedLocalPosition;
    engine::Vector3 chassisSavedLocalScale;
    engine::Quaternion chassisSavedLocalRotation = engine::Quaternion::identity;
    engine::Vector3 jointDefaultLocalPosition;
    engine::Quaternion jointDefaultLocalRotation = engine::Quaternion::identity;

    // ==== Lights ================================================================================
    std::vector<engine::Ref<engine::Light>> headLights;
    std::vector<engine::Ref<engine::Light>> brakeLights;
    std::vector<engine::Ref<engine::Light>> reverseLights;
    engine::Ref<engine::Renderer> stopLightFxRenderer;
    bool headLightsOn = true;
    bool autogas = false;
    float brakeLightIntensity = 0.0f;
    float stopLightFxIntensity = 0.4f;
    std::shared_ptr<engine::MaterialPropertyBlock> stopLightPropertyBlock;

    // ==== Damage and deformation ================================================================
    bool useDamage = true;
    bool useMeshDeformation = false;
    bool useSurfaceDamage = false;
    engine::Ref<CarSurfaceDamage> surfaceDamage;
    std::vector<engine::Ref<engine::MeshFilter>> deformableMeshFilters;
    float randomizeVertices = 1.0f;
    float damageRadius = 0.5f;
    float repairSettleDistance = 0.002f;
    std::vector<originalMeshVerts> deformableMeshRecords;
    std::shared_ptr<SharedVertexGroups> sharedVertexGroups;
    float crossMeshSeamDistance = 0.001f;
    bool sleep = true;
    float maximumDamage = 0.5f;
    float deformationMinimumImpact = 0.3f;
    float damageMultiplier = 1.0f;
    float repairSpeed = 1.0f;
    /// Degrees, 1..85.
    float maximumDamageFaceAngle = 55.0f;
    float maximumDamageEdgeStretch = 1.25f;
    engine::Ref<engine::GameObject> contactSparkle;
    engine::Ref<engine::GameObject> scrapingSparkle;
    ContactEffect bodyContactEffect;
    ContactEffect wheelContactEffect;
    int32_t maximumContactSparkle = 5;
    std::vector<engine::Ref<engine::ParticleSystem>> contactSparkles;
    bool repairNow = false;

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

    // ==== Rear differential =====================================================================
    RearDifferentialType rearDifferentialType = RearDifferentialType::LimitedSlip;
    float rearOpenDifferentialTractionScale = 1.0f;
    float rearLsdTorqueBiasRatio = 3.0f;
    float rearLsdPreloadTorque = 30.0f;
    float rearLsdRpmDeadZone = 30.0f;
    float rearLsdCouplingGain = 2.0f;
    float rearLsdResponseRate = 4000.0f;
    float rearWeldedCouplingGain = 20.0f;
    float rearWeldedMaxTransferTorque = 10000.0f;
    float rearWeldedResponseRate = 100000.0f;
    float rearDifferentialTransferTorque = 0.0f;
    RearDifferentialType appliedRearDifferentialType = RearDifferentialType::LimitedSlip;
    bool rearDifferentialInitialised = false;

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

    // ==== Controls, gyroscope and cached creation values ========================================
    engine::Gyroscope* gyroscope = nullptr;
    bool gyroscopeInitialised = false;
    bool gyroscopeAvailable = false;
    engine::Vector3 CacheComLocalPosition;
    float CacheMaxSpeed = 220.0f;
    float CacheRadiusFL = 0.0f;
    float CacheRadiusRL = 0.0f;
    bool skipNextPhysicsStep = false;

    // ==== Companions and references =============================================================
    engine::Ref<engine::GameObject> goRisk;
    std::shared_ptr<ATurbine> Turbine = std::make_shared<NullTurbine>();
    std::shared_ptr<GearRatio> gearRatio = std::make_shared<GearRatio>();
    engine::AnimationCurve engineResponseCurve;
    engine::Ref<engine::MeshCollider> meshCollider;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    std::shared_ptr<WheelHitForceSound> wheelHitForceSound;
    engine::Ref<CarDashboard> carDashboard;
    engine::Ref<engine::GameObject> cockpitGlassObject;
    std::shared_ptr<Skidmarks> skidmarks;
    engine::Ref<engine::Transform> raceCameraTarget;
    float nitroTorqueFactor = 1.0f;
    float nitroCutFactor = 1.0f;
    float nitroGearSpeedFactor = 1.0f;
    std::shared_ptr<KeyboardDriveInput> keyboardInput;

    // ==== Backing of the accessors ==============================================================
    engine::Ref<CarCrashDamage> crashDamage;
    int32_t maxPower = 0;

};

/// The one component that makes a car drivable: player car, menu car, opponents, police, ghosts and
/// replays. Which of these it is follows from AIController, NotPlayer and ExternalRpm.
///
/// The fields (CarControllerData) are public: the car's parts (drivetrain, wheels, damage, audio,
/// tuning) work on them directly.
class CarController final : public engine::Component, public CarControllerData {
public:
    using InputHandler = void (CarController::*)();
    using GroundedPredicate = bool (CarController::*)() const;

    CarController();
    CarController(const CarController& original);
    ~CarController() override;

    // ---- Engine calls ------------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- Accessors ---------------------------------------------------------------------------
    CarCrashDamage* CrashDamage() const;
    void SetCrashDamage(CarCrashDamage* damage);
    /// useDamage and useSurfaceDamage.
    bool SurfaceDamageEnabled() const { return useDamage && useSurfaceDamage; }
    /// Peak power of the last RecalculatePowerAndTorque; 0 before it.
    int32_t MaxPower() const { return maxPower; }
    void SetCockpitGlassVisible(bool visible);

    // ---- Creation and start-up ---------------------------------------------------------------
    /// The engine start sequence (2 s); started under the name "StartEngine".
    engine::Task StartEngine();
    void ToggleEngine();
    void StartEngineInstantly();
    void SetSkidmarks(std::shared_ptr<Skidmarks> marks);
    /// Cap on boosted engine torque; 0 or below means none.
    void SetEngineTorqueCap(float cap) { engineTorqueCap = cap > 0.0f ? cap : 0.0f; }
    /// The AI steering look-ahead from a helper amount 0..1 (0.1 s at full).
    void SetAiSteeringPrediction(float amount) {
        aiSteeringPredictionTime = (amount < 0.0f ? 0.0f : amount > 1.0f ? 1.0f : amount) * 0.1f;
    }
    /// Linear drag before the slipstream reduction, not below 0.
    void SetBodyDrag(float drag);
    /// gearSpeed, maxspeed and CacheMaxSpeed from the gear ratios and the driven radius.
    void RebuildGearSpeeds();
    void CreateWheelSlipEffectsAsync();
    void CreateWheelSlipEffects();
    /// A floating-origin shift by d: the car moves by -d and the next physics step only clears state.
    void OnOriginShift(engine::Vector3 shift);
    /// The car holds its own handler with the world's floating origin (one existed when it was made).
    bool FollowsOriginShifts() const { return originHandler_ != 0; }

    // ---- Physics step and frame (order in CarControllerStep.cpp) -----------------------------
    void SetLaunchWindow(float fullThrottleSeconds, float delaySeconds);
    bool IsInLaunchWindow() const;
    float GetLaunchThrottle() const;
    void ResetAirborneThrottleCut();
    /// The crash damage reports the car wrecked.
    bool IsWrecked() const;
    /// Crash-damage raise of the centre of mass, m.
    float CrashCenterOfMassOffsetY() const;
    void FollowCenterOfMass();
    void UpdateChassisJointFreeze();
    bool ChassisJointUsable() const;
    void DetachChassisJoint();
    void ApplyAirborneThrottleCut();
    void MeasureRearSlip();
    void PublishSpeedAndRpm(float previousSpeed, float previousRpm);
    void PublishHandbrakeState();
    /// Wheel index 0 FL, 1 FR, 2 RL, 3 RR, 4.. extra rear wheels; nullptr when missing.
    engine::WheelCollider* WheelAt(int index) const;
    int WheelCount() const { return 4 + static_cast<int>(ExtraRearWheelsCollider.size()); }
    bool AreFrontWheelsGrounded() const;
    bool AreRearWheelsGrounded() const;
    bool AreAllWheelsGrounded() const;
    /// At least one of the four wheels touches the ground.
    bool AnyWheelGrounded() const;
    bool DrivenWheelsGrounded() const;

    // ---- Driver input --------------------------------------------------------------------------
    void SetControls(Controls scheme);
    void ClearControlInputs();
    void ReadDriverInput();
    void ReadGamepadInput();
    void ApplySteeringTarget(float target, Controls scheme, bool fast);
    /// Response curve: sign(x) * |clamp(x)|^exponent of the scheme.
    static float ShapeSteeringInput(float target, Controls scheme);
    void SteerWithTilt();
    void SteerWithButtons();
    void SteerWithSteeringWheel();
    /// Clears value, ramp, ramp start, direction and countering of the button steering.
    void ClearButtonSteering();
    /// One steering button held (direction +1 right, -1 left); false while countering to the centre.
    bool ButtonSteerHeld(int32_t direction, float sensitivity, float dt);
    void RampButtonSteer(float dir, float rampStep);
    float GetPredictedTiltX();
    void InitGyroscope();

    // ---- Gears and clutch ----------------------------------------------------------------------
    void UpdateClutchControl();
    void UpdateThrottleBlip();
    void UpdateGearSelection();
    void UpdateAutomaticGear();
    void UpdateManualGear();
    /// The frame-stepped gear change to requestedGear.
    engine::Task StartGearChange();
    void BeginGearChange();
    void UpdateShiftTarget();
    void ApplyShiftTarget();
    void SetManualTransmission(bool manual);
    void SetGearRatios(std::vector<float> ratios);
    float GetClutchTorqueMultiplier() const;
    bool ShouldHoldUpshift() const;
    bool IsInDriftGearMode();
    bool CheckBrakeToReverse();
    void UpdateDriftGearMode();
    /// Shift progress 0..1 of the running change.
    float ShiftProgress() const;
    /// Share of the change after which the clutch starts to close (0.45..0.8).
    float ShiftClutchCloseStart() const;
    /// Engine rpm the wheels impose in the current gear.
    float WheelImposedEngineRpm() const;
    /// Clutch pedal during a change at progress t (0..1).
    float ShiftClutchInput(float t) const;
    void ReleaseHandbrakeClutch(float now);
    void UpdateClutchKick(float now);
    /// Neither AI-driven, nor another car, nor driven by outside engine speed.
    bool IsPlayerDriven() const;
    bool ShouldUpshift(bool drift) const;
    bool ShouldDownshift(bool drift);
    void RequestGearChange(int32_t gear);
    void PrepareGearChange();
    void FinishGearChange();
    bool AnyDrivenWheelSlipping() const;
    /// Wheel drive force of the next gear at its engine speed, for the upshift hold.
    float NextGearDriveForce(float rpm, float overallRatio) const;
    /// Driveline-loss estimate the upshift hold compares against.
    float HeldLossEstimate() const;

    // ---- Drivetrain, brakes, steering and body (car-drive) -------------------------------------
    /// The drivetrain entry of each physics step.
    void Engine();
    void SetWheelDampingRates();
    bool IsPhysicalDriveAndDragActive() const;
    /// Rigid-body drag from bodyDrag and dragReduction (0 in the physical drive-and-drag mode).
    void ApplyBodyDrag();
    void SetDragReduction(float reduction);
    void UpdatePresentedRpm();
    /// Target engine rpm from the wheels for a gear (T of the engine step).
    float GetWheelSideTargetRpm(int gear, bool reverse) const;
    /// Front torque share: 1 FWD, 0 RWD, 0.35 AWD, 0.5 DRIFT.
    float FrontTorqueShare() const;
    /// Torque share of the wheel at index (see WheelAt).
    float WheelTorqueShare(int index) const;
    /// Mean radius of the driven wheels, m.
    float DrivenWheelRadius() const;
    /// Torque-shape factor at an engine speed.
    float EngineTorqueShape(float rpm) const;
    /// Engine torque Q before the torque curve (shape, multipliers).
    float EngineTorqueQ(float rpm) const;
    /// Factor that holds boosted torque under engineTorqueCap.
    float EngineTorqueCapFactor(float rpm, float q) const;
    void ApplyBrakes();
    void ApplyAntiRollBars();
    void ApplyDownForce();
    void ApplyAerodynamicDrag();
    void ApplyWheelGyroscopicTorque();
    /// Stability control for a wheel pair acting on a target wheel (indices of WheelAt).
    void ApplyStabilityControl(int pairFirst, int pairSecond, int target);
    void UpdateDrivelineLossEstimator();
    void UpdateSteering();
    void UpdateFrontSuspensionGeometry();
    void UpdateWheelModels();
    void ResetDrivingState();
    void SetTorqueCurves(engine::AnimationCurve torqueCurve, engine::AnimationCurve responseCurve);
    void SetDifferentialRatio(float ratio, bool rebuild);
    void RecalculatePowerAndTorque();
    float GetGearTopSpeed(int gear) const;

    // ---- Later parts: audio, effects, lights, damage, chassis, hands ---------------------------
    void CreateAudioSources();
    void UpdateEngineSound();
    void UpdateSkidSounds();
    void UpdateWindBrakeAndHitSounds();
    void UpdateWheelSlipEffects();
    void UpdateWreckedRimScrape();
    void UpdateContactEffects();
    void UpdateLights();
    void SetUpDamage();
    void RepairMeshes();
    void UpdateChassisLean();
    void RestoreChassisJoint();
    void UpdateDriverHands();
    /// Freezes the driver's pose after a short delay.
    void FreezeDriverIkDelayed();
    void PauseAudio();
    void ResumeAudio();
    void ResetPhysicsState();
    // Operations of car parts not built yet (placeholder bodies in CarControllerStubs.cpp).
    /// Fits the tire's friction curves to the wheels.
    void ApplyTire(const std::string& tireId, const std::map<std::string, std::shared_ptr<TireData>>& tires,
                   const TireCurveLists& curves);
    void SetupWheelHitSounds();
    /// No wheel slip effects for that many seconds.
    void SuppressWheelEffects(float seconds);
    void SetSmoothCamber(bool on);
    /// The car has a real turbine (not the no-turbo object).
    bool HasTurbine() const;
    /// Adds the risk detector to the car's risk trigger object; false when the car has none.
    bool TryAddRiskDetector(engine::Ref<RiskDetector>& detector);
    void SetEngineDopplerLevel(float level);
    void SetAudioVelocityUpdateMode(engine::AudioVelocityUpdateMode mode);
    /// Clears every wheel's slip state and slip particles.
    void ResetWheelEffects();
    /// Keyboard arrows and space of the player car: advanced once per frame.
    void TickKeyboardInput(float dtSec);
    bool KeyboardIsSteering() const;
    bool KeyboardLeftHeld() const;
    bool KeyboardRightHeld() const;
    /// Hands the car and the skid-mark mesh to every wheel of allWheels.
    void AttachWheelsToSkidmarks();
    /// Finds the CCWheelCollider of each wheel collider, caches their mass multipliers and fills allWheels.
    void FindWheelCompanions();
    void PlayEngineStartSound();
    /// Creates the next missing smoke, sand or snow effect (wheel by wheel); false when none is missing.
    bool CreateNextMissingSlipEffect();

    /// Steering handler chosen by SetControls.
    InputHandler steeringInputHandler = &CarController::SteerWithTilt;
    /// Chosen by wheel type at creation.
    GroundedPredicate drivenWheelsGrounded = nullptr;

private:
    void CacheCompanions();
    void InitialiseBodyDrag();
    void CreateContactParticlesRoot();
    void WidenTrack();
    void CaptureFrontWheelCenters();
    void CacheWheelCompanions();
    void CaptureDriverHands();
    void FindBodyParts();
    void ChooseDrivenWheelsPredicate();
    void CollectWheels();
    void PrepareWheelLists();
    void SetUpRigidBody();
    void ApplyStartOverrides();
    void OnSoundSetting();
    void PhysicsStep();
    void WreckedPhysicsStep(float previousSpeed, float previousRpm);
    void ApplyLaunchGate();
    void RunStabilityControl();
    void CheckAbsActChange();
    void FrameUpdate();
    void ApplyIntroRollIn();
    engine::Task CreateWheelSlipEffectsTask();
    void UpdateWheelEffectsReady();

    void RegisterOriginShift();
    void UnregisterOriginShift();

    bool absActAtStepStart_ = false;
    bool soundSubscribed_ = false;
    engine::Ref<engine::FloatingOrigin> origin_;
    int32_t originHandler_ = 0;
    bool wasHandbrakeHeld_ = false;
    int32_t lastPublishedSpeed_ = 0;
    bool speedPublished_ = false;
};

}  // namespace zephrin
