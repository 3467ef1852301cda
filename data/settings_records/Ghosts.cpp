/*
 * Builds the ghost list from a packaged JSON text: Load fetches the text and FromText parses it
 * and checks its form. Failures come back as an empty list, so a caller can't tell them from an
 * asset that names no ghosts except through the log.
 */
#include "data/settings_records/Ghosts.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/Json.h"

#include <algorithm>

namespace zephrin {

Ghosts Ghosts::Load(std::string_view resourcePath) {
    const engine::FileText read = engine::BoundedJson::LoadResourceText(resourcePath, "Ghosts.Load");
    if (!read.text) {
        if (read.failure == engine::FileText::Failure::Missing) {
            engine::Log::Error(
                engine::Format("Ghosts.Load: {0} not found; the defaults are used", resourcePath));
        }
        return {};
    }
    return FromText(*read.text, resourcePath);
}

Ghosts Ghosts::FromText(std::string_view text, std::string_view assetName) {
    Ghosts ghosts;
    const auto root = engine::Json::Parse(text, assetName, "Ghosts.Load");
    if (!root)
        return ghosts;
    if (!root->is_object()) {
        engine::Log::Error(
            engine::Format("Ghosts.Load: {0} is not an object; the defaults are used", assetName));
        return ghosts;
    }
    const auto it = root->find("items");
    if (it == root->end())
        return ghosts;
    const auto isText = [](const nlohmann::json& e) { return e.is_string(); };
    // One entry that is not a string, as in ["a", 3], rejects the whole list, so no later name can
    // move to another index. An empty array passes.
    if (!it->is_array() || !std::all_of(it->begin(), it->end(), isText)) {
        engine::Log::Error(
            engine::Format("Ghosts.Load: {0}: items has the wrong type; the default is kept", assetName));
        return ghosts;
    }
    ghosts.items = it->get<std::vector<std::string>>();
    return ghosts;
}

}  // namespace zephrin
