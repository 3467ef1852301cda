/*
 * Parses JSON through BoundedJson under the packaged-table limits and logs failures. The overloads
 * without a name log every failure here; those with a name leave limit refusals to BoundedJson and
 * log only the rest, so each failure gives one line.
 */
#include "engine/storage/Json.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"

namespace engine {
namespace {

/// Callers may hold a packaged table or a player's file: the wider limits of the two apply.
JsonLimits TextLimits() {
    return BoundedJson::LimitsOf(JsonFileKind::PackagedTable);
}

template <typename JsonType>
std::optional<JsonType> Logged(std::optional<JsonType> parsed, const std::string& problem,
                               std::string_view context) {
    if (!parsed) {
        Log::Error(Format("{0}: the text {1}", context, problem));
    }
    return parsed;
}

template <typename JsonType>
std::optional<JsonType> LoggedNotJson(std::optional<JsonType> parsed, const std::string& notJson,
                                      std::string_view context) {
    // An empty reason beside a missing tree means that BoundedJson has already logged a limit
    // refusal.
    if (!parsed && !notJson.empty()) {
        Log::Error(Format("{0}: the text {1}", context, notJson));
    }
    return parsed;
}

}  // namespace

// All parameters are string views, so leaving out the name still compiles and selects the
// two-argument overload.
std::optional<nlohmann::json> Json::Parse(std::string_view text, std::string_view name,
                                          std::string_view context) {
    std::string notJson;
    auto parsed = BoundedJson::ParseWithin(text, name, JsonFileKind::PackagedTable, context, notJson);
    return LoggedNotJson(std::move(parsed), notJson, context);
}

std::optional<nlohmann::ordered_json> Json::ParseOrdered(std::string_view text, std::string_view name,
                                                         std::string_view context) {
    std::string notJson;
    auto parsed = BoundedJson::ParseOrderedWithin(text, name, JsonFileKind::PackagedTable, context, notJson);
    return LoggedNotJson(std::move(parsed), notJson, context);
}

std::optional<nlohmann::json> Json::Parse(std::string_view text, std::string_view context) {
    std::string problem;
    // Logged takes problem by reference and reads it only after the parse has filled it, so the
    // order in which the arguments are evaluated does not matter.
    return Logged(BoundedJson::Parse(text, TextLimits(), problem), problem, context);
}

std::optional<nlohmann::ordered_json> Json::ParseOrdered(std::string_view text, std::string_view context) {
    std::string problem;
    return Logged(BoundedJson::ParseOrdered(text, TextLimits(), problem), problem, context);
}

}  // namespace engine
