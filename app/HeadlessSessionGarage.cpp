// The headless session's visits to the garage's shop between races: with what the races paid the
// player buys the car's next engine and a new paint, as the tuning and customization screens send
// the requests, and the session notes the car each race drives.

#include "app/HeadlessSession.h"

#include "car/CarController.h"
#include "car/customization/CustomizationBehaviour.h"
#include "car/customization/CustomizationExtensions.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/CustomizationRecords.h"
#include "data/gamedata/PlayerData.h"
#include "data/gamedata/SlotCarData.h"
#include "engine/log/Format.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "flow/menu/StateMenu.h"
#include "flow/race/StateRace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace zephrin::app {
namespace {

// Prices are cut to whole units before the comparison, since a multiplied price can have a
// fraction: 1.5 times 25 silver is 37.5, and a balance of 37 is enough. Both currencies must
// suffice, and a balance equal to the price passes.
bool Affords(const PlayerData& player, double silver, double gold) {
    return static_cast<double>(player.Silver()) >= std::trunc(silver) &&
           static_cast<double>(player.Gold()) >= std::trunc(gold);
}

// The first engine of the car's list not bought yet that the balances pay for.
const EngineData* EngineToBuy(const PlayerData& player, const SlotCarData& slot) {
    const auto& engines = slot.Car->EngineSwaps;
    // List order decides, not price. With engine 0 bought, engine 1 at 900 silver and engine 2 at
    // 400, a balance of 500 silver skips engine 1 and gives engine 2.
    for (std::size_t i = 0; i < engines.size(); ++i) {
        // EnginesBought holds positions in EngineSwaps, not keys, so the loop needs the index.
        const bool bought = std::find(slot.EnginesBought.begin(), slot.EnginesBought.end(), static_cast<int32_t>(i)) !=
                            slot.EnginesBought.end();
        if (!bought && engines[i] != nullptr && Affords(player, engines[i]->PriceSilver, engines[i]->PriceGold)) {
            // The pointer does not own the engine. ShopInGarage reads its key up to the last
            // print, so the car's list must stay unchanged until then.
            return engines[i].get();
        }
    }
    return nullptr;
}

// The car's body paint category and its first paint, other than the stored one, that the balances pay for.
std::pair<std::shared_ptr<CustomizationCategoryData>, std::shared_ptr<CustomizationItemData>> PaintToBuy(
    const PlayerData& player, const SlotCarData& slot) {
    if (slot.Car->Customization == nullptr) {
        return {};
    }
    const auto& categories = slot.Car->Customization->Categories;
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const auto& category = categories[c];
        if (category == nullptr || category->Type != static_cast<int32_t>(CategoryType::BodyPaint) ||
            category->Items == nullptr) {
            continue;
        }
        // The stored paint is looked up by the category's position in the car's list, so null or
        // skipped categories still count in `c`.
        const int32_t stored = CustomizationExtensions::StoredItemIndex(slot.CustomizationItems, *slot.Car, c);
        const auto& items = category->Items->List;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& item = items[i];
            const double multiplier = category->PriceMultiplier;
            // The multiplier scales both the silver and the gold price. ShopInGarage sends the
            // same multiplier along with the paint's key when it buys.
            if (item != nullptr && static_cast<int32_t>(i) != stored &&
                Affords(player, multiplier * item->PriceSilver, multiplier * item->PriceGold)) {
                return {category, item};
            }
        }
        // The search ends at the first body paint category that has an item list, even when
        // nothing in it can be bought. The category is then set and the paint null, so callers
        // must test the paint.
        return {category, nullptr};
    }
    return {};
}

}  // namespace

// Without a player car the race record keeps the values it had.
void HeadlessSession::ReadPlayerCar(SessionRace& race) {
    const GameContext* context = StateRace::Context();
    const CarController* car = context != nullptr ? context->PlayerCar.Get() : nullptr;
    if (car == nullptr) {
        return;
    }
    race.carPower = car->MaxPower();
    race.carTopSpeedKmh = car->GetGearTopSpeed(car->topGear);
    // Cleared first, so a car with no usable paint link leaves an empty name and not an earlier
    // one.
    race.carPaint.clear();
    if (const auto* looks = car->gameObject().GetComponent<CustomizationBehaviour>()) {
        for (const CustomizationBehaviour::MaterialLink& link : looks->materialsLinks) {
            const engine::Renderer* renderer = link.meshRenderer.Get();
            // The index is signed, so it is tested for below zero before the cast to an unsigned
            // size. An unusable link is passed over for the next one.
            if (link.categoryType != CategoryType::BodyPaint || renderer == nullptr || link.materialIndex < 0 ||
                static_cast<std::size_t>(link.materialIndex) >= renderer->sharedMaterials.size()) {
                continue;
            }
            if (const auto& material = renderer->sharedMaterials[static_cast<std::size_t>(link.materialIndex)]) {
                race.carPaint = material->name;
            }
            // The first usable link settles the paint, even if its material is null and the name
            // stays empty.
            break;
        }
    }
}

// Buys the engine first, then the paint, and confirms each step from the state trail. Any failure
// ends the visit at once, and `race.bought` keeps what was already sold.
bool HeadlessSession::ShopInGarage(SessionRace& race) {
    const GameContext* context = StateMenu::Context();
    const std::shared_ptr<PlayerData> player = context != nullptr ? context->PlayerData : nullptr;
    const std::shared_ptr<SlotCarData> slot = player != nullptr ? player->CurrentSlot() : nullptr;
    if (slot == nullptr || slot->Car == nullptr) {
        return Fail("the garage has no current car to shop for");
    }
    const EngineData* engine = EngineToBuy(*player, *slot);
    if (engine == nullptr) {
        return Fail(engine::Format("the balance ({0} silver, {1} gold) pays for no engine of {2} not bought yet",
                                   player->Silver(), player->Gold(), slot->Car->Key));
    }
    // The trail position is taken before the message goes out, so an activation from an earlier
    // visit cannot satisfy the wait.
    std::size_t from = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_Menu_Tuning, 0);
    if (!RunUntil([&] { return Heard("StateMenuTuningEngine_Activated", from); }, options_.stuckSeconds,
                  "the tuning screen")) {
        return false;
    }
    from = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_Menu_TuningEngine_Buy, engine->Key);
    // No frame runs between the request and this check, so the sale must be in the trail by the
    // time Publish returns.
    if (!Heard("CurrencyPurchaseService_EngineBought", from)) {
        return Fail("the till did not sell the engine " + engine->Key);
    }
    race.bought.push_back(engine->Key);
    // The tuning screen announces the installed engine a frame after the purchase.
    Frame();
    Frame();

    // Chosen only now, so that the paint is judged against the balances left after the engine.
    const auto [category, paint] = PaintToBuy(*player, *slot);
    if (paint == nullptr) {
        return Fail(engine::Format("the balance ({0} silver, {1} gold) pays for no other paint of {2}",
                                   player->Silver(), player->Gold(), slot->Car->Key));
    }
    from = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_Menu_Customization, 0);
    if (!RunUntil([&] { return Heard("StateMenuCustomization_Activated", from); }, options_.stuckSeconds,
                  "the customization screen")) {
        return false;
    }
    DataRouter::Publish(DataType::UI_Menu_Customization_CategorySelected, category);
    DataRouter::Publish(DataType::UI_Menu_Customization_ItemSelected, paint);
    Frame();
    // Moved past the selection messages and their frame, so that only entries following the buy
    // request count as the sale.
    from = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_Menu_Customization_BuyItem, std::pair<std::string, float>(paint->Key, category->PriceMultiplier));
    if (!Heard("CurrencyPurchaseService_CustomizationItemBought", from)) {
        return Fail("the till did not sell the paint " + paint->Key);
    }
    race.bought.push_back(paint->Key);
    from = trail_.Entries().size();
    DataRouter::Publish(DataType::UI_Menu_Customization_Back, 0);
    if (!RunUntil([&] { return Heard("StateMenuIdle_Activated", from); }, options_.stuckSeconds, "the garage")) {
        return false;
    }
    // Reached only when both purchases went through and the garage is idle again; a visit that
    // fails earlier does not write these balances.
    race.silverAfterShop = player->Silver();
    race.goldAfterShop = player->Gold();
    if (options_.print) {
        std::printf("  garage: bought %s and %s; balance %d silver, %d gold\n", engine->Key.c_str(), paint->Key.c_str(),
                    race.silverAfterShop, race.goldAfterShop);
    }
    return true;
}

}  // namespace zephrin::app
