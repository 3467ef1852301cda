#include "race/events/EventsController.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/log/Log.h"
#include "race/events/EventEndurance.h"
#include "race/events/EventOpponentRace.h"
#include "race/events/EventSinglePlayer.h"
#include "race/events/EventTandem.h"
#include "race/scoring/StandInLog.h"

namespace zephrin {

namespace {

GameContext* context = nullptr;
bool logged = false;

}  // namespace

engine::Task EventsController::Initialize(GameContext& gameContext,
                                          const std::map<std::string, std::shared_ptr<SinglePlayerData>>&,
                                          const std::map<std::string, std::shared_ptr<OpponentRaceData>>&,
                                          const std::map<std::string, std::shared_ptr<EnduranceData>>&,
                                          const std::map<std::string, std::shared_ptr<TandemData>>&) {
    context = &gameContext;
    LogStandIn(logged, "EventsController", "the events screen's races are not generated yet");
    co_await engine::NextFrame{};
}

namespace {

// The level of the event's kind goes to its selection field; ranked kinds carry their rank over.
bool Select(GameContext& gameContext, AEvent& event) {
    const auto select = [&](auto& field, const auto& level, RaceType type) {
        if (!level) {
            return false;
        }
        field = level;
        gameContext.RaceType = type;
        gameContext.GlobalMapParams.freeRideLevel = level->FreeRideGM;
        return true;
    };
    if (auto* sp = dynamic_cast<EventSinglePlayer*>(&event)) {
        gameContext.EventPreviousRankIndex = sp->rank;
        return select(gameContext.SelectedSinglePlayerData, sp->Data, RaceType::SinglePlayer);
    }
    if (auto* endurance = dynamic_cast<EventEndurance*>(&event)) {
        gameContext.EventPreviousRankIndex = endurance->rank;
        return select(gameContext.SelectedEnduranceData, endurance->Data, RaceType::Endurance);
    }
    if (auto* opponents = dynamic_cast<EventOpponentRace*>(&event)) {
        return select(gameContext.SelectedOpponentRaceData, opponents->Data, RaceType::OpponentRace);
    }
    if (auto* tandem = dynamic_cast<EventTandem*>(&event)) {
        return select(gameContext.SelectedTandemData, tandem->Data, RaceType::Tandem);
    }
    return false;
}

}  // namespace

void EventsController::StartEvent(const std::shared_ptr<AEvent>& event) {
    if (context == nullptr || event == nullptr || !Select(*context, *event)) {
        engine::Log::Error("EventsController.LevelClicked: неподдерживаемый тип мвента");
        return;
    }
    context->SelectedEventIndex = event->index;
    context->SelectedEvent = event;
    DataRouter::Publish(DataType::Event_StartRace, int32_t{0});
}

GameContext* EventsController::Context() {
    return context;
}

void EventsController::ResetForTests() {
    context = nullptr;
    logged = false;
}

}  // namespace zephrin
