#pragma once

#include <cstdint>
#include <string_view>

namespace zephrin {

/// The int entries of the game's progress store, as core reaches them. The store lives above core,
/// so it is filled in at start-up; until then nothing is kept and every read gives its default.
class ProgressIntStore {
public:
    using SetIntFunction = void (*)(std::string_view key, int32_t value);
    using GetIntFunction = int32_t (*)(std::string_view key, int32_t defaultValue);

    /// Null functions detach the store again.
    static void Install(SetIntFunction setInt, GetIntFunction getInt);
    static bool IsInstalled();

    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue);
};

}  // namespace zephrin
