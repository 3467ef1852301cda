#pragma once

#include "core/messages/RaceType.h"

#include <map>
#include <memory>
#include <string>

namespace zephrin {

class GameContext;
class SlotCarData;
class TireData;

/// The player's tire stock: per tire kind a count of whole tires and the durability left on the one
/// in use, which kind is installed, wear after each race by race type and distance, a temporary slot
/// for an event's special car and an emergency tire for a player without tires or money.
/// Stored in the progress store under "TireInstalledId", "TireAmount" + key and
/// "TireCurrentDurability" + key.
class TiresManager {
public:
    struct Stock {
        int32_t amount = 0;
        float durability = 0.0f;
    };

    /// Start-up: resolves the installed tire, loads the stock of every tire kind and subscribes to
    /// tire changes, tire purchases and the race states.
    static void Initialize(GameContext& context);

    /// True when the installed tire kind has a tire left; else grants the emergency tire to a player
    /// without any tire and without money, answering by that grant. Before Initialize every race may start.
    static bool EnsureTireAvailable();
    /// Resolves the slot's tire kind (saving it to the slot when it changes) and installs it.
    static void SyncInstalledTire(const std::shared_ptr<SlotCarData>& slot);
    static void SyncInstalledTire(SlotCarData& slot);
    /// A special or tutorial car drives on `tireKey` through a slot that is never stored; ignored for
    /// a missing slot or an unknown tire.
    static void UseTemporarySlot(std::shared_ptr<SlotCarData> slot, const std::string& tireKey);
    static bool HasTemporarySlot() { return static_cast<bool>(state().temporarySlot); }
    /// Wear of the race just driven, once per race; nothing in the tutorial.
    static void ApplyRaceWearOnce();
    /// Wear for the distance driven since the last wear.
    static void ApplyWear();
    static void EnterRaceTireScreen() { state().tireScreenOpen = true; }
    static void ExitRaceTireScreen() { state().tireScreenOpen = false; }

    /// Wear per metre (normal, drift) of the tire for a race type; (0, 0) and an error for a type
    /// without tire wear.
    static std::pair<float, float> GetWearoutKoef(const TireData& tire, RaceType raceType);

    /// The installed tire kind's key.
    static const std::string& InstalledTireId() { return state().installed; }
    static int32_t TireAmount(const std::string& key);
    static float TireDurability(const std::string& key);

    static void ResetForTests();
    /// Tests of other screens: the answer of the tire check until the next ResetForTests.
    static void SetTireAvailableForTests(bool available) { state().availableOverride = available ? 1 : 0; }

private:
    struct State {
        GameContext* context = nullptr;
        std::string installed;
        std::shared_ptr<SlotCarData> temporarySlot;
        std::string temporaryTire;
        bool ownTire = false;
        std::map<std::string, Stock> stock;
        bool wearApplied = false;
        bool tireScreenOpen = false;
        double lastMileage = 0.0;
        double lastDriftMileage = 0.0;
        int availableOverride = -1;
        bool noDurabilityLogged = false;
    };
    static State& state();

    static bool IsKnown(const std::string& key);
    static std::string ResolveInstalledTire(SlotCarData* slot, std::string candidate);
    static void Store(const std::string& key);
    static bool TryGrantEmergencyTire();
    static void OnChange();
    static void OnBought();
    static void OnRaceIntro();
    static void OnRaceOver();
    static void OnRaceExiting();
    static void Subscribe(bool on);
};

}  // namespace zephrin
