#pragma once

#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

class Mesh;

/// A collider made from a mesh: its convex hull when `convex`, else its triangles (static or
/// kinematic use; ray hits report the triangle index). Edits to the mesh are picked up at the next
/// step through the mesh's version.
class MeshCollider final : public Collider {
public:
    MeshCollider() = default;
    MeshCollider(const MeshCollider&) = default;

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool convex);
    ColliderShape shape() const override;

private:
    std::shared_ptr<Mesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
