#include "car/templates/CarBodyMesh.h"

#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

using engine::Vector3;

namespace {

/// Grid lines along one axis of the box; the same for every panel, so shared edges match bit for bit.
struct Axis {
    float min = 0.0f;
    float size = 0.0f;
    int cells = 1;

    float At(int i) const { return i == cells ? min + size : min + size * static_cast<float>(i) / static_cast<float>(cells); }
};

Axis MakeAxis(float center, float size, float cell) {
    return {center - size * 0.5f, size, std::max(1, static_cast<int>(std::ceil(size / cell)))};
}

/// A grid over two axes at a fixed third coordinate; `point(i, j)` places grid node (i, j). The
/// triangles face along `outward` (+1 or -1 relative to the right-handed order of the two axes).
template <class PointFn>
std::shared_ptr<engine::Mesh> Grid(const char* name, int cellsU, int cellsV, PointFn point, bool flip) {
    auto mesh = std::make_shared<engine::Mesh>(name);
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    for (int j = 0; j <= cellsV; ++j) {
        for (int i = 0; i <= cellsU; ++i) {
            vertices.push_back(point(i, j));
        }
    }
    const auto at = [cellsU](int i, int j) { return static_cast<int32_t>(j * (cellsU + 1) + i); };
    for (int j = 0; j < cellsV; ++j) {
        for (int i = 0; i < cellsU; ++i) {
            const int32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (flip) {
                triangles.insert(triangles.end(), {a, c, b, a, d, c});
            } else {
                triangles.insert(triangles.end(), {a, b, c, a, c, d});
            }
        }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

std::vector<CarBodyMesh::Panel> CarBodyMesh::Build(Vector3 size, Vector3 center, float cell) {
    const Axis x = MakeAxis(center.x, size.x, cell);
    const Axis y = MakeAxis(center.y, size.y, cell);
    const Axis z = MakeAxis(center.z, size.z, cell);
    const float top = y.At(y.cells);
    const float left = x.At(0), right = x.At(x.cells);
    const float tail = z.At(0), nose = z.At(z.cells);
    std::vector<Panel> panels;
    panels.push_back({"Roof", Grid("Roof", x.cells, z.cells, [&](int i, int j) { return Vector3(x.At(i), top, z.At(j)); }, true)});
    panels.push_back({"Left", Grid("Left", z.cells, y.cells, [&](int i, int j) { return Vector3(left, y.At(j), z.At(i)); }, true)});
    panels.push_back({"Right", Grid("Right", z.cells, y.cells, [&](int i, int j) { return Vector3(right, y.At(j), z.At(i)); }, false)});
    panels.push_back({"Nose", Grid("Nose", x.cells, y.cells, [&](int i, int j) { return Vector3(x.At(i), y.At(j), nose); }, true)});
    panels.push_back({"Tail", Grid("Tail", x.cells, y.cells, [&](int i, int j) { return Vector3(x.At(i), y.At(j), tail); }, false)});
    return panels;
}

}  // namespace zephrin
