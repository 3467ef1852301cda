#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

/// Scalar helpers of the game's formulas. Angles are in degrees unless a name says radians.
namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
/// The smallest positive float (a denormal), as the game's tolerance formulas use it.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

template <typename T>
constexpr T Min(T a, T b) {
    return a < b ? a : b;
}
template <typename T>
constexpr T Max(T a, T b) {
    return a > b ? a : b;
}
template <typename T>
constexpr T Abs(T v) {
    return v < T(0) ? -v : v;
}

template <typename T>
constexpr T Clamp(T value, T min, T max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}
constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

/// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

inline float Sqrt(float f) {
    return std::sqrt(f);
}
inline float Pow(float f, float p) {
    return std::pow(f, p);
}
inline float Exp(float f) {
    return std::exp(f);
}
inline float Log(float f) {
    return std::log(f);
}
inline float Log10(float f) {
    return std::log10(f);
}
inline float Sin(float radians) {
    return std::sin(radians);
}
inline float Cos(float radians) {
    return std::cos(radians);
}
inline float Tan(float radians) {
    return std::tan(radians);
}
inline float Asin(float f) {
    return std::asin(f);
}
inline float Acos(float f) {
    return std::acos(f);
}
inline float Atan(float f) {
    return std::atan(f);
}
inline float Atan2(float y, float x) {
    return std::atan2(y, x);
}
inline float Floor(float f) {
    return std::floor(f);
}
inline float Ceil(float f) {
    return std::ceil(f);
}
inline bool IsFinite(float f) {
    return std::isfinite(f);
}
/// An integral float as int, saturated at the int range; NaN gives 0.
inline int ToIntSaturated(float integral) {
    if (std::isnan(integral))
        return 0;
    if (integral >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (integral < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(integral);
}
inline int FloorToInt(float f) {
    return ToIntSaturated(std::floor(f));
}
inline int CeilToInt(float f) {
    return ToIntSaturated(std::ceil(f));
}

/// Nearest integer value, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline float Round(float f) {
    const float lower = std::floor(f);
    const float diff = f - lower;
    if (diff < 0.5f)
        return lower;
    if (diff > 0.5f)
        return lower + 1.0f;
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}
inline int RoundToInt(float f) {
    return ToIntSaturated(Round(f));
}

constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

/// Where value lies between a and b, 0..1; 0 when a equals b.
constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

/// Moves current towards target by at most maxDelta, never past it.
constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

/// Hermite ease between from and to over t in 0..1.
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

/// t wrapped into 0..length (t - floor(t / length) * length).
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

/// t bounced back and forth between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

/// Shortest signed difference from current to target, in -180..180 degrees.
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

/// Lerp of angles in degrees along the shortest way round.
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

/// MoveTowards for angles in degrees along the shortest way round.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    return MoveTowards(current, current + delta, maxDelta);
}

/// True when |a - b| < max(1e-6 * max(|a|, |b|), 8 * Epsilon).
inline bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

/// Critically damped spring of current towards target. velocity is carried between calls;
/// smoothTime (s) is about the time to reach the target; the speed is limited to maxSpeed.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed = Infinity) {
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float originalTarget = target;
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    float output = target + (change + temp) * k;
    if ((originalTarget - current) * (output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

/// Smooth 2D gradient noise, about 0..1; the same input always gives the same value.
float PerlinNoise(float x, float y);

}  // namespace engine::Mathf
