/*
 * Finds border vertices of different meshes that coincide and numbers them as groups. The
 * constructor brings the vertices into one common space, collects them in provisional groups found
 * through a grid of cells, and packs the groups with at least two members into flat arrays. Group
 * g then fills members_ from groupStarts_[g] up to groupStarts_[g + 1], while groupOfVertex_
 * answers the reverse question. The order of the meshes matters, since the first vertex fixes a
 * group's position.
 */
#include "car/damage/SharedVertexGroups.h"

#include "car/damage/MeshHullProjector.h"
#include "engine/math/Matrix4x4.h"
#include "engine/scene/Transform.h"

#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace zephrin {

using engine::Vector3;

namespace {

// The position is that of the first member and is not averaged later, so a group cannot drift, but
// two later members can lie up to twice the weld distance apart.
struct Group {
    Vector3 position;
    std::vector<SharedVertexGroups::Member> members;
};

using Cell = std::tuple<int64_t, int64_t, int64_t>;

// Rounding down keeps cells equally wide across zero, where truncation would merge the cells on
// both sides. Points within w of each other differ by at most one cell per axis, so NearestGroup
// needs to visit only the 27 surrounding cells.
Cell CellOf(Vector3 p, float w) {
    return {static_cast<int64_t>(std::floor(p.x / w)), static_cast<int64_t>(std::floor(p.y / w)),
            static_cast<int64_t>(std::floor(p.z / w))};
}

bool HoldsMesh(const Group& group, int32_t mesh) {
    for (const SharedVertexGroups::Member& member : group.members) {
        if (member.meshIndex == mesh) {
            return true;
        }
    }
    return false;
}

/// The nearest group within w that holds nothing of the mesh yet; of equal distances the last seen.
int32_t NearestGroup(const std::vector<Group>& groups, const std::map<Cell, std::vector<int32_t>>& cells, Cell cell,
                     Vector3 p, float w, int32_t mesh) {
    int32_t chosen = -1;
    float best = std::numeric_limits<float>::infinity();
    for (int64_t dx = -1; dx <= 1; ++dx) {
        for (int64_t dy = -1; dy <= 1; ++dy) {
            for (int64_t dz = -1; dz <= 1; ++dz) {
                const auto found = cells.find({std::get<0>(cell) + dx, std::get<1>(cell) + dy, std::get<2>(cell) + dz});
                if (found == cells.end()) {
                    continue;
                }
                for (int32_t index : found->second) {
                    const Group& group = groups[static_cast<std::size_t>(index)];
                    const float distance = (group.position - p).sqrMagnitude();
                    // A group takes one vertex per mesh at most, so close border vertices of the
                    // same panel are not merged with each other.
                    if (!HoldsMesh(group, mesh) && distance <= w * w && distance <= best) {
                        best = distance;
                        chosen = index;
                    }
                }
            }
        }
    }
    return chosen;
}

}  // namespace

SharedVertexGroups::SharedVertexGroups(const std::vector<MeshInput>& meshes, const engine::Transform& root,
                                       float weldDistance)
    : groupOfVertex_(meshes.size()) {
    const float w = weldDistance;
    // The single start entry makes GroupCount 0, and the empty per-mesh lists make GroupOf return
    // -1.
    if (w <= 0.0f || meshes.size() < 2) {
        groupStarts_ = {0};
        return;
    }
    std::vector<Group> groups;
    std::map<Cell, std::vector<int32_t>> cells;
    const engine::Matrix4x4 rootToLocal = root.worldToLocalMatrix();
    const engine::Matrix4x4 rootToWorld = root.localToWorldMatrix();
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const MeshInput& mesh = meshes[i];
        if (mesh.transform == nullptr || mesh.vertices == nullptr || mesh.projector == nullptr) {
            continue;
        }
        const engine::Matrix4x4 m = rootToLocal * mesh.transform->localToWorldMatrix();
        for (int32_t v : mesh.projector->FindBorderVertices()) {
            // Going through the root's space removes the car's position, and turning back as a
            // vector restores its rotation and scale. Distances are therefore in world units
            // wherever the car stands.
            const Vector3 p =
                rootToWorld.MultiplyVector(m.MultiplyPoint3x4((*mesh.vertices)[static_cast<std::size_t>(v)]));
            const Cell cell = CellOf(p, w);
            int32_t chosen = NearestGroup(groups, cells, cell, p, w, static_cast<int32_t>(i));
            // With no group in reach the vertex opens one under its own cell, where vertices of
            // later meshes can find it.
            if (chosen < 0) {
                chosen = static_cast<int32_t>(groups.size());
                groups.push_back({p, {}});
                cells[cell].push_back(chosen);
            }
            groups[static_cast<std::size_t>(chosen)].members.push_back({static_cast<int32_t>(i), v});
        }
    }
    int32_t number = 0;
    for (const Group& group : groups) {
        if (group.members.size() < 2) {
            continue;
        }
        // Only kept groups get a number. Provisional sizes 2, 1 and 3 give the starts 0 and 2 with
        // a closing 5, and the third group becomes number 1.
        groupStarts_.push_back(static_cast<int32_t>(members_.size()));
        for (const Member& member : group.members) {
            members_.push_back(member);
            std::vector<int32_t>& ofMesh = groupOfVertex_[static_cast<std::size_t>(member.meshIndex)];
            if (ofMesh.empty()) {
                ofMesh.assign(meshes[static_cast<std::size_t>(member.meshIndex)].vertices->size(), -1);
            }
            ofMesh[static_cast<std::size_t>(member.vertexIndex)] = number;
        }
        ++number;
    }
    // The closing entry gives the last group its end, so GroupEnd needs no special case.
    groupStarts_.push_back(static_cast<int32_t>(members_.size()));
}

// Only welded indexes are recorded, so a vertex split off for a texture seam gets -1 unless the
// caller maps it to its weld source first.
int32_t SharedVertexGroups::GroupOf(int32_t meshIndex, int32_t vertexIndex) const {
    if (meshIndex < 0 || static_cast<std::size_t>(meshIndex) >= groupOfVertex_.size()) {
        return -1;
    }
    const std::vector<int32_t>& ofMesh = groupOfVertex_[static_cast<std::size_t>(meshIndex)];
    if (vertexIndex < 0 || static_cast<std::size_t>(vertexIndex) >= ofMesh.size()) {
        return -1;
    }
    return ofMesh[static_cast<std::size_t>(vertexIndex)];
}

}  // namespace zephrin
