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
    /// Speed limit of the driver and cap of the start speed, km/h; below 1: none.
    float speedLimit = 0.0f;
    std::shared_ptr<CarData> carData;
    std::string tuningText;
    /// The level's tuning-specific flag: the tuning text alone (else on top of the player's car set-up).
    bool tuningSpecific = false;
    std::string paintText;
    std::vector<float> laneOffsets;
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity;
    float torqueMultiplier = 1.0f;
    /// Name of the minimap marker put above the car; empty: none.
    std::string minimapMarker;
    OpponentFar opponentFar;
    /// The driver's fast-forward speed factor: the police's spawn speed multiplier, 1 for everyone else.
    float aiSpeedMultiplier = 1.0f;
    bool launch = false;
    /// Start speed = player speed x factor, at least the minimum, within the speed limit (and the free-ride
    /// cap for opponents that are not police).
    float launchSpeedFactor = 1.0f;
    /// m/s.
    float launchMinimumSpeed = 0.0f;
    /// Parked-car id (below 1: none).
    int32_t spawnId = 0;
    /// Build the car inactive and park it under its spawn id.
    bool prepared = false;
    /// Direction of the start speed; the zero vector: the car's forward axis. A prepared car that is taken
    /// is only put on its body's pose for a direction that is not zero.
    engine::Vector3 launchDirection;
};

}  // namespace zephrin
