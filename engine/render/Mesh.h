#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Raised by every edit of the meshes it was handed to, so that whoever watches many meshes need not
/// ask each one after each step whether it changed.
struct MeshEditNotice {
    bool edited = true;
};

/// Geometry as editable arrays: vertices, normals, uv and triangles (three vertex indexes each).
/// Shared by filters and mesh colliders as std::shared_ptr<Mesh>; `version` grows on every edit so
/// that a collider built from the mesh knows when to rebuild.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name(std::move(name)) {}

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector2>& uv() const { return uv_; }
    void SetUV(std::vector<Vector2> uv);
    /// Per-vertex tangents: the direction in xyz, the bitangent sign in w.
    const std::vector<Vector4>& tangents() const { return tangents_; }
    void SetTangents(std::vector<Vector4> tangents);
    const std::vector<Color>& colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    const std::vector<int32_t>& triangles() const { return triangles_; }
    /// Refused (logged) when the count is not a multiple of three or an index is out of range.
    bool SetTriangles(std::vector<int32_t> triangles);
    std::size_t vertexCount() const { return vertices_.size(); }
    std::size_t triangleCount() const { return triangles_.size() / 3; }
    /// Parts drawn with one material each; the headless mesh keeps one list of triangles, so this is
    /// a count set by the mesh's maker (1 by default).
    int32_t subMeshCount = 1;

    /// Local-space box of the vertices, as of the last RecalculateBounds (or vertex edit).
    const Bounds& bounds() const;
    void RecalculateBounds();
    /// Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    /// Drops every array.
    void Clear();
    uint32_t version() const { return version_; }
    /// Raises `notice` at every later edit (the version changes), for as long as the notice lives.
    void NotifyEdits(const std::shared_ptr<MeshEditNotice>& notice) const;

private:
    /// Who hears of edits: not part of the mesh's value, so a copy starts with nobody, and a mesh
    /// written over by another tells its own.
    class EditWatchers {
    public:
        EditWatchers() = default;
        EditWatchers(const EditWatchers&) {}
        EditWatchers& operator=(const EditWatchers&) {
            Raise();
            return *this;
        }
        void Add(const std::shared_ptr<MeshEditNotice>& notice);
        void Raise();

    private:
        std::vector<std::weak_ptr<MeshEditNotice>> notices_;
    };

    void Edited();

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Vector4> tangents_;
    std::vector<Color> colors_;
    std::vector<int32_t> triangles_;
    // Worked out at the first read after a vertex edit: the skid marks rewrite their vertices every
    // frame and hardly anything asks for their box.
    mutable Bounds bounds_;
    mutable bool boundsStale_ = false;
    uint32_t version_ = 0;
    mutable EditWatchers watchers_;
};

}  // namespace engine
