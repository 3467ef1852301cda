/*
 * Checks the limits on moving one vertex of a mesh, and the search for the mesh's open border. A
 * move is valid while the faces around the vertex neither turn nor stretch too far; LimitMove
 * shortens an invalid move, and IsMoveValid is used to confirm the place where it stopped. The
 * border tests show how welded and degenerate geometry is counted.
 */
#include "car/damage/MeshHullProjector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zephrin {
namespace {

using engine::Matrix4x4;
using engine::Vector3;

// About 0.574. A face may turn until the cosine between its normals falls to this, so a larger
// value is a stricter limit.
const float kMinCos55 = std::cos(55.0f * 3.14159265f / 180.0f);
// The squared limit, 1.5625, for comparing squared edge lengths without a root.
constexpr float kStretch = 1.25f * 1.25f;

// A source list in which each vertex stands for itself, so nothing is welded.
std::vector<int32_t> Identity(std::size_t count) {
    std::vector<int32_t> sources(count);
    for (std::size_t i = 0; i < count; ++i) {
        sources[i] = static_cast<int32_t>(i);
    }
    return sources;
}

/// A unit square in the xz plane around a centre vertex 0: four triangles, all facing up.
struct Fan {
    // The projector is built from the vertices and triangles, so both must stay declared before
    // it.
    std::shared_ptr<const std::vector<Vector3>> rest = std::make_shared<const std::vector<Vector3>>(
        std::vector<Vector3>{{0, 0, 0}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    std::vector<int32_t> triangles{0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4};
    MeshHullProjector projector{rest, Identity(5), triangles};
    std::vector<Vector3> current = *rest;
};

TEST(MeshHullProjector, AMoveWithinTheLimitsIsTakenWhole) {
    const Fan fan;
    // The slide makes the longest edge about 1.63 instead of 1.41, a factor of 1.15. The 0.3 dent
    // tilts the faces by about 17 degrees.
    const struct {
        Vector3 target;
        const char* why;
    } cases[] = {
        {{0.2f, 0, 0.1f}, "sliding in the plane stretches no edge past 1.25"},
        {{0, -0.3f, 0}, "a shallow dent turns the faces by less than 55 degrees"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fan.projector.LimitMove(0, fan.current, Matrix4x4::identity, c.target, kMinCos55, kStretch), c.target)
            << c.why;
    }
}

// Each refused move ends at a multiple of 1/64 of the way that is valid while the next 1/64 is not.
TEST(MeshHullProjector, ARefusedMoveIsCutBackBySixHalvings) {
    const Fan fan;
    const struct {
        Vector3 target;
        const char* why;
    } cases[] = {
        {{2.5f, 0, 0}, "through the far edge: faces flip"},
        {{0, -3.0f, 0}, "a deep dent turns the faces too far and stretches the edges"},
        {{0, 0.0f, -0.999f}, "onto the near edge: two faces collapse"},
    };
    for (const auto& c : cases) {
        // For the 3.0 dent the stretch limit decides: at 22/64 the depth is 1.031 and the squared
        // edge ratio 1.53, while at 23/64 it is 1.58 and exceeds 1.5625.
        const Vector3 limited =
            fan.projector.LimitMove(0, fan.current, Matrix4x4::identity, c.target, kMinCos55, kStretch);
        ASSERT_NE(limited, c.target) << c.why;
        const float share = (limited - fan.current[0]).magnitude() / (c.target - fan.current[0]).magnitude();
        const float sixtyFourths = share * 64.0f;
        EXPECT_NEAR(sixtyFourths, std::round(sixtyFourths), 1e-3f) << c.why;
        // The matrix and the target swap places between the two calls: LimitMove takes the matrix
        // first, IsMoveValid the target.
        EXPECT_TRUE(fan.projector.IsMoveValid(0, fan.current, limited, Matrix4x4::identity, kMinCos55, kStretch));
        // One step further must already fail, which proves that the search stopped at the limit
        // and not somewhere short of it.
        const Vector3 further = fan.current[0] + (c.target - fan.current[0]) * ((std::round(sixtyFourths) + 1) / 64.0f);
        EXPECT_FALSE(fan.projector.IsMoveValid(0, fan.current, further, Matrix4x4::identity, kMinCos55, kStretch))
            << c.why;
    }
}

TEST(MeshHullProjector, LimitsAreMeasuredInWorldUnitsThroughTheMatrix) {
    const Fan fan;
    // Squashed to a tenth along y, the deep dent is shallow in the world and allowed whole.
    const Matrix4x4 flat = Matrix4x4::Scale({1.0f, 0.1f, 1.0f});
    // Through the matrix the 3.0 dent is 0.3 deep, the same as the shallow dent accepted above.
    const Vector3 deep(0, -3.0f, 0);
    EXPECT_FALSE(fan.projector.IsMoveValid(0, fan.current, deep, Matrix4x4::identity, kMinCos55, kStretch));
    EXPECT_TRUE(fan.projector.IsMoveValid(0, fan.current, deep, flat, kMinCos55, kStretch));
}

TEST(MeshHullProjector, BorderVerticesOfOpenClosedAndWeldedMeshes) {
    const Fan fan;
    // An edge used by a single triangle is a border. The centre vertex has only edges shared by
    // two triangles, so it is left out.
    EXPECT_EQ(fan.projector.FindBorderVertices(), (std::vector<int32_t>{1, 2, 3, 4}));

    auto tetra = std::make_shared<const std::vector<Vector3>>(
        std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    const MeshHullProjector closed(tetra, Identity(4), {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
    // Each edge of the tetrahedron belongs to two triangles, so no border remains.
    EXPECT_TRUE(closed.FindBorderVertices().empty());

    // Two triangles of a square, split along the diagonal for a texture seam: welded, one border.
    auto split = std::make_shared<const std::vector<Vector3>>(
        std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    // Vertices 3 and 4 repeat 0 and 2. The source list maps them back, so the diagonal is shared
    // by both triangles and the border is reported by source index, without 3 or 4.
    const MeshHullProjector welded(split, {0, 1, 2, 0, 2, 5}, {0, 2, 1, 3, 5, 4});
    EXPECT_EQ(welded.FindBorderVertices(), (std::vector<int32_t>{0, 1, 2, 5}));
    // With each vertex its own source the diagonal counts as open on both sides, and all six
    // vertices are border.
    const MeshHullProjector unwelded(split, Identity(6), {0, 2, 1, 3, 5, 4});
    EXPECT_EQ(unwelded.FindBorderVertices().size(), 6u);
}

TEST(MeshHullProjector, DegenerateTrianglesTakePartInNothing) {
    auto rest = std::make_shared<const std::vector<Vector3>>(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // Three points on a line have no area. The triangle is dropped, which leaves no border edges
    // and no faces to limit vertex 1.
    const MeshHullProjector line(rest, Identity(3), {0, 1, 2});
    EXPECT_TRUE(line.FindBorderVertices().empty());
    EXPECT_TRUE(line.IsMoveValid(1, *rest, {1, 5, 0}, Matrix4x4::identity, kMinCos55, kStretch))
        << "a vertex without triangles may go anywhere";
}

}  // namespace
}  // namespace zephrin
