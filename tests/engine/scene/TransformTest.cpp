#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

bool Near(Vector3 a, Vector3 b) {
    return (a - b).magnitude() < 1e-4f;
}

class Transforms : public ::testing::Test {
protected:
    TestWorld world;
    Transform& parent = GameObject::Create("parent").transform();
    Transform& child = GameObject::Create("child", parent).transform();

    void SetUp() override {
        parent.SetPosition({10, 0, 0});
        parent.SetRotation(Quaternion::Euler(0, 90, 0));
        parent.SetLocalScale({2, 2, 2});
        child.SetLocalPosition({0, 0, 1});
    }
};

TEST_F(Transforms, WorldPoseFollowsTheParentChain) {
    // Yaw 90 turns +Z into +X; scale 2 doubles the offset.
    EXPECT_TRUE(Near(Vector3(12, 0, 0), child.position()));
    EXPECT_TRUE(Near(Vector3(1, 0, 0), child.forward()));
    EXPECT_TRUE(Near(Vector3(0, 0, -1), child.right()));
    EXPECT_TRUE(Near(Vector3(0, 1, 0), child.up()));
    EXPECT_TRUE(Near(Vector3(2, 2, 2), child.lossyScale()));
}

TEST_F(Transforms, PointsAndDirectionsRoundTrip) {
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}};
    for (Vector3 p : points) {
        EXPECT_TRUE(Near(p, child.InverseTransformPoint(child.TransformPoint(p))));
        EXPECT_TRUE(Near(p, child.InverseTransformDirection(child.TransformDirection(p))));
        EXPECT_TRUE(Near(p, child.InverseTransformVector(child.TransformVector(p))));
    }
    EXPECT_TRUE(Near(Vector3(14, 0, 0), child.TransformPoint({0, 0, 1})));
}

TEST_F(Transforms, MatricesAgreeWithThePointTransforms) {
    const Matrix4x4 toWorld = child.localToWorldMatrix();
    const Matrix4x4 toLocal = child.worldToLocalMatrix();
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}};
    for (Vector3 p : points) {
        EXPECT_TRUE(Near(child.TransformPoint(p), toWorld.MultiplyPoint3x4(p)));
        EXPECT_TRUE(Near(child.TransformVector(p), toWorld.MultiplyVector(p)));
        EXPECT_TRUE(Near(child.InverseTransformPoint(p), toLocal.MultiplyPoint3x4(p)));
    }
}

TEST_F(Transforms, SettingTheWorldPoseOfAChildKeepsItThere) {
    child.SetPosition({0, 5, 0});
    child.SetRotation(Quaternion::Euler(0, 0, 0));
    EXPECT_TRUE(Near(Vector3(0, 5, 0), child.position()));
    EXPECT_TRUE(Near(Vector3(0, 0, 1), child.forward()));
}

TEST_F(Transforms, ReparentingKeepsTheWorldPoseUnlessToldNot) {
    Transform& other = GameObject::Create("other").transform();
    other.SetPosition({0, 0, 50});
    const Vector3 before = child.position();
    child.SetParent(&other);
    EXPECT_TRUE(Near(before, child.position()));
    EXPECT_EQ(0u, parent.childCount());

    const Vector3 local = child.localPosition();
    child.SetParent(&parent, false);
    EXPECT_TRUE(Near(local, child.localPosition()));
    EXPECT_TRUE(Near(parent.TransformPoint(local), child.position()));
    child.SetParent(nullptr, false);
    EXPECT_EQ(nullptr, child.parent());
    EXPECT_EQ(&child, &child.root());
}

TEST_F(Transforms, ACycleIsRefused) {
    LogCapture log;
    parent.SetParent(&child);
    EXPECT_EQ(nullptr, parent.parent());
    EXPECT_EQ(1u, log.Count(LogLevel::Error));
}

}  // namespace
}  // namespace engine
