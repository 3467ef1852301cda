/*
 * Looks up each name as a hub key, reporting the ones that fail.
 */
#include "core/components/SignalNames.h"

#include "engine/log/Log.h"

namespace zephrin {

std::vector<DataType> ResolveSignalNames(const std::vector<std::string>& names, std::string_view logPrefix) {
    std::vector<DataType> keys;
    keys.reserve(names.size());
    for (const std::string& name : names) {
        if (std::optional<DataType> key = ParseDataType(name)) {
            // Repeats are kept: a name listed twice gives its key twice, and callers subscribe for
            // each.
            keys.push_back(*key);
        } else {
            engine::Log::Error(std::string(logPrefix) + name);
        }
    }
    return keys;
}

}  // namespace zephrin
