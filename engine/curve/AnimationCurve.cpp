/*
 * Stores keys sorted by time and interpolates between the two that surround the asked time.
 * Construction, the factories and MoveKey all insert through AddKey, which refuses non-finite and
 * duplicate times. The lookup in Evaluate and the divisions by a time span in Segment and Slope
 * rely on that strict order.
 */
#include "engine/curve/AnimationCurve.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

/// The Hermite segment from a to b at time t, a.time <= t <= b.time.
float Segment(const Keyframe& a, const Keyframe& b, float t) {
    const float span = b.time - a.time;
    // Tangents are per time unit, while the polynomial runs over s from 0 to 1, so they are scaled
    // by the span.
    const float m0 = a.outTangent * span;
    const float m1 = b.inTangent * span;
    // An infinite tangent on either side of the segment makes it a step: the left value holds
    // until the next key's time.
    if (!std::isfinite(m0) || !std::isfinite(m1))
        return a.value;
    const float s = (t - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Flat keys (0, 0) and (2, 10) at t = 0.5 give s = 0.25 and a weight of 0.15625 on b, so
    // 1.5625.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * m0 +
           (-2.0f * s3 + 3.0f * s2) * b.value + (s3 - s2) * m1;
}

float Slope(const Keyframe& a, const Keyframe& b) {
    return (b.value - a.value) / (b.time - a.time);
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    keys_.reserve(keys.size());
    for (const Keyframe& key : keys) {
        // Of several keys with the same time, the first in the list stays.
        if (AddKey(key) < 0) {
            Log::Error(Format("AnimationCurve: key at time {0} dropped (time not finite or already taken).",
                              key.time));
        }
    }
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd)
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, slope, slope), Keyframe(timeEnd, valueEnd, slope, slope)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return EaseInOut(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd)
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::FromPoints(std::initializer_list<std::pair<float, float>> points) {
    AnimationCurve curve;
    // A point whose time is already taken is skipped without a log entry.
    for (const auto& [time, value] : points) curve.AddKey(time, value);
    curve.SmoothTangents();
    return curve;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty())
        return 0.0f;
    if (!(time > keys_.front().time))
        return keys_.front().value;  // also NaN
    if (time >= keys_.back().time)
        return keys_.back().value;
    // The time now lies strictly between the first and last key, so right has a key before it and
    // is not the end. A time exactly on a key makes that key the left one, where s is 0 and its
    // value comes out exactly.
    const auto right = std::upper_bound(keys_.begin(), keys_.end(), Keyframe(time, 0.0f), ByTime);
    return Segment(*(right - 1), *right, time);
}

bool AnimationCurve::HasKeyAt(float time, int ignoredIndex) const {
    for (int i = 0; i < length(); ++i) {
        if (i != ignoredIndex && keys_[static_cast<std::size_t>(i)].time == time)
            return true;
    }
    return false;
}

int AnimationCurve::AddKey(Keyframe key) {
    if (!std::isfinite(key.time) || HasKeyAt(key.time, -1))
        return -1;
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, ByTime);
    return static_cast<int>(keys_.insert(at, key) - keys_.begin());
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
    if (index < 0 || index >= length()) {
        Log::Error(Format("AnimationCurve.MoveKey: index {0} out of range 0..{1}.", index, length() - 1));
        return -1;
    }
    // Falling back to the old time, which is finite and free once the key is erased, means the
    // AddKey below cannot refuse the key and lose it. The new value and tangents still apply.
    if (!std::isfinite(key.time) || HasKeyAt(key.time, index))
        key.time = keys_[static_cast<std::size_t>(index)].time;
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) {
        Log::Error(Format("AnimationCurve.RemoveKey: index {0} out of range 0..{1}.", index, length() - 1));
        return;
    }
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents() {
    const std::size_t n = keys_.size();
    // A single key would be its own neighbour on both sides, and Slope would divide 0 by 0.
    if (n < 2)
        return;
    for (std::size_t i = 0; i < n; ++i) {
        // An end key stands in for its missing neighbour. Points (0, 0), (1, 2), (3, 3) get the
        // slopes 2, 1 and 0.5.
        const Keyframe& before = keys_[i == 0 ? 0 : i - 1];
        const Keyframe& after = keys_[i + 1 == n ? n - 1 : i + 1];
        const float slope = Slope(before, after);
        keys_[i].inTangent = slope;
        keys_[i].outTangent = slope;
    }
}

}  // namespace engine
