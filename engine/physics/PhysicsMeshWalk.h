#pragma once

// Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace engine::detail {

/// The triangles of one mesh shape around the places its box casts went lately, so that a cast
/// near one of them is told the triangles Bullet's walk of the mesh's tree would tell it without
/// walking the tree again: a wheel sweeps nearly the same place every step. Kept in the mesh's own
/// frame, so moving the mesh's object changes nothing; to be cleared whenever the shape is rebuilt.
class MeshWalkCache {
public:
    /// What btBvhTriangleMeshShape::performConvexcast(&callback, from, to, boxMin, boxMax) tells
    /// `callback`: the same triangles (corners, part, index), in the same order.
    void BoxCast(btBvhTriangleMeshShape& mesh, btTriangleCallback& callback, const btVector3& from,
                 const btVector3& to, const btVector3& boxMin, const btVector3& boxMax);

    /// Forgets everything: the shape or its tree was rebuilt.
    void Clear();

    /// How many casts were answered from a kept region, and how many regions were gathered.
    int reuses() const { return reuses_; }
    int gathers() const { return gathers_; }

private:
    /// A box as the tree keeps it.
    struct QuantizedBox {
        unsigned short low[3], high[3];
    };
    /// A triangle as Bullet's walk gives it, with its leaf's box in the tree.
    struct Leaf {
        btVector3 corners[3];
        btVector3 low, high;  // the leaf's box, as the walk reads it back from the tree
        int part = 0, index = 0, node = 0;
    };
    /// Every triangle whose leaf box meets a (quantized) box, in the tree's order; their quantized
    /// boxes apart, for the quick look at each.
    struct Region {
        QuantizedBox box;
        std::vector<QuantizedBox> boxes;
        std::vector<Leaf> leaves;
        uint64_t lastUse = 0;
    };

    struct Gathered;

    /// The leaf of each triangle; false when the tree is not one this cache can stand in for.
    bool Index(btBvhTriangleMeshShape& mesh);
    Region& Gather(btBvhTriangleMeshShape& mesh, const btVector3& low, const btVector3& high);

    btQuantizedBvh* tree_ = nullptr;
    bool usable_ = false;
    std::vector<int> leafOf_;  // by triangle index (part 0), the leaf's place in the tree's nodes
    std::vector<Region> regions_;
    std::size_t last_ = 0;  // the region used last, looked at first
    uint64_t clock_ = 0;
    int reuses_ = 0, gathers_ = 0;
};

}  // namespace engine::detail
