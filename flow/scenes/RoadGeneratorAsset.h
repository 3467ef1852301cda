#pragma once

#include "engine/level/Lane.h"
#include "engine/level/LevelSequence.h"
#include "world/roads/RoadPlanner.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// One road segment template of the road generator asset.
struct RoadSegmentDesign {
    std::string name = "Road";
    /// Extruded length, m.
    float length = 100.0f;
    /// Full drivable width, m.
    float width = 16.0f;
    /// Left to right; direction -1 for the oncoming lanes.
    std::vector<engine::Lane> lanes;
    /// The segment can end a race: it carries an inactive "Finish" child with a box trigger.
    bool finish = false;
    /// Wall triggers tagged "CloseToWall" on each side, spread along the segment (0: none).
    int32_t wallPieces = 0;
};

/// One level (generator sequence): its templates, drawn in order, and how long it lasts.
struct RoadLevelDesign {
    std::string name = "Level";
    /// Segments before the next level; 0: endless.
    int32_t segmentCount = 0;
    std::vector<RoadSegmentDesign> templates;
};

/// The road generator asset of the race scene: the road planner's seed and settings, the floating
/// origin's threshold and the levels with their segment templates. Missing members keep their
/// code defaults; a member of the wrong form is logged and keeps its default.
class RoadGeneratorAsset {
public:
    static constexpr std::string_view kResourcePath = "Road/RoadGenerator";
    /// Name of the segment child that marks the finish.
    static constexpr std::string_view kFinishName = "Finish";
    /// Tag of the wall triggers.
    static constexpr std::string_view kWallTag = "CloseToWall";

    int32_t seed = 1801;
    /// Distance between the road's control points, m.
    float pointSpacing = 2.0f;
    RoadPlanner::Settings road;
    /// Distance from the origin at which the world is shifted back, m.
    float originThreshold = 1000.0f;
    std::vector<RoadLevelDesign> levels;

    static RoadGeneratorAsset Load(std::string_view resourcePath = kResourcePath);
    /// As Load, from the asset's text; `assetName` names it in log lines.
    static RoadGeneratorAsset FromText(std::string_view text, std::string_view assetName);

    /// The generator's sequences, each segment template with its template object (finish and walls).
    std::vector<engine::LevelSequence> BuildSequences() const;
    static engine::SegmentTemplate BuildSegmentTemplate(const RoadSegmentDesign& design);
};

}  // namespace zephrin
