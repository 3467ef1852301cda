#pragma once

#include "engine/level/LevelEvent.h"
#include "engine/level/ProjectionHint.h"
#include "engine/level/SplineSample.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class LevelGenerator;
class LevelSegment;
class Transform;
}  // namespace engine

namespace zephrin {

/// Projects its object (a car) onto the road of the level generator, tells segments when they are
/// entered, and keeps the distance driven along the road, published as RaceDistance (double, m) and
/// RaceDistanceIncrement (double, the change) whenever it changes.
///
/// Within a segment the distance grows by the change of the local percent times the segment's
/// length. Entering a later segment adds the rest of the one left (1 - its last percent), entering
/// an earlier one takes away the part driven in the one left; both are counted with the new
/// segment's length, and progress inside the new segment counts from the next projection on.
class RoadProjection final : public engine::Component {
public:
    /// When it projects: 0 every frame, 1 every physics step, 2 every frame after the other work.
    int32_t updateMode = 0;
    /// Seconds between projections, 0 or more.
    float updateTime = 0.0f;
    bool useAccurateMode = false;
    /// The generator whose road is followed; when empty, the first one found in the scene.
    engine::Ref<engine::LevelGenerator> levelGenerator;

    /// The per-update step; `force` ignores updateTime.
    void Project(bool force);
    void ForceProject() { Project(true); }
    /// Distance, previous distance and segment percent to 0, without publishing.
    void ResetDistance();
    /// The sample becomes the target's pose, the previous segment is forgotten, percent 0.
    void ResetToTarget();

    engine::Transform* target() const;
    void SetTarget(engine::Transform* target);
    engine::LevelSegment* currentSegment() const;
    /// Position of the current segment in the generator's live list at the last projection.
    int32_t currentSegmentIndex() const { return currentIndex_; }
    /// The projected sample; its percent is along the whole level.
    const engine::SplineSample& sample() const { return sample_; }
    /// Distance driven along the road since the last reset, m.
    double distance() const { return distance_; }
    double previousDistance() const { return previousDistance_; }
    double segmentPercent() const { return segmentPercent_; }
    double segmentLength() const { return segmentLength_; }
    /// Raised after every projection.
    engine::LevelEvent<RoadProjection&> onProjectionUpdated;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::LevelGenerator* FindGenerator();
    void FollowTarget();
    double CountSegmentChange(engine::LevelSegment& entered);

    engine::Ref<engine::Transform> target_;
    engine::SplineSample sample_;
    engine::Ref<engine::LevelSegment> current_;
    int32_t currentIndex_ = -1;
    engine::Ref<engine::LevelSegment> previous_;
    /// Where the target was found last: each projection starts its search there.
    engine::ProjectionHint hint_;
    double segmentLength_ = 0.0;
    double distance_ = 0.0;
    double previousDistance_ = 0.0;
    double segmentPercent_ = 0.0;
    float lastUpdateTime_ = 0.0f;
};

}  // namespace zephrin
