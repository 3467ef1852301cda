/*
 * Creates the StartManager object and fills it with what start-up works with: scene names,
 * settings, shader variants, car and traffic templates, ghosts, music and customization data.
 * BuildStartScene runs the steps in order, and its helpers either return one finished piece or
 * append to the manager's lists. The template database has to be loaded before the two loops that
 * take their names from it. Car or traffic data that fails to load is skipped, and the rest of the
 * scene is still built.
 */
#include "flow/scenes/GameScenes.h"

#include "car/CarController.h"
#include "car/customization/CustomizationPlates.h"
#include "car/tuning/TuningSettings.h"
#include "car/templates/CarTemplate.h"
#include "car/templates/CarTemplateBuilder.h"
#include "core/components/TransformFollower.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/BoundedJson.h"
#include "flow/scenes/ShaderManifest.h"
#include "flow/startup/StartManager.h"
#include "ui/common/GuiLoader.h"
#include "world/traffic/TrafficLaneRunner.h"
#include "world/traffic/TrafficVehicleTemplate.h"
#include "world/traffic/TrafficVehicleTemplateBuilder.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zephrin {

namespace {

// Null is returned only when the text could not be read. A text without a usable variants list
// gives an empty collection instead, so a caller that checks for null can tell the two cases
// apart.
std::shared_ptr<engine::ShaderVariantCollection> LoadShaderVariants() {
    const engine::FileText read =
        engine::BoundedJson::LoadResourceText(GameScenes::kShaderVariantsPath, "GameScenes");
    if (!read.text) {
        return nullptr;  // start-up reports the missing collection; a refused one is logged with its size
    }
    std::string notJson;
    const std::optional<nlohmann::json> parsed =
        engine::BoundedJson::ParseWithin(*read.text, GameScenes::kShaderVariantsPath,
                                         engine::JsonFileKind::PackagedTable, "GameScenes", notJson);
    const nlohmann::json none;
    const nlohmann::json& json = parsed ? *parsed : none;
    std::vector<std::string> variants;
    if (json.is_object() && json.contains("variants") && json["variants"].is_array()) {
        for (const auto& variant : json["variants"]) {
            // Entries that are not strings are dropped without a log line.
            if (variant.is_string()) {
                variants.push_back(variant.get<std::string>());
            }
        }
    } else {
        engine::Log::Error("GameScenes: " + std::string(GameScenes::kShaderVariantsPath) +
                           " holds no variants list; nothing is warmed up.");
    }
    return std::make_shared<engine::ShaderVariantCollection>(std::move(variants));
}

// The manager's carTemplateDatabase must be filled before this call. The resulting list can be
// shorter than the list of names: if the second of three cars fails to load, the third lands at
// index 1, so a position in carTemplates need not match the one in cars.
void BuildCarTemplates(StartManager& manager) {
    for (const std::string& name : manager.carTemplateDatabase.cars) {
        const std::optional<CarTemplate> data = CarTemplate::Load(name);
        if (!data) {
            continue;  // logged by the loader; start-up reports the car records left without one
        }
        engine::GameObject& carTemplate = CarTemplateBuilder::BuildTemplate(*data);
        // A template without a CarController is left out as well, with no log line here.
        if (auto* car = carTemplate.GetComponent<CarController>()) {
            manager.carTemplates.emplace_back(*car);
        }
    }
}

// Works as BuildCarTemplates does, but on the trafficCars names, and keeps a reference to each
// template's TrafficLaneRunner. Here too, positions shift when a name is skipped.
void BuildTrafficTemplates(StartManager& manager) {
    for (const std::string& name : manager.carTemplateDatabase.trafficCars) {
        const std::optional<TrafficVehicleTemplate> data = TrafficVehicleTemplate::Load(name);
        if (!data) {
            continue;  // logged by the loader; that name spawns nothing
        }
        engine::GameObject& vehicle = TrafficVehicleTemplateBuilder::BuildTemplate(*data);
        if (auto* runner = vehicle.GetComponent<TrafficLaneRunner>()) {
            manager.trafficTemplates.emplace_back(*runner);
        }
    }
}

engine::GameObject& BuildGuiLoaderTemplate() {
    engine::GameObject& loader = engine::GameObject::CreateTemplate("GuiLoader");
    loader.AddComponent<GuiLoader>();
    return loader;
}

engine::GameObject& BuildRiskAudioSourceTemplate() {
    engine::GameObject& risk = engine::GameObject::CreateTemplate("RiskAudioSource");
    risk.AddComponent<engine::AudioSource>();
    risk.AddComponent<TransformFollower>();
    return risk;
}

// The music keeps playing after the start scene is gone.
engine::AudioSource& BuildMusicSource() {
    engine::GameObject& music = engine::GameObject::Create("Music");
    engine::DontDestroyOnLoad(music);
    return music.AddComponent<engine::AudioSource>();
}

}  // namespace

void GameScenes::BuildStartScene(engine::Scene&) {
    engine::GameObject& object = engine::GameObject::Create("StartManager");
    auto& manager = object.AddComponent<StartManager>();
    // The fields are assigned after AddComponent has returned, so code that runs inside that call
    // sees only their defaults.
    manager.startSceneName = std::string(kStartScene);
    manager.menuSceneName = std::string(kMenuScene);
    manager.raceSceneName = std::string(kRaceScene);
    manager.guiLoaderTemplate = engine::Ref<engine::GameObject>(BuildGuiLoaderTemplate());
    manager.startupShaderVariants = LoadShaderVariants();
    // Before the car templates: their rims take the wheel shader.
    ShaderManifest::Load();
    manager.statesSettings = StatesSettings::Load();
    manager.carTemplateDatabase = CarTemplateDatabase::Load();
    BuildCarTemplates(manager);
    BuildTrafficTemplates(manager);
    manager.ghosts = Ghosts::Load();
    manager.musicAudioSource = engine::Ref<engine::AudioSource>(BuildMusicSource());
    manager.customizationPlates = CustomizationPlates::Packaged();
    manager.tuningSettings = std::make_shared<TuningSettings>(TuningSettings::Packaged());
    // The whole template object is kept rather than its AudioSource, so the TransformFollower on
    // it goes along.
    manager.riskAudioSource = engine::Ref<engine::GameObject>(BuildRiskAudioSourceTemplate());
}

}  // namespace zephrin
