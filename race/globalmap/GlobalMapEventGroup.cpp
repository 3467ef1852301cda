/*
 * Runs the endless cycle of one event group: a wait of fixed length, a chance roll, then either
 * another wait or an open event with a random race at a random point of the group. Each phase
 * saves its state, start time and duration, so that Restore can resume it after a restart.
 * StartWait runs the countdown as a task, and its end leads to TimerEnded, which picks the next
 * phase. Map messages only show or hide the marker and refresh whether the player stands at the
 * event; starting the event's race ends it early.
 */
#include "race/globalmap/GlobalMapEventGroup.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "core/services/DeviceUptimeClock.h"
#include "data/gamedata/GlobalMapRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/log/Log.h"
#include "engine/random/RandomGenerator.h"
#include "engine/scene/Instantiate.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapEventController.h"
#include "race/globalmap/GlobalMapMarkers.h"
#include "race/globalmap/GlobalMapPoint.h"
#include "race/globalmap/GlobalMapTimes.h"

namespace zephrin {

namespace {

// An empty range gives 0 without drawing, so callers get index 0 even for an empty list and must
// check it before use.
int32_t RandomBelow(int32_t count) {
    return count <= 0 ? 0 : GlobalMapEventController::Random().Range(0, count);
}

template <typename List>
int32_t LevelCount(const List& list) {
    return static_cast<int32_t>(list.size());
}

}  // namespace

GlobalMapEventGroup::GlobalMapEventGroup(std::shared_ptr<GlobalMapEventGroupData> data, GameContext& context,
                                         GlobalMapContainer& container)
    : data_(std::move(data)), context_(&context), container_(&container) {
    // Each group has its own set of keys; for id 3 the state is stored under
    // "GlobalMap_Group3_State". Changing the prefix or a suffix would orphan the saved progress.
    const std::string prefix = "GlobalMap_Group" + std::to_string(data_->Id);
    keyState_ = prefix + "_State";
    keyStartTime_ = prefix + "_StartTime";
    keyDurationSecs_ = prefix + "_DurationSecs";
    keyPointIndex_ = prefix + "_PointIndex";
    keyRaceType_ = prefix + "_RaceType";
    keyConfigIndex_ = prefix + "_ConfigIndex";
    data_->PrepareDerivedValues();
    // Turns minutes into seconds, so an Interval of 15 gives 900. Widening to 64 bits first keeps
    // the product from overflowing.
    intervalSecs_ = int64_t{data_->Interval} * 60;
    const int32_t stored = CryptoPlayerPrefs::GetInt(keyState_, 0);
    // The numbers must match the enum values that StartTimeout and StartRunning save. Anything
    // else, including a missing key, counts as None, and Restore then begins with a wait.
    state_ = stored == 1 ? State::Timeout : (stored == 2 ? State::Running : State::None);

    engine::InstantiatePlacement placement;
    placement.parent = &container.RootTransform();
    placement.position = engine::Vector3::zero;
    placement.rotation = engine::Quaternion::identity;
    GlobalMapEvent* marker = nullptr;
    // Without a template a bare object with the marker component is made, so the group has a
    // marker either way.
    if (container.eventTemplate) {
        marker = &engine::Instantiate(*container.eventTemplate, placement);
    } else {
        marker = &engine::GameObject::Create("GlobalMapEvent", container.RootTransform()).AddComponent<GlobalMapEvent>();
    }
    marker->SetData(data_);
    marker_ = engine::Ref<GlobalMapEvent>(*marker);
    // Indexing creates an empty point list for the group if it has none yet.
    container.eventGroupsPoints[data_->Id];
    CalculateRaceTypeChances();
    // The callback is bound to this object, so Release must run before the group is destroyed.
    DataRouter::Subscribe(DataType::GlobalMap_CurrentPointChanged,
                          ObserverCallback::Bind<&GlobalMapEventGroup::OnCurrentPointChanged>(this));
}

void GlobalMapEventGroup::Release() {
    StopWait();
    DataRouter::Unsubscribe(DataType::GlobalMap_CurrentPointChanged,
                            ObserverCallback::Bind<&GlobalMapEventGroup::OnCurrentPointChanged>(this));
    UnsubscribeMessages();
}

GlobalMapEvent* GlobalMapEventGroup::Marker() const {
    return marker_ ? &*marker_ : nullptr;
}

// Gives null when the index is outside the group's list or the reference there is empty, so
// callers must be ready for an event without a point.
GlobalMapPoint* GlobalMapEventGroup::EventPoint() const {
    const auto& points = container_->eventGroupsPoints[data_->Id];
    if (pointIndex_ < 0 || static_cast<std::size_t>(pointIndex_) >= points.size() ||
        !points[static_cast<std::size_t>(pointIndex_)]) {
        return nullptr;
    }
    return &*points[static_cast<std::size_t>(pointIndex_)];
}

bool GlobalMapEventGroup::IsWaiting() const {
    return wait_.IsRunning();
}

// Builds a table of running totals for GenerateAndSaveRace. With filled lists and weights of 50
// for opponent, 0 for tandem, 30 for time race and 20 for single player, the entries are 50, 80
// and 100, and tandem has none.
void GlobalMapEventGroup::CalculateRaceTypeChances() {
    weights_.clear();
    weights_.reserve(5);
    totalWeight_ = 0;
    if (!data_->EventRandom) {
        return;
    }
    const GlobalMapEventRandomData& random = *data_->EventRandom;
    struct Kind {
        int32_t weight;
        int32_t levels;
        zephrin::RaceType type;
        const char* list;
    };
    const Kind kinds[] = {
        {random.OpponentRaceChance, LevelCount(random.OpponentRaceConfigs), RaceType::OpponentRace, "OpponentRaceConfigs"},
        {random.TandemChance, LevelCount(random.TandemConfigs), RaceType::Tandem, "TandemConfigs"},
        {random.TimeRaceChance, LevelCount(random.TimeRaceConfigs), RaceType::TimeRace, "TimeRaceConfigs"},
        {random.SinglePlayerChance, LevelCount(random.SinglePlayerConfigs), RaceType::SinglePlayer,
         "SinglePlayerConfigs"},
    };
    for (const Kind& kind : kinds) {
        if (kind.weight <= 0) {
            continue;
        }
        // A kind with no levels is left out of the total as well, so its share is spread over the
        // remaining kinds in proportion to their weights.
        if (kind.levels == 0) {
            engine::Log::Error(std::string("GlobalMapEventGroup.CalculateRaceTypeChances: ") + kind.list +
                               " is empty.");
            continue;
        }
        totalWeight_ += kind.weight;
        weights_.emplace_back(totalWeight_, kind.type);
    }
}

void GlobalMapEventGroup::Restore() {
    if (state_ == State::Running) {
        const Remaining remaining = ReadRemaining();
        // The time ran out while the game was away. However long ago that was, one roll is made
        // and the next phase runs its full length from now.
        if (remaining.over) {
            TimerEnded();
        } else {
            // The saved values are put back before the marker is placed, because EventPoint
            // depends on pointIndex_. An unreadable start time becomes 0.
            data_->startTimeSecs =
                GlobalMapTimes::Decode(CryptoPlayerPrefs::GetString(keyStartTime_, "")).value_or(0);
            data_->durationSecs = CryptoPlayerPrefs::GetInt(keyDurationSecs_, 0);
            const int32_t type = CryptoPlayerPrefs::GetInt(keyRaceType_, 0);
            raceType_ = static_cast<zephrin::RaceType>(type);
            configIndex_ = CryptoPlayerPrefs::GetInt(keyConfigIndex_, 0);
            pointIndex_ = CryptoPlayerPrefs::GetInt(keyPointIndex_, 0);
            const auto count = static_cast<int32_t>(container_->eventGroupsPoints[data_->Id].size());
            if (pointIndex_ < 0 || pointIndex_ >= count) {
                // The stored point is not in the group's list (the map changed): begin the cycle again.
                StartTimeout();
            } else {
                PlaceMarker();
                UpdateRacable();
                // Only the time left is waited for. The saved start and duration stay untouched,
                // so another restart still counts from the original start.
                StartWait(remaining.seconds, false);
            }
        }
    } else if (state_ == State::Timeout) {
        const Remaining remaining = ReadRemaining();
        if (remaining.over) {
            TimerEnded();
        } else {
            StartWait(remaining.seconds, false);
        }
    } else {
        StartTimeout();
    }
    SubscribeMessages();
}

// Waiting and running share these two keys, since only one phase is active at a time. The stored
// state tells which phase the countdown belongs to.
GlobalMapEventGroup::Remaining GlobalMapEventGroup::ReadRemaining() { return GlobalMapTimes::ReadCountdown(keyStartTime_, keyDurationSecs_); }

void GlobalMapEventGroup::SaveStartTime() { GlobalMapTimes::SaveStart(keyStartTime_); }

// Saves start, duration and state before waiting, so a restart at any later moment finds a
// complete record. StartWait also cancels the countdown of an event that was still open.
void GlobalMapEventGroup::StartTimeout() {
    state_ = State::Timeout;
    SaveStartTime();
    CryptoPlayerPrefs::SetInt(keyDurationSecs_, static_cast<int32_t>(intervalSecs_));
    CryptoPlayerPrefs::SetInt(keyState_, static_cast<int32_t>(state_));
    StartWait(intervalSecs_, true);
}

void GlobalMapEventGroup::TimerEnded() {
    // Only an open event has an end to announce. It is published before the roll, while the data
    // still describes the old event, so the controller can drop its selection before a new event
    // replaces it.
    if (state_ == State::Running) {
        if (GlobalMapEvent* marker = Marker()) {
            marker->gameObject().SetActive(false);
        }
        DataRouter::Publish(DataType::GlobalMap_EventTimeEnded, data_->Id);
    }
    const int32_t roll = GlobalMapEventController::Random().Range(0, 100);
    // The roll is compared with a percentage: with a Chance of 30, rolls 0 to 29 open an event and
    // 30 or more wait again.
    if (roll < data_->Chance) {
        // A group needs at least two points to open an event; with fewer it logs an error and
        // waits another interval.
        if (container_->eventGroupsPoints[data_->Id].size() > 1) {
            StartRunning();
            return;
        }
        engine::Log::Error("GlobalMapEventGroup.TimerEnded: мало точек у группы " + std::to_string(data_->Id));
    }
    StartTimeout();
}

void GlobalMapEventGroup::StartRunning() {
    state_ = State::Running;
    SaveStartTime();
    data_->startTimeSecs = DeviceUptimeClock::UptimeSeconds();
    const int32_t lo = data_->durationMinSecs;
    const int32_t hi = data_->durationMaxSecs;
    // Draws a length only when the maximum is above the minimum. With 600 and 900 it is random in
    // that range; with 600 and 600, or a maximum below the minimum, it is 600.
    data_->durationSecs = hi > lo ? GlobalMapEventController::Random().Range(lo, hi) : lo;
    CryptoPlayerPrefs::SetInt(keyDurationSecs_, data_->durationSecs);
    CryptoPlayerPrefs::SetInt(keyState_, static_cast<int32_t>(state_));
    StartWait(data_->durationSecs, false);
    GenerateAndSaveRace();
    ChoosePoint();
    UpdateRacable();
}

void GlobalMapEventGroup::GenerateAndSaveRace() {
    // The first running total above the draw wins. With totals of 50, 80 and 100 for opponent,
    // time race and single player, a draw of 49 gives opponent, 50 and 79 give time race, and 80
    // gives single player.
    const int32_t r = RandomBelow(totalWeight_);
    // This stands when the table is empty, as it is for a group without EventRandom or with no
    // usable kind.
    raceType_ = RaceType::TimeRace;
    for (const auto& [cumulative, type] : weights_) {
        if (cumulative > r) {
            raceType_ = type;
            break;
        }
    }
    CryptoPlayerPrefs::SetInt(keyRaceType_, static_cast<int32_t>(raceType_));
    int32_t levels = 0;
    if (data_->EventRandom) {
        const GlobalMapEventRandomData& random = *data_->EventRandom;
        switch (raceType_) {
            case RaceType::OpponentRace: levels = LevelCount(random.OpponentRaceConfigs); break;
            case RaceType::Tandem: levels = LevelCount(random.TandemConfigs); break;
            case RaceType::TimeRace: levels = LevelCount(random.TimeRaceConfigs); break;
            case RaceType::SinglePlayer: levels = LevelCount(random.SinglePlayerConfigs); break;
            // The table holds only the four kinds above, so this is reached only if a new kind is
            // added there without a case here.
            default:
                engine::Log::Error(std::string("GlobalMapEventGroup.GenerateAndSaveRace: не поддерживается ") +
                                   std::string(RaceTypeName(raceType_)));
                configIndex_ = 0;
                CryptoPlayerPrefs::SetInt(keyConfigIndex_, 0);
                return;
        }
    }
    // With no levels the index is 0, and the controller's range check then turns it into a null
    // level.
    configIndex_ = RandomBelow(levels);
    CryptoPlayerPrefs::SetInt(keyConfigIndex_, configIndex_);
}

void GlobalMapEventGroup::ChoosePoint() {
    // The position in the list is saved, not the point's id, so a restored event finds the same
    // point only while the list keeps its order. The previous point is not excluded and may come
    // up again.
    pointIndex_ = RandomBelow(static_cast<int32_t>(container_->eventGroupsPoints[data_->Id].size()));
    CryptoPlayerPrefs::SetInt(keyPointIndex_, pointIndex_);
    PlaceMarker();
}

void GlobalMapEventGroup::PlaceMarker() {
    GlobalMapEvent* marker = Marker();
    GlobalMapPoint* point = EventPoint();
    if (marker == nullptr || point == nullptr) {
        return;
    }
    marker->SetPosition(point->transform().position());
    // An event can open while the map is closed; the marker is then moved but stays hidden until
    // OnMapShown.
    marker->gameObject().SetActive(mapShown_);
}

// Sets the marker's highlight and the flag in the data together, so they agree on whether the
// player stands at the event's point. Without a point the event cannot be raced.
void GlobalMapEventGroup::UpdateRacable() {
    const GlobalMapPoint* point = EventPoint();
    const bool racable = point != nullptr && point->IsCurrent();
    if (GlobalMapEvent* marker = Marker()) {
        marker->SetHighlight(racable);
    }
    data_->racable = racable;
}

void GlobalMapEventGroup::OnCurrentPointChanged() {
    if (state_ == State::Running) {
        UpdateRacable();
    }
}

void GlobalMapEventGroup::OnRaceStarted() {
    // Only this group's own event, chosen on the map and not started as a free ride, is used up by
    // the race. The group then goes back to waiting without publishing GlobalMap_EventTimeEnded.
    if (state_ != State::Running || !context_->GlobalMapParams.globalRaceSelected ||
        !context_->SelectedEventGroupData || context_->SelectedEventGroupData->Id != data_->Id ||
        context_->RaceType == RaceType::FreeRideGM) {
        return;
    }
    StartTimeout();
}

void GlobalMapEventGroup::OnMapShown() {
    mapShown_ = true;
    if (GlobalMapEvent* marker = Marker()) {
        // A waiting group has no event to show, so its marker stays hidden even with the map open.
        marker->gameObject().SetActive(state_ == State::Running);
    }
}

void GlobalMapEventGroup::OnMapHidden() {
    mapShown_ = false;
    if (GlobalMapEvent* marker = Marker()) {
        marker->gameObject().SetActive(false);
    }
}

void GlobalMapEventGroup::StartWait(int64_t seconds, bool interval) {
    // A group has one countdown at most; a leftover one would call TimerEnded a second time and
    // cut the new phase short.
    StopWait();
    (void)interval;
    if (context_->TaskHost) {
        wait_ = context_->TaskHost->StartTask(WaitRoutine(seconds));
    }
}

void GlobalMapEventGroup::StopWait() {
    if (wait_.IsRunning() && context_ != nullptr && context_->TaskHost) {
        context_->TaskHost->StopTask(wait_);
    }
    // The handle is emptied even when nothing was running, so it never refers to a finished task.
    wait_ = {};
}

engine::Task GlobalMapEventGroup::WaitRoutine(int64_t seconds) {
    co_await engine::WaitForSecondsRealtime{static_cast<float>(seconds)};
    // Cleared before TimerEnded, because the next phase calls StartWait and so StopWait, which
    // would otherwise try to stop the very task that is executing.
    wait_ = {};
    TimerEnded();
}

void GlobalMapEventGroup::SubscribeMessages() {
    DataRouter::Subscribe(DataType::GlobalMap_CurrentPointChanged,
                          ObserverCallback::FromFunction(&keyRaceType_, [this] { UpdateRacable(); },
                                                         "GlobalMapEventGroup::UpdateRacable"));
    DataRouter::Subscribe(DataType::StateRace_Activated,
                          ObserverCallback::Bind<&GlobalMapEventGroup::OnRaceStarted>(this));
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_Activated,
                          ObserverCallback::Bind<&GlobalMapEventGroup::OnMapShown>(this));
    DataRouter::Subscribe(DataType::StateMenuGlobalMap_Deactivated,
                          ObserverCallback::Bind<&GlobalMapEventGroup::OnMapHidden>(this));
}

void GlobalMapEventGroup::UnsubscribeMessages() {
    DataRouter::Unsubscribe(DataType::GlobalMap_CurrentPointChanged,
                            ObserverCallback::FromFunction(&keyRaceType_, {}, "GlobalMapEventGroup::UpdateRacable"));
    DataRouter::Unsubscribe(DataType::StateRace_Activated,
                            ObserverCallback::Bind<&GlobalMapEventGroup::OnRaceStarted>(this));
    DataRouter::Unsubscribe(DataType::StateMenuGlobalMap_Activated,
                            ObserverCallback::Bind<&GlobalMapEventGroup::OnMapShown>(this));
    DataRouter::Unsubscribe(DataType::StateMenuGlobalMap_Deactivated,
                            ObserverCallback::Bind<&GlobalMapEventGroup::OnMapHidden>(this));
}

}  // namespace zephrin
