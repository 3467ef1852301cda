/*
 * Keeps the player's tire stock, the installed kind and the wear in one static state, mirrored to
 * the progress store under a few string keys. Initialize fills that state and subscribes the
 * handlers; from then on messages drive it: a tire change, a purchase, and the race states that
 * reset and then charge the wear. Wear is measured from mileage marks, so ApplyWear can run in
 * mid-race and again at the end without charging a metre twice. While a temporary slot is set, the
 * player's own slot and saved choice stay untouched until the race exits. State is changed before
 * a message is published, so receivers read the new figures.
 */
#include "car/tires/TiresManager.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"
#include "data/gamedata/TireData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"

#include <cmath>

namespace zephrin {
namespace {

// The installed key is used whole; the two below are prefixes to which the tire key is appended,
// so "TireStreet" keeps its count under "TireAmountTireStreet". Changing one of them orphans the
// values already stored.
constexpr const char* kInstalledKey = "TireInstalledId";
constexpr const char* kAmountKey = "TireAmount";
constexpr const char* kDurabilityKey = "TireCurrentDurability";

const RaceSettings* Settings(const GameContext* context) {
    return context ? context->RaceSettings.get() : nullptr;
}

// The literal is the last resort for a context without race settings. The result need not be in
// the tire table, so callers check it.
std::string DefaultTireId(const GameContext* context) {
    const RaceSettings* settings = Settings(context);
    return settings ? settings->TireDefaultId : std::string("TireStreet");
}

// Null for a missing context, an unknown key and an entry that holds no tire alike; callers test
// only the pointer.
const TireData* FindTire(const GameContext* context, const std::string& key) {
    if (!context) return nullptr;
    const auto found = context->TireData.find(key);
    return found != context->TireData.end() ? found->second.get() : nullptr;
}

std::shared_ptr<SlotCarData> CurrentSlot(const GameContext* context) {
    return context && context->PlayerData ? context->PlayerData->CurrentSlot() : nullptr;
}

// The message carries the tire key, not the new figure; a receiver asks the manager for the amount
// or durability.
void Publish(DataType key, const std::string& tire) { DataRouter::Publish(key, tire); }

}  // namespace

TiresManager::State& TiresManager::state() {
    static State instance;
    return instance;
}

// False for everything before Initialize, since there is no table to look in.
bool TiresManager::IsKnown(const std::string& key) {
    return !key.empty() && state().context && state().context->TireData.contains(key);
}

// Picks the first known key of four: the slot's own tire, the candidate, the configured default,
// the default tire of the slot's car. When none is known the configured default is returned all
// the same, so the result may still be unknown.
std::string TiresManager::ResolveInstalledTire(SlotCarData* slot, std::string candidate) {
    if (slot && IsKnown(slot->TireId())) return slot->TireId();
    if (!IsKnown(candidate)) candidate = DefaultTireId(state().context);
    if (!IsKnown(candidate) && slot && slot->Car && slot->Car->DefaultTire && IsKnown(slot->Car->DefaultTire->Key)) {
        candidate = slot->Car->DefaultTire->Key;
    }
    // Written only on a difference, so resolving an already correct slot causes no save.
    if (slot && slot->TireId() != candidate) slot->SetTireId(candidate);
    return candidate;
}

// Can be called again: the old subscriptions go first, then the whole state is rebuilt, which also
// drops a temporary slot and a test override.
void TiresManager::Initialize(GameContext& context) {
    Subscribe(false);
    State& s = state();
    s = State{};
    s.context = &context;
    const auto slot = CurrentSlot(&context);
    s.installed =
        ResolveInstalledTire(slot.get(), CryptoPlayerPrefs::GetString(kInstalledKey, DefaultTireId(&context)));
    // Saved at once, because the resolved key can differ from the stored one when the slot has
    // another tire or the stored kind is gone.
    CryptoPlayerPrefs::SetString(kInstalledKey, s.installed);
    for (const auto& [key, tire] : context.TireData) {
        if (!tire) continue;
        Stock stock;
        stock.amount = CryptoPlayerPrefs::GetInt(kAmountKey + key, tire->DefaultAmount);
        // The fallback follows the count just loaded: with no saved durability, a kind with tires
        // starts on a full one and a kind without starts at 0.
        stock.durability = CryptoPlayerPrefs::GetFloat(
            kDurabilityKey + key, stock.amount != 0 ? static_cast<float>(tire->Durability) : 0.0f);
        s.stock[key] = stock;
    }
    // Last, so that no handler runs on a half-loaded stock.
    Subscribe(true);
}

// One list serves both directions, so a message added here is also dropped by Subscribe(false).
void TiresManager::Subscribe(bool on) {
    const auto bind = [on](DataType key, const ObserverCallback& callback) {
        if (on) {
            DataRouter::Subscribe(key, callback);
        } else {
            DataRouter::Unsubscribe(key, callback);
        }
    };
    bind(DataType::UI_Tire_ChangeButtonClicked, ObserverCallback::Bind<&TiresManager::OnChange>());
    bind(DataType::CurrencyPurchaseService_TireBought, ObserverCallback::Bind<&TiresManager::OnBought>());
    bind(DataType::StateRaceIntro_Activated, ObserverCallback::Bind<&TiresManager::OnRaceIntro>());
    bind(DataType::StateRacePostFinish_Activated, ObserverCallback::Bind<&TiresManager::OnRaceOver>());
    bind(DataType::StateRaceEnd_Activated, ObserverCallback::Bind<&TiresManager::OnRaceOver>());
    bind(DataType::StateRaceExiting_Activated, ObserverCallback::Bind<&TiresManager::OnRaceExiting>());
}

int32_t TiresManager::TireAmount(const std::string& key) {
    const auto found = state().stock.find(key);
    return found != state().stock.end() ? found->second.amount : 0;
}

float TiresManager::TireDurability(const std::string& key) {
    const auto found = state().stock.find(key);
    return found != state().stock.end() ? found->second.durability : 0.0f;
}

// Writes count and durability together. Call it after changing the stock; a key without an entry
// gets a zero one and is stored as such.
void TiresManager::Store(const std::string& key) {
    const Stock& stock = state().stock[key];
    CryptoPlayerPrefs::SetInt(kAmountKey + key, stock.amount);
    CryptoPlayerPrefs::SetFloat(kDurabilityKey + key, stock.durability);
}

void TiresManager::SyncInstalledTire(const std::shared_ptr<SlotCarData>& slot) {
    if (slot) SyncInstalledTire(*slot);
}

void TiresManager::SyncInstalledTire(SlotCarData& slot) {
    State& s = state();
    if (!s.context) {
        // Not started: nothing to resolve against, take the slot's own tire.
        s.installed = slot.TireId();
        s.temporarySlot.reset();
        return;
    }
    // The slot's own known tire wins over the current one, which is how the player's kind returns
    // after an event car.
    const std::string key = ResolveInstalledTire(&slot, s.installed);
    if (key == s.installed) return;
    s.installed = key;
    CryptoPlayerPrefs::SetString(kInstalledKey, key);
    Publish(DataType::Tires_InstalledChanged, key);
}

// Sets the installed kind in memory only; the saved id keeps the player's choice. Before
// Initialize there is no table, so the key is accepted unchecked.
void TiresManager::UseTemporarySlot(std::shared_ptr<SlotCarData> slot, const std::string& tireKey) {
    State& s = state();
    if (!slot || (s.context && !IsKnown(tireKey))) return;
    s.temporarySlot = std::move(slot);
    s.temporaryTire = tireKey;
    s.ownTire = false;
    // The temporary slot has no key: setting its tire writes nothing to the progress store.
    s.temporarySlot->SetTireId(tireKey);
    s.installed = tireKey;
    Publish(DataType::Tires_InstalledChanged, tireKey);
}

void TiresManager::OnChange() {
    State& s = state();
    const std::string key = DataRouter::GetData<std::string>(DataType::UI_Tire_ChangeButtonClicked);
    if (key == s.installed) return;
    // Must come before the new key is installed: ApplyWear charges the installed kind, so the
    // distance driven so far falls on the tire being taken off.
    if (s.tireScreenOpen) ApplyWear();
    s.installed = key;
    if (s.temporarySlot) {
        // On an event car the player may fit a tire from their own stock, which then wears; going
        // back to the event tire ends that.
        s.ownTire = key != s.temporaryTire;
        s.temporarySlot->SetTireId(key);
    } else {
        if (const auto slot = CurrentSlot(s.context)) slot->SetTireId(key);
        CryptoPlayerPrefs::SetString(kInstalledKey, key);
    }
    Publish(DataType::Tires_InstalledChanged, key);
}

void TiresManager::OnBought() {
    const std::string key = DataRouter::GetData<std::string>(DataType::CurrencyPurchaseService_TireBought);
    Stock& stock = state().stock[key];
    // The count is taken from the store, not incremented here, so the purchase has to be stored
    // before its message is sent.
    stock.amount = CryptoPlayerPrefs::GetInt(kAmountKey + key, 0);
    // Only a first tire sets the durability. Going from 3 to 4 leaves the partly worn tire in use
    // as it is.
    const bool first = stock.amount == 1;
    if (first) {
        const TireData* tire = FindTire(state().context, key);
        stock.durability = tire ? static_cast<float>(tire->Durability) : 0.0f;
        CryptoPlayerPrefs::SetFloat(kDurabilityKey + key, stock.durability);
    }
    Publish(DataType::Tires_AmountChanged, key);
    if (first) Publish(DataType::Tires_DurabilityChanged, key);
}

std::pair<float, float> TiresManager::GetWearoutKoef(const TireData& tire, RaceType raceType) {
    switch (raceType) {
        case RaceType::FreeRide: return {tire.WearoutFreeride, tire.WearoutFreerideDrift};
        case RaceType::SinglePlayer: return {tire.WearoutSingle, tire.WearoutSingleDrift};
        case RaceType::OpponentRace:
        case RaceType::Endurance: return {tire.WearoutOpponent, tire.WearoutOpponentDrift};
        case RaceType::Tandem: return {tire.WearoutTandem, tire.WearoutTandemDrift};
        case RaceType::TimeRace: return {tire.WearoutTime, tire.WearoutTimeDrift};
        case RaceType::FreeRideGM:
        case RaceType::FreeRideGMTest: return {tire.WearoutFreerideGM, tire.WearoutFreerideGMDrift};
        case RaceType::FreeRideNew: return {tire.WearoutFreerideNew, tire.WearoutFreerideNewDrift};
        default: break;
    }
    engine::Log::Error("TiresManager.GetWearoutKoef: RaceType is not supported " +
                       std::string(RaceTypeName(raceType)));
    // Zero factors give zero wear, so an unsupported type leaves the stock unchanged.
    return {0.0f, 0.0f};
}

// Example: 3000 m since the last mark, 500 of them drifting, with factors 0.1 and 0.4 wear 2500 *
// 0.1 + 500 * 0.4 = 450. With durability 1000 that is no whole tire and a rest of 450. A stock of
// 2 tires with 300 left drops to -150, so one tire goes and the next starts at 1000.
void TiresManager::ApplyWear() {
    State& s = state();
    GameContext* context = s.context;
    if (!context || context->RaceType == RaceType::Tutorial) return;
    const RaceStatistics& statistics = context->RaceStatistics;
    const double distance = std::max(0.0, statistics.Mileage - s.lastMileage);
    const double drift = std::max(0.0, statistics.MileageDrift - s.lastDriftMileage);
    // The marks move before the returns below, so metres driven on an event tire are not charged
    // later to the player's own.
    s.lastMileage = statistics.Mileage;
    s.lastDriftMileage = statistics.MileageDrift;
    const double normal = std::max(0.0, distance - drift);

    // A special car on its own event tire wears nothing of the player's stock.
    if (s.temporarySlot && !s.ownTire) return;
    const TireData* tire = FindTire(context, s.installed);
    if (!tire) return;
    Stock& stock = s.stock[s.installed];
    if (stock.amount == 0 && stock.durability <= 0.0f) return;
    const int32_t durability = tire->Durability;
    if (durability <= 0) {
        // A tire without durability cannot be worn down (and the division below would be undefined).
        if (!s.noDurabilityLogged) {
            engine::Log::Warning("TiresManager.ApplyWear: tire " + s.installed + " has no durability; it does not wear.");
            s.noDurabilityLogged = true;
        }
        return;
    }
    const auto [normalFactor, driftFactor] = GetWearoutKoef(*tire, context->RaceType);
    const double wornExact = normal * normalFactor + drift * driftFactor;
    // Written as a negation so that NaN also ends here. Below one unit nothing is taken.
    if (!(wornExact >= 1.0)) return;
    // The cap keeps the conversion defined for huge or infinite wear and lets the number of used
    // tires fit 32 bits.
    const auto worn = static_cast<int64_t>(std::min(wornExact, 2.0e9));
    const int64_t used = worn / durability;
    const int64_t rest = worn % durability;
    if (used < stock.amount) {
        stock.amount -= static_cast<int32_t>(used);
        stock.durability -= static_cast<float>(rest);
        if (stock.durability <= 0.0f) {
            stock.amount -= 1;
            stock.durability = stock.amount <= 0 ? 0.0f : static_cast<float>(durability);
        }
    } else {
        stock.amount = 0;
        stock.durability = 0.0f;
    }
    Store(s.installed);
    Publish(DataType::Tires_AmountChanged, s.installed);
    Publish(DataType::Tires_DurabilityChanged, s.installed);
}

// Post-finish, end and exit of a race all lead here, and the flag lets the first of them charge
// the wear. OnRaceIntro clears it for the next race.
void TiresManager::ApplyRaceWearOnce() {
    State& s = state();
    if (!s.context || s.context->RaceType == RaceType::Tutorial || s.wearApplied) return;
    s.wearApplied = true;
    ApplyWear();
}

void TiresManager::OnRaceIntro() {
    State& s = state();
    s.wearApplied = false;
    s.lastMileage = 0.0;
    s.lastDriftMileage = 0.0;
}

void TiresManager::OnRaceOver() { ApplyRaceWearOnce(); }

void TiresManager::OnRaceExiting() {
    ApplyRaceWearOnce();
    State& s = state();
    if (!s.temporarySlot) return;
    // The temporary slot goes first, then the player's slot is resolved, which reinstalls its tire
    // and announces the change.
    s.temporarySlot.reset();
    s.temporaryTire.clear();
    s.ownTire = false;
    if (const auto slot = CurrentSlot(s.context)) SyncInstalledTire(*slot);
}

bool TiresManager::EnsureTireAvailable() {
    State& s = state();
    // -1 means no override; 0 and 1 are the forced answers.
    if (s.availableOverride >= 0) return s.availableOverride == 1;
    if (!s.context) return true;
    if (TireAmount(s.installed) > 0) return true;
    for (const auto& [key, stock] : s.stock) {
        // Another kind is still in stock, so the player has to fit that one and gets no gift.
        if (stock.amount > 0) return false;
    }
    const RaceSettings* settings = Settings(s.context);
    const auto player = s.context->PlayerData;
    if (!settings || !player) return false;
    // Both currencies must be at or below their limits; enough of either one means the player can
    // buy a tire.
    if (player->Silver() <= settings->NoTiresSilverMin && player->Gold() <= settings->NoTiresGoldMin) {
        return TryGrantEmergencyTire();
    }
    return false;
}

bool TiresManager::TryGrantEmergencyTire() {
    State& s = state();
    const RaceSettings* settings = Settings(s.context);
    std::string key = settings ? settings->NoTiresTireId : std::string();
    // Falls back to the default kind when the configured one was not loaded into the stock.
    if (!s.stock.contains(key)) key = DefaultTireId(s.context);
    const TireData* tire = FindTire(s.context, key);
    if (!s.stock.contains(key) || !tire) {
        engine::Log::Error("TiresManager.TryGrantEmergencyTire: configured emergency tire not found " + key);
        return false;
    }
    // Exactly one tire at full durability, replacing the empty entry.
    s.stock[key] = Stock{1, static_cast<float>(tire->Durability)};
    s.installed = key;
    Store(key);
    CryptoPlayerPrefs::SetString(kInstalledKey, key);
    if (const auto slot = CurrentSlot(s.context)) slot->SetTireId(key);
    Publish(DataType::Tires_AmountChanged, key);
    Publish(DataType::Tires_DurabilityChanged, key);
    Publish(DataType::Tires_InstalledChanged, key);
    return true;
}

// Unsubscribes before clearing, so that no later message reaches the emptied state.
void TiresManager::ResetForTests() {
    Subscribe(false);
    state() = State{};
}

}  // namespace zephrin
