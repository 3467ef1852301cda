/*
 * Feeds pairs of colliders to Physics::ComputePenetration and checks the direction and distance
 * that would move the first out of the second. Make builds a collider from a kind string, and a
 * table of shape pairs runs through one parameterized test. The remaining tests cover separated
 * shapes, scale with rotation, coincident shapes, switched-off colliders and a mesh that is not
 * convex. Poses go in with the call, so no test here steps the world.
 */
#include "PhysicsFixture.h"

#include "engine/log/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine::test {
namespace {

std::shared_ptr<Mesh> CubeMesh(float half) {
    auto mesh = std::make_shared<Mesh>("Cube");
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign of x, y and z, so each corner comes out once: i = 5
        // gives (half, -half, half).
        corners.emplace_back((i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half);
    }
    // Only points are set, no triangles; the convex case in Make works from the corners alone.
    mesh->SetVertices(corners);
    return mesh;
}

// Any kind string not matched below, "box" included, ends as a box collider. The transform
// position matters only to callers that want it to differ from the pose they pass later.
Collider& Make(const std::string& kind, Vector3 at = Vector3::zero) {
    GameObject& object = GameObject::Create(kind);
    object.transform().SetPosition(at);
    if (kind == "sphere") {
        return object.AddComponent<SphereCollider>();  // radius 0.5
    }
    if (kind == "capsule") {
        auto& capsule = object.AddComponent<CapsuleCollider>();  // along Y, 2 m end to end
        capsule.SetRadius(0.5f);
        return capsule;
    }
    if (kind == "convex") {
        auto& mesh = object.AddComponent<MeshCollider>();
        mesh.SetSharedMesh(CubeMesh(0.5f));
        mesh.SetConvex(true);
        return mesh;
    }
    return object.AddComponent<BoxCollider>();  // 1 m cube
}

// A is posed at the origin and B at offsetOfB, both unrotated. For two boxes offset by (0, 0.8,
// 0.1), the overlap is 1 - 0.8 = 0.2 along y and 1 - 0.1 = 0.9 along z; the smaller one wins, so A
// leaves downwards by 0.2.
struct OverlapCase {
    const char* a;
    const char* b;
    Vector3 offsetOfB;
    Vector3 direction;  // how A leaves B
    float distance;
    float tolerance;
};

class PenetrationTest : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(PenetrationTest, GivesTheShortestWayOutOfTheOtherCollider) {
    const OverlapCase& c = GetParam();
    Collider& a = Make(c.a);
    Collider& b = Make(c.b, {50, 0, 0});  // posed below, not where its transform is
    Vector3 direction;
    // No case expects a negative distance, so a call that returned true without writing its output
    // would fail below.
    float distance = -1.0f;
    ASSERT_TRUE(Physics::ComputePenetration(a, Vector3::zero, Quaternion::identity, b, c.offsetOfB,
                                            Quaternion::identity, direction, distance));
    EXPECT_NEAR((direction - c.direction).magnitude(), 0.0f, 1e-3f) << direction.x << " " << direction.y << " " << direction.z;
    EXPECT_NEAR(direction.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(distance, c.distance, c.tolerance);
}

// A convex hull carries Bullet's 4 cm collision margin, as it does in the world's contacts.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PenetrationTest,
    ::testing::Values(OverlapCase{"sphere", "sphere", {0.75f, 0, 0}, {-1, 0, 0}, 0.25f, 1e-3f},
                      OverlapCase{"box", "box", {0, 0.8f, 0.1f}, {0, -1, 0}, 0.2f, 1e-3f},
                      OverlapCase{"box", "sphere", {0, 0, -0.9f}, {0, 0, 1}, 0.1f, 1e-3f},
                      OverlapCase{"capsule", "sphere", {0, 1.2f, 0}, {0, -1, 0}, 0.3f, 1e-3f},
                      OverlapCase{"capsule", "box", {0.7f, 0, 0}, {-1, 0, 0}, 0.3f, 1e-3f},
                      OverlapCase{"convex", "box", {0.9f, 0, 0}, {-1, 0, 0}, 0.14f, 1e-3f}));

TEST_F(PenetrationTest, ApartOrTouchingNothingIsReportedAndTheOutputsAreCleared) {
    // Both objects stand at the origin and would overlap there. Only the poses in the call part
    // them: 0.5 + 0.5 of reach against an offset of 1.2 leaves a gap of 0.2.
    Collider& a = Make("box");
    Collider& b = Make("sphere");
    // Both outputs start non-zero so that the clearing on a miss can be seen.
    Vector3 direction{1, 2, 3};
    float distance = 7.0f;
    EXPECT_FALSE(Physics::ComputePenetration(a, Vector3::zero, Quaternion::identity, b, {1.2f, 0, 0},
                                             Quaternion::identity, direction, distance));
    EXPECT_EQ(direction, Vector3::zero);
    EXPECT_EQ(distance, 0.0f);
}

TEST_F(PenetrationTest, TheCollidersCentreScaleAndThePosedRotationCount) {
    Collider& a = Make("sphere");
    // The cast holds because the kind "box" makes a BoxCollider; SetCenter and the like are not
    // reached through Collider&.
    BoxCollider& b = static_cast<BoxCollider&>(Make("box"));
    b.SetCenter({0, 0, 1});
    b.transform().SetLocalScale({2, 2, 2});  // 2 m cube, its centre 2 m ahead of the pose
    Vector3 direction;
    float distance = 0.0f;
    // Yawed 90 degrees, B's centre lands 2 m to the right of its pose: (3, 0, 0) here.
    ASSERT_TRUE(Physics::ComputePenetration(a, {1.7f, 0, 0}, Quaternion::identity, b, {1, 0, 0},
                                            Quaternion::Euler(0, 90, 0), direction, distance));
    // The box spans x from 2 to 4 and the sphere reaches 1.7 + 0.5 = 2.2, so the way out is 0.2
    // towards -x.
    EXPECT_NEAR((direction - Vector3{-1, 0, 0}).magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(distance, 0.2f, 1e-3f);
}

TEST_F(PenetrationTest, TwoEqualCollidersInTheSamePlaceOverlapByTheirThinnestSide) {
    for (const char* kind : {"box", "convex"}) {
        Collider& a = Make(kind);
        Collider& b = Make(kind);
        a.transform().SetLocalScale({4, 0.5f, 2});
        b.transform().SetLocalScale({4, 0.5f, 2});
        Vector3 direction;
        float distance = 0.0f;
        ASSERT_TRUE(Physics::ComputePenetration(a, Vector3::zero, Quaternion::identity, b, Vector3::zero,
                                                Quaternion::identity, direction, distance))
            << kind;
        // With both centres in one place, up and down are equally short, so the sign of y is left
        // open.
        EXPECT_NEAR(Mathf::Abs(direction.y), 1.0f, 1e-3f) << kind;
        // The scaled shapes are 0.5 high, their thinnest side. The wide tolerance leaves room for
        // the margins of two hulls, 0.04 each.
        EXPECT_NEAR(distance, 0.5f, 0.1f) << kind;
    }
}

TEST_F(PenetrationTest, DisabledAndInactiveCollidersAreMeasuredFromTheirShape) {
    Collider& a = Make("box");
    Collider& b = Make("box");
    // One collider is disabled as a component, the other through its inactive object, so both ways
    // of being switched off pass through one call.
    a.SetEnabled(false);
    b.gameObject().SetActive(false);
    Vector3 direction;
    float distance = 0.0f;
    EXPECT_TRUE(Physics::ComputePenetration(a, Vector3::zero, Quaternion::identity, b, {0.5f, 0, 0},
                                            Quaternion::identity, direction, distance));
    EXPECT_NEAR(distance, 0.5f, 1e-3f);
}

TEST_F(PenetrationTest, ATriangleMeshIsRefusedWithALog) {
    Collider& a = Make("box");
    GameObject& object = GameObject::Create("Road");
    auto& mesh = object.AddComponent<MeshCollider>();
    // SetConvex is not called, which is what leaves this a triangle mesh.
    mesh.SetSharedMesh(CubeMesh(0.5f));
    Vector3 direction;
    float distance = 0.0f;
    // The capture has to exist before the call that logs the error.
    LogCapture log;
    EXPECT_FALSE(Physics::ComputePenetration(a, Vector3::zero, Quaternion::identity, mesh, Vector3::zero,
                                             Quaternion::identity, direction, distance));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ComputePenetration needs convex colliders"));
}

}  // namespace
}  // namespace engine::test
