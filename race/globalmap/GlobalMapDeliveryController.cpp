/*
 * Keeps the map's delivery offers, the selected one and the accepted delivery in one file-wide
 * state object that the static methods share. Initialize fills it, rebuilds the offers, resumes a
 * saved delivery and only then subscribes to messages. After that, messages drive it: a press
 * selects an offer and draws its route, accepting turns the selection into the active delivery and
 * stops the offers, and a timeout or a race won at the destination ends the delivery and starts
 * offers again. The active delivery is also written to the prefs, so it can be resumed on a later
 * start.
 */
#include "race/globalmap/GlobalMapDeliveryController.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/DeviceUptimeClock.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/gamedata/PlayerData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/random/RandomGenerator.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapController.h"
#include "race/globalmap/GlobalMapDeliveryEvent.h"
#include "race/globalmap/GlobalMapLineRenderer.h"
#include "race/globalmap/GlobalMapMarkers.h"
#include "race/globalmap/GlobalMapPoint.h"
#include "race/globalmap/GlobalMapTimes.h"

#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace zephrin {

namespace {

// Index of the destination in the container's points; EndActive writes -1, which LoadActive
// rejects.
constexpr std::string_view kActiveDestination = "GMDE_ADI";
constexpr std::string_view kActiveKey = "GMDE_AEKey";
constexpr std::string_view kActiveStart = "GMDE_ST";
// Holds 1 from the moment a delivery runs out until OnTimeoutShown writes 0, so the notice is
// still owed after a restart.
constexpr std::string_view kActiveTimeout = "GMDE_AETimeout";

// Everything the static methods share. The container and context are raw pointers set by
// Initialize, so both must outlive their use here.
struct DeliveryState {
    GlobalMapContainer* container = nullptr;
    GameContext* context = nullptr;
    bool mapShown = false;
    // Limits each race to one grant: set when the grant is made, cleared by OnRaceStarting.
    bool grantedThisRace = false;
    std::shared_ptr<HalfCurrencyGrant> pendingGrant;
    int32_t offerCount = 0;
    // An offer's position here equals its id, because CreateOffersRoutine adds them in id order
    // from 0. EventPointerDown relies on that to look them up.
    std::vector<std::unique_ptr<GlobalMapDeliveryEvent>> offers;
    // Points into offers without owning, so it has to be cleared before offers is.
    GlobalMapDeliveryEvent* selected = nullptr;
    std::shared_ptr<GlobalMapDeliveryEventData> activeData;
    // Index into the container's points, or -1 when no delivery is active.
    int32_t activeDestination = -1;
    // Device uptime in seconds at which the countdown began, not wall-clock time.
    int64_t activeStart = 0;
    engine::TaskHandle activeTimer;
    /// Road line -> whether it was active before the route styled it, in drawing order.
    std::vector<std::pair<engine::Ref<GlobalMapLineRenderer>, bool>> routeLines;
    bool subscribed = false;
};

// One instance for the whole program; it survives a second Initialize, which is why that method
// resets the grant fields itself and the offers are released before new ones are made.
DeliveryState state;
std::optional<engine::RandomGenerator> generator;

// Also false before Initialize has set the container, so callers need no separate check for that.
bool ValidPointIndex(int32_t index) {
    return state.container != nullptr && index >= 0 && static_cast<std::size_t>(index) < state.container->points.size();
}

// Gives nullptr both for an index out of range and for a slot in the list that holds no point.
// Callers can therefore pass -1, as EndActive may do when nothing is active.
GlobalMapPoint* PointAt(int32_t index) {
    if (!ValidPointIndex(index)) {
        return nullptr;
    }
    const auto& point = state.container->points[static_cast<std::size_t>(index)];
    return point ? &*point : nullptr;
}

std::string CurrentPointId() {
    return state.context != nullptr && state.context->PlayerData ? state.context->PlayerData->GlobalMapPointIdCurrent()
                                                                 : std::string{};
}

// The record counts in minutes and the clock in seconds: 90 minutes gives 5400. Widening before
// the multiplication keeps the product in 64 bits. Without a record the length is 0, which reads
// as already over.
int64_t ActiveLength() {
    return state.activeData ? int64_t{state.activeData->DeliveryDurationMin} * 60 : 0;
}

// The order matters: the selection points into the list, and each offer must drop its timer and
// subscriptions, which refer to the object, before the list destroys it.
void ReleaseOffers() {
    state.selected = nullptr;
    for (auto& offer : state.offers) {
        offer->Release();
    }
    state.offers.clear();
    GlobalMapDeliveryEvent::ClearAll();
}

}  // namespace

engine::Task GlobalMapDeliveryController::Initialize(GlobalMapContainer& container, GameContext& context) {
    state.container = &container;
    state.context = &context;
    state.pendingGrant.reset();
    state.grantedThisRace = false;
    // Without menu settings there are 3 slots; a negative setting is raised to 0, which makes no
    // offers.
    state.offerCount = std::max(context.MenuSettings ? context.MenuSettings->DeliveryEventsCount : 3, 0);
    if (container.points.empty()) {
        // A scene without map content: every slot would fail to place and log so on each start.
        engine::Log::Warning("GlobalMapDeliveryController.Initialize: the map has no points; no delivery offers.");
        state.offerCount = 0;
    }
    // Waits for the routine to finish, so the first subscription is made once the offers and any
    // resumed delivery are in place.
    co_await CreateOffersRoutine();
    SubscribeMessages();
}

// Builds the slots, then takes one of two paths. With a delivery still running, the slots are
// stopped and stay empty until RestartOffers; otherwise each slot resumes its saved offer or draws
// a new one.
engine::Task GlobalMapDeliveryController::CreateOffersRoutine() {
    ReleaseOffers();
    for (int32_t id = 0; id < state.offerCount; ++id) {
        // The constructor already reads the slot's saved offer and marks its points busy, so every
        // slot has claimed its points before the loop at the end lets any slot draw new ones.
        state.offers.push_back(std::make_unique<GlobalMapDeliveryEvent>(id, *state.context, *state.container));
        co_await engine::NextFrame{};
    }
    state.context->DeliveryTimedOut = CryptoPlayerPrefs::GetInt(kActiveTimeout, 0) == 1;
    if (LoadActive()) {
        const Remaining remaining = ReadActiveRemaining();
        if (!remaining.over) {
            // Offers and an active delivery exclude each other. Stopping frees the points that the
            // constructors marked busy.
            for (auto& offer : state.offers) {
                offer->SwitchToStop();
            }
            if (GlobalMapPoint* destination = PointAt(state.activeDestination)) {
                destination->SetDeliveryTarget(true);
            }
            // The timer gets only the seconds left, not the full length of the delivery.
            StartActiveTimer(remaining.seconds);
            DataRouter::Publish(DataType::GlobalMap_DeliveryEvent_ActiveDuration, remaining.seconds);
            state.context->DeliveryActive = true;
            state.context->ActiveDeliveryName = state.activeData->Name;
            DataRouter::Publish(DataType::GlobalMap_DeliveryEvent_Activated, state.activeData->Name);
            co_return;
        }
        // The time ran out before this start. The delivery ends without the timeout message that
        // OnActiveTimeout publishes; the flag is set and saved instead, and the loop below brings
        // the offers back.
        EndActive();
        state.context->DeliveryTimedOut = true;
        CryptoPlayerPrefs::SetInt(kActiveTimeout, 1);
    }
    for (auto& offer : state.offers) {
        offer->Restore();
        co_await engine::NextFrame{};
    }
}

// Reads the saved delivery into locals and touches the state only when the index, the record and
// the start time are all usable. On false the state is as it was, so the caller can go straight on
// to the offers.
bool GlobalMapDeliveryController::LoadActive() {
    const int32_t index = CryptoPlayerPrefs::GetInt(kActiveDestination, 0);
    if (!ValidPointIndex(index)) {
        return false;
    }
    // The saved key can name a record that the present map data no longer holds; the delivery is
    // then not resumed.
    const auto found = state.container->deliveryEventsData.find(CryptoPlayerPrefs::GetString(kActiveKey, ""));
    if (found == state.container->deliveryEventsData.end() || !found->second) {
        return false;
    }
    const std::string text = CryptoPlayerPrefs::GetString(kActiveStart, "");
    const std::optional<int64_t> start = text.empty() ? std::nullopt : GlobalMapTimes::Decode(text);
    if (!start) {
        return false;
    }
    state.activeDestination = index;
    state.activeData = found->second;
    state.activeStart = *start;
    return true;
}

// Works out the time left from the saved start and the record's length, not from the running
// timer. A remainder of exactly 0 counts as over.
GlobalMapDeliveryController::Remaining GlobalMapDeliveryController::ReadActiveRemaining() {
    bool rebooted = false;
    const int64_t remaining = DeviceUptimeClock::RemainingCooldown(state.activeStart, ActiveLength(), rebooted);
    // Uptime counts from boot, so a start saved before a reboot cannot be compared with the new
    // count. The present uptime takes its place and is saved, so that later reads measure from a
    // point in this boot.
    if (rebooted) {
        state.activeStart = DeviceUptimeClock::UptimeSeconds();
        CryptoPlayerPrefs::SetString(kActiveStart, GlobalMapTimes::Encode(state.activeStart));
    }
    return Remaining{remaining, remaining <= 0};
}

// Besides saving, this sets the start to the present uptime, so a second call during a delivery
// would begin its countdown again. Call it only on acceptance, after activeData and
// activeDestination are set.
void GlobalMapDeliveryController::SaveActive() {
    CryptoPlayerPrefs::SetInt(kActiveDestination, state.activeDestination);
    CryptoPlayerPrefs::SetString(kActiveKey, state.activeData ? state.activeData->Key : std::string{});
    state.activeStart = DeviceUptimeClock::UptimeSeconds();
    CryptoPlayerPrefs::SetString(kActiveStart, GlobalMapTimes::Encode(state.activeStart));
}

// Stops a timer that is still running before starting another, so two timers cannot both end the
// delivery. Without a task host no timer is started and the handle stays empty.
void GlobalMapDeliveryController::StartActiveTimer(int64_t seconds) {
    if (state.activeTimer.IsRunning() && state.context->TaskHost) {
        state.context->TaskHost->StopTask(state.activeTimer);
    }
    state.activeTimer = {};
    if (state.context->TaskHost) {
        state.activeTimer = state.context->TaskHost->StartTask(ActiveTimerRoutine(seconds));
    }
}

engine::Task GlobalMapDeliveryController::ActiveTimerRoutine(int64_t seconds) {
    // The wait takes a float, which holds whole seconds exactly up to 16,777,216, about 194 days.
    co_await engine::WaitForSecondsRealtime{static_cast<float>(seconds)};
    // The handle is dropped before the timeout is handled, so code reached from there that checks
    // it will not try to stop the task it is running in.
    state.activeTimer = {};
    OnActiveTimeout();
}

// Records the timeout before telling anyone, so a subscriber that looks at the context finds the
// flag already set. Offers restart last, once EndActive has cleared the active delivery.
void GlobalMapDeliveryController::OnActiveTimeout() {
    state.context->DeliveryTimedOut = true;
    CryptoPlayerPrefs::SetInt(kActiveTimeout, 1);
    DataRouter::Publish(DataType::GlobalMap_DeliveryEvent_Active_Timeout, int32_t{0});
    EndActive();
    RestartOffers();
}

// Common end for a delivery that succeeded or ran out. It neither stops the timer nor restarts the
// offers; the callers do that as their case needs.
void GlobalMapDeliveryController::EndActive() {
    ClearRoute();
    // The mark is removed while the index is still known; the lines below overwrite it with -1.
    if (GlobalMapPoint* destination = PointAt(state.activeDestination)) {
        destination->SetDeliveryTarget(false);
    }
    state.activeData = nullptr;
    state.activeDestination = -1;
    // Writing -1 is enough to cancel the saved delivery: LoadActive checks the index first, so the
    // key and start time may stay behind in the prefs.
    CryptoPlayerPrefs::SetInt(kActiveDestination, -1);
    state.context->DeliveryActive = false;
    DataRouter::Publish(DataType::GlobalMap_DeliveryEvent_Deactivated, int32_t{0});
}

// After a delivery the slots are stopped, so Restore draws a new offer for each one. Unlike
// start-up, this does not spread the work over frames.
void GlobalMapDeliveryController::RestartOffers() {
    for (auto& offer : state.offers) {
        offer->Restore();
    }
}

void GlobalMapDeliveryController::OnTimeoutShown() {
    state.context->DeliveryTimedOut = false;
    CryptoPlayerPrefs::SetInt(kActiveTimeout, 0);
}

// ---- Selection ------------------------------------------------------------------------------------

void GlobalMapDeliveryController::SelectOffer(GlobalMapDeliveryEvent* offer) {
    ClearRoute();
    if (state.selected != nullptr) {
        if (GlobalMapDeliveryEventMono* marker = state.selected->Marker()) {
            marker->SetSelected(false);
        }
        if (GlobalMapPoint* destination = PointAt(state.selected->DestinationIndex())) {
            destination->SetDeliveryTarget(false);
        }
    }
    state.selected = offer;
    // Runs in full even when nothing was selected, so the cleared message is published on every
    // deselection.
    if (offer == nullptr) {
        GlobalMapController::ReleaseDeliveryFraming();
        DataRouter::Publish(DataType::GlobalMap_DeliveryEvent_TargetEventCleared, int32_t{0});
        // With the selection gone, the route of an active delivery may take the map back; nothing
        // is drawn when none is active or the map is hidden.
        ShowActiveRoute();
        return;
    }
    if (GlobalMapDeliveryEventMono* marker = offer->Marker()) {
        marker->SetSelected(true);
    }
    GlobalMapPoint* start = PointAt(offer->StartIndex());
    GlobalMapPoint* destination = PointAt(offer->DestinationIndex());
    // Tells subscribers whether the player already stands on the offer's start point. With the
    // player on another point, the offer can be looked at but this is false.
    const bool atStart = start != nullptr && start->Id() == CurrentPointId();
    // The payload is a pair of the offer's data and the flag; a reader has to ask the router for
    // that same type.
    DataRouter::Publish(DataType::GlobalMap_DeliveryEventSelected, std::make_pair(offer->Data(), atStart));
    FrameOffer(*offer);
    if (destination != nullptr) {
        destination->SetDeliveryTarget(true);
    }
    if (start != nullptr && destination != nullptr) {
        // A selected offer's route is drawn at full alpha, while ShowActiveRoute uses 0.5.
        ShowRoute(start->Id(), destination->Id(), 1.0f);
    }
}

void GlobalMapDeliveryController::FrameOffer(GlobalMapDeliveryEvent& offer) {
    GlobalMapPoint* start = PointAt(offer.StartIndex());
    GlobalMapPoint* destination = PointAt(offer.DestinationIndex());
    if (start != nullptr && destination != nullptr) {
        GlobalMapController::FrameDeliveryPoints(start->transform().position(), destination->transform().position());
    }
}

void GlobalMapDeliveryController::EventPointerDown(int32_t offerId) {
    if (offerId < 0 || static_cast<std::size_t>(offerId) >= state.offers.size()) {
        engine::Log::Error("GlobalMapDeliveryController.EventPointerDown: неверный idx " + std::to_string(offerId));
        return;
    }
    GlobalMapDeliveryEvent* offer = state.offers[static_cast<std::size_t>(offerId)].get();
    // A second press on the selected offer changes no state: it blinks the marker and frames the
    // two points again.
    if (offer == state.selected) {
        if (GlobalMapDeliveryEventMono* marker = offer->Marker()) {
            marker->Blink();
        }
        FrameOffer(*offer);
        return;
    }
    SelectOffer(offer);
}

void GlobalMapDeliveryController::Deselect() {
    SelectOffer(nullptr);
}

// Draws from the player's present point, not from where the delivery was accepted, so the route
// shortens as the player moves closer. mapShown has to be set first, or nothing is drawn.
void GlobalMapDeliveryController::ShowActiveRoute() {
    if (state.mapShown && state.activeData && PointAt(state.activeDestination) != nullptr) {
        ShowRoute(CurrentPointId(), PointAt(state.activeDestination)->Id(), 0.5f);
    }
}

// Breadth-first search over neighbour ids. Points are reached in order of road count, so the first
// time toId leaves the queue its parent chain is a shortest route. Roads of equal count are chosen
// by the order of NeighbourIds. For A-B-C plus a direct road A-C, a search from A to C records A
// as the parent of C and returns the one road A-C.
std::vector<GlobalMapLineRenderer*> GlobalMapDeliveryController::FindRoute(const std::string& fromId,
                                                                           const std::string& toId) {
    std::vector<GlobalMapLineRenderer*> route;
    if (state.container == nullptr || state.container->FindPoint(fromId) == nullptr) {
        return route;
    }
    std::deque<std::string> queue{fromId};
    std::unordered_set<std::string> reached{fromId};
    std::unordered_map<std::string, std::string> parent;
    bool found = false;
    while (!queue.empty()) {
        const std::string id = queue.front();
        queue.pop_front();
        if (id == toId) {
            found = true;
            break;
        }
        GlobalMapPoint* point = state.container->FindPoint(id);
        if (point == nullptr) {
            continue;
        }
        for (const std::string& next : point->NeighbourIds()) {
            // A point gets its parent only on first sight. This keeps the shortest way to it and
            // stops the search from circling on loops in the map.
            if (reached.insert(next).second) {
                parent[next] = id;
                queue.push_back(next);
            }
        }
    }
    if (!found) {
        return route;
    }
    // Walks back from the goal through the parents. When both ids are the same the loop does not
    // run and the route is empty.
    for (std::string id = toId; id != fromId; id = parent[id]) {
        GlobalMapPoint* previous = state.container->FindPoint(parent[id]);
        if (previous == nullptr) {
            break;
        }
        if (auto line = previous->GetRoad(id).second) {
            route.push_back(&*line);
        }
    }
    // Roads were collected from goal to start: for A-B-C the list holds B-C, then A-B, and turning
    // it round gives driving order.
    std::ranges::reverse(route);
    return route;
}

void GlobalMapDeliveryController::ShowRoute(const std::string& fromId, const std::string& toId, float alpha) {
    ClearRoute();
    if (state.container == nullptr) {
        return;
    }
    if (!state.container->deliveryRouteMaterial) {
        engine::Log::Warning("GlobalMapDeliveryController.ShowRoute: deliveryRouteMaterial не назначен.");
        return;
    }
    const std::vector<GlobalMapLineRenderer*> route = FindRoute(fromId, toId);
    // An empty route between equal ids is normal, as the player is already at the destination;
    // only different ids earn the warning.
    if (route.empty() && fromId != toId) {
        engine::Log::Warning("GlobalMapDeliveryController.ShowRoute: маршрут " + fromId + " -> " + toId +
                             " не найден.");
        return;
    }
    for (GlobalMapLineRenderer* line : route) {
        // The active flag is read before the line is switched on below, since ClearRoute puts that
        // value back. Reading it later would leave hidden roads visible for good.
        state.routeLines.emplace_back(engine::Ref<GlobalMapLineRenderer>(*line), line->gameObject().activeSelf());
        line->SetRouteStyle(true, state.container->deliveryRouteMaterial, state.container->deliveryRouteWidth, alpha);
        line->gameObject().SetActive(true);
    }
}

// Undoes ShowRoute and can be called with no route drawn, as the list is then empty. Lines whose
// reference no longer holds are skipped.
void GlobalMapDeliveryController::ClearRoute() {
    for (auto& [line, wasActive] : state.routeLines) {
        if (line) {
            line->SetRouteStyle(false, state.container->deliveryRouteMaterial, state.container->deliveryRouteWidth,
                                1.0f);
            line->gameObject().SetActive(wasActive);
        }
    }
    state.routeLines.clear();
}

// ---- The active delivery --------------------------------------------------------------------------

void GlobalMapDeliveryController::GetDeliveryEvent() {
    GlobalMapDeliveryEvent* offer = state.selected;
    if (offer == nullptr || !offer->Data()) {
        engine::Log::Error("GlobalMapDeliveryController.GetDeliveryEvent: targetEvent == null");
        return;
    }
    // Both values are copied now because SwitchToStop below sets the offer's indices to -1. Having
    // them in the state also lets the deselection that follows draw the active route.
    state.activeData = offer->Data();
    state.activeDestination = offer->DestinationIndex();
    SelectOffer(nullptr);
    for (auto& each : state.offers) {
        each->SwitchToStop();
    }
    // Set again here because the deselection above has just removed the mark from this same point.
    if (GlobalMapPoint* destination = PointAt(state.activeDestination)) {
        destination->SetDeliveryTarget(true);
    }
    SaveActive();
    const int64_t seconds = ActiveLength();
    StartActiveTimer(seconds);
    DataRouter::Publish(DataType::GlobalMap_DeliveryEvent_ActiveDuration, seconds);
    state.context->DeliveryActive = true;
    state.context->ActiveDeliveryName = state.activeData->Name;
    DataRouter::Publish(DataType::GlobalMap_DeliveryEvent_Activated, state.activeData->Name);
}

// Ends and pays the delivery only when the race's target is its destination. A win at another
// point returns early and leaves the delivery and its timer running, so the player can drive there
// in several races.
void GlobalMapDeliveryController::DeliveryRaceSuccess(const std::function<void(engine::Vector2Int)>& pay) {
    if (state.context == nullptr || !state.context->DeliveryActive) {
        return;
    }
    if (!state.context->TargetPoint) {
        engine::Log::Error(
            "GlobalMapDeliveryController.Delivery_RaceSuccess: context.GlobalMapTargetPoint == null");
        return;
    }
    GlobalMapPoint* destination = PointAt(state.activeDestination);
    if (destination == nullptr) {
        engine::Log::Error("GlobalMapDeliveryController.Delivery_RaceSuccess: activeDestinationIdx");
        return;
    }
    // Compares the objects themselves, not their ids.
    if (&*state.context->TargetPoint != destination) {
        return;
    }
    if (!state.activeData) {
        engine::Log::Error("GlobalMapDeliveryController.Delivery_RaceSuccess: activeEventData == null");
        return;
    }
    // Paid before EndActive, which drops the record that holds the reward. Fractions are cut
    // towards zero: 150.9 becomes 150.
    if (pay) {
        pay(engine::Vector2Int(static_cast<int32_t>(std::trunc(state.activeData->Reward.x)),
                               static_cast<int32_t>(std::trunc(state.activeData->Reward.y))));
    }
    // The timer has to go with the delivery; left running, it would later report a timeout for a
    // delivery already won.
    if (state.activeTimer.IsRunning() && state.context->TaskHost) {
        state.context->TaskHost->StopTask(state.activeTimer);
    }
    state.activeTimer = {};
    EndActive();
    RestartOffers();
}

// ---- Hub ------------------------------------------------------------------------------------------

void GlobalMapDeliveryController::OnRaceSuccess() {
    const auto pay =
        DataRouter::GetData<std::function<void(engine::Vector2Int)>>(DataType::Race_FreeRideGM_Delivery_RaceSuccess);
    DeliveryRaceSuccess(pay);
}

void GlobalMapDeliveryController::OnRaceStarting() {
    state.grantedThisRace = false;
}

// Makes the grant that waits in pendingGrant until ReleaseRewardClaim. A result without a delivery
// reward returns before the flag is set; a repeat of the message in the same race is ignored once
// a grant was made.
void GlobalMapDeliveryController::OnRewardCalculated() {
    const auto result = DataRouter::GetData<FreeRideGMResult>(DataType::RaceFreeRideGMResultRewardCalculated);
    if (state.grantedThisRace || result.RewardDeliveryEvent == engine::Vector2Int(0, 0)) {
        return;
    }
    state.grantedThisRace = true;
    auto grant = HalfCurrencyGrant::Create(state.context->PlayerData, result.RewardDeliveryEvent.x,
                                           result.RewardDeliveryEvent.y);
    // Create may yield no grant, and then nothing is pending.
    state.pendingGrant = grant ? std::make_shared<HalfCurrencyGrant>(std::move(*grant)) : nullptr;
}

void GlobalMapDeliveryController::OnMapShown() {
    state.mapShown = true;
    SubscribeMapInput();
    if (state.context->DeliveryActive) {
        // The seconds are worked out afresh, as the figure published at the start of the delivery
        // is out of date by now.
        DataRouter::Publish(DataType::GlobalMap_DeliveryEvent_ActiveDuration, ReadActiveRemaining().seconds);
        ShowActiveRoute();
    }
}

// mapShown goes false first, so the deselection below cannot draw a route on the hidden map.
// During a delivery only the drawn route is removed; the delivery itself goes on.
void GlobalMapDeliveryController::OnMapHidden() {
    state.mapShown = false;
    UnsubscribeMapInput();
    if (state.context->DeliveryActive) {
        ClearRoute();
    } else {
        SelectOffer(nullptr);
    }
}

void GlobalMapDeliveryController::OnEventPointerDown() {
    EventPointerDown(DataRouter::GetData<int32_t>(DataType::GlobalMap_DeliveryEventPointerDown));
}

// Deselects only when the offer that ended is the selected one; the end of another offer leaves
// the player's choice alone.
void GlobalMapDeliveryController::OnOfferTimeEnded() {
    const auto id = DataRouter::GetData<int32_t>(DataType::GlobalMap_DeliveryEvent_TimeEnded);
    if (state.selected != nullptr && state.selected->Id() == id) {
        SelectOffer(nullptr);
    }
}

void GlobalMapDeliveryController::SubscribeMessages() {
    // A second Initialize must not add the same handlers again.
    if (state.subscribed) {
        return;
    }
    state.subscribed = true;
    DataRouter::Subscribe(DataType::RaceFreeRideGMResultRewardCalculated,
                          ObserverCallback::Bind<&OnRewardCalculated>());
    DataRouter::Subscribe(DataType::StateRaceLoading_Activated, ObserverCallback::Bind<&OnRaceStarting>());
    DataRouter::Subscribe(DataType::StateRaceRestart_Activated, ObserverCallback::Bind<&OnRaceStarting>());
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_Activated, ObserverCallback::Bind<&OnMapShown>());
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_Deactivated, ObserverCallback::Bind<&OnMapHidden>());
    DataRouter::Subscribe(DataType::StateMenuExiting_Activated, ObserverCallback::Bind<&Deselect>());
    DataRouter::Subscribe(DataType::Race_FreeRideGM_Delivery_RaceSuccess, ObserverCallback::Bind<&OnRaceSuccess>());
    DataRouter::Subscribe(DataType::UI_GlobalMap_DeliveryEventTimeout_Shown, ObserverCallback::Bind<&OnTimeoutShown>());
}

// Held only while the map is shown. Each subscription here needs its counterpart in
// UnsubscribeMapInput, or the handler would go on reacting after the map closes.
void GlobalMapDeliveryController::SubscribeMapInput() {
    DataRouter::Subscribe(DataType::GlobalMap_DeliveryEventPointerDown, ObserverCallback::Bind<&OnEventPointerDown>());
    DataRouter::Subscribe(DataType::GlobalMap_PointSelected, ObserverCallback::Bind<&Deselect>());
    DataRouter::Subscribe(DataType::UI_GlobalMap_Bottom_Panel_GetDeliveryEvent,
                          ObserverCallback::Bind<&GetDeliveryEvent>());
    DataRouter::Subscribe(DataType::GlobalMap_DeliveryEvent_TimeEnded, ObserverCallback::Bind<&OnOfferTimeEnded>());
    DataRouter::Subscribe(DataType::GlobalMap_BackgroundClicked, ObserverCallback::Bind<&Deselect>());
}

void GlobalMapDeliveryController::UnsubscribeMapInput() {
    DataRouter::Unsubscribe(DataType::GlobalMap_DeliveryEventPointerDown,
                            ObserverCallback::Bind<&OnEventPointerDown>());
    DataRouter::Unsubscribe(DataType::GlobalMap_PointSelected, ObserverCallback::Bind<&Deselect>());
    DataRouter::Unsubscribe(DataType::UI_GlobalMap_Bottom_Panel_GetDeliveryEvent,
                            ObserverCallback::Bind<&GetDeliveryEvent>());
    DataRouter::Unsubscribe(DataType::GlobalMap_DeliveryEvent_TimeEnded, ObserverCallback::Bind<&OnOfferTimeEnded>());
    DataRouter::Unsubscribe(DataType::GlobalMap_BackgroundClicked, ObserverCallback::Bind<&Deselect>());
}

// ---- Queries --------------------------------------------------------------------------------------

std::shared_ptr<HalfCurrencyGrant> GlobalMapDeliveryController::PendingDeliveryGrant() {
    return state.pendingGrant;
}

// The comparison protects a newer grant: a late release for an older one finds a different pointer
// and changes nothing.
void GlobalMapDeliveryController::ReleaseRewardClaim(const CurrencyGrant* grant) {
    if (grant != nullptr && grant == state.pendingGrant.get()) {
        state.pendingGrant.reset();
    }
}

const std::vector<std::unique_ptr<GlobalMapDeliveryEvent>>& GlobalMapDeliveryController::Offers() {
    return state.offers;
}
GlobalMapDeliveryEvent* GlobalMapDeliveryController::SelectedOffer() { return state.selected; }
const std::shared_ptr<GlobalMapDeliveryEventData>& GlobalMapDeliveryController::ActiveData() {
    return state.activeData;
}
int32_t GlobalMapDeliveryController::ActiveDestination() { return state.activeDestination; }
int64_t GlobalMapDeliveryController::ActiveStart() { return state.activeStart; }

std::vector<GlobalMapLineRenderer*> GlobalMapDeliveryController::RouteLines() {
    std::vector<GlobalMapLineRenderer*> lines;
    for (auto& [line, wasActive] : state.routeLines) {
        if (line) {
            lines.push_back(&*line);
        }
    }
    return lines;
}

// Created on first use with a seed drawn from the engine's random source. All offer draws share
// it, so with a fixed seed the result depends on the number and order of the draws.
engine::RandomGenerator& GlobalMapDeliveryController::Random() {
    if (!generator) {
        generator.emplace(engine::Random::Range(1, std::numeric_limits<int32_t>::max()));
    }
    return *generator;
}

void GlobalMapDeliveryController::ResetForTests() {
    // Goes first, because the offers must be released properly before the assignment below
    // destroys them.
    ReleaseOffers();
    state = DeliveryState{};
    generator.reset();
}

}  // namespace zephrin
