/*
 * Loads the player's record, makes sure a first car slot exists, and resolves the current slot's
 * choices into part records. The lookup goes through two indices: the slot's current index picks
 * an entry of its bought list, and that entry is a position in the car's swap list. Initialize
 * should follow Load, since it works on the loaded CarSlots, and the Current methods answer null
 * instead of failing when a step does not resolve.
 */
#include "data/gamedata/PlayerData.h"

#include "engine/log/Log.h"

#include <exception>

namespace zephrin {

namespace {

// Taking the index as int64_t and casting the size keeps the comparison signed, so -1 is rejected
// instead of turning into a huge unsigned number.
template <typename T>
bool InRange(int64_t index, const std::vector<T>& list) {
    return index >= 0 && index < static_cast<int64_t>(list.size());
}

// With bought = {0, 3} and current = 1, swap becomes 3 and the result is list[3]. The pointer to
// member selects which of the car's swap lists to use, so one body serves five kinds of part.
template <typename Part>
RecordRef<Part> Installed(const SlotCarData* slot, const RecordList<Part> CarData::*swaps, const IntList& bought,
                          int32_t current) {
    if (slot == nullptr || !slot->Car || !InRange(current, bought)) return nullptr;
    const RecordList<Part>& list = (*slot->Car).*swaps;
    const int32_t swap = bought[current];
    return InRange(swap, list) ? list[swap] : nullptr;
}

}  // namespace

std::shared_ptr<PlayerData> PlayerData::Load() {
    std::shared_ptr<PlayerData> player;
    if (!GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), kPlayerKey, player)) {
        engine::Log::Error("QvxPlayerData.Load: PlayerDefault not found in the game data.");
        player = std::make_shared<PlayerData>();
    }
    // Runs after the catalogue lookup so that saved fields replace the catalogue's values; it also
    // runs on the empty record made when the item is missing.
    player->LoadFromSavedData(kPlayerKey);
    return player;
}

bool PlayerData::Initialize() {
    if (CarSlots.empty() && !CreateFirstSlot()) return false;
    try {
        RepairTurbines();
    } catch (const std::exception& e) {
        // A failed repair is only logged, and start-up goes on; only a missing first slot makes
        // Initialize return false.
        engine::Log::Error(std::string("QvxPlayerData.Initialize: ") + e.what());
    }
    return true;
}

bool PlayerData::CreateFirstSlot() {
    std::shared_ptr<SlotCarData> slotTemplate;
    GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), kDefaultSlotKey, slotTemplate);
    // Without a template the car is null, which the check below turns into a failure before
    // anything is saved. The slot itself is saved before the list that refers to it.
    auto slot = std::make_shared<SlotCarData>(slotTemplate ? slotTemplate->Car : nullptr);
    if (slotTemplate && !slotTemplate->TireId().empty()) slot->SetTireId(slotTemplate->TireId());
    // The first slot keeps the template's key: "Slot" + CarsBought stays free for bought cars.
    if (!slot->Car || !slot->SaveUnderKey(kDefaultSlotKey)) {
        engine::Log::Error("QvxPlayerData.Initialize: slot not saved.");
        return false;
    }
    CarSlots.push_back(slot);
    if (!SaveCarSlots()) {
        engine::Log::Error("QvxPlayerData.Initialize: CarSlots not saved.");
        return false;
    }
    return true;
}

void PlayerData::RepairTurbines() {
    for (const auto& slot : CarSlots) {
        if (!slot) continue;
        for (size_t e = 0; e < slot->EnginesBought.size(); ++e) slot->RepairTurbineSelection(static_cast<int32_t>(e));
    }
}

RecordRef<SlotCarData> PlayerData::CurrentSlot() const {
    return InRange(currentCarSlotIndex_, CarSlots) ? CarSlots[currentCarSlotIndex_] : nullptr;
}

RecordRef<EngineData> PlayerData::CurrentEngineData() const {
    const auto slot = CurrentSlot();
    return slot ? Installed(slot.get(), &CarData::EngineSwaps, slot->EnginesBought, slot->CurrentEngineIndex()) : nullptr;
}

RecordRef<TransmissionData> PlayerData::CurrentTransmissionData() const {
    const auto slot = CurrentSlot();
    return slot ? Installed(slot.get(), &CarData::TransmissionSwaps, slot->TransmissionsBought,
                            slot->CurrentTransmissionIndex())
                : nullptr;
}

RecordRef<BodyData> PlayerData::CurrentBodyData() const {
    const auto slot = CurrentSlot();
    return slot ? Installed(slot.get(), &CarData::BodySwaps, slot->BodiesBought, slot->CurrentBodyIndex()) : nullptr;
}

RecordRef<SuspensionData> PlayerData::CurrentSuspensionData() const {
    const auto slot = CurrentSlot();
    return slot ? Installed(slot.get(), &CarData::SuspensionSwaps, slot->SuspensionsBought,
                            slot->CurrentSuspensionIndex())
                : nullptr;
}

RecordRef<WheelData> PlayerData::CurrentWheelData() const {
    const auto slot = CurrentSlot();
    return slot ? Installed(slot.get(), &CarData::WheelSwaps, slot->WheelsBought, slot->CurrentWheelIndex()) : nullptr;
}

// A non-null engine implies a non-null slot, so slot needs no test of its own. TurbinesBought
// holds one list per bought engine: with e = 1, TurbinesBought[1] = {0, 2} and a selection of 1,
// the result is TurbineSwaps[2].
RecordRef<TurbineData> PlayerData::CurrentTurbineData() const {
    const auto slot = CurrentSlot();
    const auto engine = CurrentEngineData();
    if (!engine) return nullptr;
    const int32_t e = slot->CurrentEngineIndex();
    if (!InRange(e, slot->CurrentTurbineIndex) || !InRange(e, slot->TurbinesBought)) return nullptr;
    const IntList& bought = slot->TurbinesBought[e];
    const int32_t selected = slot->CurrentTurbineIndex[e];
    if (!InRange(selected, bought) || !InRange(bought[selected], engine->TurbineSwaps)) return nullptr;
    return engine->TurbineSwaps[bought[selected]];
}

}  // namespace zephrin
