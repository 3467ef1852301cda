#pragma once

#include "core/messages/DataRouter.h"
#include "core/messages/DataType.h"
#include "core/messages/ObserverCallback.h"

#include <cstdint>
#include <vector>

namespace zephrin {

/// One message a menu state handles and the callback that handles it.
struct MenuHandler {
    DataType key;
    ObserverCallback callback;
};

/// The message set of one menu state: activation subscribes it, deactivation removes the same pairs.
class MenuHandlers {
public:
    static void SubscribeAll(const std::vector<MenuHandler>& handlers) {
        for (const MenuHandler& handler : handlers) {
            DataRouter::Subscribe(handler.key, handler.callback);
        }
    }
    static void UnsubscribeAll(const std::vector<MenuHandler>& handlers) {
        for (const MenuHandler& handler : handlers) {
            DataRouter::Unsubscribe(handler.key, handler.callback);
        }
    }
    /// Every menu state announces itself with the integer 0 unless its own rules say otherwise.
    static void Announce(DataType key) { DataRouter::Publish(key, int32_t{0}); }
};

}  // namespace zephrin
