/*
 * Runs one delivery offer slot: it picks a start and a destination on the map, shows a marker and
 * replaces the offer when its time is up. The constructor reads the slot's saved offer, and
 * Restore must follow to resume its countdown or draw a new offer. From then on the timer keeps
 * the cycle going through OnTimerEnded until SwitchToStop ends it. Slots influence one another
 * through the busy flags on the points and a shared list of offers, and Release has to be called
 * before a slot is destroyed.
 */
#include "race/globalmap/GlobalMapDeliveryEvent.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/gamedata/PlayerData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/log/Log.h"
#include "engine/random/RandomGenerator.h"
#include "engine/scene/Instantiate.h"
#include "data/settings_records/DesignerSettings.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapDeliveryController.h"
#include "race/globalmap/GlobalMapMarkers.h"
#include "race/globalmap/GlobalMapPoint.h"
#include "race/globalmap/GlobalMapTimes.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace zephrin {

namespace {

// Fisher-Yates shuffle: each round swaps a random element of the first n into the last of those
// places, then shrinks n. With 3 elements, k is drawn from 0 to 2 and swapped with index 2, then
// from 0 to 1 and swapped with index 1. Lists of 0 or 1 elements use no draw.
template <typename T>
void Shuffle(std::vector<T>& list) {
    auto n = static_cast<int32_t>(list.size());
    while (n > 1) {
        const int32_t k = GlobalMapDeliveryController::Random().Range(0, n);
        --n;
        std::swap(list[static_cast<std::size_t>(n)], list[static_cast<std::size_t>(k)]);
    }
}

}  // namespace

// Points where no offer may start. They are still allowed as destinations, since only start points
// are checked against this list.
const std::vector<std::string>& GlobalMapDeliveryEvent::ExcludedStartIds() {
    static const std::vector<std::string> ids{"Point2"};
    return ids;
}

// Slots that exist now, without owning them. Each adds its own address in the constructor, so a
// slot must not move in memory and has to leave through Release.
std::vector<GlobalMapDeliveryEvent*>& GlobalMapDeliveryEvent::AllOffers() {
    static std::vector<GlobalMapDeliveryEvent*> offers;
    return offers;
}

void GlobalMapDeliveryEvent::ClearAll() {
    AllOffers().clear();
}

GlobalMapDeliveryEvent::GlobalMapDeliveryEvent(int32_t id, GameContext& context, GlobalMapContainer& container)
    : id_(id), context_(&context), container_(&container) {
    // The id makes the keys distinct, so slot 0 saves its state under GMDE0_State. A slot finds
    // its saved offer again only if it gets the same id on the next start.
    const std::string prefix = "GMDE" + std::to_string(id);
    keyState_ = prefix + "_State";
    keyStartTime_ = prefix + "_StartTime";
    keyDurationSecs_ = prefix + "_DurationSecs";
    keyPointIndex_ = prefix + "_PointIndex";
    keyDestIndex_ = prefix + "_DestIndex";
    keyConfig_ = prefix + "_Config";
    AllOffers().push_back(this);

    engine::InstantiatePlacement placement;
    placement.parent = &container.RootTransform();
    placement.position = engine::Vector3::zero;
    placement.rotation = engine::Quaternion::identity;
    GlobalMapDeliveryEventMono* marker = nullptr;
    // Without a template in the container, a bare object with the marker component stands in, so
    // the slot works either way.
    if (container.deliveryEventTemplate) {
        marker = &engine::Instantiate(*container.deliveryEventTemplate, placement);
    } else {
        marker = &engine::GameObject::Create("GlobalMapDeliveryEvent", container.RootTransform())
                      .AddComponent<GlobalMapDeliveryEventMono>();
    }
    marker->Setup(id);
    marker_ = engine::Ref<GlobalMapDeliveryEventMono>(*marker);

    state_ = static_cast<State>(CryptoPlayerPrefs::GetInt(keyState_, 0));
    // Any saved value other than Running counts as Stop, and the other keys are then not read.
    if (state_ != State::Running) {
        state_ = State::Stop;
        return;
    }
    const auto pointCount = static_cast<int32_t>(container.points.size());
    startIndex_ = CryptoPlayerPrefs::GetInt(keyPointIndex_, 0);
    destinationIndex_ = CryptoPlayerPrefs::GetInt(keyDestIndex_, 0);
    // A negative index is as unusable as one past the end: the slot stops and a new offer is placed.
    if (startIndex_ < 0 || startIndex_ >= pointCount) {
        SwitchToStop();
        engine::Log::Error("GlobalMapDeliveryEvent.GlobalMapDeliveryEvent: pointIndex >= pointsLength.");
        return;
    }
    if (destinationIndex_ < 0 || destinationIndex_ >= pointCount) {
        SwitchToStop();
        engine::Log::Error("GlobalMapDeliveryEvent.GlobalMapDeliveryEvent: destinationIndex >= pointsLength.");
        return;
    }
    // Drops a saved offer whose start is on the excluded list, so the rule also holds for offers
    // saved earlier. No error is logged, unlike for broken data.
    if (const auto& start = container.points[static_cast<std::size_t>(startIndex_)];
        start && std::ranges::find(ExcludedStartIds(), start->Id()) != ExcludedStartIds().end()) {
        SwitchToStop();
        return;
    }
    const auto found = container.deliveryEventsData.find(CryptoPlayerPrefs::GetString(keyConfig_, ""));
    if (found == container.deliveryEventsData.end() || !found->second) {
        SwitchToStop();
        engine::Log::Error("GlobalMapDeliveryEvent.GlobalMapDeliveryEvent: dataKey not found.");
        return;
    }
    // The points are claimed only after all checks have passed. Slots that draw new offers later
    // will then avoid them.
    if (auto& start = container.points[static_cast<std::size_t>(startIndex_)]) {
        start->IsBusy = true;
    }
    if (auto& destination = container.points[static_cast<std::size_t>(destinationIndex_)]) {
        destination->IsBusy = true;
    }
    data_ = found->second;
}

// Detaches the slot from the task host, the router and the shared list, all of which refer to this
// object. The prefs are left alone, so a running offer can be resumed by a later slot with the
// same id.
void GlobalMapDeliveryEvent::Release() {
    StopTimer();
    UnsubscribeMessages();
    std::erase(AllOffers(), this);
}

GlobalMapDeliveryEventMono* GlobalMapDeliveryEvent::Marker() const {
    return marker_ ? &*marker_ : nullptr;
}

// Brings the slot to life after construction or after a delivery has ended. A running offer with
// time left goes on, one whose time is over is replaced, and a stopped slot draws a new one.
void GlobalMapDeliveryEvent::Restore() {
    if (state_ == State::Running) {
        const Remaining remaining = ReadRemaining();
        if (remaining.over) {
            SwitchToStop();
            StartOffer();
        } else {
            int64_t seconds = remaining.seconds;
            const int64_t lifetime = data_ ? int64_t{data_->DurationMin} * 60 : 0;
            // The record may now allow less time than was saved. With 5400 seconds left and a
            // DurationMin of 60, the countdown is cut to 3600, and start and duration are saved
            // anew so later reads agree with it.
            if (seconds > lifetime) {
                seconds = lifetime;
                SaveStartTime();
                CryptoPlayerPrefs::SetInt(keyDurationSecs_, static_cast<int32_t>(lifetime));
            }
            if (GlobalMapDeliveryEventMono* marker = Marker()) {
                marker->SetData(data_);
                marker->CountdownSeconds = static_cast<int32_t>(seconds);
            }
            PlaceMarker();
            StartTimer(seconds);
        }
    } else {
        StartOffer();
    }
    SubscribeMessages();
}

GlobalMapDeliveryEvent::Remaining GlobalMapDeliveryEvent::ReadRemaining() { return GlobalMapTimes::ReadCountdown(keyStartTime_, keyDurationSecs_); }

void GlobalMapDeliveryEvent::SaveStartTime() { GlobalMapTimes::SaveStart(keyStartTime_); }

void GlobalMapDeliveryEvent::StartOffer() {
    // On success this has set data_, which the lines below use without a check. On failure the
    // slot stays empty with no timer, until something calls Restore again.
    if (!GenerateAndSaveMapPosition()) {
        SwitchToStop();
        return;
    }
    state_ = State::Running;
    SaveStartTime();
    const int32_t lifetime = data_->DurationMin * 60;
    CryptoPlayerPrefs::SetInt(keyDurationSecs_, lifetime);
    // The state is written after the points, record and times that the constructor and Restore
    // read when they find a running offer.
    CryptoPlayerPrefs::SetInt(keyState_, 1);
    if (GlobalMapDeliveryEventMono* marker = Marker()) {
        marker->CountdownSeconds = lifetime;
    }
    StartTimer(lifetime);
}

// Frees the points, clears the saved offer and hides the marker. A repeated call does no harm to
// other slots, because the indices are -1 by then and no busy flag is touched. data_ keeps the
// last record.
void GlobalMapDeliveryEvent::SwitchToStop() {
    // Standard exceptions are logged and go no further, so one failing slot does not break a
    // caller's loop over all offers.
    try {
        StopTimer();
        for (const int32_t index : {startIndex_, destinationIndex_}) {
            if (index >= 0 && static_cast<std::size_t>(index) < container_->points.size() &&
                container_->points[static_cast<std::size_t>(index)]) {
                container_->points[static_cast<std::size_t>(index)]->IsBusy = false;
            }
        }
        startIndex_ = -1;
        destinationIndex_ = -1;
        CryptoPlayerPrefs::SetInt(keyPointIndex_, -1);
        CryptoPlayerPrefs::SetInt(keyDestIndex_, -1);
        state_ = State::Stop;
        CryptoPlayerPrefs::SetInt(keyState_, 0);
        if (GlobalMapDeliveryEventMono* marker = Marker()) {
            marker->gameObject().SetActive(false);
        }
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("GlobalMapDeliveryEvent.SwitchToStop: ") + error.what());
    }
}

// True when another running offer starts exactly this many roads from the player. Without a
// current point no distance counts as taken.
bool GlobalMapDeliveryEvent::IsDistanceTaken(int32_t distance) const {
    const GlobalMapPoint* current = context_->CurrentPoint ? &*context_->CurrentPoint : nullptr;
    if (current == nullptr) {
        return false;
    }
    const std::vector<int32_t> around = current->PointsAtRoadDistance(distance, distance);
    return std::ranges::any_of(AllOffers(), [&](const GlobalMapDeliveryEvent* other) {
        return other != this && other->state_ == State::Running &&
               std::ranges::find(around, other->startIndex_) != around.end();
    });
}

bool GlobalMapDeliveryEvent::IsFreeStart(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= container_->points.size()) {
        return false;
    }
    const auto& point = container_->points[static_cast<std::size_t>(index)];
    return point && !point->IsBusy &&
           std::ranges::find(ExcludedStartIds(), point->Id()) == ExcludedStartIds().end();
}

// Draws in three nested steps: a distance from the player, a start at that distance, then a record
// with a destination that fits it. The first full match is saved and claimed; a dead end moves on
// to the next candidate, so false means that no combination worked.
bool GlobalMapDeliveryEvent::GenerateAndSaveMapPosition() {
    const GlobalMapPoint* current = context_->CurrentPoint ? &*context_->CurrentPoint : nullptr;
    const engine::Vector2Int range =
        context_->MenuSettings ? context_->MenuSettings->DeliveryRoadsRange : engine::Vector2Int(4, 7);
    std::vector<int32_t> free;
    std::vector<int32_t> taken;
    // Both ends are included: without settings the distances are 4, 5, 6 and 7. If another offer
    // already starts 5 roads away, 5 goes to the taken list.
    for (int32_t d = range.x; d <= range.y; ++d) {
        (IsDistanceTaken(d) ? taken : free).push_back(d);
    }
    Shuffle(free);
    Shuffle(taken);
    // Taken distances come after all the free ones. Offers thus spread over different distances
    // where they can, and share one only when nothing else fits.
    free.insert(free.end(), taken.begin(), taken.end());
    const auto pointCount = static_cast<int32_t>(container_->points.size());
    // Without a current point there is nothing to measure from, so the list is empty and the
    // search fails.
    for (const int32_t d : current != nullptr ? free : std::vector<int32_t>{}) {
        std::vector<int32_t> starts;
        for (const int32_t index : current->PointsAtRoadDistance(d, d)) {
            if (IsFreeStart(index)) {
                starts.push_back(index);
            }
        }
        Shuffle(starts);
        for (const int32_t s : starts) {
            // A copy of the records, because the container's own map cannot be reordered. It is
            // shuffled anew for every start, so no record is favoured by its place.
            std::vector<std::pair<std::string, std::shared_ptr<GlobalMapDeliveryEventData>>> records(
                container_->deliveryEventsData.begin(), container_->deliveryEventsData.end());
            Shuffle(records);
            const GlobalMapPoint& start = *container_->points[static_cast<std::size_t>(s)];
            for (const auto& [key, record] : records) {
                if (!record) {
                    continue;
                }
                std::vector<int32_t> destinations;
                // This range is counted from the offer's start, while the distance d above is
                // counted from the player.
                for (const int32_t index : start.PointsAtRoadDistance(record->RoadsRange.x, record->RoadsRange.y)) {
                    // The start is not marked busy yet, so it has to be ruled out by its index.
                    if (index != s && index >= 0 && index < pointCount &&
                        container_->points[static_cast<std::size_t>(index)] &&
                        !container_->points[static_cast<std::size_t>(index)]->IsBusy) {
                        destinations.push_back(index);
                    }
                }
                if (destinations.empty()) {
                    continue;
                }
                const int32_t destination = destinations[static_cast<std::size_t>(
                    GlobalMapDeliveryController::Random().Range(0, static_cast<int32_t>(destinations.size())))];
                // Nothing is stored or claimed before this point, so rejected candidates leave no
                // trace in the points or the prefs.
                startIndex_ = s;
                destinationIndex_ = destination;
                CryptoPlayerPrefs::SetInt(keyPointIndex_, s);
                CryptoPlayerPrefs::SetInt(keyDestIndex_, destination);
                container_->points[static_cast<std::size_t>(s)]->IsBusy = true;
                container_->points[static_cast<std::size_t>(destination)]->IsBusy = true;
                data_ = record;
                CryptoPlayerPrefs::SetString(keyConfig_, key);
                if (GlobalMapDeliveryEventMono* marker = Marker()) {
                    marker->SetData(record);
                }
                PlaceMarker();
                return true;
            }
        }
    }
    engine::Log::Error("GlobalMapDeliveryEvent.GenerateAndSaveMapPosition: нет свободной пары точек.");
    return false;
}

// Moves the marker to the start point, and shows it only while the map is open; otherwise
// OnMapShown switches it on later.
void GlobalMapDeliveryEvent::PlaceMarker() {
    GlobalMapDeliveryEventMono* marker = Marker();
    if (marker == nullptr || startIndex_ < 0 || static_cast<std::size_t>(startIndex_) >= container_->points.size()) {
        return;
    }
    if (const auto& start = container_->points[static_cast<std::size_t>(startIndex_)]) {
        marker->SetPosition(start->transform().position());
    }
    marker->gameObject().SetActive(mapShown_);
}

// Any earlier timer is stopped first, so a slot has one countdown at most.
void GlobalMapDeliveryEvent::StartTimer(int64_t seconds) {
    StopTimer();
    if (context_->TaskHost) {
        timer_ = context_->TaskHost->StartTask(TimerRoutine(seconds));
    }
}

void GlobalMapDeliveryEvent::StopTimer() {
    if (timer_.IsRunning() && context_ != nullptr && context_->TaskHost) {
        context_->TaskHost->StopTask(timer_);
    }
    timer_ = {};
}

engine::Task GlobalMapDeliveryEvent::TimerRoutine(int64_t seconds) {
    co_await engine::WaitForSecondsRealtime{static_cast<float>(seconds)};
    // The handle must be emptied first: OnTimerEnded leads to StopTimer, which would otherwise
    // stop the very task this code runs in.
    timer_ = {};
    OnTimerEnded();
}

void GlobalMapDeliveryEvent::OnTimerEnded() {
    if (state_ == State::Running) {
        // Published before SwitchToStop resets the indices to -1, so a handler that runs during
        // the call can still find the destination and remove its mark.
        DataRouter::Publish(DataType::GlobalMap_DeliveryEvent_TimeEnded, id_);
        SwitchToStop();
    }
    StartOffer();
}

void GlobalMapDeliveryEvent::OnMapShown() {
    mapShown_ = true;
    if (state_ != State::Running) {
        return;
    }
    if (GlobalMapDeliveryEventMono* marker = Marker()) {
        // The countdown is read again from the saved times, since the marker's figure may be out
        // of date after the map was hidden.
        marker->CountdownSeconds = static_cast<int32_t>(ReadRemaining().seconds);
        marker->gameObject().SetActive(true);
    }
    const GlobalMapPoint* current = context_->CurrentPoint ? &*context_->CurrentPoint : nullptr;
    // A player standing on the start point gets the offer selected without a press, by sending the
    // same message as a press. The controller must already have subscribed in its own OnMapShown
    // for this to reach it.
    if (current != nullptr && container_->IndexOf(*current) == startIndex_) {
        DataRouter::Publish(DataType::GlobalMap_DeliveryEventPointerDown, id_);
    }
}

void GlobalMapDeliveryEvent::OnMapHidden() {
    mapShown_ = false;
    if (GlobalMapDeliveryEventMono* marker = Marker()) {
        marker->gameObject().SetActive(false);
    }
}

void GlobalMapDeliveryEvent::SubscribeMessages() {
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_Activated_2,
                          ObserverCallback::Bind<&GlobalMapDeliveryEvent::OnMapShown>(this));
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_Deactivated,
                          ObserverCallback::Bind<&GlobalMapDeliveryEvent::OnMapHidden>(this));
}

// Must name the same messages and methods as SubscribeMessages, bound to the same object, or the
// router would keep a callback to a slot that is gone.
void GlobalMapDeliveryEvent::UnsubscribeMessages() {
    DataRouter::Unsubscribe(DataType::StateMenuGlobalMap_Activated_2,
                            ObserverCallback::Bind<&GlobalMapDeliveryEvent::OnMapShown>(this));
    DataRouter::Unsubscribe(DataType::StateMenuGlobalMap_Deactivated,
                            ObserverCallback::Bind<&GlobalMapDeliveryEvent::OnMapHidden>(this));
}

}  // namespace zephrin
