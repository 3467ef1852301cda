#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {

class AICarController;
class CarController;
class CarData;

/// Everything one opponent spawn needs, by name.
struct OpponentSpawnRequest {
    engine::Ref<CarController> carTemplate;
    /// Called with the new driver and car; may be empty.
    std::function<void(AICarController&, CarController&)> onSpawned;
    /// Speed limit, km/h; 0 = none.
    float speedLimit = 0.0f;
    std::shared_ptr<CarData> carData;
    std::string tuningText;
    /// The tuning text is specific to this opponent (else the player-style set-up).
    bool tuningSpecific = false;
    std::string paintText;
    std::vector<float> laneOffsets;
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity;
    float torqueMultiplier = 1.0f;
    /// Template name of the minimap marker.
    std::string minimapMarker;
    OpponentFar opponentFar;
    float aiSpeedMultiplier = 1.0f;
    bool launch = false;
    /// Launch speed = max(player speed x factor, minimum), along the launch direction.
    float launchSpeedFactor = 1.0f;
    /// m/s.
    float launchMinimumSpeed = 0.0f;
    /// Parked-car id (below 1: none).
    int32_t spawnId = 0;
    /// Build the car inactive and park it under its spawn id.
    bool prepared = false;
    engine::Vector3 launchDirection;
};

}  // namespace zephrin
