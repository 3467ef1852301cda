#pragma once

#include "engine/level/LevelRandomizer.h"
#include "engine/level/SegmentTemplate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PathGenerator;

/// One level of the endless road: the templates its segments are drawn from, the randomizer that
/// draws them, how many segments it lasts and, optionally, its own path generator.
struct LevelSequence {
    std::string name = "Level";
    std::vector<SegmentTemplate> templates;
    /// Null: templates in order.
    std::shared_ptr<LevelRandomizer> randomizer;
    /// Segments before the next sequence starts; 0 or less: this level never ends.
    int32_t segmentCount = 0;
    /// Null: the generator's shared path generator.
    std::shared_ptr<PathGenerator> pathGenerator;
};

}  // namespace engine
