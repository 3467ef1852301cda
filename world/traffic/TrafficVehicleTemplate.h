#pragma once

#include "engine/math/Vector3.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// One axle of a traffic vehicle: the right wheel at (+x, y, z) in its body's space, the left one
/// mirrored. Each wheel carries the engine's wheel collider and a lightweight wheel alike.
struct TrafficAxleTemplate {
    /// Half track, m.
    float x = 0.78f;
    /// Height of the top of the suspension above the vehicle's origin, m.
    float y = 0.52f;
    /// Along the body, m (front positive).
    float z = 1.3f;
    /// m.
    float radius = 0.32f;
    /// kg.
    float mass = 20.0f;
    /// m of travel.
    float suspensionDistance = 0.2f;
    /// N/m.
    float spring = 35000.0f;
    /// N·s/m.
    float damper = 4500.0f;
    /// 0 extended .. 1 compressed.
    float targetPosition = 0.5f;
    /// Cap of a lightweight wheel's suspension force, N.
    float maxSuspensionForce = 30000.0f;
};

/// A box in a body's space, m.
struct TrafficBoxTemplate {
    engine::Vector3 center;
    engine::Vector3 size{1.0f, 1.0f, 1.0f};
};

/// A rigid body with its box, its light-block boxes (seen by the lights, never by the physics) and
/// its centre of mass.
struct TrafficBodyTemplate {
    /// kg.
    float mass = 1200.0f;
    float drag = 0.05f;
    float angularDrag = 0.5f;
    TrafficBoxTemplate box{{0.0f, 0.95f, 0.0f}, {1.8f, 1.45f, 4.4f}};
    engine::Vector3 centerOfMass{0.0f, 0.5f, 0.0f};
    std::vector<TrafficBoxTemplate> lightBlocks;
};

/// A trailer pulled on a joint at the hitch.
struct TrafficTrailerTemplate {
    TrafficBodyTemplate body;
    /// The trailer's origin in the vehicle's space, m.
    engine::Vector3 position{0.0f, 0.0f, -6.0f};
    /// The hitch in the trailer's space, m.
    engine::Vector3 hitch{0.0f, 1.2f, 4.5f};
    /// How far the trailer may pitch and roll on its hitch, degrees.
    float hitchLimitDeg = 8.0f;
    TrafficAxleTemplate axle;
};

/// The lane-following settings of the vehicle (see TrafficLaneRunner).
struct TrafficDriveTemplate {
    float afterCollisionDuration = 1.0f;
    /// Layers that stun the vehicle and that its brake zone sees.
    std::vector<std::string> layers{"Traffic", "AiVehicle", "PlayerVehicle", "Vehicles", "playercar"};
    float x = -3.0f;
    float pow = 5.0f;
    float clampMax = 1000.0f;
    float clampMin = -2000.0f;
    float deltaPercent = 0.0f;
    float angVelThreshold = 1.0f;
    float angVelMax = 100.0f;
    float collisionStun = 1000.0f;
    engine::Vector3 brakeZoneBoxHalf{0.8f, 0.6f, 2.2f};
    float brakeZoneDistance = 10.0f;
    float brakeZoneDistanceMin = 2.0f;
    float steerHAngle = 50.0f;
    float minSteeringAngularVelocity = 0.5f;
    float steeringKoef = 3.0f;
};

/// A traffic vehicle as packaged data ("Traffic/<key>"): what its template object is built from.
/// Values not given in the file keep the defaults here.
struct TrafficVehicleTemplate {
    std::string key;
    TrafficBodyTemplate body;
    TrafficAxleTemplate front;
    TrafficAxleTemplate rear;
    TrafficDriveTemplate drive;
    std::optional<TrafficTrailerTemplate> trailer;

    /// From the packaged resource "Traffic/<key>"; nothing (logged) when it is missing or malformed.
    static std::optional<TrafficVehicleTemplate> Load(std::string_view key);
    /// From JSON text; `key` names it in log lines. Fields of the wrong type are logged and keep
    /// their defaults; text that is not a JSON object gives nothing.
    static std::optional<TrafficVehicleTemplate> Parse(std::string_view key, std::string_view json);
};

}  // namespace zephrin
