#include "race/events/EventOpponentRace.h"

#include "data/gamedata/LevelRecords.h"

#include <cstddef>

namespace zephrin {

bool EventOpponentRace::TryGetOpponentIndexes(std::vector<int32_t>& indexes) const {
    indexes = opponentIndexes;
    return !indexes.empty();
}

bool EventOpponentRace::TryGetOpponentPaint(int32_t i, std::string& paint) const {
    paint.clear();
    if (Data == nullptr || Data->OpponentsPool == nullptr) {
        return false;
    }
    if (i < 0 || static_cast<std::size_t>(i) >= opponentPaints.size()) {
        return false;
    }
    const int32_t paintIndex = opponentPaints[static_cast<std::size_t>(i)];
    const auto& paints = Data->OpponentsPool->OpponentPaint;
    if (paintIndex < 0 || static_cast<std::size_t>(paintIndex) >= paints.size()) {
        return false;
    }
    paint = paints[static_cast<std::size_t>(paintIndex)];
    return true;
}

}  // namespace zephrin
