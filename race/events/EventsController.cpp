#include "race/events/EventsController.h"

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

GameContext* EventsController::Context() {
    return context;
}

void EventsController::ResetForTests() {
    context = nullptr;
    logged = false;
}

}  // namespace zephrin
