#pragma once

#include "engine/math/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {

class Transform;

/// A set of weighted targets that a rig can follow or look at as one: the group's own transform is
/// put at the group's pose whenever a rig reads it (DoUpdate) and once per frame.
class TargetGroup final : public Component {
public:
    /// 0: centre of the members' bounding box; 1: weighted average of their positions.
    enum class PositionMode : int32_t { GroupCenter = 0, GroupAverage = 1 };
    /// 0: the transform keeps its own rotation; 1: weighted average of the members' rotations.
    enum class RotationMode : int32_t { Manual = 0, GroupAverage = 1 };

    struct Target {
        Ref<Transform> target;
        float weight = 1.0f;
        float radius = 0.0f;
    };

    TargetGroup() = default;
    TargetGroup(const TargetGroup&) = default;

    PositionMode positionMode = PositionMode::GroupCenter;
    RotationMode rotationMode = RotationMode::Manual;
    std::vector<Target> targets;

    void AddMember(Transform& target, float weight, float radius);
    /// An index out of range is refused (logged).
    void RemoveMemberAt(int32_t index);
    int32_t memberCount() const { return static_cast<int32_t>(targets.size()); }
    /// No member with a live target and a weight above 0.
    bool IsEmpty() const;
    /// Box around the members' spheres (radius each); a point box at the transform when empty.
    Bounds BoundingBox() const;
    /// Moves the transform to the group's pose (left alone when empty).
    void DoUpdate();

    void LateUpdate() override { DoUpdate(); }
};

}  // namespace engine
