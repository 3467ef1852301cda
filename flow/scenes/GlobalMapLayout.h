#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// The drawn layout of the global map, as the map's scene is built from it: where each point lies
/// (in the map root's space), the line of each road between two points, the distance tables, the
/// terrain's extent and the scroll camera's height. The catalogue's point and road records carry
/// the same ids.
struct GlobalMapLayout {
    struct Point {
        std::string id;
        engine::Vector3 position;
        /// Row d: indices into `points` of the points d roads away (row 0 is the point itself).
        std::vector<std::vector<int32_t>> distances;
    };
    struct Road {
        std::string id;
        std::string from;
        std::string to;
        /// The drawn line, from `from` to `to`.
        std::vector<engine::Vector3> positions;
    };

    engine::Vector3 terrainCenter;
    engine::Vector3 terrainSize{520, 1, 360};
    /// Height of the scroll camera's target above the map root, m.
    float cameraHeight = 120.0f;
    std::vector<Point> points;
    std::vector<Road> roads;

    static constexpr std::string_view kResource = "GlobalMap/MapLayout";

    /// The packaged layout; nothing (logged) when it is missing or malformed.
    static std::optional<GlobalMapLayout> Load();
    /// Nothing, logged in "GlobalMapLayout.Parse: ..." words, when the text is not a sound layout:
    /// not JSON, a point or road without an id, a road whose ends are not points, a distance table
    /// whose entries are not point indices.
    static std::optional<GlobalMapLayout> Parse(std::string_view text);

    /// Index of the point of that id in `points`; -1 when there is none.
    int32_t IndexOf(std::string_view id) const;
    /// The distance tables the roads give (breadth-first over the roads): what each point's
    /// `distances` must hold. Points no road reaches are left out of a point's rows.
    std::vector<std::vector<std::vector<int32_t>>> RoadDistanceTables() const;
};

}  // namespace zephrin
