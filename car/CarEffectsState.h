/*
 * Plain per-car data for surface effects and lights, with default values and no methods. Vectors
 * start empty and shared pointers start null, so the code that uses this state has to fill, size
 * and null-check them. Copying the struct copies the handles and not the objects behind them.
 */
#pragma once

#include "engine/physics/WheelCollider.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Light;
class MaterialPropertyBlock;
class ParticleSystem;
class Renderer;
struct PhysicMaterial;
}  // namespace engine

namespace zephrin {

class Skidmarks;

/// Ground materials, wheel slip effects, exhaust, skid marks and the lights.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarEffectsState {
    // Asphalt is zero, so elements value-initialised by resizing wheelGroundMaterials read as
    // Asphalt until a wheel's ground is set.
    enum class GroundMaterial : int32_t { Asphalt = 0, Grass = 1, Sand = 2, Snow = 3 };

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
    // Empty at first; it needs an element for a wheel before that wheel's index is used.
    std::vector<engine::WheelHit> wheelGroundHits;
    std::vector<GroundMaterial> wheelGroundMaterials;
    bool wheelEffectsRequested = false;
    bool wheelEffectsReady = false;
    std::vector<engine::Ref<engine::ParticleSystem>> exhaustGas;
    std::vector<engine::Ref<engine::ParticleSystem>> turbineAntilagEffects;
    // Skidmarks is only forward declared here, which shared_ptr allows; code that creates or
    // dereferences one needs the full type.
    std::shared_ptr<Skidmarks> skidmarks;

    // ==== Lights ================================================================================
    std::vector<engine::Ref<engine::Light>> headLights;
    std::vector<engine::Ref<engine::Light>> brakeLights;
    std::vector<engine::Ref<engine::Light>> reverseLights;
    engine::Ref<engine::Renderer> stopLightFxRenderer;
    bool headLightsOn = true;
    bool autogas = false;
    float brakeLightIntensity = 0.0f;
    float stopLightFxIntensity = 0.4f;
    // Copies of this struct point at the same block, so a value written through one copy shows in
    // the other.
    std::shared_ptr<engine::MaterialPropertyBlock> stopLightPropertyBlock;
};

}  // namespace zephrin
