#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace engine {

/// JSON parsing that never throws: a text that is not valid JSON gives nothing and logs
/// "<context>: the text <what is wrong>" at error level (context such as "Resources.Load"). The
/// limits of a packaged table apply (BoundedJson): a text nested too deep is refused while parsed.
class Json {
public:
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view context);
    /// As Parse, keeping the members of each object in their written order.
    static std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text,
                                                              std::string_view context);
    /// As Parse, for the text of a file: a text refused by the size or depth limit is logged as
    /// "<context>: the file '<name>' <size or depth and the limit>; it is not read".
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view name,
                                               std::string_view context);
    static std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string_view name,
                                                              std::string_view context);
};

}  // namespace engine
