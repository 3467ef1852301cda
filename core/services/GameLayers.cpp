#include "core/services/GameLayers.h"

#include "core/services/GameLayerNames.h"
#include "engine/physics/LayerMask.h"

#include <array>
#include <string>

namespace zephrin {

int32_t GameLayers::SingleBitMask(int32_t layer) {
    return static_cast<int32_t>(uint32_t{1} << (static_cast<uint32_t>(layer) & 31u));
}

void GameLayers::Init() {
    // The physics layers carry the project's names, so queries and the layer matrix agree with us.
    const auto& names = GameLayerNames::Names();
    for (int32_t layer = 0; layer < GameLayerNames::kLayerCount; ++layer) {
        if (!names[layer].empty()) {
            engine::LayerMask::SetLayerName(layer, std::string(names[layer]));
        }
    }
    Init([](std::string_view name) { return static_cast<int32_t>(engine::LayerMask::NameToLayer(name)); });
}

void GameLayers::Init(const Resolver& resolver) {
    GameLayerState s;
    s.aiVehicle = resolver("AiVehicle");
    s.playerVehicle = resolver("PlayerVehicle");
    s.aiWallCollider = resolver("Ai wall collider");
    s.vehicles = resolver("Vehicles");
    s.road = resolver("Road");
    s.playercar = resolver("playercar");
    s.globalMap = resolver("GlobalMap");
    s.lightBlock = resolver("LightBlock");
    s.aiVehicleMask = SingleBitMask(s.aiVehicle);
    s.playerVehicleMask = SingleBitMask(s.playerVehicle);
    s.aiWallColliderMask = SingleBitMask(s.aiWallCollider);
    s.vehiclesMask = SingleBitMask(s.vehicles);
    s.roadMask = SingleBitMask(s.road);
    s.playercarMask = SingleBitMask(s.playercar);
    constexpr std::array<std::string_view, 5> kObstacles = {"Traffic", "AiVehicle", "Characters", "PlayerVehicle",
                                                            "WheelCollider"};
    for (std::string_view name : kObstacles) {
        int32_t layer = resolver(name);
        if (layer >= 0) {
            s.vehicleObstacleMask |= SingleBitMask(layer);
        }
    }
    state_ = s;
}

}  // namespace zephrin
