/*
 * Tests moves of single vertices in a deforming mesh against its rest shape and shortens those
 * that go too far. The constructor welds the triangle list and chains the corners of usable
 * triangles into one list per vertex. IsMoveValid walks such a list, and LimitMove repeats that
 * test to bisect a refused move. FindBorderVertices counts edges over the same welded triangles.
 * The current positions come from the caller at each call.
 */
#include "car/damage/MeshHullProjector.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace zephrin {

using engine::Vector3;

// The later initialisers read the size through restVertices_ because the parameter has been moved
// from, so that member must stay declared before firstCorner_.
MeshHullProjector::MeshHullProjector(std::shared_ptr<const std::vector<Vector3>> restVertices,
                                     const std::vector<int32_t>& weldSources, const std::vector<int32_t>& triangleList)
    : restVertices_(std::move(restVertices)),
      triangles_(triangleList),
      firstCorner_(restVertices_->size(), -1),
      nextCorner_(triangleList.size(), -1) {
    for (int32_t& index : triangles_) {
        if (index >= 0 && static_cast<std::size_t>(index) < weldSources.size()) {
            index = weldSources[static_cast<std::size_t>(index)];
        }
    }
    for (std::size_t corner = 0; corner + 2 < triangles_.size(); corner += 3) {
        // A triangle without rest area has no face direction to compare with, so it is left out of
        // the lists and restricts no vertex.
        if (Degenerate(corner)) {
            continue;
        }
        for (std::size_t j = corner; j < corner + 3; ++j) {
            const auto vertex = static_cast<std::size_t>(triangles_[j]);
            // Each corner is put at the head of its vertex's list. If corners 1 and 5 use a
            // vertex, firstCorner_ holds 5, nextCorner_[5] holds 1 and nextCorner_[1] stays -1.
            nextCorner_[j] = firstCorner_[vertex];
            firstCorner_[vertex] = static_cast<int32_t>(j);
        }
    }
}

bool MeshHullProjector::Degenerate(std::size_t corner) const {
    const std::vector<Vector3>& rest = *restVertices_;
    const Vector3 a = rest[static_cast<std::size_t>(triangles_[corner])];
    const Vector3 b = rest[static_cast<std::size_t>(triangles_[corner + 1])];
    const Vector3 c = rest[static_cast<std::size_t>(triangles_[corner + 2])];
    return Vector3::Cross(b - a, c - a).sqrMagnitude() <= 1e-20f;
}

// Pass the welded index: a duplicate replaced by its weld source has an empty list, so every move
// of it would pass.
bool MeshHullProjector::IsMoveValid(int32_t vertex, const std::vector<Vector3>& current, Vector3 candidate,
                                    const engine::Matrix4x4& matrix, float minCos, float maxStretchSquared) const {
    const std::vector<Vector3>& rest = *restVertices_;
    for (int32_t corner = firstCorner_[static_cast<std::size_t>(vertex)]; corner >= 0;
         corner = nextCorner_[static_cast<std::size_t>(corner)]) {
        // Corners lie in threes, so rounding down finds the triangle's first one: corner 7 belongs
        // to the triangle starting at 6.
        const std::size_t first = static_cast<std::size_t>(corner) - static_cast<std::size_t>(corner) % 3;
        Vector3 p[3];
        Vector3 r[3];
        for (std::size_t k = 0; k < 3; ++k) {
            const int32_t index = triangles_[first + k];
            p[k] = index == vertex ? candidate : current[static_cast<std::size_t>(index)];
            r[k] = rest[static_cast<std::size_t>(index)];
        }
        const Vector3 e1 = matrix.MultiplyVector(p[1] - p[0]);
        const Vector3 e2 = matrix.MultiplyVector(p[2] - p[0]);
        const Vector3 r1 = matrix.MultiplyVector(r[1] - r[0]);
        const Vector3 r2 = matrix.MultiplyVector(r[2] - r[0]);
        // Squared lengths avoid square roots, so a maxStretchSquared of 1.44 allows edges 1.2
        // times their rest length. The third edge is the difference of the other two.
        if (e1.sqrMagnitude() > r1.sqrMagnitude() * maxStretchSquared ||
            e2.sqrMagnitude() > r2.sqrMagnitude() * maxStretchSquared ||
            (e2 - e1).sqrMagnitude() > (r2 - r1).sqrMagnitude() * maxStretchSquared) {
            return false;
        }
        const Vector3 n = Vector3::Cross(e1, e2);
        const Vector3 nr = Vector3::Cross(r1, r2);
        const float nn = n.sqrMagnitude();
        const float rr = nr.sqrMagnitude();
        // Both cross products have twice the triangle's area as length, so the factor cancels, and
        // 0.04 is the square of one fifth.
        if (nn < 0.04f * rr) {
            return false;
        }
        const float dot = Vector3::Dot(n, nr);
        // The sign is tested first because squaring would let a face turned by 180 degrees pass as
        // unturned.
        if (dot < 0.0f || dot * dot < minCos * minCos * nn * rr) {
            return false;
        }
    }
    return true;
}

Vector3 MeshHullProjector::LimitMove(int32_t vertex, const std::vector<Vector3>& current,
                                     const engine::Matrix4x4& matrix, Vector3 target, float minCos,
                                     float maxStretchSquared) const {
    if (IsMoveValid(vertex, current, target, matrix, minCos, maxStretchSquared)) {
        return target;
    }
    const Vector3 from = current[static_cast<std::size_t>(vertex)];
    float good = 0.0f;
    float bad = 1.0f;
    // If moves are valid up to 0.3 of the way, the shares tried are 0.5, 0.25, 0.375, 0.3125,
    // 0.28125 and 0.296875, and the last is returned. Share 0 is never tested; it just leaves the
    // vertex in place.
    for (int step = 0; step < 6; ++step) {
        const float t = (good + bad) * 0.5f;
        if (IsMoveValid(vertex, current, from + (target - from) * t, matrix, minCos, maxStretchSquared)) {
            good = t;
        } else {
            bad = t;
        }
    }
    return from + (target - from) * good;
}

std::vector<int32_t> MeshHullProjector::FindBorderVertices() const {
    std::unordered_map<uint64_t, int32_t> edges;
    for (std::size_t corner = 0; corner + 2 < triangles_.size(); corner += 3) {
        if (Degenerate(corner)) {
            continue;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            const auto a = static_cast<uint32_t>(triangles_[corner + k]);
            const auto b = static_cast<uint32_t>(triangles_[corner + (k + 1) % 3]);
            // The smaller index goes into the upper half, so neighbouring triangles that run along
            // an edge in opposite directions count the same key.
            const uint64_t key = (uint64_t{std::min(a, b)} << 32) | std::max(a, b);
            ++edges[key];
        }
    }
    std::set<int32_t> border;
    for (const auto& [key, count] : edges) {
        // An edge of only one triangle has nothing on its other side. The set removes vertices
        // shared by two border edges and sorts the result.
        if (count == 1) {
            border.insert(static_cast<int32_t>(key >> 32));
            border.insert(static_cast<int32_t>(key & 0xffffffffu));
        }
    }
    return {border.begin(), border.end()};
}

}  // namespace zephrin
