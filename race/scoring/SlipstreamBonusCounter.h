#pragma once

#include <cstdint>
#include <optional>

namespace zephrin {

/// The player's slipstream bonus: `pointsPerPeriod` for every whole period of unbroken slipstream.
/// A default-made counter (an opponent's) gives nothing.
class SlipstreamBonusCounter {
public:
    /// What one step earned: whole periods, their points, and the running total.
    struct Award {
        int32_t periods = 0;
        int32_t points = 0;
        int32_t total = 0;
    };

    SlipstreamBonusCounter() = default;
    /// A period not above 0 counts as 1 s.
    SlipstreamBonusCounter(int32_t pointsPerPeriod, float periodSec);

    /// One step of `dtSec` in the slipstream; the award when it completes at least one period.
    std::optional<Award> Run(float dtSec);
    /// Out of the slipstream: the carried time and the running total start again from 0.
    void Reset();

    bool active() const { return active_; }
    float periodSec() const { return periodSec_; }
    float carriedSec() const { return carriedSec_; }
    int32_t total() const { return total_; }

private:
    bool active_ = false;
    int32_t pointsPerPeriod_ = 0;
    float periodSec_ = 1.0f;
    float carriedSec_ = 0.0f;
    int32_t total_ = 0;
};

}  // namespace zephrin
