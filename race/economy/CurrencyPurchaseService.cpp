#include "race/economy/CurrencyPurchaseService.h"

#include "race/scoring/StandInLog.h"

namespace zephrin {

namespace {

PlayerData* player = nullptr;
bool logged = false;

}  // namespace

engine::Task CurrencyPurchaseService::Initialize(PlayerData& playerData) {
    player = &playerData;
    LogStandIn(logged, "CurrencyPurchaseService", "buy requests are not answered or charged yet");
    co_await engine::NextFrame{};
}

PlayerData* CurrencyPurchaseService::Player() {
    return player;
}

void CurrencyPurchaseService::ResetForTests() {
    player = nullptr;
    logged = false;
}

}  // namespace zephrin
