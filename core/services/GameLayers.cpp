#include "core/services/GameLayers.h"

#include "core/services/GameLayerNames.h"

#include <array>

namespace zephrin {

int32_t GameLayers::SingleBitMask(int32_t layer) {
    return static_cast<int32_t>(uint32_t{1} << (static_cast<uint32_t>(layer) & 31u));
}

void GameLayers::Init() { Init(&GameLayerNames::NameToLayer); }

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
