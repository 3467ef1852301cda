#include "car/tires/TiresManager.h"

#include "data/gamedata/SlotCarData.h"
#include "engine/log/Log.h"

namespace zephrin {

void TiresManager::Initialize(GameContext& /*context*/) {
    engine::Log::Info("TiresManager: stand-in, tire stock, wear and tire purchases are not built yet");
}

bool TiresManager::EnsureTireAvailable() { return tireAvailableForTests_; }

void TiresManager::SyncInstalledTire(const SlotCarData& slot) {
    installedTireId_ = slot.TireId();
    temporarySlot_.reset();
}

void TiresManager::UseTemporarySlot(std::shared_ptr<SlotCarData> slot, const std::string& tireId) {
    temporarySlot_ = std::move(slot);
    installedTireId_ = tireId;
}

void TiresManager::ApplyRaceWearOnce() {}
void TiresManager::EnterRaceTireScreen() {}
void TiresManager::ExitRaceTireScreen() {}

const std::string& TiresManager::InstalledTireId() { return installedTireId_; }

void TiresManager::ResetForTests() {
    installedTireId_.clear();
    temporarySlot_.reset();
    tireAvailableForTests_ = true;
}

}  // namespace zephrin
