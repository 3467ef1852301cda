/*
 * Turns a text key into display text by trying sources in a fixed order: the current language
 * table, the built-in table, the key itself if it is a number, and last the marked key. Keys are
 * unescaped before any lookup, so the tables must hold real line breaks. The built-in entries are
 * indexed once, on first use.
 */
#include "core/localization/Localizer.h"

#include "core/localization/LanguageState.h"

#include <charconv>
#include <cstdint>
#include <unordered_map>

namespace zephrin {

namespace {

const std::unordered_map<std::string_view, std::string_view>& BuiltInTable() {
    static const std::unordered_map<std::string_view, std::string_view> kTable = [] {
        std::unordered_map<std::string_view, std::string_view> table;
        for (const auto& [key, text] : Localizer::BuiltInEntries()) {
            // Both views point at the entries' own characters, nothing is copied. If a key is
            // listed twice, emplace keeps the first text.
            table.emplace(key, text);
        }
        return table;
    }();
    return kTable;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string Localizer::UnescapeKey(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Only this pair is replaced; other backslashes, even a last one, are copied. Two
        // backslashes and an n give one backslash and a line break.
        if (key[i] == '\\' && i + 1 < key.size() && key[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += key[i];
        }
    }
    return out;
}

bool Localizer::IsInt32Text(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars accepts a minus but no plus, so the plus is removed here; without the inner test
    // "+-5" would pass as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    int32_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All digits must be used and fit: " +42 " passes, "12a" stops early, and 2147483648 is out of
    // range.
    return !text.empty() && ec == std::errc{} && ptr == text.data() + text.size();
}

std::optional<std::string_view> Localizer::BuiltInText(std::string_view key) {
    const auto& table = BuiltInTable();
    auto it = table.find(key);
    return it == table.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> Localizer::CurrentText(std::string_view key) {
    // Unescaped as in Translate, so TranslateFormat finds the same keys.
    return LanguageState::GetText(UnescapeKey(key));
}

std::string Localizer::Translate(std::string_view key) {
    if (key.empty()) {
        return {};
    }
    std::string unescaped = UnescapeKey(key);
    if (std::optional<std::string> text = LanguageState::GetText(unescaped)) {
        return *text;
    }
    if (std::optional<std::string_view> builtIn = BuiltInText(unescaped)) {
        return std::string(*builtIn);
    }
    // Comes after both tables, so a numeric key can still have a text of its own.
    if (IsInt32Text(unescaped)) {
        return unescaped;
    }
    return "[!!!]" + unescaped;
}

}  // namespace zephrin
