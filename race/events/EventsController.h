#pragma once

#include "engine/tasks/Task.h"

#include <map>
#include <memory>
#include <string>

namespace zephrin {

class AEvent;
class EnduranceData;
class GameContext;
class OpponentRaceData;
class SinglePlayerData;
class TandemData;

/// Stand-in for the owner of the events screen's races. Not built yet: no events are generated, so
/// GameContext::Events stays empty; an event handed to StartEvent is raced as the screen would.
class EventsController {
public:
    EventsController() = delete;

    /// Start-up: keeps the context, logs that the events are not built yet, waits one frame.
    static engine::Task Initialize(
        GameContext& context, const std::map<std::string, std::shared_ptr<SinglePlayerData>>& singlePlayer,
        const std::map<std::string, std::shared_ptr<OpponentRaceData>>& opponentRace,
        const std::map<std::string, std::shared_ptr<EnduranceData>>& endurance,
        const std::map<std::string, std::shared_ptr<TandemData>>& tandem);
    /// Puts the event's race into the context (its level, race type, map road, index and the event)
    /// and publishes `Event_StartRace`; an event of no known kind is logged and selects nothing.
    static void StartEvent(const std::shared_ptr<AEvent>& event);
    static GameContext* Context();
    static void ResetForTests();
};

}  // namespace zephrin
