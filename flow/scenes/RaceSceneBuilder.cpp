/*
 * Creates the objects of the race scene: the road generator with its floating origin and roadside
 * dressing, the sky, the camera director, the environment with its scenery sets, and the
 * skidmarks. The road's settings are read from RoadGeneratorAsset, which also builds the segment
 * templates that the generator gets as sequences. RoadsideDressing sits on the generator's object
 * and listens there for built segments.
 */
#include "flow/scenes/GameScenes.h"

#include "camera/CamDirectorBuilder.h"
#include "car/wheels/Skidmarks.h"
#include "core/environment/EnvironmentManager.h"
#include "engine/level/FloatingOrigin.h"
#include "engine/level/LevelGenerator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "flow/scenes/RoadGeneratorAsset.h"
#include "flow/scenes/RoadsideDressing.h"
#include "world/roads/NaturalRoadGenerator.h"
#include "world/sky/SkyBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace zephrin {

namespace {

// An empty tag leaves the template's tag untouched; of the templates made here, only the cranes,
// gulls and dust pass one.
engine::Ref<engine::GameObject> SceneryTemplate(const char* name, std::string_view tag = {}) {
    engine::GameObject& scenery = engine::GameObject::CreateTemplate(name);
    if (!tag.empty()) {
        scenery.SetTag(std::string(tag));
    }
    return engine::Ref<engine::GameObject>(scenery);
}

// The road's shape comes from the planner's own seed and settings; the race seed only feeds the
// generator's randomness (the states apply it before each start).
void BuildRoadGenerator() {
    const RoadGeneratorAsset asset = RoadGeneratorAsset::Load();
    engine::GameObject& object = engine::GameObject::Create("RoadGenerator");
    auto& generator = object.AddComponent<engine::LevelGenerator>();
    auto road = std::make_shared<NaturalRoadGenerator>();
    road->seed = asset.seed;
    road->pointSpacing = asset.pointSpacing;
    road->road = asset.road;
    generator.SetSharedPathGenerator(road);
    // BuildSequences creates new template objects on each call, so it is called just once for the
    // generator.
    generator.sequences = asset.BuildSequences();
    auto& origin = object.AddComponent<engine::FloatingOrigin>();
    origin.threshold = asset.originThreshold;
    generator.SetFloatingOrigin(&origin);
    // Comes after the generator, because RoadsideDressing looks for a LevelGenerator on its own
    // object in Awake and subscribes to nothing without one.
    object.AddComponent<RoadsideDressing>();
}

// Scenery configurations: the menu's, then one per race scenery index of the levels.
void BuildEnvironment() {
    auto& environment = engine::GameObject::Create("Environment").AddComponent<EnvironmentManager>();
    environment.menuConfig.templates = {SceneryTemplate("MenuHills"),
                                        SceneryTemplate("MenuCranes", EnvironmentManager::kDynamicTag)};
    // The order counts, as the position is the scenery index: 0 is the coast, 1 the canyon.
    environment.raceConfigs = {
        EnvironmentManager::Config{
            {SceneryTemplate("CoastCliffs"), SceneryTemplate("CoastGulls", EnvironmentManager::kDynamicTag)}},
        EnvironmentManager::Config{
            {SceneryTemplate("CanyonRocks"), SceneryTemplate("CanyonDust", EnvironmentManager::kDynamicTag)}},
    };
}

}  // namespace

void GameScenes::BuildRaceScene(engine::Scene&) {
    BuildRoadGenerator();
    SkyBuilder::Build("Sky");
    CamDirectorBuilder::Build("CameraDirector");
    BuildEnvironment();
    engine::GameObject::Create("Skidmarks").AddComponent<Skidmarks>();
}

}  // namespace zephrin
