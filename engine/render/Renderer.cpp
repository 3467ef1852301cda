/*
 * Works out a renderer's world box, gives it a material of its own on request, and layers its
 * per-draw properties. Properties for one sub-mesh are kept apart from the general ones and
 * combined only when read.
 */
#include "engine/render/Renderer.h"

#include "engine/scene/Transform.h"

namespace engine {

Bounds Renderer::bounds() const {
    const Transform& placed = transform();
    std::shared_ptr<Mesh> mesh;
    // A skinned renderer uses its own mesh even when that is null; a mesh filter beside it is not
    // consulted.
    if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(this)) {
        mesh = skinned->sharedMesh;
    } else if (const auto* filter = GetComponent<MeshFilter>()) {
        mesh = filter->sharedMesh;
    }
    if (mesh == nullptr) {
        return Bounds(placed.position(), Vector3::zero);
    }
    const Bounds local = mesh->bounds();
    const Vector3 lo = local.min();
    const Vector3 hi = local.max();
    Bounds world(placed.TransformPoint(lo), Vector3::zero);
    // The bits of corner pick high or low per axis: 5 is binary 101, so high x, low y, high z.
    // Corner 0 seeded the box. All eight are needed because a rotation can make any of them the
    // outermost.
    for (int corner = 1; corner < 8; ++corner) {
        const Vector3 point((corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y,
                            (corner & 4) != 0 ? hi.z : lo.z);
        world.Encapsulate(Bounds(placed.TransformPoint(point), Vector3::zero));
    }
    return world;
}

std::shared_ptr<Material> Renderer::material() {
    const std::shared_ptr<Material> shared = sharedMaterial();
    if (shared == nullptr) {
        return nullptr;
    }
    // After the first call the shared slot holds the instance, so later calls match and make no
    // new copy.
    if (instance_.material != shared) {
        instance_.material = std::make_shared<Material>(*shared);
        SetSharedMaterial(instance_.material);
    }
    return instance_.material;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& properties, int32_t subMesh) {
    for (auto& [index, block] : subMeshProperties_) {
        if (index == subMesh) {
            // Replaces the whole block; properties set earlier for this sub-mesh are not merged
            // in.
            block = properties;
            return;
        }
    }
    subMeshProperties_.emplace_back(subMesh, properties);
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& into, int32_t subMesh) const {
    into.Clear();
    into.CopyFrom(properties_);
    for (const auto& [index, block] : subMeshProperties_) {
        if (index == subMesh) {
            into.CopyFrom(block);
        }
    }
}

}  // namespace engine
