#include "engine/physics/PhysicsSweepWalk.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine::detail {
namespace {

// How far a kept region reaches beyond the box it was gathered for, m, each way: room for the
// other wheels of the car whose first wheel it was gathered for, a long car's too (a wider region
// holds more leaves to look at every sweep).
constexpr btScalar kRegionRoom = 4.0f;

// Boxes spanning more than this, m, on any axis walk the trees: their region would hold too much.
constexpr btScalar kLargestBox = 8.0f;

}  // namespace

void NearSweepLeaves::Collide(const btDbvtBroadphase& trees, uint64_t treeVersion, const btDbvtVolume& box,
                              btAlignedObjectArray<const btDbvtNode*>& stack, btDbvt::ICollide& process) {
    const btVector3 span = box.Lengths();
    if (!(span[span.maxAxis()] <= kLargestBox)) {
        for (const btDbvt& set : trees.m_sets) {
            set.collideTVNoStackAlloc(set.m_root, box, stack, process);
        }
        return;
    }
    if (!Holds(trees, treeVersion, box)) {
        const btVector3 room(kRegionRoom, kRegionRoom, kRegionRoom);
        Gather(trees, treeVersion, btDbvtVolume::FromMM(box.Mins() - room, box.Maxs() + room), stack);
    }
    // Every node above a leaf holds the leaf's box, so the walk goes into all of them whenever the
    // leaf's box meets the query's: the leaf's own test decides, in the walk's order. A leaf outside
    // the region is one whose box the query's does not meet.
    for (int i = 0; i < leaves_.size(); ++i) {
        if (Intersect(leaves_[i]->volume, box)) {
            process.Process(leaves_[i]);
        }
    }
}

bool NearSweepLeaves::Holds(const btDbvtBroadphase& trees, uint64_t treeVersion, const btDbvtVolume& box) const {
    if (!gathered_ || !(TreeMark::Of(trees, treeVersion) == mark_)) {
        return false;
    }
    return region_.Contain(box);
}

void NearSweepLeaves::Gather(const btDbvtBroadphase& trees, uint64_t treeVersion, const btDbvtVolume& region,
                             btAlignedObjectArray<const btDbvtNode*>& stack) {
    leaves_.resize(0);
    GatherLeaves(trees, region, stack, leaves_);
    region_ = region;
    mark_ = TreeMark::Of(trees, treeVersion);
    gathered_ = true;
}

}  // namespace engine::detail
