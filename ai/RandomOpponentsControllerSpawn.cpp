// Spawning: the parked cars of the loading, the groups ahead of the player and the endurance launch.
#include "ai/RandomOpponentsController.h"

#include "ai/AICarController.h"
#include "ai/OpponentCarFactory.h"
#include "ai/OpponentSpawnRequest.h"
#include "car/CarController.h"
#include "core/context/GameContext.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/OpponentRecords.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/race/StateRace.h"
#include "world/roads/RoadProjection.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace zephrin {

namespace {

constexpr float kMinimumStartSpeed = 10.0f;
/// Parked cars wait high above the player, side by side.
constexpr float kParkedHeight = 1000.0f;
// Added per plan slot: slot 0 is straight above the player, slot 3 is 60 units to the right.
constexpr float kParkedSpacing = 20.0f;
// Rounded 1 / 3.6: 90 km/h becomes about 25 m/s.
constexpr float kKmhToMs = 0.2778f;
constexpr float kLaunchEffectsPauseSec = 3.0f;

template <typename T>
int32_t Size(const std::vector<T>& list) {
    return static_cast<int32_t>(list.size());
}

}  // namespace

void RandomOpponentsController::StartSpawnTask() {
    // Without a task host nothing starts and the old handle stays. The same rule holds for
    // StartWatchTask.
    if (engine::Component* host = context_ != nullptr ? context_->TaskHost.Get() : nullptr) {
        spawnTask_ = host->StartTask(SpawnGroupRoutine(), "RandomOpponentsSpawn");
    }
}

void RandomOpponentsController::StartWatchTask() {
    if (engine::Component* host = context_ != nullptr ? context_->TaskHost.Get() : nullptr) {
        watchTask_ = host->StartTask(WatchRoutine(), "RandomOpponentsWatch");
    }
}

// Fills in what parked and road spawns have in common. The caller still has to set position,
// rotation, paint, launch values, spawn id and the prepared flag.
OpponentSpawnRequest RandomOpponentsController::BaseRequest(int32_t carIndex, const std::shared_ptr<CarData>& carData) {
    const RaceSettings& settings = Settings();
    OpponentSpawnRequest request;
    request.carTemplate = TemplateOf(carData.get());
    request.torqueMultiplier = torqueMultiplier_;
    request.speedLimit = static_cast<float>(speedLimit_);
    request.carData = carData;
    request.tuningText = TuningAt(carIndex);
    request.tuningSpecific = tuningSpecific_;
    request.laneOffsets = laneOffsets_;
    request.minimapMarker = settings.OpponentMinimap;
    request.opponentFar = settings.OpponentFar;
    request.aiSpeedMultiplier = 1.0f;
    request.launchMinimumSpeed = kMinimumStartSpeed;
    return request;
}

// Creates the planned cars ahead of need and parks them high above the player. SpawnGroupRoutine
// later passes their ids with its requests, and in endurance ClaimPreparedForReserve takes the
// ones beyond the first wave.
engine::Task RandomOpponentsController::PrepareOpponentsRoutine() {
    const int32_t count = PreloadCount();
    if (count <= 0 || !TryLoadLevelSettings()) {
        co_return;
    }
    DrawGroupedPlan(count);
    // Cars left from an earlier preparation go first, since clearing the list would lose the ids
    // needed to destroy them.
    for (const int32_t id : spawnIds_) {
        OpponentCarFactory::DestroySpawned(id);
    }
    spawnIds_.clear();

    const CarController* player = context_->PlayerCar.Get();
    const engine::Vector3 playerPosition = player != nullptr ? player->transform().position() : engine::Vector3::zero;
    const int32_t planned = Size(carIndexes_);
    // A plan may hold more cars than count. With a count of 5 and 6 planned, 5 are parked and the
    // sixth gets id 0.
    const int32_t parked = std::min(count, planned);
    for (int32_t i = 0; i < planned; ++i) {
        const int32_t carIndex = carIndexes_[static_cast<std::size_t>(i)];
        const std::shared_ptr<CarData> record = i < parked ? CarRecord(carIndex) : nullptr;
        if (!record) {
            // The 0 keeps spawnIds_ in step with carIndexes_; skipping the slot would pair later
            // ids with the wrong cars.
            spawnIds_.push_back(0);
            continue;
        }
        const int32_t id = OpponentCarFactory::NextSpawnId();
        // Stored before the spawn is awaited, so the id can already be found in the list while the
        // car is still being created.
        spawnIds_.push_back(id);
        OpponentSpawnRequest request = BaseRequest(carIndex, record);
        request.position = playerPosition + engine::Vector3::up * kParkedHeight +
                           engine::Vector3::right * (static_cast<float>(i) * kParkedSpacing);
        request.rotation = engine::Quaternion::identity;
        request.paintText = i < Size(paints_) ? paints_[static_cast<std::size_t>(i)] : std::string{};
        request.launch = false;
        request.launchSpeedFactor = 1.0f;
        request.spawnId = id;
        request.prepared = true;
        request.launchDirection = engine::Vector3::zero;
        co_await OpponentCarFactory::SpawnOpponent(std::move(request));
    }
}

// Spawns the next group of the plan, one car after another, then uses up that part of the plan and
// hands over to the watch. WatchRoutine starts the next group outside endurance, while endurance
// goes on with ReactivateEnduranceOpponents.
engine::Task RandomOpponentsController::SpawnGroupRoutine() {
    if (context_ == nullptr || !pool_) {
        spawnTask_ = {};
        co_return;
    }
    if (!planDrawn_) {
        // Drawn during play, this plan moves the game's random sequence on.
        DrawSinglePlan(false);
    }
    const int32_t planned = Size(carIndexes_);
    // A plan without group sizes, as DrawSinglePlan leaves it, is spawned whole. The size is
    // capped so that the loop stays inside carIndexes_.
    int32_t group = groupSizes_.empty() ? planned : std::min(groupSizes_.front(), planned);
    // Without a spawn distance the pool cannot place a car (logged when the race was prepared).
    if (pool_->OpponentDistance.empty()) {
        group = 0;
    }
    const bool enduranceMode = SelectedEndurance() != nullptr;
    const float enduranceSpeed = enduranceMode ? EnduranceOpponentSpeed() : 0.0f;
    const RaceSettings& settings = Settings();

    for (int32_t i = 0; i < group; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int32_t carIndex = carIndexes_[at];
        const std::shared_ptr<CarData> record = CarRecord(carIndex);
        if (!record) {
            // A skipped car still belongs to the group, so ConsumePlan removes its slot along with
            // the others.
            continue;
        }
        const int32_t distanceIndex = at < distanceIndexes_.size() ? distanceIndexes_[at] : i;
        float distance = DistanceAt(distanceIndex);
        // The first group outside endurance is spaced evenly instead of using the pool's
        // distances. With a first distance of 50 and an offset of 30, its cars stand at 50, 80 and
        // 110.
        if (!enduranceMode && firstGroup_) {
            distance = settings.OpponentFirstSpawnDistance + settings.OpponentSpawnDistanceOffset * static_cast<float>(i);
        }
        if (!SampleAhead(distance, spawnSample_)) {
            continue;
        }
        std::string paint;
        // A grouped plan has its paints already. A single plan has none, so the choice is made
        // here by the same rule as PaintForPlanIndex.
        if (at < paints_.size()) {
            paint = paints_[at];
        } else if (pool_->randomPaint || IsEndurance()) {
            paint = pool_->OpponentPaint.empty() ? std::string{}
                                                 : PaintAt(engine::Random::Range(0, Size(pool_->OpponentPaint)));
        } else {
            paint = PaintAt(carIndex);
        }

        OpponentSpawnRequest request = BaseRequest(carIndex, record);
        request.position = SpawnPosition(spawnSample_);
        request.rotation = spawnSample_.rotation();
        // The callback owns copies of the index and the paint, so it does not depend on this
        // iteration's variables.
        request.onSpawned = [carIndex, paint](AICarController& driver, CarController& car) {
            OnOpponentSpawned(driver, car, carIndex, paint);
        };
        // Replaces the general limit from BaseRequest with the event's speed, rounded to a whole
        // number.
        if (enduranceMode) {
            request.speedLimit = static_cast<float>(engine::Mathf::RoundToInt(enduranceSpeed));
        }
        request.paintText = paint;
        // Endurance cars are not launched by the request, because LaunchAtSpeed sets their speed
        // once the spawn is done.
        request.launch = !enduranceMode;
        request.launchSpeedFactor =
            firstGroup_ ? settings.OpponentFirstStartSpeedCoef : settings.OpponentStartSpeedCoef;
        // Names the parked car meant for this slot; 0 stands for none.
        request.spawnId = at < spawnIds_.size() ? spawnIds_[at] : 0;
        request.prepared = false;
        request.launchDirection = spawnSample_.forward;
        // Kept in a local because spawnSample_ is shared and may be overwritten while the spawn is
        // awaited.
        const engine::Vector3 direction = spawnSample_.forward;
        // OnOpponentSpawned fills both in. Emptied first, they stay empty when a spawn yields no
        // car, and the previous car is not launched again.
        lastDriver_ = {};
        lastCar_ = {};
        co_await OpponentCarFactory::SpawnOpponent(std::move(request));
        if (enduranceMode) {
            AICarController* driver = lastDriver_.Get();
            CarController* car = lastCar_.Get();
            if (driver != nullptr && car != nullptr) {
                LaunchAtSpeed(*driver, *car, enduranceSpeed, direction);
            }
        }
    }
    // Must come before ConsumePlan, which passes the plan's ids to DestroySpawned and then drops
    // them.
    if (enduranceMode) {
        ClaimPreparedForReserve(group);
    }
    if (!groupSizes_.empty()) {
        groupSizes_.pop_front();
    }
    // Endurance gives up the whole plan here, as the cars behind the first wave now come from the
    // reserve. With 5 planned and a group of 3 it consumes 5, other races 3.
    ConsumePlan(enduranceMode ? planned : group);

    firstGroup_ = false;
    spawnTask_ = {};
    // Started even if no car was spawned: the watch then finds active_ empty after its first
    // interval and brings on the next group.
    StartWatchTask();
}

void RandomOpponentsController::ConsumePlan(int32_t count) {
    // Parked cars the group did not take are not needed any more.
    const auto handed = static_cast<std::size_t>(std::min(count, Size(spawnIds_)));
    for (std::size_t i = 0; i < handed; ++i) {
        OpponentCarFactory::DestroySpawned(spawnIds_[i]);
    }
    // Leaves a list shorter than count untouched. That suits ids and paints, which a single plan
    // does not fill, while the index lists are cut to whatever they hold.
    const auto dropFront = [count](auto& list) {
        if (Size(list) >= count) {
            list.erase(list.begin(), list.begin() + count);
        }
    };
    const auto clampedFront = [count](auto& list) {
        list.erase(list.begin(), list.begin() + std::min(count, Size(list)));
    };
    clampedFront(carIndexes_);
    clampedFront(distanceIndexes_);
    dropFront(spawnIds_);
    dropFront(paints_);
    // With 5 cars planned and 3 consumed, 2 remain and the plan still counts as drawn, so the next
    // group comes from it.
    planDrawn_ = !carIndexes_.empty();
    if (!planDrawn_ && !IsEndurance()) {
        // A race outside endurance goes on with a fresh group once the plan has run out.
        ClearPlan();
        // Drawn ahead of time so that its first cars can be preloaded while the current group is
        // still on the road. It takes effect only because planDrawn_ is false at this point.
        DrawSinglePlan(true);
        PreloadPlanned();
    }
}

void RandomOpponentsController::OnOpponentSpawned(AICarController& driver, CarController& car, int32_t carIndex,
                                                  const std::string& paint) {
    // From here on WatchRoutine and OnFinishLine see the car.
    active_.push_back({engine::Ref<AICarController>(driver), carIndex});
    // Only endurance brings cars back repainted, and PickDifferentPaint needs the paint worn
    // before.
    if (IsEndurance()) {
        RecordPaint(driver, paint);
    }
    lastDriver_ = engine::Ref<AICarController>(driver);
    lastCar_ = engine::Ref<CarController>(car);
}

// Takes the parked cars behind the first wave into the reserve. With 5 planned and a group of 3
// these are slots 3 and 4; a slot whose car cannot be taken is passed over.
void RandomOpponentsController::ClaimPreparedForReserve(int32_t groupSize) {
    const int32_t last = std::min(Size(carIndexes_), Size(spawnIds_));
    for (int32_t j = std::max(groupSize, 0); j < last; ++j) {
        const auto at = static_cast<std::size_t>(j);
        engine::Ref<AICarController> driver;
        engine::Ref<CarController> car;
        if (!OpponentCarFactory::TryTakePrepared(spawnIds_[at], driver, car) || !driver || !car) {
            continue;
        }
        // Driver and car are both switched off while they wait; ReactivateEnduranceOpponents
        // switches both on again.
        driver->SetEnabled(false);
        car->gameObject().SetActive(false);
        reserve_.push_back({driver, carIndexes_[at]});
        RecordPaint(*driver, at < paints_.size() ? paints_[at] : std::string{});
    }
}

// Gives the car its speed at once instead of letting it accelerate. A speed of 0 or less also
// lifts the driver's speed limit.
void RandomOpponentsController::LaunchAtSpeed(AICarController& driver, CarController& car, float speedKmh,
                                              engine::Vector3 direction) {
    driver.limitSpeed = speedKmh > 0.0f;
    driver.maximumSpeed = speedKmh;
    // A zero vector has no direction to normalize, so the car's own forward is used instead.
    engine::Vector3 heading = direction == engine::Vector3::zero ? car.transform().forward()
                                                                   : engine::Vector3::Normalize(direction);
    if (engine::Rigidbody* body = car.Rigid.Get()) {
        body->SetAngularVelocity(engine::Vector3::zero);
        body->SetVelocity(heading * driver.ClampSpeed(speedKmh * kKmhToMs));
    }
    car.SuppressWheelEffects(kLaunchEffectsPauseSec);
}

// Finds the road point the given distance beyond the player's projection. Without a road or a
// projection it returns false and leaves the sample as it was.
bool RandomOpponentsController::SampleAhead(float distance, engine::SplineSample& sample) {
    const engine::LevelGenerator* road = context_ != nullptr ? context_->LevelGenerator.Get() : nullptr;
    const RoadProjection* player = playerProjection_.Get();
    if (road == nullptr || player == nullptr) {
        return false;
    }
    double travelled = 0.0;
    sample = road->Evaluate(road->Travel(player->sample().percent, distance, 1, travelled));
    return true;
}

engine::Vector3 RandomOpponentsController::SpawnPosition(const engine::SplineSample& sample) {
    // Shifts the point sideways by the player's lane offset along the road's right, then lifts it
    // by the configured height.
    return sample.position + sample.right() * StateRace::PlayerLaneOffset() +
           engine::Vector3(0.0f, Settings().OpponentSpawnShiftY, 0.0f);
}

}  // namespace zephrin
