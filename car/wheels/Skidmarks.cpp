/*
 * Turns the marks reported during a frame into one mesh. AddSkidMark writes a mark into the ring,
 * works out its left and right edge from the direction of travel and sets the dirty flag;
 * LateUpdate sees the flag and rebuilds once, however many marks came in. Indices count up without
 * wrapping and are reduced modulo the ring size only on access, which lets RebuildMesh tell by
 * comparison whether a mark's predecessor has been overwritten. The uv and triangle buffers
 * persist between rebuilds, while the other vertex data is built anew.
 */
#include "car/wheels/Skidmarks.h"

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace zephrin {

void Skidmarks::Awake() { EnsureRing(); }

void Skidmarks::Start() {
    if (transform().position() != engine::Vector3::zero) {
        transform().SetPosition(engine::Vector3::zero);
    }
    EnsureMesh();
}

void Skidmarks::EnsureMesh() {
    if (mesh_) {
        return;
    }
    engine::MeshFilter* filter = meshFilter.Get();
    // A mesh already on the filter is adopted, and RebuildMesh clears its contents before filling
    // it.
    if (filter != nullptr && filter->sharedMesh) {
        mesh_ = filter->sharedMesh;
        return;
    }
    mesh_ = std::make_shared<engine::Mesh>("Skidmarks");
    if (filter != nullptr) {
        filter->sharedMesh = mesh_;
    }
}

void Skidmarks::LateUpdate() {
    if (dirty_) {
        RebuildMesh();
    }
}

// A quad joins a mark to the mark it continues while that one is still in the ring: the oldest mark
// kept is markCount - maxMarks, and it still joins (the next mark to be added overwrites it).
void Skidmarks::RebuildMesh() {
    dirty_ = false;
    EnsureRing();
    EnsureMesh();
    mesh_->Clear();
    const int32_t ring = static_cast<int32_t>(marks_.size());
    // With 1030 marks in a ring of 1024 this is 6: a mark continuing 6 still joins, one continuing
    // 5 does not, because slot 5 now holds mark 1029. Until the ring is full the value is zero or
    // negative.
    const int32_t oldest = markCount_ - ring;
    const int32_t slots = std::min(markCount_, ring);
    const auto joins = [oldest](const MarkPoint& mark) {
        // The test for -1 is needed while the ring is filling: with 3 marks in 1024 slots oldest
        // is -1021, and -1 would pass the second test.
        return mark.previousIndex != -1 && mark.previousIndex >= oldest;
    };
    // The buffers are handed to the mesh, not copied into it. Sized once and written by index: a
    // quad's sixteen corner writes then need no room check each.
    std::size_t quads = 0;
    // This count sizes the buffers, so it must use the same test as the writing loop below, which
    // has no bounds check.
    for (int32_t slot = 0; slot < slots; ++slot) {
        quads += joins(marks_[static_cast<std::size_t>(slot)]) ? 1 : 0;
    }
    std::vector<engine::Vector3> vertices(quads * 4);
    std::vector<engine::Vector3> normals(quads * 4);
    std::vector<engine::Vector4> tangents(quads * 4);
    std::vector<engine::Color> colors(quads * 4);
    WriteQuadCorners(quads);
    engine::Vector3* vertex = vertices.data();
    engine::Vector3* normal = normals.data();
    engine::Vector4* tangent = tangents.data();
    engine::Color* color = colors.data();
    for (int32_t slot = 0; slot < slots; ++slot) {
        const MarkPoint& mark = marks_[static_cast<std::size_t>(slot)];
        if (!joins(mark)) {
            continue;
        }
        const MarkPoint& previous = MarkAt(mark.previousIndex);
        vertex[0] = previous.leftPoint;
        vertex[1] = previous.rightPoint;
        vertex[2] = mark.leftPoint;
        vertex[3] = mark.rightPoint;
        normal[0] = previous.normal;
        normal[1] = previous.normal;
        normal[2] = mark.normal;
        normal[3] = mark.normal;
        tangent[0] = previous.tangent;
        tangent[1] = previous.tangent;
        tangent[2] = mark.tangent;
        tangent[3] = mark.tangent;
        // Intensity travels in alpha alone, so a strip fades between the values of its two marks.
        const engine::Color from(0.0f, 0.0f, 0.0f, previous.intensity);
        const engine::Color to(0.0f, 0.0f, 0.0f, mark.intensity);
        color[0] = from;
        color[1] = from;
        color[2] = to;
        color[3] = to;
        vertex += 4;
        normal += 4;
        tangent += 4;
        color += 4;
    }
    mesh_->SetVertices(std::move(vertices));
    mesh_->SetNormals(std::move(normals));
    mesh_->SetTangents(std::move(tangents));
    // Passed without a move, as are the uvs, because WriteQuadCorners reuses both next time.
    mesh_->SetTriangles(triangles_);
    mesh_->SetColors(std::move(colors));
    mesh_->SetUV(uv_);
}

// The uv and the triangles of quad q depend on q alone, so the quads kept from the last rebuild
// already hold theirs.
void Skidmarks::WriteQuadCorners(std::size_t quads) {
    const std::size_t kept = std::min(uv_.size() / 4, triangles_.size() / 6);
    uv_.resize(quads * 4);
    triangles_.resize(quads * 6);
    // Growing from 6 quads to 8 writes only quads 6 and 7; shrinking writes none.
    for (std::size_t q = std::min(kept, quads); q < quads; ++q) {
        const std::size_t v = q * 4;
        uv_[v] = {0.0f, 0.0f};
        uv_[v + 1] = {1.0f, 0.0f};
        uv_[v + 2] = {0.0f, 1.0f};
        uv_[v + 3] = {1.0f, 1.0f};
        const auto base = static_cast<int32_t>(v);
        // Quad 1 has base 4 and gives 4, 6, 5 and 6, 7, 5: two triangles with the same winding
        // that share the edge 5-6.
        const int32_t corners[] = {base, base + 2, base + 1, base + 2, base + 3, base + 1};
        std::copy(std::begin(corners), std::end(corners), triangles_.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
}

void Skidmarks::EnsureRing() {
    // At least one slot, since Slot and MarkAt divide by the ring size.
    const auto size = static_cast<std::size_t>(std::max(maxMarks, 1));
    if (marks_.size() != size) {
        marks_.assign(size, MarkPoint{});
    }
}

Skidmarks::MarkPoint& Skidmarks::Slot(int32_t index) {
    return marks_[static_cast<std::size_t>(index) % marks_.size()];
}

const Skidmarks::MarkPoint& Skidmarks::MarkAt(int32_t index) const {
    return marks_[static_cast<std::size_t>(index) % marks_.size()];
}

int32_t Skidmarks::AddSkidMark(engine::Vector3 position, engine::Vector3 normal, float intensity,
                               int32_t previousIndex) {
    intensity = std::min(intensity, 1.0f);
    if (intensity < 0.0f) {
        return -1;
    }
    EnsureRing();
    MarkPoint& mark = Slot(markCount_);
    mark.intensity = intensity;
    mark.normal = normal;
    mark.position = position + normal * groundOffset;
    mark.previousIndex = previousIndex;
    // A mark that starts a strip has no direction yet, so its edges and tangent keep whatever the
    // slot held. Nothing draws them before the next mark of the strip fills them in.
    if (previousIndex >= 0) {
        MarkPoint& previous = Slot(previousIndex);
        // Travel crossed with the ground normal points sideways; half the width goes to each side,
        // 0.1375 m at the default.
        const engine::Vector3 side = engine::Vector3::Normalize(engine::Vector3::Cross(mark.position - previous.position, normal));
        const engine::Vector3 half = side * (markWidth * 0.5f);
        mark.leftPoint = mark.position + half;
        mark.rightPoint = mark.position - half;
        mark.tangent = engine::Vector4(side.x, side.y, side.z, 1.0f);
        // Only a strip's first mark is changed afterwards; later ones keep their edges, so
        // neighbouring quads share them.
        if (previous.previousIndex < 0) {
            previous.tangent = mark.tangent;
            previous.leftPoint = previous.position + half;
            previous.rightPoint = previous.position - half;
        }
    }
    dirty_ = true;
    return markCount_++;
}

}  // namespace zephrin
