/*
 * Turns a JSON clip into named curves and samples them at a normalised time. Load reads and parses
 * the text, and FromJson checks the header first, because its time span and interpolation decide
 * how ParseRows builds the curves. A colour is stored as separate channel curves in the same map
 * as the plain ones, so both kinds share one lookup and one name space. Sampling finds the curve,
 * then passes the time through WrapTime before evaluating it.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/Json.h"
#include "engine/storage/JsonField.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace engine {
namespace {

// In the order of the colour's channel indices. Each suffix must stay a dot and one letter, since
// EvaluateColor swaps only the last character of a name.
constexpr const char* kChannelSuffixes[4] = {".r", ".g", ".b", ".a"};

std::string ChannelName(std::string_view property, int channel) {
    return std::string(property) + kChannelSuffixes[channel];
}

bool IsFiniteNumber(const nlohmann::json& value) {
    // The type test must come first: get<double> throws on a value such as a string.
    return value.is_number() && std::isfinite(value.get<double>());
}

// Straight segments: each key leaves and enters with the slope of the segment on that side.
void MakeLinear(std::vector<Keyframe>& keys) {
    // Needs keys in rising time order with no two times equal, or the slope would divide by zero.
    // Keys (0, 1) and (0.5, 3) give a slope of 2 / 0.5 = 4 on both facing sides. The first key's
    // inTangent and the last key's outTangent stay as they were.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i + 1 < keys.size()) {
            const float slope = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
            keys[i].outTangent = slope;
            keys[i + 1].inTangent = slope;
        }
    }
}

struct ParseSettings {
    // A view, so the text behind it must outlive the parse.
    std::string_view context;
    float timeSpan = 1.0f;
    bool linear = false;
};

// One curve per column after the time column; nothing when a row is not `columns` finite numbers.
std::optional<std::vector<AnimationCurve>> ParseRows(const nlohmann::json& rows, std::size_t columns,
                                                     std::string_view property,
                                                     const ParseSettings& settings) {
    if (!rows.is_array() || rows.empty()) {
        Log::Error(std::string(settings.context) + ": \"" + std::string(property) + "\" has no keys");
        return std::nullopt;
    }
    // Column 0 is the time, so five columns give four lists, one for each channel.
    std::vector<std::vector<Keyframe>> keys(columns - 1);
    for (const nlohmann::json& row : rows) {
        bool valid = row.is_array() && row.size() == columns;
        for (std::size_t c = 0; valid && c < columns; ++c) {
            valid = IsFiniteNumber(row[c]);
        }
        if (!valid) {
            Log::Error(std::string(settings.context) + ": a key of \"" + std::string(property) +
                       "\" is not " + std::to_string(columns) + " numbers");
            return std::nullopt;
        }
        // With a timeSpan of 24, a key written at 6 lands at 0.25. ReadPositive has already ruled
        // out a zero span.
        const float time = row[0].get<float>() / settings.timeSpan;
        for (std::size_t c = 1; c < columns; ++c) {
            keys[c - 1].emplace_back(time, row[c].get<float>());
        }
    }
    std::vector<AnimationCurve> curves;
    for (std::vector<Keyframe>& channel : keys) {
        AnimationCurve curve(channel);
        // A curve holding fewer keys than it was given is taken to mean that two of them share a
        // time. Checking this here also keeps zero time steps out of MakeLinear.
        if (curve.length() != static_cast<int>(channel.size())) {
            Log::Error(std::string(settings.context) + ": \"" + std::string(property) +
                       "\" has two keys at one time");
            return std::nullopt;
        }
        if (settings.linear) {
            // The keys come from the curve, not from the rows as written, because MakeLinear
            // depends on their order. The curve is then rebuilt to take up the new tangents.
            std::vector<Keyframe> sorted = curve.keys();
            MakeLinear(sorted);
            curve = AnimationCurve(sorted);
        } else {
            curve.SmoothTangents();
        }
        curves.push_back(std::move(curve));
    }
    return curves;
}

/// The text field `name`, or `fallback` when missing; nothing, logged, when it is not a text.
std::optional<std::string> ReadWord(const nlohmann::json& json, const char* name, const char* fallback,
                                    const std::string& context) {
    const JsonField field = JsonField(json, context)[name];
    if (!field.Exists()) {
        return fallback;
    }
    std::optional<std::string> word = field.Peek<std::string>();
    if (!word) {
        Log::Error(context + ": " + field.Mismatch("a text"));
    }
    return word;
}

/// The number field `name` (1 when missing); nothing unless it is a positive float.
std::optional<float> ReadPositive(const nlohmann::json& json, const char* name, const std::string& context) {
    const JsonField field = JsonField(json, context)[name];
    const std::optional<float> value = field.Exists() ? field.Peek<float>() : std::optional(1.0f);
    // Zero, negative numbers and NaN all fail this comparison. Nothing is logged for them here;
    // ParseHeader reports the field.
    return value && *value > 0.0f ? value : std::nullopt;
}

// Fills the clip and the settings as it goes, so on false both may be half set and the caller must
// drop them. The reason has been logged by then.
bool ParseHeader(const nlohmann::json& json, AnimationClip& clip, ParseSettings& settings) {
    const std::string context(settings.context);
    // A name that is not a text only costs the clip its name.
    clip.name = JsonField(json, context).Get("name", "");
    const std::optional<float> length = ReadPositive(json, "length", context);
    if (!length) {
        Log::Error(context + ": length must be a positive number of seconds");
        return false;
    }
    clip.length = *length;
    const std::optional<std::string> wrap = ReadWord(json, "wrapMode", "Loop", context);
    if (!wrap) {
        return false;
    }
    if (*wrap != "Loop" && *wrap != "Clamp") {
        Log::Error(context + ": unknown wrapMode \"" + *wrap + "\"");
        return false;
    }
    clip.wrapMode = *wrap == "Loop" ? WrapMode::Loop : WrapMode::Clamp;
    const std::optional<float> span = ReadPositive(json, "timeSpan", context);
    if (!span) {
        Log::Error(context + ": timeSpan must be a positive number");
        return false;
    }
    settings.timeSpan = *span;
    const std::optional<std::string> interpolation = ReadWord(json, "interpolation", "smooth", context);
    if (!interpolation) {
        return false;
    }
    if (*interpolation != "smooth" && *interpolation != "linear") {
        Log::Error(context + ": unknown interpolation \"" + *interpolation + "\"");
        return false;
    }
    settings.linear = *interpolation == "linear";
    return true;
}

}  // namespace

void AnimationClip::SetCurve(std::string property, AnimationCurve curve) {
    // Replacing a curve assigns into the existing entry, so a pointer from an earlier GetCurve
    // then sees the new curve.
    curves_.insert_or_assign(std::move(property), std::move(curve));
}

void AnimationClip::SetColorCurves(std::string_view property, AnimationCurve r, AnimationCurve g,
                                   AnimationCurve b, AnimationCurve a) {
    SetCurve(ChannelName(property, 0), std::move(r));
    SetCurve(ChannelName(property, 1), std::move(g));
    SetCurve(ChannelName(property, 2), std::move(b));
    SetCurve(ChannelName(property, 3), std::move(a));
}

const AnimationCurve* AnimationClip::GetCurve(std::string_view property) const {
    // The map's std::less<> lets a string_view be looked up without building a string. The pointer
    // returned belongs to the clip and stays valid while other curves are added.
    const auto found = curves_.find(property);
    return found == curves_.end() ? nullptr : &found->second;
}

bool AnimationClip::HasColor(std::string_view property) const {
    // Stops before alpha, which EvaluateColor can do without.
    for (int channel = 0; channel < 3; ++channel) {
        if (!HasCurve(ChannelName(property, channel))) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> AnimationClip::propertyNames() const {
    std::vector<std::string> names;
    names.reserve(curves_.size());
    for (const auto& entry : curves_) {
        names.push_back(entry.first);
    }
    return names;
}

float AnimationClip::WrapTime(float normalizedTime) const {
    // NaN and both infinities read as the start, in either wrap mode, so neither branch below has
    // to deal with them.
    if (!std::isfinite(normalizedTime)) {
        return 0.0f;
    }
    if (wrapMode == WrapMode::Clamp) {
        return Mathf::Clamp01(normalizedTime);
    }
    // floor rounds down, so negative times wrap forwards: -0.25 - (-1) = 0.75. A tiny negative
    // such as -1e-9 gives 1 in float, the case caught below.
    const float fraction = normalizedTime - std::floor(normalizedTime);
    // A fraction a hair below 1 can round up to 1; that is the start of the next pass.
    return fraction >= 1.0f ? 0.0f : fraction;
}

std::optional<float> AnimationClip::Evaluate(std::string_view property, float normalizedTime) const {
    const AnimationCurve* curve = GetCurve(property);
    if (curve == nullptr) {
        return std::nullopt;
    }
    return curve->Evaluate(WrapTime(normalizedTime));
}

std::optional<Color> AnimationClip::EvaluateColor(std::string_view property, float normalizedTime) const {
    // One name written over per channel: the animator reads several colours every frame.
    std::string name = ChannelName(property, 0);
    const AnimationCurve* curves[4] = {};
    for (int channel = 0; channel < 4; ++channel) {
        // Index 1 is the letter after the dot, so "tint.r" becomes "tint.g" without a new string.
        name.back() = kChannelSuffixes[channel][1];
        curves[channel] = GetCurve(name);
        // A missing alpha curve is let through as null and becomes 1 further down; a missing red,
        // green or blue ends the read.
        if (curves[channel] == nullptr && channel < 3) {
            return std::nullopt;
        }
    }
    const float time = WrapTime(normalizedTime);
    Color color;
    for (int channel = 0; channel < 4; ++channel) {
        color[channel] = curves[channel] != nullptr ? curves[channel]->Evaluate(time) : 1.0f;
    }
    return color;
}

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json, std::string_view context) {
    if (!json.is_object()) {
        Log::Error(std::string(context) + ": a clip must be a JSON object");
        return std::nullopt;
    }
    AnimationClip clip;
    ParseSettings settings{context};
    if (!ParseHeader(json, clip, settings)) {
        return std::nullopt;
    }
    // The number is the row width: time and value, or time and four channels. Colours come second,
    // so a colour "tint" replaces a plain curve named "tint.r".
    for (const auto& [section, columns] :
         {std::pair{"curves", std::size_t{2}}, std::pair{"colors", std::size_t{5}}}) {
        const auto found = json.find(section);
        if (found == json.end()) {
            continue;
        }
        if (!found->is_object()) {
            Log::Error(std::string(context) + ": \"" + section + "\" must be an object of properties");
            return std::nullopt;
        }
        for (const auto& [property, rows] : found->items()) {
            std::optional<std::vector<AnimationCurve>> curves = ParseRows(rows, columns, property, settings);
            // One bad property discards the whole clip, including the curves already set.
            if (!curves) {
                return std::nullopt;
            }
            // Two columns leave a single curve in the list; five leave exactly the four that are
            // indexed below.
            if (columns == 2) {
                clip.SetCurve(property, std::move(curves->front()));
            } else {
                std::vector<AnimationCurve>& c = *curves;
                clip.SetColorCurves(property, std::move(c[0]), std::move(c[1]), std::move(c[2]),
                                    std::move(c[3]));
            }
        }
    }
    return clip;
}

std::optional<AnimationClip> AnimationClip::Load(std::string_view resourcePath) {
    const std::string context = "AnimationClip.Load: " + std::string(resourcePath);
    const FileText read = BoundedJson::LoadResourceText(resourcePath, context);
    if (!read.text) {
        // Only a missing resource is logged here; other read failures return nothing without a
        // line from this method.
        if (read.failure == FileText::Failure::Missing) {
            Log::Error(context + ": no such resource");
        }
        return std::nullopt;
    }
    const std::optional<nlohmann::json> json = Json::Parse(*read.text, resourcePath, context);
    if (!json) {
        return std::nullopt;
    }
    return FromJson(*json, context);
}

}  // namespace engine
