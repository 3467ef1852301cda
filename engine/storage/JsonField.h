#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// One field of a parsed JSON value, read without ever throwing. A field of the wrong type (or a
/// number out of the range of the type asked for) gives the default and logs
/// "<context>: "<path>" is <what it is>, not <what was asked>; the default is used", where the path
/// names the field from the root ("cars[2].name"). A missing field gives the default silently;
/// Exists() tells it apart.
class JsonField {
public:
    /// The root of a parsed file; `context` starts every log line (such as "PlayerPrefs.Load").
    JsonField(const nlohmann::json& root, std::string_view context);

    /// The member; a missing one (or any member of a non-object) reads as missing.
    JsonField operator[](std::string_view key) const;
    /// The element; a missing one (or any element of a non-list) reads as missing.
    JsonField operator[](std::size_t index) const;

    bool Exists() const { return value_ != nullptr; }
    bool IsObject() const { return value_ != nullptr && value_->is_object(); }
    bool IsArray() const { return value_ != nullptr && value_->is_array(); }
    const std::string& path() const { return path_; }
    /// The value itself; nullptr when missing.
    const nlohmann::json* raw() const { return value_; }

    /// The value as T (bool, int32_t, int64_t, uint32_t, float, double, std::string): nothing when
    /// missing (silently) or of the wrong type (logged). Floats and doubles must be finite.
    template <typename T>
    std::optional<T> Read() const;
    /// As Read, but a value of the wrong type is not logged: for readers that refuse the whole
    /// file with their own words (see Mismatch).
    template <typename T>
    std::optional<T> Peek() const;
    template <typename T>
    T As(T defaultValue) const {
        std::optional<T> value = Read<T>();
        return value ? std::move(*value) : std::move(defaultValue);
    }
    /// The member's value as T, or the default.
    template <typename T>
    T Get(std::string_view key, T defaultValue) const {
        return (*this)[key].As<T>(std::move(defaultValue));
    }
    std::string Get(std::string_view key, const char* defaultValue) const {
        return Get<std::string>(key, defaultValue);
    }

    /// The elements of a list; empty (logged unless missing) for anything else.
    std::vector<JsonField> Elements() const;
    /// The members of an object as (key, field); empty (logged unless missing) for anything else.
    std::vector<std::pair<std::string, JsonField>> Members() const;

    /// ""<path>" is <what it is>, not <expected>", for a reader's own log line.
    std::string Mismatch(std::string_view expected) const;
    /// Logs Mismatch with "; the default is used"; for checks the typed reads cannot make.
    void Complain(std::string_view expected) const;

private:
    JsonField(const nlohmann::json* value, std::string context, std::string path);

    const nlohmann::json* value_;
    std::string context_;
    std::string path_;
};

}  // namespace engine
