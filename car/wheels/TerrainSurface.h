#pragma once

#include "engine/math/Vector3.h"

#include <vector>

namespace zephrin {

/// A terrain's texture weights: `width` x `height` cells over the terrain's ground rectangle, each
/// holding one weight per terrain texture (row-major, z rows of x cells).
struct TerrainAlphaMap {
    /// World position of the terrain's corner, m.
    engine::Vector3 position;
    /// Terrain extent, m (x and z used).
    engine::Vector3 size{1.0f, 1.0f, 1.0f};
    int width = 0;
    int height = 0;
    int layers = 0;
    std::vector<float> weights;

    /// The weights of one cell, or nothing when the map does not hold it.
    std::vector<float> Cell(int x, int z) const;
};

/// Which terrain texture lies under a world point.
class TerrainSurface {
public:
    /// The texture weights of the alpha-map cell under `position` (cells truncated, points outside the
    /// terrain read its nearest edge cell); empty without a terrain.
    static std::vector<float> GetTextureMix(const TerrainAlphaMap* terrain, engine::Vector3 position);
    /// Index of the largest weight there (the first of equals); 0 when all are 0 or there is none.
    static int GetMainTexture(const TerrainAlphaMap* terrain, engine::Vector3 position);
};

}  // namespace zephrin
