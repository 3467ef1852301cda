/*
 * Turns the JSON text of the car template database into name lists and tire curves. Each reader
 * returns either a complete value or nothing, so a bad member is logged and keeps its own default
 * while the other members still load. Load fetches the text and passes it to FromText, which walks
 * the two name lists and then a table of curve members. TireCurves finally hands the filled lists
 * on by shared pointer.
 */
#include "data/settings_records/CarTemplateDatabase.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/Json.h"

#include <cmath>
#include <limits>
#include <optional>

namespace zephrin {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kLogPrefix = "CarTemplateDatabase.Load: ";

/// A number that stays finite as a float.
std::optional<float> ReadFloat(const Json& j) {
    if (!j.is_number())
        return std::nullopt;
    const double value = j.get<double>();
    // The range is checked on the double, because converting one that is too large for a float is
    // undefined. So 1e39 is refused here, while 3e38 passes.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

// One entry that isn't a string refuses the whole list. An empty array is valid and gives an empty
// list; order and duplicates are kept.
std::optional<std::vector<std::string>> ReadNames(const Json& j) {
    if (!j.is_array())
        return std::nullopt;
    std::vector<std::string> names;
    for (const Json& e : j) {
        if (!e.is_string())
            return std::nullopt;
        names.push_back(e.get<std::string>());
    }
    return names;
}

/// One key: [time, value] or [time, value, inTangent, outTangent].
std::optional<engine::Keyframe> ReadKey(const Json& j, size_t width) {
    // The width comes from the curve's first key, so a curve that mixes two-number and four-number
    // keys is refused.
    if (!j.is_array() || j.size() != width)
        return std::nullopt;
    // The zeros stand in for the tangents of a two-number key until ReadCurve smooths them. The
    // width must not exceed 4, which ReadCurve checks before it calls this.
    float f[4] = {};
    for (size_t i = 0; i < width; ++i) {
        const auto value = ReadFloat(j[i]);
        if (!value)
            return std::nullopt;
        f[i] = *value;
    }
    return engine::Keyframe(f[0], f[1], f[2], f[3]);
}

/// A curve is a non-empty array of keys of one width: [time, value] points get smooth tangents
/// (as the cars' own tire curves do), full keys keep the tangents written.
std::optional<engine::AnimationCurve> ReadCurve(const Json& j) {
    // The emptiness test has to come before j[0], since indexing an empty constant array is
    // undefined.
    if (!j.is_array() || j.empty() || !j[0].is_array())
        return std::nullopt;
    const size_t width = j[0].size();
    if (width != 2 && width != 4)
        return std::nullopt;
    std::vector<engine::Keyframe> keys;
    for (const Json& e : j) {
        const auto key = ReadKey(e, width);
        if (!key)
            return std::nullopt;
        keys.push_back(*key);
    }
    engine::AnimationCurve curve(std::move(keys));
    if (width == 2)
        curve.SmoothTangents();
    return curve;
}

/// A list is taken whole or not at all: dropping one bad curve would shift every later index.
std::optional<std::vector<engine::AnimationCurve>> ReadCurveList(const Json& j) {
    if (!j.is_array())
        return std::nullopt;
    std::vector<engine::AnimationCurve> curves;
    for (const Json& e : j) {
        auto curve = ReadCurve(e);
        if (!curve)
            return std::nullopt;
        curves.push_back(std::move(*curve));
    }
    return curves;
}

void LogWrongType(std::string_view asset, std::string_view field) {
    engine::Log::Error(
        engine::Format("{0}{1}: {2} has the wrong type; the default is kept", kLogPrefix, asset, field));
}

}  // namespace

// The names are matched against the asset's members letter for letter, "Stifness" included, so
// respelling one here would leave its list empty without a log line. The size is fixed at 12:
// taking out a row without lowering it leaves a last entry with an empty name and a null member
// pointer.
const std::array<CarTemplateDatabase::TireCurveField, 12> CarTemplateDatabase::kTireCurveFields = {{
    {"tiresAsymptoteSlipForward", &CarTemplateDatabase::tiresAsymptoteSlipForward},
    {"tiresExtremumSlipSideways", &CarTemplateDatabase::tiresExtremumSlipSideways},
    {"tiresAsymptoteValueForward", &CarTemplateDatabase::tiresAsymptoteValueForward},
    {"tiresStifnessForward", &CarTemplateDatabase::tiresStifnessForward},
    {"tiresAsymptoteValueSideways", &CarTemplateDatabase::tiresAsymptoteValueSideways},
    {"tiresStifnessSideways", &CarTemplateDatabase::tiresStifnessSideways},
    {"tiresMassForward", &CarTemplateDatabase::tiresMassForward},
    {"tiresMassSideways", &CarTemplateDatabase::tiresMassSideways},
    {"tiresExtremumSlipForward", &CarTemplateDatabase::tiresExtremumSlipForward},
    {"tiresExtremumValueForward", &CarTemplateDatabase::tiresExtremumValueForward},
    {"tiresExtremumValueSideways", &CarTemplateDatabase::tiresExtremumValueSideways},
    {"tiresAsymptoteSlipSideways", &CarTemplateDatabase::tiresAsymptoteSlipSideways},
}};

CarTemplateDatabase CarTemplateDatabase::Load(std::string_view resourcePath) {
    const engine::FileText read =
        engine::BoundedJson::LoadResourceText(resourcePath, "CarTemplateDatabase.Load");
    // A missing asset gets its log line here; for other failures this function adds none and just
    // returns the defaults.
    if (!read.text) {
        if (read.failure == engine::FileText::Failure::Missing) {
            engine::Log::Error(
                engine::Format("{0}{1} not found; the defaults are used", kLogPrefix, resourcePath));
        }
        return {};
    }
    return FromText(*read.text, resourcePath);
}

CarTemplateDatabase CarTemplateDatabase::FromText(std::string_view text, std::string_view assetName) {
    CarTemplateDatabase database;
    const auto root = engine::Json::Parse(text, assetName, "CarTemplateDatabase.Load");
    if (!root)
        return database;
    if (!root->is_object()) {
        engine::Log::Error(
            engine::Format("{0}{1} is not an object; the defaults are used", kLogPrefix, assetName));
        return database;
    }
    // The pairs hold pointers to the lists, so although each pair is copied into the loop, the
    // assignment below writes into the database.
    for (auto [name, names] :
         {std::pair{"cars", &database.cars}, std::pair{"trafficCars", &database.trafficCars}}) {
        const auto it = root->find(name);
        if (it == root->end())
            continue;
        auto read = ReadNames(*it);
        if (read)
            *names = std::move(*read);
        else
            LogWrongType(assetName, name);
    }
    for (const TireCurveField& field : kTireCurveFields) {
        const auto it = root->find(field.name);
        // An absent member isn't an error: its list stays empty and nothing is logged.
        if (it == root->end())
            continue;
        auto read = ReadCurveList(*it);
        // The vector behind the shared pointer is filled in place and the pointer stays the same,
        // so whoever already holds it sees the new curves.
        if (read)
            *(database.*field.list) = std::move(*read);
        else
            LogWrongType(assetName, field.name);
    }
    return database;
}

// Designated initialisers must follow the order in which TireCurveLists declares its members, so a
// reordering there has to be repeated here.
TireCurveLists CarTemplateDatabase::TireCurves() const {
    return TireCurveLists{
        .tiresAsymptoteSlipForward = tiresAsymptoteSlipForward,
        .tiresExtremumSlipSideways = tiresExtremumSlipSideways,
        .tiresAsymptoteValueForward = tiresAsymptoteValueForward,
        .tiresStifnessForward = tiresStifnessForward,
        .tiresAsymptoteValueSideways = tiresAsymptoteValueSideways,
        .tiresStifnessSideways = tiresStifnessSideways,
        .tiresMassForward = tiresMassForward,
        .tiresMassSideways = tiresMassSideways,
        .tiresExtremumSlipForward = tiresExtremumSlipForward,
        .tiresExtremumValueForward = tiresExtremumValueForward,
        .tiresExtremumValueSideways = tiresExtremumValueSideways,
        .tiresAsymptoteSlipSideways = tiresAsymptoteSlipSideways,
    };
}

}  // namespace zephrin
