#include "engine/math/MathUtil.h"

#include <array>
#include <cstdint>

namespace engine::Mathf {
namespace {

/// A fixed shuffle of 0..255, repeated once so lookups need no wrap.
std::array<uint8_t, 512> MakePermutation() {
    std::array<uint8_t, 512> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    uint32_t state = 0x9E3779B9u;
    for (int i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int j = static_cast<int>(state % static_cast<uint32_t>(i + 1));
        const uint8_t swap = table[i];
        table[i] = table[j];
        table[j] = swap;
    }
    for (int i = 0; i < 256; ++i) table[256 + i] = table[i];
    return table;
}

const std::array<uint8_t, 512>& Permutation() {
    static const std::array<uint8_t, 512> table = MakePermutation();
    return table;
}

/// The lattice cell index 0..255 of a floored coordinate (any finite size).
int Cell(float floored) {
    const int cell = static_cast<int>(std::fmod(floored, 256.0f));
    return cell < 0 ? cell + 256 : cell;
}

float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

/// Dot product of the offset with one of eight gradient directions.
float Gradient(uint8_t hash, float x, float y) {
    switch (hash & 7u) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

}  // namespace

float PerlinNoise(float x, float y) {
    if (!IsFinite(x) || !IsFinite(y))
        return 0.5f;
    const auto& p = Permutation();
    const float floorX = std::floor(x);
    const float floorY = std::floor(y);
    const int xi = Cell(floorX);
    const int yi = Cell(floorY);
    const float fx = x - floorX;
    const float fy = y - floorY;
    const float u = Fade(fx);
    const float v = Fade(fy);
    const uint8_t aa = p[p[xi] + yi];
    const uint8_t ab = p[p[xi] + yi + 1];
    const uint8_t ba = p[p[xi + 1] + yi];
    const uint8_t bb = p[p[xi + 1] + yi + 1];
    const float bottom = LerpUnclamped(Gradient(aa, fx, fy), Gradient(ba, fx - 1.0f, fy), u);
    const float top = LerpUnclamped(Gradient(ab, fx, fy - 1.0f), Gradient(bb, fx - 1.0f, fy - 1.0f), u);
    // The raw value stays within about +-1; halve it and centre it on 0.5.
    return Clamp01(0.5f + 0.5f * LerpUnclamped(bottom, top, v));
}

}  // namespace engine::Mathf
