#pragma once

#include "engine/level/SplinePoint.h"

#include <cstdint>

namespace engine {

/// A custom rule told of every control point a path generator hands out; it watches, it cannot
/// change the point.
class PathRule {
public:
    virtual ~PathRule() = default;
    /// `point` and `previous` are copies; `index` is the point's index in its segment of `count`.
    virtual void OnPoint(SplinePoint point, SplinePoint previous, int32_t index, int32_t count) = 0;
};

}  // namespace engine
