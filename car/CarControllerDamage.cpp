// The body's dents: deformable meshes pushed in at hard contacts within their stretch, area and angle
// limits, panels that meet at a seam moved together, and the repair that eases them back.
#include "car/CarController.h"

#include "car/damage/MeshHullProjector.h"
#include "car/damage/SharedVertexGroups.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/random/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <cmath>
#include <map>
#include <tuple>

namespace zephrin {

using engine::Vector3;

namespace {

// This gate looks at the whole relative velocity, while the impact tests further on look only at
// the part along a contact normal.
constexpr float kDentingSpeed = 6.0f;

// Orders by x, then y, then z with no tolerance, so two vertices count as one place only when all
// three coordinates compare equal.
struct PositionOrder {
    bool operator()(Vector3 a, Vector3 b) const { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }
};

// Gives each vertex the index of the first vertex at the same position. Positions A, B, A, C give
// 0, 1, 0, 3, so a vertex is its own source exactly when it comes first.
std::vector<int32_t> WeldSources(const std::vector<Vector3>& vertices) {
    std::map<Vector3, int32_t, PositionOrder> first;
    std::vector<int32_t> sources(vertices.size());
    for (std::size_t index = 0; index < vertices.size(); ++index) {
        // emplace leaves an existing entry alone and returns it, so this reads the first index
        // whether or not the position was new.
        sources[index] = first.emplace(vertices[index], static_cast<int32_t>(index)).first->second;
    }
    return sources;
}

// Normals and bounds are derived from the positions, so they are recalculated after the new
// vertices are set.
void Upload(engine::Mesh& mesh, std::vector<Vector3> vertices) {
    mesh.SetVertices(std::move(vertices));
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
}

}  // namespace

// ---- Set-up ----------------------------------------------------------------------------------------

void CarController::SetUpDamage() {
    if (useMeshDeformation) {
        BuildDeformationRecords();
    }
    // The pool is filled only while it is empty, so a second call adds no further instances.
    if (engine::GameObject* sparkle = contactSparkle.Get(); sparkle != nullptr && contactSparkles.empty()) {
        engine::Transform& parent = contactParticlesRoot ? contactParticlesRoot->transform() : transform();
        for (int32_t copy = 0; copy < maximumContactSparkle; ++copy) {
            engine::GameObject& instance =
                engine::Instantiate(*sparkle, transform().position(), engine::Quaternion::identity, parent);
            if (auto* particles = instance.GetComponent<engine::ParticleSystem>()) {
                particles->emissionEnabled = false;
                contactSparkles.emplace_back(particles);
            }
        }
    }
}

// Each car dents its own copy of the body: the template's meshes are shared by every car made from it.
void CarController::BuildDeformationRecords() {
    // A filter that is null or has no mesh still gets a record and an input, so one index means
    // the same mesh in the filters, the records and the seam groups.
    deformableMeshRecords.clear();
    std::vector<SharedVertexGroups::MeshInput> inputs;
    for (const engine::Ref<engine::MeshFilter>& filterRef : deformableMeshFilters) {
        engine::MeshFilter* filter = filterRef.Get();
        originalMeshVerts record;
        if (filter != nullptr && filter->sharedMesh) {
            filter->sharedMesh = std::make_shared<engine::Mesh>(*filter->sharedMesh);
            const engine::Mesh& mesh = *filter->sharedMesh;
            // The rest shape is the mesh as it stands at this call. Both the maximumDamage cap and
            // the repair measure from it.
            auto rest = std::make_shared<const std::vector<Vector3>>(mesh.vertices());
            record.meshVerts = rest;
            record.seamVertexSources = WeldSources(*rest);
            record.deformationLimits =
                std::make_shared<const MeshHullProjector>(rest, record.seamVertexSources, mesh.triangles());
        }
        deformableMeshRecords.push_back(std::move(record));
        // The raw pointers taken here lead to objects owned by the record's shared pointers, not
        // into the record itself, so they stay valid when the vector grows.
        const originalMeshVerts& kept = deformableMeshRecords.back();
        inputs.push_back({filter != nullptr ? &filter->transform() : nullptr, kept.meshVerts.get(),
                          kept.deformationLimits.get()});
    }
    sharedVertexGroups = std::make_shared<SharedVertexGroups>(inputs, transform(), crossMeshSeamDistance);
}

// ---- Dents -----------------------------------------------------------------------------------------

void CarController::DentAtContact(const engine::Collision& collision) {
    if (!useDamage || !useMeshDeformation || collision.relativeVelocity.magnitude() < kDentingSpeed) {
        return;
    }
    // The strongest contact decides. A relative velocity of 20 at 60 degrees to the normal has 10
    // along it, which gives an impact of 1. DentMesh repeats the test for each contact.
    float impact = 0.0f;
    for (const engine::ContactPoint& contact : collision.contacts) {
        impact = std::max(impact, std::fabs(Vector3::Dot(collision.relativeVelocity, contact.normal)) * 0.1f);
    }
    if (impact >= deformationMinimumImpact) {
        DeformMeshes(collision.contacts, collision.relativeVelocity);
    }
}

void CarController::DeformMeshes(const std::vector<engine::ContactPoint>& contacts, Vector3 impulse) {
    // DentMesh divides by both of these values, so a zero radius or a zero impulse has to stop
    // here.
    if (damageRadius <= 0.0f || impulse.magnitude() <= 0.0f) {
        return;
    }
    if (deformableMeshRecords.size() != deformableMeshFilters.size() || !sharedVertexGroups) {
        BuildDeformationRecords();
    }
    // The working copies of all meshes are taken before the first dent, because moving a seam
    // group while denting one mesh also writes vertices of other meshes.
    for (std::size_t i = 0; i < deformableMeshRecords.size(); ++i) {
        originalMeshVerts& record = deformableMeshRecords[i];
        const engine::MeshFilter* filter = deformableMeshFilters[i].Get();
        record.changed = false;
        if (filter == nullptr || !filter->sharedMesh || !record.meshVerts) {
            // An empty copy marks a mesh that can't be dented: DentMesh skips it, and a seam group
            // with a member in it is held still.
            record.vertices.clear();
            continue;
        }
        record.vertices = filter->sharedMesh->vertices();
        record.localToWorld = filter->transform().localToWorldMatrix();
        record.worldToLocal = filter->transform().worldToLocalMatrix();
    }
    for (std::size_t i = 0; i < deformableMeshRecords.size(); ++i) {
        // Contacts are applied one after another to the same working copy, so a later one starts
        // from the dents of the earlier ones.
        for (const engine::ContactPoint& contact : contacts) {
            DentMesh(static_cast<int32_t>(i), contact, impulse);
        }
    }
    for (std::size_t i = 0; i < deformableMeshRecords.size(); ++i) {
        originalMeshVerts& record = deformableMeshRecords[i];
        if (record.changed) {
            for (std::size_t j = 0; j < record.vertices.size(); ++j) {
                // DentMesh pushes only weld sources, so their duplicates catch up here. A source
                // is its own source, which makes copying in place work in any order.
                record.vertices[j] = record.vertices[static_cast<std::size_t>(record.seamVertexSources[j])];
            }
            Upload(*deformableMeshFilters[i]->sharedMesh, std::move(record.vertices));
            // A fresh dent wakes the repair, which does nothing while sleep is set.
            sleep = false;
        }
        record.vertices = {};
    }
}

void CarController::DentMesh(int32_t meshIndex, const engine::ContactPoint& contact, Vector3 impulse) {
    originalMeshVerts& record = deformableMeshRecords[static_cast<std::size_t>(meshIndex)];
    if (record.vertices.empty()) {
        return;
    }
    const Vector3 m = contact.normal;
    const float s = std::fabs(Vector3::Dot(impulse, m)) * 0.1f;
    if (s < deformationMinimumImpact) {
        return;
    }
    const Vector3 p = record.worldToLocal.MultiplyPoint3x4(contact.point);
    // With a unit normal this is a tenth of the cosine between impulse and normal: 0.1 for a
    // square hit and 0.05 at 60 degrees. It scales only the random part.
    const float k = std::min(s / impulse.magnitude(), 1.0f);
    // With s at 1 and a multiplier of 1, a vertex at the contact point is pushed 0.02 along the
    // normal, and one at half the radius 0.01.
    const Vector3 push = m * (s * damageMultiplier / 50.0f);
    const std::vector<Vector3>& rest = *record.meshVerts;
    for (std::size_t j = 0; j < record.vertices.size(); ++j) {
        if (record.seamVertexSources[j] != static_cast<int32_t>(j)) {
            continue;
        }
        // The distance is taken in mesh space from the vertex's present position, so damageRadius
        // counts in the mesh's own units.
        const float d = (record.vertices[j] - p).magnitude();
        if (d > damageRadius) {
            continue;
        }
        Vector3 random = engine::Random::onUnitSphere() * (k * randomizeVertices / 500.0f);
        // Removes the part of the jitter that points against the normal, so randomness can't work
        // against the push.
        if (const float inwards = Vector3::Dot(random, m); inwards < 0.0f) {
            random = random - m * inwards;
        }
        // Push and jitter are world vectors, so they are turned into mesh space as directions,
        // without the translation.
        Vector3 target = record.vertices[j] + record.worldToLocal.MultiplyVector(push * (1.0f - d / damageRadius) + random);
        const Vector3 fromRest = target - rest[j];
        // The cap applies to the total distance from rest, not to one hit, so repeated hits can't
        // add up beyond it. Zero or less turns it off.
        if (maximumDamage > 0.0f && fromRest.magnitude() > maximumDamage) {
            target = rest[j] + fromRest.normalized() * maximumDamage;
        }
        MoveDentedVertex(meshIndex, static_cast<int32_t>(j), target);
    }
}

void CarController::MoveDentedVertex(int32_t meshIndex, int32_t vertex, Vector3 target) {
    originalMeshVerts& record = deformableMeshRecords[static_cast<std::size_t>(meshIndex)];
    // The clamp to 1 to 85 degrees keeps the cosine above zero.
    const float minCos = std::cos(engine::Mathf::Clamp(maximumDamageFaceAngle, 1.0f, 85.0f) * engine::Mathf::Deg2Rad);
    // A stretch factor below 1 is raised to 1. A factor of 1.5 is handed on as 2.25.
    const float stretch = std::max(maximumDamageEdgeStretch, 1.0f);
    const float maxStretchSquared = stretch * stretch;
    const int32_t group = sharedVertexGroups ? sharedVertexGroups->GroupOf(meshIndex, vertex) : -1;
    if (group < 0) {
        const Vector3 before = record.vertices[static_cast<std::size_t>(vertex)];
        const Vector3 moved = record.deformationLimits->LimitMove(vertex, record.vertices, record.localToWorld, target,
                                                                  minCos, maxStretchSquared);
        // The mesh is marked only when the vertex really moved, so a fully refused move causes no
        // upload.
        if (moved != before) {
            record.vertices[static_cast<std::size_t>(vertex)] = moved;
            record.changed = true;
        }
        return;
    }
    // The group moves as one: the same world move from rest for every member, cut back to the largest
    // share every member's triangles allow.
    const Vector3 worldMove =
        record.localToWorld.MultiplyVector(target - (*record.meshVerts)[static_cast<std::size_t>(vertex)]);
    // A share t counts from the rest position, not the present one. Each member turns the world
    // move into its own mesh space, so panels with different transforms stay together.
    const auto candidate = [&](const SharedVertexGroups::Member& member, float t) {
        const originalMeshVerts& of = deformableMeshRecords[static_cast<std::size_t>(member.meshIndex)];
        return (*of.meshVerts)[static_cast<std::size_t>(member.vertexIndex)] +
               of.worldToLocal.MultiplyVector(worldMove * t);
    };
    // One member that fails refuses the share for the whole group, since moving the others without
    // it would open the seam.
    const auto valid = [&](float t) {
        for (const auto* member = sharedVertexGroups->GroupBegin(group); member != sharedVertexGroups->GroupEnd(group);
             ++member) {
            const originalMeshVerts& of = deformableMeshRecords[static_cast<std::size_t>(member->meshIndex)];
            if (of.vertices.empty() || !of.deformationLimits->IsMoveValid(member->vertexIndex, of.vertices,
                                                                          candidate(*member, t), of.localToWorld,
                                                                          minCos, maxStretchSquared)) {
                return false;
            }
        }
        return true;
    };
    // Tries the full move first, then halves the interval six times. If shares up to 0.6 pass, it
    // ends at 0.59375, a share that was itself tested.
    float good = 1.0f;
    if (!valid(1.0f)) {
        good = 0.0f;
        float bad = 1.0f;
        for (int step = 0; step < 6; ++step) {
            const float t = (good + bad) * 0.5f;
            (valid(t) ? good : bad) = t;
        }
    }
    // No tested share passed, so the group stays where it is and does not go back to rest.
    if (good <= 0.0f) {
        return;
    }
    for (const auto* member = sharedVertexGroups->GroupBegin(group); member != sharedVertexGroups->GroupEnd(group);
         ++member) {
        originalMeshVerts& of = deformableMeshRecords[static_cast<std::size_t>(member->meshIndex)];
        of.vertices[static_cast<std::size_t>(member->vertexIndex)] = candidate(*member, good);
        of.changed = true;
    }
}

// ---- Repair ----------------------------------------------------------------------------------------

void CarController::RepairMeshes() {
    if (!repairNow || sleep || repairSpeed <= 0.0f) {
        return;
    }
    // Assumes the body has settled until a vertex farther from rest than the settle distance says
    // otherwise.
    sleep = true;
    // Exponential decay makes the result independent of the frame rate. At speed 5, a step of 0.02
    // leaves about 0.905 of the offset, the same as two steps of 0.01.
    const float a = std::exp(-engine::Time::deltaTime() * repairSpeed);
    const float settle = repairSettleDistance * repairSettleDistance;
    for (std::size_t i = 0; i < deformableMeshRecords.size() && i < deformableMeshFilters.size(); ++i) {
        const originalMeshVerts& record = deformableMeshRecords[i];
        engine::MeshFilter* filter = deformableMeshFilters[i].Get();
        if (filter == nullptr || !filter->sharedMesh || !record.meshVerts) {
            continue;
        }
        std::vector<Vector3> vertices = filter->sharedMesh->vertices();
        const std::vector<Vector3>& rest = *record.meshVerts;
        for (std::size_t j = 0; j < vertices.size() && j < rest.size(); ++j) {
            vertices[j] = rest[j] + (vertices[j] - rest[j]) * a;
            // The offset shrinks by a factor and only approaches zero, so a settle distance
            // decides when the repair ends. It is squared to match sqrMagnitude.
            if ((vertices[j] - rest[j]).sqrMagnitude() > settle) {
                sleep = false;
            }
        }
        Upload(*filter->sharedMesh, std::move(vertices));
    }
    // Ends the request once all vertices are within the settle distance. sleep stays set until a
    // new dent clears it.
    if (sleep) {
        repairNow = false;
    }
}

}  // namespace zephrin
