#include "engine/physics/PhysicsMeshWalk.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {
// How far a gathered region reaches beyond the cast it was gathered for, m, each way: room for a
// wheel to roll on for a few steps, and for the car's other wheel on that side, with the same
// triangles (wider ones hold more triangles to look at every cast; narrower ones are gathered
// more often).
constexpr btScalar kRegionPad = 2.5f;

// Casts whose box spans more than this, m, on any axis walk the tree: the region would hold too much.
constexpr btScalar kLargestCast = 6.0f;

// How many regions one mesh keeps, the oldest making room: a few for each car on it at a time.
constexpr std::size_t kRegions = 16;

bool Inside(const unsigned short* low, const unsigned short* high, const unsigned short* outerLow,
            const unsigned short* outerHigh) {
    return low[0] >= outerLow[0] && low[1] >= outerLow[1] && low[2] >= outerLow[2] && high[0] <= outerHigh[0] &&
           high[1] <= outerHigh[1] && high[2] <= outerHigh[2];
}

}  // namespace

/// Bullet's walk of a box hands its triangles here, with their corners as it works them out.
struct MeshWalkCache::Gathered final : btTriangleCallback {
    Gathered(btQuantizedBvh& tree, const std::vector<int>& leafOf, Region& region)
        : tree(tree), leafOf(leafOf), region(region) {}

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        Leaf leaf;
        std::copy_n(triangle, 3, leaf.corners);
        leaf.part = partId;
        leaf.index = triangleIndex;
        leaf.node = leafOf.at(static_cast<std::size_t>(triangleIndex));
        const btQuantizedBvhNode& node = tree.getQuantizedNodeArray()[leaf.node];
        leaf.low = tree.unQuantize(node.m_quantizedAabbMin);
        leaf.high = tree.unQuantize(node.m_quantizedAabbMax);
        region.leaves.push_back(leaf);
    }

    btQuantizedBvh& tree;
    const std::vector<int>& leafOf;
    Region& region;
};

void MeshWalkCache::Clear() {
    tree_ = nullptr;
    usable_ = false;
    leafOf_.clear();
    regions_.clear();
    last_ = 0;
}

bool MeshWalkCache::Index(btBvhTriangleMeshShape& mesh) {
    btOptimizedBvh* tree = mesh.getOptimizedBvh();
    if (tree == tree_) {
        return usable_;
    }
    Clear();
    tree_ = tree;
    if (!tree || !tree->isQuantized()) {
        return false;
    }
    const auto& nodes = tree->getQuantizedNodeArray();
    if (nodes.size() == 0) {
        return false;
    }
    // The root's escape index is the number of nodes in use.
    const int count = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    for (int node = 0; node < count; ++node) {
        if (!nodes[node].isLeafNode()) {
            continue;
        }
        const int index = nodes[node].getTriangleIndex();
        if (nodes[node].getPartId() != 0 || index < 0) {
            leafOf_.clear();
            return false;
        }
        if (static_cast<std::size_t>(index) >= leafOf_.size()) {
            leafOf_.resize(static_cast<std::size_t>(index) + 1, -1);
        }
        leafOf_[static_cast<std::size_t>(index)] = node;
    }
    usable_ = true;
    return true;
}

MeshWalkCache::Region& MeshWalkCache::Gather(btBvhTriangleMeshShape& mesh, const btVector3& low,
                                             const btVector3& high) {
    ++gathers_;
    if (regions_.size() < kRegions) {
        regions_.emplace_back();
    }
    const auto oldest = std::min_element(regions_.begin(), regions_.end(), [](const Region& a, const Region& b) {
        return a.lastUse < b.lastUse;
    });
    last_ = static_cast<std::size_t>(oldest - regions_.begin());
    Region& region = *oldest;
    const btVector3 pad(kRegionPad, kRegionPad, kRegionPad);
    const btVector3 regionLow = low - pad, regionHigh = high + pad;
    // Bullet's walk of a box quantizes it so, and gives every leaf whose box meets that.
    tree_->quantizeWithClamp(region.box.low, regionLow, 0);
    tree_->quantizeWithClamp(region.box.high, regionHigh, 1);
    region.leaves.clear();
    Gathered gathered(*tree_, leafOf_, region);
    mesh.processAllTriangles(&gathered, regionLow, regionHigh);
    // The walk of a cast goes through the leaves in the tree's order.
    std::sort(region.leaves.begin(), region.leaves.end(), [](const Leaf& a, const Leaf& b) { return a.node < b.node; });
    region.boxes.clear();
    const auto& nodes = tree_->getQuantizedNodeArray();
    for (const Leaf& leaf : region.leaves) {
        QuantizedBox box;
        std::copy_n(nodes[leaf.node].m_quantizedAabbMin, 3, box.low);
        std::copy_n(nodes[leaf.node].m_quantizedAabbMax, 3, box.high);
        region.boxes.push_back(box);
    }
    return region;
}

void MeshWalkCache::BoxCast(btBvhTriangleMeshShape& mesh, btTriangleCallback& callback, const btVector3& from,
                            const btVector3& to, const btVector3& boxMin, const btVector3& boxMax) {
    // The box the walk prunes by, quantized as the walk does.
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    low += boxMin;
    high += boxMax;
    // The walk's ray: its direction (inverted, a huge number standing in for an axis it does not
    // move along) and length. A direction with a part too small to invert well, or none, walks the
    // tree: the leaves tested alone must give what the walk gives, with every node above them.
    btVector3 direction = to - from;
    const btVector3 span = high - low;
    bool walk = !Index(mesh) || !(direction.length2() > btScalar(0)) || !(span[span.maxAxis()] <= kLargestCast);
    btScalar lambdaMax = 0;
    btVector3 inverse;
    unsigned int sign[3] = {0, 0, 0};
    if (!walk) {
        direction.normalize();
        lambdaMax = direction.dot(to - from);
        for (int axis = 0; axis < 3; ++axis) {
            const btScalar d = direction[axis];
            walk = walk || (d != btScalar(0) && !(std::fabs(d) > btScalar(1e-30)));
            inverse[axis] = d == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d;
            sign[axis] = inverse[axis] < btScalar(0.0);
        }
    }
    if (walk) {
        mesh.performConvexcast(&callback, from, to, boxMin, boxMax);
        return;
    }
    QuantizedBox query;
    tree_->quantizeWithClamp(query.low, low, 0);
    tree_->quantizeWithClamp(query.high, high, 1);
    Region* region = nullptr;
    if (last_ < regions_.size() && Inside(query.low, query.high, regions_[last_].box.low, regions_[last_].box.high)) {
        region = &regions_[last_];
    } else {
        for (std::size_t i = 0; i < regions_.size() && !region; ++i) {
            if (Inside(query.low, query.high, regions_[i].box.low, regions_[i].box.high)) {
                region = &regions_[i];
                last_ = i;
            }
        }
    }
    if (region) {
        ++reuses_;
    } else {
        region = &Gather(mesh, low, high);
    }
    region->lastUse = ++clock_;
    // A leaf the walk reaches is one whose box meets the query box and whose box, grown by the cast
    // box, the ray enters within its length; every node above it holds its box, so passes too.
    const std::size_t count = region->boxes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const QuantizedBox& box = region->boxes[i];
        if (query.low[0] > box.high[0] || query.high[0] < box.low[0] || query.low[2] > box.high[2] ||
            query.high[2] < box.low[2] || query.low[1] > box.high[1] || query.high[1] < box.low[1]) {
            continue;
        }
        const Leaf& leaf = region->leaves[i];
        btVector3 bounds[2] = {leaf.low, leaf.high};
        bounds[0] -= boxMax;
        bounds[1] -= boxMin;
        btScalar param = 1.0;
        if (!btRayAabb2(from, inverse, sign, bounds, param, 0.0f, lambdaMax)) {
            continue;
        }
        btVector3 corners[3] = {leaf.corners[0], leaf.corners[1], leaf.corners[2]};
        callback.processTriangle(corners, leaf.part, leaf.index);
    }
}

}  // namespace engine::detail
