// The plan: which pool cars come, at which distances, in which paint and in groups of what size.
#include "ai/RandomOpponentsController.h"

#include "ai/OpponentCarFactory.h"
#include "core/context/GameContext.h"
#include "core/utils/MiscUtils.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/OpponentRecords.h"
#include "engine/math/MathUtil.h"
#include "engine/random/Random.h"
#include "race/events/EventEndurance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace zephrin {

namespace {

// Bounds the draws in DrawGroupedPlan: a group range that yields only size 0 would otherwise loop
// without end.
constexpr int32_t kMaxGroupDraws = 32;

// Puts the global random state back when the draw is done, so that planning leaves the game's
// random sequence as it was.
class RandomStateGuard {
public:
    // The state is captured here, before the first draw, and put back on whichever path leaves the
    // scope. With restore false the guard does nothing and the draws move the sequence on.
    explicit RandomStateGuard(bool restore) : saved_(engine::Random::GetState()), restore_(restore) {}
    ~RandomStateGuard() {
        if (restore_) {
            engine::Random::SetState(saved_);
        }
    }
    // A copy would put the saved state back a second time, possibly after later draws.
    RandomStateGuard(const RandomStateGuard&) = delete;
    RandomStateGuard& operator=(const RandomStateGuard&) = delete;

private:
    engine::Random::State saved_;
    bool restore_;
};

// A random size between the truncated ends of the pool's group range, both included.
int32_t DrawGroupSize(engine::Vector2 range) {
    // A range of 1.9 to 3.7 truncates to 1 and 3 and calls Range(1, 4), which gives 1, 2 or 3. The
    // +1 is left out at the largest int, where it would overflow.
    const int32_t smallest = engine::Mathf::ToIntSaturated(std::trunc(range.x));
    const int32_t largest = engine::Mathf::ToIntSaturated(std::trunc(range.y));
    return engine::Random::Range(smallest, largest < std::numeric_limits<int32_t>::max() ? largest + 1 : largest);
}

int32_t Count(const std::vector<std::string>& list) {
    return static_cast<int32_t>(list.size());
}

}  // namespace

// Endurance reuses distances in turn, so there the cars alone set the limit. With 8 cars and 3
// distances the limit is 8 in endurance and 3 elsewhere; with no distances it is 0 in both.
int32_t RandomOpponentsController::PlanLimit() {
    if (!pool_) {
        return 0;
    }
    const int32_t cars = Count(pool_->OpponentsCarId);
    const auto distances = static_cast<int32_t>(pool_->OpponentDistance.size());
    return IsEndurance() && distances > 0 ? cars : std::min(cars, distances);
}

// Fills four parallel queues: car, distance and paint per planned car, and a size per group. It
// does nothing while a plan stands, so PrepareRace and PrepareOpponentsRoutine can both call it
// and work from the same plan.
void RandomOpponentsController::DrawGroupedPlan(int32_t count) {
    if (count <= 0 || planDrawn_ || !pool_) {
        return;
    }
    const RandomStateGuard guard(true);
    carIndexes_.clear();
    distanceIndexes_.clear();
    paints_.clear();
    groupSizes_.clear();
    const int32_t cars = Count(pool_->OpponentsCarId);
    const auto distances = static_cast<int32_t>(pool_->OpponentDistance.size());
    const int32_t limit = PlanLimit();

    if (const EventEndurance* event = SelectedEndurance()) {
        // In endurance the event sets the plan's size; count has only served as the check at the
        // top.
        const int32_t planned = std::clamp(event->OpponentsPreloadCount(), 0, limit);
        MiscUtils::PickDistinctRandomIndices(carIndexes_, planned, cars);
        for (int32_t i = 0; i < planned; ++i) {
            // Distances repeat in order: 5 cars over 3 distances get 0, 1, 2, 0, 1.
            distanceIndexes_.push_back(distances > 0 ? i % distances : 0);
        }
        int32_t firstWave = 0;
        // Only the first wave gets a group size. With 6 planned, 3 distances and 4 wanted it is 3,
        // and SpawnGroupRoutine offers the other 3 to the reserve.
        if (planned > 0 && distances > 0) {
            const int32_t wanted = event->RandomOpponentsCount();
            firstWave = wanted <= 0 ? 1 : std::min({planned, distances, wanted});
        }
        groupSizes_.push_back(firstWave);
        for (const int32_t carIndex : carIndexes_) {
            paints_.push_back(PaintForPlanIndex(carIndex));
        }
        planDrawn_ = planned > 0;
        return;
    }

    // Whole groups are added until count is reached, so the plan may overshoot: a count of 5 with
    // groups of 3 plans 6 cars. An empty group still uses up a draw.
    for (int32_t draw = 0; draw < kMaxGroupDraws && limit > 0 && static_cast<int32_t>(carIndexes_.size()) < count;
         ++draw) {
        const int32_t size = std::clamp(DrawGroupSize(pool_->MinMaxSpawn), 0, limit);
        if (size == 0) {
            continue;
        }
        groupSizes_.push_back(size);
        // The picker appends to the list, so remembering the old size lets the paint loop handle
        // just this group's cars.
        const std::size_t firstNew = carIndexes_.size();
        MiscUtils::PickDistinctRandomIndices(carIndexes_, size, cars);
        MiscUtils::PickDistinctRandomIndices(distanceIndexes_, size, distances);
        for (std::size_t i = firstNew; i < carIndexes_.size(); ++i) {
            paints_.push_back(PaintForPlanIndex(carIndexes_[i]));
        }
    }
    planDrawn_ = !carIndexes_.empty();
}

// Plans one group without paints or group sizes. SpawnGroupRoutine then takes the whole plan as
// its group and chooses each paint while spawning. With restore set, the game's random sequence is
// left as it was found.
void RandomOpponentsController::DrawSinglePlan(bool restore) {
    if (planDrawn_ || !pool_) {
        return;
    }
    const RandomStateGuard guard(restore);
    const int32_t cars = Count(pool_->OpponentsCarId);
    const auto distances = static_cast<int32_t>(pool_->OpponentDistance.size());
    const int32_t size = std::clamp(DrawGroupSize(pool_->MinMaxSpawn), 0, PlanLimit());
    carIndexes_.clear();
    distanceIndexes_.clear();
    MiscUtils::PickDistinctRandomIndices(carIndexes_, size, cars);
    if (IsEndurance()) {
        for (int32_t i = 0; i < size; ++i) {
            distanceIndexes_.push_back(distances > 0 ? i % distances : 0);
        }
    } else {
        MiscUtils::PickDistinctRandomIndices(distanceIndexes_, size, distances);
    }
    // Set even for a size of 0, so an empty group counts as drawn until ConsumePlan uses it up.
    planDrawn_ = true;
}

std::string RandomOpponentsController::PaintForPlanIndex(int32_t carIndex) {
    if (!pool_ || pool_->OpponentPaint.empty()) {
        return {};
    }
    // Random paint draws a number per car, so the order of these calls affects the rest of the
    // plan. Otherwise the car's own index selects the paint.
    if (pool_->randomPaint || IsEndurance()) {
        return PaintAt(engine::Random::Range(0, Count(pool_->OpponentPaint)));
    }
    return PaintAt(carIndex);
}

// Walks once round the paint list from a random start and returns the first paint unlike the
// previous one. From start 2 of 4 the order is 2, 3, 0, 1.
std::string RandomOpponentsController::PickDifferentPaint(int32_t carIndex, const std::string& previous) {
    if (!pool_ || pool_->OpponentPaint.empty()) {
        return {};
    }
    const int32_t count = Count(pool_->OpponentPaint);
    const int32_t start = engine::Random::Range(0, count);
    for (int32_t i = 0; i < count; ++i) {
        const std::string& paint = pool_->OpponentPaint[static_cast<std::size_t>((start + i) % count)];
        if (paint != previous) {
            return paint;
        }
    }
    // Reached when every listed paint equals the previous one: the car's own paint is used, or the
    // start's if the car index lies beyond the list.
    return carIndex >= 0 && carIndex < count ? PaintAt(carIndex) : PaintAt(start);
}

void RandomOpponentsController::PrepareRace() {
    if (!TryLoadLevelSettings()) {
        return;
    }
    CheckPool();
    // The plan is drawn before the preload below, which reads its cars and distances.
    const int32_t count = PreloadCount();
    if (count < 1) {
        DrawSinglePlan(true);
    } else {
        DrawGroupedPlan(count);
    }
    PreloadPlanned();
}

void RandomOpponentsController::PreloadPlanned() {
    // At most the first two planned cars are preloaded; a missing distance index counts as
    // distance 0.
    const std::size_t planned = std::min<std::size_t>(carIndexes_.size(), 2);
    for (std::size_t i = 0; i < planned; ++i) {
        const std::shared_ptr<CarData> record = CarRecord(carIndexes_[i]);
        const float distance = i < distanceIndexes_.size() ? DistanceAt(distanceIndexes_[i]) : 0.0f;
        OpponentCarFactory::PreloadCar(TemplateOf(record.get()), distance, static_cast<int32_t>(i));
    }
}

}  // namespace zephrin
