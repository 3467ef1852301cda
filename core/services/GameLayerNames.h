#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zephrin {

/// The project's 32 physics layer names by index, as the scenes use them. Empty slots name no
/// layer. Kept here until the physics module carries the project's layer table itself.
class GameLayerNames {
public:
    static constexpr int32_t kLayerCount = 32;

    /// The index of the layer with exactly this name; -1 when no layer has it.
    static int32_t NameToLayer(std::string_view name);
    /// The name of a layer index; empty for an unnamed or out-of-range index.
    static std::string_view LayerToName(int32_t index);

    static const std::array<std::string_view, kLayerCount>& Names();
};

}  // namespace zephrin
