#pragma once

#include "engine/math/Quaternion.h"

#include <cstdint>

namespace zephrin {

/// A recorded rotation, packed as four signed 16-bit components (each component × 32767). All
/// zeros (the default) reads as the identity.
struct ReplayRotation {
    int16_t qx = 0;
    int16_t qy = 0;
    int16_t qz = 0;
    int16_t qw = 0;

    /// Each component × 32767, rounded half away from zero; components beyond ±1 are clamped to ±32767.
    static ReplayRotation FromQuaternion(engine::Quaternion rotation);
    /// The components / 32767, normalised; the identity when all are zero.
    engine::Quaternion ToQuaternion() const;
    static engine::Quaternion ToQuaternion(ReplayRotation rotation) { return rotation.ToQuaternion(); }

    /// As one 64-bit value: qx in bits 0-15, qy 16-31, qz 32-47, qw 48-63.
    uint64_t ToBits() const;
    static ReplayRotation FromBits(uint64_t bits);

    /// Packs one component (a float in -1..1).
    static int16_t Pack(float component);

    friend bool operator==(ReplayRotation, ReplayRotation) = default;
};

}  // namespace zephrin
