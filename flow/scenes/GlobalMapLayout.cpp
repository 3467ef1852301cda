/*
 * Turns the packaged JSON text into a checked map layout and works out distance tables from its
 * roads. Load fetches the text and passes it to Parse, which reads the points, then the roads, and
 * checks the references between them once both lists are complete. A bad point, road or index logs
 * a message through Fail and drops the whole layout, while unreadable terrain vectors keep the
 * struct's defaults. RoadDistanceTables works from the roads alone and does not look at the tables
 * that were read.
 */
#include "flow/scenes/GlobalMapLayout.h"

#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/JsonField.h"
#include "engine/storage/Resources.h"

#include <algorithm>
#include <deque>
#include <set>

namespace zephrin {

namespace {

constexpr std::string_view kContext = "GlobalMapLayout.Parse";

// Returns false in every case, so a reader can log the reason and give up in one statement.
bool Fail(const std::string& why) {
    engine::Log::Error(std::string(kContext) + ": " + why + "; the map has no layout");
    return false;
}

// Accepts exactly three numbers: [1, 2] gives nothing. It logs nothing itself, because a missing
// vector is an error for a point but only means the default for the terrain.
std::optional<engine::Vector3> ReadVector(const engine::JsonField& field) {
    const std::vector<engine::JsonField> parts = field.Elements();
    if (parts.size() != 3) {
        return std::nullopt;
    }
    engine::Vector3 v;
    const std::optional<float> x = parts[0].Peek<float>();
    const std::optional<float> y = parts[1].Peek<float>();
    const std::optional<float> z = parts[2].Peek<float>();
    if (!x || !y || !z) {
        return std::nullopt;
    }
    return engine::Vector3(*x, *y, *z);
}

// Fills an element that Parse has already appended to the list. After a failure it may be half
// filled, which does no harm because Parse then discards the layout.
bool ReadPoint(const engine::JsonField& field, GlobalMapLayout::Point& point) {
    point.id = field.Get("id", "");
    const std::optional<engine::Vector3> position = ReadVector(field["position"]);
    if (point.id.empty() || !position) {
        return Fail(field.path() + " has no id or no position");
    }
    point.position = *position;
    for (const engine::JsonField& row : field["distances"].Elements()) {
        // The row is appended before its entries are read, so an empty row still takes its place
        // and the rows after it keep their distance number.
        std::vector<int32_t>& indices = point.distances.emplace_back();
        for (const engine::JsonField& entry : row.Elements()) {
            const std::optional<int32_t> index = entry.Peek<int32_t>();
            if (!index) {
                return Fail(entry.path() + " is not a point index");
            }
            indices.push_back(*index);
        }
    }
    return true;
}

bool ReadRoad(const engine::JsonField& field, GlobalMapLayout::Road& road) {
    road.id = field.Get("id", "");
    road.from = field.Get("from", "");
    road.to = field.Get("to", "");
    for (const engine::JsonField& entry : field["positions"].Elements()) {
        const std::optional<engine::Vector3> position = ReadVector(entry);
        if (!position) {
            return Fail(entry.path() + " is not a position");
        }
        road.positions.push_back(*position);
    }
    // The names of the two ends are not checked here; CheckIndices does that when the points are
    // known.
    if (road.id.empty() || road.positions.size() < 2) {
        return Fail(field.path() + " has no id or fewer than two positions");
    }
    return true;
}

// Runs after everything is read, because a distance row may name a point that stands further down
// the text. With 5 points the indices 0 to 4 pass, while -1 and 5 are refused.
bool CheckIndices(const GlobalMapLayout& layout) {
    const auto count = static_cast<int32_t>(layout.points.size());
    std::set<std::string> ids;
    for (const GlobalMapLayout::Point& point : layout.points) {
        // Ids must be unique because IndexOf stops at the first match, so a second point of the
        // same id could not be reached by its id.
        if (!ids.insert(point.id).second) {
            return Fail("the point '" + point.id + "' is there twice");
        }
        for (const std::vector<int32_t>& row : point.distances) {
            for (int32_t index : row) {
                if (index < 0 || index >= count) {
                    return Fail("the distance table of '" + point.id + "' names the point index " +
                                std::to_string(index) + " of " + std::to_string(count));
                }
            }
        }
    }
    for (const GlobalMapLayout::Road& road : layout.roads) {
        // An empty end is refused here too, since ReadPoint lets no point have an empty id.
        if (layout.IndexOf(road.from) < 0 || layout.IndexOf(road.to) < 0 || road.from == road.to) {
            return Fail("the road '" + road.id + "' does not join two points of the map");
        }
    }
    return true;
}

}  // namespace

std::optional<GlobalMapLayout> GlobalMapLayout::Load() {
    const std::optional<std::string> text = engine::Resources::LoadText(kResource);
    if (!text) {
        engine::Log::Error("GlobalMapLayout.Load: the resource '" + std::string(kResource) +
                           "' is missing; the map has no layout");
        return std::nullopt;
    }
    return Parse(*text);
}

std::optional<GlobalMapLayout> GlobalMapLayout::Parse(std::string_view text) {
    const std::optional<nlohmann::json> json =
        engine::BoundedJson::Parse(text, kResource, engine::JsonFileKind::PackagedTable, kContext);
    if (!json) {
        return std::nullopt;
    }
    const engine::JsonField root(*json, kContext);
    GlobalMapLayout layout;
    layout.terrainCenter = ReadVector(root["terrain"]["center"]).value_or(layout.terrainCenter);
    layout.terrainSize = ReadVector(root["terrain"]["size"]).value_or(layout.terrainSize);
    layout.cameraHeight = root.Get("cameraHeight", layout.cameraHeight);
    for (const engine::JsonField& field : root["points"].Elements()) {
        if (!ReadPoint(field, layout.points.emplace_back())) {
            return std::nullopt;
        }
    }
    for (const engine::JsonField& field : root["roads"].Elements()) {
        if (!ReadRoad(field, layout.roads.emplace_back())) {
            return std::nullopt;
        }
    }
    // CheckIndices would pass a layout with neither points nor roads, so that case is refused
    // here.
    if (layout.points.empty()) {
        Fail("there are no points");
        return std::nullopt;
    }
    if (!CheckIndices(layout)) {
        return std::nullopt;
    }
    return layout;
}

int32_t GlobalMapLayout::IndexOf(std::string_view id) const {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].id == id) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Searches breadth-first from each point in turn, following roads in both directions. For points 0
// to 3 with the roads 0-1 and 1-2, point 0 gets {0}, {1}, {2}, point 1 gets {1}, {0, 2}, and point
// 3, which has no road, gets only {3}.
std::vector<std::vector<std::vector<int32_t>>> GlobalMapLayout::RoadDistanceTables() const {
    const std::size_t count = points.size();
    std::vector<std::vector<int32_t>> neighbours(count);
    for (const Road& road : roads) {
        const int32_t a = IndexOf(road.from);
        const int32_t b = IndexOf(road.to);
        if (a >= 0 && b >= 0) {
            neighbours[static_cast<std::size_t>(a)].push_back(b);
            neighbours[static_cast<std::size_t>(b)].push_back(a);
        }
    }
    std::vector<std::vector<std::vector<int32_t>>> tables(count);
    for (std::size_t start = 0; start < count; ++start) {
        // -1 means not reached yet, so the array also serves as the visited mark.
        std::vector<int32_t> depth(count, -1);
        depth[start] = 0;
        std::deque<int32_t> queue{static_cast<int32_t>(start)};
        int32_t deepest = 0;
        while (!queue.empty()) {
            const auto at = static_cast<std::size_t>(queue.front());
            queue.pop_front();
            for (int32_t next : neighbours[at]) {
                // The queue hands points out in order of depth, so the first visit is by a
                // shortest way and later ones are ignored. Two roads between the same points
                // therefore add no duplicate entry.
                if (depth[static_cast<std::size_t>(next)] < 0) {
                    depth[static_cast<std::size_t>(next)] = depth[at] + 1;
                    deepest = std::max(deepest, depth[at] + 1);
                    queue.push_back(next);
                }
            }
        }
        // One row for each depth from 0 to the deepest, so even a point without roads has its row
        // 0.
        tables[start].resize(static_cast<std::size_t>(deepest) + 1);
        // Going through the points in index order leaves each row sorted.
        for (std::size_t i = 0; i < count; ++i) {
            if (depth[i] >= 0) {
                tables[start][static_cast<std::size_t>(depth[i])].push_back(static_cast<int32_t>(i));
            }
        }
    }
    return tables;
}

}  // namespace zephrin
