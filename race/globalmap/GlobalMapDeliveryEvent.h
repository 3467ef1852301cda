#pragma once

#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"
#include "race/globalmap/GlobalMapTimes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {

class GameContext;
class GlobalMapContainer;
class GlobalMapDeliveryEventData;
class GlobalMapDeliveryEventMono;

/// One delivery offer slot: a start point, a destination some roads away and the offer's record,
/// standing for the record's lifetime; then a new offer takes the slot. Kept in the progress store
/// under "GMDE{id}_...".
class GlobalMapDeliveryEvent {
public:
    enum class State : int32_t { Stop = 0, Running = 1 };

    /// Points with these ids never start an offer.
    static const std::vector<std::string>& ExcludedStartIds();

    /// Makes the slot's marker and reads the stored offer; a stored offer that cannot stand (an
    /// index outside the points, an excluded start, an unknown record) is stopped.
    GlobalMapDeliveryEvent(int32_t id, GameContext& context, GlobalMapContainer& container);
    ~GlobalMapDeliveryEvent() = default;
    /// Stops the slot's wait and drops its subscriptions before the owner lets it go.
    void Release();
    GlobalMapDeliveryEvent(const GlobalMapDeliveryEvent&) = delete;
    GlobalMapDeliveryEvent& operator=(const GlobalMapDeliveryEvent&) = delete;

    /// Resumes a stored offer (or places a new one) and subscribes the map messages.
    void Restore();
    void StartOffer();
    void SwitchToStop();
    /// Places the offer: distances from the current point no other running offer starts at are tried
    /// first; false (logged) when no start and destination pair is free.
    bool GenerateAndSaveMapPosition();

    using Remaining = GlobalMapTimes::Countdown;
    Remaining ReadRemaining();

    int32_t Id() const { return id_; }
    State GetState() const { return state_; }
    int32_t StartIndex() const { return startIndex_; }
    int32_t DestinationIndex() const { return destinationIndex_; }
    const std::shared_ptr<GlobalMapDeliveryEventData>& Data() const { return data_; }
    GlobalMapDeliveryEventMono* Marker() const;

    void OnMapShown();
    void OnMapHidden();

    /// Every slot made since the last ClearAll.
    static std::vector<GlobalMapDeliveryEvent*>& AllOffers();
    static void ClearAll();

private:
    bool IsDistanceTaken(int32_t distance) const;
    bool IsFreeStart(int32_t index) const;
    void SaveStartTime();
    void PlaceMarker();
    void StartTimer(int64_t seconds);
    void StopTimer();
    void OnTimerEnded();
    engine::Task TimerRoutine(int64_t seconds);
    void SubscribeMessages();
    void UnsubscribeMessages();

    int32_t id_ = 0;
    GameContext* context_ = nullptr;
    GlobalMapContainer* container_ = nullptr;
    State state_ = State::Stop;
    engine::TaskHandle timer_;
    int32_t startIndex_ = -1;
    int32_t destinationIndex_ = -1;
    std::shared_ptr<GlobalMapDeliveryEventData> data_;
    engine::Ref<GlobalMapDeliveryEventMono> marker_;
    bool mapShown_ = false;
    std::string keyState_;
    std::string keyStartTime_;
    std::string keyDurationSecs_;
    std::string keyPointIndex_;
    std::string keyDestIndex_;
    std::string keyConfig_;
};

}  // namespace zephrin
