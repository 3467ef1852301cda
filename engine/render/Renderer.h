#pragma once

#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
enum class MotionVectorGenerationMode { Camera, Object, ForceNoMotion };
enum class LightProbeUsage { Off, BlendProbes };
enum class ReflectionProbeUsage { Off, BlendProbes };

/// What draws an object: enabled flag (the component's), materials and shadow flags.
class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    MotionVectorGenerationMode motionVectorGenerationMode = MotionVectorGenerationMode::Object;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    bool allowOcclusionWhenDynamic = true;
    /// Whether some camera sees it; the headless backend leaves it true.
    bool isVisible = true;

    /// The drawn mesh's box in world space (the mesh filter's mesh, a skinned renderer's own mesh)
    /// carried through the transform; a point box at the object's position without a mesh.
    Bounds bounds() const;

    /// The first material, or nullptr.
    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
    }
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        if (sharedMaterials.empty()) {
            sharedMaterials.push_back(std::move(material));
        } else {
            sharedMaterials.front() = std::move(material);
        }
    }

    /// The renderer's own instance of its first material: made on first request as a copy of the
    /// shared one and put in its place; made again when the shared material was replaced since.
    /// nullptr without a material.
    std::shared_ptr<Material> material();

    /// The renderer's own per-draw properties, for all sub-meshes or one (the one's win).
    void SetPropertyBlock(const MaterialPropertyBlock& properties) { properties_ = properties; }
    void SetPropertyBlock(const MaterialPropertyBlock& properties, int32_t subMesh);
    /// Fills `into` (cleared first) with the properties of that sub-mesh: the shared ones, then its own.
    void GetPropertyBlock(MaterialPropertyBlock& into, int32_t subMesh) const;
    /// Fills `into` (cleared first) with the properties set for all sub-meshes.
    void GetPropertyBlock(MaterialPropertyBlock& into) const { into = properties_; }

protected:
    Renderer() = default;
    Renderer(const Renderer&) = default;

private:
    /// A copied renderer makes its own instance again.
    struct OwnInstance {
        OwnInstance() = default;
        OwnInstance(const OwnInstance&) {}
        OwnInstance& operator=(const OwnInstance&) { return *this; }
        std::shared_ptr<Material> material;
    };

    MaterialPropertyBlock properties_;
    OwnInstance instance_;
    std::vector<std::pair<int32_t, MaterialPropertyBlock>> subMeshProperties_;
};

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;
};

/// Stub of a skinned renderer: a mesh and the renderer record.
class SkinnedMeshRenderer final : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;
    std::shared_ptr<Mesh> sharedMesh;
};

/// The mesh an object draws.
class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter&) = default;
    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace engine
