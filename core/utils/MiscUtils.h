#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zephrin {

/// Time splitting for timers and labels, rounding and random distinct indexes.
class MiscUtils {
public:
    /// Rounds by the hundredths of the two-decimal text: whole part plus `step` when the hundredths
    /// exceed `threshold`, else the whole part. The whole part keeps its sign, so with threshold 50
    /// and step 1: 2.51 -> 3, 2.50 -> 2, -2.70 -> -1. A NaN or infinity is left as it is.
    static void RoundWithThreshold(float& value, int32_t step, float threshold);
    /// RoundWithThreshold with threshold 50 on x only; the last argument is ignored.
    static void RoundVectorX(engine::Vector3& vector, int32_t step, float ignored);

    /// Minutes, seconds and milliseconds of a time in seconds (125.678 -> 2, 5, 678).
    /// A NaN or infinite time gives zeros.
    static void SplitMinutesSecondsMillis(float timeSec, int32_t& minutes, int32_t& seconds, int32_t& millis);
    /// Hours, minutes and seconds of a whole number of seconds (3725 -> 1, 2, 5).
    static void SplitHoursMinutesSeconds(int64_t timeSec, int64_t& hours, int64_t& minutes, int64_t& seconds);

    /// Appends `count` distinct values of 0..range-1, drawn without replacement with the global
    /// random generator. Nothing when count <= 0; a count above the range is clamped to it.
    static void PickDistinctRandomIndices(std::vector<int32_t>& target, int32_t count, int32_t range);

    static constexpr bool MoreThanOne(int32_t value) { return value > 1; }
    /// The placeholder text the game shows for any value.
    static std::string Describe() { return "nill"; }
};

}  // namespace zephrin
