#pragma once

// Private to engine/physics.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>

namespace engine::detail {

/// What a cache of broadphase leaves checks before it trusts them: the world's own count of tree
/// changes, and, as a backstop, Bullet's own counts of both trees.
struct TreeMark {
    uint64_t version = 0;
    const btDbvtNode* roots[2] = {nullptr, nullptr};
    int leafCounts[2] = {0, 0};
    int parses = 0;
    unsigned updateCalls = 0;
    unsigned updatesDone = 0;
    int generations = 0;

    static TreeMark Of(const btDbvtBroadphase& trees, uint64_t treeVersion) {
        TreeMark mark;
        mark.version = treeVersion;
        for (int i = 0; i < 2; ++i) {
            mark.roots[i] = trees.m_sets[i].m_root;
            mark.leafCounts[i] = trees.m_sets[i].m_leaves;
        }
        mark.parses = trees.m_pid;
        mark.updateCalls = trees.m_updates_call;
        mark.updatesDone = trees.m_updates_done;
        mark.generations = trees.m_gid;
        return mark;
    }

    bool operator==(const TreeMark&) const = default;
};

/// Adds to `leaves` the leaves of both trees whose boxes meet `region`, in the order of Bullet's own
/// walk of each set (the second child's subtree first), so a cache of them tells the same leaves in
/// the same order as the walk would.
template <class Stack, class Leaves>
void GatherLeaves(const btDbvtBroadphase& trees, const btDbvtVolume& region, Stack& stack, Leaves& leaves) {
    for (const btDbvt& set : trees.m_sets) {
        if (!set.m_root) {
            continue;
        }
        stack.resize(0);
        stack.push_back(set.m_root);
        while (stack.size() > 0) {
            const btDbvtNode* node = stack[stack.size() - 1];
            stack.pop_back();
            if (!Intersect(node->volume, region)) {
                continue;
            }
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            leaves.push_back(node);
        }
    }
}

}  // namespace engine::detail
