#pragma once

#include "data/gamedata/GameDataRecord.h"

#include <string>
#include <vector>

namespace zephrin::GameDataJson {

// Catalogue values: numbers, texts, vectors as arrays of numbers, lists as arrays. Each reader
// returns false, leaving `out` as it was, when the value has another form.

bool Read(const nlohmann::ordered_json& j, int32_t& out);
bool Read(const nlohmann::ordered_json& j, float& out);
bool Read(const nlohmann::ordered_json& j, bool& out);
bool Read(const nlohmann::ordered_json& j, std::string& out);
bool Read(const nlohmann::ordered_json& j, engine::Vector2& out);
bool Read(const nlohmann::ordered_json& j, engine::Vector3& out);
bool Read(const nlohmann::ordered_json& j, engine::Color& out);

template <typename T>
bool Read(const nlohmann::ordered_json& j, std::vector<T>& out) {
    if (!j.is_array()) return false;
    std::vector<T> list;
    list.reserve(j.size());
    for (const auto& element : j) {
        T value{};
        if (!Read(element, value)) return false;
        list.push_back(std::move(value));
    }
    out = std::move(list);
    return true;
}

/// A reference in the data: an item key (text), or the item written inline as an object.
/// "" and "null" mean no record.
bool IsNoReference(const nlohmann::ordered_json& j);

}  // namespace zephrin::GameDataJson
