/*
 * Represents a colour as four floats, with channel-wise arithmetic, named constants and conversion
 * to and from hue, saturation and value. The arithmetic treats alpha like the other channels and
 * does not clamp, so sums and differences may leave 0..1. The binary operators take their left
 * operand by value and reuse the compound ones. The two HSV conversions ignore or reset alpha, so
 * a round trip through them loses it.
 */
#pragma once

#include "engine/math/MathText.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Vector4.h"

#include <string>

namespace engine {

/// A colour of red, green, blue and alpha floats, normally 0..1 (HDR values may exceed 1).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Alpha starts at 1, so a default colour is opaque black, whereas clear has alpha 0.
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr explicit operator Vector4() const { return {r, g, b, a}; }

    // Declared here but defined below the class, since Color is still an incomplete type inside
    // its own body.
    static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

    // Any index other than 0, 1 or 2 selects alpha; there is no range check.
    constexpr float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    constexpr float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    /// Perceived brightness, 0..1.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    // Red reads "RGBA(1.00, 0.00, 0.00, 1.00)".
    std::string ToString() const { return "RGBA" + detail::TupleText({r, g, b, a}); }

    constexpr Color& operator+=(Color o) {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    constexpr Color& operator-=(Color o) {
        r -= o.r;
        g -= o.g;
        b -= o.b;
        a -= o.a;
        return *this;
    }
    constexpr Color& operator*=(float s) {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    constexpr Color& operator/=(float s) {
        r /= s;
        g /= s;
        b /= s;
        a /= s;
        return *this;
    }
    friend constexpr Color operator+(Color x, Color y) { return x += y; }
    friend constexpr Color operator-(Color x, Color y) { return x -= y; }
    /// Channel by channel (tinting).
    friend constexpr Color operator*(Color x, Color y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(Color x, float s) { return x *= s; }
    friend constexpr Color operator*(float s, Color x) { return x *= s; }
    friend constexpr Color operator/(Color x, float s) { return x /= s; }
    friend constexpr bool operator==(Color x, Color y) = default;

    // Extrapolates when t is outside 0..1: t = 2 gives 2y - x, alpha included.
    static constexpr Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
    static constexpr Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    /// Hue, saturation and value (each 0..1) to a colour with alpha 1.
    static Color HSVToRGB(float h, float s, float v);
    /// A colour's hue, saturation and value, each 0..1.
    static void RGBToHSV(Color c, float& h, float& s, float& v);
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

inline Color Color::HSVToRGB(float h, float s, float v) {
    // Hue wraps, so 1.25 equals 0.25; the circle is then cut into six sectors of one unit each.
    const float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
    // Repeat can return exactly 1 for a tiny negative hue, which makes sector 6. Capping the index
    // at 5 leaves f = 1, so q equals p and the result is {v, p, p}, the same as for hue 0.
    const int index = Mathf::Min(static_cast<int>(sector), 5);
    const float f = sector - static_cast<float>(index);
    // p is the lowest channel, q falls from v to p across a sector and t rises from p to v. For h
    // = 0.5, s = 1, v = 1: sector 3, f = 0, p = 0, q = 1, giving {0, 1, 1}, cyan.
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (index) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

inline void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    const float high = c.maxColorComponent();
    const float low = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
    const float range = high - low;
    v = high;
    s = high > 0.0f ? range / high : 0.0f;
    // Greys have no hue; returning here with 0 also avoids dividing by a zero range.
    if (range <= 0.0f) {
        h = 0.0f;
        return;
    }
    float hue = 0.0f;
    // Exact comparison works because high is a copy of one of the channels. On a tie the earlier
    // branch wins with an equivalent hue: for {1, 1, 0} red gives 1 and green would give 2 - 1 =
    // 1.
    if (high == c.r) {
        hue = (c.g - c.b) / range;
    } else if (high == c.g) {
        hue = 2.0f + (c.b - c.r) / range;
    } else {
        hue = 4.0f + (c.r - c.g) / range;
    }
    // The red branch goes negative when blue exceeds green: {1, 0, 1} gives -1, and -1/6 wraps to
    // 5/6.
    h = Mathf::Repeat(hue / 6.0f, 1.0f);
    // Rounding in Repeat can yield exactly 1, which is folded to 0 so that red has a single hue
    // value.
    if (h >= 1.0f)
        h = 0.0f;
}

}  // namespace engine
