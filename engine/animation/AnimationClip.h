#pragma once

// Animation clips: named float curves laid over a clip's normalised time 0..1 (0 its start, 1 its
// end), sampled at any normalised time after the clip's wrap mode: a looping clip takes the fraction
// (1.25 reads as 0.25), a clamped one holds its ends. A colour is four curves "<name>.r", ".g", ".b"
// and ".a". The Animator component plays one clip at a speed and hands the sampled values to the
// properties bound to it (a light's intensity, a material's colour).

#include "engine/curve/AnimationCurve.h"
#include "engine/math/Color.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class WrapMode { Loop, Clamp };

class AnimationClip {
public:
    std::string name;
    /// Seconds one pass takes at speed 1.
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Loop;

    /// Sets (or replaces) the property's curve; its key times are normalised times.
    void SetCurve(std::string property, AnimationCurve curve);
    /// Sets the four channel curves of a colour property.
    void SetColorCurves(std::string_view property, AnimationCurve r, AnimationCurve g, AnimationCurve b,
                        AnimationCurve a);
    const AnimationCurve* GetCurve(std::string_view property) const;
    bool HasCurve(std::string_view property) const { return GetCurve(property) != nullptr; }
    /// True when at least the red, green and blue curves of the colour exist.
    bool HasColor(std::string_view property) const;
    /// Every curve's property name, sorted.
    std::vector<std::string> propertyNames() const;

    /// The time the curves are read at, after the wrap mode: in [0, 1) for Loop, [0, 1] for Clamp.
    float WrapTime(float normalizedTime) const;
    /// The property's value at the normalised time; nothing when the clip has no such curve.
    std::optional<float> Evaluate(std::string_view property, float normalizedTime) const;
    /// The colour at the normalised time (alpha 1 without an alpha curve); nothing without its
    /// red, green and blue curves.
    std::optional<Color> EvaluateColor(std::string_view property, float normalizedTime) const;

    /// A clip from its JSON form:
    ///   {"name": "...", "length": 24, "wrapMode": "Loop" | "Clamp",
    ///    "timeSpan": 28, "interpolation": "smooth" | "linear",
    ///    "curves": {"prop": [[time, value], ...]}, "colors": {"prop": [[time, r, g, b, a], ...]}}
    /// Key times are divided by `timeSpan` (default 1), so an asset can be written in its own unit
    /// (hours of a day). "smooth" keys pass through their points with smooth tangents, "linear" ones
    /// join them by straight lines. Errors are logged as "<context>: ..." and give nothing.
    static std::optional<AnimationClip> FromJson(const nlohmann::json& json, std::string_view context);
    /// Loads and parses a packaged clip resource (path without extension).
    static std::optional<AnimationClip> Load(std::string_view resourcePath);

private:
    std::map<std::string, AnimationCurve, std::less<>> curves_;
};

}  // namespace engine
