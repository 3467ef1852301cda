#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// A set of the 32 layers as bits; layer names are kept here (the built-in ones are named from the
/// start: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI").
struct LayerMask {
    int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int32_t bits) : value(bits) {}
    constexpr operator int32_t() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<uint32_t>(value) >> layer & 1u) != 0;
    }

    /// The layer of that name, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, empty when unnamed or out of range.
    static std::string LayerToName(int layer);
    /// The bits of the named layers; unknown names add nothing.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int32_t GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
    /// Names a layer (the project's layer table); refused (logged) out of 0..31.
    static void SetLayerName(int layer, std::string name);
    /// Back to the built-in names only.
    static void ResetNames();
};

}  // namespace engine
