#pragma once

#include "engine/scene/Ref.h"

#include <memory>

namespace engine {
class GameObject;
}

namespace zephrin {

/// Tuning of crash damage, one asset shared by every car. The values below are those of a new asset.
struct CarCrashSettings {
    /// While false nothing wrecks and a wrecked car is repaired on the next frame.
    bool enableCrashDamage = true;
    /// Horizontal velocity change in one physics step that wrecks other cars, m/s.
    float impactSpeedThreshold = 18.0f;
    /// The same for the player's car and the opponents of an opponent race, m/s.
    float playerImpactSpeedThreshold = 18.0f;
    /// Impacts are ignored this long after the car becomes controllable and after a repair, s.
    float spawnGraceSeconds = 2.0f;
    /// Largest wheel displacement, m.
    float wheelDisplacement = 0.22f;
    /// Largest camber change, degrees.
    float wheelCamber = 32.0f;
    /// Largest toe change, degrees.
    float wheelToe = 28.0f;
    /// How far beyond the nearest wheel the damage reaches, m (at least 0.1).
    float wheelDamageRadius = 2.0f;
    /// Smoke on the wrecked body: an object holding a particle system that emits along its local z.
    engine::Ref<engine::GameObject> smokeTemplate;
    /// Grip multiplier of the wheels just after a wreck (at least 1).
    float gripMultiplier = 2.0f;
    /// How long the grip multiplier lasts after the wreck, s.
    float gripBoostSeconds = 2.0f;
    /// Brake torque on the most damaged wheel once the grip boost is over, N·m.
    float wheelBrakeTorque = 2000.0f;

    /// The packaged settings.
    static constexpr const char* kResourcePath = "Settings/CarCrashSettings";
    /// The packaged settings; the defaults above, logged, when they are missing or not an object.
    static std::shared_ptr<CarCrashSettings> Load();
};

}  // namespace zephrin
