/*
 * Builds the crash tuning from a packaged JSON resource, starting from an object whose member
 * initialisers are the defaults. The text is fetched, parsed and checked to be an object before
 * single fields are read into that object, and the smoke section is turned into a particle
 * template last. Each early exit returns the untouched object, so a caller gets a usable pointer
 * either way.
 */
#include "car/CarCrashSettings.h"

#include "core/utils/JsonFieldReader.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/BoundedJson.h"

namespace zephrin {

namespace {

/// The wrecked body's smoke: a slow grey column, started by the damage when the car wrecks.
void ReadSmoke(const nlohmann::json& root, CarCrashSettings& settings) {
    // The contains test has to come first: root is const, and nlohmann's const operator[] requires
    // the key to exist. Without a smoke object, smokeTemplate keeps its default.
    if (!root.contains("smoke") || !root["smoke"].is_object()) {
        return;
    }
    const JsonFieldReader smoke("CarCrashSettings.Load", CarCrashSettings::kResourcePath, root["smoke"], "smoke");
    engine::GameObject& object = engine::GameObject::CreateTemplate("CrashSmoke");
    auto& particles = object.AddComponent<engine::ParticleSystem>();
    particles.playOnAwake = false;
    particles.looping = true;
    smoke.Read("rateOverTime", particles.rateOverTime);
    smoke.Read("startLifetime", particles.startLifetime);
    smoke.Read("startSize", particles.startSize);
    smoke.Read("startSpeed", particles.startSpeed);
    // One grey level fills red, green and blue, so the starting values give the colour (0.3, 0.3,
    // 0.3, 0.6).
    float grey = 0.3f;
    float alpha = 0.6f;
    smoke.Read("grey", grey);
    smoke.Read("alpha", alpha);
    particles.startColor = engine::Color(grey, grey, grey, alpha);
    settings.smokeTemplate = engine::Ref<engine::GameObject>(&object);
}

}  // namespace

std::shared_ptr<CarCrashSettings> CarCrashSettings::Load() {
    auto settings = std::make_shared<CarCrashSettings>();
    const engine::FileText read = engine::BoundedJson::LoadResourceText(kResourcePath, "CarCrashSettings.Load");
    if (!read.text) {
        // Only a missing resource is reported here; for another failure the defaults are returned
        // without a message from this function.
        if (read.failure == engine::FileText::Failure::Missing) {
            engine::Log::Error("CarCrashSettings.Load: no crash settings; the defaults are used.");
        }
        return settings;
    }
    std::string notJson;
    const std::optional<nlohmann::json> parsed = engine::BoundedJson::ParseWithin(
        *read.text, kResourcePath, engine::JsonFileKind::PackagedTable, "CarCrashSettings.Load", notJson);
    if (!parsed || !parsed->is_object()) {
        // Parsed text of the wrong kind, such as [1], sets parsed and is logged, as is a failure
        // that filled notJson. With both empty, this function returns the defaults silently.
        if (!notJson.empty() || parsed) {
            engine::Log::Error("CarCrashSettings.Load: the crash settings are not a JSON object; the defaults are used.");
        }
        return settings;
    }
    const nlohmann::json& root = *parsed;
    const JsonFieldReader reader("CarCrashSettings.Load", kResourcePath, root, "");
    reader.Read("enableCrashDamage", settings->enableCrashDamage);
    reader.Read("impactSpeedThreshold", settings->impactSpeedThreshold);
    reader.Read("playerImpactSpeedThreshold", settings->playerImpactSpeedThreshold);
    reader.Read("spawnGraceSeconds", settings->spawnGraceSeconds);
    reader.Read("wheelDisplacement", settings->wheelDisplacement);
    reader.Read("wheelCamber", settings->wheelCamber);
    reader.Read("wheelToe", settings->wheelToe);
    reader.Read("wheelDamageRadius", settings->wheelDamageRadius);
    reader.Read("gripMultiplier", settings->gripMultiplier);
    reader.Read("gripBoostSeconds", settings->gripBoostSeconds);
    reader.Read("wheelBrakeTorque", settings->wheelBrakeTorque);
    ReadSmoke(root, *settings);
    return settings;
}

}  // namespace zephrin
