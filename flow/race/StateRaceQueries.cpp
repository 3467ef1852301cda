/*
 * Answers questions about the current race from the GameContext: which road level applies, where
 * its lanes lie, how far the road is generated and which cars take part. RoadLevel picks a record
 * by race type and copies it into one common RaceRoadLevel; the lane functions build on that, with
 * LaneRuleOf deciding between the record's lanes and fixed values. Without a context the lookups
 * return neutral values such as an empty level, 0 or false. ApplyDrawDistance and
 * EnsurePersistentTime are the ones that act on other objects; the rest only read the context.
 */
#include "flow/race/StateRace.h"

#include "car/CarController.h"
#include "car/CarCrashDamage.h"
#include "core/context/GameContext.h"
#include "data/gamedata/LevelRecords.h"
#include "data/settings/SettingsController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "flow/race/StateRaceReplay.h"
#include "race/events/EventOpponentRace.h"
#include "race/events/EventSinglePlayer.h"
#include "race/scoring/DriftPointsCalculator.h"
#include "replay/RaceReplayRecorder.h"
#include "world/roads/RoadProjection.h"
#include "world/sky/DayNightCycle.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace {

// Lane offset and spawn offset of the races that have no road level of their own to choose from.
constexpr float kFixedLaneOffset = 3.0f;

// Brings the different record types into one form. A null record gives a default-built level on
// which `found` is not set, so callers can tell missing data from a real level. Both lane lists
// are copied on each call.
template <class Record>
RaceRoadLevel ReadRoadLevel(const std::shared_ptr<Record>& record) {
    RaceRoadLevel level;
    if (!record) {
        return level;
    }
    level.found = true;
    level.key = record->Key;
    level.EnvironmentConfigIndex = record->EnvironmentConfigIndex;
    level.GenerationLevelIndex = record->GenerationLevelIndex;
    level.Seed = record->Seed;
    // Checked at compile time for each record type: a record without this field still compiles,
    // and the level keeps its default value.
    if constexpr (requires { record->GoalDistance; }) {
        level.GoalDistance = record->GoalDistance;
    }
    if constexpr (requires { record->RewardRiskSilverCoeff; }) {
        level.RewardRiskSilverCoeff = record->RewardRiskSilverCoeff;
    }
    level.SkylightSpereY = record->SkylightSpereY;
    level.PassingLanesOffsets = record->PassingLanesOffsets;
    level.OncomingLanesOffsets = record->OncomingLanesOffsets;
    return level;
}

/// Which row of the lane table a race type belongs to.
enum class LaneRule { RoadLevel, GlobalMapTest, Tutorial, Unsupported };

// The switch has no default label, so a compiler with switch warnings on can point out a newly
// added RaceType. Until it is listed here, it ends up as Unsupported.
LaneRule LaneRuleOf(RaceType type) {
    switch (type) {
        case RaceType::FreeRide:
        case RaceType::TimeRace:
        case RaceType::FreeRideNew:
        case RaceType::SinglePlayer:
        case RaceType::OpponentRace:
        case RaceType::Tandem:
        case RaceType::FreeRideGM:
        case RaceType::Endurance:
            return LaneRule::RoadLevel;
        case RaceType::FreeRideGMTest:
            return LaneRule::GlobalMapTest;
        case RaceType::Tutorial:
            return LaneRule::Tutorial;
    }
    return LaneRule::Unsupported;
}

// A missing context reads as FreeRide, which follows the RoadLevel rule. RoadLevel then returns an
// empty level, so the lane lookups log an error and give 0 m, not the fixed 3 m.
RaceType CurrentRaceType() {
    const GameContext* context = StateRace::Context();
    return context != nullptr ? context->RaceType : RaceType::FreeRide;
}

// An empty lane list is bad data: the lane reads 0 m rather than indexing past the list.
float LaneAt(const FloatList& lanes, std::size_t index) {
    if (index >= lanes.size()) {
        engine::Log::Error(engine::Format(
            "StateRace: the road level has {0} passing lanes, lane {1} is missing.", lanes.size(), index));
        return 0.0f;
    }
    return lanes[index];
}

}  // namespace

// ---- Road level and lanes -----------------------------------------------------------------------

RaceRoadLevel StateRace::RoadLevel(RaceType type) {
    const GameContext* context = Context();
    if (context == nullptr) {
        return {};
    }
    switch (type) {
        case RaceType::FreeRide:
            return ReadRoadLevel(context->SelectedFreeRideData);
        case RaceType::SinglePlayer:
        // These types share the level chosen through GlobalMapParams.
        case RaceType::OpponentRace:
        case RaceType::Tandem:
        case RaceType::FreeRideGM:
        case RaceType::Endurance:
            return ReadRoadLevel(context->GlobalMapParams.freeRideLevel);
        case RaceType::TimeRace:
            return ReadRoadLevel(context->SelectedTimeRaceData);
        case RaceType::FreeRideNew:
            return ReadRoadLevel(context->SelectedFreeRideNewData);
        case RaceType::FreeRideGMTest:
            return ReadRoadLevel(context->SelectedFreeRideGMTestData);
        case RaceType::Tutorial:
            // The tutorial reads FreeRideGMData, whereas the FreeRideGM race type itself uses the
            // GlobalMapParams level above.
            return ReadRoadLevel(context->FreeRideGMData);
    }
    return {};
}

RaceRoadLevel StateRace::RoadLevel() {
    return RoadLevel(CurrentRaceType());
}

// Road-level races spawn in the first passing lane, the tutorial in the second if there is one.
// With passing lanes {2, 5.5} a free ride spawns at 2, the tutorial at 5.5 and FreeRideGMTest at
// the fixed 3.
float StateRace::SpawnLaneOffset() {
    const RaceType type = CurrentRaceType();
    switch (LaneRuleOf(type)) {
        case LaneRule::RoadLevel:
            return LaneAt(RoadLevel(type).PassingLanesOffsets, 0);
        case LaneRule::Tutorial: {
            const FloatList lanes = RoadLevel(type).PassingLanesOffsets;
            return LaneAt(lanes, lanes.size() >= 2 ? 1 : 0);
        }
        case LaneRule::GlobalMapTest:
        case LaneRule::Unsupported:
            break;
    }
    return kFixedLaneOffset;
}

engine::Vector3 StateRace::SpawnPosition() {
    const GameContext* context = Context();
    const engine::Vector3 settings = context != nullptr && context->RaceSettings
                                         ? context->RaceSettings->RacePlayerSpawnPosition
                                         : engine::Vector3(0.0f, 2.0f, 5.0f);
    // Only height and z come from the settings; their x is ignored because the lane decides it.
    return {SpawnLaneOffset(), settings.y, settings.z};
}

// Prefers the second passing lane, unlike SpawnLaneOffset, which takes the first for road-level
// races. Lanes {2, 5.5} give lane 1 and 5.5 m; a single lane {2} gives lane 0 and 2 m. The
// tutorial gets the fixed offset here although it spawns by its record. `lane` is written on every
// path, so the caller's old value never survives.
float StateRace::PlayerLaneOffset(int32_t& lane) {
    const RaceType type = CurrentRaceType();
    switch (LaneRuleOf(type)) {
        case LaneRule::RoadLevel:
        case LaneRule::GlobalMapTest: {
            const FloatList lanes = RoadLevel(type).PassingLanesOffsets;
            lane = lanes.size() > 1 ? 1 : 0;
            return LaneAt(lanes, static_cast<std::size_t>(lane));
        }
        case LaneRule::Tutorial:
        case LaneRule::Unsupported:
            break;
    }
    lane = 0;
    return kFixedLaneOffset;
}

float StateRace::PlayerLaneOffset() {
    int32_t lane = 0;
    return PlayerLaneOffset(lane);
}

int32_t StateRace::OncomingLaneCount() {
    const RaceType type = CurrentRaceType();
    // FreeRideGMTest and the tutorial report 0 even if their records list oncoming lanes;
    // LaneOffsets does return those lists.
    if (LaneRuleOf(type) != LaneRule::RoadLevel) {
        return 0;
    }
    return static_cast<int32_t>(RoadLevel(type).OncomingLanesOffsets.size());
}

std::vector<float> StateRace::LaneOffsets(bool oncoming) {
    const RaceType type = CurrentRaceType();
    if (LaneRuleOf(type) == LaneRule::Unsupported) {
        engine::Log::Error(
            engine::Format("RacePlay.GetLaneOffsets: unsupported RaceType {0}", static_cast<int32_t>(type)));
        // An unsupported type gets one lane at 0 m. A supported type whose record is missing gets
        // an empty list instead, so callers must be ready for both.
        return {0.0f};
    }
    RaceRoadLevel level = RoadLevel(type);
    // `level` is a local copy, so its list can be moved out without touching the record.
    return oncoming ? std::move(level.OncomingLanesOffsets) : std::move(level.PassingLanesOffsets);
}

// ---- Draw distance ------------------------------------------------------------------------------

StateRace::RoadDistances StateRace::DrawDistances(const GenerationDistanceSettings& settings, bool replay,
                                                  RaceType type) {
    // A replay looks two segments less far ahead but at least 2; normal play keeps the configured
    // distance, at least 1.
    const int32_t reduction = replay ? 2 : 0;
    const int32_t floor = replay ? 2 : 1;
    RoadDistances distances;
    distances.generateAhead = std::max(settings.generateAhead - reduction, floor);
    // In a replay the segment limit grows by as much as the floor raised generateAhead. With
    // generateAhead 3, 3 - 2 = 1 is raised to 2, so one segment is added; with 6 the result is 4
    // and nothing is added. Outside a replay only an opponent race gets one more.
    const int32_t extraSegments = replay ? distances.generateAhead - (settings.generateAhead - reduction)
                                         : (type == RaceType::OpponentRace ? 1 : 0);
    distances.maxSegments = settings.maxSegments + extraSegments;
    distances.activeAhead = std::max(settings.activeAhead - reduction, floor);
    distances.emergencyTriggerAhead = settings.emergencyTriggerAhead;
    distances.emergencyRecoveryAhead = settings.emergencyRecoveryAhead;
    return distances;
}

// Leaves the generator's distances as they are until context, generator and settings all exist.
// Quality, replay state and race type are read at the moment of the call, so a later change takes
// effect only when this runs again.
void StateRace::ApplyDrawDistance() {
    GameContext* context = Context();
    if (context == nullptr || !context->LevelGenerator || !context->RaceSettings) {
        return;
    }
    const RoadDistances distances = DrawDistances(
        context->RaceSettings->GenerationSettings.GetForQuality(SettingsController::DrawDistance()),
        StateRaceReplay::IsActive(), context->RaceType);
    engine::LevelGenerator& generator = *context->LevelGenerator;
    generator.generateAhead = distances.generateAhead;
    generator.maxSegments = distances.maxSegments;
    generator.activeAhead = distances.activeAhead;
    generator.emergencyTriggerAhead = distances.emergencyTriggerAhead;
    generator.emergencyRecoveryAhead = distances.emergencyRecoveryAhead;
}

// ---- Cars, scores and the replay ----------------------------------------------------------------

bool StateRace::IsPlayerOrOpponentCar(const CarController* car) {
    const GameContext* context = Context();
    if (car == nullptr || context == nullptr) {
        return false;
    }
    if (context->PlayerCar.Get() == car) {
        return true;
    }
    // Outside an opponent race only the player's car can match, even if OpponentCars still holds
    // entries.
    if (context->RaceType != RaceType::OpponentRace) {
        return false;
    }
    return std::any_of(context->OpponentCars.begin(), context->OpponentCars.end(),
                       [car](const engine::Ref<CarController>& opponent) { return opponent.Get() == car; });
}

bool StateRace::IsCrashedEventOpponent(const CarController* car) {
    const GameContext* context = Context();
    if (car == nullptr || context == nullptr || car->CrashDamage() == nullptr ||
        !car->CrashDamage()->IsWrecked()) {
        return false;
    }
    // The cast also gives null when no event is selected, so that case ends here too.
    if (!context->RaceFromEvent || context->RaceType != RaceType::OpponentRace ||
        dynamic_cast<const EventOpponentRace*>(context->SelectedEvent.get()) == nullptr) {
        return false;
    }
    return std::any_of(context->OpponentCars.begin(), context->OpponentCars.end(),
                       [car](const engine::Ref<CarController>& opponent) { return opponent.Get() == car; });
}

int32_t StateRace::DriftPoints() {
    const GameContext* context = Context();
    if (context == nullptr || !context->PlayerCar) {
        return 0;
    }
    const auto* scorer = context->PlayerCar->gameObject().GetComponent<DriftPointsCalculator>();
    // Fractions are cut off, not rounded: 99.9 points read as 99. A car without the scorer
    // component has 0.
    return scorer != nullptr ? static_cast<int32_t>(std::trunc(scorer->TotalPoints())) : 0;
}

int32_t StateRace::PlayerDistance() {
    const GameContext* context = Context();
    if (context == nullptr || !context->ProjectedPlayer) {
        return 0;
    }
    // Cut off like the points, so 1234.9 reads as 1234.
    return static_cast<int32_t>(std::trunc(context->ProjectedPlayer->distance()));
}

bool StateRace::HasRecordedReplay() {
    const GameContext* context = Context();
    return context != nullptr && context->ReplayRecorder && context->ReplayRecorder->HasFrames();
}

bool StateRace::HasPlayerCar() {
    const GameContext* context = Context();
    return context != nullptr && context->PlayerCar;
}

// Outside events the id is the key of the selected single-player record; in an event it comes from
// the event object. An empty string means there is no id, which callers must expect: no context,
// no selected record, or an event of another kind, the last of which is also logged.
std::string StateRace::GetSinglePlayerGhostRaceId() {
    const GameContext* context = Context();
    if (context == nullptr) {
        return {};
    }
    if (!context->RaceFromEvent) {
        return context->SelectedSinglePlayerData ? context->SelectedSinglePlayerData->Key : std::string{};
    }
    const auto* event = dynamic_cast<const EventSinglePlayer*>(context->SelectedEvent.get());
    if (event == nullptr) {
        engine::Log::Error("Race.GetSinglePlayerGhostRaceId: eventCurrent is not EventSinglePlayer");
        return {};
    }
    return event->GhostRaceId();
}

void StateRace::EnsurePersistentTime() {
    const GameContext* context = Context();
    if (context != nullptr && context->DayCycle) {
        context->DayCycle->EnsurePersistentTime();
    }
}

}  // namespace zephrin
