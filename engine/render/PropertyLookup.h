#pragma once

#include <string>
#include <string_view>

namespace engine::detail {

/// A material property's value by name, or the type's default when it was never set.
template <class Map>
typename Map::mapped_type LookupProperty(const Map& map, std::string_view key) {
    const auto it = map.find(std::string(key));
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace engine::detail
