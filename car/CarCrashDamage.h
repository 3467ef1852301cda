#pragma once

#include "car/CarCrashSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/level/LevelEvent.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

namespace engine {
class AudioSource;
class Collision;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace zephrin {

class CarController;

/// Turns a hard horizontal impact into a wreck: the car stops being drivable, its wheels are knocked
/// out of place by amounts that fall off with the distance from the impact, smoke rises, three crash
/// sounds play, the centre of mass is raised for two seconds, the wheels grip harder for a moment and
/// the most damaged wheel then drags. A repair puts everything back. Impacts count only while the
/// race runs, once the car has been controllable for the grace time; all impacts of one physics step
/// add up.
class CarCrashDamage : public engine::Component {
public:
    /// One wheel's damage: offset in the car body's axes (m) and angles (degrees: x 0, y toe, z camber).
    struct WheelDamage {
        engine::Vector3 offset;
        engine::Vector3 angles;

        friend bool operator==(const WheelDamage&, const WheelDamage&) = default;
    };
    /// The crash damage as a value: what a replay records and plays back. The zero record is the
    /// undamaged state.
    struct State {
        bool wrecked = false;
        /// Car-local position of the smoke.
        engine::Vector3 smokePosition;
        WheelDamage frontLeft;
        WheelDamage frontRight;
        WheelDamage rearLeft;
        WheelDamage rearRight;

        friend bool operator==(const State&, const State&) = default;
    };
    /// A crash state and when the recording saw it, s.
    struct ReplayEvent {
        float time = 0.0f;
        State state;
    };
    /// A wheel's pose before the damage was applied.
    struct WheelPose {
        engine::Ref<engine::WheelCollider> wheel;
        engine::Vector3 position;
        engine::Vector3 center;
        engine::Quaternion rotation;
        engine::JointSpring suspension;
        float steerAngle = 0.0f;
    };

    /// Seconds over which the siren pitch falls to 0.
    static constexpr float SirenFadeSeconds = 3.0f;
    /// Contacts with a dynamic body of at most this mass are ignored, kg.
    static constexpr float LightBodyMass = 10.0f;
    /// Raise of the centre of mass while it is raised, m.
    static constexpr float CenterOfMassRaiseHeight = 0.3f;

    CarCrashDamage();
    CarCrashDamage(const CarCrashDamage& original);

    // ---- Queries -----------------------------------------------------------------------------
    bool IsWrecked() const;
    State CurrentState() const { return state; }
    bool IsCenterOfMassRaised() const;
    /// 0.3 m while the centre of mass is raised, else 0.
    float CenterOfMassRaise() const;
    /// Grip factor of the wheels: the settings' multiplier just after a wreck, else 1.
    float GripMultiplier() const;
    /// Brake torque on MostDamagedWheel once the grip boost of a wreck is over, N·m.
    float WreckBrakeTorque() const;
    engine::WheelCollider* MostDamagedWheel() const { return mostDamagedWheel.Get(); }
    void SetMostDamagedWheel(engine::WheelCollider* wheel) { mostDamagedWheel = engine::Ref<engine::WheelCollider>(wheel); }
    /// The damage of the car's wheel, the zero record for any other collider.
    WheelDamage GetWheelDamage(const engine::WheelCollider* wheel) const;
    /// The car skips its own pose and camber work for such a wheel.
    bool IsWheelDamaged(const engine::WheelCollider* wheel) const;
    /// Toe of a damaged wheel, degrees; 0 for any other.
    float GetWheelToe(const engine::WheelCollider* wheel) const;

    // ---- Operations --------------------------------------------------------------------------
    /// Wrecks the car by a crash at a world contact point and normal; severity is the impact speed
    /// over the threshold. Arming and grace do not apply.
    void Wreck(engine::Vector3 point, engine::Vector3 normal, float severity);
    /// Back to the undamaged state.
    void Repair();
    /// Shows a recorded state (replay) without raising StateChanged.
    void ApplyState(const State& shown, bool emitEffects);

    /// Impact speed of one contact: the impulse against the horizontal part of the normal, over the
    /// mass, m/s; 0 for a floor or roof contact (|normal · up| > 0.5).
    static float ImpactSpeed(engine::Vector3 impulse, engine::Vector3 normal, float mass);
    /// One wheel's damage from its centre c and the impact point p (car space), the horizontal
    /// impact direction h, the distance of the nearest wheel and the clamped severity s. Draws its
    /// random numbers from the shared generator, none when the wheel is out of reach.
    static WheelDamage ComputeWheelDamage(const CarCrashSettings& settings, engine::Vector3 c, engine::Vector3 p,
                                          engine::Vector3 h, float nearest, float s);

    /// Raised with the new state after a wreck and after the repair of a wrecked car.
    engine::LevelEvent<const State&> StateChanged;

    // ---- Fields ------------------------------------------------------------------------------
    std::shared_ptr<CarCrashSettings> settings;
    /// Optional siren (police cars) that fades out when the car is wrecked.
    engine::Ref<engine::AudioSource> siren;
    float sirenBasePitch = 1.0f;
    float sirenFadeEnd = 0.0f;
    bool sirenWasPlaying = false;
    bool sirenCaptured = false;
    /// Index 0 front-left, 1 front-right, 2 rear-left, 3 rear-right.
    std::array<WheelPose, 4> wheelPoses;
    bool posesSaved = false;
    float centerOfMassRaiseUntil = 0.0f;
    float wreckTime = 0.0f;
    engine::Ref<engine::WheelCollider> mostDamagedWheel;
    engine::Ref<CarController> car;
    engine::Ref<engine::Transform> carTransform;
    State state;
    engine::Ref<engine::ParticleSystem> smoke;
    bool armed = false;
    bool replayDriven = false;
    float graceUntil = std::numeric_limits<float>::infinity();
    float impactStepTime = -std::numeric_limits<float>::infinity();
    float impactStepSum = 0.0f;
    float impactStepMax = 0.0f;
    engine::Vector3 impactPoint;
    engine::Vector3 impactNormal;
    int32_t pendingCrashSounds = 0;
    float nextCrashSoundTime = 0.0f;
    /// Car-local point where the crash sounds play.
    engine::Vector3 crashSoundPoint;
    engine::AudioClipPtr lastCrashClip;

    // ---- Engine calls ------------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

private:
    bool DamageEnabled() const { return settings && settings->enableCrashDamage; }
    bool CarLive() const;
    void FindCar();
    void UpdateArming();
    void HandleCollision(const engine::Collision& collision);
    float CollisionMass() const;
    void ResetImpactAccumulators();
    void ApplyWheelPoses();
    void SaveWheelPoses();
    void RestoreWheelPoses();
    void DisplaceWheel(const WheelPose& pose, const WheelDamage& damage);
    /// Suspension centre of a wheel less its track offset, world space.
    engine::Vector3 WheelAnchor(const engine::WheelCollider& wheel) const;
    void UpdateSmoke(bool restart);
    void UpdateSiren();
    void RestoreSiren();
    void PlayPendingCrashSounds();
    void FollowCenterOfMass();
    engine::WheelCollider* CarWheel(int index) const;
    WheelDamage* StateWheel(int index);
};

}  // namespace zephrin
