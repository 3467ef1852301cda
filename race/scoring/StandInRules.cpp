/*
 * Constructs the race rule objects and carries out the endurance finish. Each constructor stores
 * the game context and logs one notice per class. The endurance rules also listen for the race
 * restart: FinishWithDistance writes the result into the context, publishes it and latches
 * finished_, and the restart message runs Reset, which opens the latch for the next race.
 */
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "race/scoring/EnduranceRaceRules.h"
#include "race/scoring/FreeRideGMRaceRules.h"
#include "race/scoring/FreeRideGMTestRaceRules.h"
#include "race/scoring/OpponentRaceRules.h"
#include "race/scoring/SinglePlayerRaceRules.h"
#include "race/scoring/StandInLog.h"
#include "race/scoring/TandemRaceRules.h"
#include "race/scoring/TimeRaceRules.h"
#include "race/scoring/TutorialRaceRules.h"

#include <algorithm>
#include <string_view>

namespace zephrin {

namespace {

// The race machine creates its rule objects once; tests create many, so each class logs once.
template <typename Rules>
void LogStandInOnce(std::string_view name, std::string_view missing) {
    // A static inside a function template exists once per template argument, so each Rules type
    // has its own flag. Two TimeRaceRules objects log one line between them, and TandemRaceRules
    // still logs its own.
    static bool logged = false;
    LogStandIn(logged, name, missing);
}

}  // namespace

SinglePlayerRaceRules::SinglePlayerRaceRules(GameContext& context) : context_(context) {
    LogStandInOnce<SinglePlayerRaceRules>("SinglePlayerRaceRules",
                                          "the goal and time-out finish is not built yet");
}

// The context is held by reference, so it must outlive these rules.
TandemRaceRules::TandemRaceRules(GameContext& context) : context_(context) {
    LogStandInOnce<TandemRaceRules>("TandemRaceRules", "the goal and time-out finish is not built yet");
}

OpponentRaceRules::OpponentRaceRules(GameContext& context) : context_(context) {
    LogStandInOnce<OpponentRaceRules>("OpponentRaceRules", "the finish-line crossing is not built yet");
}

TimeRaceRules::TimeRaceRules(GameContext& context) : context_(context) {
    LogStandInOnce<TimeRaceRules>("TimeRaceRules", "the goal finish is not built yet");
}

FreeRideGMRaceRules::FreeRideGMRaceRules(GameContext& context) : context_(context) {
    LogStandInOnce<FreeRideGMRaceRules>("FreeRideGMRaceRules", "the map road's goal finish is not built yet");
}

FreeRideGMTestRaceRules::FreeRideGMTestRaceRules(GameContext& context) : context_(context) {
    LogStandInOnce<FreeRideGMTestRaceRules>("FreeRideGMTestRaceRules",
                                            "the test level's goal finish is not built yet");
}

TutorialRaceRules::TutorialRaceRules(GameContext& context) : context_(context) {
    LogStandInOnce<TutorialRaceRules>("TutorialRaceRules", "the countdown finish is not built yet");
}

EnduranceRaceRules::EnduranceRaceRules(GameContext& context) : context_(context) {
    LogStandInOnce<EnduranceRaceRules>("EnduranceRaceRules",
                                       "the rank-distance and crash finishes are not built yet");
    // The callback is bound to this object, so the destructor has to take it back before the
    // object's memory goes away.
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated,
                          ObserverCallback::Bind<&EnduranceRaceRules::Reset>(this));
}

EnduranceRaceRules::~EnduranceRaceRules() {
    // Names the same message, method and object as the constructor's Subscribe; keep the two in
    // step.
    DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated,
                            ObserverCallback::Bind<&EnduranceRaceRules::Reset>(this));
}

void EnduranceRaceRules::Reset() {
    bestDistance_ = 0;
    finished_ = false;
}

// The pause's end button is the one endurance finish that works without the rest of the rules, so it
// is carried out: the reward calculator and the result screen need the result message.
void EnduranceRaceRules::FinishWithDistance(int32_t metres) {
    // Only the first finish of a race counts; later calls neither change the result nor publish
    // again until Reset has run.
    if (finished_) {
        return;
    }
    // Never lowers the distance already held, and counts a negative one as 0: with 0 held, -5
    // gives 0 and 1200 gives 1200.
    bestDistance_ = std::max(bestDistance_, std::max(metres, 0));
    finished_ = true;
    // The context is filled before the message goes out, so an observer that reads EnduranceResult
    // on the message finds this race's result and distance.
    context_.EnduranceResult.Result = RaceResult::Ok;
    context_.EnduranceResult.Distance = bestDistance_;
    DataRouter::Publish(DataType::RaceEnduranceResult, RaceResult::Ok);
}

}  // namespace zephrin
