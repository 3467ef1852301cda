/*
 * Checks road settings and turns them into JSON and back. One table of names and member pointers,
 * kFields, drives the finiteness check, the writer and the reader, so a field left out of it would
 * be neither checked there nor saved nor loaded. FromJson starts from the defaults and overwrites
 * what it finds without applying the range rules; those are in Validate.
 */
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/BoundedJson.h"
#include "world/roads/RoadPlanner.h"

namespace zephrin {
namespace {

using Settings = RoadPlanner::Settings;
using Field = std::pair<const char*, double Settings::*>;

// Declaration order; it fixes the JSON text.
constexpr std::array<Field, 19> kFields{{
    {"highway", &Settings::highway},
    {"country", &Settings::country},
    {"mountain", &Settings::mountain},
    {"serpentine", &Settings::serpentine},
    {"characterLength", &Settings::characterLength},
    {"variety", &Settings::variety},
    {"intensity", &Settings::intensity},
    {"minimumRadius", &Settings::minimumRadius},
    {"maximumGrade", &Settings::maximumGrade},
    {"transitionLength", &Settings::transitionLength},
    {"clearance", &Settings::clearance},
    {"historyLength", &Settings::historyLength},
    {"protectedHalfWidth", &Settings::protectedHalfWidth},
    {"edgeGap", &Settings::edgeGap},
    {"longWaves", &Settings::longWaves},
    {"mediumWaves", &Settings::mediumWaves},
    {"shortWaves", &Settings::shortWaves},
    {"unevenness", &Settings::unevenness},
    {"crossfallDegrees", &Settings::crossfallDegrees},
}};

constexpr const char* kNotFinite = "Natural road settings must be finite and nonnegative.";
constexpr const char* kUnsafe =
    "Natural road settings exceed safe ranges. Check radius, clearance, weights and surface amplitudes.";
constexpr const char* kProtected =
    "Natural road protected width/gap exceeds its supported range or remembered history.";

bool AllFiniteAndNonnegative(const Settings& s) {
    return std::all_of(kFields.begin(), kFields.end(), [&](const Field& field) {
        double value = s.*field.second;
        return std::isfinite(value) && value >= 0;
    });
}

bool Within(double value, double low, double high) {
    return value >= low && value <= high;
}

bool WithinSafeRanges(const Settings& s) {
    // A single weight may be 0 as long as the four together are above 0.
    return s.highway + s.country + s.mountain + s.serpentine > 0 && Within(s.characterLength, 100, 20000) &&
           s.variety <= 1 && s.intensity <= 1 && Within(s.minimumRadius, 15, 2000) && s.maximumGrade <= 0.2 &&
           Within(s.transitionLength, 10, 1000) && s.clearance >= 4 &&
           Within(s.historyLength, 2000, 100000) && s.longWaves <= 0.5 && s.mediumWaves <= 0.12 &&
           s.shortWaves <= 0.025 && s.unevenness <= 1 && s.crossfallDegrees <= 2;
}

bool ProtectedWidthFits(const Settings& s) {
    // The same formula as ProtectRadius(). The defaults give max(24, 2 * 22 + 2) = 46, which needs
    // 184 m of history; the widest corridor, 2 * 500 + 100 = 1100, needs 4400 m, more than the
    // 2000 m minimum in WithinSafeRanges. Clearance has no upper limit of its own and is bounded
    // only here.
    double protectRadius = std::max(s.clearance, 2 * s.protectedHalfWidth + s.edgeGap);
    return s.protectedHalfWidth <= 500 && s.edgeGap <= 100 && s.historyLength >= 4 * protectRadius;
}

void ReadField(const nlohmann::ordered_json& object, const Field& field, Settings& out) {
    auto found = object.find(field.first);
    if (found == object.end()) {
        return;
    }
    if (!found->is_number()) {
        // out still holds the default at this point, because FromJson passes in a fresh record and
        // each name occurs once in kFields.
        engine::Log::Error(
            engine::Format("RoadPlanner.Settings.FromJson: \"{0}\" is not a number; the default {1} is kept.",
                           field.first, out.*field.second));
        return;
    }
    out.*field.second = found->get<double>();
}

}  // namespace

void RoadPlanner::Validate(const Settings& settings) {
    // This test has to come first: the later rules give variety, intensity, maximumGrade and
    // others only an upper limit, so a negative value would pass them.
    if (!AllFiniteAndNonnegative(settings)) {
        throw std::invalid_argument(kNotFinite);
    }
    if (!WithinSafeRanges(settings)) {
        throw std::invalid_argument(kUnsafe);
    }
    if (!ProtectedWidthFits(settings)) {
        throw std::invalid_argument(kProtected);
    }
}

std::string RoadPlanner::Settings::ToJson() const {
    // ordered_json keeps the insertion order, where the plain json type would sort the keys by
    // name. dump writes a non-finite number as null, which ReadField then reports as not a number.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const Field& field : kFields) {
        object[field.first] = this->*field.second;
    }
    return object.dump();
}

RoadPlanner::Settings RoadPlanner::Settings::FromJson(std::string_view text) {
    Settings result;
    std::string notJson;
    const std::optional<nlohmann::ordered_json> root = engine::BoundedJson::ParseOrderedWithin(
        text, "road settings", engine::JsonFileKind::PackagedTable, "RoadPlanner.Settings.FromJson", notJson);
    // A failed parse is replaced by a null value, which fails is_object() just like a valid text
    // whose root is an array, so one branch handles both.
    const nlohmann::ordered_json none;
    const nlohmann::ordered_json& parsed = root ? *root : none;
    if (!parsed.is_object()) {
        engine::Log::Error(
            "RoadPlanner.Settings.FromJson: the text is not a JSON object; the defaults are used.");
        return result;
    }
    for (const Field& field : kFields) {
        ReadField(parsed, field, result);
    }
    return result;
}

}  // namespace zephrin
