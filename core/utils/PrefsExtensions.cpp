/*
 * Adds doubles, 64-bit integers and booleans to PlayerPrefs, keeping the first two as text and
 * booleans as the integers 1 and 0. Each setter also calls Save, so callers need no save of their
 * own, but a run of many writes pays for one save per value.
 */
#include "core/utils/PrefsExtensions.h"

#include <charconv>

namespace zephrin {

namespace {

template <typename Number>
Number ParseNumber(const std::string& text) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits the type: "12abc" stops early and gives 0, as does
    // empty or out-of-range text.
    return error == std::errc{} && end == text.data() + text.size() ? value : Number{};
}

void SetAndSave(std::string_view key, std::string_view text) {
    engine::PlayerPrefs::SetString(key, text);
    engine::PlayerPrefs::Save();
}

}  // namespace

int32_t PrefsExtensions::GetInt(std::string_view key, int32_t defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue);
}

void PrefsExtensions::SetInt(std::string_view key, int32_t value) {
    engine::PlayerPrefs::SetInt(key, value);
    engine::PlayerPrefs::Save();
}

double PrefsExtensions::GetDouble(std::string_view key) {
    return ParseNumber<double>(engine::PlayerPrefs::GetString(key));
}

void PrefsExtensions::SetDouble(std::string_view key, double value) { SetAndSave(key, engine::ToText(value)); }

int64_t PrefsExtensions::GetLong(std::string_view key) {
    // A text such as "12.5" gives 0 here, since integer parsing stops at the point.
    return ParseNumber<int64_t>(engine::PlayerPrefs::GetString(key));
}

void PrefsExtensions::SetLong(std::string_view key, int64_t value) { SetAndSave(key, engine::ToText(value)); }

bool PrefsExtensions::GetBool(std::string_view key, bool defaultValue) {
    // The default travels as 1 or 0, and any stored integer other than 0 reads as true.
    return engine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) != 0;
}

void PrefsExtensions::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

std::string PrefsExtensions::GetString(std::string_view key, std::string_view defaultValue) {
    return engine::PlayerPrefs::GetString(key, defaultValue);
}

void PrefsExtensions::SetString(std::string_view key, std::string_view value) { SetAndSave(key, value); }

}  // namespace zephrin
