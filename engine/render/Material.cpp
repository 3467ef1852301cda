#include "engine/render/Material.h"

namespace engine {
namespace {
template <class Map>
typename Map::mapped_type Lookup(const Map& map, std::string_view key) {
    const auto it = map.find(std::string(key));
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}
}  // namespace

float Material::GetFloat(std::string_view property) const { return Lookup(floats_, property); }
Vector4 Material::GetVector(std::string_view property) const { return Lookup(vectors_, property); }
Color Material::GetColor(std::string_view property) const {
    const auto it = colors_.find(std::string(property));
    return it == colors_.end() ? (property == "_Color" ? color : Color{}) : it->second;
}
std::string Material::GetTexture(std::string_view property) const { return Lookup(textures_, property); }

bool Material::HasProperty(std::string_view property) const {
    const std::string key(property);
    return floats_.count(key) || vectors_.count(key) || colors_.count(key) || textures_.count(key);
}

}  // namespace engine
