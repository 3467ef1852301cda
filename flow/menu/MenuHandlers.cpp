/*
 * Logs a notice at most once for each caller-owned flag, setting the flag before the message is
 * written.
 */
#include "flow/menu/MenuHandlers.h"

#include "engine/log/Log.h"

#include <string>

namespace zephrin {

void MenuHandlers::LogStandInOnce(bool& logged, std::string_view name, std::string_view what) {
    if (logged) {
        return;
    }
    logged = true;
    engine::Log::Info(std::string(name) + ": stand-in, " + std::string(what));
}

}  // namespace zephrin
