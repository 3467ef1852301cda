/*
 * Finds the bonus counter that belongs to the current race type and adds to it in place. Add goes
 * through Counter, so both agree on which race types keep counters.
 */
#include "race/scoring/FreeRideBonusTally.h"

#include "core/context/GameContext.h"

#include <limits>

namespace zephrin {

namespace {

// A template because the three result records are separate types that share these field names.
template <class Record>
int32_t* Field(Record& record, FreeRideBonusTally::Bonus bonus) {
    switch (bonus) {
        case FreeRideBonusTally::Bonus::Risk:
            return &record.Risks;
        case FreeRideBonusTally::Bonus::Speed:
            return &record.Speeds;
        case FreeRideBonusTally::Bonus::Slipstream:
            return &record.Slipstreams;
    }
    return nullptr;
}

}  // namespace

int32_t* FreeRideBonusTally::Counter(GameContext& context, Bonus bonus) {
    switch (context.RaceType) {
        case RaceType::FreeRide:
            return Field(context.FreeRideResult, bonus);
        case RaceType::FreeRideGM:
            return Field(context.FreeRideGMResult, bonus);
        case RaceType::FreeRideNew:
            return Field(context.FreeRideNewResult, bonus);
        default:
            return nullptr;
    }
}

int32_t FreeRideBonusTally::Add(GameContext& context, Bonus bonus, int32_t count) {
    int32_t* counter = Counter(context, bonus);
    // The 0 returned here looks the same as a counter standing at 0; Counter tells the two apart.
    if (counter == nullptr) {
        return 0;
    }
    // Summed in 64 bits, where two 32-bit values cannot overflow: 2147483647 + 1 is then cut back
    // to 2147483647 and does not wrap.
    const int64_t sum = static_cast<int64_t>(*counter) + count;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    *counter = static_cast<int32_t>(sum > kMax ? kMax : (sum < kMin ? kMin : sum));
    return *counter;
}

}  // namespace zephrin
