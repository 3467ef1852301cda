/*
 * Reduces a list of weighted targets to one pose and writes it to the group's own transform.
 * IsEmpty, BoundingBox and DoUpdate share one rule: a member counts only with a live target and a
 * weight above 0. DoUpdate asks IsEmpty first, so its weighted average has a sum above 0 to divide
 * by.
 */
#include "engine/camerarig/TargetGroup.h"

#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

namespace engine {

void TargetGroup::AddMember(Transform& target, float weight, float radius) {
    targets.push_back(Target{Ref<Transform>(&target), weight, radius});
}

void TargetGroup::RemoveMemberAt(int32_t index) {
    if (index < 0 || index >= memberCount()) {
        Log::Error("TargetGroup.RemoveMemberAt: no member " + std::to_string(index) + " in " + name());
        return;
    }
    targets.erase(targets.begin() + index);
}

bool TargetGroup::IsEmpty() const {
    for (const Target& member : targets) {
        if (member.target && member.weight > 0.0f) {
            return false;
        }
    }
    return true;
}

Bounds TargetGroup::BoundingBox() const {
    bool any = false;
    Bounds box(transform().position(), Vector3::zero);
    for (const Target& member : targets) {
        const Transform* placed = member.target.Get();
        if (placed == nullptr || member.weight <= 0.0f) {
            continue;
        }
        const float r = Mathf::Max(member.radius, 0.0f);
        const Bounds sphere(placed->position(), Vector3(2.0f * r, 2.0f * r, 2.0f * r));
        // The first counted member replaces the start box. Growing the start box instead would
        // pull the group's own position into the result.
        if (!any) {
            box = sphere;
            any = true;
        } else {
            box.Encapsulate(sphere);
        }
    }
    return box;
}

void TargetGroup::DoUpdate() {
    if (IsEmpty()) {
        return;
    }
    Vector3 weighted;
    float weightSum = 0.0f;
    // Starts from all zeros, since an identity start would bias the average towards no rotation.
    Quaternion rotationSum(0.0f, 0.0f, 0.0f, 0.0f);
    Quaternion first = Quaternion::identity;
    bool haveFirst = false;
    for (const Target& member : targets) {
        const Transform* placed = member.target.Get();
        if (placed == nullptr || member.weight <= 0.0f) {
            continue;
        }
        weighted += placed->position() * member.weight;
        weightSum += member.weight;
        Quaternion q = placed->rotation();
        if (!haveFirst) {
            first = q;
            haveFirst = true;
        }
        // Same hemisphere as the first, so opposite signs of one rotation do not cancel.
        const float sign = Quaternion::Dot(first, q) < 0.0f ? -member.weight : member.weight;
        rotationSum = Quaternion(rotationSum.x + q.x * sign, rotationSum.y + q.y * sign, rotationSum.z + q.z * sign,
                                 rotationSum.w + q.w * sign);
    }
    // With zero radii, members at x 0 (weight 1) and x 10 (weight 3) average to 30 / 4 = 7.5,
    // while the box centre is 5: there a weight only decides whether a member counts.
    const Vector3 position = positionMode == PositionMode::GroupAverage ? weighted / weightSum : BoundingBox().center();
    if (rotationMode == RotationMode::GroupAverage) {
        // The weighted sum is not of unit length, so it is normalized before it serves as a
        // rotation.
        transform().SetPositionAndRotation(position, Quaternion::Normalize(rotationSum));
    } else {
        transform().SetPosition(position);
    }
}

}  // namespace engine
