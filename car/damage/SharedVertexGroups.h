#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine {
class Transform;
}

namespace zephrin {

class MeshHullProjector;

/// Border vertices of different deformable meshes that lie on top of each other (panels that meet),
/// grouped so that a dent moves every member of a group together and no gap opens between panels.
/// Built once per car over all its deformable meshes; read-only afterwards.
class SharedVertexGroups {
public:
    struct Member {
        int32_t meshIndex = 0;
        int32_t vertexIndex = 0;

        friend bool operator==(const Member&, const Member&) = default;
    };
    /// One deformable mesh as the groups see it: its place in the car and its border finder.
    struct MeshInput {
        const engine::Transform* transform = nullptr;
        const std::vector<engine::Vector3>* vertices = nullptr;
        const MeshHullProjector* projector = nullptr;
    };

    /// Vertices within `weldDistance` (m, in the root's orientation and world scale) are grouped;
    /// none with a distance of 0 or fewer than two meshes.
    SharedVertexGroups(const std::vector<MeshInput>& meshes, const engine::Transform& root, float weldDistance);

    /// The group of a mesh's vertex, -1 when it has none.
    int32_t GroupOf(int32_t meshIndex, int32_t vertexIndex) const;
    int32_t GroupCount() const { return static_cast<int32_t>(groupStarts_.size()) - 1; }
    /// Members of one group (group by group in members()).
    const Member* GroupBegin(int32_t group) const { return members_.data() + groupStarts_[static_cast<std::size_t>(group)]; }
    const Member* GroupEnd(int32_t group) const { return members_.data() + groupStarts_[static_cast<std::size_t>(group) + 1]; }
    const std::vector<Member>& members() const { return members_; }
    const std::vector<int32_t>& groupStarts() const { return groupStarts_; }

private:
    std::vector<std::vector<int32_t>> groupOfVertex_;
    std::vector<Member> members_;
    std::vector<int32_t> groupStarts_;
};

}  // namespace zephrin
