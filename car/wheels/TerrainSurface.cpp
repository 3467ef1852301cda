/*
 * Maps a world point to an alpha-map cell, copies that cell's weights and picks the heaviest.
 * Unusable input yields an empty mix, which GetMainTexture reports as texture 0.
 */
#include "car/wheels/TerrainSurface.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

std::vector<float> TerrainAlphaMap::Cell(int x, int z) const {
    if (x < 0 || z < 0 || x >= width || z >= height || layers <= 0) {
        return {};
    }
    // With width 4 and 3 layers, cell (1, 2) starts at (2 * 4 + 1) * 3 = 27 and covers weights 27
    // to 29.
    const auto first = static_cast<std::size_t>((z * width + x) * layers);
    if (first + static_cast<std::size_t>(layers) > weights.size()) {
        return {};
    }
    return {weights.begin() + static_cast<std::ptrdiff_t>(first),
            weights.begin() + static_cast<std::ptrdiff_t>(first) + layers};
}

std::vector<float> TerrainSurface::GetTextureMix(const TerrainAlphaMap* terrain, engine::Vector3 position) {
    if (terrain == nullptr || terrain->width <= 0 || terrain->height <= 0 || terrain->size.x <= 0.0f ||
        terrain->size.z <= 0.0f) {
        return {};
    }
    // A corner at 100, size 200 and width 50 put x = 150 at 12.5, hence cell 12.
    const float fx = (position.x - terrain->position.x) / terrain->size.x * static_cast<float>(terrain->width);
    const float fz = (position.z - terrain->position.z) / terrain->size.z * static_cast<float>(terrain->height);
    if (!std::isfinite(fx) || !std::isfinite(fz)) {
        return {};
    }
    // Truncation toward zero, as the cell lookup does, then held inside the map.
    const int x = std::clamp(static_cast<int>(std::clamp(fx, -1.0f, static_cast<float>(terrain->width))), 0,
                             terrain->width - 1);
    // The inner clamp comes before the cast because converting a float beyond int range is
    // undefined.
    const int z = std::clamp(static_cast<int>(std::clamp(fz, -1.0f, static_cast<float>(terrain->height))), 0,
                             terrain->height - 1);
    return terrain->Cell(x, z);
}

int TerrainSurface::GetMainTexture(const TerrainAlphaMap* terrain, engine::Vector3 position) {
    const std::vector<float> mix = GetTextureMix(terrain, position);
    int best = 0;
    for (std::size_t i = 1; i < mix.size(); ++i) {
        // Strictly greater keeps the first of equals: 0.2, 0.4, 0.4 gives 1.
        if (mix[i] > mix[static_cast<std::size_t>(best)]) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace zephrin
