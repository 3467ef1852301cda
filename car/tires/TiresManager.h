#pragma once

#include <memory>
#include <string>

namespace zephrin {

class GameContext;
class SlotCarData;

/// Stand-in for the tire stock of the player's cars: no amounts, no wear, no purchases handled yet.
/// It only remembers the tire id of the slot it was last given, so that a race can name its tire.
class TiresManager {
public:
    /// Start-up: logs that tire stock and wear are not built yet.
    static void Initialize(GameContext& context);

    /// The tire check of a race start. Without a tire stock every race may start: true.
    static bool EnsureTireAvailable();
    /// Installs the slot's tire kind as the current one (no message is published).
    static void SyncInstalledTire(const SlotCarData& slot);
    /// A special or tutorial car drives on `tireId` through a slot that is not stored.
    static void UseTemporarySlot(std::shared_ptr<SlotCarData> slot, const std::string& tireId);
    /// Wear of the race just driven; nothing to wear yet.
    static void ApplyRaceWearOnce();
    static void EnterRaceTireScreen();
    static void ExitRaceTireScreen();

    /// The installed tire kind's key; empty until a slot was synced.
    static const std::string& InstalledTireId();

    static void ResetForTests();
    /// Tests: the answer of the tire check until the next ResetForTests (a stock is not built yet).
    static void SetTireAvailableForTests(bool available) { tireAvailableForTests_ = available; }

private:
    static inline bool tireAvailableForTests_ = true;
    static inline std::string installedTireId_;
    static inline std::shared_ptr<SlotCarData> temporarySlot_;
};

}  // namespace zephrin
