/*
 * Keeps one set of race rule objects and hands them out by race type or as the current choice.
 * CreateRules fills the set from the game context and ResetRules empties it; in between,
 * SetCurrentRules picks the object that CurrentRules returns. Lookups that return a reference fall
 * back to a shared empty rules object, so their callers need no null check.
 */
#include "flow/race/StateRace.h"

#include "flow/race/StateRaceInternal.h"
#include "race/scoring/EmptyRaceRules.h"
#include "race/scoring/EnduranceRaceRules.h"
#include "race/scoring/FreeRideGMRaceRules.h"
#include "race/scoring/FreeRideGMTestRaceRules.h"
#include "race/scoring/OpponentRaceRules.h"
#include "race/scoring/SinglePlayerRaceRules.h"
#include "race/scoring/TandemRaceRules.h"
#include "race/scoring/TimeRaceRules.h"
#include "race/scoring/TutorialRaceRules.h"

#include <memory>

namespace zephrin {

namespace race_detail {

namespace {

// Owns the rule objects through the unique pointers. `current` owns nothing, and null in it stands
// for `empty`, which exists as long as the set does.
struct RuleObjects {
    EmptyRaceRules empty;
    std::unique_ptr<SinglePlayerRaceRules> singlePlayer;
    std::unique_ptr<OpponentRaceRules> opponentRace;
    std::unique_ptr<EnduranceRaceRules> endurance;
    std::unique_ptr<TandemRaceRules> tandem;
    std::unique_ptr<TimeRaceRules> timeRace;
    std::unique_ptr<FreeRideGMRaceRules> freeRideGM;
    std::unique_ptr<FreeRideGMTestRaceRules> freeRideGMTest;
    std::unique_ptr<TutorialRaceRules> tutorial;
    IRaceRules* current = nullptr;
};

// Built on the first call, so it does not depend on the initialization order of other static
// objects.
RuleObjects& Rules() {
    static RuleObjects rules;
    return rules;
}

// A rule object that has not been created yields the shared empty one. The casts give both
// branches the same type, as the conditional needs.
template <class T>
IRaceRules& OrEmpty(const std::unique_ptr<T>& rules) {
    return rules ? static_cast<IRaceRules&>(*rules) : static_cast<IRaceRules&>(Rules().empty);
}

}  // namespace

void CreateRules(GameContext& context) {
    RuleObjects& rules = Rules();
    rules.singlePlayer = std::make_unique<SinglePlayerRaceRules>(context);
    rules.opponentRace = std::make_unique<OpponentRaceRules>(context);
    rules.endurance = std::make_unique<EnduranceRaceRules>(context);
    rules.tandem = std::make_unique<TandemRaceRules>(context);
    rules.timeRace = std::make_unique<TimeRaceRules>(context);
    rules.freeRideGM = std::make_unique<FreeRideGMRaceRules>(context);
    rules.freeRideGMTest = std::make_unique<FreeRideGMTestRaceRules>(context);
    rules.tutorial = std::make_unique<TutorialRaceRules>(context);
}

void ResetRules() {
    RuleObjects& rules = Rules();
    rules.singlePlayer.reset();
    rules.opponentRace.reset();
    rules.endurance.reset();
    rules.tandem.reset();
    rules.timeRace.reset();
    rules.freeRideGM.reset();
    rules.freeRideGMTest.reset();
    rules.tutorial.reset();
    // Cleared with the objects because it may point to one just destroyed; CurrentRules then
    // returns the empty rules.
    rules.current = nullptr;
}

// This and the two getters below return null before CreateRules and after ResetRules. The set
// keeps ownership.
SinglePlayerRaceRules* SinglePlayerRules() {
    return Rules().singlePlayer.get();
}
TandemRaceRules* TandemRules() {
    return Rules().tandem.get();
}
EnduranceRaceRules* EnduranceRules() {
    return Rules().endurance.get();
}

}  // namespace race_detail

IRaceRules& StateRace::CurrentRules() {
    race_detail::RuleObjects& rules = race_detail::Rules();
    return rules.current != nullptr ? *rules.current : rules.empty;
}

// Stores only the address, so the object must live as long as it is selected.
void StateRace::SetCurrentRules(IRaceRules& rules) {
    race_detail::Rules().current = &rules;
}

// Looks up without selecting: `current` stays as it is. For example, Tandem gives the tandem rules
// after CreateRules, but the empty ones before it.
IRaceRules& StateRace::RulesFor(RaceType type) {
    using race_detail::OrEmpty;
    race_detail::RuleObjects& rules = race_detail::Rules();
    switch (type) {
        case RaceType::SinglePlayer:
            return OrEmpty(rules.singlePlayer);
        case RaceType::OpponentRace:
            return OrEmpty(rules.opponentRace);
        case RaceType::Tandem:
            return OrEmpty(rules.tandem);
        case RaceType::TimeRace:
            return OrEmpty(rules.timeRace);
        case RaceType::FreeRideGM:
            return OrEmpty(rules.freeRideGM);
        case RaceType::FreeRideGMTest:
            return OrEmpty(rules.freeRideGMTest);
        case RaceType::Tutorial:
            return OrEmpty(rules.tutorial);
        case RaceType::Endurance:
            return OrEmpty(rules.endurance);
        // These two types have no rule object of their own and share the empty rules.
        case RaceType::FreeRide:
        case RaceType::FreeRideNew:
            break;
    }
    return rules.empty;
}

}  // namespace zephrin
