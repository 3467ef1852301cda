#pragma once

#include <cstdint>

namespace engine {

/// How a segment's road mesh lays out its triangles, so that a wheel's ray hit (a triangle index)
/// tells which surface strip and which row along the road it touched. The road is `rows` quads long
/// and `strips` quads wide (one strip per lane); quad (row, strip) owns triangles
/// 2 * (row * strips + strip) and the one after it.
struct RoadMeshLayout {
    int32_t strips = 1;
    int32_t rows = 0;

    int32_t triangleCount() const { return rows * strips * 2; }
    /// The strip (lane, from the left) of a triangle; -1 outside the road mesh.
    int32_t StripOfTriangle(int32_t triangle) const {
        return Inside(triangle) ? (triangle / 2) % strips : -1;
    }
    /// The row along the road of a triangle (0 at the segment's start); -1 outside the road mesh.
    int32_t RowOfTriangle(int32_t triangle) const { return Inside(triangle) ? triangle / 2 / strips : -1; }

private:
    bool Inside(int32_t triangle) const { return strips > 0 && triangle >= 0 && triangle < triangleCount(); }
};

}  // namespace engine
