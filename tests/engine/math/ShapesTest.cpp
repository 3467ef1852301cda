/*
 * Checks the matrix, box, rectangle and colour types against results worked out by hand. The box
 * test changes one Bounds step by step, so its later expectations depend on the earlier calls and
 * their order.
 */
#include "MathMatchers.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::Near;
using testing::SameRotation;

TEST(Matrix4x4, TrsMovesPointsAndInverseUndoesIt) {
    const Quaternion rotation = Quaternion::Euler(10, 70, -20);
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, rotation, {2, 2, 2});
    const Vector3 p{0.5f, -1, 4};
    // A point is scaled, then rotated, then moved; MultiplyVector in the next check leaves out the
    // move.
    EXPECT_TRUE(Near(Vector3(1, 2, 3) + rotation * (p * 2.0f), m.MultiplyPoint3x4(p)));
    EXPECT_TRUE(Near(rotation * (p * 2.0f), m.MultiplyVector(p)));
    EXPECT_TRUE(Near(p, m.inverse().MultiplyPoint(m.MultiplyPoint(p))));
    EXPECT_TRUE(Near(Vector3(2, 2, 2), m.lossyScale()));
    EXPECT_TRUE(SameRotation(rotation, m.rotation()));
    EXPECT_TRUE(Near(Vector3(1, 2, 3), m.GetPosition()));
    EXPECT_EQ(m, m.transpose().transpose());
    // A zero scale on y flattens space and cannot be undone, so the inverse is the zero matrix.
    EXPECT_EQ(Matrix4x4::zero, Matrix4x4::Scale({1, 0, 1}).inverse());
}

TEST(Matrix4x4, ProductAppliesTheRightFactorFirst) {
    const Matrix4x4 move = Matrix4x4::Translate({0, 0, 5});
    const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // Here the origin first moves to (0, 0, 5) and is then turned to (5, 0, 0). In the other order
    // turning leaves the origin alone and only the move shows.
    EXPECT_TRUE(Near({5, 0, 0}, (turn * move).MultiplyPoint(Vector3::zero)));
    EXPECT_TRUE(Near({0, 0, 5}, (move * turn).MultiplyPoint(Vector3::zero)));
    EXPECT_TRUE(Near({0, 0, 0}, (move * move.inverse()).MultiplyPoint(Vector3::zero)));
}

TEST(Bounds, GrowsAndAnswersQueries) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    b.Encapsulate(Vector3{3, 0, 0});
    EXPECT_EQ(Vector3(-1, -1, -1), b.min());
    EXPECT_EQ(Vector3(3, 1, 1), b.max());
    EXPECT_EQ(Vector3(1, 0, 0), b.center());
    EXPECT_EQ(Vector3(3, 0.5f, -1), b.ClosestPoint({5, 0.5f, -4}));
    // Expand adds to the whole size, so each side moves out by 1 and the box now runs from -2 to 4
    // in x.
    b.Expand(2.0f);
    EXPECT_EQ(Vector3(6, 4, 4), b.size());
    // This box starts at x = 4, so touching counts as intersecting.
    EXPECT_TRUE(b.Intersects(Bounds({5, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(b.Intersects(Bounds({7, 0, 0}, {1, 1, 1})));
    float distance = 0.0f;
    EXPECT_TRUE(b.IntersectRay(Ray({-10, 0, 0}, Vector3::right), distance));
    // From x = -10 to the near face at -2.
    EXPECT_NEAR(8.0f, distance, 1e-5f);
    EXPECT_FALSE(b.IntersectRay(Ray({-10, 5, 0}, Vector3::right)));
}

TEST(Rect, ContainsIsHalfOpenAndOverlapsIgnoresTouching) {
    const Rect r{0, 0, 10, 5};
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_FALSE(r.Contains({2, 5}));
    // A negative size covers the same area, from 0 to 10 and from 0 to 5.
    EXPECT_TRUE(Rect(10, 5, -10, -5).Contains({1, 1}));
    EXPECT_TRUE(r.Overlaps({9, 4, 5, 5}));
    EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));
    EXPECT_EQ(Vector2(5, 2.5f), r.center());
}

TEST(Color, LerpClampsAndHsvRoundTrips) {
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1.0f), Color::Lerp(Color::black, Color::white, 0.5f));
    EXPECT_EQ(Color::white, Color::Lerp(Color::black, Color::white, 4.0f));
    float h = 0.0f;
    float s = 0.0f;
    float v = 0.0f;
    const Color orange{1.0f, 0.5f, 0.0f};
    Color::RGBToHSV(orange, h, s, v);
    // Hue is a fraction of a full turn: green at half of red gives 60 * 0.5 = 30 degrees.
    EXPECT_NEAR(30.0f / 360.0f, h, 1e-5f);
    const Color back = Color::HSVToRGB(h, s, v);
    EXPECT_NEAR(orange.g, back.g, 1e-5f);
    EXPECT_EQ(orange.r, back.r);
}

}  // namespace
}  // namespace engine
