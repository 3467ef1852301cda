/*
 * Pins down the packed form of a rotation: how a component becomes a signed 16-bit number, how
 * four of them share one 64-bit value, and how they turn back into a unit quaternion. Two
 * parameterised tables cover single components and bit patterns, and plain tests cover whole
 * quaternions and the round trip.
 */
#include "replay/ReplayRotation.h"

#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace zephrin {
namespace {

struct PackCase {
    float component;
    int16_t packed;
};

class ReplayRotationPackTest : public ::testing::TestWithParam<PackCase> {};

// Halves round away from zero on both sides; everything beyond ±1 (or not a number, from a damaged
// ghost file) stays inside the 16-bit range.
TEST_P(ReplayRotationPackTest, ScalesBy32767AndRoundsHalfAwayFromZero) {
    EXPECT_EQ(ReplayRotation::Pack(GetParam().component), GetParam().packed) << GetParam().component;
}

// 0.5 * 32767 = 16383.5 is a true half and goes to 16384, its negative to -16384, while 0.25 gives
// 8191.75 and simply rounds to 8192. Scaled values of 0.4 and 0.6 fall to 0 and 1. The range is
// symmetric, so -1 and anything below it give -32767, not -32768; NaN gives 0.
INSTANTIATE_TEST_SUITE_P(
    Components, ReplayRotationPackTest,
    ::testing::Values(PackCase{0.0f, 0}, PackCase{1.0f, 32767}, PackCase{-1.0f, -32767}, PackCase{0.5f, 16384},
                      PackCase{-0.5f, -16384}, PackCase{0.25f, 8192}, PackCase{-0.25f, -8192},
                      PackCase{1.0f / 32767.0f, 1}, PackCase{-1.0f / 32767.0f, -1},
                      PackCase{0.4f / 32767.0f, 0}, PackCase{-0.4f / 32767.0f, 0},
                      PackCase{0.6f / 32767.0f, 1}, PackCase{-0.6f / 32767.0f, -1}, PackCase{1.5f, 32767},
                      PackCase{-1.5f, -32767}, PackCase{std::numeric_limits<float>::infinity(), 32767},
                      PackCase{-std::numeric_limits<float>::infinity(), -32767},
                      PackCase{std::numeric_limits<float>::quiet_NaN(), 0}));

TEST(ReplayRotationTest, FromQuaternionPacksEachComponentInOrder) {
    EXPECT_EQ(ReplayRotation::FromQuaternion(engine::Quaternion::identity), (ReplayRotation{0, 0, 0, 32767}));
    EXPECT_EQ(ReplayRotation::FromQuaternion(engine::Quaternion(-0.5f, 0.5f, -0.5f, 0.5f)),
              (ReplayRotation{-16384, 16384, -16384, 16384}));
    // 0.1 * 32767 = 3276.7 becomes 3277 and -0.2 gives -6553.4, so -6553. This input is shorter
    // than 1 and is stored as it stands: packing does not normalise.
    EXPECT_EQ(ReplayRotation::FromQuaternion(engine::Quaternion(0.1f, -0.2f, 0.3f, -0.9f)),
              (ReplayRotation{3277, -6553, 9830, -29490}));
}

// One pair checked in both directions, so each pattern has to be the exact inverse of its
// rotation.
struct BitsCase {
    ReplayRotation rotation;
    uint64_t bits;
};

class ReplayRotationBitsTest : public ::testing::TestWithParam<BitsCase> {};

// qx in bits 0-15, qy 16-31, qz 32-47, qw 48-63, each as its two's complement.
TEST_P(ReplayRotationBitsTest, PacksIntoOne64BitValueAndBack) {
    EXPECT_EQ(GetParam().rotation.ToBits(), GetParam().bits);
    EXPECT_EQ(ReplayRotation::FromBits(GetParam().bits), GetParam().rotation);
}

// With -1 in qx only the lowest 16 bits may be set; a sign extended into the neighbours would show
// there. -16384 is C000 and -32767 is 8001. The last case holds -32768, below what the packing
// cases reach, because a 64-bit value can contain it.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ReplayRotationBitsTest,
    ::testing::Values(BitsCase{ReplayRotation{0, 0, 0, 0}, 0x0000000000000000ull},
                      BitsCase{ReplayRotation{0, 0, 0, 32767}, 0x7FFF000000000000ull},
                      BitsCase{ReplayRotation{1, 0, 0, 0}, 0x0000000000000001ull},
                      BitsCase{ReplayRotation{0, 1, 0, 0}, 0x0000000000010000ull},
                      BitsCase{ReplayRotation{0, 0, 1, 0}, 0x0000000100000000ull},
                      BitsCase{ReplayRotation{-1, 0, 0, 0}, 0x000000000000FFFFull},
                      BitsCase{ReplayRotation{0, 0, 0, -1}, 0xFFFF000000000000ull},
                      BitsCase{ReplayRotation{-16384, 16384, -32767, 32767}, 0x7FFF80014000C000ull},
                      BitsCase{ReplayRotation{0x1234, 0x5678, 0x0ABC, -32768}, 0x80000ABC56781234ull}));

// Four zeros have no length to divide by, so they need a result of their own instead of
// normalising.
TEST(ReplayRotationTest, AllZerosReadsAsTheIdentity) {
    const engine::Quaternion q = ReplayRotation{}.ToQuaternion();
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
}

TEST(ReplayRotationTest, ToQuaternionNormalisesTheScaledComponents) {
    // 100 / 32767 is only about 0.003, so w can reach 1 only by dividing by the length.
    const engine::Quaternion q = ReplayRotation::ToQuaternion(ReplayRotation{0, 0, 0, 100});
    EXPECT_FLOAT_EQ(q.w, 1.0f) << "a short quaternion comes back of unit length";
    // Equal x and w normalise to the square root of 0.5 each, whatever their common size.
    const engine::Quaternion half = ReplayRotation{16384, 0, 0, 16384}.ToQuaternion();
    EXPECT_FLOAT_EQ(half.x, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(half.w, std::sqrt(0.5f));
    const engine::Quaternion negative = ReplayRotation{0, -32767, 0, 0}.ToQuaternion();
    EXPECT_FLOAT_EQ(negative.y, -1.0f);
}

TEST(ReplayRotationTest, ARoundTripStaysWithinHalfAStepOfEachComponent) {
    // Multiples of 7.5 are exact in float, so the loop really includes 180.
    for (float yaw = -180.0f; yaw <= 180.0f; yaw += 7.5f) {
        for (float pitch : {-80.0f, -12.0f, 0.0f, 33.0f, 89.0f}) {
            // The third angle follows yaw, so the sweep is not limited to rotations about one or
            // two axes.
            const engine::Quaternion q = engine::Quaternion::Euler(pitch, yaw, 0.25f * yaw);
            const engine::Quaternion back = ReplayRotation::FromQuaternion(q).ToQuaternion();
            // One step is 1 / 32767, so rounding costs at most 1 / 65534, about 1.5e-5. The added
            // 1e-5 leaves room for float arithmetic and for normalising.
            constexpr float kTolerance = 1.0f / 65534.0f + 1e-5f;
            // Compared by component, not by rotation, so the sign has to survive: -q would fail
            // here.
            EXPECT_NEAR(back.x, q.x, kTolerance) << yaw << " " << pitch;
            EXPECT_NEAR(back.y, q.y, kTolerance) << yaw << " " << pitch;
            EXPECT_NEAR(back.z, q.z, kTolerance) << yaw << " " << pitch;
            EXPECT_NEAR(back.w, q.w, kTolerance) << yaw << " " << pitch;
        }
    }
}

}  // namespace
}  // namespace zephrin
