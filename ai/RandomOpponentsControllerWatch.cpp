// Watching: opponents the player has left far behind leave the road (or wait in the endurance reserve).
#include "ai/RandomOpponentsController.h"

#include "ai/AICarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelGenerator.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/roads/RoadProjection.h"

#include <cstddef>

namespace zephrin {

namespace {

constexpr float kWatchIntervalSec = 0.3f;

}  // namespace

// Looks at the active cars at intervals and takes out those too far behind the player. It ends
// when none are left and starts the next spawn or, in endurance, the next reserve wave.
engine::Task RandomOpponentsController::WatchRoutine() {
    while (true) {
        co_await engine::WaitForSeconds{kWatchIntervalSec};
        co_await engine::WaitForEndOfFrame{};
        const double destroyDistance = static_cast<double>(Settings().OpponentDestroyDistance);
        // Walks from the back so that erasing entry i does not shift those still to be visited.
        for (std::size_t i = active_.size(); i-- > 0;) {
            // The wait at the end of the loop body lets other code shorten the list, so the index
            // is checked again before use.
            if (i >= active_.size()) {
                continue;
            }
            const AICarController* opponent = active_[i].driver.Get();
            if (opponent == nullptr) {
                // Removed by someone else: nothing left to watch or to count.
                active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // With a destroy distance of 200 a car at -200 stays and one at -201 goes.
            if (SignedLength(*opponent) >= -destroyDistance) {
                continue;
            }
            if (IsEndurance()) {
                MoveToReserve(i);
            } else {
                // The car index is read before DestroyActive erases the entry it comes from.
                const int32_t overtaken = CountOvertaken(active_[i].carIndex);
                DestroyActive(i);
                DataRouter::Publish(DataType::RaceFreeRidePlayerProgress, overtaken);
            }
            // At most one car is removed per frame, which spreads the work out.
            co_await engine::NextFrame{};
        }
        if (active_.empty()) {
            break;
        }
    }
    // Cleared before the next task is started, as this routine has nothing left to watch.
    watchTask_ = {};
    if (!IsEndurance()) {
        StartSpawnTask();
    } else if (engine::Component* host = context_ != nullptr ? context_->TaskHost.Get() : nullptr) {
        spawnTask_ = host->StartTask(ReactivateEnduranceOpponents(), "RandomOpponentsReactivate");
    }
}

// Distance along the road from player to opponent, negative when the opponent is behind. If the
// player is at 0.50, the opponent at 0.48 and the stretch between measures 200, the result is
// -200.
double RandomOpponentsController::SignedLength(const AICarController& opponent) {
    const engine::LevelGenerator* road = context_ != nullptr ? context_->LevelGenerator.Get() : nullptr;
    const RoadProjection* player = playerProjection_.Get();
    if (player == nullptr) {
        player = opponent.projectedPlayer.Get();
    }
    if (road == nullptr || player == nullptr) {
        // With no road or player the answer is 0, which neither WatchRoutine nor OnFinishLine
        // treats as behind.
        return 0.0;
    }
    const double playerPercent = player->sample().percent;
    const double opponentPercent = opponent.roadSample().percent;
    const double length = road->CalculateLength(playerPercent, opponentPercent);
    return opponentPercent >= playerPercent ? length : -length;
}

int32_t RandomOpponentsController::CountOvertaken(int32_t carIndex) {
    if (context_ == nullptr) {
        return 0;
    }
    // FreeRideGM keeps its own result list and all other race types share the second one.
    // OnFinishLine must choose in the same way, or it would publish the wrong count.
    auto& list = context_->RaceType == RaceType::FreeRideGM ? context_->FreeRideGMResult.OpponentsOvertaken
                                                            : context_->FreeRideNewResult.OpponentsOvertaken;
    if (!list) {
        list = std::make_shared<std::vector<int32_t>>();
    }
    list->push_back(carIndex);
    return static_cast<int32_t>(list->size());
}

void RandomOpponentsController::OnFinishLine() {
    if (context_ == nullptr) {
        return;
    }
    const auto& list = context_->RaceType == RaceType::FreeRideGM ? context_->FreeRideGMResult.OpponentsOvertaken
                                                                  : context_->FreeRideNewResult.OpponentsOvertaken;
    // Starts from the cars already counted, so the right total goes out even if none is added
    // below. With 4 counted and 2 still on the road behind the player it publishes 6.
    int32_t overtaken = list ? static_cast<int32_t>(list->size()) : 0;
    for (const Opponent& entry : active_) {
        const AICarController* opponent = entry.driver.Get();
        if (opponent != nullptr && SignedLength(*opponent) < 0.0) {
            // The entry stays in active_, so a second call would count the same car again.
            overtaken = CountOvertaken(entry.carIndex);
        }
    }
    DataRouter::Publish(DataType::RaceFreeRidePlayerProgress, overtaken);
}

void RandomOpponentsController::DestroyActive(std::size_t at) {
    if (at >= active_.size()) {
        return;
    }
    // The reference is copied out because the erase below destroys the entry.
    const engine::Ref<AICarController> driver = active_[at].driver;
    active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(at));
    if (AICarController* opponent = driver.Get()) {
        // Published before the destroy so that receivers are handed a transform that still exists.
        DataRouter::Publish(DataType::RaceOpponentDeactivated, engine::Ref<engine::Transform>(&opponent->transform()));
        ForgetPaint(opponent);
        engine::Destroy(opponent->gameObject());
    }
}

void RandomOpponentsController::MoveToReserve(std::size_t at) {
    if (at >= active_.size()) {
        return;
    }
    const Opponent entry = active_[at];
    active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(at));
    // An entry whose driver is gone is dropped and does not reach the reserve.
    if (AICarController* opponent = entry.driver.Get()) {
        DataRouter::Publish(DataType::RaceOpponentDeactivated, engine::Ref<engine::Transform>(&opponent->transform()));
        // The paint record is kept, unlike in DestroyActive: the next wave reads it to choose a
        // different paint.
        opponent->gameObject().SetActive(false);
        reserve_.push_back(entry);
    }
}

}  // namespace zephrin
