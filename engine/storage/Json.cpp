#include "engine/storage/Json.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

template <typename JsonType>
std::optional<JsonType> ParseAs(std::string_view text, std::string_view context) {
    try {
        return JsonType::parse(text.begin(), text.end());
    } catch (const typename JsonType::exception& error) {
        Log::Error(Format("{0}: the text is not valid JSON ({1})", context, error.what()));
        return std::nullopt;
    }
}

}  // namespace

std::optional<nlohmann::json> Json::Parse(std::string_view text, std::string_view context) {
    return ParseAs<nlohmann::json>(text, context);
}

std::optional<nlohmann::ordered_json> Json::ParseOrdered(std::string_view text, std::string_view context) {
    return ParseAs<nlohmann::ordered_json>(text, context);
}

}  // namespace engine
