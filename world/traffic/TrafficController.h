#pragma once

#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class LevelSegment;
}

namespace zephrin {

class GameContext;
class TrafficLaneRunner;

/// The static owner of every traffic vehicle. Per race type (and for the menu road) it chooses the
/// traffic record, the random count range of a lane, the traffic speed and the lane offsets; it
/// spawns vehicles on the lanes of a segment `SegmentShift` segments ahead of each segment the
/// player enters, counts them per segment, lane and direction so that a segment gets at most one
/// batch per direction, parks freed vehicles in per-template queues for reuse, and lends vehicles
/// to the replay while live traffic is suspended.
///
/// Works only through hub messages and the level generator's segment events; main thread only.
class TrafficController {
public:
    TrafficController() = delete;

    /// Start-up routine: keeps the context, makes the lane-counter pool over ten frames, then
    /// subscribes the four loading messages for good.
    static engine::Task Initialize(GameContext& context);

    /// The traffic speed in force, m/s; its sign flips the direction of every lane.
    static float GetTrafficSpeed();
    /// The configuration in force has traffic (the roadside camera is offered then).
    static bool TrafficActive();
    /// Live vehicles that exist and are active; nothing while suspended for a replay.
    static void GetActiveRunners(std::vector<engine::Ref<TrafficLaneRunner>>& runners);
    /// Active live vehicles, then active vehicles lent to the replay (also while suspended).
    static void GetAllActiveRunners(std::vector<engine::Ref<TrafficLaneRunner>>& runners);

    /// Frees or destroys the live traffic and stops spawning until ResumeAfterReplay.
    static void SuspendForReplay();
    /// Takes back every lent vehicle and spawns again as the player enters segments.
    static void ResumeAfterReplay();
    /// A pooled or new vehicle of the template, active and frozen as a replay puppet; null (warned)
    /// when the template is unknown.
    static TrafficLaneRunner* AcquireReplayRunner(const std::string& templateName);
    static void ReleaseReplayRunner(TrafficLaneRunner* runner);

    /// Asked by a vehicle after a collision: true (free it now) when it is on a later segment than
    /// the player and at least 150 m away from the player car.
    static bool CanDespawnAfterCollision(TrafficLaneRunner& runner);
    /// Thins a lane's count by the density curve at the player car's speed (probabilistic rounding).
    static int32_t ScaleCountByPlayerSpeed(int32_t count);
    /// The global-map kinds' user multiplier applied to a random count range, truncated toward zero;
    /// a negative minimum is divided so that a larger multiplier still means more traffic.
    static void ScaleCountRange(int32_t& randomMin, int32_t& randomMax, float multiplier);

    // For tests and diagnostics.
    static int32_t randomMin();
    static int32_t randomMax();
    static int32_t LiveRunnerCount();
    static int32_t ReplayRunnerCount();
    /// Idle pooled vehicles of a template.
    static int32_t PooledCount(const std::string& templateName);
    /// Idle pooled vehicles of every template.
    static int32_t PooledCount();
    static int32_t PooledTemplateCount();
    static int32_t IdleCounterCount();
    /// Vehicles counted on a segment (by running index) and lane, forward or reversed; -1 when the
    /// segment has no counter of that direction.
    static int32_t CountedOnSegment(int32_t segmentIndex, bool reversed, int32_t lane);
    static const std::vector<float>& LaneOffsets();
    /// Forgets everything, subscriptions included, destroying every vehicle it made.
    static void ResetForTests();
};

}  // namespace zephrin
