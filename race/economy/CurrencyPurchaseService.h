#pragma once

#include "engine/tasks/Task.h"

namespace zephrin {

class PlayerData;

/// Stand-in for the shop's till: answers buy requests by charging silver and gold. Not built yet:
/// buy requests go unanswered and nothing is charged.
class CurrencyPurchaseService {
public:
    CurrencyPurchaseService() = delete;

    /// Start-up: keeps the player record, logs that purchases are not built yet, waits one frame.
    static engine::Task Initialize(PlayerData& playerData);
    static PlayerData* Player();
    static void ResetForTests();
};

}  // namespace zephrin
