#pragma once

#include "race/events/AEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {

class OpponentRaceData;

/// An opponent-race event (stand-in kind: holds its level and drawn opponents, no result rules yet).
class EventOpponentRace final : public AEvent {
public:
    std::shared_ptr<OpponentRaceData> Data;
    /// Indexes into the level's opponents pool.
    std::vector<int32_t> opponentIndexes;
    /// Per opponent position, an index into the pool's paint list.
    std::vector<int32_t> opponentPaints;

    /// Hands out the index list; true when it is not empty.
    bool TryGetOpponentIndexes(std::vector<int32_t>& indexes) const;
    /// The paint text of opponent position i and true; false and an empty text when the level, the
    /// position or the paint index does not give one.
    bool TryGetOpponentPaint(int32_t i, std::string& paint) const;
};

}  // namespace zephrin
