#include "core/services/GameLayerNames.h"

namespace zephrin {

namespace {
// 0-5 are the engine's built-in layers; the game's own start at 8.
constexpr std::array<std::string_view, GameLayerNames::kLayerCount> kNames = {
    "Default",  "TransparentFX", "Ignore Raycast", "",          "Water",          "UI",
    "",         "",              "Road",           "Traffic",   "AiVehicle",      "Ai wall collider",
    "PlayerVehicle", "Vehicles", "playercar",      "Characters", "WheelCollider", "GlobalMap",
    "LightBlock", "OpponentNavigator", "PlayerAddCollider", "", "", "", "", "", "", "", "", "", "", "",
};
}  // namespace

int32_t GameLayerNames::NameToLayer(std::string_view name) {
    if (name.empty()) {
        return -1;
    }
    for (int32_t i = 0; i < kLayerCount; ++i) {
        if (kNames[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string_view GameLayerNames::LayerToName(int32_t index) {
    return index >= 0 && index < kLayerCount ? kNames[static_cast<std::size_t>(index)] : std::string_view{};
}

const std::array<std::string_view, GameLayerNames::kLayerCount>& GameLayerNames::Names() { return kNames; }

}  // namespace zephrin
