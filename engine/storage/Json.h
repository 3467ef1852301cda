#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace engine {

/// JSON parsing that never throws: a text that is not valid JSON gives nothing and logs
/// "<context>: <what is wrong>" at error level (context such as "Resources.Load").
class Json {
public:
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view context);
    /// As Parse, keeping the members of each object in their written order.
    static std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text,
                                                              std::string_view context);
};

}  // namespace engine
