/*
 * Sells cars, parts, tuning steps, customization items, tires and event resets for the player's
 * gold and silver. Requests arrive as router messages; a handler reads the payload and calls the
 * matching purchase method, which looks up the record, asks ChargeIfAffordable, deducts the price
 * and publishes the result. ChargeIfAffordable only tests the balance, so Deduct must follow it
 * with the same prices. All methods share one player pointer that Initialize sets, and without it
 * purchases are refused. Cars and parts are stored before the money is taken, so a failed save
 * costs nothing. Part installs and tuning steps are only charged and announced here; the slot
 * isn't changed.
 */
#include "race/economy/CurrencyPurchaseService.h"

#include "core/messages/DataRouter.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/PlayerData.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "race/economy/CurrencyPurchaseParameters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zephrin {

namespace {

using engine::Log;
using purchase::InRange;
using purchase::kParameterRows;
using purchase::kUnitRows;

// Both keys are prefixes: the tire's key is appended, so each tire kind has its own amount and
// durability in the preferences.
constexpr const char* kTireAmountKey = "TireAmount";
constexpr const char* kTireDurabilityKey = "TireCurrentDurability";

// Not owned. Null until Initialize runs and again after ResetForTests, so each way to a purchase
// has to pass a null check before it uses the pointer.
PlayerData* player = nullptr;

/// Looks a record up by key. Nothing in `record` and true when the key is in the game data but
/// holds no record of that kind (the "is null" answers); false when the key is not there at all.
template <typename T>
bool FindRecord(const std::string& key, std::shared_ptr<T>& record) {
    // Cleared first, so that a record left over from the caller can't be taken for the result when
    // the lookup fails.
    record.reset();
    if (GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record)) return true;
    const GameDataDictionary& data = GameDataManager::Data();
    return data.is_object() && data.contains(key);
}

// The field order matters: FindPartPrices fills this with a braced list, silver before gold and
// purchase before swap. All four share a type, so a changed order would compile and charge the
// wrong currency.
struct PartPrices {
    int64_t silver = 0;
    int64_t gold = 0;
    int64_t swapSilver = 0;
    int64_t swapGold = 0;
};

/// The swap list of a part kind for the current car (the installed engine's turbines for Turbine).
template <typename Visitor>
bool VisitSwaps(CurrencyPurchaseService::Unit unit, Visitor&& visit) {
    using Unit = CurrencyPurchaseService::Unit;
    // No player, no slot or a slot without a car all give false, the same answer as a visitor that
    // finds nothing. Callers can thus treat "no car" as "part not found". The lists hold different
    // record types, which is why the visitor is generic and no list is returned.
    const auto slot = player ? player->CurrentSlot() : nullptr;
    if (!slot || !slot->Car) return false;
    const CarData& car = *slot->Car;
    switch (unit) {
        case Unit::Engine: return visit(car.EngineSwaps);
        case Unit::Transmission: return visit(car.TransmissionSwaps);
        case Unit::Body: return visit(car.BodySwaps);
        case Unit::Suspension: return visit(car.SuspensionSwaps);
        case Unit::Wheel: return visit(car.WheelSwaps);
        case Unit::Turbine: {
            // Turbines hang on the engine, so the same swap index means another turbine once
            // another engine is installed.
            const auto engine = player->CurrentEngineData();
            return engine ? visit(engine->TurbineSwaps) : false;
        }
    }
    return false;
}

// Copies the four prices of one swap. When the index is out of range or the entry is null it
// returns false and leaves prices untouched, so the caller must not use them then.
bool FindPartPrices(CurrencyPurchaseService::Unit unit, int32_t swapIndex, PartPrices& prices) {
    return VisitSwaps(unit, [&](const auto& list) {
        if (!InRange(swapIndex, list) || !list[static_cast<size_t>(swapIndex)]) return false;
        const auto& part = *list[static_cast<size_t>(swapIndex)];
        prices = {part.PriceSilver, part.PriceGold, part.SwapPriceSilver, part.SwapPriceGold};
        return true;
    });
}

/// The bought list of a part kind in the slot; null when it has none (no engine for turbines).
const IntList* BoughtList(const SlotCarData& slot, CurrencyPurchaseService::Unit unit) {
    using Unit = CurrencyPurchaseService::Unit;
    // The lists hold swap indices, in the order the parts were added. The returned pointer leads
    // into the slot itself and is good only while the slot lives and its lists stay unchanged.
    switch (unit) {
        case Unit::Engine: return &slot.EnginesBought;
        case Unit::Transmission: return &slot.TransmissionsBought;
        case Unit::Body: return &slot.BodiesBought;
        case Unit::Suspension: return &slot.SuspensionsBought;
        case Unit::Wheel: return &slot.WheelsBought;
        case Unit::Turbine: {
            const int32_t engine = slot.CurrentEngineIndex();
            return InRange(engine, slot.TurbinesBought) ? &slot.TurbinesBought[static_cast<size_t>(engine)] : nullptr;
        }
    }
    return nullptr;
}

/// A real price as the whole amount charged; NaN reads as a price no balance meets.
int64_t Truncated(double price) {
    // Tested on its own because each comparison with NaN is false: it would slip past both limits
    // below and reach the cast, whose result is undefined for NaN.
    if (std::isnan(price)) return std::numeric_limits<int64_t>::max();
    // The limits lie a little inside the int64_t range of about 9.22e18, so the final cast always
    // fits. 12.9 becomes 12, and -3.7 becomes -3, which stays negative and is refused later.
    if (price >= 9.0e18) return std::numeric_limits<int64_t>::max();
    if (price <= -9.0e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::trunc(price));
}

// The amount still missing, for the need messages, which carry an int32_t. A price of 500 against
// a balance of 120 gives 380. A price that Truncated raised to the int64_t maximum is cut to
// 2147483647 instead of wrapping to a meaningless number. Called only when the price exceeds the
// balance.
int32_t Shortfall(int64_t price, int64_t balance) {
    const int64_t missing = price - balance;
    return missing > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                         : static_cast<int32_t>(missing);
}

void Announce(DataType key, int32_t value) { DataRouter::Publish(key, value); }

// The bound callback is given no argument that tells which parameter was asked for, so each
// parameter gets its own instance of this function.
template <CurrencyPurchaseService::TuningParameter P>
void OnStepRequest() {
    CurrencyPurchaseService::BuyTuningParameterUpgrade(P);
}

// The row number picks both the part kind and the message whose payload is read, so the two can't
// drift apart.
template <size_t Row>
void OnBuyRequest() {
    CurrencyPurchaseService::BuyUnit(kUnitRows[Row].unit, DataRouter::GetData<std::string>(kUnitRows[Row].buy));
}

template <size_t Row>
void OnInstallRequest() {
    CurrencyPurchaseService::BuyInstallUnit(kUnitRows[Row].unit,
                                            DataRouter::GetData<std::string>(kUnitRows[Row].install));
}

// Expands to one subscription per row: all buy messages first, then all install messages, twelve
// for the six part kinds.
template <size_t... Rows>
void SubscribeParts(std::index_sequence<Rows...>) {
    (DataRouter::Subscribe(kUnitRows[Rows].buy, ObserverCallback::Bind<&OnBuyRequest<Rows>>()), ...);
    (DataRouter::Subscribe(kUnitRows[Rows].install, ObserverCallback::Bind<&OnInstallRequest<Rows>>()), ...);
}

// Turns the row number into the parameter, while the message comes from the row. This holds only
// while kParameterRows is in enum order; otherwise a request would buy another parameter's step.
template <size_t... Rows>
void SubscribeSteps(std::index_sequence<Rows...>) {
    (DataRouter::Subscribe(kParameterRows[Rows].request,
                           ObserverCallback::Bind<&OnStepRequest<static_cast<CurrencyPurchaseService::TuningParameter>(Rows)>>()),
     ...);
}

}  // namespace

engine::Task CurrencyPurchaseService::Initialize(PlayerData& playerData) {
    // Set before the subscriptions, so no handler can run without a player. Only the address is
    // kept: playerData has to outlive its use here.
    player = &playerData;
    SubscribeAll();
    co_await engine::NextFrame{};
}

void CurrencyPurchaseService::SubscribeAll() {
    DataRouter::Subscribe(DataType::UI_Menu_CarShop_BuyCar, ObserverCallback::Bind<&CurrencyPurchaseService::OnBuyCar>());
    SubscribeParts(std::make_index_sequence<kUnitRows.size()>{});
    SubscribeSteps(std::make_index_sequence<kParameterRows.size()>{});
    DataRouter::Subscribe(DataType::UI_Menu_Customization_BuyItem,
                          ObserverCallback::Bind<&CurrencyPurchaseService::OnCustomizationBuyItem>());
    DataRouter::Subscribe(DataType::UI_Tire_Buy, ObserverCallback::Bind<&CurrencyPurchaseService::OnTireBuy>());
    DataRouter::Subscribe(DataType::Events_Reset_Buy, ObserverCallback::Bind<&CurrencyPurchaseService::OnEventReset>());
}

PlayerData* CurrencyPurchaseService::Player() { return player; }

// Only the pointer is cleared and the subscriptions stay. A request that still arrives ends in a
// logged refusal.
void CurrencyPurchaseService::ResetForTests() { player = nullptr; }

// Gold is tested before silver, and exactly one need message answers a shortfall. A negative price
// (a bad multiplier, a bad reset price or a bad record) would pay the player: it is refused.
bool CurrencyPurchaseService::ChargeIfAffordable(int64_t goldPrice, int64_t silverPrice, std::string_view operation) {
    if (player == nullptr) {
        Log::Error(std::string(operation) + ": no player data.");
        return false;
    }
    // Has to come before the balance tests. A negative price is below a normal balance, so it
    // would pass both of them, and Deduct would then add to the balance.
    if (goldPrice < 0 || silverPrice < 0) {
        Log::Error(engine::Format("{0}: negative price refused ({1} silver, {2} gold).", operation, silverPrice,
                                  goldPrice));
        return false;
    }
    // A price equal to the balance is affordable. When both currencies fall short, only the gold
    // message goes out, because this branch returns before silver is looked at.
    if (goldPrice > player->Gold()) {
        Announce(DataType::CurrencyPurchaseService_NeedGold, Shortfall(goldPrice, player->Gold()));
        return false;
    }
    if (silverPrice > player->Silver()) {
        Announce(DataType::CurrencyPurchaseService_NeedSilver, Shortfall(silverPrice, player->Silver()));
        return false;
    }
    return true;
}

// Call only after ChargeIfAffordable returned true for the same prices. Then the player exists and
// each price lies between 0 and the balance, so the difference can't be negative and fits the
// int32_t cast.
void CurrencyPurchaseService::Deduct(int64_t goldPrice, int64_t silverPrice) {
    player->SetGold(static_cast<int32_t>(player->Gold() - goldPrice));
    player->SetSilver(static_cast<int32_t>(player->Silver() - silverPrice));
}

void CurrencyPurchaseService::OnBuyCar() { BuyCar(DataRouter::GetData<std::string>(DataType::UI_Menu_CarShop_BuyCar)); }

void CurrencyPurchaseService::BuyCar(const std::string& carKey) {
    std::shared_ptr<CarData> car;
    if (!FindRecord(carKey, car)) {
        Log::Error("CurrencyPurchaseService.BuyCar: carKey not found " + carKey);
        return;
    }
    if (!car) {
        Log::Error("CurrencyPurchaseService.BuyCar: carData is null.");
        return;
    }
    if (!ChargeIfAffordable(car->PriceGold, car->PriceSilver, "CurrencyPurchaseService.BuyCar")) return;
    auto slot = std::make_shared<SlotCarData>(car);
    // The slot is stored under the number of cars bought so far: with 3 bought it becomes "Slot3",
    // and the next purchase uses "Slot4". If a save fails the counter isn't raised, so the next
    // attempt uses the same key again.
    if (!slot->SaveUnderKey("Slot" + std::to_string(player->CarsBought()))) {
        Log::Error("CurrencyPurchaseService.BuyCar: slot not saved.");
        return;
    }
    player->CarSlots.push_back(slot);
    if (!player->SaveCarSlots()) {
        // A slot the player did not pay for must not stay in the garage.
        player->CarSlots.pop_back();
        Log::Error("CurrencyPurchaseService.BuyCar: CarSlots not saved.");
        return;
    }
    // From here on nothing can refuse the purchase. The counter and the balance change only after
    // both saves have succeeded.
    player->SetCarsBought(player->CarsBought() + 1);
    Deduct(car->PriceGold, car->PriceSilver);
    // A car without a default tire is still sold: GrantTire logs the null and returns, and the car
    // is announced all the same.
    const std::string tireKey = car->DefaultTire ? car->DefaultTire->Key : std::string();
    GrantTire(car->DefaultTire.get(), tireKey);
    // The value is the new car's index in CarSlots, the last one, as the slot was appended above.
    Announce(DataType::CurrencyPurchaseService_CarBought, static_cast<int32_t>(player->CarSlots.size()) - 1);
    Announce(DataType::CurrencyPurchaseService_Charged, 0);
}

void CurrencyPurchaseService::GrantTire(const TireData* tire, const std::string& tireKey) {
    if (tire == nullptr) {
        Log::Error("CurrencyPurchaseService.GrantTire: tireData is null.");
        return;
    }
    // An amount never stored is the kind's starting amount, as the tire stock reads it.
    const int32_t amount = CryptoPlayerPrefs::GetInt(kTireAmountKey + tireKey, tire->DefaultAmount);
    CryptoPlayerPrefs::SetInt(kTireAmountKey + tireKey, amount + 1);
    // The first tire of an empty stock starts at full durability. Going from 2 to 3 leaves the
    // stored value alone, because it belongs to the tire already in use.
    if (amount == 0) {
        CryptoPlayerPrefs::SetFloat(kTireDurabilityKey + tireKey, static_cast<float>(tire->Durability));
    }
    DataRouter::Publish(DataType::CurrencyPurchaseService_TireBought, tireKey);
}

// Turns a part key into its index in the current car's swap list, the number that bought lists and
// announcements use. The first match wins and null entries are skipped. The result is -1 when
// nothing matches and also when there is no player, slot, car or, for turbines, engine.
int32_t CurrencyPurchaseService::FindSwapIndex(Unit unit, std::string_view partKey) {
    int32_t found = -1;
    VisitSwaps(unit, [&](const auto& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] && list[i]->Key == partKey) {
                found = static_cast<int32_t>(i);
                return true;
            }
        }
        return false;
    });
    return found;
}

// Looks for the swap index as a value in the bought list, not as a position. With {0, 3} bought, 3
// is found and 1 is not, although the list has an entry at position 1.
bool CurrencyPurchaseService::IsUnitBought(Unit unit, int32_t swapIndex) {
    const auto slot = player ? player->CurrentSlot() : nullptr;
    const IntList* bought = slot ? BoughtList(*slot, unit) : nullptr;
    return bought != nullptr && std::find(bought->begin(), bought->end(), swapIndex) != bought->end();
}

bool CurrencyPurchaseService::AddUnit(SlotCarData& slot, Unit unit, int32_t swapIndex) {
    switch (unit) {
        case Unit::Engine: return slot.AddEngine(swapIndex);
        case Unit::Transmission: return slot.AddTransmission(swapIndex);
        case Unit::Body: return slot.AddBody(swapIndex);
        case Unit::Suspension: return slot.AddSuspension(swapIndex);
        case Unit::Wheel: return slot.AddWheel(swapIndex);
        case Unit::Turbine: return slot.AddTurbine(slot.CurrentEngineIndex(), swapIndex, false);
    }
    return false;
}

void CurrencyPurchaseService::BuyUnit(Unit unit, const std::string& partKey) {
    const std::string_view name = UnitName(unit);
    const int32_t swapIndex = FindSwapIndex(unit, partKey);
    PartPrices prices;
    if (swapIndex < 0 || !FindPartPrices(unit, swapIndex, prices)) {
        Log::Error(engine::Format("CurrencyPurchaseService.BuyUnit: {0} Swap not found {1}", name, partKey));
        return;
    }
    if (IsUnitBought(unit, swapIndex)) {
        Log::Error(engine::Format("CurrencyPurchaseService.BuyUnit: {0} already bought {1}", name, partKey));
        return;
    }
    if (!ChargeIfAffordable(prices.gold, prices.silver, "CurrencyPurchaseService.BuyUnit")) return;
    // The slot needs no null check here: a swap index of 0 or more can only come from a player
    // with a current slot.
    SlotCarData& slot = *player->CurrentSlot();
    // A full copy, since adding a part may change more than one list; putting it back undoes them
    // all at once.
    const SlotCarData before = slot;
    if (!AddUnit(slot, unit, swapIndex)) {
        // The add appends before it saves: a part not paid for must not stay in the slot.
        slot = before;
        Log::Error(engine::Format("CurrencyPurchaseService.BuyUnit: {0} not added {1}", name, swapIndex));
        return;
    }
    Deduct(prices.gold, prices.silver);
    Announce(GetUnitBoughtSignal(unit), swapIndex);
    Announce(DataType::CurrencyPurchaseService_Charged, 0);
}

// Installing again a part that was never bought would hand it over for its swap price: refused.
void CurrencyPurchaseService::BuyInstallUnit(Unit unit, const std::string& partKey) {
    const std::string_view name = UnitName(unit);
    const int32_t swapIndex = FindSwapIndex(unit, partKey);
    PartPrices prices;
    if (swapIndex < 0 || !FindPartPrices(unit, swapIndex, prices)) {
        Log::Error(engine::Format("CurrencyPurchaseService.BuyInstallUnit: {0} Swap not found {1}", name, partKey));
        return;
    }
    if (!IsUnitBought(unit, swapIndex)) {
        Log::Error(engine::Format("CurrencyPurchaseService.BuyInstallUnit: {0} not bought {1}", name, partKey));
        return;
    }
    // Only the swap prices count here; the purchase price was due when the part was bought.
    if (!ChargeIfAffordable(prices.swapGold, prices.swapSilver, "CurrencyPurchaseService.BuyInstallUnit")) return;
    Deduct(prices.swapGold, prices.swapSilver);
    Announce(GetUnitSwapBoughtSignal(unit), swapIndex);
    Announce(DataType::CurrencyPurchaseService_Charged, 0);
}

// The enum value is used as a row index without a range check, so it must be a real parameter. -1
// stands for no player or slot as well as for no installed part.
int32_t CurrencyPurchaseService::GetTuningParameterCurrentStep(TuningParameter parameter) {
    const auto slot = player ? player->CurrentSlot() : nullptr;
    return slot ? kParameterRows[static_cast<size_t>(parameter)].steps(*slot) : -1;
}

RecordRef<TuningParameterData> CurrencyPurchaseService::GetTuningParameterStepPrice(TuningParameter parameter) {
    return player ? kParameterRows[static_cast<size_t>(parameter)].price(*player) : nullptr;
}

// The truncated prices are both compared and charged, so a player who can pay is never refused.
void CurrencyPurchaseService::BuyTuningParameterUpgrade(TuningParameter parameter) {
    const std::string_view name = TuningParameterName(parameter);
    const int32_t step = GetTuningParameterCurrentStep(parameter);
    const auto record = GetTuningParameterStepPrice(parameter);
    // Tested before the cast below, which would turn -1 into a huge index and report "no more
    // upgrades" for a part that isn't there.
    if (step < 0 || !record) {
        Log::Error(engine::Format("CurrencyPurchaseService.BuyTuningParameterUpgrade: no installed part for {0}.", name));
        return;
    }
    if (static_cast<size_t>(step) >= record->StepPrice.size()) {
        Log::Error(engine::Format("CurrencyPurchaseService.BuyTuningParameterUpgrade: no more {0} upgrades.", name));
        return;
    }
    // Each entry holds silver in x and gold in y. With 2 steps bought out of 5 prices,
    // StepPrice[2] is charged and 3 is announced; at 5 the purchase has already been refused.
    const engine::Vector2 price = record->StepPrice[static_cast<size_t>(step)];
    const int64_t gold = Truncated(price.y);
    const int64_t silver = Truncated(price.x);
    if (!ChargeIfAffordable(gold, silver, "CurrencyPurchaseService.BuyTuningParameterUpgrade")) return;
    Deduct(gold, silver);
    Announce(GetTuningParameterUpgradeBoughtSignal(parameter), step + 1);
    Announce(DataType::CurrencyPurchaseService_Charged, 0);
}

void CurrencyPurchaseService::OnCustomizationBuyItem() {
    const auto request = DataRouter::GetData<std::pair<std::string, float>>(DataType::UI_Menu_Customization_BuyItem);
    CustomizationBuyItem(request.first, request.second);
}

void CurrencyPurchaseService::CustomizationBuyItem(const std::string& itemKey, float priceMultiplier) {
    std::shared_ptr<CustomizationItemData> item;
    if (!GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), itemKey, item) || !item) {
        Log::Error("CurrencyPurchaseService.CustomizationBuyItem: не найден CustomizationItemData " + itemKey + ".");
        return;
    }
    // The product is formed in double and then truncated: a price of 99 at 0.75 gives 74.25 and
    // costs 74. A NaN multiplier turns into the largest price, which ends in a gold shortfall
    // rather than a free item.
    const int64_t gold = Truncated(static_cast<double>(priceMultiplier) * item->PriceGold);
    const int64_t silver = Truncated(static_cast<double>(priceMultiplier) * item->PriceSilver);
    if (!ChargeIfAffordable(gold, silver, "CurrencyPurchaseService.CustomizationBuyItem")) return;
    Deduct(gold, silver);
    DataRouter::Publish(DataType::CurrencyPurchaseService_CustomizationItemBought, itemKey);
}

void CurrencyPurchaseService::OnTireBuy() { TireBuy(DataRouter::GetData<std::string>(DataType::UI_Tire_Buy)); }

void CurrencyPurchaseService::TireBuy(const std::string& tireKey) {
    std::shared_ptr<TireData> tire;
    if (!FindRecord(tireKey, tire)) {
        Log::Error("CurrencyPurchaseService.TireBuy: tireKey not found " + tireKey);
        return;
    }
    if (!tire) {
        Log::Error("CurrencyPurchaseService.TireBuy: tireData is null.");
        return;
    }
    if (!ChargeIfAffordable(tire->PriceGold, tire->PriceSilver, "CurrencyPurchaseService.TireBuy")) return;
    // The stock is raised and the tire announced before the price is deducted; the affordability
    // test above has already settled that the player can pay.
    GrantTire(tire.get(), tireKey);
    Deduct(tire->PriceGold, tire->PriceSilver);
    Announce(DataType::CurrencyPurchaseService_Charged, 0);
}

void CurrencyPurchaseService::OnEventReset() {
    BuyEventReset(DataRouter::GetData<int32_t>(DataType::Events_Reset_Buy));
}

// The price comes from the request itself, not from a record, so the negative test in
// ChargeIfAffordable is what guards it. A price of 0 passes and resets for free.
void CurrencyPurchaseService::BuyEventReset(int32_t goldPrice) {
    if (!ChargeIfAffordable(goldPrice, 0, "CurrencyPurchaseService.BuyEventReset")) return;
    Deduct(goldPrice, 0);
    Announce(DataType::CurrencyPurchaseService_EventResetBought, 0);
    Announce(DataType::CurrencyPurchaseService_Charged, 0);
}

// The view points at a string literal in the table, so it stays valid for the whole run.
std::string_view CurrencyPurchaseService::UnitName(Unit unit) { return kUnitRows[static_cast<size_t>(unit)].name; }

std::string_view CurrencyPurchaseService::TuningParameterName(TuningParameter parameter) {
    return kParameterRows[static_cast<size_t>(parameter)].name;
}

// The message that orders a step of this parameter, the same one that SubscribeSteps listens to.
DataType CurrencyPurchaseService::TuningParameterRequest(TuningParameter parameter) {
    return kParameterRows[static_cast<size_t>(parameter)].request;
}

DataType CurrencyPurchaseService::GetTuningParameterUpgradeBoughtSignal(TuningParameter parameter) {
    return kParameterRows[static_cast<size_t>(parameter)].announced;
}

DataType CurrencyPurchaseService::GetUnitBoughtSignal(Unit unit) { return kUnitRows[static_cast<size_t>(unit)].bought; }

DataType CurrencyPurchaseService::GetUnitSwapBoughtSignal(Unit unit) {
    return kUnitRows[static_cast<size_t>(unit)].swapBought;
}

}  // namespace zephrin
