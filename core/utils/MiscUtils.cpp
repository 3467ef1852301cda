/*
 * Number helpers that hand results back through reference parameters: rounding by printed
 * hundredths, splitting times into units and drawing distinct indexes. The float time split drops
 * NaN and infinity first and then clamps, so its integer casts stay within range.
 */
#include "core/utils/MiscUtils.h"

#include "engine/random/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace zephrin {

namespace {

/// Text of the value with two decimals, as the invariant "0.00" format writes it.
std::string TwoDecimals(float value) {
    char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    // snprintf returns the length the full text would need, so it is capped at the 63 characters
    // the buffer can hold.
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(std::min<int>(length, sizeof buffer - 1)))
                      : std::string{};
}

// Casting a double outside the int32_t range is undefined, so it is clamped first. A NaN would
// pass through clamp, so callers must exclude it.
int32_t ClampToInt(double value) {
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, kMin, kMax));
}

}  // namespace

void MiscUtils::RoundWithThreshold(float& value, int32_t step, float threshold) {
    if (!std::isfinite(value)) {
        return;
    }
    // Printing rounds to two decimals first, so 7.996 becomes "8.00" and stays 8 instead of
    // counting as 7 with 99 hundredths.
    std::string text = TwoDecimals(value);
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        return;
    }
    // The whole part is read from the text so that "-0.70" keeps 0 as its whole part.
    double whole = std::strtod(text.substr(0, point).c_str(), nullptr);
    int hundredths = std::atoi(text.substr(point + 1, 2).c_str());
    value = static_cast<float>(static_cast<float>(hundredths) > threshold ? whole + step : whole);
}

void MiscUtils::RoundVectorX(engine::Vector3& vector, int32_t step, float /*ignored*/) {
    RoundWithThreshold(vector.x, step, 50.0f);
}

void MiscUtils::SplitMinutesSecondsMillis(float timeSec, int32_t& minutes, int32_t& seconds, int32_t& millis) {
    if (!std::isfinite(timeSec)) {
        minutes = seconds = millis = 0;
        return;
    }
    int32_t whole = ClampToInt(std::floor(timeSec));
    minutes = whole / 60;
    seconds = whole % 60;
    float fraction = timeSec - static_cast<float>(whole);
    millis = ClampToInt(std::floor(fraction * 1000.0f));
}

void MiscUtils::SplitHoursMinutesSeconds(int64_t timeSec, int64_t& hours, int64_t& minutes, int64_t& seconds) {
    hours = timeSec / 3600;
    // For 3725 the division gives 62 whole minutes, and % 60 drops the hour already counted,
    // leaving 2.
    minutes = (timeSec / 60) % 60;
    seconds = timeSec % 60;
}

void MiscUtils::PickDistinctRandomIndices(std::vector<int32_t>& target, int32_t count, int32_t range) {
    // A negative range counts as 0, and capping the count keeps the pool from running empty in the
    // loop: asking for 5 out of 3 yields all three.
    count = std::min(count, std::max(range, 0));
    if (count <= 0) {
        return;
    }
    std::vector<int32_t> pool(static_cast<std::size_t>(range));
    std::iota(pool.begin(), pool.end(), 0);
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = engine::Random::Range(0, static_cast<int32_t>(pool.size()));
        target.push_back(pool[static_cast<std::size_t>(index)]);
        // Removing the drawn value rules out repeats within one call; values already in the target
        // are not compared.
        pool.erase(pool.begin() + index);
    }
}

}  // namespace zephrin
