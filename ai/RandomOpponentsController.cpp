/*
 * Ties the race messages to the shared static state of the pooled opponents and offers the
 * look-ups into that pool. Initialize sets up two lasting listeners; when a loaded race turns out
 * to have a pool, Activate adds the listeners for the race itself. The intro then leads to
 * StartSpawning, which starts the spawn task directly or after the level's delay. ClearRace
 * empties the state for the next run but keeps listening, while Shutdown also ends the listening.
 * Almost every look-up accepts a missing context, pool or index and answers with an empty or
 * default value.
 */
#include "ai/RandomOpponentsController.h"

#include "ai/AICarController.h"
#include "ai/OpponentCarFactory.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/OpponentRecords.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "race/events/EventEndurance.h"
#include "world/roads/RoadProjection.h"

#include <algorithm>
#include <cstddef>

namespace zephrin {

namespace {

// Subscribe and Unsubscribe share these constants, so each listener is taken back with the same
// callback it was added with. A new race message needs its line in both methods.
const ObserverCallback kOnLoaded = ObserverCallback::Bind<&RandomOpponentsController::Activate>();
const ObserverCallback kOnPlayer = ObserverCallback::Bind<&RandomOpponentsController::OnPlayerInstantiated>();
const ObserverCallback kOnIntro = ObserverCallback::Bind<&RandomOpponentsController::StartSpawning>();
const ObserverCallback kOnExiting = ObserverCallback::Bind<&RandomOpponentsController::Shutdown>();
const ObserverCallback kOnClear = ObserverCallback::Bind<&RandomOpponentsController::ClearRace>();
const ObserverCallback kOnFinishLine = ObserverCallback::Bind<&RandomOpponentsController::OnFinishLine>();

// A pool can be absent in two ways: no record at all, or a record whose key is the text "null".
bool PoolPresent(const std::shared_ptr<OpponentsPoolData>& pool) {
    return pool && pool->Key != "null";
}

}  // namespace

// ---- Start-up and race messages -------------------------------------------------------------------

void RandomOpponentsController::Initialize(GameContext& context) {
    // A plain pointer is kept, so the context has to outlive every message that can still reach
    // this class.
    context_ = &context;
    DataRouter::Subscribe(DataType::StateRaceLoaded_Activated, kOnLoaded);
    DataRouter::Subscribe(DataType::RacePlayerInstantiated, kOnPlayer);
}

// ClearRace leaves these five in place, so an intro that follows a restart still reaches
// StartSpawning.
void RandomOpponentsController::Subscribe() {
    DataRouter::Subscribe(DataType::StateRaceIntro_Activated, kOnIntro);
    DataRouter::Subscribe(DataType::StateRaceExiting_Activated, kOnExiting);
    DataRouter::Subscribe(DataType::StateRaceEnd_Deactivated, kOnClear);
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated, kOnClear);
    DataRouter::Subscribe(DataType::RaceFreeRideGMFinishLine, kOnFinishLine);
}

void RandomOpponentsController::Unsubscribe() {
    DataRouter::Unsubscribe(DataType::StateRaceIntro_Activated, kOnIntro);
    DataRouter::Unsubscribe(DataType::StateRaceExiting_Activated, kOnExiting);
    DataRouter::Unsubscribe(DataType::StateRaceEnd_Deactivated, kOnClear);
    DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated, kOnClear);
    DataRouter::Unsubscribe(DataType::RaceFreeRideGMFinishLine, kOnFinishLine);
}

// Without a pool the method ends before Subscribe, so the intro, finish-line and exit messages of
// such a race never start anything here.
void RandomOpponentsController::Activate() {
    if (!TryLoadLevelSettings()) {
        return;
    }
    DataRouter::Publish(DataType::RaceFreeRideOpponentsCount, int32_t{0});
    DataRouter::Publish(DataType::RaceFreeRidePlayerProgress, int32_t{0});
    playerProjection_ = context_->ProjectedPlayer;
    Subscribe();
}

// Endurance draws its plan as soon as the player's car exists. The level values are loaded here as
// well, so the plan does not depend on Activate having run first.
void RandomOpponentsController::OnPlayerInstantiated() {
    if (!IsEndurance() || !TryLoadLevelSettings()) {
        return;
    }
    playerProjection_ = context_->ProjectedPlayer;
    DrawGroupedPlan(PreloadCount());
}

void RandomOpponentsController::StartSpawning() {
    // One group at a time: an intro while a group is coming or driving changes nothing.
    if (Spawning() || Watching() || Delaying()) {
        return;
    }
    // Without a delay firstGroup_ keeps its value, so the opening group can still count as the
    // first; a delay of 5 waits 5 s and clears the flag before spawning.
    if (delay_ <= 0) {
        StartSpawnTask();
        return;
    }
    // The delay needs the context's task host to run on; with no host, no group is started.
    if (engine::Component* host = context_ != nullptr ? context_->TaskHost.Get() : nullptr) {
        delayTask_ = host->StartTask(OpponentsDelay(), "RandomOpponentsDelay");
    }
}

engine::Task RandomOpponentsController::OpponentsDelay() {
    co_await engine::WaitForSeconds{static_cast<float>(delay_)};
    // After a wait no group counts as the race's first: it spawns at the pool's distances.
    firstGroup_ = false;
    StartSpawnTask();
}

void RandomOpponentsController::StopTasks() {
    if (engine::Component* host = context_ != nullptr ? context_->TaskHost.Get() : nullptr) {
        for (engine::TaskHandle* task : {&watchTask_, &spawnTask_, &delayTask_}) {
            if (task->IsRunning()) {
                host->StopTask(*task);
            }
        }
    }
    // The handles are emptied even when the host is gone, so StartSpawning's one-group guard does
    // not trip over a task of the previous race.
    watchTask_ = spawnTask_ = delayTask_ = {};
}

void RandomOpponentsController::ClearRace() {
    // The tasks go first because they work on the lists emptied below.
    StopTasks();
    // Removal runs from the back by index, and the loop ends only because DestroyActive takes the
    // entry out of active_.
    while (!active_.empty()) {
        DestroyActive(active_.size() - 1);
    }
    while (!reserve_.empty()) {
        // A driver may already be destroyed; its entry is dropped all the same, or the loop would
        // not end.
        if (AICarController* driver = reserve_.back().driver.Get()) {
            engine::Destroy(driver->gameObject());
        }
        reserve_.pop_back();
    }
    paintByDriver_.clear();
    playerProjection_ = {};
    lastDriver_ = {};
    lastCar_ = {};
    // The pool and the other level values are kept; the next successful TryLoadLevelSettings
    // replaces them.
    firstGroup_ = true;
    ClearPlan();
}

void RandomOpponentsController::ClearPlan() {
    planDrawn_ = false;
    carIndexes_.clear();
    distanceIndexes_.clear();
    // The parked cars are destroyed through their ids, so this has to happen before the ids are
    // cleared.
    for (const int32_t id : spawnIds_) {
        OpponentCarFactory::DestroySpawned(id);
    }
    spawnIds_.clear();
    paints_.clear();
    groupSizes_.clear();
}

void RandomOpponentsController::Shutdown() {
    Unsubscribe();
    ClearRace();
}

// ---- Level values ---------------------------------------------------------------------------------

bool RandomOpponentsController::TryLoadLevelSettings() {
    if (context_ == nullptr) {
        return false;
    }
    // Everything is gathered in locals and reaches the members only after the last check, so a
    // failed load keeps the earlier level's values intact. The lanes pointer refers into a record
    // the context holds and is copied before returning.
    std::shared_ptr<OpponentsPoolData> pool;
    float torque = 1.0f;
    int32_t speedLimit = 0;
    const std::vector<float>* lanes = nullptr;
    bool tuningSpecific = false;
    int32_t delay = 0;

    // The road-race records share their field names; the endurance race takes the road's values.
    const auto copyRoad = [&](const auto& level) {
        pool = level.OpponentsPool;
        torque = level.Torquemult;
        speedLimit = level.OpponentsMaxSpeed;
        lanes = &level.PassingLanesOffsets;
        tuningSpecific = level.TuningSpecific;
        delay = level.OpponentsDelay;
    };
    switch (context_->RaceType) {
        case RaceType::Endurance: {
            // Endurance mixes three sources: the pool comes from the endurance record, the speed
            // limit from the event, and the rest from the free-ride level. If one of them is
            // missing, the load fails.
            const EventEndurance* event = SelectedEndurance();
            const FreeRideGMData* road = context_->GlobalMapParams.freeRideLevel.get();
            if (!context_->SelectedEnduranceData || road == nullptr || event == nullptr) {
                return false;
            }
            pool = context_->SelectedEnduranceData->OpponentsPool;
            torque = road->Torquemult;
            // The limit follows the player's speed at the moment of loading, taken as 0 without a
            // car, and stays at that value until the next load.
            speedLimit = engine::Mathf::RoundToInt(event->OpponentSpeed(PlayerSpeedKmh()));
            lanes = &road->PassingLanesOffsets;
            tuningSpecific = road->TuningSpecific;
            delay = road->OpponentsDelay;
            break;
        }
        case RaceType::FreeRideGM:
            if (!context_->GlobalMapParams.freeRideLevel) {
                return false;
            }
            copyRoad(*context_->GlobalMapParams.freeRideLevel);
            break;
        case RaceType::FreeRideGMTest:
            if (!context_->SelectedFreeRideGMTestData) {
                return false;
            }
            copyRoad(*context_->SelectedFreeRideGMTestData);
            break;
        case RaceType::Tutorial:
            if (!context_->FreeRideGMData) {
                return false;
            }
            copyRoad(*context_->FreeRideGMData);
            // The tutorial's own delay replaces the level's, so it must be set after copyRoad,
            // which writes the level's delay. Without tutorial settings the record's default
            // applies.
            delay = context_->TutorialSettings ? context_->TutorialSettings->opponentsDelaySecs
                                               : TutorialSettings{}.opponentsDelaySecs;
            break;
        case RaceType::FreeRideNew:
            if (!context_->SelectedFreeRideNewData) {
                return false;
            }
            copyRoad(*context_->SelectedFreeRideNewData);
            break;
        default:
            return false;
    }
    if (!PoolPresent(pool)) {
        return false;
    }
    pool_ = std::move(pool);
    torqueMultiplier_ = torque;
    speedLimit_ = speedLimit;
    laneOffsets_ = lanes != nullptr ? *lanes : std::vector<float>{};
    tuningSpecific_ = tuningSpecific;
    delay_ = delay;
    return true;
}

int32_t RandomOpponentsController::PreloadCount() {
    if (context_ == nullptr) {
        return 0;
    }
    switch (context_->RaceType) {
        case RaceType::Tutorial:
            return 2;
        case RaceType::FreeRideGM:
            return 4;
        case RaceType::Endurance: {
            const EventEndurance* event = SelectedEndurance();
            return event != nullptr ? event->OpponentsPreloadCount() : 0;
        }
        // The test and second free-ride kinds have a pool but end up here, so none of their cars
        // are parked ahead.
        default:
            return 0;
    }
}

// Only reports; the pool is left as it is. With 5 cars and 3 tunings, indexes 3 and 4 get an empty
// text from TuningAt.
void RandomOpponentsController::CheckPool() {
    if (!pool_) {
        return;
    }
    const OpponentsPoolData& pool = *pool_;
    const std::size_t cars = pool.OpponentsCarId.size();
    if (pool.OpponentTuning.size() < cars) {
        engine::Log::Error(engine::Format(
            "RandomOpponentsController.PrepareRace: pool {0} has {1} tunings for {2} opponents; the rest drive untuned.",
            pool.Key, pool.OpponentTuning.size(), cars));
    }
    // Paints have to match the car count only when they are picked by car index, so random paint
    // is exempt, and so is endurance.
    if (!pool.randomPaint && !IsEndurance() && pool.OpponentPaint.size() < cars) {
        engine::Log::Error(engine::Format(
            "RandomOpponentsController.PrepareRace: pool {0} has {1} paints for {2} opponents; the rest keep their paint.",
            pool.Key, pool.OpponentPaint.size(), cars));
    }
    if (cars > 0 && pool.OpponentDistance.empty()) {
        engine::Log::Error(engine::Format(
            "RandomOpponentsController.PrepareRace: pool {0} has no spawn distance; no opponent is spawned.", pool.Key));
    }
}

// ---- Shared look-ups ------------------------------------------------------------------------------

const RaceSettings& RandomOpponentsController::Settings() {
    // The method returns a reference, so the fallback must be static to outlive the call.
    static const RaceSettings defaults;
    return context_ != nullptr && context_->RaceSettings ? *context_->RaceSettings : defaults;
}

bool RandomOpponentsController::IsEndurance() {
    return context_ != nullptr && context_->RaceType == RaceType::Endurance;
}

const EventEndurance* RandomOpponentsController::SelectedEndurance() {
    if (!IsEndurance()) {
        return nullptr;
    }
    // The result is also null when no event is selected or the selected one is of another type, so
    // callers must check it even in an endurance race.
    return dynamic_cast<const EventEndurance*>(context_->SelectedEvent.get());
}

std::shared_ptr<CarData> RandomOpponentsController::CarRecord(int32_t carIndex) {
    // The negative test comes before the cast, which would turn -1 into a huge unsigned number. A
    // valid index gives a car key, and a key without a record gives null, just like a bad index.
    if (context_ == nullptr || !pool_ || carIndex < 0 ||
        static_cast<std::size_t>(carIndex) >= pool_->OpponentsCarId.size()) {
        return {};
    }
    const auto found = context_->CarData.find(pool_->OpponentsCarId[static_cast<std::size_t>(carIndex)]);
    return found != context_->CarData.end() ? found->second : std::shared_ptr<CarData>{};
}

engine::Ref<CarController> RandomOpponentsController::TemplateOf(const CarData* record) {
    if (context_ == nullptr || record == nullptr) {
        return {};
    }
    const auto found = context_->CarTemplates.find(record->TemplateName);
    return found != context_->CarTemplates.end() ? found->second : engine::Ref<CarController>{};
}

// The pool's lists run parallel to its car keys; an entry a short list lacks reads as empty.
std::string RandomOpponentsController::TuningAt(int32_t carIndex) {
    if (!pool_ || carIndex < 0 || static_cast<std::size_t>(carIndex) >= pool_->OpponentTuning.size()) {
        return {};
    }
    return pool_->OpponentTuning[static_cast<std::size_t>(carIndex)];
}

std::string RandomOpponentsController::PaintAt(int32_t index) {
    if (!pool_ || index < 0 || static_cast<std::size_t>(index) >= pool_->OpponentPaint.size()) {
        return {};
    }
    return pool_->OpponentPaint[static_cast<std::size_t>(index)];
}

float RandomOpponentsController::DistanceAt(int32_t index) {
    if (!pool_ || pool_->OpponentDistance.empty()) {
        return Settings().OpponentFirstSpawnDistance;
    }
    const auto count = static_cast<int32_t>(pool_->OpponentDistance.size());
    // The index wraps in both directions. C++ keeps the sign of a remainder, hence the added
    // count: with 3 distances, index 4 gives 1, and -1 gives -1, then 2, the last entry. The empty
    // check above keeps count from being zero.
    return pool_->OpponentDistance[static_cast<std::size_t>(((index % count) + count) % count)];
}

float RandomOpponentsController::PlayerSpeedKmh() {
    const CarController* player = context_ != nullptr ? context_->PlayerCar.Get() : nullptr;
    return player != nullptr ? player->speed : 0.0f;
}

// ---- Tests ----------------------------------------------------------------------------------------

std::string RandomOpponentsController::PaintOf(const AICarController& driver) {
    for (const PaintRecord& record : paintByDriver_) {
        // The record of a destroyed driver yields null here and so matches no living driver.
        if (record.driver.Get() == &driver) {
            return record.paint;
        }
    }
    return {};
}

bool RandomOpponentsController::Spawning() {
    return spawnTask_.IsRunning();
}

bool RandomOpponentsController::Watching() {
    return watchTask_.IsRunning();
}

bool RandomOpponentsController::Delaying() {
    return delayTask_.IsRunning();
}

void RandomOpponentsController::ResetForTests() {
    // The context of an earlier test may be gone: its host and tasks went with its world.
    watchTask_ = spawnTask_ = delayTask_ = {};
    Unsubscribe();
    // The start-up listeners go too, so a test has to call Initialize again before any message has
    // an effect.
    DataRouter::Unsubscribe(DataType::StateRaceLoaded_Activated, kOnLoaded);
    DataRouter::Unsubscribe(DataType::RacePlayerInstantiated, kOnPlayer);
    context_ = nullptr;
    pool_.reset();
    torqueMultiplier_ = 1.0f;
    speedLimit_ = 0;
    laneOffsets_.clear();
    tuningSpecific_ = false;
    delay_ = 0;
    // The lists are cleared directly rather than through ClearRace, which would try to destroy
    // cars that may have gone with the earlier test's world.
    carIndexes_.clear();
    distanceIndexes_.clear();
    spawnIds_.clear();
    paints_.clear();
    groupSizes_.clear();
    planDrawn_ = false;
    firstGroup_ = true;
    active_.clear();
    reserve_.clear();
    paintByDriver_.clear();
    playerProjection_ = {};
    spawnSample_ = {};
    lastDriver_ = {};
    lastCar_ = {};
}

}  // namespace zephrin
