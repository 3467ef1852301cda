/*
 * Forwards int reads and writes to two function pointers kept in one shared record, which Install
 * replaces as a pair.
 */
#include "core/common/ProgressIntStore.h"

namespace zephrin {

namespace {
struct Functions {
    ProgressIntStore::SetIntFunction setInt = nullptr;
    ProgressIntStore::GetIntFunction getInt = nullptr;
};

Functions& Installed() {
    // Built on first use, so Install does not depend on the order of static initialisation.
    static Functions functions;
    return functions;
}
}  // namespace

void ProgressIntStore::Install(SetIntFunction setInt, GetIntFunction getInt) { Installed() = {setInt, getInt}; }

bool ProgressIntStore::IsInstalled() { return Installed().setInt != nullptr && Installed().getInt != nullptr; }

void ProgressIntStore::SetInt(std::string_view key, int32_t value) {
    // Each direction tests its own pointer; only IsInstalled asks for both.
    if (Installed().setInt != nullptr) {
        Installed().setInt(key, value);
    }
}

int32_t ProgressIntStore::GetInt(std::string_view key, int32_t defaultValue) {
    return Installed().getInt != nullptr ? Installed().getInt(key, defaultValue) : defaultValue;
}

}  // namespace zephrin
