/*
 * Turns the selected race type and its records into a running set-up, step by step in one
 * coroutine. Activation registers for the generator's ready notification and starts the routine,
 * which chooses road, seed and rules, builds the road, then creates the player car, and only after
 * that the opponents, police, scenery, ghost and recorder. The notification and the routine meet
 * in a shared state object: the callback only sets a flag, which the routine polls once a frame.
 * The chosen start level and seed pass through StateRace, so they must be stored there before the
 * generator starts. A missing generator, a failed road or a missing player car ends the routine
 * early, without the hand-over to StateRaceLoaded.
 */
#include "flow/race/StateRaceLoading.h"

#include "ai/FreeRideOpponentsController.h"
#include "ai/OpponentCarFactory.h"
#include "ai/RandomOpponentsController.h"
#include "camera/CamManager.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/environment/IEnvironmentManager.h"
#include "core/messages/DataRouter.h"
#include "core/services/GeneratorSeeding.h"
#include "data/gamedata/LevelRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/race/StateRace.h"
#include "flow/race/StateRaceInternal.h"
#include "flow/race/StateRaceLoaded.h"
#include "race/events/AEvent.h"
#include "race/scoring/EmptyRaceRules.h"
#include "race/scoring/EnduranceRaceRules.h"
#include "race/scoring/FinishGatePlacer.h"
#include "race/scoring/SinglePlayerRaceRules.h"
#include "race/scoring/TandemRaceRules.h"
#include "world/sky/DayNightCycle.h"
#include "world/traffic/CopsController.h"
#include "world/traffic/TrafficController.h"

#include <cstdint>

namespace zephrin {

namespace {

// A readyHandler of 0 means that no callback is registered; Activate and Deactivate both rely on
// this. The two road flags describe the latest StartRoad call, which clears them.
struct LoadingState {
    bool active = false;
    bool roadReady = false;
    bool roadFailed = false;
    int32_t readyHandler = 0;
    engine::TaskHandle routine{};
};

// The function-local static is built on first use, so callers do not depend on the initialization
// order of other files.
LoadingState& Loading() {
    static LoadingState state;
    return state;
}

// Race records hold -1 where the road level's value applies.
int32_t Own(int32_t value, int32_t roadLevelValue) {
    // Only -1 falls back: Own(-1, 7) gives 7, while Own(0, 7) gives 0, because zero counts as a
    // value of the record.
    return value != -1 ? value : roadLevelValue;
}

// The road as a selector has settled it, before it goes into the race parameters. ApplyRoad does
// not copy goalDistance, so each selector has to publish the goal itself.
struct ChosenRoad {
    int32_t environment = 0;
    int32_t startLevel = 1;
    int32_t seed = 0;
    int32_t goalDistance = -1;
};

// For records that carry a whole road. The goal stays -1 here; callers that have one read it from
// the record directly.
template <class Record>
ChosenRoad OwnFields(const Record& record) {
    return {record.EnvironmentConfigIndex, record.GenerationLevelIndex, record.Seed, -1};
}

// A race record over the road level: each of its fields unless -1.
template <class Record>
ChosenRoad OverRoadLevel(const Record& record, const RaceRoadLevel& road) {
    // Each field falls back on its own: a record with seed 42 and environment -1 keeps seed 42 and
    // takes the road level's environment.
    return {Own(record.EnvironmentConfigIndex, road.EnvironmentConfigIndex),
            Own(record.GenerationLevelIndex, road.GenerationLevelIndex), Own(record.Seed, road.Seed),
            Own(record.GoalDistance, road.GoalDistance)};
}

void LogMissingRecord(RaceType type) {
    engine::Log::Error(
        engine::Format("RaceLoading.SelectRaceTypeParameters: no level record for {0}.", RaceTypeName(type)));
}

void ApplyRoad(StateRaceLoading::RaceParameters& parameters, const ChosenRoad& road) {
    parameters.environmentIndex = road.environment;
    parameters.startLevel = road.startLevel;
    parameters.seed = road.seed;
}

// The sky height and the lanes come from the record that carries the road.
void ApplyRoadCarrier(GameContext& context, StateRaceLoading::RaceParameters& parameters, float skyHeight,
                      const FloatList& passing, const FloatList& oncoming) {
    // Only y changes; x and z stay as RaceLoadingRoutine read them from the sphere.
    // PlaceSceneryAndTime later writes the whole vector back.
    parameters.skyPosition.y = skyHeight;
    context.PassingLanesOffsets = passing;
    context.OncomingLanesOffsets = oncoming;
}

// For a RaceRoadLevel this plain overload wins over the template below. Both forward to the
// five-argument form, so the sky height and lanes are set in one place.
void ApplyRoadCarrier(GameContext& context, StateRaceLoading::RaceParameters& parameters,
                      const RaceRoadLevel& road) {
    ApplyRoadCarrier(context, parameters, road.SkylightSpereY, road.PassingLanesOffsets,
                     road.OncomingLanesOffsets);
}

template <class Record>
void ApplyRoadCarrier(GameContext& context, StateRaceLoading::RaceParameters& parameters,
                      const Record& record) {
    ApplyRoadCarrier(context, parameters, record.SkylightSpereY, record.PassingLanesOffsets,
                     record.OncomingLanesOffsets);
}

void PublishGoalDistance(int32_t metres) {
    DataRouter::Publish(DataType::RaceGoalDistance, metres);
}

// ---- One function per race type; each returns false when its records are missing -----------------

bool SelectFreeRide(GameContext& context, StateRaceLoading::RaceParameters& parameters) {
    // Like the other selectors, this one tests its record before it writes anything. A false
    // return therefore leaves the parameters, the lanes and the stored result as they were.
    const auto& record = context.SelectedFreeRideData;
    if (!record) {
        return false;
    }
    ApplyRoad(parameters, OwnFields(*record));
    PublishGoalDistance(-1);
    context.FreeRideResult.Reset();
    ApplyRoadCarrier(context, parameters, *record);
    return true;
}

bool SelectFreeRideNew(GameContext& context, StateRaceLoading::RaceParameters& parameters) {
    const auto& record = context.SelectedFreeRideNewData;
    if (!record) {
        return false;
    }
    ApplyRoad(parameters, OwnFields(*record));
    PublishGoalDistance(-1);
    context.FreeRideNewResult.Reset();
    ApplyRoadCarrier(context, parameters, *record);
    return true;
}

bool SelectTimeRace(GameContext& context, StateRaceLoading::RaceParameters& parameters) {
    const auto& record = context.SelectedTimeRaceData;
    if (!record) {
        return false;
    }
    ApplyRoad(parameters, OwnFields(*record));
    PublishGoalDistance(record->GoalDistance);
    // The goal time is the first rank's: ranks of 60, 75 and 90 give 60. An empty list gives 0
    // instead of a read from an empty container.
    DataRouter::Publish(DataType::RaceGoalTime, record->RanksTime.empty() ? 0.0f : record->RanksTime.front());
    context.TimeRaceResult.Reset();
    ApplyRoadCarrier(context, parameters, *record);
    return true;
}

// The global-map road levels (map road, its test variant, the tutorial's road) race on their own fields.
bool SelectRoadLevelRace(GameContext& context, StateRaceLoading::RaceParameters& parameters, RaceType type) {
    const RaceRoadLevel road = StateRace::RoadLevel(type);
    if (!road.found) {
        return false;
    }
    ChosenRoad chosen{road.EnvironmentConfigIndex, road.GenerationLevelIndex, road.Seed, road.GoalDistance};
    if (type == RaceType::FreeRideGM) {
        if (context.GlobalMapParams.freeRideInverceDirection) {
            // The opposite direction gets its own seed, one higher: 500 becomes 501. The change
            // comes before ApplyRoad and the stored preference, so both receive the shifted value.
            chosen.seed += 1;
        }
    }
    ApplyRoad(parameters, chosen);
    PublishGoalDistance(road.GoalDistance);
    // Only the map road is remembered, not its test variant or the tutorial. The stored seed is
    // the one chosen here, before ChooseSeed has its say.
    if (type == RaceType::FreeRideGM) {
        CryptoPlayerPrefs::SetString("FreeRideGMLastConfig", road.key);
        CryptoPlayerPrefs::SetInt("FreeRideGMLastConfigSeed", chosen.seed);
    }
    // The tutorial shares this path but leaves the stored map result untouched.
    if (type != RaceType::Tutorial) {
        context.FreeRideGMResult.Reset();
    }
    ApplyRoadCarrier(context, parameters, road);
    return true;
}

bool SelectSinglePlayer(GameContext& context, StateRaceLoading::RaceParameters& parameters,
                        const RaceRoadLevel& road) {
    const auto& record = context.SelectedSinglePlayerData;
    if (!record) {
        return false;
    }
    // The record may override single fields of the road level, but sky height and lanes below come
    // from the road level alone.
    const ChosenRoad chosen = OverRoadLevel(*record, road);
    ApplyRoad(parameters, chosen);
    PublishGoalDistance(chosen.goalDistance);
    // The rules object needs the merged goal as well as the listeners. The pointer may be null, in
    // which case the goal goes out only as a message.
    if (SinglePlayerRaceRules* rules = race_detail::SinglePlayerRules()) {
        rules->SetGoalDistance(chosen.goalDistance);
    }
    // Here the last rank is the goal, unlike the time race, which takes the first: ranks of 1000,
    // 2000 and 5000 give 5000, and an empty list gives 0.
    DataRouter::Publish(DataType::RaceSinglePlayerGoal,
                        record->RanksDriftPoints.empty() ? 0 : record->RanksDriftPoints.back());
    context.SinglePlayerResult.Reset();
    ApplyRoadCarrier(context, parameters, road);
    return true;
}

bool SelectOpponentRace(GameContext& context, StateRaceLoading::RaceParameters& parameters,
                        const RaceRoadLevel& road) {
    const auto& record = context.SelectedOpponentRaceData;
    if (!record) {
        return false;
    }
    // The merged goal leaves this function only through the message; no rules object is told,
    // unlike in the single-player and tandem selectors.
    const ChosenRoad chosen = OverRoadLevel(*record, road);
    ApplyRoad(parameters, chosen);
    PublishGoalDistance(chosen.goalDistance);
    context.OpponentRaceResult.Reset();
    ApplyRoadCarrier(context, parameters, road);
    return true;
}

bool SelectTandem(GameContext& context, StateRaceLoading::RaceParameters& parameters,
                  const RaceRoadLevel& road) {
    const auto& record = context.SelectedTandemData;
    if (!record) {
        return false;
    }
    const ChosenRoad chosen = OverRoadLevel(*record, road);
    ApplyRoad(parameters, chosen);
    PublishGoalDistance(chosen.goalDistance);
    if (TandemRaceRules* rules = race_detail::TandemRules()) {
        rules->SetGoalDistance(chosen.goalDistance);
    }
    DataRouter::Publish(DataType::RaceTandemGoal, record->GoalDriftPoints);
    context.TandemResult.Reset();
    ApplyRoadCarrier(context, parameters, road);
    return true;
}

bool SelectEndurance(GameContext& context, StateRaceLoading::RaceParameters& parameters,
                     const RaceRoadLevel& road) {
    const auto& record = context.SelectedEnduranceData;
    if (!record) {
        return false;
    }
    // Only environment, level and seed of the merged road are used; its goal is dropped, so a
    // record goal of -1 is not replaced by the road level's.
    ApplyRoad(parameters, OverRoadLevel(*record, road));
    // The goal is the last rank's distance; without ranks the record's own goal, -1 included.
    PublishGoalDistance(record->RanksDistances.empty() ? record->GoalDistance
                                                       : record->RanksDistances.back());
    if (EnduranceRaceRules* rules = race_detail::EnduranceRules()) {
        rules->Reset();
    }
    context.EnduranceResult.Reset();
    ApplyRoadCarrier(context, parameters, road);
    return true;
}

// Types that need no separate road level, or look it up themselves, return from the first switch.
// The other four break out of it to share one lookup, and the second switch picks their selector.
// A type added to the enum without a case in the first switch would also fall through and end in
// the default branch, as an endurance race.
bool SelectForType(GameContext& context, StateRaceLoading::RaceParameters& parameters, RaceType type) {
    switch (type) {
        case RaceType::FreeRide:
            return SelectFreeRide(context, parameters);
        case RaceType::FreeRideNew:
            return SelectFreeRideNew(context, parameters);
        case RaceType::TimeRace:
            return SelectTimeRace(context, parameters);
        case RaceType::FreeRideGM:
        case RaceType::FreeRideGMTest:
        case RaceType::Tutorial:
            return SelectRoadLevelRace(context, parameters, type);
        case RaceType::SinglePlayer:
        case RaceType::OpponentRace:
        case RaceType::Tandem:
        case RaceType::Endurance:
            break;
    }
    // The lookup comes first, so a missing road level fails the selection before the race record
    // is examined.
    const RaceRoadLevel road = StateRace::RoadLevel(type);
    if (!road.found) {
        return false;
    }
    switch (type) {
        case RaceType::SinglePlayer:
            return SelectSinglePlayer(context, parameters, road);
        case RaceType::OpponentRace:
            return SelectOpponentRace(context, parameters, road);
        case RaceType::Tandem:
            return SelectTandem(context, parameters, road);
        default:
            return SelectEndurance(context, parameters, road);
    }
}

// ---- Loading steps --------------------------------------------------------------------------------

void StartRoad(GameContext& context) {
    // Both flags are cleared before StartGeneration. Clearing them afterwards could erase a ready
    // notification raised during that call, and a leftover true would end the next wait too early.
    Loading().roadReady = false;
    Loading().roadFailed = false;
    engine::LevelGenerator& generator = *context.LevelGenerator;
    generator.ignoreSequencePathGenerators = false;
    generator.startLevelIndex = StateRace::StartLevel;
    // Reads the seed from StateRace, as the line above does with the start level, so
    // RaceLoadingRoutine must have stored both. The seed has to be in place before generation
    // starts.
    GeneratorSeeding::ApplySeed(generator, StateRace::Seed);
    generator.gameObject().SetActive(true);
    generator.StartGeneration();
}

// A generator that stopped without getting ready (it could not build a segment) never raises its
// ready notification: the wait would never end, so it is reported instead.
bool RoadStopped(const engine::LevelGenerator* generator) {
    // A null generator counts as stopped too, so losing the object during the wait ends the wait.
    return generator == nullptr || (!generator->busy() && !generator->ready());
}

// The wait takes at least one frame, even if the road is ready at once. The ready flag is tested
// before the generator's own state, so a road already reported as ready is never taken for a
// failure. A failed wait ends like a successful one; the caller has to read roadFailed to tell
// them apart.
engine::Task WaitForRoad(GameContext& context) {
    do {
        co_await engine::NextFrame{};
        if (!Loading().roadReady && RoadStopped(context.LevelGenerator.Get())) {
            Loading().roadFailed = true;
            engine::Log::Error(
                "RaceLoading: the road generator stopped before the road was ready; loading stopped.");
            co_return;
        }
    } while (!Loading().roadReady);
}

engine::Task PrepareOpponentsAndPolice(GameContext& context) {
    // Needs an existing player car, which the routine checks before it comes here. Listeners get
    // the car before any opponent or police preparation starts.
    DataRouter::Publish(DataType::RacePlayerInstantiated, context.PlayerCar);
    OpponentCarFactory::Reset();
    FreeRideOpponentsController::PrepareRace();
    RandomOpponentsController::PrepareRace();
    CopsController::PrepareRace();
    co_await CopsController::PreloadSoundsRoutine();
    const RaceType type = context.RaceType;
    // All race types go through the three PrepareRace calls above, but only these three also wait
    // for the random opponents' and police routines.
    if (type == RaceType::Tutorial || type == RaceType::FreeRideGM || type == RaceType::Endurance) {
        co_await RandomOpponentsController::PrepareOpponentsRoutine();
        co_await CopsController::PrepareCopsRoutine();
    }
    co_await OpponentCarFactory::WaitUntilReady();
    // Writes the traffic speed into the shared race settings, before the opponents of an opponent
    // race are created below.
    if (context.RaceSettings) {
        context.RaceSettings->OpponentNavigation.changeLineSpeed = TrafficController::GetTrafficSpeed();
    }
    if (type == RaceType::OpponentRace) {
        co_await StateRace::InstantiateOpponentRaceOpponents();
    }
}

engine::Task PlaceSceneryAndTime(GameContext& context, const StateRaceLoading::RaceParameters& parameters) {
    // Environment and sky are both optional; without them the step only waits its one frame.
    if (context.Environment != nullptr) {
        context.Environment->SetupRace(parameters.environmentIndex);
    }
    if (DayNightCycle* sky = context.DayCycle.Get()) {
        sky->Random = false;
        if (sky->transSphere) {
            sky->transSphere->SetLocalPosition(parameters.skyPosition);
        }
        const bool tutorial = context.RaceType == RaceType::Tutorial;
        // The tutorial has a fixed time of day, provided its settings exist. Otherwise it takes
        // the persistent time like the other races.
        if (tutorial && context.TutorialSettings) {
            sky->SetTimeOfDay(context.TutorialSettings->introDayTime);
        } else {
            StateRace::EnsurePersistentTime();
        }
        // The upper bound is exclusive, so the draw is 0 or 1 and the sun is in front in about
        // half of the races. In the tutorial it is always in front, and the short-circuit skips
        // the draw.
        const bool sunInFront = tutorial || engine::Random::Range(0, 2) == 0;
        sky->TurnSkyToward(context.PlayerCar->transform().forward(), sunInFront);
    }
    // One frame passes between setting the time of day here and the darkness test in
    // LightsGhostAndRecorder.
    co_await engine::NextFrame{};
}

engine::Task LightsGhostAndRecorder(GameContext& context) {
    DayNightCycle* sky = context.DayCycle.Get();
    // Without a sky the race counts as bright. The one result drives the player's headlights, the
    // message and the ghost, so the three agree.
    const bool dark = sky != nullptr && sky->IsDark();
    context.PlayerCar->headLightsOn = dark;
    DataRouter::Publish(DataType::RaceHeadlights, dark);
    if (sky != nullptr) {
        sky->UpdateSunFlares();
    }
    const float ghostShift = context.RaceSettings ? context.RaceSettings->IntroGhostShift : 0.0f;
    co_await StateRace::InstantiateRaceGhost(dark, ghostShift);
    co_await StateRace::CreateReplayRecorder();
}

}  // namespace

engine::Task StateRaceLoading::Initialize(GameContext& /*context*/) {
    co_await engine::NextFrame{};
}

void StateRaceLoading::Activate() {
    LoadingState& loading = Loading();
    loading.active = true;
    DataRouter::Publish(DataType::StateRaceLoading_Activated, 0);
    GameContext* context = StateRace::Context();
    if (context != nullptr && context->CamManager) {
        // StateRacePause sets this to true while time is slowed; a new race starts with blends
        // that follow the time scale.
        context->CamManager->SetBlendIgnoreTimeScale(false);
    }
    // The id check keeps a repeated activation from registering a second callback. Registration
    // comes before the routine starts, so the notification cannot arrive unheard.
    if (loading.readyHandler == 0) {
        loading.readyHandler = engine::LevelGenerator::onReady().Add([] { OnRoadReady(); });
    }
    if (context != nullptr && context->TaskHost) {
        loading.routine = context->TaskHost->StartTask(RaceLoadingRoutine(), "RaceLoadingRoutine");
    } else {
        engine::Log::Error("RaceLoading.Activate: no task host; the race cannot load.");
    }
}

// RaceLoadingRoutine calls this itself near its end, so the routine is not stopped here. Setting
// the id back to 0 lets the next activation register again and makes a second call skip the
// removal.
void StateRaceLoading::Deactivate() {
    LoadingState& loading = Loading();
    if (loading.readyHandler != 0) {
        engine::LevelGenerator::onReady().Remove(loading.readyHandler);
        loading.readyHandler = 0;
    }
    loading.active = false;
    DataRouter::Publish(DataType::StateRaceLoading_Deactivated, 0);
}

bool StateRaceLoading::IsActive() {
    return Loading().active;
}

bool StateRaceLoading::RoadReady() {
    return Loading().roadReady;
}

bool StateRaceLoading::RoadFailed() {
    return Loading().roadFailed;
}

void StateRaceLoading::OnRoadReady() {
    // Nothing but the flag is set here. The rest of the loading continues in the routine on a
    // later frame, not inside the generator's notification.
    Loading().roadReady = true;
}

void StateRaceLoading::ResetForTests() {
    // The handler and the routine are released before the state is overwritten, because the id and
    // the handle needed for that are lost with it.
    LoadingState& loading = Loading();
    if (loading.readyHandler != 0) {
        engine::LevelGenerator::onReady().Remove(loading.readyHandler);
    }
    GameContext* context = StateRace::Context();
    if (loading.routine.IsRunning() && context != nullptr && context->TaskHost) {
        context->TaskHost->StopTask(loading.routine);
    }
    loading = LoadingState{};
}

// Except without a context, every path ends with rules chosen and made current, so the caller can
// go on even when records are missing.
void StateRaceLoading::SelectRaceTypeParameters(RaceParameters& parameters) {
    GameContext* context = StateRace::Context();
    if (context == nullptr) {
        return;
    }
    const RaceType type = context->RaceType;
    // Covers a number outside the enum, which no selector could handle. The road parameters keep
    // the values they came in with.
    if (!IsDefined(type)) {
        engine::Log::Error(engine::Format("RaceLoading.SelectRaceTypeParameters: неподдерживается {0}",
                                          static_cast<int32_t>(type)));
        parameters.rules = &StateRace::RulesFor(type);
        StateRace::SetCurrentRules(*parameters.rules);
        return;
    }
    // On failure the race goes on under free-ride rules and on the caller's values: environment 0,
    // level 1 and the previous race's seed.
    if (SelectForType(*context, parameters, type)) {
        parameters.rules = &StateRace::RulesFor(type);
    } else {
        LogMissingRecord(type);
        parameters.rules = &StateRace::RulesFor(RaceType::FreeRide);
    }
    StateRace::SetCurrentRules(*parameters.rules);
}

int32_t StateRaceLoading::ChooseSeed(int32_t chosen) {
    const GameContext* context = StateRace::Context();
    // The event comes first and its seed is returned unchanged, even 0. Without an event 42 stays
    // 42, while 0 stands for no choice and is replaced by a draw.
    if (context != nullptr && context->RaceFromEvent && context->SelectedEvent) {
        return context->SelectedEvent->raceSeed;
    }
    return chosen != 0 ? chosen : engine::Random::Range(0, 10000);
}

engine::Task StateRaceLoading::RaceLoadingRoutine() {
    GameContext* context = StateRace::Context();
    if (context == nullptr || !context->LevelGenerator) {
        engine::Log::Error("RaceLoading: no road generator; the race cannot load.");
        co_return;
    }
    StateRace::ApplyDrawDistance();
    // Lives in the coroutine's frame, so the reference handed to PlaceSceneryAndTime stays valid
    // while that task is suspended.
    RaceParameters parameters;
    StateRace::StartLevel = 1;
    if (context->DayCycle && context->DayCycle->transSphere) {
        parameters.skyPosition = context->DayCycle->transSphere->localPosition();
    }
    // The previous seed is the starting value; it survives when no record replaces it.
    parameters.seed = StateRace::Seed;
    SelectRaceTypeParameters(parameters);
    // Stored before StartRoad, which takes the level and the seed from StateRace and not from the
    // parameters.
    StateRace::StartLevel = parameters.startLevel;
    StateRace::Seed = ChooseSeed(parameters.seed);

    StartRoad(*context);
    co_await WaitForRoad(*context);
    if (Loading().roadFailed) {
        co_return;
    }
    co_await StateRace::InstantiatePlayer();
    // The steps below use the car without testing it again, so loading must not get past this
    // point without one.
    if (!context->PlayerCar) {
        engine::Log::Error("RaceLoading: the player car could not be created; loading stopped.");
        co_return;
    }
    co_await PrepareOpponentsAndPolice(*context);
    co_await PlaceSceneryAndTime(*context, parameters);
    co_await LightsGhostAndRecorder(*context);
    co_await FinishGatePlacer::PreloadGraphics();
    // Deactivating first removes the ready callback and publishes this state's end before
    // StateRaceLoaded announces itself.
    Deactivate();
    StateRaceLoaded::Activate();
}

}  // namespace zephrin
