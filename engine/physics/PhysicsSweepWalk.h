#pragma once

// Private to engine/physics.

#include "engine/physics/PhysicsTreeMark.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>

struct btDbvtBroadphase;

namespace engine::detail {

/// Bullet's walk of both broadphase trees for a box (btDbvt::collideTVNoStackAlloc of each set, in
/// turn) for sweeps cast one after another near one place, as a car's wheels are swept one after the
/// other: the leaves of both trees whose boxes meet a region round the first such box are kept, in
/// the walk's order, and a later box within the region looks only at those, with the walk's own
/// test, so `process` is told the same leaves in the same order. Kept while the trees are as they
/// were: `treeVersion` must change with every change of the broadphase (a step, an object added,
/// taken out or given a new box); Bullet's own counts of the trees are checked as well. Larger
/// boxes walk the trees.
class NearSweepLeaves {
public:
    void Collide(const btDbvtBroadphase& trees, uint64_t treeVersion, const btDbvtVolume& box,
                 btAlignedObjectArray<const btDbvtNode*>& stack, btDbvt::ICollide& process);

private:
    bool Holds(const btDbvtBroadphase& trees, uint64_t treeVersion, const btDbvtVolume& box) const;
    void Gather(const btDbvtBroadphase& trees, uint64_t treeVersion, const btDbvtVolume& region,
                btAlignedObjectArray<const btDbvtNode*>& stack);

    bool gathered_ = false;
    TreeMark mark_;
    btDbvtVolume region_;
    btAlignedObjectArray<const btDbvtNode*> leaves_;
};

}  // namespace engine::detail
