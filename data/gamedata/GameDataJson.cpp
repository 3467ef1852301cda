/*
 * Converts catalogue JSON values into C++ values, refusing those of the wrong kind or out of
 * range. The vector and colour readers go through `ReadFloats`, which applies the float reader to
 * each component.
 */
#include "data/gamedata/GameDataJson.h"

#include <cmath>
#include <limits>

namespace zephrin::GameDataJson {

namespace {

bool ReadFloats(const nlohmann::ordered_json& j, float* out, size_t count) {
    if (!j.is_array() || j.size() != count) return false;
    // Scratch space for up to four components, so `count` must not exceed 4. A bad third element
    // then leaves `out` untouched instead of half written.
    float values[4] = {};
    for (size_t i = 0; i < count; ++i) {
        if (!Read(j[i], values[i])) return false;
    }
    std::copy(values, values + count, out);
    return true;
}

}  // namespace

bool Read(const nlohmann::ordered_json& j, int32_t& out) {
    // A number written as 5.0 is a float in JSON terms and is refused here.
    if (!j.is_number_integer()) return false;
    const auto value = j.get<int64_t>();
    // Tested on the unsigned value, since the signed conversion wraps: 18446744073709551615 would
    // turn into -1 and pass the range test below.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool Read(const nlohmann::ordered_json& j, float& out) {
    // Whole numbers are accepted too, so 5 reads as 5.0.
    if (!j.is_number()) return false;
    const double value = j.get<double>();
    // Checked while still a double: 1e39 is finite there but exceeds the float range.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

bool Read(const nlohmann::ordered_json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

bool Read(const nlohmann::ordered_json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

bool Read(const nlohmann::ordered_json& j, engine::Vector2& out) {
    float f[2];
    if (!ReadFloats(j, f, 2)) return false;
    out = engine::Vector2(f[0], f[1]);
    return true;
}

bool Read(const nlohmann::ordered_json& j, engine::Vector3& out) {
    float f[3];
    if (!ReadFloats(j, f, 3)) return false;
    out = engine::Vector3(f[0], f[1], f[2]);
    return true;
}

bool Read(const nlohmann::ordered_json& j, engine::Color& out) {
    float f[4];
    if (!ReadFloats(j, f, 4)) return false;
    out = engine::Color(f[0], f[1], f[2], f[3]);
    return true;
}

bool IsNoReference(const nlohmann::ordered_json& j) {
    // A JSON null counts as no reference as well, while a number or an object does not.
    if (j.is_null()) return true;
    if (!j.is_string()) return false;
    const auto& text = j.get_ref<const std::string&>();
    return text.empty() || text == "null";
}

}  // namespace zephrin::GameDataJson
