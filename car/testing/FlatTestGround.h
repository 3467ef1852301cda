#pragma once

#include "car/CarController.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace zephrin {

class MaterialsDetector;

/// A flat road for tests and benchmarks: a triangle mesh on the "Road" layer with a mesh collider and
/// a MaterialsDetector. The ground is cut into strips along the world X axis, each strip two
/// triangles with its own ground range; `unmappedStrips` more strips follow with no range at all.
struct FlatTestGroundSpec {
    /// Grounds of the strips from -X to +X; one asphalt strip by default.
    std::vector<CarController::GroundMaterial> strips{CarController::GroundMaterial::Asphalt};
    /// Strips after those with no ground range (the detector answers Asphalt, not found).
    int unmappedStrips = 0;
    /// Width of each strip along X, m.
    float stripWidth = 2000.0f;
    /// Length of the ground along Z, centred on the origin, m.
    float length = 4000.0f;
    /// Height of the surface at Z = 0, m.
    float height = 0.0f;
    /// The surface rises towards +Z by this angle, degrees (0: level).
    float slopeDegrees = 0.0f;
};

class FlatTestGround {
public:
    /// Builds the ground in the active scene; resolves the game's physics layers when they are not yet.
    static engine::GameObject& Create(const FlatTestGroundSpec& spec = {});
    /// Left edge (X) of strip `index` of a ground made from `spec`.
    static float StripStartX(const FlatTestGroundSpec& spec, int index);
    /// Height of the surface of a ground made from `spec` at world Z, m.
    static float HeightAt(const FlatTestGroundSpec& spec, float z);
    static MaterialsDetector& Detector(engine::GameObject& ground);
};

}  // namespace zephrin
