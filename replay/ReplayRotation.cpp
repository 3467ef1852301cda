/*
 * Packs a quaternion into four 16-bit integers or one 64-bit value and back. Packing floats rounds
 * and clamps, and reading them back normalises; the 64-bit form loses nothing.
 */
#include "replay/ReplayRotation.h"

#include <cmath>
#include <limits>

namespace zephrin {

int16_t ReplayRotation::Pack(float component) {
    const float scaled = component * 32767.0f;
    // Together with the trunc below this rounds half away from zero: 0.5 gives 16383.5, then
    // 16384, and -0.5 gives -16384.
    float rounded = scaled >= 0.0f ? scaled + 0.5f : scaled - 0.5f;
    // Non-finite or out-of-range input (a ghost file's floats) must not overflow the cast.
    if (!(rounded > -32767.0f)) {
        // The negated test above is also true for NaN, which becomes 0.
        rounded = std::isnan(rounded) ? 0.0f : -32767.0f;
    }
    if (rounded > 32767.0f) {
        rounded = 32767.0f;
    }
    return static_cast<int16_t>(std::trunc(rounded));
}

ReplayRotation ReplayRotation::FromQuaternion(engine::Quaternion rotation) {
    return ReplayRotation{Pack(rotation.x), Pack(rotation.y), Pack(rotation.z), Pack(rotation.w)};
}

engine::Quaternion ReplayRotation::ToQuaternion() const {
    constexpr float kScale = 1.0f / 32767.0f;
    const float x = qx * kScale;
    const float y = qy * kScale;
    const float z = qz * kScale;
    const float w = qw * kScale;
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    // Only four zeros get here, as a single step of one component is already about 0.00003.
    if (length < std::numeric_limits<float>::min()) {
        return engine::Quaternion::identity;
    }
    return engine::Quaternion(x / length, y / length, z / length, w / length);
}

uint64_t ReplayRotation::ToBits() const {
    // Going through uint16_t keeps a negative value's sign bits out of the higher parts: -1
    // becomes 0xFFFF.
    auto bits = [](int16_t value, int shift) {
        return static_cast<uint64_t>(static_cast<uint16_t>(value)) << shift;
    };
    return bits(qx, 0) | bits(qy, 16) | bits(qz, 32) | bits(qw, 48);
}

ReplayRotation ReplayRotation::FromBits(uint64_t bits) {
    auto part = [bits](int shift) { return static_cast<int16_t>(static_cast<uint16_t>(bits >> shift)); };
    return ReplayRotation{part(0), part(16), part(32), part(48)};
}

}  // namespace zephrin
