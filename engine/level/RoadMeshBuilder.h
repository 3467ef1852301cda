#pragma once

#include "engine/level/RoadMeshLayout.h"

#include <memory>

namespace engine {

class Mesh;
class RoadSpline;

/// Extrudes a flat road surface along a spline, in the spline's space.
class RoadMeshBuilder {
public:
    /// Rows about `rowLength` metres long; `strips` strips across a road `width` metres wide (times
    /// each sample's size), tilted with the spline's up. UV: u across 0..1, v along in metres.
    static std::shared_ptr<Mesh> Build(const RoadSpline& spline, float width, int32_t strips,
                                       RoadMeshLayout& layout, float rowLength = 2.0f);
};

}  // namespace engine
