/*
 * Stores a mesh's arrays and tells others when they change. A setter that accepts its input
 * replaces the whole array and ends in Edited, which raises the version and flags the registered
 * notices. Vertices go in before triangles, because indexes are checked against the vertices held
 * at that moment. The bounding box is a cache: a vertex edit marks it stale and the next read
 * works it out.
 */
#include "engine/render/Mesh.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
Bounds BoundsOf(const std::vector<Vector3>& vertices) {
    if (vertices.empty()) {
        return Bounds{};
    }
    // Seeded from the first vertex, so that no other starting point widens the box: x values 2 and
    // 5 give 2 to 5.
    Bounds box(vertices[0], Vector3::zero);
    for (const Vector3& v : vertices) {
        box.Encapsulate(v);
    }
    return box;
}
}  // namespace

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    boundsStale_ = true;
    Edited();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Edited();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Edited();
}

void Mesh::SetTangents(std::vector<Vector4> tangents) {
    tangents_ = std::move(tangents);
    Edited();
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Edited();
}

bool Mesh::SetTriangles(std::vector<int32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error(Format("Mesh {0}: triangle list of {1} indexes is not a multiple of 3", name, triangles.size()));
        return false;
    }
    // A pass without branches first (it runs wide); the bad index is looked for only when there is one.
    // A negative index reads as 2^31 or more unsigned, above any limit.
    const auto limit = static_cast<uint32_t>(std::min<std::size_t>(vertices_.size(), 0x80000000u));
    // With 4 vertices the limit is 4: index 3 passes, 4 fails, and -1 reads as 4294967295 and
    // fails too. Without vertices only an empty list passes.
    bool bad = false;
    for (int32_t index : triangles) {
        bad |= static_cast<uint32_t>(index) >= limit;
    }
    if (bad) {
        for (int32_t index : triangles) {
            if (index < 0 || static_cast<std::size_t>(index) >= vertices_.size()) {
                Log::Error(Format("Mesh {0}: triangle index {1} is out of range", name, index));
                return false;
            }
        }
    }
    // Reached only after both checks, so a refused list leaves the old triangles and the version
    // as they were.
    triangles_ = std::move(triangles);
    Edited();
    return true;
}

void Mesh::Edited() {
    ++version_;
    watchers_.Raise();
}

void Mesh::NotifyEdits(const std::shared_ptr<MeshEditNotice>& notice) const { watchers_.Add(notice); }

void Mesh::EditWatchers::Add(const std::shared_ptr<MeshEditNotice>& notice) {
    // Raise skips expired notices but leaves them in the list; they are dropped here, at the next
    // registration.
    std::erase_if(notices_, [](const std::weak_ptr<MeshEditNotice>& n) { return n.expired(); });
    const bool known = std::any_of(notices_.begin(), notices_.end(),
                                   [&notice](const std::weak_ptr<MeshEditNotice>& n) { return n.lock() == notice; });
    if (!known) {
        notices_.push_back(notice);
    }
}

void Mesh::EditWatchers::Raise() {
    for (const std::weak_ptr<MeshEditNotice>& n : notices_) {
        if (const std::shared_ptr<MeshEditNotice> notice = n.lock()) {
            notice->edited = true;
        }
    }
}

const Bounds& Mesh::bounds() const {
    // The returned reference is to the cache itself, so a box kept across edits has to be copied.
    if (boundsStale_) {
        bounds_ = BoundsOf(vertices_);
        boundsStale_ = false;
    }
    return bounds_;
}

// Does not go through Edited: the vertices are unchanged, so version and watchers stay as they
// are.
void Mesh::RecalculateBounds() {
    bounds_ = BoundsOf(vertices_);
    boundsStale_ = false;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices_.size(), Vector3::zero);
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const auto a = static_cast<std::size_t>(triangles_[i]);
        const auto b = static_cast<std::size_t>(triangles_[i + 1]);
        const auto c = static_cast<std::size_t>(triangles_[i + 2]);
        // Clockwise triangles face the viewer in a left-handed frame.
        const Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // The cross product is not normalized first: its length is twice the triangle's area, so
        // larger triangles weigh more. Corners (0,0,0), (0,1,0), (1,0,0) add (0,0,-1) to each of
        // the three sums.
        sums[a] += n;
        sums[b] += n;
        sums[c] += n;
    }
    for (Vector3& n : sums) {
        n.Normalize();
    }
    normals_ = std::move(sums);
    Edited();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    tangents_.clear();
    colors_.clear();
    triangles_.clear();
    // The same box BoundsOf gives for no vertices, so the cache is already current.
    bounds_ = Bounds{};
    boundsStale_ = false;
    Edited();
}

}  // namespace engine
