#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace engine {

/// One key of a curve: the curve passes through (time, value) and leaves it with these slopes
/// (value units per time unit). An infinite tangent holds the left key's value up to the next key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
    friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

/// A curve of keys kept sorted by time, at most one key per time. Between two keys it is the cubic
/// Hermite segment of the left key's out-tangent and the right key's in-tangent; before the first
/// key and after the last it holds their values. An empty curve evaluates to 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; a key with a non-finite time or a time already taken is dropped (logged).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

    /// The straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// A flat curve of value from timeStart to timeEnd.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    /// An S-shaped ease from (timeStart, valueStart) to (timeEnd, valueEnd), flat at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// A curve through (time, value) points with smooth tangents (see SmoothTangents).
    static AnimationCurve FromPoints(std::initializer_list<std::pair<float, float>> points);

    /// The curve's value at time.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }

    /// Inserts the key in time order and returns its index; -1 (nothing added) when a key already
    /// sits at that time or the time is not finite.
    int AddKey(Keyframe key);
    /// A flat key (both tangents 0).
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    /// Replaces the key at index and returns its new index after re-sorting. When another key sits
    /// at the new time, the moved key keeps its old time. -1 for a bad index.
    int MoveKey(int index, Keyframe key);
    /// Removes the key at index; a bad index is logged and ignored.
    void RemoveKey(int index);
    /// Sets every key's tangents to the slope between its neighbours (the one-sided slope at the
    /// ends), so the curve passes smoothly through its points.
    void SmoothTangents();

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    bool HasKeyAt(float time, int ignoredIndex) const;

    std::vector<Keyframe> keys_;
};

}  // namespace engine
