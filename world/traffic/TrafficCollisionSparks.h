#pragma once

#include "engine/tasks/Task.h"

#include <cstdint>

namespace engine {
class Collision;
class GameObject;
struct Vector3;
}  // namespace engine

namespace zephrin {

class ParticleSystemCallbacks;
class Traffic;

/// A static pool of spark effects shown where a traffic vehicle hits something. The effects are made
/// once at start-up and reused; each vehicle shows at most `particleSystemsPerCar` at a time, and a
/// spark goes back to the pool when its effect stops by itself, when a race or the menu resets, or
/// when its vehicle leaves the traffic. Every spark is reported to the replay recorder.
class TrafficCollisionSparks {
public:
    TrafficCollisionSparks() = delete;

    /// Start-up routine: makes `collisionParticlesPoolSize` effects from the spark template named in
    /// the settings, one frame's pause per ten, and subscribes Reset for good.
    static engine::Task Initialize(const Traffic& settings);
    /// The same with a given effect template (a particle system with ParticleSystemCallbacks).
    static engine::Task Initialize(const Traffic& settings, const engine::GameObject& templateObject);
    /// A spark at the collision's first contact, unless the pool is empty or the vehicle (by the
    /// instance id of its object) is at its limit.
    static void Spawn(int32_t vehicleId, const engine::Collision& collision);
    /// Stops every spark and frees every slot.
    static void Reset();
    /// Stops the sparks of a vehicle that was pooled or destroyed and frees their slots.
    static void ReleaseVehicle(int32_t vehicleId);

    // For tests and diagnostics.
    static int32_t FreeSlotCount();
    /// Sparks playing for the vehicle.
    static int32_t PlayingCount(int32_t vehicleId);
    static ParticleSystemCallbacks* Slot(int32_t index);
    /// Destroys the effects and forgets everything, subscriptions included.
    static void ResetForTests();
};

}  // namespace zephrin
