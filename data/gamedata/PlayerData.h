#pragma once

#include "car/tuning/GhostTuning.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/GameDataRecordOf.h"
#include "data/gamedata/SlotCarData.h"

namespace zephrin {

/// The player's progress (item "PlayerDefault"): the two balances, the owned cars and the place
/// on the global map. Scalar setters save only a changed value; lists are saved by their Save call.
class PlayerData final : public GameDataRecordOf<PlayerData> {
public:
    static constexpr std::string_view kSchema = "Player";
    /// The item key of the player's record.
    static constexpr std::string_view kPlayerKey = "PlayerDefault";
    /// The catalogue slot a player without cars gets, and the key that slot is saved under.
    static constexpr std::string_view kDefaultSlotKey = "SlotDefault";

    /// The player's record: the catalogue item "PlayerDefault" with the saved fields over it.
    static std::shared_ptr<PlayerData> Load();

    int32_t Silver() const { return silver_; }
    int32_t Gold() const { return gold_; }
    int32_t CarsBought() const { return carsBought_; }
    int32_t CurrentCarSlotIndex() const { return currentCarSlotIndex_; }
    const std::string& GlobalMapPointIdCurrent() const { return globalMapPointIdCurrent_; }
    bool SetSilver(int32_t value) { return SetField("Silver", silver_, value); }
    bool SetGold(int32_t value) { return SetField("Gold", gold_, value); }
    bool SetCarsBought(int32_t value) { return SetField("CarsBought", carsBought_, value); }
    bool SetCurrentCarSlotIndex(int32_t value) { return SetField("CurrentCarSlotIndex", currentCarSlotIndex_, value); }
    bool SetGlobalMapPointIdCurrent(std::string_view value) {
        return SetField("GlobalMapPointIdCurrent", globalMapPointIdCurrent_, std::string(value));
    }

    RecordRef<CarData> CarDefault;
    TextList GlobalMapPointIdsVisited;
    TextList GlobalMapRoadIdsVisited;
    RecordList<SlotCarData> CarSlots;
    bool SaveGlobalMapPointIdsVisited() { return SaveField("GlobalMapPointIdsVisited", GlobalMapPointIdsVisited); }
    bool SaveGlobalMapRoadIdsVisited() { return SaveField("GlobalMapRoadIdsVisited", GlobalMapRoadIdsVisited); }
    bool SaveCarSlots() { return SaveField("CarSlots", CarSlots); }

    /// Start-up: gives a player without cars the slot "SlotDefault", then makes the turbine choice of
    /// every bought engine valid. False when the first slot could not be saved: start-up must stop.
    bool Initialize();

    /// The slot at CurrentCarSlotIndex; null when the index is out of range.
    RecordRef<SlotCarData> CurrentSlot() const;
    // The current slot's installed parts: the car's swap at the bought entry the current index
    // selects; null when any of them is missing.
    RecordRef<EngineData> CurrentEngineData() const;
    RecordRef<TransmissionData> CurrentTransmissionData() const;
    RecordRef<BodyData> CurrentBodyData() const;
    RecordRef<SuspensionData> CurrentSuspensionData() const;
    RecordRef<WheelData> CurrentWheelData() const;
    /// The installed engine's selected turbine; null when none is selected.
    RecordRef<TurbineData> CurrentTurbineData() const;
    /// The current slot's tuning as a recording carries it: each value the slot holds for its
    /// installed part, else that part's untuned value, else the record's default.
    GhostTuning GetCurrentGhostTuning() const;

    template <typename Visitor>
    void VisitFields(Visitor& visit) {
        visit("Silver", silver_);
        visit("Gold", gold_);
        visit("CarsBought", carsBought_);
        visit("CurrentCarSlotIndex", currentCarSlotIndex_);
        visit("GlobalMapPointIdCurrent", globalMapPointIdCurrent_);
        visit("CarDefault", CarDefault);
        visit("GlobalMapPointIdsVisited", GlobalMapPointIdsVisited);
        visit("GlobalMapRoadIdsVisited", GlobalMapRoadIdsVisited);
        visit("CarSlots", CarSlots);
    }

private:
    bool CreateFirstSlot();
    void RepairTurbines();

    int32_t silver_ = 0;
    int32_t gold_ = 0;
    int32_t carsBought_ = 0;
    int32_t currentCarSlotIndex_ = 0;
    std::string globalMapPointIdCurrent_;
};

}  // namespace zephrin
