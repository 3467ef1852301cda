#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zephrin {

/// Keeps a deforming mesh's triangles sane: it knows the mesh's rest shape and the triangles around
/// every vertex, and checks before a vertex moves that none of them stretches an edge too far,
/// collapses or turns its face too much. Built once per mesh and read-only afterwards.
class MeshHullProjector {
public:
    /// `weldSources`: per vertex the first vertex with exactly its rest position, so vertices split
    /// only for texture seams count as one. The rest vertices are shared with the caller.
    MeshHullProjector(std::shared_ptr<const std::vector<engine::Vector3>> restVertices,
                      const std::vector<int32_t>& weldSources, const std::vector<int32_t>& triangleList);

    /// The position the vertex may take on the straight way from its current position towards the
    /// target: the target itself when that is valid, else the largest valid share found by six
    /// halvings (a multiple of 1/64 of the move, possibly none of it).
    engine::Vector3 LimitMove(int32_t vertex, const std::vector<engine::Vector3>& current,
                              const engine::Matrix4x4& matrix, engine::Vector3 target, float minCos,
                              float maxStretchSquared) const;
    /// No triangle around the vertex gets an edge longer than the stretch allows, an area below a
    /// fifth of its rest area, a flipped face or one turned beyond acos(minCos). Allocates nothing.
    bool IsMoveValid(int32_t vertex, const std::vector<engine::Vector3>& current, engine::Vector3 candidate,
                     const engine::Matrix4x4& matrix, float minCos, float maxStretchSquared) const;
    /// Vertices on the mesh's open border, ascending (welded indexes).
    std::vector<int32_t> FindBorderVertices() const;

    const std::vector<engine::Vector3>& restVertices() const { return *restVertices_; }
    const std::vector<int32_t>& triangles() const { return triangles_; }

private:
    bool Degenerate(std::size_t corner) const;

    std::shared_ptr<const std::vector<engine::Vector3>> restVertices_;
    std::vector<int32_t> triangles_;
    /// Per vertex the first triangle corner using it, -1 when none.
    std::vector<int32_t> firstCorner_;
    /// Per corner the next corner using the same vertex, -1 at the end.
    std::vector<int32_t> nextCorner_;
};

}  // namespace zephrin
