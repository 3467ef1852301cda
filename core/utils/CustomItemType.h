#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zephrin {

/// Kinds of the items held by the typed item collections.
enum class CustomItemType : int32_t {
    Unknown = 0,
    Desert = 1,
    Swampland = 2,
    Walker = 3,
    Hunter = 4,
    Fatman = 5,
    SandStorm = 6,
    Rain = 7,
    EmptyChunk = 8,
    ObstacleChunk = 9,
    BasicNPC = 10,
};

/// The member name ("Hunter"); the number's text for a value that names no member.
std::string CustomItemTypeName(CustomItemType type);

namespace CustomCollectionSystem {

/// Kinds of the second collection family.
enum class CustomItemType : int32_t { Unknown = 0, TypeA = 1, TypeB = 2, TypeC = 3, TypeD = 4, TypeE = 5, TypeF = 6 };

std::string CustomItemTypeName(CustomItemType type);

}  // namespace CustomCollectionSystem

}  // namespace zephrin
