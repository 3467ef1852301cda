/*
 * Reads the packaged shader list and registers an engine::Shader for each usable entry. Load
 * fetches the text and passes it to Register, which parses it, checks the entries one by one with
 * the help of PassesOf and counts those registered. A bad entry costs only itself, while a text
 * without a shaders array registers nothing.
 */
#include "flow/scenes/ShaderManifest.h"

#include "engine/log/Log.h"
#include "engine/render/Shader.h"
#include "engine/storage/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace zephrin {

namespace {

std::string Where() {
    return "ShaderManifest: " + std::string(ShaderManifest::kPath);
}

/// The entry's pass names, or none when the entry is unusable.
std::optional<std::vector<std::string>> PassesOf(const nlohmann::json& entry) {
    std::vector<std::string> passes;
    // A missing passes member is allowed and gives an empty list, which is not the same as the
    // nullopt of an unusable entry.
    if (!entry.contains("passes")) {
        return passes;
    }
    if (!entry["passes"].is_array()) {
        return std::nullopt;
    }
    for (const auto& pass : entry["passes"]) {
        // One wrong name rejects the whole entry, not just that pass.
        if (!pass.is_string()) {
            return std::nullopt;
        }
        passes.push_back(pass.get<std::string>());
    }
    return passes;
}

}  // namespace

std::size_t ShaderManifest::Load() {
    const engine::FileText read = engine::BoundedJson::LoadResourceText(kPath, "ShaderManifest");
    if (!read.text) {
        // Other read failures return 0 without a log line from here.
        if (read.failure == engine::FileText::Failure::Missing) {
            engine::Log::Error(Where() + " is missing; no shader is registered.");
        }
        return 0;
    }
    return Register(*read.text);
}

std::size_t ShaderManifest::Register(std::string_view text) {
    std::string notJson;
    const std::optional<nlohmann::json> parsed = engine::BoundedJson::ParseWithin(
        text, kPath, engine::JsonFileKind::PackagedTable, "ShaderManifest", notJson);
    const nlohmann::json none;
    const nlohmann::json& json = parsed ? *parsed : none;
    // The contains test has to come before the index: on a const json, operator[] with a missing
    // key is undefined behaviour.
    if (!json.is_object() || !json.contains("shaders") || !json["shaders"].is_array()) {
        engine::Log::Error(Where() + " holds no shaders list; no shader is registered.");
        return 0;
    }
    std::size_t registered = 0;
    for (const auto& entry : json["shaders"]) {
        const bool named = entry.is_object() && entry.contains("name") && entry["name"].is_string() &&
                           !entry["name"].get<std::string>().empty();
        // PassesOf looks members up by key, so it runs only for an entry already known to be an
        // object with a non-empty name.
        std::optional<std::vector<std::string>> passes = named ? PassesOf(entry) : std::nullopt;
        if (!passes) {
            engine::Log::Error(Where() + " has an entry without a name and pass names; it is left out: " +
                               entry.dump());
            continue;
        }
        engine::Shader::Register(engine::Shader(entry["name"].get<std::string>(), std::move(*passes)));
        ++registered;
    }
    return registered;
}

}  // namespace zephrin
