/*
 * Checks the path from a triangle index to a ground material, first with hand-made ranges and then
 * with physics rays onto a generated test road. MaterialsDetector pairs each triangle range with
 * the ground at the same position in its list. FlatTestGround supplies both the mesh and a
 * matching detector, so the index a ray reports can be passed straight to TryGetGround.
 */
#include "car/testing/FlatTestGround.h"
#include "car/wheels/MaterialsDetector.h"
#include "core/services/GameLayers.h"

#include "engine/physics/Physics.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

namespace zephrin {
namespace {

using Ground = CarController::GroundMaterial;

struct TriangleCase {
    int32_t triangle;
    bool found;
    Ground ground;
};

class MaterialsDetectorRangesTest : public ::testing::TestWithParam<TriangleCase> {
protected:
    engine::TestWorld world;
};

// Ranges [0,4) grass, [4,6) sand, [2,8) snow (overlapping: the first range wins), then a range
// without a ground entry, which never answers.
TEST_P(MaterialsDetectorRangesTest, FirstRangeHoldingTheTriangleNamesItsGround) {
    MaterialsDetector detector;
    detector.grounds = {Ground::Grass, Ground::Sand, Ground::Snow};
    // Ranges include their start and exclude their end. Triangle 4 lies in both the second and the
    // third and gives sand, while 6 lies only in the third and gives snow.
    detector.materials = {{0, 4}, {4, 6}, {2, 8}, {8, 20}};
    const auto [triangle, found, expected] = GetParam();
    // Starting from Snow shows that a failed lookup writes Asphalt instead of leaving the argument
    // alone.
    Ground ground = Ground::Snow;
    EXPECT_EQ(detector.TryGetGround(triangle, ground), found);
    EXPECT_EQ(ground, expected);
}

INSTANTIATE_TEST_SUITE_P(Ranges, MaterialsDetectorRangesTest,
                         ::testing::Values(TriangleCase{0, true, Ground::Grass}, TriangleCase{3, true, Ground::Grass},
                                           TriangleCase{4, true, Ground::Sand}, TriangleCase{6, true, Ground::Snow},
                                           TriangleCase{8, false, Ground::Asphalt},
                                           TriangleCase{-1, false, Ground::Asphalt},
                                           TriangleCase{25, false, Ground::Asphalt}));

class FlatTestGroundTest : public ::testing::Test {
protected:
    engine::TestWorld world;
};

// A ray onto the middle of each strip reports a triangle of that strip, and the detector turns it
// into the strip's ground; the unmapped strip answers Asphalt, not found.
TEST_F(FlatTestGroundTest, RayOntoEachStripFindsItsGround) {
    FlatTestGroundSpec spec;
    spec.strips = {Ground::Asphalt, Ground::Grass, Ground::Sand, Ground::Snow};
    // The unmapped strip comes after the four mapped ones, so it has index 4 and the loop runs
    // over five strips.
    spec.unmappedStrips = 1;
    spec.stripWidth = 10.0f;
    spec.length = 40.0f;
    engine::GameObject& groundObject = FlatTestGround::Create(spec);
    const MaterialsDetector& detector = FlatTestGround::Detector(groundObject);
    const std::vector<std::pair<Ground, bool>> expected = {{Ground::Asphalt, true}, {Ground::Grass, true},
                                                           {Ground::Sand, true},    {Ground::Snow, true},
                                                           {Ground::Asphalt, false}};
    for (int strip = 0; strip < 5; ++strip) {
        // Half a strip width past its start puts the ray in the middle, 5 m from either edge, so a
        // neighbouring strip can't answer.
        const float x = FlatTestGround::StripStartX(spec, strip) + 0.5f * spec.stripWidth;
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast({x, 5, 3}, engine::Vector3::down, hit, 10.0f, GameLayers::RoadMask()))
            << "strip " << strip;
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
        Ground ground = Ground::Snow;
        EXPECT_EQ(detector.TryGetGround(hit.triangleIndex, ground), expected[strip].second) << "strip " << strip;
        EXPECT_EQ(ground, expected[strip].first) << "strip " << strip;
    }
}

TEST_F(FlatTestGroundTest, LiesOnTheRoadLayerOnly) {
    FlatTestGround::Create();
    // The same ray is cast twice with opposite masks. The miss shows that the ground is on no
    // other layer, and the hit below shows that the ray does reach it.
    EXPECT_FALSE(engine::Physics::Raycast({0, 5, 0}, engine::Vector3::down, 10.0f, ~GameLayers::RoadMask()));
    EXPECT_TRUE(engine::Physics::Raycast({0, 5, 0}, engine::Vector3::down, 10.0f, GameLayers::RoadMask()));
}

}  // namespace
}  // namespace zephrin
