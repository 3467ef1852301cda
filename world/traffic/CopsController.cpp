/*
 * Runs the police of a race on one shared state. When a race loads, Activate picks a configuration
 * for its type and, if it finds one, subscribes the race messages. PrepareRace plans the first
 * cars and PrepareCopsRoutine can build them early; the intro or play message then draws the
 * delays and starts the loop that spawns the cars. Spawned cars are registered with
 * CopFastForward, which calls back to despawn and replace them. Clear empties the running state
 * but keeps the configuration, so a restarted race can begin again, while leaving the race drops
 * both.
 */
#include "world/traffic/CopsController.h"

#include "ai/AICarController.h"
#include "ai/OpponentCarFactory.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/OpponentRecords.h"
#include "data/settings/SettingsController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/LevelSegment.h"
#include "engine/level/SplineSample.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/traffic/CopFastForward.h"
#include "world/traffic/CopsSoundController.h"

#include <algorithm>

namespace zephrin {

namespace {

// Spawn points ahead are never closer than this, so that a police car does not appear in view.
constexpr float kMinSpawnAheadDistance = 30.0f;
constexpr float kMinLaunchSpeed = 10.0f;
// Police cars built in advance wait this far above the player, side by side, out of sight.
constexpr float kParkHeight = 1000.0f;
constexpr float kParkSpacing = 20.0f;
// Limits both the cars planned at the start and the cars built early. With five cars scheduled,
// two are planned at first and the others one at a time as cars are spawned.
constexpr int32_t kCarsPlannedAhead = 2;

// One instance lives for the whole program, and the coroutines hold references to it while
// suspended. It is therefore emptied or assigned in place, never replaced by another object.
struct CopsState {
    GameContext* context = nullptr;
    std::shared_ptr<CopsData> copsConfig;
    std::vector<float> copLanes;
    engine::TaskHandle spawnLoop;
    std::vector<engine::Ref<AICarController>> activeCops;
    // Filled by FindSpawnSample or SampleBehindPlayer and read straight afterwards by
    // SpawnCopRoutine, which copies what it needs before it suspends.
    engine::SplineSample spawnSample;
    std::vector<float> spawnDelays;
    // Indices into the pool's car list, taken from the front. The ids in preparedIds are taken in
    // the same step, so both queues must keep the same order.
    std::deque<int32_t> plannedCars;
    std::deque<int32_t> preparedIds;
    // Scheduled cars still to come, including those not yet in plannedCars. Replacements for
    // despawned cars are not counted.
    int32_t plannedCount = 0;
    bool rareEncounter = false;
    // Stays true after the spawn loop has run out and falls only in Clear, so a repeated start
    // message cannot run the schedule twice.
    bool spawning = false;
    engine::Random::State copRandomState;
    bool copRandomReady = false;
    std::unique_ptr<CopFastForward> fastForward;
    std::unique_ptr<CopsSoundController> sounds;
    std::function<float()> laneOffsetSource;
    bool raceSubscribed = false;
};

CopsState& S() {
    static CopsState state;
    return state;
}

// Falls back to default settings while there is no context or the context has none, so callers
// need no null check.
const RaceSettings& Race() {
    static const RaceSettings defaults;
    const GameContext* context = S().context;
    return context != nullptr && context->RaceSettings ? *context->RaceSettings : defaults;
}

const CopSettings& Settings() {
    return Race().CopSettings;
}

engine::Component* Host() {
    GameContext* context = S().context;
    return context != nullptr ? context->TaskHost.Get() : nullptr;
}

// A non-null result promises at least one car key, which the random draws over the list depend on.
// A missing configuration, a missing pool and an empty list all give null.
const OpponentsPoolData* PoolWithCars() {
    const CopsData* config = S().copsConfig.get();
    const OpponentsPoolData* pool = config != nullptr ? config->Pool.get() : nullptr;
    return pool != nullptr && !pool->OpponentsCarId.empty() ? pool : nullptr;
}

std::shared_ptr<CarData> CarRecord(const std::string& carKey) {
    const GameContext* context = S().context;
    if (context == nullptr) {
        return nullptr;
    }
    const auto found = context->CarData.find(carKey);
    return found != context->CarData.end() ? found->second : nullptr;
}

// Needs a context. Callers meet this by passing a record that CarRecord found, since CarRecord
// gives null without one.
engine::Ref<CarController> TemplateOf(const CarData& record) {
    const GameContext* context = S().context;
    const auto found = context->CarTemplates.find(record.TemplateName);
    return found != context->CarTemplates.end() ? found->second : engine::Ref<CarController>{};
}

// Pools keep tuning and paint texts parallel to their car keys; a shorter list means none.
std::string TextAt(const TextList& texts, int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < texts.size() ? texts[static_cast<std::size_t>(index)]
                                                                         : std::string{};
}

// The request every police car is built from; the caller adds where it goes and how it starts.
OpponentSpawnRequest CopRequest(const OpponentsPoolData& pool, int32_t carIndex, std::shared_ptr<CarData> record) {
    // The configuration must be set here; callers reach this point only after taking the pool from
    // it.
    const CopsData& config = *S().copsConfig;
    OpponentSpawnRequest request;
    // Looked up before the next line moves the record away.
    request.carTemplate = TemplateOf(*record);
    request.carData = std::move(record);
    request.tuningText = TextAt(pool.OpponentTuning, carIndex);
    request.tuningSpecific = config.TuningSpecific;
    request.paintText = TextAt(pool.OpponentPaint, carIndex);
    request.laneOffsets = S().copLanes;
    request.torqueMultiplier = config.Torquemult;
    request.minimapMarker = Race().CopMinimap;
    request.opponentFar = Settings().copFar;
    request.aiSpeedMultiplier = Settings().spawmSpeedMultiplier;
    return request;
}

// The race types keep their levels in different record classes with the same field names, hence
// the templates. A missing record gives a reference to a lasting empty value, so callers can hold
// the result by reference.
template <class Record>
const std::vector<float>& LanesOf(const std::shared_ptr<Record>& level) {
    static const std::vector<float> none;
    return level ? level->PassingLanesOffsets : none;
}

template <class Record>
const std::shared_ptr<CopsData>& CopsOf(const std::shared_ptr<Record>& record) {
    static const std::shared_ptr<CopsData> none;
    return record ? record->Cops : none;
}

float DefaultPlayerLaneOffset() {
    const GameContext* context = S().context;
    if (context == nullptr || context->PassingLanesOffsets.empty()) {
        return 0.0f;
    }
    const std::vector<float>& lanes = context->PassingLanesOffsets;
    // The second lane is preferred when there is one: offsets of -4, 0 and 4 give 0, and a single
    // offset of 3 gives 3.
    return lanes.size() > 1 ? lanes[1] : lanes[0];
}

}  // namespace

// ---- Start-up and configuration -----------------------------------------------------------------

void CopsController::Initialize(GameContext& context) {
    CopsState& s = S();
    // Stored before the helpers are made, because Settings() reads through this pointer and would
    // hand them the defaults. The pointer does not own the context, which must outlive its use
    // here.
    s.context = &context;
    if (!s.fastForward) {
        s.fastForward = std::make_unique<CopFastForward>(Settings(), context.TaskHost, &CopsController::DespawnCop,
                                                         &CopsController::RespawnCop);
    }
    if (!s.sounds) {
        s.sounds = std::make_unique<CopsSoundController>(Settings().copSounds, context.TaskHost,
                                                         SettingsController::Sound());
    }
    DataRouter::Subscribe(DataType::StateRaceLoading_Activated, ObserverCallback::Bind<&CopsController::Activate>());
}

// The strict test, for race types that can go without police or fall back to a rare encounter. A
// key holding the text "null" counts as no configuration, just as an empty key does.
bool CopsController::IsValidConfig(const CopsData* config) {
    return config != nullptr && !config->Key.empty() && config->Key != "null" && config->Pool &&
           !config->Pool->OpponentsCarId.empty() && !config->SpawnDelay.empty();
}

// The looser test lets through an empty key, a pool without cars or an empty delay list. Later
// steps handle these themselves: planning stops without cars, and GenerateSpawnDelays refuses an
// empty list.
bool CopsController::IsPresentConfig(const CopsData* config) {
    return config != nullptr && config->Key != "null" && config->Pool;
}

void CopsController::Activate() {
    CopsState& s = S();
    // A race without police must not inherit the last race's configuration.
    UnsubscribeRace();
    s.copsConfig.reset();
    s.copLanes.clear();
    s.rareEncounter = false;
    if (s.context == nullptr) {
        return;
    }
    const GameContext& context = *s.context;
    const CopSettings& settings = Settings();
    // Leaves the race without police when the test fails; no rare encounter is tried in its place.
    const auto usePresent = [](const std::shared_ptr<CopsData>& config, const std::vector<float>& lanes) {
        if (IsPresentConfig(config.get())) {
            UseConfig(config, lanes);
        }
    };
    switch (context.RaceType) {
        case RaceType::FreeRide: {
            const auto& level = context.SelectedFreeRideData;
            const std::vector<float>& lanes = LanesOf(level);
            // A missing level yields a null configuration, which fails the test, so the branch
            // below can use the level without a check of its own.
            if (IsValidConfig(CopsOf(level).get())) {
                UseConfig(level->Cops, lanes);
            } else {
                TryUseRareEncounter(settings.rareFreeRideChancePercent, lanes);
            }
            break;
        }
        case RaceType::FreeRideNew: {
            const auto& level = context.SelectedFreeRideNewData;
            usePresent(CopsOf(level), LanesOf(level));
            break;
        }
        case RaceType::FreeRideGM: {
            const auto& level = context.GlobalMapParams.freeRideLevel;
            // A delivery uses the level's own police, and only a drive without one may roll for a
            // rare encounter.
            if (context.DeliveryActive) {
                usePresent(CopsOf(level), LanesOf(level));
            } else {
                TryUseRareEncounter(settings.rareFreeRideGMChancePercent, LanesOf(level));
            }
            break;
        }
        case RaceType::Tutorial:
            usePresent(CopsOf(context.FreeRideGMData), LanesOf(context.FreeRideGMData));
            break;
        case RaceType::OpponentRace: {
            // Opponent races take their police from their own record but their lanes from the map
            // level, as endurance races do below.
            const auto& lanes = LanesOf(context.GlobalMapParams.freeRideLevel);
            if (IsValidConfig(CopsOf(context.SelectedOpponentRaceData).get())) {
                UseConfig(context.SelectedOpponentRaceData->Cops, lanes);
            } else if (!context.RaceFromEvent) {
                TryUseRareEncounter(settings.rareOpponentRaceChancePercent, lanes);
            }
            break;
        }
        case RaceType::Endurance:
            if (IsValidConfig(CopsOf(context.SelectedEnduranceData).get())) {
                UseConfig(context.SelectedEnduranceData->Cops, LanesOf(context.GlobalMapParams.freeRideLevel));
            }
            break;
        case RaceType::TimeRace: {
            const auto& level = context.SelectedTimeRaceData;
            usePresent(CopsOf(level), LanesOf(level));
            break;
        }
        case RaceType::SinglePlayer:
        case RaceType::Tandem:
        case RaceType::FreeRideGMTest:
            break;
    }
}

// Subscribing happens only here, so a race that ends up without a configuration receives none of
// the race messages and never starts a schedule.
void CopsController::UseConfig(const std::shared_ptr<CopsData>& config, const std::vector<float>& lanes) {
    S().copsConfig = config;
    S().copLanes = lanes;
    SubscribeRace();
}

void CopsController::TryUseRareEncounter(float chancePercent, const std::vector<float>& lanes) {
    // Written as a negated comparison so that a NaN chance returns too, as zero and negative ones
    // do. No random number is drawn in these cases.
    if (!(chancePercent > 0.0f)) {
        return;
    }
    const float chance = std::min(chancePercent, 100.0f);
    // The draw must stay strictly below the chance. With 25 percent, a draw of 0.2 counts as 20
    // and brings the police, while 0.25 counts as 25 and does not.
    if (chance <= engine::Random::value() * 100.0f) {
        return;
    }
    const std::string& key = Settings().rareEncounterConfigKey;
    std::shared_ptr<CopsData> record;
    if (key.empty() || !GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record) ||
        !IsValidConfig(record.get())) {
        engine::Log::Error("CopsController.TryUseRareEncounter: invalid CopsData " + key);
        return;
    }
    UseConfig(record, lanes);
    // Set only after a valid record is in use. It shortens the schedule and, on a map road,
    // changes the delay range and the message that starts the clock.
    S().rareEncounter = true;
}

void CopsController::SubscribeRace() {
    CopsState& s = S();
    if (s.raceSubscribed) {
        return;
    }
    // The flag pairs each subscription with one removal, however often either method is called. A
    // message added here needs its counterpart in UnsubscribeRace.
    s.raceSubscribed = true;
    DataRouter::Subscribe(DataType::StateRaceIntro_Activated,
                          ObserverCallback::Bind<&CopsController::RaceIntroActivated>());
    DataRouter::Subscribe(DataType::StateRacePlay_Activated,
                          ObserverCallback::Bind<&CopsController::RacePlayActivated>());
    DataRouter::Subscribe(DataType::StateRaceExiting_Activated,
                          ObserverCallback::Bind<&CopsController::RaceExitingActivated>());
    DataRouter::Subscribe(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&CopsController::Clear>());
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&CopsController::Clear>());
}

void CopsController::UnsubscribeRace() {
    CopsState& s = S();
    if (!s.raceSubscribed) {
        return;
    }
    s.raceSubscribed = false;
    DataRouter::Unsubscribe(DataType::StateRaceIntro_Activated,
                            ObserverCallback::Bind<&CopsController::RaceIntroActivated>());
    DataRouter::Unsubscribe(DataType::StateRacePlay_Activated,
                            ObserverCallback::Bind<&CopsController::RacePlayActivated>());
    DataRouter::Unsubscribe(DataType::StateRaceExiting_Activated,
                            ObserverCallback::Bind<&CopsController::RaceExitingActivated>());
    DataRouter::Unsubscribe(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&CopsController::Clear>());
    DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&CopsController::Clear>());
}

// ---- Plan -----------------------------------------------------------------------------------------

int32_t CopsController::PlannedCopCount() {
    const CopsData* config = S().copsConfig.get();
    if (config == nullptr || config->SpawnDelay.empty()) {
        return 0;
    }
    const auto count = static_cast<int32_t>(config->SpawnDelay.size());
    // A rare encounter is cut to the configured count but keeps at least one car. Five delays with
    // a setting of 2 give 2, a setting of 0 still gives 1, and one delay with a setting of 3 gives
    // 1.
    return S().rareEncounter ? std::min(count, std::max(Settings().rareScheduledCopCount, 1)) : count;
}

engine::Vector2 CopsController::SpawnDelayRange(int32_t index) {
    // A rare encounter on a map road uses one range from the settings for each of its cars,
    // whatever the index; the record's delays then only set how many cars there are.
    if (IsRareFreeRideGM()) {
        const engine::Vector2 range = Settings().rareFreeRideGMSpawnDelay;
        // Puts the bounds in order and cuts negative ones to zero: (20, 5) becomes (5, 20), (-3,
        // 8) becomes (0, 8), and two negative bounds become (0, 0).
        const float lo = std::max(0.0f, std::min(range.x, range.y));
        return {lo, std::max({lo, range.x, range.y})};
    }
    const CopsData* config = S().copsConfig.get();
    if (config == nullptr || index < 0 || static_cast<std::size_t>(index) >= config->SpawnDelay.size()) {
        return {};
    }
    return config->SpawnDelay[static_cast<std::size_t>(index)];
}

bool CopsController::IsRareFreeRideGM() {
    const GameContext* context = S().context;
    return S().rareEncounter && context != nullptr && context->RaceType == RaceType::FreeRideGM;
}

void CopsController::PlanCar(float distance, int32_t index) {
    CopsState& s = S();
    const OpponentsPoolData* pool = PoolWithCars();
    if (pool == nullptr) {
        return;
    }
    // The police draw on their own copy of the global state and put the global state back, so the
    // race's other draws come out the same however many police cars are planned.
    const engine::Random::State global = engine::Random::GetState();
    // Without a saved state, as after Clear, the police sequence starts from the current global
    // state.
    if (s.copRandomReady) {
        engine::Random::SetState(s.copRandomState);
    }
    const int32_t car = engine::Random::Range(0, static_cast<int32_t>(pool->OpponentsCarId.size()));
    s.copRandomState = engine::Random::GetState();
    s.copRandomReady = true;
    engine::Random::SetState(global);

    // Queued even when the car has no record, so the queue stays in step with the schedule.
    // SpawnCopRoutine takes such an entry out and spawns nothing for it.
    s.plannedCars.push_back(car);
    if (const auto record = CarRecord(pool->OpponentsCarId[static_cast<std::size_t>(car)])) {
        OpponentCarFactory::PreloadCar(TemplateOf(*record), distance, index);
    }
}

void CopsController::PrepareRace() {
    CopsState& s = S();
    if (PoolWithCars() == nullptr) {
        return;
    }
    s.plannedCars.clear();
    s.plannedCount = PlannedCopCount();
    // The police sequence branches off here, so the same global state at this point leads to the
    // same planned cars.
    s.copRandomState = engine::Random::GetState();
    s.copRandomReady = true;
    for (int32_t i = 0; i < std::min(s.plannedCount, kCarsPlannedAhead); ++i) {
        // The earliest delay of each range goes to the preload as its distance. The index is 0 for
        // these first cars and 1 for those planned later.
        PlanCar(SpawnDelayRange(i).x, 0);
    }
}

engine::Task CopsController::PreloadSoundsRoutine() {
    CopsState& s = S();
    if (s.copsConfig && s.sounds && PlannedCopCount() > 0) {
        co_await s.sounds->PreloadAudio();
    }
}

// Builds the first planned cars ahead of time, but only for the tutorial and map roads. It must
// run after PrepareRace, which fills the queue it reads, and it leaves that queue untouched for
// SpawnCopRoutine.
engine::Task CopsController::PrepareCopsRoutine() {
    CopsState& s = S();
    const GameContext* context = s.context;
    if (context == nullptr || (context->RaceType != RaceType::Tutorial && context->RaceType != RaceType::FreeRideGM) ||
        !s.copsConfig || !s.copsConfig->Pool) {
        co_return;
    }
    // Cars left from an earlier preparation go first, since their ids are about to be forgotten.
    for (const int32_t id : s.preparedIds) {
        OpponentCarFactory::DestroySpawned(id);
    }
    s.preparedIds.clear();
    const OpponentsPoolData& pool = *s.copsConfig->Pool;
    const engine::Vector3 player =
        context->PlayerCar ? context->PlayerCar->transform().position() : engine::Vector3::zero;
    const auto count = std::min(s.plannedCars.size(), static_cast<std::size_t>(kCarsPlannedAhead));
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t carIndex = s.plannedCars[i];
        auto record = CarRecord(TextAt(pool.OpponentsCarId, carIndex));
        if (!record) {
            // The zero holds the place of a car without a record. If the first of two cars has
            // none and the second gets id 7, the queue is 0, 7, and the second spawn still finds
            // its own car.
            s.preparedIds.push_back(0);
            continue;
        }
        const int32_t id = OpponentCarFactory::NextSpawnId();
        // Noted before the wait below, so a Clear that comes while the car is being built knows
        // its id.
        s.preparedIds.push_back(id);
        OpponentSpawnRequest request = CopRequest(pool, carIndex, std::move(record));
        // The first car waits 20 to the left and the second 40, both 1000 above the player, so
        // they do not overlap.
        request.position = player + engine::Vector3::up * kParkHeight +
                           engine::Vector3::left * (kParkSpacing * static_cast<float>(i + 1));
        request.spawnId = id;
        request.prepared = true;
        co_await OpponentCarFactory::SpawnOpponent(std::move(request));
    }
}

// ---- Schedule -------------------------------------------------------------------------------------

bool CopsController::GenerateSpawnDelays() {
    CopsState& s = S();
    if (!s.copsConfig || s.copsConfig->SpawnDelay.empty()) {
        engine::Log::Error("CopsController.GenerateSpawnDelays: SpawnDelay.Count == 0.");
        return false;
    }
    s.spawnDelays.clear();
    for (int32_t i = 0; i < PlannedCopCount(); ++i) {
        const engine::Vector2 range = SpawnDelayRange(i);
        s.spawnDelays.push_back(engine::Random::Range(range.x, range.y));
    }
    // The delays are moments counted from the start, not gaps. They are drawn independently and
    // may come out in any order, while the spawn loop subtracts neighbours and needs them
    // ascending.
    std::sort(s.spawnDelays.begin(), s.spawnDelays.end());
    const GameContext* context = s.context;
    if (context != nullptr && context->RaceType == RaceType::Tutorial && !s.spawnDelays.empty()) {
        const float first = context->TutorialSettings ? context->TutorialSettings->copsFirstSpawnDelaySecs
                                                      : TutorialSettings{}.copsFirstSpawnDelaySecs;
        // Moves the whole schedule so that the first car comes at the tutorial's fixed time with
        // the gaps unchanged: 12, 20 and 35 with a first time of 5 shift by -7 to 5, 13 and 28.
        // The cut at zero only matters if that first time is negative.
        const float shift = first - s.spawnDelays.front();
        for (float& time : s.spawnDelays) {
            time = std::max(0.0f, time + shift);
        }
    }
    return true;
}

void CopsController::RaceIntroActivated() {
    // In other races the clock already runs during the intro; here it waits for the play message,
    // and the two handlers must test opposite conditions so that exactly one of them starts it.
    if (!IsRareFreeRideGM()) {
        StartSpawning();
    }
}

void CopsController::RacePlayActivated() {
    // A rare encounter on a map road starts its clock when the player takes control.
    if (IsRareFreeRideGM()) {
        StartSpawning();
    }
}

void CopsController::StartSpawning() {
    CopsState& s = S();
    if (s.spawning || !GenerateSpawnDelays()) {
        return;
    }
    s.spawning = true;
    if (engine::Component* host = Host()) {
        s.spawnLoop = host->StartTask(SpawnLoopRoutine(), "CopsSpawnLoop");
    }
}

engine::Task CopsController::SpawnLoopRoutine() {
    CopsState& s = S();
    for (std::size_t i = 0; i < s.spawnDelays.size(); ++i) {
        // Half a second more between cars than drawn, so that two never arrive together.
        const float waitSec = i == 0 ? s.spawnDelays[0] : s.spawnDelays[i] - s.spawnDelays[i - 1] + 0.5f;
        co_await engine::WaitForSeconds{waitSec};
        co_await SpawnCopRoutine(true);
    }
    s.spawnLoop = {};
}

// ---- One police car -------------------------------------------------------------------------------

engine::Task CopsController::SpawnCopRoutine(bool counted) {
    // Serves both the schedule, with counted true, and replacements, with counted false. Only a
    // scheduled car lowers the planned count and plans a successor, because DespawnCop has already
    // planned one for the replacement.
    CopsState& s = S();
    if (const OpponentsPoolData* pool = PoolWithCars()) {
        const auto carCount = static_cast<int32_t>(pool->OpponentsCarId.size());
        int32_t carIndex = 0;
        if (!s.plannedCars.empty()) {
            carIndex = s.plannedCars.front();
            s.plannedCars.pop_front();
        } else {
            // With nothing planned, the car is drawn from the global generator and not from the
            // police's own sequence.
            carIndex = engine::Random::Range(0, carCount);
        }
        int32_t spawnId = 0;
        if (!s.preparedIds.empty()) {
            spawnId = s.preparedIds.front();
            s.preparedIds.pop_front();
        }
        auto record = CarRecord(TextAt(pool->OpponentsCarId, carIndex));
        // Half the draws choose the place behind the player at once. The other half look for road
        // ahead and fall back to behind when there is not enough of it; a successful search has
        // already filled spawnSample.
        const bool behind = record && (engine::Random::Range(0, 2) == 0 || !FindSpawnSample());
        if (record && (!behind || SampleBehindPlayer())) {
            // The sample is shared state, so all values taken from it are in the request before
            // the wait below.
            const engine::SplineSample& sample = s.spawnSample;
            OpponentSpawnRequest request = CopRequest(*pool, carIndex, std::move(record));
            request.onSpawned = &CopsController::OnCopSpawned;
            request.position = sample.position + sample.right() * PlayerLaneOffset() +
                               engine::Vector3(0.0f, Race().OpponentSpawnShiftY, 0.0f);
            request.rotation = sample.rotation();
            request.launch = true;
            request.launchDirection = sample.forward;
            request.launchSpeedFactor = Settings().spawmSpeedMultiplier;
            request.launchMinimumSpeed = kMinLaunchSpeed;
            request.spawnId = spawnId;
            co_await OpponentCarFactory::SpawnOpponent(std::move(request));
        }
    }
    if (counted) {
        // Counts down even if no car could be placed, so a failed spawn does not hold up the
        // schedule.
        s.plannedCount = std::max(s.plannedCount - 1, 0);
        // With five scheduled and two planned, the first spawn leaves 4 to come and 1 in the
        // queue, so one is added. After the fourth spawn both are 1 and planning ends.
        if (static_cast<int32_t>(s.plannedCars.size()) < s.plannedCount) {
            PlanCar(0.0f, 1);
        }
    }
}

// Walks the built road forward from the player and leaves the spot in spawnSample. On failure the
// sample may hold the player's own projection, so it must not be used unless the result is true.
bool CopsController::FindSpawnSample() {
    CopsState& s = S();
    if (s.context == nullptr) {
        return false;
    }
    const engine::LevelGenerator* generator = s.context->LevelGenerator.Get();
    const CarController* player = s.context->PlayerCar.Get();
    if (generator == nullptr || player == nullptr ||
        !generator->Project(player->transform().position(), s.spawnSample)) {
        return false;
    }
    int32_t index = 0;
    double percent = 0.0;
    generator->GlobalToLocalPercent(s.spawnSample.percent, index, percent);
    double distance = std::max(Settings().spawnAheadDistance, kMinSpawnAheadDistance);
    // Later segments are entered at their start, hence the reset to 0. With 80 to go and 50 left
    // in the player's segment, 30 remain, and the spot lies 30 into the next one if it is that
    // long. Reaching a missing or unbuilt segment ends the search.
    for (;; ++index, percent = 0.0) {
        const engine::LevelSegment* segment = generator->GetSegment(index);
        if (segment == nullptr || !segment->isBuilt()) {
            return false;
        }
        const double rest = segment->CalculateLength(percent, 1.0);
        if (rest >= distance) {
            double travelled = 0.0;
            s.spawnSample = segment->Evaluate(segment->Travel(percent, distance, 1, travelled));
            return true;
        }
        distance -= rest;
    }
}

// The middle of the oldest live segment: behind the player.
bool CopsController::SampleBehindPlayer() {
    CopsState& s = S();
    const engine::LevelGenerator* generator = s.context != nullptr ? s.context->LevelGenerator.Get() : nullptr;
    const engine::LevelSegment* oldest = generator != nullptr ? generator->GetSegment(0) : nullptr;
    if (oldest == nullptr) {
        engine::Log::Error("CopsController.SpawnCopRoutine: no road to place a police car on.");
        return false;
    }
    s.spawnSample = oldest->Evaluate(0.5);
    return true;
}

void CopsController::OnCopSpawned(AICarController& ai, CarController& /*car*/) {
    CopsState& s = S();
    ai.cop = true;
    ai.gameObject().SetName("Cop");
    const engine::Ref<AICarController> handle(ai);
    // A car reported twice stays in the list once, while registering it below restarts its
    // lifetime.
    if (std::find(s.activeCops.begin(), s.activeCops.end(), handle) == s.activeCops.end()) {
        s.activeCops.push_back(handle);
    }
    if (s.fastForward) {
        s.fastForward->Register(ai);
    }
    DataRouter::Publish(DataType::Race_Cop_Spawened, handle);
}

// CopFastForward calls this once it has dropped the car from its own list. Both messages go out
// before the car is destroyed, so receivers can still reach it.
void CopsController::DespawnCop(AICarController& ai) {
    CopsState& s = S();
    const engine::Ref<AICarController> handle(ai);
    DataRouter::Publish(DataType::RaceOpponentDeactivated, engine::Ref<engine::Transform>(&ai.transform()));
    DataRouter::Publish(DataType::Race_Cop_Despawened, handle);
    std::erase(s.activeCops, handle);
    engine::Destroy(ai.gameObject());
    // Plans the replacement now, so its template can preload during the respawn delay. The planned
    // count is not raised.
    PlanCar(0.0f, 1);
}

void CopsController::RespawnCop() {
    if (engine::Component* host = Host()) {
        host->StartTask(SpawnCopRoutine(false), "CopsRespawn");
    }
}

float CopsController::PlayerLaneOffset() {
    const auto& source = S().laneOffsetSource;
    return source ? source() : DefaultPlayerLaneOffset();
}

// An empty function brings back the default lane.
void CopsController::SetPlayerLaneOffsetSource(std::function<float()> source) {
    S().laneOffsetSource = std::move(source);
}

// ---- Clearing -------------------------------------------------------------------------------------

void CopsController::Clear() {
    CopsState& s = S();
    s.spawning = false;
    // The loop is stopped before the lists are emptied, because it reads the delays and queues as
    // it goes.
    if (engine::Component* host = Host(); host != nullptr && s.spawnLoop.IsRunning()) {
        host->StopTask(s.spawnLoop);
    }
    s.spawnLoop = {};
    if (s.fastForward) {
        // Cancels the pending respawn timers, so none of them calls for a replacement after the
        // race is cleared.
        s.fastForward->Clear();
    }
    for (const auto& cop : s.activeCops) {
        // A car already destroyed elsewhere gives null here and needs no message.
        if (AICarController* ai = cop.Get()) {
            DataRouter::Publish(DataType::RaceOpponentDeactivated, engine::Ref<engine::Transform>(&ai->transform()));
            engine::Destroy(ai->gameObject());
        }
    }
    s.activeCops.clear();
    s.spawnDelays.clear();
    s.plannedCars.clear();
    // Cars built early but never sent out are not in activeCops, so they are removed by their ids.
    for (const int32_t id : s.preparedIds) {
        OpponentCarFactory::DestroySpawned(id);
    }
    s.preparedIds.clear();
    s.plannedCount = 0;
    s.copRandomReady = false;
    if (s.sounds) {
        s.sounds->StopAll();
    }
}

void CopsController::RaceExitingActivated() {
    // Without these messages and the configuration, the police stay idle until Activate chooses
    // again for the next race.
    UnsubscribeRace();
    Clear();
    S().copsConfig.reset();
    S().copLanes.clear();
    S().rareEncounter = false;
}

// ---- Queries --------------------------------------------------------------------------------------

const CopsData* CopsController::Config() { return S().copsConfig.get(); }
// The references returned here and below show the live state and change as the race goes on; a
// caller that wants a fixed picture must copy.
const std::vector<float>& CopsController::CopLanes() { return S().copLanes; }
bool CopsController::RareEncounter() { return S().rareEncounter; }
bool CopsController::Spawning() { return S().spawning; }
const std::vector<float>& CopsController::SpawnDelays() { return S().spawnDelays; }
const std::deque<int32_t>& CopsController::PlannedCars() { return S().plannedCars; }
const std::deque<int32_t>& CopsController::PreparedIds() { return S().preparedIds; }
int32_t CopsController::PlannedCount() { return S().plannedCount; }
const std::vector<engine::Ref<AICarController>>& CopsController::ActiveCops() { return S().activeCops; }
// This pointer and the next are null until Initialize has run, and the objects stay owned by the
// shared state.
CopFastForward* CopsController::FastForward() { return S().fastForward.get(); }
CopsSoundController* CopsController::Sounds() { return S().sounds.get(); }

// The race messages must go first, since UnsubscribeRace relies on a flag that the fresh state
// resets. The helpers are then destroyed, which ends the fast-forward subscription and its timers,
// before the state is overwritten.
void CopsController::ResetForTests() {
    UnsubscribeRace();
    DataRouter::Unsubscribe(DataType::StateRaceLoading_Activated, ObserverCallback::Bind<&CopsController::Activate>());
    CopsState& s = S();
    s.fastForward.reset();
    s.sounds.reset();
    s = CopsState{};
}

}  // namespace zephrin
