/*
 * Adds up driven distance from router messages into the context's RaceStatistics. Initialize hooks
 * the race states once; the intro state runs Start, which subscribes the distance and drift
 * messages, and the post-finish or exiting state runs Stop, which removes them. All state sits in
 * one file-level struct, so there is a single tracker.
 */
#include "race/scoring/MileageTracker.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"

#include <cmath>

namespace zephrin {

namespace {

struct Fields {
    GameContext* context = nullptr;
    bool subscribed = false;
    // True exactly while the distance and drift messages are subscribed.
    bool counting = false;
    bool drifting = false;
};

Fields fields;

}  // namespace

void MileageTracker::Initialize(GameContext& context) {
    // A later call replaces the context but keeps the existing subscriptions.
    fields.context = &context;
    if (fields.subscribed) {
        return;
    }
    fields.subscribed = true;
    DataRouter::Subscribe(DataType::StateRaceIntro_Activated, ObserverCallback::Bind<&Start>());
    DataRouter::Subscribe(DataType::StateRacePostFinish_Activated, ObserverCallback::Bind<&Stop>());
    DataRouter::Subscribe(DataType::StateRaceExiting_Activated, ObserverCallback::Bind<&Stop>());
}

bool MileageTracker::IsCounting() {
    return fields.counting;
}
bool MileageTracker::IsDrifting() {
    return fields.drifting;
}

void MileageTracker::ResetForTests() {
    // Stop reads the counting flag, so it has to run before the fields are reset.
    Stop();
    if (fields.subscribed) {
        DataRouter::Unsubscribe(DataType::StateRaceIntro_Activated, ObserverCallback::Bind<&Start>());
        DataRouter::Unsubscribe(DataType::StateRacePostFinish_Activated, ObserverCallback::Bind<&Stop>());
        DataRouter::Unsubscribe(DataType::StateRaceExiting_Activated, ObserverCallback::Bind<&Stop>());
    }
    fields = Fields{};
}

void MileageTracker::Start() {
    // Cleared even when counting already runs, so an intro that comes without a Stop before it
    // still begins from zero; the test below only prevents double subscription.
    fields.context->RaceStatistics = RaceStatistics{};
    fields.drifting = false;
    if (fields.counting) {
        return;
    }
    fields.counting = true;
    DataRouter::Subscribe(DataType::RaceDistanceIncrement, ObserverCallback::Bind<&OnDistanceIncrement>());
    DataRouter::Subscribe(DataType::RaceDrift, ObserverCallback::Bind<&OnDrift>());
    DataRouter::Subscribe(DataType::RaceNoDriftTimeout, ObserverCallback::Bind<&OnNoDriftTimeout>());
}

void MileageTracker::Stop() {
    if (!fields.counting) {
        return;
    }
    fields.counting = false;
    DataRouter::Unsubscribe(DataType::RaceDistanceIncrement, ObserverCallback::Bind<&OnDistanceIncrement>());
    DataRouter::Unsubscribe(DataType::RaceDrift, ObserverCallback::Bind<&OnDrift>());
    DataRouter::Unsubscribe(DataType::RaceNoDriftTimeout, ObserverCallback::Bind<&OnNoDriftTimeout>());
}

void MileageTracker::OnDistanceIncrement() {
    const double step = std::abs(DataRouter::GetData<double>(DataType::RaceDistanceIncrement));
    // One NaN or infinite step would spoil the sum for the rest of the race, so it is dropped.
    if (!std::isfinite(step)) {
        return;
    }
    RaceStatistics& statistics = fields.context->RaceStatistics;
    statistics.Mileage += step;
    if (fields.drifting) {
        statistics.MileageDrift += step;
    }
}

void MileageTracker::OnDrift() {
    fields.drifting = true;
}

// Drifting ends with the timeout and not with the slide itself, so distance covered while that
// timeout runs is still counted as drift mileage.
void MileageTracker::OnNoDriftTimeout() {
    fields.drifting = false;
}

}  // namespace zephrin
