#pragma once

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <cmath>

namespace engine::detail {

/// Adds a rolling grid of `cells` x `cells` 2 m cells to `mesh`, with a steep wall 4 m high along its
/// x = 0 side: slopes, shared edges and a face standing across the ground, as a road mesh has.
inline void AddRollingGridWithWall(btTriangleMesh& mesh, int cells) {
    const auto height = [](int i, int j) { return 0.3f * std::sin(0.9f * i) * std::cos(0.7f * j); };
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            const btVector3 a(2.0f * i, height(i, j), 2.0f * j), b(2.0f * (i + 1), height(i + 1, j), 2.0f * j);
            const btVector3 c(2.0f * i, height(i, j + 1), 2.0f * (j + 1));
            const btVector3 d(2.0f * (i + 1), height(i + 1, j + 1), 2.0f * (j + 1));
            mesh.addTriangle(a, c, b);
            mesh.addTriangle(b, c, d);
        }
    }
    for (int j = 0; j < cells; ++j) {
        const btVector3 a(0, -1, 2.0f * j), b(0, -1, 2.0f * (j + 1)), c(0, 3, 2.0f * j), d(0, 3, 2.0f * (j + 1));
        mesh.addTriangle(a, b, c);
        mesh.addTriangle(b, d, c);
    }
}

}  // namespace engine::detail
