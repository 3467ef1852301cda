/*
 * Turns the road generator's JSON text into settings and level designs, and those designs into the
 * sequences and template objects that a LevelGenerator works with. Load fetches the text and hands
 * it to FromText, where a Reader fills the structs member by member over their defaults. Both
 * return at least one level, and each of those levels has at least one segment template.
 * BuildSequences then walks the levels and has BuildSegmentTemplate create an object for each
 * design, with a finish trigger and wall triggers where the design asks for them.
 */
#include "flow/scenes/RoadGeneratorAsset.h"

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/BoundedJson.h"
#include "race/scoring/FinishLine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace zephrin {

namespace {

using Json = nlohmann::json;

// Reads members out of parsed JSON and logs under the asset's name what has the wrong form. It
// holds only a view of that name, so the name's characters must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view assetName) : assetName_(assetName) {}

    // A missing member is no error and leaves the value as it was. The value is assigned only
    // after the conversion succeeds, so a string where a number belongs throws, is logged and
    // leaves the default in place.
    template <typename T>
    void Read(const Json& object, const char* name, T& value) const {
        const auto it = object.find(name);
        if (it == object.end()) {
            return;
        }
        try {
            value = it->get<T>();
        } catch (const Json::exception&) {
            Wrong(name);
        }
    }

    void Wrong(std::string_view name) const {
        engine::Log::Error("RoadGeneratorAsset: " + std::string(name) + " of " + std::string(assetName_) +
                           " has the wrong form; the default is kept.");
    }

    std::vector<engine::Lane> Lanes(const Json& object) const {
        std::vector<engine::Lane> lanes;
        const auto it = object.find("lanes");
        if (it == object.end()) {
            return lanes;
        }
        if (!it->is_array()) {
            Wrong("lanes");
            return lanes;
        }
        // An entry that is not an object is dropped, while an object with a bad member still
        // yields a lane with that member's default.
        for (const Json& lane : *it) {
            engine::Lane read;
            if (!lane.is_object()) {
                Wrong("lane");
                continue;
            }
            Read(lane, "offset", read.offset);
            Read(lane, "direction", read.direction);
            // Every number is brought to one of two directions: -5 becomes -1, while 0 and 3
            // become 1.
            read.direction = read.direction < 0 ? -1 : 1;
            lanes.push_back(read);
        }
        return lanes;
    }

    RoadSegmentDesign Segment(const Json& object) const {
        RoadSegmentDesign design;
        Read(object, "name", design.name);
        Read(object, "length", design.length);
        Read(object, "width", design.width);
        Read(object, "finish", design.finish);
        Read(object, "wallPieces", design.wallPieces);
        design.lanes = Lanes(object);
        // The negated comparison also catches NaN, which a test for length <= 0 would let through.
        if (!(design.length > 0.0f)) {
            Wrong("length");
            design.length = 100.0f;
        }
        // Counts out of range are clamped without a log line: 100 becomes 64, and -3 becomes 0,
        // which means no walls.
        design.wallPieces = std::clamp(design.wallPieces, 0, 64);
        return design;
    }

    RoadLevelDesign Level(const Json& object) const {
        RoadLevelDesign level;
        Read(object, "name", level.name);
        Read(object, "segmentCount", level.segmentCount);
        const auto it = object.find("templates");
        if (it != object.end() && it->is_array()) {
            for (const Json& segment : *it) {
                if (segment.is_object()) {
                    level.templates.push_back(Segment(segment));
                } else {
                    Wrong("template");
                }
            }
        }
        // True for a missing, empty or non-array list and for one whose entries were all rejected;
        // the default segment keeps the level from having no template at all.
        if (level.templates.empty()) {
            Wrong("templates");
            level.templates.push_back(RoadSegmentDesign{});
        }
        return level;
    }

private:
    std::string_view assetName_;
};

// The box spans the design's width, is 1 deep and, being 4 high and centred 2 up, reaches from
// height 0 to 4. The child is left inactive.
void AddFinish(engine::GameObject& segment, const RoadSegmentDesign& design) {
    engine::GameObject& finish =
        engine::GameObject::Create(std::string(RoadGeneratorAsset::kFinishName), segment.transform());
    auto& trigger = finish.AddComponent<engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetSize(engine::Vector3(design.width, 4.0f, 1.0f));
    trigger.SetCenter(engine::Vector3(0.0f, 2.0f, 0.0f));
    finish.AddComponent<FinishLine>();
    finish.SetActive(false);
}

// The pieces are placed along the built road by RoadsideDressing; here they get shape and tag.
void AddWalls(engine::GameObject& segment, const RoadSegmentDesign& design) {
    // Also keeps the division below from dividing by zero for a design that did not pass through
    // Segment's clamp.
    if (design.wallPieces <= 0) {
        return;
    }
    engine::GameObject& walls = engine::GameObject::Create("Walls", segment.transform());
    const float pieceLength = design.length / static_cast<float>(design.wallPieces);
    // All left pieces are created before the right ones, and RoadsideDressing depends on that
    // order and on the WallLeft prefix. A design of 100 m with 4 pieces gives eight children of 25
    // m each: WallLeft0 to WallLeft3, then WallRight0 to WallRight3.
    for (const char* side : {"WallLeft", "WallRight"}) {
        for (int32_t piece = 0; piece < design.wallPieces; ++piece) {
            engine::GameObject& wall =
                engine::GameObject::Create(std::string(side) + std::to_string(piece), walls.transform());
            wall.SetTag(std::string(RoadGeneratorAsset::kWallTag));
            auto& trigger = wall.AddComponent<engine::BoxCollider>();
            trigger.SetIsTrigger(true);
            trigger.SetSize(engine::Vector3(1.0f, 2.0f, pieceLength));
            trigger.SetCenter(engine::Vector3(0.0f, 1.0f, 0.0f));
        }
    }
}

}  // namespace

RoadGeneratorAsset RoadGeneratorAsset::Load(std::string_view resourcePath) {
    const engine::FileText read = engine::BoundedJson::LoadResourceText(resourcePath, "RoadGeneratorAsset");
    const std::optional<std::string>& text = read.text;
    if (!text) {
        if (read.failure != engine::FileText::Failure::Missing) {
            // Logged with the file's size and the limit; the defaults are used as for a missing one.
            RoadGeneratorAsset asset;
            asset.levels.push_back(RoadLevelDesign{"Level", 0, {RoadSegmentDesign{}}});
            return asset;
        }
        engine::Log::Error("RoadGeneratorAsset: " + std::string(resourcePath) +
                           " not found; the defaults are used.");
        RoadGeneratorAsset asset;
        asset.levels.push_back(RoadLevelDesign{"Level", 0, {RoadSegmentDesign{}}});
        return asset;
    }
    return FromText(*text, resourcePath);
}

RoadGeneratorAsset RoadGeneratorAsset::FromText(std::string_view text, std::string_view assetName) {
    RoadGeneratorAsset asset;
    std::string notJson;
    const std::optional<Json> parsed = engine::BoundedJson::ParseWithin(
        text, assetName, engine::JsonFileKind::PackagedTable, "RoadGeneratorAsset", notJson);
    // Takes the place of a text that did not parse; being null, it fails the object check below
    // and ends in the defaults.
    const Json none;
    const Json& json = parsed ? *parsed : none;
    const Reader reader(assetName);
    if (!json.is_object()) {
        reader.Wrong("the asset");
    } else {
        reader.Read(json, "seed", asset.seed);
        reader.Read(json, "pointSpacing", asset.pointSpacing);
        reader.Read(json, "originThreshold", asset.originThreshold);
        if (const auto road = json.find("road"); road != json.end()) {
            // The planner's settings are read from text, so the parsed member is turned back into
            // JSON text first.
            asset.road = RoadPlanner::Settings::FromJson(road->dump());
        }
        if (const auto levels = json.find("levels"); levels != json.end() && levels->is_array()) {
            for (const Json& level : *levels) {
                if (level.is_object()) {
                    asset.levels.push_back(reader.Level(level));
                }
            }
        }
    }
    // Reached for a broken text, for a levels member that is missing or not an array, and for a
    // list that holds no objects.
    if (asset.levels.empty()) {
        reader.Wrong("levels");
        asset.levels.push_back(RoadLevelDesign{"Level", 0, {RoadSegmentDesign{}}});
    }
    return asset;
}

engine::SegmentTemplate RoadGeneratorAsset::BuildSegmentTemplate(const RoadSegmentDesign& design) {
    engine::SegmentTemplate segment;
    segment.name = design.name;
    segment.length = design.length;
    segment.width = design.width;
    segment.lanes = design.lanes;
    engine::GameObject& object = engine::GameObject::CreateTemplate(design.name);
    if (design.finish) {
        AddFinish(object, design);
    }
    AddWalls(object, design);
    segment.prefab = engine::Ref<engine::GameObject>(object);
    return segment;
}

std::vector<engine::LevelSequence> RoadGeneratorAsset::BuildSequences() const {
    std::vector<engine::LevelSequence> sequences;
    for (const RoadLevelDesign& level : levels) {
        engine::LevelSequence sequence;
        sequence.name = level.name;
        sequence.segmentCount = level.segmentCount;
        for (const RoadSegmentDesign& design : level.templates) {
            sequence.templates.push_back(BuildSegmentTemplate(design));
        }
        sequences.push_back(std::move(sequence));
    }
    return sequences;
}

}  // namespace zephrin
