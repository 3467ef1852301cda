/*
 * Puts the other cars of a race and the replay's cars into the scene and prepares them: AI
 * opponents, ghosts driven by a recording, and the player and opponent cars of a replay. An
 * opponent's settings are gathered into one spawn request that the factory carries out, while
 * ghosts and replay cars are spawned here and turned into puppets. The longer set-ups are
 * coroutines that give up a frame between stages, so they pass cars through the GameContext and
 * read them again after a wait instead of trusting an old pointer. The playback and recorder
 * objects are kept alive by RaceMachine(), and the context gets a Ref to each. Missing data ends a
 * set-up early and leaves the race without that car.
 */
#include "flow/race/StateRace.h"

#include "ai/AICarController.h"
#include "ai/OpponentCarFactory.h"
#include "car/CarController.h"
#include "car/customization/CustomizationExtensions.h"
#include "car/tuning/TuningExtensions.h"
#include "core/context/GameContext.h"
#include "core/services/GameLayers.h"
#include "core/utils/MiscUtils.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"
#include "data/settings/SettingsController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/level/LevelGenerator.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/random/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "flow/race/StateRaceInternal.h"
#include "flow/race/StateRaceSetupSupport.h"
#include "race/events/EventOpponentRace.h"
#include "race/scoring/ForcePlayerTurnBack.h"
#include "race/scoring/TwinDrift.h"
#include "replay/GhostSoftCollision.h"
#include "replay/GhostTools.h"
#include "replay/GhostTrafficCollisionFilter.h"
#include "replay/OpponentReplayTrack.h"
#include "replay/RaceReplayData.h"
#include "replay/RaceReplayRecorder.h"
#include "replay/ReplayCarPlayback.h"
#include "world/roads/RoadProjection.h"
#include "world/sky/DayNightCycle.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

namespace race_detail {

// Looks the key up without inserting it, so an unknown key gives null and leaves the map
// unchanged. Callers test for null before they spawn anything.
std::shared_ptr<CarData> FindCarData(const GameContext& context, const std::string& key) {
    const auto found = context.CarData.find(key);
    return found != context.CarData.end() ? found->second : nullptr;
}

namespace {

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// This differs from std::round, which would give 3 for 2.5.
int32_t RoundHalfToEven(float value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

// Picks a paint in order of priority: the event's own paint, then a random one from the pool, then
// the paint paired with the car. `position` is the place in the spawn order and `index` the entry
// in the pool; the event is asked by position, the pool by index.
std::string OpponentPaint(const GameContext& context, const OpponentsPoolData& pool, int32_t position,
                          int32_t index) {
    std::string paint;
    const auto* event =
        context.RaceFromEvent ? dynamic_cast<const EventOpponentRace*>(context.SelectedEvent.get()) : nullptr;
    if (event != nullptr && event->TryGetOpponentPaint(position, paint)) {
        return paint;
    }
    if (pool.randomPaint) {
        if (pool.OpponentPaint.empty()) {
            return {};  // nothing to draw from: the car stays unpainted
        }
        const auto draw = engine::Random::Range(0, static_cast<int32_t>(pool.OpponentPaint.size()));
        return pool.OpponentPaint[static_cast<std::size_t>(draw)];
    }
    // Unchecked access: `index` must be below UsablePoolCount, which counts the paint list when
    // paints are not random.
    return pool.OpponentPaint[static_cast<std::size_t>(index)];
}

// The road `ahead` metres in front of the player's current road position.
engine::SplineSample RoadAheadOfPlayer(const GameContext& context, double ahead) {
    // PlayerCar and LevelGenerator are dereferenced untested, so the caller has to check both
    // first. The player's position is projected onto the road, and the walk starts from that
    // point's percent.
    const engine::LevelGenerator& road = *context.LevelGenerator;
    engine::SplineSample here;
    road.Project(context.PlayerCar->transform().position(), here);
    double travelled = 0.0;
    return road.Evaluate(road.Travel(here.percent, ahead, 1, travelled));
}

}  // namespace

// ---- Opponents of an opponent race ---------------------------------------------------------------

int32_t UsablePoolCount(const OpponentsPoolData& pool) {
    // Car ids, tunings and paints are parallel lists, so an entry is usable only where the lists
    // all reach. With 5 cars, 4 tunings and 3 paints the result is 3, or 4 when paint is random,
    // because then the paint list is not read by the car's index.
    std::size_t usable = std::min(pool.OpponentsCarId.size(), pool.OpponentTuning.size());
    if (!pool.randomPaint) {
        usable = std::min(usable, pool.OpponentPaint.size());
    }
    return static_cast<int32_t>(usable);
}

// Returns pool indexes in spawn order. A non-empty event list wins and bypasses MinMaxSpawn;
// otherwise a random number of distinct entries is drawn.
std::vector<int32_t> ChooseOpponentIndexes(const GameContext& context, const OpponentsPoolData& pool,
                                           int32_t usable) {
    std::vector<int32_t> indexes;
    const auto* event =
        context.RaceFromEvent ? dynamic_cast<const EventOpponentRace*>(context.SelectedEvent.get()) : nullptr;
    if (event != nullptr && event->TryGetOpponentIndexes(indexes) && !indexes.empty()) {
        // An event's list comes from stored data: indexes outside the usable pool are dropped.
        std::erase_if(indexes, [usable](int32_t index) {
            // With 4 usable entries, indexes 0 to 3 stay; -1 and 4 are logged and dropped.
            // Duplicates are kept, and if nothing is left the race gets no opponents rather than a
            // random draw.
            const bool outside = index < 0 || index >= usable;
            if (outside) {
                engine::Log::Error(engine::Format(
                    "Race.InstantiateOpponentRaceOpponents: opponent index {0} is outside the pool.", index));
            }
            return outside;
        });
        return indexes;
    }
    // Throws away whatever the event call may have left in the list before it is filled at random.
    indexes.clear();
    const float a = pool.MinMaxSpawn.x;
    const float b = pool.MinMaxSpawn.y;
    // The bounds may be stored in either order, and negative ones become 0. MinMaxSpawn of (3.5,
    // 1.5) gives lo 2 and hi 4.
    const int32_t lo = std::max(RoundHalfToEven(std::min(a, b)), 0);
    const int32_t hi = std::max(RoundHalfToEven(std::max(a, b)), 0);
    // The upper end of Range is exclusive, hence hi + 1 to make hi reachable. The clamp keeps the
    // count within the pool: a draw of 4 with 3 usable entries becomes 3, so that many distinct
    // indexes can be found.
    const int32_t count = std::clamp(engine::Random::Range(lo, hi + 1), 0, usable);
    MiscUtils::PickDistinctRandomIndices(indexes, count, usable);
    return indexes;
}

// Gathers what the factory needs for one opponent. `index` must be inside the usable pool, and
// RaceSettings, PlayerCar and LevelGenerator must be present.
OpponentSpawnRequest OpponentRequest(GameContext& context, const OpponentRaceData& race,
                                     const OpponentsPoolData& pool, int32_t position, int32_t index,
                                     std::shared_ptr<CarData> carData) {
    const RaceSettings& settings = *context.RaceSettings;
    // Opponents line up one behind another along the road. With a first distance of 50 and an
    // offset of 30, positions 0, 1 and 2 stand 50, 80 and 110 m ahead of the player.
    const double ahead =
        settings.OpponentFirstSpawnDistance + settings.OpponentSpawnDistanceOffset * position;
    const engine::SplineSample sample = RoadAheadOfPlayer(context, ahead);
    OpponentSpawnRequest request;
    // The template is read before the next line moves carData away; swapping the two would
    // dereference an empty pointer.
    request.carTemplate = TemplateOf(context, *carData);
    request.carData = std::move(carData);
    request.tuningText = pool.OpponentTuning[static_cast<std::size_t>(index)];
    request.tuningSpecific = race.TuningSpecific;
    request.paintText = OpponentPaint(context, pool, position, index);
    request.laneOffsets = StateRace::RoadLevel().PassingLanesOffsets;
    // The sideways shift uses the player's own start lane, so opponents appear in that lane, while
    // laneOffsets carries the passing lanes of the current road level. The vertical shift is added
    // along world Y, not along the road's normal.
    request.position = sample.position + sample.right() * StateRace::PlayerLaneOffset() +
                       engine::Vector3(0.0f, settings.OpponentSpawnShiftY, 0.0f);
    request.rotation = sample.rotation();
    request.torqueMultiplier = race.Torquemult;
    request.minimapMarker = settings.OpponentMinimap;
    request.opponentFar = settings.OpponentFar;
    request.aiSpeedMultiplier = 1.0f;
    request.launch = true;
    request.launchSpeedFactor = settings.OpponentFirstStartSpeedCoef;
    request.launchMinimumSpeed = 10.0f;
    return request;
}

}  // namespace race_detail

using namespace race_detail;

namespace {

// ---- Ghost cars ----------------------------------------------------------------------------------

void RemoveJoint(CarController& car) {
    // The search takes in inactive children too. A car without such a joint is left as it is, so
    // calling this for any car is harmless.
    auto* joint = car.gameObject().GetComponentInChildren<engine::ConfigurableJoint>(true);
    if (joint == nullptr) {
        return;
    }
    if (auto* body = joint->gameObject().GetComponent<engine::Rigidbody>()) {
        engine::Destroy(*body);
    }
    engine::Destroy(*joint);
    // Clears the car's own reference, so that it does not keep pointing at a body that has just
    // been destroyed.
    car.jointRigid.Reset();
}

void ApplyOpponentTire(GameContext& context, CarController& car) {
    // Without RaceSettings the tire id is empty, and ApplyTire is still called with it.
    const std::string tireId = context.RaceSettings ? context.RaceSettings->OpponentTireId : std::string{};
    car.ApplyTire(tireId, context.TireData, ContextTireCurves(context));
}

// A car driven by its recording: no input, no AI, engine speed from outside.
void MakePuppet(CarController& car, bool aiController) {
    car.canControl = false;
    // The caller chooses this flag: true for a recorded opponent, false for ghosts and the
    // replay's player car. The other flags are the same for all puppets.
    car.AIController = aiController;
    car.ExternalRpm = true;
    car.NotPlayer = true;
    car.automaticGear = false;
    car.engineRunning = true;
}

// The first step shared by both ghosts: the car of the recording, out of the player's way.
CarController* PrepareGhostCar(GameContext& context, const RaceReplayData& recording, bool headLights,
                               std::shared_ptr<CarData>& record) {
    // `record` is an output that the caller needs later for customization. Null is returned when
    // the car has no record or cannot be spawned, and in both cases context.GhostCar is left
    // untouched.
    record = FindCarData(context, recording.carKey);
    if (!record) {
        return nullptr;
    }
    CarController* ghost = SpawnCar(TemplateOf(context, *record), engine::Vector3(0.0f, 2.0f, 5.0f),
                                    engine::Quaternion::identity);
    if (ghost == nullptr) {
        return nullptr;
    }
    // The ghost is published before it is fully prepared, because the calling coroutines fetch it
    // from here after their frame wait.
    context.GhostCar = engine::Ref<CarController>(*ghost);
    for (auto* collider : ghost->gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        // A ghost built from an ordinary car template can carry the player's tag. Clearing it
        // keeps code that looks for "playerCar" colliders from taking the ghost for the player.
        if (collider->gameObject().CompareTag("playerCar")) {
            collider->gameObject().SetTag("Untagged");
        }
    }
    for (auto* renderer : ghost->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // Renderers that are switched off or belong to the global map keep their layer; moving the
        // map ones would take the ghost's marker off the map layer.
        if (renderer->enabled() && renderer->gameObject().layer() != GameLayers::GlobalMap()) {
            renderer->gameObject().SetLayer(GameLayers::AiVehicle());
        }
    }
    RemoveJoint(*ghost);
    TuningExtensions::ApplyGhostTuning(*ghost, *record, recording.tuning, context);
    MakePuppet(*ghost, false);
    // The ghost follows its recording, so its own road projection is switched off.
    if (auto* projection = ghost->gameObject().GetComponent<RoadProjection>()) {
        projection->SetEnabled(false);
    }
    ghost->SetEnabled(false);
    // The ghost is handed over inactive and with its controller disabled, so it does not show or
    // run while the remaining stages wait for later frames.
    ghost->gameObject().SetActive(false);
    ghost->headLightsOn = headLights;
    ghost->SetSkidmarks(SharedSkidmarks(context));
    ApplyOpponentTire(context, *ghost);
    return ghost;
}

void StartGhostPlayback(GameContext& context, CarController& ghost,
                        std::shared_ptr<const RaceReplayData> recording, float startTime) {
    auto playback = std::make_shared<ReplayCarPlayback>(ghost, std::move(recording));
    // Moves to the start time before the playback is published, so whoever finds it through the
    // context sees it already at startTime.
    playback->Seek(startTime, true);
    context.ReplayPlayback = engine::Ref<ReplayCarPlayback>(*playback);
    // This shared pointer is what keeps the playback alive once the function returns; the
    // context's Ref points to the same object.
    RaceMachine().playback = std::move(playback);
}

void DressGhost(GameContext& context, CarController& ghost, const RaceReplayData& recording,
                const CarData& record) {
    CustomizationExtensions::ApplyCustomization(ghost, recording.customizationItems, record);
    // The soft collision works between the ghost and the player, so it is added only when the
    // player car and the settings exist. Customization is applied either way.
    if (context.PlayerCar && context.RaceSettings) {
        ghost.gameObject().AddComponent<GhostSoftCollision>().Setup(*context.PlayerCar, ghost, *context.RaceSettings);
    }
}

// ---- Replay cars ---------------------------------------------------------------------------------

CarController* CreateReplayPlayerCarBody(GameContext& context, engine::Vector3 position,
                                         engine::Quaternion rotation, bool& special) {
    std::string carKey;
    std::string tuning;
    std::string paint;
    // The special car is created as part of this condition. If the race calls for one but it
    // cannot be created, `special` ends up false and the player's slot car is used instead, which
    // also steers the tire choice in CreateReplayPlayerCar.
    special = IsSpecialCarRace(context, carKey, tuning, paint) &&
              StateRace::InstantiateEventSpecialCar(carKey, tuning, paint, position, rotation);
    if (special) {
        return context.PlayerCar.Get();
    }
    return InstantiateSlotCar(context, position, rotation, false);
}

void MakeReplayColliders(CarController& car) {
    const int32_t lightBlock = GameLayers::LightBlock();
    // Inactive children are included on purpose: CreateReplayOpponentCar deactivates the car
    // before calling this.
    for (auto* collider : car.gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        if (collider->gameObject().layer() == lightBlock) {
            // ~0 sets every layer bit, so a light-block collider stays enabled but touches no
            // layer. Wheel colliders are left as they are, and the rest are disabled.
            collider->SetExcludeLayers(engine::LayerMask(~0));
        } else if (dynamic_cast<engine::WheelCollider*>(collider) == nullptr) {
            collider->SetEnabled(false);
        }
    }
    if (engine::Rigidbody* body = car.Rigid.Get()) {
        // The recording decides where the car is, so gravity must not pull at the body and
        // interpolation must not smooth its motion. Collision detection stays on for the colliders
        // left enabled.
        body->SetUseGravity(false);
        body->SetDetectCollisions(true);
        body->SetInterpolation(engine::RigidbodyInterpolation::None);
    }
}

template <class T>
void DisableComponent(CarController& car) {
    // A car without the component is left alone, since templates need not carry each of these
    // scripts.
    if (auto* component = car.gameObject().GetComponent<T>()) {
        component->SetEnabled(false);
    }
}

}  // namespace

// Spawns the opponents one after another, each awaited before the next begins. A missing pool or
// one without usable entries is logged and ends the routine; a single unknown car is logged and
// skipped.
engine::Task StateRace::InstantiateOpponentRaceOpponents() {
    GameContext* context = Context();
    if (context == nullptr) {
        co_return;
    }
    // Shared pointers are copied so that the race data and its pool survive the waits below, even
    // if the selection in the context changes meanwhile.
    const std::shared_ptr<OpponentRaceData> race = context->SelectedOpponentRaceData;
    const std::shared_ptr<OpponentsPoolData> pool = race ? race->OpponentsPool : nullptr;
    if (!pool) {
        engine::Log::Error("Race.InstantiateOpponentRaceOpponents: пул соперников не настроен.");
        co_return;
    }
    const int32_t usable = UsablePoolCount(*pool);
    if (usable <= 0 || (pool->randomPaint && pool->OpponentPaint.empty())) {
        engine::Log::Error(
            "Race.InstantiateOpponentRaceOpponents: в пуле нет полностью настроенных соперников.");
        co_return;
    }
    // OpponentRequest and its road lookup dereference these three without testing them.
    if (!context->PlayerCar || !context->LevelGenerator || !context->RaceSettings) {
        co_return;
    }
    const std::vector<int32_t> indexes = ChooseOpponentIndexes(*context, *pool, usable);
    for (std::size_t position = 0; position < indexes.size(); ++position) {
        const int32_t index = indexes[position];
        const std::string& carId = pool->OpponentsCarId[static_cast<std::size_t>(index)];
        std::shared_ptr<CarData> carData = FindCarData(*context, carId);
        if (!carData) {
            engine::Log::Error("Race.InstantiateOpponentRaceOpponents: машина не найдена " + carId);
            // The position still advances, so a skipped car leaves a gap on the road instead of
            // moving the later ones forward.
            continue;
        }
        engine::Ref<AICarController> spawnedAi;
        engine::Ref<CarController> spawnedCar;
        OpponentSpawnRequest request = OpponentRequest(*context, *race, *pool, static_cast<int32_t>(position),
                                                       index, std::move(carData));
        // The callback writes into locals of this loop pass. They live in the coroutine's frame,
        // which stays alive while the spawn is awaited; storing the callback for later use would
        // leave dangling references.
        request.onSpawned = [&spawnedAi, &spawnedCar](AICarController& ai, CarController& car) {
            spawnedAi = engine::Ref<AICarController>(ai);
            spawnedCar = engine::Ref<CarController>(car);
        };
        co_await OpponentCarFactory::SpawnOpponent(std::move(request));
        // Stays empty when the factory did not report a car, and then nothing is added. Otherwise
        // the car is hidden and both lists grow together, so the same index in OpponentCars and
        // OpponentAIs means the same opponent.
        if (spawnedCar) {
            spawnedCar->gameObject().SetActive(false);
            context->OpponentCars.push_back(spawnedCar);
            context->OpponentAIs.push_back(spawnedAi);
        }
    }
}

engine::Task StateRace::InstantiateRaceGhost(bool headLights, float startTime) {
    const GameContext* context = Context();
    if (context == nullptr) {
        co_return;
    }
    // Race types other than these two have no ghost, and the routine then ends without waiting a
    // frame.
    if (context->RaceType == RaceType::SinglePlayer) {
        co_await InstantiateSinglePlayerGhost(headLights, startTime);
    } else if (context->RaceType == RaceType::Tandem) {
        co_await InstantiateTandemGhost(headLights, startTime);
    }
}

// Loads the recording for the race id, prepares the ghost, and one frame later dresses it and
// starts playback. With no id or no readable file the race simply runs without a ghost.
engine::Task StateRace::InstantiateSinglePlayerGhost(bool headLights, float startTime) {
    GameContext* context = Context();
    const std::string raceId = GetSinglePlayerGhostRaceId();
    if (context == nullptr || raceId.empty()) {
        co_return;
    }
    auto recording = std::make_shared<RaceReplayData>();
    if (!GhostTools::TryLoadFile(GhostTools::GetGhostPath(1, raceId, context->RaceFromEvent), *recording)) {
        co_return;
    }
    std::shared_ptr<CarData> record;
    if (PrepareGhostCar(*context, *recording, headLights, record) == nullptr) {
        co_return;
    }
    co_await engine::NextFrame{};

    // The ghost may have been destroyed during the wait, for example when the race was left, so it
    // is fetched again.
    CarController* ghost = context->GhostCar.Get();
    if (ghost == nullptr) {
        co_return;
    }
    DressGhost(*context, *ghost, *recording, *record);
    ghost->gameObject().AddComponent<GhostTrafficCollisionFilter>().Setup(*ghost);
    StartGhostPlayback(*context, *ghost, recording, startTime);
}

// Works like the single-player ghost but reads a packaged recording chosen by GhostIndex, and
// waits one more frame between dressing and playback.
engine::Task StateRace::InstantiateTandemGhost(bool headLights, float startTime) {
    GameContext* context = Context();
    if (context == nullptr || !context->SelectedTandemData) {
        co_return;
    }
    const int32_t index = context->SelectedTandemData->GhostIndex;
    // A reference into the context, used only before the first wait, so later changes to the
    // assets do not affect this routine.
    const auto& assets = context->TandemGhostAssets;
    if (!assets || assets->empty()) {
        // No recording is packaged (ghosts are not built yet): the race runs without a partner.
        engine::Log::Info("Race.InstantiateTandemGhost: no built-in ghost recordings.");
        co_return;
    }
    // With 3 recordings, indexes 0 to 2 are accepted. The cast to a signed type keeps a negative
    // index from turning into a huge unsigned one in the comparison.
    if (index < 0 || index >= static_cast<int32_t>(assets->size())) {
        engine::Log::Error(engine::Format("Race.InstantiateTandemGhost: wrong index of ghost {0}", index));
        co_return;
    }
    auto recording = std::make_shared<RaceReplayData>();
    if (!GhostTools::TryLoadAsset((*assets)[static_cast<std::size_t>(index)], *recording)) {
        co_return;
    }
    std::shared_ptr<CarData> record;
    if (PrepareGhostCar(*context, *recording, headLights, record) == nullptr) {
        co_return;
    }
    co_await engine::NextFrame{};

    if (!context->GhostCar) {
        co_return;
    }
    DressGhost(*context, *context->GhostCar, *recording, *record);
    co_await engine::NextFrame{};

    CarController* ghost = context->GhostCar.Get();
    if (ghost == nullptr) {
        co_return;
    }
    StartGhostPlayback(*context, *ghost, recording, startTime);
    if (context->PlayerCar) {
        // The twin-drift scoring follows the ghost as leader, so the link is made only once the
        // ghost is ready. A player car without TwinDrift races on with no leader.
        if (auto* twin = context->PlayerCar->gameObject().GetComponent<TwinDrift>()) {
            twin->SetLeader(ghost->transform());
        }
    }
}

engine::Task StateRace::CreateReplayRecorder() {
    GameContext* context = Context();
    if (context != nullptr && context->PlayerCar) {
        const std::shared_ptr<SlotCarData> slot =
            context->PlayerData ? context->PlayerData->CurrentSlot() : nullptr;
        // Without a current slot the recorder still gets made, with an empty car key and no
        // customization items.
        std::string carKey = slot && slot->Car ? slot->Car->Key : std::string{};
        std::vector<int32_t> items = slot ? slot->CustomizationItems : std::vector<int32_t>{};
        auto recorder = std::make_shared<RaceReplayRecorder>(*context->PlayerCar, std::move(carKey),
                                                             std::move(items),
                                                             context->PlayerData
                                                                 ? context->PlayerData->GetCurrentGhostTuning()
                                                                 : GhostTuning{});
        context->ReplayRecorder = engine::Ref<RaceReplayRecorder>(*recorder);
        // Keeps the recorder alive after this routine ends, in the same way as the ghost's
        // playback.
        RaceMachine().recorder = std::move(recorder);
    }
    // The frame is given up even when there was no player car and no recorder was made.
    co_await engine::NextFrame{};
}

// Builds the car in three stages with a frame between them: body and tires, then sounds and puppet
// state, then projection, lights and camera. If the car vanishes during a wait, the remaining
// stages are skipped.
engine::Task StateRace::CreateReplayPlayerCar(engine::Vector3 position, engine::Quaternion rotation) {
    GameContext* context = Context();
    if (context == nullptr) {
        co_return;
    }
    bool special = false;
    CarController* car = CreateReplayPlayerCarBody(*context, position, rotation, special);
    if (car == nullptr) {
        co_return;
    }
    car->SetSkidmarks(SharedSkidmarks(*context));
    // `special` tells RaceTireId which kind of car was really created, not which kind the race
    // asked for.
    car->ApplyTire(RaceTireId(special), context->TireData, ContextTireCurves(*context));
    RemoveTrailerJoint(*car);
    co_await engine::NextFrame{};

    car = context->PlayerCar.Get();
    if (car == nullptr) {
        co_return;
    }
    car->SetupWheelHitSounds(race_detail::WheelHitSounds(*context));
    if (!SettingsController::Sound()) {
        car->PauseAudio();
    }
    MakePuppet(*car, false);
    // The controller is disabled after MakePuppet has set its flags, leaving the car to be moved
    // by the replay.
    car->SetEnabled(false);
    co_await engine::NextFrame{};

    car = context->PlayerCar.Get();
    if (car == nullptr) {
        co_return;
    }
    if (auto* projection = car->gameObject().GetComponent<RoadProjection>()) {
        context->ProjectedPlayer = engine::Ref<RoadProjection>(*projection);
    }
    // Without a day cycle the headlights stay off.
    car->headLightsOn = context->DayCycle && context->DayCycle->IsDark();
    AttachCamera(*context, *car, false);
}

// Runs in one go without waiting for a frame. An empty Ref comes back when there is no context, no
// car record or no spawned car.
engine::Ref<CarController> StateRace::CreateReplayOpponentCar(const OpponentReplayTrack& track) {
    GameContext* context = Context();
    if (context == nullptr) {
        return {};
    }
    const std::shared_ptr<const CarData> record = track.carData;
    CarController* car =
        record ? SpawnCar(TemplateOf(*context, *record), engine::Vector3::zero, engine::Quaternion::identity)
               : nullptr;
    if (car == nullptr) {
        return {};
    }
    // Deactivated before anything else, so the half-prepared car is neither seen nor simulated.
    car->gameObject().SetActive(false);
    OpponentCarFactory::ApplyOpponentTires(*car);
    OpponentCarFactory::ApplyCarSetup(*car, *record, track.tuning, track.playerStyleTuning);
    // A missing or empty list leaves the look that the template and the car setup gave it.
    if (track.customizationItems && !track.customizationItems->empty()) {
        CustomizationExtensions::ApplyCustomization(*car, *track.customizationItems, *record);
    }
    car->SetSkidmarks(SharedSkidmarks(*context));
    RemoveTrailerJoint(*car);
    // These three would otherwise steer, track or turn the car by themselves and work against the
    // recorded motion.
    DisableComponent<AICarController>(*car);
    DisableComponent<RoadProjection>(*car);
    DisableComponent<ForcePlayerTurnBack>(*car);
    MakeReplayColliders(*car);
    MakePuppet(*car, true);
    car->SetEngineDopplerLevel(1.0f);
    car->SetAudioVelocityUpdateMode(engine::AudioVelocityUpdateMode::Dynamic);
    // Unlike a ghost, the controller ends up enabled while its object stays inactive, so
    // activating the object is enough to bring it to life.
    car->SetEnabled(true);
    return engine::Ref<CarController>(*car);
}

// Gives other parts of the state machine access to the file-local helper that the ghost set-up
// calls directly.
void StateRace::RemoveTrailerJoint(CarController& car) {
    RemoveJoint(car);
}

}  // namespace zephrin
