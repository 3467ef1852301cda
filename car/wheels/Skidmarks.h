#pragma once

#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace zephrin {

/// The one shared skid-mark buffer of the world: a ring of mark points that every wheel writes into,
/// each mark continuing the strip of the mark it names. Building the visible mesh from the ring
/// comes with the skid-mark renderer; this holds the marks and their strip edges.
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

    void Awake() override;

    /// Adds a mark continuing `previousIndex` (-1 starts a strip) and returns its index, or -1 (and
    /// nothing added) for a negative intensity. Intensity above 1 is stored as 1.
    int32_t AddSkidMark(engine::Vector3 position, engine::Vector3 normal, float intensity, int32_t previousIndex);

    /// Marks ever added; mark i lives in ring slot i mod maxMarks.
    int32_t markCount() const { return markCount_; }
    const MarkPoint& MarkAt(int32_t index) const;
    /// A mark was added since the last ClearDirty.
    bool dirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }

private:
    void EnsureRing();
    MarkPoint& Slot(int32_t index);

    std::vector<MarkPoint> marks_;
    int32_t markCount_ = 0;
    bool dirty_ = false;
};

}  // namespace zephrin
