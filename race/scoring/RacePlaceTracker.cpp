/*
 * Works out the player's place in an opponent race by comparing road fractions. Initialize
 * subscribes the intro message; OnIntro starts a task on the context's task host, and that task
 * publishes the place whenever it changes. The messages in kStopMessages end the task. Task handle
 * and subscription flags live in one file-level struct, so at most one routine is tracked at a
 * time.
 */
#include "race/scoring/RacePlaceTracker.h"

#include "ai/AICarController.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "world/roads/RoadProjection.h"

#include <vector>

namespace zephrin {

namespace {

struct Fields {
    GameContext* context = nullptr;
    bool subscribed = false;
    // Kept apart from subscribed: the stop messages are hooked only while a race is tracked, the
    // intro message from Initialize on.
    bool stopSubscribed = false;
    engine::TaskHandle routine;
};

Fields fields;

constexpr DataType kStopMessages[] = {DataType::StateRacePostFinish_Activated, DataType::StateRaceRestart_Activated,
                                      DataType::StateRaceEnd_Activated};

void StopSubscription(bool subscribe, const ObserverCallback& stop) {
    // The flag makes repeated calls harmless, so an intro that follows another without a stop does
    // not subscribe twice.
    if (fields.stopSubscribed == subscribe) {
        return;
    }
    fields.stopSubscribed = subscribe;
    for (DataType key : kStopMessages) {
        if (subscribe) {
            DataRouter::Subscribe(key, stop);
        } else {
            DataRouter::Unsubscribe(key, stop);
        }
    }
}

void StopRoutine() {
    engine::Component* host = fields.context != nullptr ? fields.context->TaskHost.Get() : nullptr;
    if (host != nullptr && fields.routine.IsRunning()) {
        host->StopTask(fields.routine);
    }
    // Dropped even when the host is gone, so that IsRunning does not report an old task.
    fields.routine = {};
}

/// Opponents whose road fraction is below the player's; a missing opponent is not behind.
int32_t OpponentsBehind(const GameContext& context, const std::vector<engine::Ref<AICarController>>& opponents) {
    const RoadProjection* player = context.ProjectedPlayer.Get();
    // With nobody counted as behind, the player is shown in last place until the projection is
    // available.
    if (player == nullptr) {
        return 0;
    }
    const double playerFraction = player->sample().percent;
    int32_t behind = 0;
    for (const engine::Ref<AICarController>& opponent : opponents) {
        if (const AICarController* driver = opponent.Get(); driver != nullptr &&
                                                           driver->roadSample().percent < playerFraction) {
            ++behind;
        }
    }
    return behind;
}

}  // namespace

void RacePlaceTracker::Initialize(GameContext& context) {
    fields.context = &context;
    if (!fields.subscribed) {
        fields.subscribed = true;
        DataRouter::Subscribe(DataType::StateRaceIntro_Activated, ObserverCallback::Bind<&OnIntro>());
    }
}

bool RacePlaceTracker::IsRunning() {
    return fields.routine.IsRunning();
}

void RacePlaceTracker::ResetForTests() {
    StopRoutine();
    StopSubscription(false, ObserverCallback::Bind<&Stop>());
    if (fields.subscribed) {
        DataRouter::Unsubscribe(DataType::StateRaceIntro_Activated, ObserverCallback::Bind<&OnIntro>());
    }
    fields = Fields{};
}

void RacePlaceTracker::OnIntro() {
    GameContext* context = fields.context;
    // The intro message arrives for other race types too; those are left alone.
    if (context == nullptr || context->RaceType != RaceType::OpponentRace) {
        return;
    }
    engine::Component* host = context->TaskHost.Get();
    if (host == nullptr) {
        engine::Log::Error("RacePlaceTracker: no task host; the player's place is not tracked.");
        return;
    }
    // A task from an earlier intro must end first, or two routines would publish places side by
    // side.
    StopRoutine();
    StopSubscription(true, ObserverCallback::Bind<&Stop>());
    fields.routine = host->StartTask(TrackRoutine(), "RacePlaceTracker.Track");
}

void RacePlaceTracker::Stop() {
    StopRoutine();
    StopSubscription(false, ObserverCallback::Bind<&Stop>());
}

engine::Task RacePlaceTracker::TrackRoutine() {
    // A copy, so the field size stays fixed for the whole task even if the context's list changes.
    const std::vector<engine::Ref<AICarController>> opponents = fields.context->OpponentAIs;
    const int32_t cars = static_cast<int32_t>(opponents.size()) + 1;
    int32_t last = cars;
    // The race opens with the player in last place, published without a comparison.
    DataRouter::Publish(DataType::RaceOpponentRacePlayerPlace, cars);
    co_await engine::NextFrame{};
    while (true) {
        co_await engine::WaitForSeconds{kPeriodSeconds};
        // Four cars with two opponents behind give 4 - 2 = 2. An opponent that has gone missing is
        // not behind, so it still takes a place ahead.
        const int32_t place = cars - OpponentsBehind(*fields.context, opponents);
        if (place != last) {
            last = place;
            DataRouter::Publish(DataType::RaceOpponentRacePlayerPlace, place);
        }
    }
}

}  // namespace zephrin
