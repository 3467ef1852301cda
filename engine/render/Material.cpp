/*
 * Reads properties back from one map per value type, so the same name can hold a float and a
 * texture at once.
 */
#include "engine/render/Material.h"
#include "engine/render/PropertyLookup.h"

namespace engine {

using detail::LookupProperty;

float Material::GetFloat(std::string_view property) const { return LookupProperty(floats_, property); }
Vector4 Material::GetVector(std::string_view property) const { return LookupProperty(vectors_, property); }
Color Material::GetColor(std::string_view property) const {
    const auto it = colors_.find(std::string(property));
    // An unset "_Color" falls back to the color field, yet HasProperty still reports false for it.
    // Once set through SetColor, the map entry hides the field.
    return it == colors_.end() ? (property == "_Color" ? color : Color{}) : it->second;
}
std::string Material::GetTexture(std::string_view property) const { return LookupProperty(textures_, property); }

bool Material::HasProperty(std::string_view property) const {
    const std::string key(property);
    return floats_.count(key) || vectors_.count(key) || colors_.count(key) || textures_.count(key);
}

}  // namespace engine
