#pragma once

#include "engine/level/SplineSample.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>

namespace engine {
class LevelGenerator;
class LevelSegment;
}  // namespace engine

namespace zephrin {

class OpponentCheckTurns;

/// How fast an AI driver may enter the road ahead: walks the road forward from the car's sample and
/// turns the heading change, bend, grade and crest-turn geometry of the points into one limit (m/s).
/// One instance per driver; a short cache spares most scans.
class RoadLookAhead {
public:
    static constexpr int32_t kSteps = 32;
    static constexpr int32_t kPoints = kSteps + 1;

    /// Forgets the cached answer and the road it was taken on.
    void Reset();

    /// True when the road ahead could be scanned (the limit is then valid); false with the limit at
    /// maxSpeedRigid when there is no road, no segment or not one step of road ahead. `end` gets the
    /// car sample moved to the farthest scanned point (a cached answer leaves it as the scan set it).
    bool TryGetMaxSpeed(const engine::LevelGenerator* road, const engine::SplineSample& carSample,
                        float lookDistance, const OpponentCheckTurns& settings, float stepSeconds,
                        float carSpeed, float& limit, engine::SplineSample& end);

    /// Points filled by the last scan (point 0 is the car's sample).
    int32_t pointCount() const { return count_; }
    const std::array<engine::Vector3, kPoints>& points() const { return points_; }
    const std::array<float, kPoints>& distances() const { return distances_; }

private:
    bool Scan(const engine::LevelGenerator* road, const engine::SplineSample& carSample, float lookDistance,
              const OpponentCheckTurns& settings, float carSpeed, float& limit, engine::SplineSample& end);
    float TravelOverSegments(const engine::LevelGenerator& road, int32_t& segment, double& local, float want,
                             engine::SplineSample& end) const;
    float TurnLimit(engine::Vector3 heading, float look, const OpponentCheckTurns& settings) const;
    float BendFactor(int32_t i, int32_t o, engine::Vector3 heading, float v) const;
    float ApplyCrestTurnBraking(float limit, float look, const OpponentCheckTurns& settings) const;
    float GripLimit(engine::Vector3 heading, const OpponentCheckTurns& settings, float carSpeed) const;

    std::array<engine::Vector3, kPoints> points_{};
    std::array<float, kPoints> distances_{};
    int32_t count_ = 0;

    bool cacheValid_ = false;
    float cachedLimit_ = 0.0f;
    float sinceScanSeconds_ = 0.0f;
    float sinceScanMetres_ = 0.0f;
    float cachedLook_ = 0.0f;
    engine::Vector3 cachedHeading_;
    engine::Ref<engine::LevelGenerator> cachedRoad_;
    engine::Ref<engine::LevelSegment> cachedFirst_;
    engine::Ref<engine::LevelSegment> cachedLast_;
    int32_t cachedSegmentCount_ = 0;
};

}  // namespace zephrin
