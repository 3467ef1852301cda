#pragma once

#include "core/messages/RaceType.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"
#include "race/globalmap/GlobalMapTimes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zephrin {

class GameContext;
class GlobalMapContainer;
class GlobalMapEvent;
class GlobalMapEventGroupData;
class GlobalMapPoint;

/// The timed event cycle of one map event group: a cooldown of the group's interval, then a roll of
/// its chance; on success one race of a weighted random kind is offered at a revealed point of the
/// group for a random time. Phase, start (device uptime) and length are stored under
/// "GlobalMap_Group{Id}_...".
class GlobalMapEventGroup {
public:
    enum class State : int32_t { None = 0, Timeout = 1, Running = 2 };

    GlobalMapEventGroup(std::shared_ptr<GlobalMapEventGroupData> data, GameContext& context,
                        GlobalMapContainer& container);
    ~GlobalMapEventGroup() = default;
    /// Stops the group's wait and drops its subscriptions before the owner lets it go.
    void Release();
    GlobalMapEventGroup(const GlobalMapEventGroup&) = delete;
    GlobalMapEventGroup& operator=(const GlobalMapEventGroup&) = delete;

    /// Resumes the stored phase (a phase over while the game was closed ends at once) and subscribes.
    void Restore();
    void StartTimeout();
    void StartRunning();
    void TimerEnded();
    void CalculateRaceTypeChances();
    void GenerateAndSaveRace();
    void ChoosePoint();
    void UpdateRacable();

    using Remaining = GlobalMapTimes::Countdown;
    Remaining ReadRemaining();

    State GetState() const { return state_; }
    zephrin::RaceType RaceType() const { return raceType_; }
    int32_t ConfigIndex() const { return configIndex_; }
    int32_t PointIndex() const { return pointIndex_; }
    int32_t TotalWeight() const { return totalWeight_; }
    const std::shared_ptr<GlobalMapEventGroupData>& Data() const { return data_; }
    GlobalMapEvent* Marker() const;
    /// The point the event stands on, or nullptr.
    GlobalMapPoint* EventPoint() const;
    bool IsWaiting() const;

    void OnCurrentPointChanged();
    void OnRaceStarted();
    void OnMapShown();
    void OnMapHidden();

private:
    void SaveStartTime();
    void StartWait(int64_t seconds, bool interval);
    void StopWait();
    engine::Task WaitRoutine(int64_t seconds);
    void PlaceMarker();
    void SubscribeMessages();
    void UnsubscribeMessages();

    std::shared_ptr<GlobalMapEventGroupData> data_;
    GameContext* context_ = nullptr;
    GlobalMapContainer* container_ = nullptr;
    State state_ = State::None;
    int64_t intervalSecs_ = 0;
    engine::TaskHandle wait_;
    engine::Ref<GlobalMapEvent> marker_;
    std::vector<std::pair<int32_t, zephrin::RaceType>> weights_;
    int32_t totalWeight_ = 0;
    zephrin::RaceType raceType_ = zephrin::RaceType::TimeRace;
    int32_t configIndex_ = 0;
    int32_t pointIndex_ = 0;
    bool mapShown_ = false;
    std::string keyState_;
    std::string keyStartTime_;
    std::string keyDurationSecs_;
    std::string keyPointIndex_;
    std::string keyRaceType_;
    std::string keyConfigIndex_;
};

}  // namespace zephrin
