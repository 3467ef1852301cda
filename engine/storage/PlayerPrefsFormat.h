#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// The entries of the stored preferences and their file form (see PlayerPrefs.h for the layout).
class PlayerPrefsFormat {
public:
    using Value = std::variant<int32_t, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;

    /// The file text of the entries, sorted by key, ending in a newline.
    static std::string Encode(const Entries& entries);
    /// The entries of a file text; nothing, with what is wrong in plain words in `problem`, when
    /// the text is damaged in any way.
    static std::optional<Entries> Decode(std::string_view text, std::string& problem);

    /// Shortest text that reads back to the same bits; "nan:" and 8 hex digits for a NaN.
    static std::string FloatToText(float value);
    static std::optional<float> FloatFromText(std::string_view text);

    static bool IsValidUtf8(std::string_view text);
    static std::string Base64Encode(std::string_view bytes);
    /// Strict: padded, no spaces, no characters outside the alphabet.
    static std::optional<std::string> Base64Decode(std::string_view text);
};

}  // namespace engine
