/*
 * Checks the vector types: handedness, normalising, angles, projection, movement and text. Exact
 * equality is used where a helper must return its target, an unchanged input or zero, and Near
 * where rounding is expected.
 */
#include "MathMatchers.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3d.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace engine {
namespace {

using testing::Near;

// Swapping the operands flips the sign: right and up give forward, while right and forward give
// down.
TEST(Vector3, AxesAreLeftHanded) {
    EXPECT_EQ(Vector3::up, Vector3::Cross(Vector3::forward, Vector3::right));
    EXPECT_EQ(Vector3::forward, Vector3::Cross(Vector3::right, Vector3::up));
    EXPECT_EQ(Vector3::right, Vector3::Cross(Vector3::up, Vector3::forward));
    EXPECT_EQ(Vector3::down, Vector3::Cross(Vector3::right, Vector3::forward));
}

TEST(Vector3, NormalizeGivesZeroBelowTheThreshold) {
    EXPECT_EQ(Vector3::zero, Vector3(9e-6f, 0, 0).normalized());
    // The length counts, not the components: this one is about 7.1e-6 long and still becomes zero.
    EXPECT_EQ(Vector3::zero, Vector3(5e-6f, 5e-6f, 0).normalized());
    EXPECT_TRUE(Near(Vector3::right, Vector3(2e-5f, 0, 0).normalized(), 1e-6f));
    EXPECT_TRUE(Near({0.6f, 0.0f, 0.8f}, Vector3(3, 0, 4).normalized(), 1e-6f));
    EXPECT_EQ(Vector2::zero, Vector2(0, 9e-6f).normalized());
    EXPECT_EQ(Vector3d::zero, Vector3d(0, 0, 9e-6).normalized());
}

TEST(Vector3, AnglesAreSignedAboutTheAxis) {
    // Positive is the turn from forward to right about up, the same sense as a positive yaw.
    EXPECT_NEAR(90.0f, Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 1e-4f);
    EXPECT_NEAR(-90.0f, Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), 1e-4f);
    EXPECT_NEAR(45.0f, Vector3::Angle({1, 0, 0}, {1, 1, 0}), 1e-4f);
    EXPECT_NEAR(180.0f, Vector3::Angle(Vector3::up, Vector3::down), 1e-4f);
    EXPECT_EQ(0.0f, Vector3::Angle(Vector3::zero, Vector3::up));
    EXPECT_NEAR(90.0f, Vector2::SignedAngle(Vector2::right, Vector2::up), 1e-4f);
}

TEST(Vector3, ProjectionsSplitAVector) {
    const Vector3 v{3, 4, 5};
    const Vector3 normal{0, 2, 0};
    // The normal is not of unit length, so its squared length must be divided out: 20... the dot
    // product 8 over 4 gives 2, and twice the normal is (0, 4, 0).
    EXPECT_TRUE(Near({0, 4, 0}, Vector3::Project(v, normal)));
    EXPECT_TRUE(Near({3, 0, 5}, Vector3::ProjectOnPlane(v, normal)));
    EXPECT_EQ(Vector3::zero, Vector3::Project(v, Vector3::zero));
    EXPECT_TRUE(Near({1, 1, 0}, Vector3::Reflect({1, -1, 0}, Vector3::up)));
}

TEST(Vector3, MovementHelpersStopAtTheTarget) {
    EXPECT_TRUE(Near({0, 0, 2}, Vector3::MoveTowards(Vector3::zero, {0, 0, 10}, 2)));
    // Only 1 is left and the step is 2, so the result is the target itself.
    EXPECT_EQ(Vector3(0, 0, 10), Vector3::MoveTowards({0, 0, 9}, {0, 0, 10}, 2));
    EXPECT_TRUE(Near({0, 3, 4}, Vector3::ClampMagnitude({0, 6, 8}, 5)));
    EXPECT_EQ(Vector3(0, 1, 1), Vector3::ClampMagnitude({0, 1, 1}, 5));
    EXPECT_TRUE(Near({5, 10, 15}, Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 0.5f)));
    EXPECT_EQ(Vector3(10, 20, 30), Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 3.0f));
    EXPECT_EQ(Vector3(20, 40, 60), Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, 2.0f));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    // The direction ends up halfway, at 45 degrees, and the length halfway between 1 and 2.
    EXPECT_TRUE(Near(Vector3(1, 0, 1).normalized() * 1.5f,
                     Vector3::Slerp(Vector3::forward, Vector3::right * 2.0f, 0.5f)));
    // Opposite directions leave the plane of the turn open, so only the length and the right angle
    // are checked.
    const Vector3 halfway = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
    EXPECT_NEAR(1.0f, halfway.magnitude(), 1e-5f);
    EXPECT_NEAR(0.0f, Vector3::Dot(halfway, Vector3::forward), 1e-5f);
    const Vector3 turned =
        Vector3::RotateTowards(Vector3::forward, Vector3::right * 3.0f, 30 * Mathf::Deg2Rad, 1.0f);
    EXPECT_NEAR(30.0f, Vector3::Angle(Vector3::forward, turned), 1e-3f);
    EXPECT_NEAR(2.0f, turned.magnitude(), 1e-5f);
}

TEST(Vector3, SmoothDampReachesAMovedTarget) {
    Vector3 position;
    Vector3 velocity;
    const Vector3 target{4, -2, 10};
    for (int step = 0; step < 400; ++step) {
        position = Vector3::SmoothDamp(position, target, velocity, 0.25f, 1.0f / 60.0f);
        // The start is the origin, so a point farther from it than the target would have overshot.
        ASSERT_LE(Vector3::Distance(position, Vector3::zero), target.magnitude() + 1e-4f);
    }
    EXPECT_TRUE(Near(target, position, 1e-3f));
}

TEST(Vector2Int, HashesAndRoundsHalvesToEven) {
    EXPECT_EQ(Vector2Int(2, -2), Vector2Int::RoundToInt({2.5f, -2.5f}));
    EXPECT_EQ(Vector2Int(3, -3), Vector2Int::FloorToInt({3.9f, -2.1f}));
    // The repeated (1, 2) is stored once, while (2, 1) counts as a different cell.
    std::unordered_set<Vector2Int> cells{{1, 2}, {2, 1}, {1, 2}};
    EXPECT_EQ(2u, cells.size());
}

// Two decimals are always written, with 0.126 rounded to 0.13, while whole-number vectors show
// none.
TEST(VectorText, IsInvariantWithTwoDecimals) {
    EXPECT_EQ("(1.00, -2.50, 0.13)", Vector3(1, -2.5f, 0.126f).ToString());
    EXPECT_EQ("(3, -4)", Vector2Int(3, -4).ToString());
}

}  // namespace
}  // namespace engine
