#pragma once

#include "engine/log/Format.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephrin {

/// Typed reads and writes of plain preferences. Every setter saves the store right after the
/// write; every getter gives its default when the entry is missing or unreadable. Doubles and
/// 64-bit integers are kept as their invariant text, booleans as 0 or 1.
class PrefsExtensions {
public:
    static bool HasKey(std::string_view key) { return engine::PlayerPrefs::Has(key); }
    static int32_t GetInt(std::string_view key, int32_t defaultValue);
    static void SetInt(std::string_view key, int32_t value);
    static double GetDouble(std::string_view key);
    static void SetDouble(std::string_view key, double value);
    static int64_t GetLong(std::string_view key);
    static void SetLong(std::string_view key, int64_t value);
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    static bool Save() { return engine::PlayerPrefs::Save(); }

    /// Stores the record's JSON text (through its to_json), then saves.
    template <typename T>
    static void SetObject(std::string_view key, const T& value) {
        SetString(key, nlohmann::json(value).dump());
    }
    /// The record read from the key's JSON text; the default record when the key is missing,
    /// empty or its text does not read as a T.
    template <typename T>
    static T GetObject(std::string_view key) {
        std::string text = engine::PlayerPrefs::GetString(key);
        if (text.empty()) {
            return T{};
        }
        std::string problem;
        const std::optional<nlohmann::json> json = engine::BoundedJson::Parse(
            text, engine::BoundedJson::LimitsOf(engine::JsonFileKind::PlayerFile), problem);
        if (!json) {
            return T{};
        }
        try {
            return json->get<T>();  // the record's own from_json may throw on a wrong shape
        } catch (const std::exception&) {
            return T{};
        }
    }
    /// GetObject, or a freshly made T.
    template <typename T>
    static T GetOrCreateObject(std::string_view key) {
        return GetObject<T>(key);
    }
};

}  // namespace zephrin
