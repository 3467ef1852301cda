#pragma once

#include "world/wheelphysics/LightweightWheelCollider.h"

#include "engine/math/Vector3.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Collision;
class LaneRunner;
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

/// Which wheel set the controls are read from when no shared inputs are used.
enum class HybridControlSource { LightweightWheel = 0, NativeWheelCollider = 1 };

/// Runs the lightweight wheels of one traffic car and keeps the car calm around them.
///
/// Order of one physics step (FixedUpdate, before the engine's wheels and the rigid-body world):
///  1. no wheels: nothing;
///  2. a jump beyond `_teleportThreshold` since the last step restarts the spawn handling;
///  3. spawn tilt hold, 4. spawn penetration correction, 5. remember the position;
///  6. shared controls, hybrid-mode decision, control copy between the wheel sets, native hand-over;
///  7. native mode stops here: the engine simulates the native wheels;
///  8. distance LOD (stride, freezing); 9. simulate the wheels (or re-apply their cached forces on
///     the steps a stride skips), then lift out of ground the car sank into; 10. upright torque.
/// Once per frame (LateUpdate) the velocity guard keeps the speed the car had when it went native.
///
/// Near the LOD target (the camera), or once the traffic driver has let go after a hit, the car
/// hands over to the engine's wheel colliders on the same wheel objects: the native wheels first
/// spin up to road speed on almost no grip, then the grip is blended in. `lightweightWheelsOnly`
/// turns that hand-over off.
class LightweightVehiclePhysics final : public engine::Component {
public:
    static constexpr int kSettingsVersion = 19;
    static constexpr int kSpawnCorrectionTicks = 25;

    LightweightVehiclePhysics() = default;
    /// Copies the settings only (Instantiate); run-time state starts fresh.
    LightweightVehiclePhysics(const LightweightVehiclePhysics& original);

    // --- settings (as stored; OnValidate enforces their bounds) ---
    bool _applySharedControls = false;
    /// Shared torques at full input, N·m.
    float _maxMotorTorque = 1200.0f;
    float _maxBrakeTorque = 1800.0f;
    /// Shared steer angle at full steering, degrees.
    float _maxSteerAngle = 30.0f;
    bool _useNativeWheelCollidersNearTarget = true;
    /// Go native within this distance of the LOD target, m.
    float _nativeEnableDistance = 60.0f;
    /// Go back to lightweight beyond this distance, m (at least the enable distance).
    float _nativeDisableDistance = 75.0f;
    /// Seconds of the velocity guard after going native.
    float _velocityGuardDuration = 0.25f;
    /// Share of the protected speed below which it is restored, 0..1.
    float _velocityGuardTrigger = 0.99f;
    /// rpm error counted as matched during the hand-over.
    float _nativeRpmTolerance = 20.0f;
    /// Largest torque used to match the native wheels' rpm, N·m.
    float _nativeRpmSyncTorque = 20000.0f;
    /// Tire grip factor while the native wheels spin up, 0.0001..0.1.
    float _nativeHandoverGrip = 0.002f;
    /// Seconds to blend the grip back in (at least 0.02).
    float _nativeGripRestoreDuration = 0.25f;
    bool _forceNativeWhenTrafficReleased = true;
    HybridControlSource _hybridControlSource = HybridControlSource::NativeWheelCollider;
    bool _correctSpawnPenetration = true;
    /// Start height of the spawn probe, m.
    float _spawnProbeHeight = 5.0f;
    /// Extra lift after a spawn correction, m.
    float _spawnGroundClearance = 0.03f;
    /// A jump of more than this between steps counts as a teleport, m.
    float _teleportThreshold = 3.0f;
    bool _stabilizeSpawnRotation = true;
    /// Physics steps of tilt correction after a spawn, 1..50.
    int _spawnRotationHoldTicks = 15;
    /// Tilt tolerated after a spawn, degrees, 1..45.
    float _spawnMaxTilt = 6.0f;
    bool _stabilizeLightweightBody = true;
    float _uprightStrength = 12.0f;
    float _uprightDamping = 5.0f;
    bool _correctRuntimePenetration = true;
    /// m.
    float _maxRuntimeLiftPerStep = 0.5f;
    int _settingsVersion = 0;
    bool _automaticDistanceLod = true;
    /// The distance reference; the object tagged "MainCamera" when none.
    engine::Ref<engine::Transform> _lodTarget;
    /// Simulate every step within this distance, every other step beyond it, m.
    float _fullRateDistance = 35.0f;
    float _halfRateDistance = 80.0f;
    float _quarterRateDistance = 160.0f;
    /// Steps per simulation without automatic LOD, 1..16.
    int _manualSimulationStride = 1;
    bool _freezeBeyondDistance = false;
    float _freezeDistance = 300.0f;

    /// Keeps the car on its lightweight wheels whatever the distance or the traffic driver says (the
    /// traffic settings' lightweight-only mode). Set while native, the car goes back at its next step.
    bool lightweightWheelsOnly = false;

    // --- properties ---
    const std::vector<engine::Ref<LightweightWheelCollider>>& Wheels() const { return wheels_; }
    bool applySharedControls() const { return _applySharedControls; }
    void SetApplySharedControls(bool apply) { _applySharedControls = apply; }
    /// Physics steps per wheel simulation (1 or 2 with automatic LOD).
    int simulationStride() const { return stride_; }
    /// True while the engine's wheel colliders, not the lightweight wheels, carry the car.
    bool usingNativeWheelColliders() const { return nativeMode_; }
    bool nativeHandoverActive() const { return handover_; }
    /// 0..1 while the native grip blends back in.
    float nativeGripBlend() const { return gripBlend_; }
    bool isFrozen() const { return frozen_; }
    bool trafficDriverReleased() const { return released_; }
    engine::Rigidbody* body() const;
    /// Spawn penetration corrections still to run.
    int spawnCorrectionTicks() const { return correctionTicks_; }
    engine::Vector3 referenceUp() const { return referenceUp_; }

    // --- controls ---
    /// Drives the wheels from shared inputs from now on: steering and throttle -1..1, brake 0..1.
    void SetInputs(float steering, float throttle, float brake);
    /// Every lightweight wheel whose native partner is one of the two takes the steer angle (degrees).
    void SetTrafficSteerAngle(const engine::WheelCollider* first, const engine::WheelCollider* second,
                              float angleDeg);
    /// The car was placed anew: penetration and tilt corrections restart as after a spawn.
    void NotifyTeleported();

    // --- set-up ---
    void UpgradeSettings();
    void OnValidate();
    /// Finds the active wheels below the car, their native partners and bodies; sizes every buffer.
    void RefreshWheels();
    void BindWheels();
    /// The body of the wheel at `index`; the car's body for a negative index or a missing entry.
    engine::Rigidbody* GetWheelBody(int index) const;
    void AddAssemblyBody(engine::Rigidbody* body);
    void FindTrafficDriver();
    void FindLodTarget();

    // --- hybrid mode ---
    void RefreshHybridMode(bool force);
    void SetNativeWheelMode(bool useNative, bool force);
    bool HasCompleteNativeWheelSet() const;
    bool IsTrafficDriverReleased() const;
    void SetNativeTireGrip(int index, float multiplier);
    void UpdateNativeHandover(float stepSec);
    void RestoreNativeHandoverControls();
    void CancelNativeHandover();
    void CompleteNativeHandover();
    HybridControlSource EffectiveControlSource() const;
    void SynchronizeHybridControls();
    void ApplySharedControlValues();
    static void CopyRuntimeControls(const engine::WheelCollider& from, LightweightWheelCollider& to);
    static void CopyRuntimeControls(const LightweightWheelCollider& from, engine::WheelCollider& to);
    static void CopyRuntimeDriveControls(const engine::WheelCollider& from, LightweightWheelCollider& to);
    void BeginVelocityGuard();
    void ApplyVelocityGuard(float frameSec);
    void PreservePlanarVelocity(engine::Rigidbody& body, engine::Vector3 protectedVelocity) const;

    // --- LOD and spawn handling ---
    void RefreshLodIfNeeded();
    void SetFrozen(bool frozen);
    void CaptureSpawnOrientation();
    void StabilizeSpawnRotation();
    void CorrectSpawnPenetration();
    void CorrectRuntimePenetration();
    void TranslateAssemblyUp(float distance);
    void ClearDownwardVelocity(engine::Rigidbody* body) const;
    void ApplyLightweightStability();

    /// One physics step (see the class comment).
    void PhysicsStep(float stepSec);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    struct WheelEntry {
        engine::Ref<engine::WheelCollider> native;
        engine::Ref<engine::Rigidbody> body;
        /// Wheels on the same body.
        int wheelsOnBody = 1;
        engine::WheelFrictionCurve rememberedForward;
        engine::WheelFrictionCurve rememberedSideways;
        float rememberedMotor = 0.0f;
        float rememberedBrake = 0.0f;
    };
    struct AssemblyBody {
        engine::Ref<engine::Rigidbody> body;
        engine::Vector3 scratchPosition;
        engine::Vector3 protectedVelocity;
    };

    bool DetectTeleport();
    void DecideByDistance(bool force);
    /// Distance from the car to the LOD target, m; false without a target.
    bool DistanceToTarget(float& distance) const;
    engine::Vector3 CarUp() const;
    void SwitchToNative();
    void SwitchToLightweight();
    void SimulateWheels(float stepSec);

    std::vector<engine::Ref<LightweightWheelCollider>> wheels_;
    std::vector<WheelEntry> entries_;
    std::vector<AssemblyBody> assembly_;
    engine::Ref<engine::Rigidbody> body_;

    float steering_ = 0.0f;
    float throttle_ = 0.0f;
    float brake_ = 0.0f;
    float accumulatedSec_ = 0.0f;
    int64_t stepCounter_ = 0;
    int stride_ = 1;
    int lodCountdown_ = 0;
    int hybridCountdown_ = 0;
    int trafficCountdown_ = 0;

    bool frozen_ = false;
    bool wasKinematic_ = false;
    engine::Vector3 frozenVelocity_;
    engine::Vector3 frozenAngularVelocity_;

    bool nativeMode_ = false;
    bool handover_ = false;
    int stableTicks_ = 0;
    float gripBlend_ = 0.0f;

    bool correctionPending_ = false;
    int correctionTicks_ = 0;
    int rotationTicks_ = 0;
    bool orientationCaptured_ = false;
    engine::Vector3 referenceUp_ = engine::Vector3::up;
    bool hasObservedPosition_ = false;
    engine::Vector3 observedPosition_;

    float guardSecLeft_ = 0.0f;
    engine::Vector3 protectedVelocity_;

    /// The LOD target in use: `_lodTarget`, else the main camera found by FindLodTarget.
    engine::Ref<engine::Transform> lodTargetInUse_;
    engine::Ref<engine::LaneRunner> trafficDriver_;
    bool released_ = false;
    bool releaseCheck_ = false;
};

}  // namespace zephrin
