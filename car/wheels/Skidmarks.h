#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
class MeshFilter;
}  // namespace engine

namespace zephrin {

/// The one shared skid-mark buffer of the world: a ring of mark points that every wheel writes into,
/// each mark continuing the strip of the mark it names. Once a frame, after all per-frame work, the
/// strips are rebuilt into one mesh of quads when a mark was added.
class Skidmarks final : public engine::Component {
public:
    struct MarkPoint {
        engine::Vector3 position;
        engine::Vector3 normal;
        /// Side direction, w = 1.
        engine::Vector4 tangent;
        engine::Vector3 leftPoint;
        engine::Vector3 rightPoint;
        /// 0..1.
        float intensity = 0.0f;
        /// The mark this one continues, -1 when it starts a strip.
        int32_t previousIndex = -1;
    };

    Skidmarks() = default;
    Skidmarks(const Skidmarks&) = default;

    /// Ring size.
    int32_t maxMarks = 1024;
    /// m.
    float markWidth = 0.275f;
    /// Marks are lifted this far along the ground normal, m.
    float groundOffset = 0.02f;
    /// Shows the marks; given a new mesh when it has none.
    engine::Ref<engine::MeshFilter> meshFilter;

    void Awake() override;
    /// Moves the object to the world origin: the marks are world positions.
    void Start() override;
    /// Rebuilds the mesh when a mark was added.
    void LateUpdate() override;

    /// Adds a mark continuing `previousIndex` (-1 starts a strip) and returns its index, or -1 (and
    /// nothing added) for a negative intensity. Intensity above 1 is stored as 1.
    int32_t AddSkidMark(engine::Vector3 position, engine::Vector3 normal, float intensity, int32_t previousIndex);

    /// Marks ever added; mark i lives in ring slot i mod maxMarks.
    int32_t markCount() const { return markCount_; }
    const MarkPoint& MarkAt(int32_t index) const;
    /// A mark was added since the last ClearDirty.
    bool dirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }
    /// The strips as quads: one for each mark whose previous mark is still in the ring.
    void RebuildMesh();
    const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }

private:
    void EnsureRing();
    void EnsureMesh();
    /// Sizes the uv and triangle buffers for `quads` quads, writing only the quads new to them.
    void WriteQuadCorners(std::size_t quads);
    MarkPoint& Slot(int32_t index);

    std::vector<MarkPoint> marks_;
    int32_t markCount_ = 0;
    bool dirty_ = false;
    std::shared_ptr<engine::Mesh> mesh_;
    std::vector<engine::Vector2> uv_;
    std::vector<int32_t> triangles_;
};

}  // namespace zephrin
