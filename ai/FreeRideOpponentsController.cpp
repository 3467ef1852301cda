/*
 * Runs a free ride's opponents as a chain of tasks over static state: a spawn task puts a car on
 * the road and starts a watch task, which removes the car once it lies too far behind, moves
 * index_ on and starts the next spawn. Race messages drive the chain from outside. The loaded-race
 * message has to come first, because it fills pool_ and playerProjection_, without which a spawn
 * ends at once. OpponentCarFactory builds the car and hands its driver back through a callback
 * into current_.
 */
#include "ai/FreeRideOpponentsController.h"

#include "ai/AICarController.h"
#include "ai/OpponentCarFactory.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/OpponentRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/level/SplineSample.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/race/StateRace.h"
#include "world/roads/RoadProjection.h"

#include <cmath>
#include <cstddef>

namespace zephrin {

namespace {

// Pause between two distance checks, so a car can be removed about this much later than it crosses
// the limit.
constexpr float kWatchIntervalSec = 0.3f;
// In metres per second, since the factory compares it with a speed already converted from km/h.
// With the player standing still the computed start speed of 0 is raised to 10 m/s (36 km/h).
constexpr float kMinimumStartSpeed = 10.0f;

// Falls back to default settings, so callers need no null check. The default is static, which
// keeps the returned reference valid.
const RaceSettings& Race(const GameContext* context) {
    static const RaceSettings defaults;
    return context != nullptr && context->RaceSettings ? *context->RaceSettings : defaults;
}

engine::Component* Host(const GameContext* context) {
    return context != nullptr ? context->TaskHost.Get() : nullptr;
}

// A pool's texts run parallel to its car keys; one that is missing reads as empty.
std::string TextAt(const std::vector<std::string>& texts, int32_t index) {
    // Empty text has a meaning further on: the factory skips the paint for it and reads no
    // opponent tuning from it.
    return index >= 0 && static_cast<std::size_t>(index) < texts.size() ? texts[static_cast<std::size_t>(index)]
                                                                         : std::string{};
}

// Returns a reference, so the case without a level needs a static empty pointer to refer to. A
// caller that wants to keep the pool has to copy the pointer, as Activate does.
const std::shared_ptr<OpponentsPoolData>& LevelPool(const GameContext* context) {
    static const std::shared_ptr<OpponentsPoolData> none;
    const FreeRideData* level = context != nullptr ? context->SelectedFreeRideData.get() : nullptr;
    return level != nullptr ? level->OpponentsPool : none;
}

// Subscribe and Unsubscribe share these constants, so the callback removed is the same one that
// was added.
const ObserverCallback kOnIntro = ObserverCallback::Bind<&FreeRideOpponentsController::StartSpawning>();
const ObserverCallback kOnExiting = ObserverCallback::Bind<&FreeRideOpponentsController::Shutdown>();
const ObserverCallback kOnEnd = ObserverCallback::Bind<&FreeRideOpponentsController::SaveProgress>();
const ObserverCallback kOnEndDone = ObserverCallback::Bind<&FreeRideOpponentsController::StopAll>();
const ObserverCallback kOnRestart = ObserverCallback::Bind<&FreeRideOpponentsController::Reset>();
const ObserverCallback kOnLoaded = ObserverCallback::Bind<&FreeRideOpponentsController::Activate>();

}  // namespace

// ---- Start-up and race set-up ---------------------------------------------------------------------

void FreeRideOpponentsController::Initialize(GameContext& context) {
    context_ = &context;
    DataRouter::Subscribe(DataType::StateRaceLoaded_Activated, kOnLoaded);
}

// pool_ may still be empty or hold the pool of an earlier ride here, so TemplateAt, Preload and
// StoredIndex cannot be used; the same lookups are done on the level's own pool.
void FreeRideOpponentsController::PrepareRace() {
    if (!InFreeRide()) {
        return;
    }
    const OpponentsPoolData* pool = LevelPool(context_).get();
    if (pool == nullptr || pool->Key == "null" || pool->OpponentsCarId.empty()) {
        return;
    }
    // The pool is kept only when the race is loaded; until then its size comes from the level.
    const auto count = static_cast<int32_t>(pool->OpponentsCarId.size());
    int32_t index = CryptoPlayerPrefs::GetInt(StoreKey(), 0);
    if (index < 0 || index >= count) {
        index = 0;
    }
    // Two cars are enough, because SpawnRoutine asks for the one at index_ + 2 after a spawn. With
    // 4 cars and a stored index of 3, position 3 is loaded and position 4 fails the test.
    for (const int32_t position : {index, index + 1}) {
        if (position < count) {
            const auto found = context_->CarData.find(pool->OpponentsCarId[static_cast<std::size_t>(position)]);
            engine::Ref<CarController> carTemplate;
            if (found != context_->CarData.end() && found->second) {
                const auto templ = context_->CarTemplates.find(found->second->TemplateName);
                if (templ != context_->CarTemplates.end()) {
                    carTemplate = templ->second;
                }
            }
            OpponentCarFactory::PreloadCar(carTemplate, 0.0f, position);
        }
    }
}

void FreeRideOpponentsController::Activate() {
    if (!InFreeRide()) {
        return;
    }
    const std::shared_ptr<OpponentsPoolData>& pool = LevelPool(context_);
    if (!pool || pool->Key == "null") {
        return;
    }
    if (pool->OpponentsCarId.empty()) {
        engine::Log::Error("FreeRideOpponentsController.Activate: подразумевается хотя бы один оппонен.");
        return;
    }
    // The pool is kept before the reset so that the stored index is read against its size.
    const FreeRideData& level = *context_->SelectedFreeRideData;
    // Copies the shared pointer, so the pool stays alive for the tasks even if the level data lets
    // go of it.
    pool_ = pool;
    torqueMultiplier_ = level.Torquemult;
    randomPaint_ = level.randomPaint;
    delay_ = level.OpponentsDelay;
    // Reads randomPaint_, so it has to follow the assignment above. The result is not used: a pool
    // with gaps is still played, with fallbacks for what it lacks.
    CheckPool(*pool);
    Reset();
    DataRouter::Publish(DataType::RaceFreeRideOpponentsCount, CarCount());
    DataRouter::Publish(DataType::RaceFreeRidePlayerProgress, index_);
    // Has to follow Reset, whose StopAll empties this handle. Set any earlier it would be lost,
    // and SpawnRoutine would end without a car.
    playerProjection_ = context_->ProjectedPlayer;
    Subscribe();
}

bool FreeRideOpponentsController::CheckPool(const OpponentsPoolData& pool) {
    const std::size_t cars = pool.OpponentsCarId.size();
    bool sound = true;
    if (pool.OpponentTuning.size() < cars) {
        engine::Log::Error(engine::Format(
            "FreeRideOpponentsController.Activate: pool {0} has {1} tunings for {2} opponents; the rest drive untuned.",
            pool.Key, pool.OpponentTuning.size(), cars));
        sound = false;
    }
    // With random paint a short list is no gap, as PaintText draws from whatever paints there are.
    if (!randomPaint_ && pool.OpponentPaint.size() < cars) {
        engine::Log::Error(engine::Format(
            "FreeRideOpponentsController.Activate: pool {0} has {1} paints for {2} opponents; the rest keep their paint.",
            pool.Key, pool.OpponentPaint.size(), cars));
        sound = false;
    }
    if (pool.OpponentDistance.empty()) {
        engine::Log::Error(engine::Format(
            "FreeRideOpponentsController.Activate: pool {0} has no spawn distance; opponents spawn at the first one's.",
            pool.Key));
        sound = false;
    }
    return sound;
}

// ---- Race messages --------------------------------------------------------------------------------

void FreeRideOpponentsController::Subscribe() {
    DataRouter::Subscribe(DataType::StateRaceIntro_Activated, kOnIntro);
    DataRouter::Subscribe(DataType::StateRaceExiting_Activated, kOnExiting);
    DataRouter::Subscribe(DataType::StateRaceEnd_Activated, kOnEnd);
    DataRouter::Subscribe(DataType::StateRaceEnd_Deactivated, kOnEndDone);
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated, kOnRestart);
}

// Leaves kOnLoaded subscribed: the next loaded race has to reach Activate, which subscribes the
// others again.
void FreeRideOpponentsController::Unsubscribe() {
    DataRouter::Unsubscribe(DataType::StateRaceIntro_Activated, kOnIntro);
    DataRouter::Unsubscribe(DataType::StateRaceExiting_Activated, kOnExiting);
    DataRouter::Unsubscribe(DataType::StateRaceEnd_Activated, kOnEnd);
    DataRouter::Unsubscribe(DataType::StateRaceEnd_Deactivated, kOnEndDone);
    DataRouter::Unsubscribe(DataType::StateRaceRestart_Activated, kOnRestart);
}

void FreeRideOpponentsController::Reset() {
    index_ = InFreeRide() ? StoredIndex() : 0;
    StopAll();
}

void FreeRideOpponentsController::StartSpawning() {
    // One opponent at a time: a second intro while one is coming or driving changes nothing.
    if (Spawning() || Watching() || Delaying() || current_) {
        return;
    }
    // Without a delay the first car gets its own spawn distance and start speed factor. After a
    // delay OpponentsDelay spawns it like the later ones, with the pool's distance and the
    // ordinary factor.
    if (delay_ <= 0) {
        StartSpawnTask(Race(context_).OpponentFirstSpawnDistance, true);
        return;
    }
    if (engine::Component* host = Host(context_)) {
        delayTask_ = host->StartTask(OpponentsDelay(), "FreeRideOpponentsDelay");
    }
}

// index_ names the car still to be overtaken, so one in progress does not count. Ending the race
// behind the third of 4 cars stores 2; after the fourth index_ is 4 and 0 is stored.
void FreeRideOpponentsController::SaveProgress() {
    if (!InFreeRide() || context_->SelectedFreeRideData == nullptr) {
        return;
    }
    // Past the last opponent the sequence starts again; an index the pool cannot hold does too.
    if (index_ < 0 || index_ >= CarCount()) {
        index_ = 0;
    }
    CryptoPlayerPrefs::SetInt(StoreKey(), index_);
}

// Tasks are stopped first, so that none goes on with the car removed afterwards. A spawn stopped
// halfway has its car in current_ already, because the factory reports it in the same step that
// creates it. index_ and pool_ are kept.
void FreeRideOpponentsController::StopAll() {
    if (engine::Component* host = Host(context_)) {
        for (engine::TaskHandle* task : {&watchTask_, &delayTask_, &spawnTask_}) {
            if (task->IsRunning()) {
                host->StopTask(*task);
            }
        }
    }
    watchTask_ = delayTask_ = spawnTask_ = {};
    if (current_) {
        DestroyCurrent();
    }
    current_ = {};
    playerProjection_ = {};
}

void FreeRideOpponentsController::Shutdown() {
    Unsubscribe();
    StopAll();
}

// ---- Spawning and watching ------------------------------------------------------------------------

void FreeRideOpponentsController::StartSpawnTask(float distance, bool first) {
    // Without a task host nothing starts and the chain ends here. The handle is what Spawning()
    // tests, which makes StartSpawning ignore a second intro meanwhile.
    if (engine::Component* host = Host(context_)) {
        spawnTask_ = host->StartTask(SpawnRoutine(distance, first), "FreeRideOpponentsSpawn");
    }
}

engine::Task FreeRideOpponentsController::OpponentsDelay() {
    co_await engine::WaitForSeconds{static_cast<float>(delay_)};
    StartSpawnTask(NextDistance(), false);
}

engine::Task FreeRideOpponentsController::SpawnRoutine(float distance, bool first) {
    // index_ equal to CarCount() means that the whole pool is overtaken; a spawn asked for then
    // ends here.
    if (context_ == nullptr || !pool_ || index_ < 0 || index_ >= CarCount()) {
        co_return;
    }
    const std::string& carKey = pool_->OpponentsCarId[static_cast<std::size_t>(index_)];
    const auto found = context_->CarData.find(carKey);
    if (found == context_->CarData.end() || !found->second) {
        engine::Log::Error(engine::Format(
            "FreeRideOpponentsController.SpawnRoutine: no car {0} in the car data; opponent {1} is left out.", carKey,
            index_));
        co_return;
    }
    const engine::LevelGenerator* road = context_->LevelGenerator.Get();
    const RoadProjection* projection = playerProjection_.Get();
    if (road == nullptr || projection == nullptr) {
        co_return;
    }
    double travelled = 0.0;
    // The player's place is a percent of the spline while the distance is a length, so Travel
    // converts between them. The one sample then supplies position, rotation and launch direction.
    const engine::SplineSample sample = road->Evaluate(road->Travel(projection->sample().percent, distance, 1, travelled));

    const RaceSettings& settings = Race(context_);
    const FreeRideData& level = *context_->SelectedFreeRideData;
    OpponentSpawnRequest request;
    request.carTemplate = TemplateAt(index_);
    request.position = sample.position + sample.right() * StateRace::PlayerLaneOffset() +
                       engine::Vector3(0.0f, settings.OpponentSpawnShiftY, 0.0f);
    request.rotation = sample.rotation();
    request.torqueMultiplier = torqueMultiplier_;
    request.onSpawned = &FreeRideOpponentsController::OnOpponentSpawned;
    // Zero means no limit: the factory limits a driver from 1 upwards and caps the start speed for
    // values above 0.
    request.speedLimit = 0.0f;
    request.carData = found->second;
    request.tuningText = TextAt(pool_->OpponentTuning, index_);
    request.tuningSpecific = level.TuningSpecific;
    request.paintText = PaintText();
    request.laneOffsets = level.PassingLanesOffsets;
    request.minimapMarker = settings.OpponentMinimap;
    request.opponentFar = settings.OpponentFar;
    request.aiSpeedMultiplier = 1.0f;
    request.launch = true;
    request.launchSpeedFactor = first ? settings.OpponentFirstStartSpeedCoef : settings.OpponentStartSpeedCoef;
    request.launchMinimumSpeed = kMinimumStartSpeed;
    // With no id and prepared off, the factory passes by its table of parked cars and builds a car
    // that drives at once.
    request.spawnId = 0;
    request.prepared = false;
    // A non-zero direction makes the factory clear the car's spin and launch it along the road.
    request.launchDirection = sample.forward;
    co_await OpponentCarFactory::SpawnOpponent(std::move(request));

    // index_ still names the car just spawned, as it moves on in the watch task started below. The
    // next car was announced earlier, so this asks for the one after it: spawning 0 preloads 2.
    Preload(index_ + 2);
    // Without a car on the road (no template) there is nothing to leave behind.
    if (current_) {
        if (engine::Component* host = Host(context_)) {
            watchTask_ = host->StartTask(WatchRoutine(), "FreeRideOpponentsWatch");
        }
    }
}

engine::Task FreeRideOpponentsController::WatchRoutine() {
    while (true) {
        co_await engine::WaitForSeconds{kWatchIntervalSec};
        co_await engine::WaitForEndOfFrame{};
        AICarController* opponent = current_.Get();
        if (opponent == nullptr) {
            // Taken off the road by someone else: nothing left to watch.
            current_ = {};
            co_return;
        }
        // The driver's own link to the player comes first; the handle kept by Activate stands in
        // when the driver has none.
        const RoadProjection* player = opponent->projectedPlayer.Get();
        if (player == nullptr) {
            player = playerProjection_.Get();
        }
        const engine::LevelGenerator* road = context_->LevelGenerator.Get();
        // The opponent stays on the road and is checked again in the next round.
        if (player == nullptr || road == nullptr) {
            continue;
        }
        const double playerPercent = player->sample().percent;
        const double opponentPercent = opponent->roadSample().percent;
        const double length = road->CalculateLength(playerPercent, opponentPercent);
        // The sign comes from comparing the percents: negative means that the opponent is behind.
        // With a destroy distance of 100, a car 120 behind gives -120 and is removed, while one at
        // exactly -100 stays.
        const double signedLength = opponentPercent >= playerPercent ? length : -length;
        if (signedLength >= -static_cast<double>(Race(context_).OpponentDestroyDistance)) {
            continue;
        }
        DestroyCurrent();
        // Recorded before index_ moves on, so the entry is the position of the overtaken car.
        if (context_->FreeRideResult.OpponentsOvertaken) {
            context_->FreeRideResult.OpponentsOvertaken->insert(index_);
        }
        // After the last of 4 cars index_ becomes 4: listeners are told 4 and no further spawn
        // follows. Otherwise the new spawn starts a watch of its own, so this one ends.
        ++index_;
        DataRouter::Publish(DataType::RaceFreeRidePlayerProgress, index_);
        if (index_ < CarCount()) {
            StartSpawnTask(NextDistance(), false);
        }
        co_return;
    }
}

// Runs inside the factory's build step, before the car has its tuning or driver settings, so it
// just keeps the handle. SpawnRoutine later tells from current_ whether a car was made.
void FreeRideOpponentsController::OnOpponentSpawned(AICarController& driver, CarController& /*car*/) {
    current_ = engine::Ref<AICarController>(driver);
}

// The message goes out before the destroy, so listeners receive a transform that still exists. If
// the car is already gone, nothing is published and the handle is emptied.
void FreeRideOpponentsController::DestroyCurrent() {
    if (AICarController* opponent = current_.Get()) {
        DataRouter::Publish(DataType::RaceOpponentDeactivated, engine::Ref<engine::Transform>(&opponent->transform()));
        engine::Destroy(opponent->gameObject());
    }
    current_ = {};
}

// ---- Pool and store -------------------------------------------------------------------------------

int32_t FreeRideOpponentsController::StoredIndex() {
    // The range check needs pool_ to be set: a stored 5 in a pool of 4 cars gives 0, and without a
    // pool the result is 0 as well.
    const int32_t stored = CryptoPlayerPrefs::GetInt(StoreKey(), 0);
    return stored >= 0 && stored < CarCount() ? stored : 0;
}

std::string FreeRideOpponentsController::StoreKey() {
    const FreeRideData* level = context_ != nullptr ? context_->SelectedFreeRideData.get() : nullptr;
    return level != nullptr ? level->Key : std::string{};
}

float FreeRideOpponentsController::NextDistance() {
    if (!pool_ || pool_->OpponentDistance.empty()) {
        return Race(context_).OpponentFirstSpawnDistance;
    }
    const auto count = static_cast<int32_t>(pool_->OpponentDistance.size());
    // A distance list shorter than the car list is reused from its start: with 3 distances, index
    // 4 reads entry 1. Adding count keeps the result from being negative, so -1 would read entry
    // 2.
    const int32_t at = ((index_ % count) + count) % count;
    return pool_->OpponentDistance[static_cast<std::size_t>(at)];
}

std::string FreeRideOpponentsController::PaintText() {
    if (!randomPaint_) {
        return TextAt(pool_->OpponentPaint, index_);
    }
    if (pool_->OpponentPaint.empty()) {
        return {};
    }
    // Drawn from the whole list without regard to index_, so paints can repeat. The empty list is
    // handled above, because there would be nothing to draw from.
    const int32_t draw = engine::Random::Range(0, static_cast<int32_t>(pool_->OpponentPaint.size()));
    return TextAt(pool_->OpponentPaint, draw);
}

// An unknown position, car or template gives an empty handle, for which the factory logs an error
// and builds no car when asked to spawn.
engine::Ref<CarController> FreeRideOpponentsController::TemplateAt(int32_t position) {
    if (context_ == nullptr || !pool_ || position < 0 || position >= CarCount()) {
        return {};
    }
    const auto record = context_->CarData.find(pool_->OpponentsCarId[static_cast<std::size_t>(position)]);
    if (record == context_->CarData.end() || !record->second) {
        return {};
    }
    const auto found = context_->CarTemplates.find(record->second->TemplateName);
    return found != context_->CarTemplates.end() ? found->second : engine::Ref<CarController>{};
}

// Positions past the end are dropped here, so SpawnRoutine can pass index_ + 2 unchecked: with 4
// cars, spawning position 2 asks for 4 and loads nothing.
void FreeRideOpponentsController::Preload(int32_t position) {
    if (position < CarCount()) {
        OpponentCarFactory::PreloadCar(TemplateAt(position), 0.0f, position);
    }
}

int32_t FreeRideOpponentsController::CarCount() {
    return pool_ ? static_cast<int32_t>(pool_->OpponentsCarId.size()) : 0;
}

// Other free ride types do not count. True also means that context_ is set, which callers rely on
// when they read it right afterwards.
bool FreeRideOpponentsController::InFreeRide() {
    return context_ != nullptr && context_->RaceType == RaceType::FreeRide;
}

// ---- Tests ----------------------------------------------------------------------------------------

AICarController* FreeRideOpponentsController::CurrentOpponent() {
    return current_.Get();
}

bool FreeRideOpponentsController::Spawning() {
    return spawnTask_.IsRunning();
}

bool FreeRideOpponentsController::Watching() {
    return watchTask_.IsRunning();
}

bool FreeRideOpponentsController::Delaying() {
    return delayTask_.IsRunning();
}

void FreeRideOpponentsController::ResetForTests() {
    // Host reads context_, so the tasks are stopped before it is cleared. Unlike StopAll, this
    // neither destroys the car on the road nor publishes its removal.
    if (engine::Component* host = Host(context_)) {
        for (engine::TaskHandle* task : {&watchTask_, &delayTask_, &spawnTask_}) {
            if (task->IsRunning()) {
                host->StopTask(*task);
            }
        }
    }
    Unsubscribe();
    DataRouter::Unsubscribe(DataType::StateRaceLoaded_Activated, kOnLoaded);
    context_ = nullptr;
    index_ = 0;
    pool_.reset();
    torqueMultiplier_ = 1.0f;
    randomPaint_ = false;
    delay_ = 0;
    current_ = {};
    playerProjection_ = {};
    watchTask_ = delayTask_ = spawnTask_ = {};
}

}  // namespace zephrin
