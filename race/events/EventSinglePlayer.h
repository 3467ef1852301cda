#pragma once

#include "race/events/AEvent.h"

#include <memory>
#include <string>

namespace zephrin {

class SinglePlayerData;

/// A single-player drift event (stand-in kind: holds its level, no result rules yet).
class EventSinglePlayer final : public AEvent {
public:
    std::shared_ptr<SinglePlayerData> Data;
    /// Key of the level record (the first half of the ghost id).
    std::string levelKey;

    /// The level key, "_" and the race seed: the id of the event's ghost recording.
    std::string GhostRaceId() const { return levelKey + "_" + std::to_string(raceSeed); }
};

}  // namespace zephrin
