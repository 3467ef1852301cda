#include "replay/RaceReplayData.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

// Samples one step apart; the recorder that writes timestamps is not built yet.
double RaceReplayData::FrameAtTime(float time, float stepLength) const {
    const std::size_t count = SampleCount();
    if (count == 0 || !std::isfinite(time) || time <= 0.0f || !(stepLength > 0.0f)) {
        return 0.0;
    }
    return std::min(static_cast<double>(time) / stepLength, static_cast<double>(count - 1));
}

}  // namespace zephrin
