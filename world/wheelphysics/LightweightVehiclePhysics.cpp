/*
 * Drives the lightweight side of a traffic car from set-up to the end of a physics step. Set-up
 * pairs each lightweight wheel with the native collider on its object and the nearest body above
 * it, in lists that share one index. A step then settles spawn or teleport errors, puts the
 * controls on the wheel set in use and simulates the lightweight wheels, unless the native ones
 * carry the car or it is frozen. The mode flag, the step counter and the accumulated time link
 * these stages, so their order matters. Wheels must be collected before they are bound, and bound
 * before they are simulated.
 */
#include "world/wheelphysics/LightweightVehiclePhysics.h"

#include "engine/level/LaneRunner.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cstdlib>

namespace zephrin {

using engine::Rigidbody;
using engine::Vector3;
using engine::WheelCollider;
namespace Mathf = engine::Mathf;

// Every new setting must be added to this list by hand, or a copy silently falls back to the
// field's default. Wheels, bodies and counters are left out because they would refer to the
// original's objects; the copy collects its own in Awake.
LightweightVehiclePhysics::LightweightVehiclePhysics(const LightweightVehiclePhysics& o)
    : Component(o),
      _applySharedControls(o._applySharedControls),
      _maxMotorTorque(o._maxMotorTorque),
      _maxBrakeTorque(o._maxBrakeTorque),
      _maxSteerAngle(o._maxSteerAngle),
      _useNativeWheelCollidersNearTarget(o._useNativeWheelCollidersNearTarget),
      _nativeEnableDistance(o._nativeEnableDistance),
      _nativeDisableDistance(o._nativeDisableDistance),
      _velocityGuardDuration(o._velocityGuardDuration),
      _velocityGuardTrigger(o._velocityGuardTrigger),
      _nativeRpmTolerance(o._nativeRpmTolerance),
      _nativeRpmSyncTorque(o._nativeRpmSyncTorque),
      _nativeHandoverGrip(o._nativeHandoverGrip),
      _nativeGripRestoreDuration(o._nativeGripRestoreDuration),
      _forceNativeWhenTrafficReleased(o._forceNativeWhenTrafficReleased),
      _hybridControlSource(o._hybridControlSource),
      _correctSpawnPenetration(o._correctSpawnPenetration),
      _spawnProbeHeight(o._spawnProbeHeight),
      _spawnGroundClearance(o._spawnGroundClearance),
      _teleportThreshold(o._teleportThreshold),
      _stabilizeSpawnRotation(o._stabilizeSpawnRotation),
      _spawnRotationHoldTicks(o._spawnRotationHoldTicks),
      _spawnMaxTilt(o._spawnMaxTilt),
      _stabilizeLightweightBody(o._stabilizeLightweightBody),
      _uprightStrength(o._uprightStrength),
      _uprightDamping(o._uprightDamping),
      _correctRuntimePenetration(o._correctRuntimePenetration),
      _maxRuntimeLiftPerStep(o._maxRuntimeLiftPerStep),
      _settingsVersion(o._settingsVersion),
      _automaticDistanceLod(o._automaticDistanceLod),
      _lodTarget(o._lodTarget),
      _fullRateDistance(o._fullRateDistance),
      _halfRateDistance(o._halfRateDistance),
      _quarterRateDistance(o._quarterRateDistance),
      _manualSimulationStride(o._manualSimulationStride),
      _freezeBeyondDistance(o._freezeBeyondDistance),
      _freezeDistance(o._freezeDistance),
      lightweightWheelsOnly(o.lightweightWheelsOnly) {}

engine::Rigidbody* LightweightVehiclePhysics::body() const {
    return body_.Get();
}

// --- settings ---

void LightweightVehiclePhysics::UpgradeSettings() {
    // Data below version 19 gets all the values below, whatever was stored; motor, brake, steer
    // and LOD settings stay as they are. A component created in code starts at version 0, so a
    // listed value set on it before the first upgrade is overwritten in Awake. A copy takes over
    // the version and is not upgraded twice. This bound belongs to kSettingsVersion: if only the
    // constant is raised, data of version 19 still returns here.
    if (_settingsVersion > 18) {
        return;
    }
    _nativeEnableDistance = 60.0f;
    _nativeDisableDistance = 75.0f;
    _velocityGuardDuration = 0.25f;
    _velocityGuardTrigger = 0.99f;
    _teleportThreshold = 3.0f;
    _spawnRotationHoldTicks = 15;
    _spawnMaxTilt = 6.0f;
    _spawnProbeHeight = 5.0f;
    _spawnGroundClearance = 0.03f;
    _nativeRpmTolerance = 20.0f;
    _nativeRpmSyncTorque = 20000.0f;
    _nativeHandoverGrip = 0.002f;
    _nativeGripRestoreDuration = 0.25f;
    _correctSpawnPenetration = true;
    _stabilizeSpawnRotation = true;
    _correctRuntimePenetration = true;
    _stabilizeLightweightBody = true;
    _useNativeWheelCollidersNearTarget = true;
    _forceNativeWhenTrafficReleased = true;
    _uprightStrength = 12.0f;
    _uprightDamping = 5.0f;
    _maxRuntimeLiftPerStep = 0.5f;
    _settingsVersion = kSettingsVersion;
}

void LightweightVehiclePhysics::OnValidate() {
    // Upgrading comes first so that the bounds below also apply to the values it writes. Awake
    // runs the upgrade alone, without these bounds, which is why some users of the settings keep a
    // guard of their own.
    UpgradeSettings();
    _maxMotorTorque = std::max(0.0f, _maxMotorTorque);
    _maxBrakeTorque = std::max(0.0f, _maxBrakeTorque);
    _maxSteerAngle = std::max(0.0f, _maxSteerAngle);
    _nativeEnableDistance = std::max(0.0f, _nativeEnableDistance);
    // Keeps the band between going native and going back from turning inside out: enable 60 with
    // disable 40 becomes 60 and 60.
    _nativeDisableDistance = std::max(_nativeEnableDistance, _nativeDisableDistance);
    _velocityGuardDuration = std::max(0.0f, _velocityGuardDuration);
    _velocityGuardTrigger = Mathf::Clamp01(_velocityGuardTrigger);
    _nativeRpmTolerance = std::max(0.0f, _nativeRpmTolerance);
    _nativeRpmSyncTorque = std::max(0.0f, _nativeRpmSyncTorque);
    _nativeHandoverGrip = Mathf::Clamp(_nativeHandoverGrip, 0.0001f, 0.1f);
    _nativeGripRestoreDuration = std::max(0.02f, _nativeGripRestoreDuration);
    _spawnProbeHeight = std::max(0.5f, _spawnProbeHeight);
    _spawnGroundClearance = std::max(0.0f, _spawnGroundClearance);
    _teleportThreshold = std::max(0.5f, _teleportThreshold);
    _spawnRotationHoldTicks = Mathf::Clamp(_spawnRotationHoldTicks, 1, 50);
    _spawnMaxTilt = Mathf::Clamp(_spawnMaxTilt, 1.0f, 45.0f);
    _uprightStrength = std::max(0.0f, _uprightStrength);
    _uprightDamping = std::max(0.0f, _uprightDamping);
    _maxRuntimeLiftPerStep = std::max(0.01f, _maxRuntimeLiftPerStep);
    _fullRateDistance = std::max(0.0f, _fullRateDistance);
    // Each distance is raised to the one already corrected before it, so these lines must stay in
    // ascending order. With a full rate distance of 100 and the other defaults, half rate rises
    // from 80 to 100, while 160 and 300 stay.
    _halfRateDistance = std::max(_fullRateDistance, _halfRateDistance);
    _quarterRateDistance = std::max(_halfRateDistance, _quarterRateDistance);
    _manualSimulationStride = Mathf::Clamp(_manualSimulationStride, 1, 16);
    _freezeDistance = std::max(_quarterRateDistance, _freezeDistance);
}

// --- life cycle ---

void LightweightVehiclePhysics::Awake() {
    UpgradeSettings();
    body_ = GetComponent<Rigidbody>();
    // The wheel lists must exist before the hybrid decision below, which treats a car without
    // wheels as having no complete native set.
    RefreshWheels();
    FindTrafficDriver();
    // Widening to 64 bits before taking the absolute value keeps the most negative 32-bit id from
    // overflowing. The differing start values also spread the simulated steps of cars that run at
    // a stride of 2.
    stepCounter_ = std::abs(static_cast<int64_t>(GetInstanceID())) % 16;
    // Stagger the periodic decisions of cars created together.
    hybridCountdown_ = static_cast<int>(stepCounter_ % 8);
    lodCountdown_ = static_cast<int>(stepCounter_);
    FindLodTarget();
    // Forced, because the mode flag already says lightweight: without force the call would return
    // early and leave the enabled states of both wheel sets as they were loaded.
    RefreshHybridMode(true);
}

void LightweightVehiclePhysics::OnEnable() {
    if (!body_) {
        body_ = GetComponent<Rigidbody>();
    }
    // A lane runner added after this component on the same object is not there yet at Awake.
    if (!trafficDriver_) {
        FindTrafficDriver();
    }
    // Rebinds on each enable, as RefreshWheels collects the wheels without binding them.
    BindWheels();
    orientationCaptured_ = false;
    correctionPending_ = true;
    correctionTicks_ = kSpawnCorrectionTicks;
    rotationTicks_ = 0;
    // Forgets the last position, so a car moved while disabled is not measured against an outdated
    // one. The lines above already restart the spawn handling.
    hasObservedPosition_ = false;
}

void LightweightVehiclePhysics::Start() {
    // Corrects once before the first physics step. Only the pending flag is cleared; the tick
    // count stays, so the following steps keep correcting. After a later re-enable Start does not
    // run again, and PhysicsStep does the work alone.
    CorrectSpawnPenetration();
    correctionPending_ = false;
}

void LightweightVehiclePhysics::OnDisable() {
    // No further step runs while the component is disabled, so a frozen car has to be released
    // here.
    if (frozen_) {
        SetFrozen(false);
    }
}

void LightweightVehiclePhysics::FixedUpdate() {
    PhysicsStep(engine::Time::fixedDeltaTime());
}

void LightweightVehiclePhysics::LateUpdate() {
    ApplyVelocityGuard(engine::Time::deltaTime());
}

void LightweightVehiclePhysics::OnCollisionEnter(const engine::Collision&) {
    if (_forceNativeWhenTrafficReleased && trafficDriver_) {
        // Provisional: a hit alone does not release the car. The countdown of 1 makes the next
        // RefreshHybridMode ask the driver, and if it is enabled and still following, the flag is
        // cleared before it can switch the wheels.
        released_ = true;
        releaseCheck_ = true;
        trafficCountdown_ = 1;
    }
}

// --- wheels ---

void LightweightVehiclePhysics::RefreshWheels() {
    // Rebuilding drops the friction and torques remembered for a hand-over, so this must not run
    // while one is in progress. Wheels and entries are filled in pairs and must keep the same
    // length and order, as the other methods use one index for both.
    wheels_.clear();
    entries_.clear();
    for (LightweightWheelCollider* wheel : GetComponentsInChildren<LightweightWheelCollider>(false)) {
        wheels_.emplace_back(wheel);
        WheelEntry entry;
        entry.native = wheel->GetComponent<WheelCollider>();
        // The nearest body up the hierarchy wins, so the wheels of a trailer push on the trailer's
        // body and not on the car's.
        Rigidbody* own = wheel->GetComponentInParent<Rigidbody>();
        entry.body = own ? own : body_.Get();
        entries_.push_back(std::move(entry));
    }
    // Needs a second pass, since the count is known only once all entries exist. Four wheels on
    // the car and two on a trailer give 4 and 2.
    for (WheelEntry& entry : entries_) {
        entry.wheelsOnBody =
            static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                           [&entry](const WheelEntry& e) { return e.body == entry.body; }));
    }
    assembly_.clear();
    // Upper bound: the car's body plus a different one for every wheel.
    assembly_.reserve(wheels_.size() + 1);
    AddAssemblyBody(body_.Get());
    for (const WheelEntry& entry : entries_) {
        AddAssemblyBody(entry.body.Get());
    }
}

void LightweightVehiclePhysics::BindWheels() {
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        if (LightweightWheelCollider* wheel = wheels_[i].Get()) {
            wheel->Bind(GetWheelBody(static_cast<int>(i)));
        }
    }
}

Rigidbody* LightweightVehiclePhysics::GetWheelBody(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) {
        return body_.Get();
    }
    Rigidbody* own = entries_[static_cast<std::size_t>(index)].body.Get();
    return own ? own : body_.Get();
}

void LightweightVehiclePhysics::AddAssemblyBody(Rigidbody* body) {
    if (!body) {
        return;
    }
    // Each body is kept once, so that loops over the assembly treat a body shared by several
    // wheels a single time. Four wheels on the car's own body leave one member.
    for (const AssemblyBody& member : assembly_) {
        if (member.body.Get() == body) {
            return;
        }
    }
    assembly_.push_back({engine::Ref<Rigidbody>(body), Vector3::zero, Vector3::zero});
}

void LightweightVehiclePhysics::FindTrafficDriver() {
    trafficDriver_ = GetComponent<engine::LaneRunner>();
}

Vector3 LightweightVehiclePhysics::CarUp() const {
    const Rigidbody* b = body_.Get();
    return b ? b->rotation() * Vector3::up : transform().up();
}

// --- controls ---

void LightweightVehiclePhysics::SetInputs(float steering, float throttle, float brake) {
    steering_ = Mathf::Clamp(steering, -1.0f, 1.0f);
    throttle_ = Mathf::Clamp(throttle, -1.0f, 1.0f);
    brake_ = Mathf::Clamp(brake, 0.0f, 1.0f);
    // Also changes the effective control source to the lightweight wheels, so from now on controls
    // written to the native colliders are no longer read. SetApplySharedControls(false) undoes
    // this.
    _applySharedControls = true;
}

void LightweightVehiclePhysics::SetTrafficSteerAngle(const WheelCollider* first, const WheelCollider* second,
                                                     float angleDeg) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const WheelCollider* native = entries_[i].native.Get();
        LightweightWheelCollider* wheel = wheels_[i].Get();
        // The traffic side names wheels by their native colliders, and the match finds the
        // lightweight partner. A null argument matches nothing, since entries without a native
        // collider are ruled out first.
        if (native && wheel && (native == first || native == second)) {
            wheel->steerAngle = angleDeg;
        }
    }
}

void LightweightVehiclePhysics::NotifyTeleported() {
    // Needed for moves too short for DetectTeleport to notice. The tilt reference is captured anew
    // at the next physics step.
    correctionTicks_ = kSpawnCorrectionTicks;
    orientationCaptured_ = false;
}

HybridControlSource LightweightVehiclePhysics::EffectiveControlSource() const {
    // Shared inputs are written to the lightweight wheels, so these must be the source while
    // shared inputs are on, whatever the setting says.
    return _applySharedControls ? HybridControlSource::LightweightWheel : _hybridControlSource;
}

void LightweightVehiclePhysics::ApplySharedControlValues() {
    if (!_applySharedControls) {
        return;
    }
    for (const auto& wheel : wheels_) {
        if (wheel) {
            // Written to the lightweight wheels in native mode too; SynchronizeHybridControls
            // passes them on from there. With the defaults, steering 0.5 gives 15 degrees,
            // throttle -1 gives -1200 N·m and brake 0.5 gives 900 N·m.
            wheel->ApplySharedControls(steering_ * _maxSteerAngle, throttle_ * _maxMotorTorque,
                                       brake_ * _maxBrakeTorque);
        }
    }
}

void LightweightVehiclePhysics::CopyRuntimeControls(const WheelCollider& from, LightweightWheelCollider& to) {
    CopyRuntimeDriveControls(from, to);
    to.steerAngle = from.steerAngle;
}

void LightweightVehiclePhysics::CopyRuntimeControls(const LightweightWheelCollider& from, WheelCollider& to) {
    to.motorTorque = from.motorTorque;
    to.brakeTorque = from.brakeTorque();
    to.steerAngle = from.steerAngle;
}

void LightweightVehiclePhysics::CopyRuntimeDriveControls(const WheelCollider& from,
                                                         LightweightWheelCollider& to) {
    to.motorTorque = from.motorTorque;
    to.SetBrakeTorque(std::max(0.0f, from.brakeTorque));
}

void LightweightVehiclePhysics::SynchronizeHybridControls() {
    const HybridControlSource source = EffectiveControlSource();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        WheelCollider* native = entries_[i].native.Get();
        LightweightWheelCollider* wheel = wheels_[i].Get();
        if (!native || !wheel) {
            continue;
        }
        // Copies only when the source is not the wheel set in use. In the other two combinations
        // the controls already sit on the wheels that carry the car.
        if (source == HybridControlSource::LightweightWheel && nativeMode_) {
            CopyRuntimeControls(*wheel, *native);
        } else if (source == HybridControlSource::NativeWheelCollider && !nativeMode_) {
            CopyRuntimeDriveControls(*native, *wheel);
            // A traffic driver steers the lightweight wheels itself (SetTrafficSteerAngle).
            if (!trafficDriver_) {
                wheel->steerAngle = native->steerAngle;
            }
        }
    }
}

// --- the physics step ---

bool LightweightVehiclePhysics::DetectTeleport() {
    const Rigidbody* b = body_.Get();
    if (!b || !hasObservedPosition_) {
        return false;
    }
    // The threshold has to exceed the distance a car can drive in one step: 3 m in 0.02 s would be
    // 150 m/s.
    if (Vector3::Distance(b->position(), observedPosition_) <= _teleportThreshold) {
        return false;
    }
    correctionTicks_ = kSpawnCorrectionTicks;
    return true;
}

void LightweightVehiclePhysics::PhysicsStep(float stepSec) {
    if (wheels_.empty()) {
        return;
    }
    const bool teleported = DetectTeleport();
    if (!orientationCaptured_ || teleported) {
        CaptureSpawnOrientation();
    }
    StabilizeSpawnRotation();
    // Either condition is enough: the pending flag covers a first step that comes before Start,
    // the ticks cover the steps after a spawn or teleport.
    if (correctionPending_ || correctionTicks_ > 0) {
        CorrectSpawnPenetration();
        correctionPending_ = false;
        correctionTicks_ = std::max(0, correctionTicks_ - 1);
    }
    if (const Rigidbody* b = body_.Get()) {
        // Read after the corrections, so the next step measures a jump from where they left the
        // body.
        observedPosition_ = b->position();
        hasObservedPosition_ = true;
    }

    // The order counts: shared values reach the lightweight wheels, the mode is decided, then the
    // copy goes to whichever set is now in use. The hand-over comes last because it must replace
    // the motor and brake torques just copied to the native wheels.
    ApplySharedControlValues();
    RefreshHybridMode(false);
    SynchronizeHybridControls();
    UpdateNativeHandover(stepSec);
    if (nativeMode_) {
        return;
    }

    RefreshLodIfNeeded();
    if (frozen_) {
        return;
    }
    SimulateWheels(stepSec);
    ApplyLightweightStability();
}

void LightweightVehiclePhysics::SimulateWheels(float stepSec) {
    // Time adds up over skipped steps, so a simulation covers the whole interval. At a stride of 2
    // and 0.02 s steps, the odd counts re-apply cached forces and the even ones simulate with 0.04
    // s accumulated and a 0.02 s step.
    accumulatedSec_ += stepSec;
    ++stepCounter_;
    // The lower bound of 1 prevents a division by zero.
    const bool skip = stepCounter_ % std::max(1, stride_) != 0;
    if (!skip) {
        // One bring-up of the physics world for all four probes: the wheels only add impulses, which
        // move nothing before the step.
        engine::PhysicsWorld::Default().SyncTransforms();
    }
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        LightweightWheelCollider* wheel = wheels_[i].Get();
        if (!wheel) {
            continue;
        }
        Rigidbody* wheelBody = GetWheelBody(static_cast<int>(i));
        if (skip) {
            wheel->ApplyCachedForce(wheelBody, stepSec);
        } else {
            wheel->SetPhysicsSynced(true);
            wheel->Simulate(wheelBody, accumulatedSec_, stepSec, entries_[i].wheelsOnBody);
            // Lowered at once, so the flag vouches for the sync above during this one call only.
            wheel->SetPhysicsSynced(false);
        }
    }
    if (!skip) {
        // Cleared only after all wheels have used it, so each gets the same interval.
        accumulatedSec_ = 0.0f;
        CorrectRuntimePenetration();
    }
}

}  // namespace zephrin
