#pragma once

#include "engine/log/Log.h"

#include <string>
#include <string_view>

namespace zephrin {

/// Writes "<className>: stand-in, <missing>" the first time it is called with that guard set to false.
inline void LogStandIn(bool& logged, std::string_view className, std::string_view missing) {
    if (logged) {
        return;
    }
    logged = true;
    engine::Log::Info(std::string(className) + ": stand-in, " + std::string(missing));
}

}  // namespace zephrin
