/*
 * Maps a time to a fractional frame index, by searching the timestamps or, without usable ones, by
 * dividing by the interval.
 */
#include "replay/RaceReplayData.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

float RaceReplayData::FrameAtTime(float time, float sampleInterval) const {
    // A NaN time would pass every comparison below and come out as a NaN frame.
    if (std::isnan(time)) {
        return 0.0f;
    }
    if (!HasUsableTimestamps()) {
        const float last = static_cast<float>(std::max(frameCount - 1, 0));
        const float frame = sampleInterval > 0.0f ? time / sampleInterval : 0.0f;
        return std::isnan(frame) ? 0.0f : std::clamp(frame, 0.0f, last);
    }
    const ChunkedSampleArray<float>& stamps = *timestamps;
    if (frameCount < 2 || time <= stamps[0]) {
        return 0.0f;
    }
    if (time >= stamps[frameCount - 1]) {
        return static_cast<float>(frameCount - 1);
    }
    int32_t lo = 0;
    int32_t hi = frameCount - 1;
    // Keeps stamps[lo] <= time < stamps[hi] until the two are neighbours. With stamps 0, 0.5, 1.5
    // and time 1.0, lo becomes 1, hi stays 2, and the result is 1 + 0.5 / 1.0 = 1.5.
    while (hi - lo >= 2) {
        const int32_t mid = (lo + hi) / 2;
        if (time >= stamps[mid]) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const float a = stamps[lo];
    const float b = stamps[hi];
    if (a == b) {
        return static_cast<float>(lo);
    }
    return static_cast<float>(lo) + std::clamp((time - a) / (b - a), 0.0f, 1.0f);
}

}  // namespace zephrin
