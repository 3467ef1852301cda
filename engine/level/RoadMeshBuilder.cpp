/*
 * Samples the spline at evenly spaced distances, lays a row of vertices across the road at each
 * sample, then joins neighbouring rows with two triangles per quad. The caller's layout is filled
 * along the way and must stay paired with the returned mesh, since it decodes that mesh's triangle
 * indices.
 */
#include "engine/level/RoadMeshBuilder.h"

#include "engine/level/RoadSpline.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<Mesh> RoadMeshBuilder::Build(const RoadSpline& spline, float width, int32_t strips,
                                             RoadMeshLayout& layout, float rowLength) {
    auto mesh = std::make_shared<Mesh>("Road");
    layout.strips = std::max(1, strips);
    // Zero rows make every triangle lookup return -1, which matches the empty mesh returned for a
    // spline without length.
    layout.rows = 0;
    if (!spline.valid() || spline.length() <= 0.0) {
        return mesh;
    }
    const double length = spline.length();
    // Rounding up keeps rows no longer than asked: 7 m at 2 m gives 4 rows of 1.75 m.
    layout.rows = std::max(1, static_cast<int32_t>(std::ceil(length / std::max(0.1f, rowLength))));
    const int32_t columns = layout.strips + 1;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    vertices.reserve(static_cast<std::size_t>((layout.rows + 1) * columns));
    for (int32_t row = 0; row <= layout.rows; ++row) {
        const double percent = static_cast<double>(row) / layout.rows;
        const SplineSample sample = spline.Evaluate(percent);
        const Vector3 right = sample.right();
        const float half = 0.5f * width * sample.size;
        for (int32_t column = 0; column < columns; ++column) {
            const float across = static_cast<float>(column) / static_cast<float>(layout.strips);
            vertices.push_back(sample.position + right * (-half + 2.0f * half * across));
            normals.push_back(sample.up);
            uv.emplace_back(across, static_cast<float>(percent * length));
        }
    }
    std::vector<int32_t> triangles;
    triangles.reserve(static_cast<std::size_t>(layout.triangleCount() * 3));
    for (int32_t row = 0; row < layout.rows; ++row) {
        for (int32_t strip = 0; strip < layout.strips; ++strip) {
            const int32_t a = row * columns + strip;
            const int32_t b = a + 1;
            const int32_t c = a + columns;
            const int32_t d = c + 1;
            // Push order must follow RoadMeshLayout: with 3 strips, row 1, strip 2 is quad 5, so
            // triangles 10 and 11. Both wind the same way, so they face the same side.
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace engine
