#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace zephrin {

/// The resolved layer indices (-1 unknown) and their single-bit masks.
struct GameLayerState {
    int32_t aiVehicle = -1, playerVehicle = -1, aiWallCollider = -1, vehicles = -1;
    int32_t road = -1, playercar = -1, globalMap = -1, lightBlock = -1;
    int32_t aiVehicleMask = 0, playerVehicleMask = 0, aiWallColliderMask = 0, vehiclesMask = 0;
    int32_t roadMask = 0, playercarMask = 0, vehicleObstacleMask = 0;
};

/// The physics layers the game code needs, resolved by name once at start-up (Init). Before
/// Init every index reads -1 and every mask 0.
class GameLayers {
public:
    /// Layer name -> index, -1 for a name the project does not define.
    using Resolver = std::function<int32_t(std::string_view)>;

    /// Names the physics layers from the project's layer table, then resolves through them.
    static void Init();
    /// Resolves the layers through another table (tests, or the physics module's own).
    static void Init(const Resolver& resolver);

    static int32_t AiVehicle() { return state_.aiVehicle; }
    static int32_t PlayerVehicle() { return state_.playerVehicle; }
    static int32_t AiWallCollider() { return state_.aiWallCollider; }
    static int32_t Vehicles() { return state_.vehicles; }
    static int32_t Road() { return state_.road; }
    static int32_t Playercar() { return state_.playercar; }
    static int32_t GlobalMap() { return state_.globalMap; }
    static int32_t LightBlock() { return state_.lightBlock; }

    static int32_t AiVehicleMask() { return state_.aiVehicleMask; }
    static int32_t PlayerVehicleMask() { return state_.playerVehicleMask; }
    static int32_t AiWallColliderMask() { return state_.aiWallColliderMask; }
    static int32_t VehiclesMask() { return state_.vehiclesMask; }
    static int32_t RoadMask() { return state_.roadMask; }
    static int32_t PlayercarMask() { return state_.playercarMask; }
    /// "Traffic", "AiVehicle", "Characters", "PlayerVehicle" and "WheelCollider" together; names
    /// the project lacks add nothing.
    static int32_t VehicleObstacleMask() { return state_.vehicleObstacleMask; }

    /// 1 shifted left by the index taken modulo 32, so an unknown layer (-1) gives bit 31.
    static int32_t SingleBitMask(int32_t layer);

private:
    static inline GameLayerState state_{};
};

}  // namespace zephrin
