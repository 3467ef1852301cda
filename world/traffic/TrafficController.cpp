/*
 * Turns loading messages into the traffic configuration that the spawning code reads. Race loading
 * chooses a record by race type, copies its count range, speed and lanes into the shared state,
 * and starts the race subscriptions only if something can spawn. The menu road gets there in
 * steps: its loading message narrows the range, then its settings message brings the record and
 * lanes and hooks the level generator. Leaving the menu drops the record, vehicles and pool before
 * a race sets up its own. Initialize has to store the context first, because the loading handlers
 * return without one.
 */
#include "world/traffic/TrafficController.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "data/settings/SettingsController.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/level/LevelSegment.h"
#include "engine/log/Log.h"
#include "world/traffic/TrafficControllerState.h"
#include "world/traffic/TrafficLaneRunner.h"

#include <algorithm>
#include <cmath>

namespace zephrin {

using traffic_detail::ControllerState;
using traffic_detail::State;

namespace traffic_detail {

// Built on the first call and never moved, so references to it stay valid even across
// ResetForTests, which assigns a fresh value into the same object.
ControllerState& State() {
    static ControllerState state;
    return state;
}

// The gate before spawning: the null test must come first, since ClearTraffic leaves no record at
// all.
bool HasSegments(const ControllerState& state) { return state.traffic && !state.traffic->Segments.empty(); }

}  // namespace traffic_detail

namespace {

// With 30 counters a frame, 300 are spread over ten frames. The pool limits how many segment and
// direction pairs can be counted at once; CountChange makes no new counters when it runs dry.
constexpr int32_t kCounterPoolSize = 300;
constexpr int32_t kCountersPerFrame = 30;

/// What a race type drives on: its record, count range, speed and lanes.
struct RaceTraffic {
    // Shared ownership, so the record stays alive in the state even if the context selects another
    // level.
    std::shared_ptr<TrafficData> traffic;
    int32_t randomMin = 0;
    int32_t randomMax = 0;
    // Empty means there was no level to read; the speed already in force then stays.
    std::optional<int32_t> trafficSpeed;
    // These two point into the level record and are not owned. They are good only while that
    // record lives, which is why RaceLoadingActivated copies the lists at once.
    const FloatList* passing = nullptr;
    const FloatList* oncoming = nullptr;
    /// The global-map kinds are scaled by the user's multiplier; their activity uses the level's max.
    bool mapScaled = false;
};

// A template, because the level kinds are separate types that share these field names. A null
// level gives no record, a zero range and no speed, but keeps the mapScaled flag.
template <class Level>
RaceTraffic FromLevel(const Level* level, bool mapScaled) {
    RaceTraffic race;
    race.mapScaled = mapScaled;
    if (level == nullptr) {
        return race;
    }
    race.traffic = level->Traffic;
    race.randomMin = level->TrafficRandomMin;
    race.randomMax = level->TrafficRandomMax;
    race.trafficSpeed = level->TrafficSpeed;
    race.passing = &level->PassingLanesOffsets;
    race.oncoming = &level->OncomingLanesOffsets;
    return race;
}

/// A race on a map road whose record holds its own counts and speed, -1 meaning the road's value.
template <class Race>
RaceTraffic OnRoadLevel(const GameContext& context, const Race* race) {
    // Passed as not map-scaled, so the user's multiplier is left out for races that set their own
    // counts.
    RaceTraffic result = FromLevel(context.GlobalMapParams.freeRideLevel.get(), false);
    // An empty speed shows that the road itself is missing; the race's own values are then
    // ignored, since there is no record to spawn from.
    if (race == nullptr || !result.trafficSpeed) {
        return result;
    }
    // Each value falls back on its own. With a road range of 2 to 6 and a race holding -1 and 4,
    // the result is 2 to 4. A race therefore cannot ask for a real value of -1.
    result.randomMin = race->TrafficRandomMin == -1 ? result.randomMin : race->TrafficRandomMin;
    result.randomMax = race->TrafficRandomMax == -1 ? result.randomMax : race->TrafficRandomMax;
    result.trafficSpeed = race->TrafficSpeed == -1 ? result.trafficSpeed : race->TrafficSpeed;
    return result;
}

RaceTraffic ChooseRaceTraffic(const GameContext& context) {
    switch (context.RaceType) {
        case RaceType::FreeRide:
            return FromLevel(context.SelectedFreeRideData.get(), false);
        case RaceType::FreeRideNew:
            return FromLevel(context.SelectedFreeRideNewData.get(), false);
        case RaceType::FreeRideGM:
            return FromLevel(context.GlobalMapParams.freeRideLevel.get(), true);
        case RaceType::FreeRideGMTest:
            return FromLevel(context.SelectedFreeRideGMTestData.get(), true);
        case RaceType::Tutorial:
            return FromLevel(context.FreeRideGMData.get(), true);
        case RaceType::SinglePlayer:
            return OnRoadLevel(context, context.SelectedSinglePlayerData.get());
        case RaceType::OpponentRace:
            return OnRoadLevel(context, context.SelectedOpponentRaceData.get());
        case RaceType::Endurance:
            return OnRoadLevel(context, context.SelectedEnduranceData.get());
        default:
            // Other race types get an empty result, which the caller turns into a zero range, no
            // lanes and no subscriptions.
            return {};
    }
}

// Replaces the range, record and lanes on each race load. Offsets and pool are prepared before
// subscribing, so the first segment event already finds them.
void RaceLoadingActivated() {
    ControllerState& state = State();
    if (state.context == nullptr) {
        return;
    }
    RaceTraffic race = ChooseRaceTraffic(*state.context);
    state.traffic = race.traffic;
    state.randomMin = race.traffic ? race.randomMin : 0;
    state.randomMax = race.traffic ? race.randomMax : 0;
    if (race.trafficSpeed) {
        state.trafficSpeed = *race.trafficSpeed;
    }
    state.passingLanes = race.passing ? *race.passing : std::vector<float>{};
    state.oncomingLanes = race.oncoming ? *race.oncoming : std::vector<float>{};
    // Taken before scaling. With a level maximum of 3 and a multiplier of 0, randomMax becomes 0
    // and nothing is subscribed, yet trafficActive is still true.
    const int32_t levelMax = state.randomMax;
    if (race.mapScaled) {
        TrafficController::ScaleCountRange(state.randomMin, state.randomMax, SettingsController::MultTrafficGM());
    }
    const bool hasSegments = traffic_detail::HasSegments(state);
    state.trafficActive = hasSegments && (race.mapScaled ? levelMax : state.randomMax) > 0;
    if (hasSegments && state.randomMax > 0) {
        // BuildLaneOffsets appends to the list, so it counts on ClearTraffic having emptied it.
        traffic_detail::BuildLaneOffsets();
        traffic_detail::WarmUpPool();
        traffic_detail::SubscribeRace();
    }
}

// Applies the menu's count range according to the message's current value: true narrows the range
// in force, false replaces only the maximum.
void MenuLoadingActivated() {
    ControllerState& state = State();
    if (state.context == nullptr || !state.context->MenuSettings) {
        return;
    }
    const MenuSettings& menu = *state.context->MenuSettings;
    if (DataRouter::GetData<bool>(DataType::StateMenuLoading_Activated)) {
        // Each end can only go down here. A range of 1 to 5 with menu values 0 and 2 becomes 0 to
        // 2, while a maximum already at 1 stays 1.
        state.randomMin = std::min(menu.TrafficRandomMin, state.randomMin);
        state.randomMax = std::min(menu.TrafficRandomMax, state.randomMax);
    } else {
        state.randomMax = menu.TrafficRandomMax;
    }
}

// Second step of the menu road: takes the record, speed and lanes from the context and starts
// spawning by segment events.
void TrafficSettingsSet() {
    ControllerState& state = State();
    if (state.context == nullptr) {
        return;
    }
    GameContext& context = *state.context;
    // A record together with a stocked pool means an earlier configuration is still in place.
    // Outside the tutorial it is kept and the new one is refused with an error.
    if (state.traffic && state.pool.keyCount() > 0) {
        if (context.RaceType != RaceType::Tutorial) {
            engine::Log::Error("TrafficController.TrafficSettingsSet: traffic != null.");
            return;
        }
        // The tutorial's road is cleared and the garage opens as after a fresh launch: so is its traffic.
        traffic_detail::RemoveGeneratorEvents();
        // The generator hooks are already off at this point, so no segment event can spawn into
        // traffic that is being torn down.
        traffic_detail::ClearTraffic();
    }
    state.traffic = context.TrafficData;
    if (context.MenuSettings) {
        state.trafficSpeed = context.MenuSettings->TrafficSpeed;
    }
    state.passingLanes = context.PassingLanesOffsets;
    state.oncomingLanes = context.OncomingLanesOffsets;
    // Lowers the range left by MenuLoadingActivated, so the smaller of the two limits holds at
    // each end.
    state.randomMin = std::min(state.randomMin, context.TrafficRandomMin);
    state.randomMax = std::min(state.randomMax, context.TrafficRandomMax);
    if (traffic_detail::HasSegments(state) && state.randomMax > 0) {
        traffic_detail::BuildLaneOffsets();
        traffic_detail::WarmUpPool();
        // Only the generator events are hooked, not the race messages, so intro, restart and race
        // end do not act on the menu road.
        traffic_detail::AddGeneratorEvents();
    }
}

// The count range and speed survive this. Race loading overwrites the range, but keeps the speed
// if its race type supplies none.
void MenuExitingActivated() {
    traffic_detail::RemoveGeneratorEvents();
    traffic_detail::ClearTraffic();
}

void SubscribeLoadingMessages() {
    ControllerState& state = State();
    // A second Initialize would otherwise register the same four handlers again.
    if (state.loadingSubscribed) {
        return;
    }
    state.loadingSubscribed = true;
    DataRouter::Subscribe(DataType::StateRaceLoading_Activated, ObserverCallback::Bind<&RaceLoadingActivated>());
    DataRouter::Subscribe(DataType::StateMenuExiting_Activated, ObserverCallback::Bind<&MenuExitingActivated>());
    DataRouter::Subscribe(DataType::StateMenuLoading_Activated, ObserverCallback::Bind<&MenuLoadingActivated>());
    DataRouter::Subscribe(DataType::StateMenuLoading_TrafficSettingsSet,
                          ObserverCallback::Bind<&TrafficSettingsSet>());
}

}  // namespace

engine::Task TrafficController::Initialize(GameContext& context) {
    ControllerState& state = State();
    // Only a pointer is kept, so the context has to outlive the controller's use of it.
    state.context = &context;
    for (int32_t i = 0; i < kCounterPoolSize; ++i) {
        state.counterPool.emplace_back();
        // Yields after counters 0, 30, 60 and so on up to 270, which makes ten waits; the last 29
        // are made in the same step as the subscription.
        if (i % kCountersPerFrame == 0) {
            co_await engine::NextFrame{};
        }
    }
    // Comes last, so that no loading message is handled while the pool is still filling.
    // WarmUpPool prepares only the counters that are in the pool when it runs.
    SubscribeLoadingMessages();
}

void TrafficController::ScaleCountRange(int32_t& min, int32_t& max, float multiplier) {
    // A range of -2 to 3 times 2 becomes -1 to 6: draws of 0 or less leave a lane empty, and their
    // share falls from 3 in 6 to 2 in 8. The test for a positive multiplier also keeps the
    // division away from zero.
    const float scaledMin = min < 0 && multiplier > 0.0f ? static_cast<float>(min) / multiplier
                                                         : static_cast<float>(min) * multiplier;
    const float scaledMax = static_cast<float>(max) * multiplier;
    // Truncated toward zero; a NaN multiplier counts as none.
    min = std::isfinite(scaledMin) ? static_cast<int32_t>(std::trunc(scaledMin)) : 0;
    // Infinity is caught as well as NaN, because converting either to an integer is undefined.
    max = std::isfinite(scaledMax) ? static_cast<int32_t>(std::trunc(scaledMax)) : 0;
}

float TrafficController::GetTrafficSpeed() { return static_cast<float>(State().trafficSpeed); }

bool TrafficController::TrafficActive() { return State().trafficActive; }

void TrafficController::GetActiveRunners(std::vector<engine::Ref<TrafficLaneRunner>>& runners) {
    runners.clear();
    const ControllerState& state = State();
    if (state.suspended) {
        return;
    }
    for (const auto& [id, runner] : state.liveRunners) {
        // The Ref is tested first, since an entry whose vehicle is gone has no game object to ask.
        if (runner && runner->gameObject().activeInHierarchy()) {
            runners.push_back(runner);
        }
    }
}

void TrafficController::GetAllActiveRunners(std::vector<engine::Ref<TrafficLaneRunner>>& runners) {
    runners.clear();
    const ControllerState& state = State();
    // There is no check for suspension here, unlike GetActiveRunners, so vehicles lent to the
    // replay are listed while it runs.
    for (const auto* set : {&state.liveRunners, &state.replayRunners}) {
        for (const auto& [id, runner] : *set) {
            if (runner && runner->gameObject().activeInHierarchy()) {
                runners.push_back(runner);
            }
        }
    }
}

int32_t TrafficController::randomMin() { return State().randomMin; }
int32_t TrafficController::randomMax() { return State().randomMax; }
int32_t TrafficController::LiveRunnerCount() { return static_cast<int32_t>(State().liveRunners.size()); }
int32_t TrafficController::ReplayRunnerCount() { return static_cast<int32_t>(State().replayRunners.size()); }
int32_t TrafficController::PooledCount(const std::string& templateName) {
    return static_cast<int32_t>(State().pool.IdleCount(templateName));
}
int32_t TrafficController::PooledCount() { return static_cast<int32_t>(State().pool.IdleCount()); }
int32_t TrafficController::PooledTemplateCount() { return static_cast<int32_t>(State().pool.keyCount()); }
int32_t TrafficController::IdleCounterCount() { return static_cast<int32_t>(State().counterPool.size()); }
const std::vector<float>& TrafficController::LaneOffsets() { return State().laneOffsets; }

int32_t TrafficController::CountedOnSegment(int32_t segmentIndex, bool reversed, int32_t lane) {
    const auto& counters = reversed ? State().reversedCounters : State().forwardCounters;
    auto found = counters.find(segmentIndex);
    // A counter goes back to the pool once its total drops to zero, so a segment that has emptied
    // gives -1 again, not 0.
    return found == counters.end() ? -1 : found->second.Count(lane);
}

// Dropping the record first makes RunnerFree return early, which leaves the destroying to the
// calls below.
void TrafficController::ResetForTests() {
    State().traffic.reset();  // so that nothing freed now is announced or pooled
    traffic_detail::RemoveGeneratorEvents();
    traffic_detail::UnsubscribeRace();
    traffic_detail::DestroyAllRunners();
    // Lent vehicles are in neither the live set nor the pool, so they need their own pass.
    for (auto& [id, runner] : State().replayRunners) {
        if (runner) {
            engine::Destroy(runner->gameObject());
        }
    }
    traffic_detail::DestroyPool();
    ControllerState& state = State();
    if (state.loadingSubscribed) {
        DataRouter::Unsubscribe(DataType::StateRaceLoading_Activated, ObserverCallback::Bind<&RaceLoadingActivated>());
        DataRouter::Unsubscribe(DataType::StateMenuExiting_Activated, ObserverCallback::Bind<&MenuExitingActivated>());
        DataRouter::Unsubscribe(DataType::StateMenuLoading_Activated, ObserverCallback::Bind<&MenuLoadingActivated>());
        DataRouter::Unsubscribe(DataType::StateMenuLoading_TrafficSettingsSet,
                                ObserverCallback::Bind<&TrafficSettingsSet>());
    }
    // Clears the context and the counter pool too, so Initialize has to run again before traffic
    // can work.
    state = ControllerState{};
}

}  // namespace zephrin
