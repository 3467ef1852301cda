#include "engine/random/RandomGenerator.h"

#include "engine/math/MathUtil.h"

namespace engine {
namespace {

constexpr uint32_t kSeedMultiplier = 1812433253u;
constexpr float kTwoPi = Mathf::PI * 2.0f;

}  // namespace

void RandomGenerator::InitState(int32_t seed) {
    // Each word from the one before by the classic seeding LCG, so nearby seeds diverge at once.
    state_.s0 = static_cast<uint32_t>(seed);
    state_.s1 = state_.s0 * kSeedMultiplier + 1u;
    state_.s2 = state_.s1 * kSeedMultiplier + 1u;
    state_.s3 = state_.s2 * kSeedMultiplier + 1u;
}

void RandomGenerator::SetState(State state) {
    if (state == State{}) {
        InitState(0);
        return;
    }
    state_ = state;
}

uint32_t RandomGenerator::NextUInt() {
    uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

float RandomGenerator::value() {
    // 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f);
}

float RandomGenerator::value01Inclusive() {
    return static_cast<float>(NextUInt() & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

int32_t RandomGenerator::Range(int32_t min, int32_t max) {
    if (max <= min)
        return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    const uint64_t offset = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int32_t>(min + static_cast<int64_t>(offset));
}

float RandomGenerator::Range(float min, float max) {
    const float t = value01Inclusive();
    // Written so that t = 0 gives min and t = 1 gives max exactly.
    return t * max + (1.0f - t) * min;
}

Vector2 RandomGenerator::insideUnitCircle() {
    const float angle = value() * kTwoPi;
    const float radius = Mathf::Sqrt(value());
    return {radius * Mathf::Cos(angle), radius * Mathf::Sin(angle)};
}

Vector3 RandomGenerator::onUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float angle = value() * kTwoPi;
    const float ring = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {ring * Mathf::Cos(angle), ring * Mathf::Sin(angle), z};
}

Vector3 RandomGenerator::insideUnitSphere() {
    const Vector3 direction = onUnitSphere();
    return direction * std::cbrt(value());
}

Quaternion RandomGenerator::rotation() {
    // Uniform over all rotations: three uniform numbers mapped onto the unit 4-sphere.
    const float u1 = value();
    const float a = value() * kTwoPi;
    const float b = value() * kTwoPi;
    const float r1 = Mathf::Sqrt(1.0f - u1);
    const float r2 = Mathf::Sqrt(u1);
    return Quaternion::Normalize(
        {r1 * Mathf::Sin(a), r1 * Mathf::Cos(a), r2 * Mathf::Sin(b), r2 * Mathf::Cos(b)});
}

}  // namespace engine
