#include "car/wheels/TerrainSurface.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

// A 2 x 2 map over a 100 x 100 m terrain at (-50, 0, -50), three textures per cell.
TerrainAlphaMap TwoByTwo() {
    TerrainAlphaMap map;
    map.position = {-50.0f, 0.0f, -50.0f};
    map.size = {100.0f, 10.0f, 100.0f};
    map.width = 2;
    map.height = 2;
    map.layers = 3;
    map.weights = {1, 0, 0,   0, 1, 0,      // z row 0: x 0, x 1
                   0, 0.5f, 0.5f, 0, 0, 0};  // z row 1
    return map;
}

struct PointCase {
    float x;
    float z;
    std::vector<float> mix;
    int main;
};

class TerrainSurfaceTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(TerrainSurfaceTest, CellUnderThePointGivesItsWeights) {
    const TerrainAlphaMap map = TwoByTwo();
    const auto& [x, z, mix, main] = GetParam();
    EXPECT_EQ(TerrainSurface::GetTextureMix(&map, {x, 3.0f, z}), mix);
    EXPECT_EQ(TerrainSurface::GetMainTexture(&map, {x, 3.0f, z}), main);
}

// Equal weights pick the first; an all-zero cell answers 0; points off the map read its edge cell.
INSTANTIATE_TEST_SUITE_P(Points, TerrainSurfaceTest,
                         ::testing::Values(PointCase{-30, -30, {1, 0, 0}, 0}, PointCase{10, -30, {0, 1, 0}, 1},
                                           PointCase{-30, 10, {0, 0.5f, 0.5f}, 1}, PointCase{20, 20, {0, 0, 0}, 0},
                                           PointCase{500, -500, {0, 1, 0}, 1}));

TEST(TerrainSurface, NoTerrainOrAShortMapGivesNoMix) {
    EXPECT_TRUE(TerrainSurface::GetTextureMix(nullptr, {}).empty());
    EXPECT_EQ(TerrainSurface::GetMainTexture(nullptr, {}), 0);
    TerrainAlphaMap map = TwoByTwo();
    map.weights.resize(4);
    EXPECT_TRUE(TerrainSurface::GetTextureMix(&map, {10, 0, 10}).empty());
}

}  // namespace
}  // namespace zephrin
