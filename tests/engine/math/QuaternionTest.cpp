/*
 * Checks quaternion construction, conversion to and from angles, and interpolation. Rotations are
 * mostly judged by what they do to a vector or through SameRotation, because q and -q are the same
 * rotation and several angle triples can describe one. Exact equality is kept for the identity
 * that degenerate input must give.
 */
#include "MathMatchers.h"
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::Near;
using testing::SameRotation;

// Written as a product this is yaw * pitch * roll, since the right factor acts first. Positive
// pitch tips forward down, and positive yaw turns forward to the right.
TEST(Quaternion, EulerAppliesRollThenPitchThenYaw) {
    struct Case {
        Vector3 angles;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{90, 0, 0}, Vector3::forward, Vector3::down},
        {{0, 0, 90}, Vector3::right, Vector3::up},
        // Pitch before yaw: looking down stays down whatever the yaw.
        {{90, 90, 0}, Vector3::forward, Vector3::down},
        // Roll before yaw: up rolls to the left, then yaw turns left to forward.
        {{0, 90, 90}, Vector3::up, Vector3::forward},
        // Roll before pitch: up rolls to the left, which pitch leaves alone.
        {{90, 0, 90}, Vector3::up, Vector3::left},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(c.expected, Quaternion::Euler(c.angles) * c.input)) << c.angles.ToString();
    }
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 angles;
        Vector3 expected;
    };
    // The pitches here stay well within 90 degrees of level, where a rotation has just one set of
    // angles up to full turns. So -60 and -170 must read back as 300 and 190.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{10, 20, 30}, {10, 20, 30}},    {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},       {{0, 0, -45}, {0, 0, 315}},      {{30, 400, 0}, {30, 40, 0}},
        {{45, 135, 225}, {45, 135, 225}}, {{-60, -170, 5}, {300, 190, 5}}, {{0, 180, 0}, {0, 180, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 read = Quaternion::Euler(c.angles).eulerAngles();
        EXPECT_TRUE(Near(c.expected, read, 2e-3f)) << c.angles.ToString();
        for (int i = 0; i < 3; ++i) {
            // The range is half open: a tiny negative angle must not be rounded up to 360 itself.
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
        }
    }
}

// At a pitch of 90 or -90 yaw and roll turn about the same axis, so the original angles cannot be
// recovered. For (90, 30, 20) only yaw - roll = 10 matters, and the test therefore compares the
// rebuilt rotation, not the angles.
TEST(Quaternion, EulerAnglesAtStraightUpOrDownStillRebuildTheRotation) {
    for (const Vector3 angles : {Vector3{90, 30, 20}, Vector3{-90, 10, 0}, Vector3{270, 0, 45}}) {
        const Quaternion q = Quaternion::Euler(angles);
        const Vector3 read = q.eulerAngles();
        EXPECT_TRUE(SameRotation(q, Quaternion::Euler(read), 0.2f))
            << angles.ToString() << " read " << read.ToString();
    }
}

TEST(Quaternion, LookRotationAlignsForwardAndUp) {
    EXPECT_TRUE(SameRotation(Quaternion::identity, Quaternion::LookRotation(Vector3::forward)));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(0, 90, 0), Quaternion::LookRotation(Vector3::right)));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(0, 180, 0), Quaternion::LookRotation(Vector3::back)));
    const Vector3 forward = Vector3(1, -1, 2).normalized();
    const Quaternion q = Quaternion::LookRotation(forward, Vector3::up);
    EXPECT_TRUE(Near(forward, q * Vector3::forward));
    // A level right vector shows that the view has no roll, and the check after it that it is not
    // upside down.
    EXPECT_NEAR(0.0f, (q * Vector3::right).y, 1e-5f);
    EXPECT_GT((q * Vector3::up).y, 0.0f);
    // A zero direction gives the identity.
    EXPECT_EQ(Quaternion::identity, Quaternion::LookRotation(Vector3::zero));
    // Forward parallel to up leaves the sideways direction open, so only forward is checked.
    const Quaternion straightUp = Quaternion::LookRotation(Vector3::up, Vector3::up);
    EXPECT_TRUE(Near(Vector3::up, straightUp * Vector3::forward));
}

TEST(Quaternion, FromToRotationTurnsOneDirectionOntoTheOther) {
    // Includes opposite directions, whose cross product is zero and gives no axis, and vectors
    // that are not of unit length.
    const std::pair<Vector3, Vector3> cases[] = {
        {Vector3::forward, Vector3::right}, {{1, 2, 3}, {-3, 0.5f, 2}}, {Vector3::up, Vector3::down},
        {Vector3::right, Vector3::left},    {{0, 0, 5}, {0, 0, 1}},
    };
    for (const auto& [from, to] : cases) {
        const Quaternion q = Quaternion::FromToRotation(from, to);
        // A rotation keeps length, so both sides are normalised before they are compared.
        EXPECT_TRUE(Near(to.normalized(), (q * from).normalized()))
            << from.ToString() << " -> " << to.ToString();
        // Equal angles show that this is the shortest rotation, without an extra twist about the
        // target direction.
        EXPECT_NEAR(Vector3::Angle(from, to), Quaternion::Angle(Quaternion::identity, q), 0.05f);
    }
}

TEST(Quaternion, AngleAxisRoundTripsAndComposes) {
    // The axis has length 2 on purpose: it must not affect the angle, and it reads back as a unit
    // vector.
    const Quaternion q = Quaternion::AngleAxis(120.0f, {0, 2, 0});
    float angle = 0.0f;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(120.0f, angle, 1e-3f);
    EXPECT_TRUE(Near(Vector3::up, axis));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(0, 120, 0), q));
    EXPECT_TRUE(
        SameRotation(Quaternion::Euler(0, 90, 0), Quaternion::Euler(0, 30, 0) * Quaternion::Euler(0, 60, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::identity, Quaternion::Inverse(q) * q));
    // Without an axis there is nothing to turn about, so the angle of 45 is ignored.
    EXPECT_EQ(Quaternion::identity, Quaternion::AngleAxis(45.0f, Vector3::zero));
}

TEST(Quaternion, InterpolationsTakeTheShortArc) {
    // These headings are 20 degrees apart through 0 and 340 the other way, so halfway must be 0
    // and not 180.
    const Quaternion a = Quaternion::Euler(0, 10, 0);
    const Quaternion b = Quaternion::Euler(0, 350, 0);
    EXPECT_TRUE(SameRotation(Quaternion::identity, Quaternion::Slerp(a, b, 0.5f)));
    EXPECT_TRUE(SameRotation(Quaternion::identity, Quaternion::Lerp(a, b, 0.5f)));
    // A factor above 1 is clamped and stops at b.
    EXPECT_TRUE(SameRotation(b, Quaternion::Slerp(a, b, 5.0f)));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(0, 45, 0),
                             Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0, 90, 0), 0.5f)));
    EXPECT_NEAR(20.0f, Quaternion::Angle(a, b), 1e-2f);
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheLimit) {
    const Quaternion target = Quaternion::Euler(0, 90, 0);
    const Quaternion step = Quaternion::RotateTowards(Quaternion::identity, target, 30.0f);
    EXPECT_NEAR(30.0f, Quaternion::Angle(Quaternion::identity, step), 1e-2f);
    // The limit of 100 is more than the 90 degrees left, so the step ends on the target without
    // passing it.
    EXPECT_TRUE(SameRotation(target, Quaternion::RotateTowards(Quaternion::identity, target, 100.0f)));
}

}  // namespace
}  // namespace engine
