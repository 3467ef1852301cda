#pragma once

#include "engine/level/SplineSample.h"

#include <cstdint>

namespace engine {
class LevelGenerator;
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

/// The steering values of the driver that the navigator switches between lane following and a
/// lane change.
struct NavigatorSteering {
    float navinput = 0.0f;
    float steerpower = 0.0f;
    float smoothedSteerint = 0.0f;
    /// Only the side rays look for threats (a lane change is running).
    bool sideRaysOnly = false;
    /// Cleared when the steering values change, so that the driver's steering filter starts afresh.
    bool steeringFilterPrimed = false;
};

/// What a navigator reads from and writes to the AI driver it leads.
class INavigatorDriver {
public:
    virtual ~INavigatorDriver() = default;

    /// The generated road the car drives on; null while there is none.
    virtual engine::LevelGenerator* road() const = 0;
    /// The car body; null falls back to the car transform's position.
    virtual engine::Rigidbody* body() const = 0;
    virtual engine::Transform& carTransform() const = 0;
    /// The road under the car, its percent along the whole generated road.
    virtual const engine::SplineSample& roadSample() const = 0;
    /// The car's speed in m/s x 0.01, at most 1.
    virtual float speedFactor() const = 0;
    /// The car's speed, km/h.
    virtual float carSpeedKmh() const = 0;
    /// Layers that block the line of sight to the target point.
    virtual int32_t obstacleLayers() const = 0;
    /// The lateral offset of a police cut-off; inactive and 0 for every other car.
    virtual float GetPursuitOffset(bool& active) const = 0;
    /// The clearance, m, of the lane exit at that lateral offset; false when the scanner has no answer.
    virtual bool TryGetDenseTrafficSpeed(float exitOffset, float& clearance) = 0;
    virtual NavigatorSteering& steering() = 0;
};

}  // namespace zephrin
