#pragma once

#include "car/CarCrashDamage.h"
#include "car/CarSurfaceDamage.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class MeshFilter;
class ParticleSystem;
}  // namespace engine

namespace zephrin {

class MeshHullProjector;
class SharedVertexGroups;

/// Crash damage, mesh deformation, surface damage and the contact effects of body and rims.
/// Units as in CarControllerData; CarControllerData combines this with the other parts of the car.
struct CarDamageState {
    /// Sparks and sound of a body contact or of a wrecked wheel rim on the ground.
    struct ContactEffect {
        engine::Ref<engine::ParticleSystem> particles;
        engine::Ref<engine::AudioSource> audio;
        float targetVolume = 0.0f;
        float targetPitch = 0.975f;
        /// Game time of the next spark report to the replay.
        float nextSparkTime = 0.0f;
        /// Fixed time of the last contact; minus infinity before any.
        float lastContactTime = -std::numeric_limits<float>::infinity();
        engine::Ref<engine::Collider> lastCollider;
    };

    /// Undeformed state of one deformable mesh.
    struct originalMeshVerts {
        /// Rest vertices, taken from the mesh at set-up (shared with the mesh's limits).
        std::shared_ptr<const std::vector<engine::Vector3>> meshVerts;
        /// Per vertex the first vertex at the same rest position.
        std::vector<int32_t> seamVertexSources;
        std::shared_ptr<const MeshHullProjector> deformationLimits;
        /// Working vertices of the contact being applied.
        std::vector<engine::Vector3> vertices;
        engine::Matrix4x4 localToWorld = engine::Matrix4x4::identity;
        engine::Matrix4x4 worldToLocal = engine::Matrix4x4::identity;
        bool changed = false;
    };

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
    engine::Ref<CarCrashDamage> crashDamage;
};

}  // namespace zephrin
