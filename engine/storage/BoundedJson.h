#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The kinds of JSON file the game reads; each kind has its own limits.
enum class JsonFileKind {
    /// Written on the player's device (preferences, saved games): small, and possibly damaged.
    PlayerFile,
    /// Packaged with the game (catalogue, language files, tuning tables).
    PackagedTable
};

struct JsonLimits {
    std::size_t maxBytes = 0;
    /// Objects and lists inside one another, the outermost counting 1.
    std::size_t maxDepth = 0;
};

/// A file's bytes, or why they could not be had.
struct FileText {
    enum class Failure { None, Missing, Unreadable, TooLarge };
    std::optional<std::string> text;
    Failure failure = Failure::None;
    /// In words, for a log line after the file's name: "is 52428800 bytes, more than the limit of 4194304".
    std::string problem;
};

/// JSON reading that no file can crash, hang or swell: the size is checked before a byte is read,
/// the nesting depth while parsing (50 MB of "[" stop at the first level too many, no tree built),
/// and nothing throws. A refusal logs "<context>: the file '<name>' ..." with the size or depth and
/// the limit; a text that is not JSON logs what is wrong with it.
class BoundedJson {
public:
    static constexpr std::size_t kPlayerFileBytes = 4u * 1024 * 1024;
    static constexpr std::size_t kPackagedTableBytes = 32u * 1024 * 1024;
    /// Far above the deepest file the game ships (7 levels), far below what could exhaust a stack.
    static constexpr std::size_t kMaxDepth = 64;

    static JsonLimits LimitsOf(JsonFileKind kind);

    /// Parses a text already in memory under the limits of its kind; `name` names it in the log.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view name,
                                               JsonFileKind kind, std::string_view context);
    /// As Parse, keeping the members of each object in their written order.
    static std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string_view name,
                                                              JsonFileKind kind, std::string_view context);
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view name,
                                               JsonLimits limits, std::string_view context);
    /// As Parse, without a log: the reason goes to `problem` ("is not valid JSON (...)", "nests 65
    /// levels deep, more than the limit of 64"), for a reader that logs it in its own line.
    static std::optional<nlohmann::json> Parse(std::string_view text, JsonLimits limits,
                                               std::string& problem);
    static std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, JsonLimits limits,
                                                              std::string& problem);

    /// As Parse, for readers that already say in their own words that a text is not JSON: only a
    /// refusal by the size or depth limit is logged (with the name, the size or depth and the
    /// limit); for any other failure the reason goes to `notJson` (empty after a refusal).
    static std::optional<nlohmann::json> ParseWithin(std::string_view text, std::string_view name,
                                                     JsonFileKind kind, std::string_view context,
                                                     std::string& notJson);
    static std::optional<nlohmann::ordered_json> ParseOrderedWithin(std::string_view text,
                                                                    std::string_view name, JsonFileKind kind,
                                                                    std::string_view context,
                                                                    std::string& notJson);

    /// The bytes of a file no larger than the limit of its kind, or why there are none; no log.
    static FileText ReadTextQuietly(const std::filesystem::path& file, JsonFileKind kind);
    /// As ReadTextQuietly, logging "<context>: the file '<file>' <problem>; it is not read" unless
    /// the file is missing.
    static std::optional<std::string> ReadText(const std::filesystem::path& file, JsonFileKind kind,
                                               std::string_view context);
    /// Reads and parses a file; nothing (logged unless missing) when it cannot be had.
    static std::optional<nlohmann::json> ReadFile(const std::filesystem::path& file, JsonFileKind kind,
                                                  std::string_view context);
    /// The text of a packaged resource ("Cars/Coupe") no larger than a packaged table, a leading
    /// UTF-8 byte-order mark removed. A resource that is not there gives Failure::Missing without a
    /// log; one too large or unreadable is logged as ReadText does.
    static FileText LoadResourceText(std::string_view path, std::string_view context);
    /// Reads and parses a packaged resource ("DB/en") as a packaged table. A resource that is not
    /// there gives nothing without a log, as Resources::LoadText does.
    static std::optional<nlohmann::json> LoadResource(std::string_view path, std::string_view context);
};

}  // namespace engine
