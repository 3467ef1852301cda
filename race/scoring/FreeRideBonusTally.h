#pragma once

#include <cstdint>

namespace zephrin {

class GameContext;

/// The bonus counters of the running free ride: `Risks`, `Speeds` and `Slipstreams` of the result record
/// of FreeRide, FreeRideGM and FreeRideNew. Other race types keep no counter.
class FreeRideBonusTally {
public:
    enum class Bonus { Risk, Speed, Slipstream };

    FreeRideBonusTally() = delete;

    /// The counter of that bonus in the race type's record; null when the race type keeps none.
    static int32_t* Counter(GameContext& context, Bonus bonus);
    /// Adds `count` (saturating) and gives the new value; 0 when the race type keeps no counter.
    static int32_t Add(GameContext& context, Bonus bonus, int32_t count);
};

}  // namespace zephrin
