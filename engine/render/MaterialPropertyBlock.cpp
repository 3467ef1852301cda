/*
 * Looks up, clears and merges the overrides, which live in one map per value type. A name set as
 * two types is kept in both maps, and a new map would have to be added to HasProperty, isEmpty,
 * Clear and CopyFrom alike.
 */
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/PropertyLookup.h"

namespace engine {

using detail::LookupProperty;

float MaterialPropertyBlock::GetFloat(std::string_view property) const { return LookupProperty(floats_, property); }
Vector4 MaterialPropertyBlock::GetVector(std::string_view property) const { return LookupProperty(vectors_, property); }
Color MaterialPropertyBlock::GetColor(std::string_view property) const { return LookupProperty(colors_, property); }

std::string MaterialPropertyBlock::GetTexture(std::string_view property) const {
    const auto found = textures_.find(std::string(property));
    return found != textures_.end() ? found->second : std::string();
}

// Returns a copy, so changing the result leaves the block as it was.
std::vector<Vector4> MaterialPropertyBlock::GetVectorArray(std::string_view property) const {
    const auto found = vectorArrays_.find(std::string(property));
    return found != vectorArrays_.end() ? found->second : std::vector<Vector4>{};
}

bool MaterialPropertyBlock::HasProperty(std::string_view property) const {
    const std::string key(property);
    return floats_.count(key) != 0 || vectors_.count(key) != 0 || colors_.count(key) != 0 ||
           textures_.count(key) != 0 || vectorArrays_.count(key) != 0;
}

void MaterialPropertyBlock::Clear() {
    floats_.clear();
    vectors_.clear();
    colors_.clear();
    textures_.clear();
    vectorArrays_.clear();
}

// Merges rather than replaces: a block with a=1, b=2 that takes b=3 ends with a=1, b=3. Call Clear
// first for an exact copy. Merging works per type, so a float never displaces a vector of the same
// name.
void MaterialPropertyBlock::CopyFrom(const MaterialPropertyBlock& other) {
    for (const auto& [key, value] : other.floats_) {
        floats_[key] = value;
    }
    for (const auto& [key, value] : other.vectors_) {
        vectors_[key] = value;
    }
    for (const auto& [key, value] : other.colors_) {
        colors_[key] = value;
    }
    for (const auto& [key, value] : other.textures_) {
        textures_[key] = value;
    }
    for (const auto& [key, value] : other.vectorArrays_) {
        vectorArrays_[key] = value;
    }
}

}  // namespace engine
