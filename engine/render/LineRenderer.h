#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

/// A polyline through the given points.
class LineRenderer final : public Renderer {
public:
    LineRenderer() = default;
    LineRenderer(const LineRenderer&) = default;

    std::vector<Vector3> positions;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color(1, 1, 1, 1);
    Color endColor = Color(1, 1, 1, 1);
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count) { positions.resize(count > 0 ? static_cast<std::size_t>(count) : 0); }
    void SetPosition(int index, Vector3 position) {
        if (index >= 0 && index < positionCount()) {
            positions[static_cast<std::size_t>(index)] = position;
        }
    }
};

/// A trail left behind a moving object; `emitting` stops new segments, Clear drops the old.
class TrailRenderer final : public Renderer {
public:
    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer&) = default;

    /// Seconds a point lives.
    float time = 5.0f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    bool emitting = true;
    int clearCount = 0;

    void Clear() { ++clearCount; }
};

}  // namespace engine
