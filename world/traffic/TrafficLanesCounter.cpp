/*
 * Keeps a tally per lane and their sum in total_, so the total is read without walking the lanes.
 * Prepare has to size the list first; until then no lane index is accepted.
 */
#include "world/traffic/TrafficLanesCounter.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <string>

namespace zephrin {

void TrafficLanesCounter::Prepare(int32_t laneCount) {
    // Emptying first makes resize fill every slot with zero. A negative laneCount becomes 0, which
    // leaves no valid lane.
    Clear();
    counts_.resize(static_cast<std::size_t>(std::max(laneCount, 0)), 0);
}

void TrafficLanesCounter::Clear() {
    counts_.clear();
    total_ = 0;
}

void TrafficLanesCounter::Reset() {
    std::fill(counts_.begin(), counts_.end(), 0);
    total_ = 0;
}

void TrafficLanesCounter::Entered(int32_t lane) {
    if (!HasLane(lane)) {
        engine::Log::Error("TrafficLanesCounter.Entered: " + std::to_string(lane));
        return;
    }
    // The lane and the total change together, after the range check.
    ++counts_[static_cast<std::size_t>(lane)];
    ++total_;
}

void TrafficLanesCounter::Exited(int32_t lane) {
    if (!HasLane(lane)) {
        engine::Log::Error("TrafficLanesCounter.Exited: " + std::to_string(lane));
        return;
    }
    --counts_[static_cast<std::size_t>(lane)];
    --total_;
}

int32_t TrafficLanesCounter::Count(int32_t lane) const {
    if (!HasLane(lane)) {
        engine::Log::Error("TrafficLanesCounter.Count: " + std::to_string(lane));
        return 0;
    }
    return counts_[static_cast<std::size_t>(lane)];
}

}  // namespace zephrin
