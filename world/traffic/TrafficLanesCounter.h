#pragma once

#include <cstdint>
#include <vector>

namespace zephrin {

/// Traffic vehicles on one road segment going one way, counted per lane, so that a segment that
/// already carries traffic of that direction gets no second batch. Counters are pooled by the
/// traffic controller and keep their lane list between uses.
class TrafficLanesCounter {
public:
    TrafficLanesCounter() { counts_.reserve(20); }

    /// Clears, then holds `laneCount` lanes at zero.
    void Prepare(int32_t laneCount);
    /// Drops every lane, total 0.
    void Clear();
    /// Every lane back to zero; the lanes stay.
    void Reset();
    /// A lane outside the list is logged and changes nothing.
    void Entered(int32_t lane);
    void Exited(int32_t lane);
    /// Vehicles on the lane; 0 (logged) for a lane outside the list.
    int32_t Count(int32_t lane) const;
    int32_t Total() const { return total_; }
    int32_t laneCount() const { return static_cast<int32_t>(counts_.size()); }

private:
    bool HasLane(int32_t lane) const { return lane >= 0 && lane < laneCount(); }

    std::vector<int32_t> counts_;
    int32_t total_ = 0;
};

}  // namespace zephrin
