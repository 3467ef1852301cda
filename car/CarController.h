#pragma once

#include "car/ATurbine.h"
#include "car/CarAssistsState.h"
#include "car/CarAudioState.h"
#include "car/CarBodyState.h"
#include "car/CarChassisState.h"
#include "car/CarCrashDamage.h"
#include "car/CarDamageState.h"
#include "car/CarDrivetrainState.h"
#include "car/CarEffectsState.h"
#include "car/CarGearboxState.h"
#include "car/CarHandsState.h"
#include "car/CarInputState.h"
#include "car/CarSteeringState.h"
#include "car/CarTurboNitroState.h"
#include "car/CarWheelsState.h"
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
class Collision;
struct ContactPoint;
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
class TuningSettings;
class TurbineData;
struct IkEffector;
class WheelHitForceSound;

/// The settings and state of a car, with their initial values: the plain data that CarController
/// copies with its template. Units: speeds km/h, body velocities m/s, engine and wheel speeds rpm,
/// torques N m, forces N, lengths m, angles degrees, times scaled game seconds.
///
/// Each concern keeps its fields in its own struct, so that a part working on one concern alone
/// takes that struct; the car reaches every field by its own name through them.
struct CarControllerData : CarBodyState,
                           CarWheelsState,
                           CarHandsState,
                           CarDrivetrainState,
                           CarSteeringState,
                           CarGearboxState,
                           CarAudioState,
                           CarEffectsState,
                           CarInputState,
                           CarChassisState,
                           CarDamageState,
                           CarAssistsState,
                           CarTurboNitroState {
    static constexpr const char* DrivetrainPhysicsVersion = "1.5.1";
    static constexpr int32_t StartSpeedAICoef = 13;
    static constexpr const char* VerticalAxis = "Vertical";
    static constexpr const char* HorizontalAxis = "Horizontal";
    static constexpr const char* JumpAxis = "Jump";
    static constexpr const char* IntensityProperty = "_Intensity";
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
    /// True when it braked the target.
    bool ApplyStabilityControl(int pairFirst, int pairSecond, int target);
    void UpdateDrivelineLossEstimator();
    void UpdateSteering();
    void UpdateFrontSuspensionGeometry();
    void UpdateWheelModels();
    void ResetDrivingState();
    void SetTorqueCurves(engine::AnimationCurve torqueCurve, engine::AnimationCurve responseCurve);
    void SetDifferentialRatio(float ratio, bool rebuild);
    void RecalculatePowerAndTorque();
    float GetGearTopSpeed(int gear) const;

    // ---- Audio (CarControllerAudio.cpp) ---------------------------------------------------------
    /// A skid loop's clip and its volume ceiling.
    struct SkidSound {
        engine::AudioClipPtr clip;
        float ceiling = 0.0f;
    };
    void CreateAudioSources();
    /// Hands every source back to the sound manager (the car is going).
    void UnregisterAudioSources();
    void UpdateEngineSound();
    void UpdateBackfire();
    void PlayBackfirePop();
    /// The limiter's click when a fuel cut starts.
    void PlayRevLimiterClick();
    /// Replaces the engine loops given (a null clip keeps its loop) and restarts them.
    void SetEngineClips(engine::AudioClipPtr onClip, engine::AudioClipPtr offClip);
    void SilenceEngineSources();
    void SetTransmissionWhineClip(engine::AudioClipPtr clip);
    void UpdateTransmissionWhine();
    SkidSound GetSkidSound(GroundMaterial material) const;
    void UpdateSkidSounds();
    void UpdateWindBrakeAndHitSounds();
    void UpdateWheelHitSounds();
    /// Takes the wheel-hit settings and builds the sources for them.
    void SetupWheelHitSounds(std::shared_ptr<WheelHitForceSound> record);
    void RemoveWheelHitSounds();

    // ---- Contacts (CarControllerContacts.cpp) -----------------------------------------------------
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    /// Pitch of a scrape sliding at that speed, m/s.
    static float ScrapePitch(float slideSpeed);
    /// Gives the effect its copy of the scraping sparks, once.
    void EnsureScrapeInstance(ContactEffect& effect);
    /// Sends the effect's sparks from a point along a direction; the replay hears of it every 0.1 s.
    void PlaceSparks(ContactEffect& effect, engine::Vector3 position, engine::Vector3 direction,
                     engine::Vector3 velocity);
    /// Silences the effect; `immediate` also cuts its sound and clears its sparks.
    void StopContactEffect(ContactEffect& effect, bool immediate);
    void StopContactEffects();
    /// Sparks and sound of a wrecked wheel's rim on the ground; the wheel drags with that brake torque.
    void ScrapeWreckedRim(engine::WheelCollider* wheel, float wreckedBrakeTorque);
    /// The first idle sparkle of the pool bursts at the point; none when all are busy.
    void PlayContactSparkle(engine::Vector3 point);
    bool OwnColliderOnParent(const engine::ContactPoint& contact) const;

    // ---- Wheel effects and lights (CarControllerEffects.cpp) ---------------------------------------
    void UpdateSmokeEmitter(const CCWheelCollider& wheel, const engine::WheelHit& hit, engine::ParticleSystem* smoke);
    /// Smoke values 0 and every slip effect stops emitting; what is in the air stays.
    void StopWheelSlipEffects();

    // ---- Later parts: effects, lights, damage, chassis, hands ---------------------------------
    void UpdateWheelSlipEffects();
    void UpdateWreckedRimScrape();
    void UpdateContactEffects();
    void UpdateLights();
    void SetUpDamage();
    /// Eases dented meshes back to rest while repairNow, until every vertex is within the settle distance.
    void RepairMeshes();
    /// The records, weld sources, limits and seam groups of the deformable meshes; each filter gets
    /// its own copy of its mesh first.
    void BuildDeformationRecords();
    /// A contact begin's dent: with damage and deformation on, a relative speed of at least 6 m/s and
    /// an impact of at least deformationMinimumImpact, the meshes deform at the contacts.
    void DentAtContact(const engine::Collision& collision);
    /// Dents every deformable mesh at the contacts; `impulse` is the collision's direction and size.
    void DeformMeshes(const std::vector<engine::ContactPoint>& contacts, engine::Vector3 impulse);
    void UpdateChassisLean();
    /// Places the hands for this IK update: relaxed off the wheel in a hard turn, the lever hand on
    /// the handbrake or the gear lever while it is used. Runs as driverIK's pre-update call.
    void UpdateDriverHands();
    /// Registers UpdateDriverHands with driverIK, once however often it is called.
    void InstallDriverHands();
    /// Unregisters it and puts both hands back on their default targets.
    void RemoveDriverHands();
    /// Freezes the driver's pose (animator and IK off) 4 s later, at the end of that frame.
    void FreezeDriverIkDelayed();
    void PauseAudio();
    void ResumeAudio();

    // ---- Life cycle and run-time operations (CarControllerLife.cpp) ----------------------------
    /// Velocities 0, gear 1, rpm 0, clutch and shift state cleared: before a car is put back on the road.
    void ResetPhysicsState();
    /// Puts a loose chassis back on its joint; always clears the detached and suppressed marks.
    void RestoreChassisJoint();
    /// Installs a turbo from its record with the clips it names, or (none) the no-turbo object.
    void SetTurbine(const TurbineData* record, const TuningSettings& settings);
    /// Wheel drive force, N, at a speed (km/h) in a gear (-1: the gear the automatic would hold),
    /// with the turbo at full boost.
    float EstimateDriveForce(float speedKmh, int32_t gear) const;
    /// Lowers the final drive so that the top gear reaches the speed; returns the speed factor (1: unchanged).
    float ScaleTopSpeed(float topSpeedKmh);
    /// Nitro on: torque, rev-cut and gear-speed factors until ResetNitro.
    void SetNitro(float torqueFactor, float cutFactor, float gearSpeedFactor);
    void ResetNitro();
    /// Start speed of a menu or sorting car, km/h.
    void SetStartSpeed(float speedKmh);
    /// Clamped to 0.1..3; 1 when not finite.
    void SetAiTorqueMultiplier(float multiplier);
    void EnableRenderers();
    /// Fits the tire's friction curves to the wheels.
    void ApplyTire(const std::string& tireId, const std::map<std::string, std::shared_ptr<TireData>>& tires,
                   const TireCurveLists& curves);
    // Wheel hit sounds, wheel effects and audio controls.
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
    void DentMesh(int32_t meshIndex, const engine::ContactPoint& contact, engine::Vector3 impulse);
    void MoveDentedVertex(int32_t meshIndex, int32_t vertex, engine::Vector3 target);
    void ApplyLaunchGate();
    void RunStabilityControl();
    void CheckAbsActChange();
    void FrameUpdate();
    void ApplyIntroRollIn();
    void ResetOnEnableAndDisable();
    void ReattachChassis();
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
