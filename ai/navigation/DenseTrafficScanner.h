#pragma once

#include "data/settings_records/DesignerSettings.h"
#include "engine/level/ProjectionHint.h"
#include "engine/level/SplineSample.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace engine {
class Collider;
class LevelGenerator;
class Rigidbody;
}  // namespace engine

namespace zephrin {

class IOpponentNavigator;
class TrafficLaneRunner;

/// Slows an AI car down when traffic just beyond its target point forms a wall across the road, to
/// a speed at which it can still squeeze through a gap or stop behind it, and rates each lane exit
/// the navigator could take by the lateral room the car would have there.
class DenseTrafficScanner {
public:
    static constexpr int32_t kMaxExits = 3;
    /// An evaluation older than this is not offered to the navigator.
    static constexpr float kEvaluationLifetime = 0.2f;

    using RunnerSource = std::function<void(std::vector<engine::Ref<TrafficLaneRunner>>&)>;

    /// A traffic vehicle ahead, in road metres from the car's road sample.
    struct Contact {
        float distance = 0.0f;
        /// Lateral extent along the vehicle's road right vector.
        float left = 0.0f;
        float right = 0.0f;
        float halfLength = 0.0f;
        /// Along the road, m/s.
        float speed = 0.0f;
        float lateralSpeed = 0.0f;
    };

    struct ExitRating {
        float clearance = 0.0f;
        float allowedSpeed = 0.0f;
        float brakeLimit = 0.0f;
    };

    /// The car's size and speed and the lanes it may use, for rating the exits.
    struct CarGeometry {
        float speed = 0.0f;
        /// Road metres from the car to the navigator's target point.
        float look = 0.0f;
        float halfWidth = 0.0f;
        float halfLength = 0.0f;
        /// Road metres from the car's road sample to its front.
        float front = 0.0f;
        float minLaneOffset = 0.0f;
        float maxLaneOffset = 0.0f;
    };

    struct Extents {
        float minLateral = 0.0f;
        float maxLateral = 0.0f;
        float minLongitudinal = 0.0f;
        float maxLongitudinal = 0.0f;
    };

    DenseTrafficScanner();

    /// Where the vehicles come from: the traffic controller's live vehicles unless replaced.
    RunnerSource runnerSource;

    /// Once per physics step; the driver caps its throttle at `throttleLimit` and raises its brake
    /// to at least `brake`.
    void Step(const engine::LevelGenerator* road, const engine::Rigidbody* body,
              std::span<const engine::Ref<engine::Collider>> colliders, engine::SplineSample carSample,
              const IOpponentNavigator* navigator, const DenseTrafficSpeedSettings* settings,
              float& throttleLimit, float minLaneOffset, float maxLaneOffset, float& brake);
    void Reset();
    /// The clearance of the exit at that lateral offset from a fresh evaluation.
    bool TryGetExitClearance(float lateralOffset, float& clearance) const;

    float allowedSpeed() const { return allowedSpeed_; }
    float brakeLimit() const { return brakeLimit_; }
    int32_t exitCount() const { return exitCount_; }
    const std::array<ExitRating, kMaxExits>& exitRatings() const { return ratings_; }
    const std::vector<Contact>& contacts() const { return contacts_; }

    /// The allowed speed of the best exit (+infinity when nothing limits it) and its brake limit;
    /// fills one rating per exit.
    static float EvaluateExits(std::span<const Contact> contacts, const CarGeometry& car,
                               std::span<const float> exits, const DenseTrafficSpeedSettings* settings,
                               std::span<ExitRating> ratings, float& brakeLimit);
    /// Lateral room, m, the car would have at exit offset `exit` beside the vehicles of `anchor`'s
    /// group at time `t`; negative when the exit lies inside a vehicle.
    static float ExitClearance(std::span<const Contact> contacts, const Contact& anchor, float t, float exit,
                               const CarGeometry& car, const DenseTrafficSpeedSettings& settings);
    /// Whether a collider's closest points measure its vehicle's body: the solid shapes (boxes,
    /// spheres, capsules, convex meshes), not a triangle mesh.
    static bool MeasuresAsSolid(const engine::Collider& collider);
    /// The extent of the solid colliders (those on `body` when given) in the frame of `sample`.
    static bool MeasureExtents(std::span<const engine::Ref<engine::Collider>> colliders,
                               const engine::Rigidbody* body, const engine::SplineSample& sample,
                               Extents& extents);

private:
    void Scan(const engine::LevelGenerator& road, const engine::Rigidbody& body,
              std::span<const engine::Ref<engine::Collider>> colliders, const engine::SplineSample& car,
              float speed, float minLaneOffset, float maxLaneOffset, const IOpponentNavigator& navigator,
              const DenseTrafficSpeedSettings& settings);
    bool TryContact(const engine::LevelGenerator& road, const engine::SplineSample& car,
                    TrafficLaneRunner& runner, float look, float reach, Contact& contact);

    std::vector<engine::Ref<TrafficLaneRunner>> runners_;
    std::vector<Contact> contacts_;
    std::array<float, kMaxExits> exitOffsets_{};
    std::array<ExitRating, kMaxExits> ratings_{};
    int32_t exitCount_ = 0;
    float lastEvaluationTime_;
    engine::SplineSample sample_;
    /// Where the navigator's target point projected last step: the next search starts there.
    engine::ProjectionHint targetHint_;
    float nextScanTime_ = 0.0f;
    float allowedSpeed_;
    float brake_ = 0.0f;
    float brakeLimit_ = 0.0f;
};

}  // namespace zephrin
