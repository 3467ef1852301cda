/*
 * Overlays a JSON text on records that already hold their code defaults. FromText hands each
 * record to ReadRecord, which starts a SettingsReader on the matching member; the record's
 * VisitFields then calls the reader for its fields, and nested records start further readers with
 * a longer path. Other values go through the ReadValue overloads, which write their output only
 * after the whole value has passed, so a bad value costs just its own field.
 */
#include "data/settings_records/StatesSettings.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/Json.h"

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace zephrin {

namespace {

using Json = nlohmann::json;

// The int only fills the visitor's place. With a declared return type such as void, the body of
// VisitFields is not instantiated by this test, so it does not matter that an int can't be called.
template <typename T>
concept SettingsRecord = requires(T& t, int& v) { t.VisitFields(v); };

bool ReadNumber(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double value = j.get<double>();
    // The range is tested on the double, before narrowing: 1e39 is finite as a double but above
    // the float limit of about 3.4e38, so it is refused.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

bool ReadValue(const Json& j, float& out) { return ReadNumber(j, out); }
bool ReadValue(const Json& j, int& out) {
    // 3.0 is refused because it parses as a floating-point number. An unsigned value above the
    // int64_t range wraps when read as int64_t: 18446744073709551615 reads as -1 and passes the
    // first two range tests, and the unsigned test stops it.
    if (!j.is_number_integer() || j.get<int64_t>() < std::numeric_limits<int>::min() ||
        j.get<int64_t>() > std::numeric_limits<int>::max() ||
        (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))) {
        return false;
    }
    out = j.get<int>();
    return true;
}
bool ReadValue(const Json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}
bool ReadValue(const Json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}
bool ReadValue(const Json& j, Vector2& out) {
    float x = 0, y = 0;
    // The size test comes before the indexing, and the locals keep [1, "a"] from changing half of
    // the output.
    if (!j.is_array() || j.size() != 2 || !ReadNumber(j[0], x) || !ReadNumber(j[1], y)) return false;
    out = Vector2(x, y);
    return true;
}
bool ReadValue(const Json& j, Vector3& out) {
    float x = 0, y = 0, z = 0;
    if (!j.is_array() || j.size() != 3 || !ReadNumber(j[0], x) || !ReadNumber(j[1], y) || !ReadNumber(j[2], z)) {
        return false;
    }
    out = Vector3(x, y, z);
    return true;
}
bool ReadValue(const Json& j, Vector2Int& out) {
    int x = 0, y = 0;
    if (!j.is_array() || j.size() != 2 || !ReadValue(j[0], x) || !ReadValue(j[1], y)) return false;
    out = Vector2Int(x, y);
    return true;
}
/// A curve is an array of keys, each [time, value] or [time, value, inTangent, outTangent].
bool ReadValue(const Json& j, AnimationCurve& out) {
    if (!j.is_array()) return false;
    std::vector<engine::Keyframe> keys;
    for (const auto& key : j) {
        // Zeroed for each key, so a two-number key such as [0.5, 2] gets 0 for both tangents.
        float f[4] = {};
        if (!key.is_array() || (key.size() != 2 && key.size() != 4)) return false;
        for (size_t i = 0; i < key.size(); ++i) {
            if (!ReadNumber(key[i], f[i])) return false;
        }
        keys.emplace_back(f[0], f[1], f[2], f[3]);
    }
    out = AnimationCurve(std::move(keys));
    return true;
}
bool ReadValue(const Json& j, ClipList& out) {
    if (!j.is_array()) return false;
    ClipList list;
    for (const auto& e : j) {
        if (!e.is_string()) return false;
        list.push_back(e.get<std::string>());
    }
    out = std::move(list);
    return true;
}

/// Reads the visited fields of one record from its JSON object.
struct SettingsReader {
    const Json& object;
    std::string path;
    std::string_view asset;

    void Wrong(const char* field) const {
        engine::Log::Error(engine::Format("StatesSettings.Load: {0}: {1}{2} has the wrong type; the default is kept",
                                          asset, path, field));
    }
    template <typename T>
    void operator()(const char* field, T& value) {
        const auto it = object.find(field);
        if (it == object.end()) return;
        // Settled at compile time: a record recurses, while another type must have a ReadValue
        // overload or the build fails.
        if constexpr (SettingsRecord<T>) {
            if (!it->is_object()) return Wrong(field);
            // The path grows with the depth: under "CarSettings." a record field "low" gives
            // "CarSettings.low.", and a bad maxSegments in it is logged as
            // "CarSettings.low.maxSegments".
            Read(*it, value, path + field + ".", asset);
        } else {
            if (!ReadValue(*it, value)) Wrong(field);
        }
    }
    template <typename T>
    void operator()(const char* field, std::optional<T>& value) {
        const auto it = object.find(field);
        if (it == object.end()) return;
        // An explicit null empties the optional, unlike a missing member, which leaves the default
        // in place.
        if (it->is_null()) return value.reset();
        if (!it->is_object()) return Wrong(field);
        // An empty optional gets a default record first, so fields the JSON leaves out still have
        // their code values.
        if (!value) value.emplace();
        Read(*it, *value, path + field + ".", asset);
    }
    template <typename T>
    void operator()(const char* field, std::vector<T>& value) requires SettingsRecord<T> {
        const auto it = object.find(field);
        if (it == object.end()) return;
        if (!it->is_array()) return Wrong(field);
        std::vector<T> list(it->size());
        for (size_t i = 0; i < list.size(); ++i) {
            // An element that is not an object drops the whole new list and keeps the old one; a
            // bad field inside an element only leaves that field at its default. Elements start
            // from a default record, not from the old list's entry.
            if (!(*it)[i].is_object()) return Wrong(field);
            Read((*it)[i], list[i], path + field + "[" + std::to_string(i) + "].", asset);
        }
        value = std::move(list);
    }

    template <typename T>
    static void Read(const Json& j, T& record, std::string path, std::string_view asset) {
        // A named variable is needed, as VisitFields takes its visitor by non-const reference.
        SettingsReader reader{j, std::move(path), asset};
        record.VisitFields(reader);
    }
};

template <typename T>
void ReadRecord(const Json& root, const char* name, T& record, std::string_view asset) {
    const auto it = root.find(name);
    if (it == root.end()) return;
    if (!it->is_object()) {
        engine::Log::Error(engine::Format("StatesSettings.Load: {0}: {1} is not an object; the defaults are kept", asset,
                                          name));
        return;
    }
    SettingsReader::Read(*it, record, std::string(name) + ".", asset);
}

}  // namespace

StatesSettings StatesSettings::Load(std::string_view resourcePath) {
    const engine::FileText read = engine::BoundedJson::LoadResourceText(resourcePath, "StatesSettings.Load");
    if (!read.text) {
        if (read.failure == engine::FileText::Failure::Missing) {
            engine::Log::Error(
                engine::Format("StatesSettings.Load: {0} not found; the defaults are used", resourcePath));
        }
        return {};
    }
    return FromText(*read.text, resourcePath);
}

StatesSettings StatesSettings::FromText(std::string_view text, std::string_view assetName) {
    StatesSettings settings;
    const auto root = engine::Json::Parse(text, assetName, "StatesSettings.Load");
    if (!root || !root->is_object()) {
        if (root) engine::Log::Error(engine::Format("StatesSettings.Load: {0} is not an object", assetName));
        return settings;
    }
    // The pointers can be dereferenced because the member initialisers have just made fresh
    // records, which no earlier load shares.
    ReadRecord(*root, "MenuSettings", *settings.MenuSettings, assetName);
    ReadRecord(*root, "RaceSettings", *settings.RaceSettings, assetName);
    ReadRecord(*root, "CarSettings", *settings.CarSettings, assetName);
    ReadRecord(*root, "EventSettings", *settings.EventSettings, assetName);
    ReadRecord(*root, "TutorialSettings", *settings.TutorialSettings, assetName);
    return settings;
}

}  // namespace zephrin
