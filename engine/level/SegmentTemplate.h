#pragma once

#include "engine/level/Lane.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;

/// What a level segment is built from: its extruded length, road width and lanes, and optionally a
/// template object (decorations, triggers, a "Finish" child) copied into every segment made from it.
struct SegmentTemplate {
    std::string name = "Segment";
    /// Length of the extruded piece along its extrusion axis, m (above 0).
    float length = 100.0f;
    /// Axis of the template's bounds that the road is extruded along: 0 = x, 1 = y, 2 = z.
    int extrusionAxis = 2;
    /// Full width of the drivable road, m.
    float width = 10.0f;
    /// Lanes from left to right; none gives a road of one surface strip.
    std::vector<Lane> lanes;
    /// Copied into each segment when set; the segment's road, collider and spline are added to the copy.
    Ref<GameObject> prefab;
};

}  // namespace engine
