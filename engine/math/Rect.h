#pragma once

#include "engine/math/MathText.h"
#include "engine/math/Vector2.h"

#include <string>

namespace engine {

/// An axis-aligned rectangle from its corner (x, y) with a width and a height.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return Mathf::Min(x, x + width); }
    constexpr float xMax() const { return Mathf::Max(x, x + width); }
    constexpr float yMin() const { return Mathf::Min(y, y + height); }
    constexpr float yMax() const { return Mathf::Max(y, y + height); }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    std::string ToString() const { return detail::TupleText({x, y, width, height}); }
    friend constexpr bool operator==(const Rect& a, const Rect& b) = default;

    /// True when the point lies inside; the minimum edges belong to the rectangle, the maximum
    /// edges do not. Negative sizes are read as the same area.
    constexpr bool Contains(Vector2 point) const {
        return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
    }
    /// True when the two share some area (touching edges do not count).
    constexpr bool Overlaps(const Rect& other) const {
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() &&
               other.yMin() < yMax();
    }
    /// Point of the rectangle at the normalised coordinates (0..1, 0..1).
    constexpr Vector2 NormalizedToPoint(Vector2 normalized) const {
        return {Mathf::LerpUnclamped(x, x + width, normalized.x),
                Mathf::LerpUnclamped(y, y + height, normalized.y)};
    }
};

}  // namespace engine
