/*
 * Turns the values of two separate item enums into text through one shared lookup, with a name
 * table for each enum.
 */
#include "core/utils/CustomItemType.h"

#include "engine/log/Format.h"

#include <span>
#include <string_view>

namespace zephrin {

namespace {

// Indexed by the enum's value, so the order must follow CustomItemType; a new member needs its
// name in the matching slot.
constexpr std::array<std::string_view, 11> kItemNames = {
    "Unknown", "Desert", "Swampland", "Walker", "Hunter", "Fatman",
    "SandStorm", "Rain", "EmptyChunk", "ObstacleChunk", "BasicNPC",
};
constexpr std::array<std::string_view, 7> kSystemItemNames = {
    "Unknown", "TypeA", "TypeB", "TypeC", "TypeD", "TypeE", "TypeF",
};

std::string NameOf(int32_t value, std::span<const std::string_view> names) {
    // With the 11 names above, 4 gives "Hunter", while 11 or -1 falls through to the number's
    // text.
    if (value >= 0 && static_cast<std::size_t>(value) < names.size()) {
        return std::string(names[static_cast<std::size_t>(value)]);
    }
    return engine::ToText(value);
}

}  // namespace

std::string CustomItemTypeName(CustomItemType type) { return NameOf(static_cast<int32_t>(type), kItemNames); }

namespace CustomCollectionSystem {

std::string CustomItemTypeName(CustomItemType type) { return NameOf(static_cast<int32_t>(type), kSystemItemNames); }

}  // namespace CustomCollectionSystem

}  // namespace zephrin
