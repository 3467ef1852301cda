/*
 * Exercises world and local poses along a parent chain, conversions between the spaces,
 * reparenting, and what is kept between reads. The fixture turns, scales and moves a parent and
 * sets a child one unit ahead of it, so expected positions can be worked out by hand. Most
 * geometry is compared within a small tolerance, but kept world rotations must match a fresh
 * calculation bit for bit. The last two tests run tables of edits, so a new way of writing a pose
 * is covered by adding a row.
 */
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The tolerance is an absolute distance of 0.0001, which suits coordinates as small as the ones
// used here.
bool Near(Vector3 a, Vector3 b) {
    return (a - b).magnitude() < 1e-4f;
}

class Transforms : public ::testing::Test {
protected:
    TestWorld world;
    Transform& parent = GameObject::Create("parent").transform();
    // Needs parent to be built already, so the two declarations must keep their order.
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
    // The child has no rotation of its own and takes the parent's axes: forward becomes +X, right
    // becomes -Z, and up is unchanged by a yaw.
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
    // The child stands at x = 12; one unit ahead of it is doubled by the scale and points along
    // +X, giving 12 + 2 = 14.
    EXPECT_TRUE(Near(Vector3(14, 0, 0), child.TransformPoint({0, 0, 1})));
}

TEST_F(Transforms, MatricesAgreeWithThePointTransforms) {
    // Both matrices are taken once, which is enough because nothing moves during the loop.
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
    // The setters have to work back through the parent's offset, yaw and scale to find the local
    // values that give this world pose.
    child.SetPosition({0, 5, 0});
    // No rotation in the world means a local rotation that cancels the parent's yaw of 90, so
    // forward is +Z again.
    child.SetRotation(Quaternion::Euler(0, 0, 0));
    EXPECT_TRUE(Near(Vector3(0, 5, 0), child.position()));
    EXPECT_TRUE(Near(Vector3(0, 0, 1), child.forward()));
}

TEST_F(Transforms, ReparentingKeepsTheWorldPoseUnlessToldNot) {
    Transform& other = GameObject::Create("other").transform();
    other.SetPosition({0, 0, 50});
    // Taken before the move, as the value that the reparenting has to preserve.
    const Vector3 before = child.position();
    child.SetParent(&other);
    EXPECT_TRUE(Near(before, child.position()));
    EXPECT_EQ(0u, parent.childCount());

    // The world position (12, 0, 0) seen from other at (0, 0, 50) is (12, 0, -50).
    const Vector3 local = child.localPosition();
    // With false the local numbers stay and the world position changes: (12, 0, -50) under the
    // parent lands at (10 - 100, 0, -24), or (-90, 0, -24).
    child.SetParent(&parent, false);
    EXPECT_TRUE(Near(local, child.localPosition()));
    EXPECT_TRUE(Near(parent.TransformPoint(local), child.position()));
    // A null parent makes the child a root, and a root is its own root().
    child.SetParent(nullptr, false);
    EXPECT_EQ(nullptr, child.parent());
    EXPECT_EQ(&child, &child.root());
}

TEST_F(Transforms, ACycleIsRefused) {
    LogCapture log;
    // The child is already below the parent. Accepting this would close a loop, and a walk up the
    // parents would never end.
    parent.SetParent(&child);
    EXPECT_EQ(nullptr, parent.parent());
    EXPECT_EQ(1u, log.Count(LogLevel::Error));
}

/// The world rotation worked out afresh from the local rotations up the parent chain.
Quaternion FreshRotation(const Transform& t) {
    // Recurses to the root and multiplies downwards, parent on the left. The grouping matters for
    // the exact comparison below, because floating-point products depend on the order in which
    // they are formed.
    return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// Whatever is kept from a pose is kept against the pose version: every kind of pose or parent write
// must move it on, also one that writes the same values again.
TEST_F(Transforms, EveryPoseWriteMovesThePoseVersionOn) {
    struct Write {
        const char* what;
        // A plain function pointer, so the rows can only use lambdas that capture nothing; the
        // transforms come in as arguments.
        void (*apply)(Transform& parent, Transform& child);
        bool movesChild;  // else the parent's own version moves on
    };
    const Write writes[] = {
        {"local position", [](Transform& p, Transform&) { p.SetLocalPosition(p.localPosition()); }, false},
        {"local rotation", [](Transform& p, Transform&) { p.SetLocalRotation(p.localRotation()); }, false},
        {"local scale", [](Transform& p, Transform&) { p.SetLocalScale(p.localScale()); }, false},
        {"euler angles", [](Transform& p, Transform&) { p.SetLocalEulerAngles({0, 10, 0}); }, false},
        {"world position", [](Transform& p, Transform&) { p.SetPosition({1, 2, 3}); }, false},
        {"world rotation", [](Transform& p, Transform&) { p.SetRotation(Quaternion::Euler(0, 20, 0)); }, false},
        {"position and rotation",
         [](Transform& p, Transform&) { p.SetPositionAndRotation({3, 2, 1}, Quaternion::identity); }, false},
        {"translated", [](Transform& p, Transform&) { p.Translate({0, 1, 0}); }, false},
        {"rotated", [](Transform& p, Transform&) { p.Rotate({0, 5, 0}); }, false},
        {"looking at a point", [](Transform& p, Transform&) { p.LookAt({0, 0, 50}); }, false},
        {"child made a root", [](Transform&, Transform& c) { c.SetParent(nullptr); }, true},
        {"child made a root, local pose kept", [](Transform&, Transform& c) { c.SetParent(nullptr, false); }, true},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        // A fresh pair for each row, so that no write starts from a pose or a parent changed by
        // the row before.
        Transform& p = GameObject::Create("p").transform();
        Transform& c = GameObject::Create("c", p).transform();
        // The rows that reparent write to the child, so its version is the one to watch.
        Transform& written = w.movesChild ? c : p;
        const uint64_t before = written.poseVersion();
        w.apply(p, c);
        // Only growth is required. A setter may move the version on by more than one.
        EXPECT_GT(written.poseVersion(), before);
    }
}

TEST_F(Transforms, WorldRotationKeptBetweenReadsIsTheFreshOneToTheBit) {
    // A car-like chain under the fixture's parent (body, axle, wheel), a sibling and a second root;
    // every read after each edit must equal the rotation worked out again up the chain.
    Transform& body = GameObject::Create("body", parent).transform();
    Transform& axle = GameObject::Create("axle", body).transform();
    Transform& wheel = GameObject::Create("wheel", axle).transform();
    Transform& other = GameObject::Create("other").transform();
    body.SetLocalRotation(Quaternion::Euler(3, 10, -2));
    axle.SetLocalRotation(Quaternion::Euler(0, -25, 0));
    wheel.SetLocalRotation(Quaternion::Euler(40, 0, 0));
    other.SetRotation(Quaternion::Euler(-7, 130, 11));
    // Includes transforms that an edit does not touch directly, since a turn higher up must reach
    // them and a turn elsewhere must not.
    Transform* const all[] = {&parent, &child, &body, &axle, &wheel, &other};
    struct Edit {
        const char* what;
        void (*apply)(Transform& parent, Transform& body, Transform& axle, Transform& wheel, Transform& other);
    };
    // The rows build on each other and their order matters. Turning the other root tests body only
    // because the row before moved it there, and turning the old root comes after axle has left
    // it, so axle and wheel must stay as they are.
    const Edit edits[] = {
        {"root turned", [](Transform& p, Transform&, Transform&, Transform&, Transform&) {
             p.SetRotation(Quaternion::Euler(0, 33, 5));
         }},
        {"middle turned locally", [](Transform&, Transform& b, Transform&, Transform&, Transform&) {
             b.SetLocalRotation(Quaternion::Euler(-4, 12, 1));
         }},
        {"leaf set in the world", [](Transform&, Transform&, Transform&, Transform& w, Transform&) {
             w.SetRotation(Quaternion::Euler(10, 20, 30));
         }},
        {"axle rotated about itself", [](Transform&, Transform&, Transform& a, Transform&, Transform&) {
             a.Rotate({0, 15, 0});
         }},
        {"root rotated in the world", [](Transform& p, Transform&, Transform&, Transform&, Transform&) {
             // Passing false turns about the world's axes instead of the transform's own.
             p.Rotate({5, 0, 0}, false);
         }},
        {"body moved under the other root, pose kept", [](Transform&, Transform& b, Transform&, Transform&, Transform& o) {
             // The world pose is kept, so body's local rotation has to be rewritten to suit its
             // new parent.
             b.SetParent(&o);
         }},
        {"other root turned", [](Transform&, Transform&, Transform&, Transform&, Transform& o) {
             o.SetLocalRotation(Quaternion::Euler(0, -60, 0));
         }},
        {"axle moved back under the parent, local pose kept", [](Transform& p, Transform&, Transform& a, Transform&, Transform&) {
             // The local rotation is unchanged here, but the world rotations of axle and of wheel
             // below it are not.
             a.SetParent(&p, false);
         }},
        {"axle made a root", [](Transform&, Transform&, Transform& a, Transform&, Transform&) {
             a.SetParent(nullptr, false);
         }},
        {"old root turned after", [](Transform& p, Transform&, Transform&, Transform&, Transform&) {
             p.SetLocalRotation(Quaternion::Euler(1, 2, 3));
         }},
        {"moved only", [](Transform&, Transform& b, Transform&, Transform& w, Transform&) {
             // Neither call turns anything, so the rotations must come out of this row unchanged.
             b.SetPosition({4, 5, 6});
             w.SetLocalPosition({1, 0, 0});
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        for (const Transform* t : all) {
            (void)t->rotation();  // read, so that the edit finds the rotations worked out
        }
        edit.apply(parent, body, axle, wheel, other);
        for (const Transform* t : all) {
            // Read before the fresh calculation and compared without a tolerance: a value that is
            // merely close means that it was reached by a different calculation.
            const Quaternion kept = t->rotation();
            const Quaternion fresh = FreshRotation(*t);
            EXPECT_TRUE(kept.x == fresh.x && kept.y == fresh.y && kept.z == fresh.z && kept.w == fresh.w)
                << t->name();
        }
    }
}

}  // namespace
}  // namespace engine
