#include "engine/physics/PhysicsMeshSweep.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include "RollingGridMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace engine::detail {
namespace {

/// Every hit a sweep reports, in order; `nearest` narrows the sweep as a closest-hit query does.
struct Recorder final : btCollisionWorld::ConvexResultCallback {
    struct Hit {
        int part, triangle;
        btScalar fraction;
        btVector3 normal, point;
        int place;
    };
    explicit Recorder(bool nearest) : nearest_(nearest) {}

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -9;
        const int triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -9;
        hits.push_back({part, triangle, result.m_hitFraction, result.m_hitNormalLocal, result.m_hitPointLocal,
                        places ? places->place : static_cast<int>(hits.size())});
        lowest = std::min(lowest, result.m_hitFraction);
        if (nearest_) {
            m_closestHitFraction = result.m_hitFraction;
        }
        return m_closestHitFraction;
    }

    std::vector<Hit> hits;
    btScalar lowest = btScalar(1.0);  // the nearest hit so far, as a nearest-only caller keeps it
    const HitPlaces* places = nullptr;  // where a sweep out of order tells each hit's place

private:
    bool nearest_;
};

/// A rolling 8 x 8 grid of 2 m cells with a steep wall along one side and a lone sloped triangle
/// floating over it, placed in the world turned and moved so that local and world frames differ.
class MeshSweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        mesh_ = std::make_unique<btTriangleMesh>();
        AddRollingGridWithWall(*mesh_, 8);
        mesh_->addTriangle(btVector3(5, 2, 5), btVector3(9, 2.5f, 5), btVector3(5, 3, 9));
        shape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
        object_.setCollisionShape(shape_.get());
        object_.setWorldTransform(pose_);
    }

    /// The hits of Bullet's own sweep of the object and of the trimmed one, for the same cast: the
    /// trimmed one on its own and with the discs the fixture's earlier casts kept.
    void ExpectSameHits(btScalar radius, btVector3 fromLocal, btVector3 toLocal, bool nearest) {
        const btSphereShape sphere(radius);
        const btTransform from(btQuaternion::getIdentity(), pose_ * fromLocal);
        const btTransform to(btQuaternion::getIdentity(), pose_ * toLocal);
        Recorder bullet(nearest), trimmed(nearest), kept(nearest), placed(nearest), remembered(nearest);
        btCollisionWorld::objectQuerySingle(&sphere, from, to, &object_, shape_.get(), object_.getWorldTransform(),
                                            bullet, 0.0f);
        SweepSphereThroughMesh(sphere, from, to, object_, trimmed);
        SweepSphereThroughMesh(sphere, from, to, object_, kept, 0.0f, &discs_);
        HitPlaces places;
        placed.places = &places;
        SweepSphereThroughMesh(sphere, from, to, object_, placed, 0.0f, &discs_, nullptr, &places);
        // With the triangles and their axes the earlier casts kept, as a mesh's wheel sweeps run.
        SweepSphereThroughMesh(sphere, from, to, object_, remembered, 0.0f, &discs_, nullptr, nullptr, &walk_,
                               &clearances_);
        for (std::size_t i = 0; i < placed.hits.size(); ++i) {
            EXPECT_TRUE(i == 0 || placed.hits[i].place > placed.hits[i - 1].place) << "places out of order";
            EXPECT_LT(placed.hits[i].place, places.count);
        }
        for (const Recorder* sweep : {&trimmed, &kept, &placed, &remembered}) {
            const char* how = sweep == &kept ? "with kept discs" : sweep == &placed ? "with places" : "alone";
            SCOPED_TRACE(sweep == &remembered ? "with kept triangles and axes" : how);
            ASSERT_EQ(sweep->hits.size(), bullet.hits.size());
            for (std::size_t i = 0; i < bullet.hits.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(sweep->hits[i].part, bullet.hits[i].part);
                EXPECT_EQ(sweep->hits[i].triangle, bullet.hits[i].triangle);
                EXPECT_EQ(sweep->hits[i].fraction, bullet.hits[i].fraction);
                EXPECT_EQ(sweep->hits[i].normal, bullet.hits[i].normal);
                EXPECT_EQ(sweep->hits[i].point, bullet.hits[i].point);
            }
            EXPECT_EQ(sweep->m_closestHitFraction, bullet.m_closestHitFraction);
        }
        hitsSeen_ += bullet.hits.size();
    }

    /// Told of a nearest hit, fixed at `given` or the nearest the sweep itself has reported so far
    /// (when `given` is negative), the trimmed sweep reports Bullet's hits in Bullet's order, leaving
    /// out only some beyond that nearest one; a sweep asked for places reports them in any order, each
    /// at its place in Bullet's.
    void ExpectHitsUpToNearest(btScalar radius, btVector3 fromLocal, btVector3 toLocal, btScalar given) {
        const btSphereShape sphere(radius);
        const btTransform from(btQuaternion::getIdentity(), pose_ * fromLocal);
        const btTransform to(btQuaternion::getIdentity(), pose_ * toLocal);
        Recorder bullet(false);
        btCollisionWorld::objectQuerySingle(&sphere, from, to, &object_, shape_.get(), object_.getWorldTransform(),
                                            bullet, 0.0f);
        const btScalar nearest = given < 0 ? bullet.lowest : given;
        const btScalar length = (toLocal - fromLocal).length();
        for (const int way : {0, 1, 2}) {
            const bool placed = way > 0, remembered = way == 2;
            SCOPED_TRACE(remembered ? "in places, with kept triangles and axes" : placed ? "in places" : "in order");
            Recorder trimmed(false);
            HitPlaces places;
            trimmed.places = placed ? &places : nullptr;
            btScalar fixed = given;
            SweepSphereThroughMesh(sphere, from, to, object_, trimmed, 0.0f, &discs_,
                                   given < 0 ? &trimmed.lowest : &fixed, placed ? &places : nullptr,
                                   remembered ? &walk_ : nullptr, remembered ? &clearances_ : nullptr);
            std::stable_sort(trimmed.hits.begin(), trimmed.hits.end(),
                             [](const Recorder::Hit& a, const Recorder::Hit& b) { return a.place < b.place; });
            std::size_t next = 0;
            for (const Recorder::Hit& hit : bullet.hits) {
                const bool kept = next < trimmed.hits.size() && trimmed.hits[next].part == hit.part &&
                                  trimmed.hits[next].triangle == hit.triangle &&
                                  trimmed.hits[next].fraction == hit.fraction &&
                                  trimmed.hits[next].normal == hit.normal && trimmed.hits[next].point == hit.point;
                if (kept) {
                    ++next;
                } else {
                    // Left out only when its distance, as a query works it out, lies strictly beyond.
                    EXPECT_GT(hit.fraction * length, nearest * length) << "triangle " << hit.triangle << " left out";
                }
            }
            EXPECT_EQ(next, trimmed.hits.size()) << "a hit Bullet does not report, or out of order";
            for (std::size_t i = 0; placed && i < trimmed.hits.size(); ++i) {
                EXPECT_TRUE(i == 0 || trimmed.hits[i].place > trimmed.hits[i - 1].place) << "two hits at one place";
                EXPECT_LT(trimmed.hits[i].place, places.count);
            }
            (remembered ? droppedRemembered_ : placed ? droppedInPlaces_ : dropped_) += bullet.hits.size() - next;
        }
        hitsSeen_ += bullet.hits.size();
    }

    inline static const btTransform kMeshPose{btQuaternion(btVector3(0.2f, 1.0f, -0.1f).normalized(), 0.7f),
                                              btVector3(130.0f, -4.0f, -260.0f)};
    btTransform pose_ = kMeshPose;
    std::unique_ptr<btTriangleMesh> mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
    btCollisionObject object_;
    TriangleDiscs discs_;
    MeshWalkCache walk_;
    TriangleClearances clearances_;
    std::size_t hitsSeen_ = 0;
    std::size_t dropped_ = 0;
    std::size_t droppedInPlaces_ = 0;
    std::size_t droppedRemembered_ = 0;
};

struct Cast {
    const char* what;
    btScalar radius;
    btVector3 from, to;
};

// In the mesh's own frame: x and z across the grid, y up.
const Cast kCasts[] = {
    {"down onto a cell's middle", 0.35f, {3.3f, 2.0f, 4.6f}, {3.3f, -1.5f, 4.6f}},
    {"down onto a cell's diagonal", 0.35f, {5.0f, 2.0f, 5.0f}, {5.0f, -1.5f, 5.0f}},
    {"down onto a grid corner", 0.35f, {6.0f, 2.0f, 8.0f}, {6.0f, -1.5f, 8.0f}},
    {"down onto a shared edge", 0.4f, {8.0f, 2.0f, 9.1f}, {8.0f, -1.5f, 9.1f}},
    {"a wheel's short probe", 0.33f, {10.7f, 1.4f, 3.9f}, {10.7f, -0.4f, 3.9f}},
    {"a wide sphere", 1.5f, {7.0f, 4.0f, 7.0f}, {7.0f, -2.0f, 7.0f}},
    {"a tiny sphere", 0.02f, {1.1f, 1.0f, 13.7f}, {1.1f, -1.0f, 13.7f}},
    {"slanted across cells", 0.35f, {2.0f, 3.0f, 2.0f}, {12.0f, -0.5f, 9.0f}},
    {"under the floating triangle", 0.35f, {6.0f, 1.0f, 6.0f}, {6.0f, 4.0f, 6.0f}},
    {"into the floating triangle from above", 0.35f, {6.0f, 5.0f, 6.0f}, {6.0f, -1.0f, 6.0f}},
    {"into the wall", 0.35f, {3.0f, 1.0f, 5.0f}, {-1.0f, 1.0f, 5.0f}},
    {"along the wall, just clear", 0.35f, {0.36f, 1.0f, 0.5f}, {0.36f, 1.0f, 15.5f}},
    {"along the wall, just touching", 0.35f, {0.34f, 1.0f, 0.5f}, {0.34f, 1.0f, 15.5f}},
    {"down beside the wall", 0.35f, {0.3f, 2.5f, 6.0f}, {0.3f, -1.0f, 6.0f}},
    {"starting inside the ground", 0.35f, {4.4f, 0.0f, 11.0f}, {4.4f, -2.0f, 11.0f}},
    {"starting in the ground, moving out", 0.35f, {4.4f, 0.0f, 11.0f}, {4.4f, 2.0f, 11.0f}},
    {"past the mesh's edge", 0.35f, {16.6f, 2.0f, 3.0f}, {16.6f, -2.0f, 3.0f}},
    {"far off the mesh", 0.35f, {40.0f, 2.0f, 40.0f}, {40.0f, -2.0f, 40.0f}},
    {"stopping above the ground", 0.35f, {9.0f, 3.0f, 9.0f}, {9.0f, 1.0f, 9.0f}},
    {"level over the ground", 0.35f, {1.0f, 0.5f, 1.0f}, {15.0f, 0.5f, 15.0f}},
};

/// The same mesh moved but not turned, as road meshes lie: the sweep then steps its casts itself
/// instead of running Bullet's continuous cast, which must not show in a single bit of a hit.
class UnturnedMeshSweepTest : public MeshSweepTest {
protected:
    UnturnedMeshSweepTest() { pose_ = btTransform(btMatrix3x3::getIdentity(), btVector3(1130.0f, -4.0f, -2260.0f)); }
};

TEST_F(UnturnedMeshSweepTest, ReportsBulletsOwnHitsOverTheTableAndAFieldOfWheelProbes) {
    for (const bool nearest : {false, true}) {
        for (const Cast& cast : kCasts) {
            SCOPED_TRACE(std::string(cast.what) + (nearest ? ", nearest" : ", all"));
            ExpectSameHits(cast.radius, cast.from, cast.to, nearest);
        }
    }
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            const btScalar x = -0.6f + 0.43f * i, z = -0.6f + 0.43f * j;
            SCOPED_TRACE(testing::Message() << "probe at " << x << ", " << z);
            ExpectSameHits(0.35f, {x, 1.2f, z}, {x, -0.9f, z}, false);
            ExpectHitsUpToNearest(0.35f, {x, 1.2f, z}, {x, -0.9f, z}, -1);
        }
    }
    EXPECT_GT(hitsSeen_, 2000u);
    EXPECT_GT(droppedInPlaces_, 100u);
}

TEST_F(UnturnedMeshSweepTest, ReportsBulletsOwnGrazingHitsToTheMillimetre) {
    const btScalar reach = 0.35f + shape_->getMargin();
    int hitCases = 0, missCases = 0;
    for (const btScalar gap : {0.0002f, 0.0006f, 0.0009f, 0.0011f, 0.0015f, 0.003f, 0.008f}) {
        for (const bool nearest : {false, true}) {
            SCOPED_TRACE(testing::Message() << "gap " << gap << (nearest ? ", nearest" : ", all"));
            const std::size_t before = hitsSeen_;
            ExpectSameHits(0.35f, {16.0f + reach + gap, 2.0f, 5.1f}, {16.0f + reach + gap, -1.0f, 5.1f}, nearest);
            (hitsSeen_ > before ? hitCases : missCases) += 1;
        }
    }
    EXPECT_GT(hitCases, 0);
    EXPECT_GT(missCases, 0);
}

TEST_F(MeshSweepTest, ReportsBulletsOwnHitsWhetherAllOrOnlyTheNearestAreKept) {
    for (const bool nearest : {false, true}) {
        for (const Cast& cast : kCasts) {
            SCOPED_TRACE(std::string(cast.what) + (nearest ? ", nearest" : ", all"));
            ExpectSameHits(cast.radius, cast.from, cast.to, nearest);
        }
    }
    EXPECT_GT(hitsSeen_, 20u);  // the table reaches the triangles, not only empty space
}

TEST_F(MeshSweepTest, ReportsBulletsOwnHitsOverAFieldOfWheelProbes) {
    // Probes on a fine lattice, so that some pass every triangle at every distance from its edges.
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            const btScalar x = -0.6f + 0.43f * i, z = -0.6f + 0.43f * j;
            SCOPED_TRACE(testing::Message() << "probe at " << x << ", " << z);
            ExpectSameHits(0.35f, {x, 1.2f, z}, {x, -0.9f, z}, false);
        }
    }
    EXPECT_GT(hitsSeen_, 1000u);
}

TEST_F(MeshSweepTest, ToldOfANearestHitLeavesOutOnlyHitsBeyondIt) {
    for (const Cast& cast : kCasts) {
        for (const btScalar given : {btScalar(-1), btScalar(0), btScalar(0.3), btScalar(0.5), btScalar(1)}) {
            SCOPED_TRACE(testing::Message() << cast.what << ", nearest " << given);
            ExpectHitsUpToNearest(cast.radius, cast.from, cast.to, given);
        }
    }
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            const btScalar x = -0.6f + 0.43f * i, z = -0.6f + 0.43f * j;
            SCOPED_TRACE(testing::Message() << "probe at " << x << ", " << z);
            ExpectHitsUpToNearest(0.35f, {x, 1.2f, z}, {x, -0.9f, z}, -1);
        }
    }
    EXPECT_GT(dropped_, 100u);  // the nearest hit does leave triangles out
    EXPECT_GT(droppedInPlaces_, dropped_);  // more of them when the nearest triangles are tested first
    EXPECT_EQ(droppedRemembered_, droppedInPlaces_);  // the same ones with what earlier casts kept
}

TEST_F(MeshSweepTest, ToldOfANearestHitAtBulletsOwnFractionsKeepsTheTies) {
    // The nearest told is each hit's own fraction, or one step either side of it: a triangle hit at
    // that fraction, or one a float step beyond, must still be tested.
    for (const Cast& cast : kCasts) {
        const btSphereShape sphere(cast.radius);
        Recorder bullet(false);
        btCollisionWorld::objectQuerySingle(&sphere, btTransform(btQuaternion::getIdentity(), pose_ * cast.from),
                                            btTransform(btQuaternion::getIdentity(), pose_ * cast.to), &object_,
                                            shape_.get(), object_.getWorldTransform(), bullet, 0.0f);
        for (const Recorder::Hit& hit : bullet.hits) {
            for (const btScalar given : {std::nextafter(hit.fraction, btScalar(0)), hit.fraction,
                                         std::nextafter(hit.fraction, btScalar(1))}) {
                SCOPED_TRACE(testing::Message() << cast.what << ", nearest " << given);
                ExpectHitsUpToNearest(cast.radius, cast.from, cast.to, given);
            }
        }
    }
    EXPECT_GT(hitsSeen_, 100u);
}

TEST_F(MeshSweepTest, ReportsBulletsOwnGrazingHitsToTheMillimetre) {
    // Bullet reports a hit once the sphere comes within a millimetre of a triangle: paths passing a
    // wall's top edge and the grid's far edge at gaps around that millimetre.
    const btScalar radius = 0.35f;
    const btScalar reach = radius + shape_->getMargin();
    int hitCases = 0, missCases = 0;
    for (const btScalar gap : {0.0002f, 0.0006f, 0.0009f, 0.0011f, 0.0015f, 0.003f, 0.0045f, 0.0055f, 0.008f}) {
        const Cast grazes[] = {
            {"down past the wall's top edge", radius, {-(reach + gap), 4.5f, 6.3f}, {-(reach + gap), 2.0f, 6.3f}},
            {"down past the grid's far edge", radius, {16.0f + reach + gap, 2.0f, 5.1f},
             {16.0f + reach + gap, -1.0f, 5.1f}},
        };
        for (const Cast& cast : grazes) {
            for (const bool nearest : {false, true}) {
                SCOPED_TRACE(testing::Message() << cast.what << ", gap " << gap << (nearest ? ", nearest" : ", all"));
                const std::size_t before = hitsSeen_;
                ExpectSameHits(cast.radius, cast.from, cast.to, nearest);
                (hitsSeen_ > before ? hitCases : missCases) += 1;
            }
        }
    }
    EXPECT_GT(hitCases, 0);  // the finest gaps are hits, so a sweep dropping them fails above
    EXPECT_GT(missCases, 0);
}

TEST_F(MeshSweepTest, KeptDiscsAreBulletsOwnForTheirTriangles) {
    for (const Cast& cast : kCasts) {
        ExpectSameHits(cast.radius, cast.from, cast.to, false);
    }
    // Each kept disc against Bullet's own for the triangle of that index, with the mesh's margin.
    struct Check final : btTriangleCallback {
        Check(const TriangleDiscs& discs, btScalar margin) : discs(discs), margin(margin) {}
        void processTriangle(btVector3* triangle, int, int index) override {
            const std::size_t at = static_cast<std::size_t>(index);
            if (at >= discs.size() || discs[at] < 0.0f) {
                return;  // no cast reached it
            }
            btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
            shape.setMargin(margin);
            EXPECT_EQ(discs[at], shape.getAngularMotionDisc()) << "triangle " << index;
            ++checked;
        }
        const TriangleDiscs& discs;
        btScalar margin;
        std::size_t checked = 0;
    } check(discs_, shape_->getMargin());
    shape_->processAllTriangles(&check, btVector3(-1e4f, -1e4f, -1e4f), btVector3(1e4f, 1e4f, 1e4f));
    EXPECT_GT(check.checked, 5u);
}

}  // namespace
}  // namespace engine::detail
