#include "engine/physics/PhysicsMeshWalk.h"

#include "RollingGridMesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine::detail {
namespace {

/// Every triangle a walk hands over, in order.
struct Walked final : btTriangleCallback {
    struct Triangle {
        btVector3 corners[3];
        int part, index;
    };
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        triangles.push_back({{triangle[0], triangle[1], triangle[2]}, partId, triangleIndex});
    }
    std::vector<Triangle> triangles;
};

/// A rolling 8 x 8 grid of 2 m cells with a steep wall along one side and a lone sloped triangle
/// floating over it.
std::unique_ptr<btTriangleMesh> GridWithWall(btScalar lift) {
    auto mesh = std::make_unique<btTriangleMesh>();
    AddRollingGridWithWall(*mesh, 8);
    mesh->addTriangle(btVector3(5, 2, 5), btVector3(9, 2.5f, 5), btVector3(5, 3, 9));
    if (lift != 0) {
        mesh->addTriangle(btVector3(-1, lift, -1), btVector3(17, lift, -1), btVector3(-1, lift, 17));
    }
    return mesh;
}

class MeshWalkTest : public ::testing::Test {
protected:
    MeshWalkTest() : mesh_(GridWithWall(0)), shape_(std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true)) {}

    /// The cache hands over what Bullet's box cast walk of the same tree does: the same triangles,
    /// corners to the bit, in the same order.
    void ExpectSameWalk(btBvhTriangleMeshShape& shape, btVector3 from, btVector3 to, btScalar radius) {
        const btVector3 box(radius, radius, radius);
        Walked bullet, cached;
        shape.performConvexcast(&bullet, from, to, -box, box);
        cache_.BoxCast(shape, cached, from, to, -box, box);
        ASSERT_EQ(cached.triangles.size(), bullet.triangles.size());
        for (std::size_t i = 0; i < bullet.triangles.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cached.triangles[i].part, bullet.triangles[i].part);
            EXPECT_EQ(cached.triangles[i].index, bullet.triangles[i].index);
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(cached.triangles[i].corners[c], bullet.triangles[i].corners[c]);
            }
        }
        walked_ += bullet.triangles.size();
    }

    std::unique_ptr<btTriangleMesh> mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
    MeshWalkCache cache_;
    std::size_t walked_ = 0;
};

TEST_F(MeshWalkTest, WheelsRollingAcrossTheGridGetBulletsTrianglesFromTheKeptRegions) {
    // A car's four wheels a step apart, straight down and tilted as a car's body tilts them, across
    // cell edges and diagonals and out of one kept region into the next.
    const btVector3 downs[] = {{0, -1.8f, 0}, {0.02f, -1.8f, -0.035f}, {-0.3f, -1.7f, 0.2f}};
    const btVector3 wheels[] = {{0, 0, 0}, {1.6f, 0, 0}, {0, 0, 2.6f}, {1.6f, 0, 2.6f}};
    for (const btVector3& down : downs) {
        for (int step = 0; step < 160; ++step) {
            const btVector3 car(0.2f + 0.07f * step, 1.4f, 0.5f + 0.045f * step);
            for (const btVector3& wheel : wheels) {
                SCOPED_TRACE(testing::Message() << "step " << step << ", down " << down.y());
                ExpectSameWalk(*shape_, car + wheel, car + wheel + down, 0.35f);
            }
        }
    }
    EXPECT_GT(walked_, 3000u);                         // the wheels reach the triangles
    EXPECT_GT(cache_.reuses(), 10 * cache_.gathers());  // mostly answered from kept regions
    EXPECT_GT(cache_.gathers(), 3);                     // and moving on out of them
}

TEST_F(MeshWalkTest, OddCastsGetBulletsTrianglesToo) {
    struct Cast {
        const char* what;
        btScalar radius;
        btVector3 from, to;
    };
    const Cast casts[] = {
        {"down onto a grid corner", 0.35f, {6.0f, 2.0f, 8.0f}, {6.0f, -1.5f, 8.0f}},
        {"slanted across cells", 0.35f, {2.0f, 3.0f, 2.0f}, {5.0f, -0.5f, 5.5f}},
        {"level over the ground", 0.35f, {1.0f, 0.5f, 1.0f}, {3.5f, 0.5f, 3.0f}},
        {"level along an axis", 0.35f, {1.0f, 0.2f, 3.0f}, {4.0f, 0.2f, 3.0f}},
        {"up under the floating triangle", 0.35f, {6.0f, 1.0f, 6.0f}, {6.0f, 4.0f, 6.0f}},
        {"into the wall", 0.35f, {3.0f, 1.0f, 5.0f}, {-1.0f, 1.0f, 5.0f}},
        {"down beside the wall", 0.35f, {0.3f, 2.5f, 6.0f}, {0.3f, -1.0f, 6.0f}},
        {"starting in the ground", 0.35f, {4.4f, 0.0f, 11.0f}, {4.4f, -2.0f, 11.0f}},
        {"past the mesh's edge", 0.35f, {16.6f, 2.0f, 3.0f}, {16.6f, -2.0f, 3.0f}},
        {"far off the mesh", 0.35f, {40.0f, 2.0f, 40.0f}, {40.0f, -2.0f, 40.0f}},
        {"a tiny sphere", 0.02f, {1.1f, 1.0f, 13.7f}, {1.1f, -1.0f, 13.7f}},
        {"too long to keep", 0.35f, {1.0f, 3.0f, 1.0f}, {14.0f, -1.0f, 12.0f}},
        {"too wide to keep", 3.5f, {7.0f, 4.0f, 7.0f}, {7.0f, -2.0f, 7.0f}},
        {"not moving", 0.35f, {3.3f, 0.2f, 4.6f}, {3.3f, 0.2f, 4.6f}},
        {"down, all but straight", 0.35f, {9.1f, 1.4f, 9.9f}, {9.1f + 3e-32f, -0.4f, 9.9f}},
    };
    // Each cast twice, the second time from what the first kept, and the table twice over, by when
    // the first casts' regions have made room for later ones.
    for (int round = 0; round < 2; ++round) {
        for (const Cast& cast : casts) {
            for (int again = 0; again < 2; ++again) {
                SCOPED_TRACE(testing::Message() << cast.what << ", round " << round << ", again " << again);
                ExpectSameWalk(*shape_, cast.from, cast.to, cast.radius);
            }
        }
    }
    EXPECT_GT(walked_, 200u);
    EXPECT_GT(cache_.reuses(), 20);
}

TEST_F(MeshWalkTest, ARebuiltTreeIsWalkedAfresh) {
    const auto probe = [this](btBvhTriangleMeshShape& shape) {
        for (int step = 0; step < 20; ++step) {
            const btVector3 from(3.0f + 0.1f * step, 1.4f, 4.0f + 0.05f * step);
            ExpectSameWalk(shape, from, from + btVector3(0, -1.8f, 0), 0.35f);
        }
    };
    probe(*shape_);
    // Another tree under the same cache: a triangle over the whole grid that was not there before.
    auto lifted = GridWithWall(0.1f);
    btBvhTriangleMeshShape other(lifted.get(), true);
    {
        SCOPED_TRACE("another shape");
        probe(other);
    }
    // The same mesh built again after an edit, told by Clear.
    mesh_->addTriangle(btVector3(-1, 0.2f, -1), btVector3(17, 0.2f, -1), btVector3(-1, 0.2f, 17));
    shape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
    cache_.Clear();
    {
        SCOPED_TRACE("rebuilt after an edit");
        probe(*shape_);
    }
    EXPECT_GT(walked_, 60u);
}

}  // namespace
}  // namespace engine::detail
