#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy itself.
/// World values are computed from the parent chain on demand.
class Transform final : public Component {
public:
    Transform() = default;
    /// Copies the local pose only, never the place in a hierarchy.
    Transform(const Transform& original);

    Transform* parent() const { return parent_; }
    /// Moves under `parent` (nullptr: to the root). Keeps the world pose unless told otherwise;
    /// refused (logged) when `parent` is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    std::size_t childCount() const { return children_.size(); }
    Transform& GetChild(std::size_t index) const { return *children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t GetSiblingIndex() const;
    /// The descendant at a path of child names, "a/b/c", or nullptr.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    /// Grows at every write of the local pose or of the parent: whatever was worked out from the pose
    /// of a root transform holds while this stays the same.
    uint64_t poseVersion() const { return poseVersion_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position) {
        localPosition_ = position;
        Moved();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation) {
        localRotation_ = rotation;
        RotationChanged();
        Moved();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) {
        localScale_ = scale;
        Moved();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 position() const;
    void SetPosition(Vector3 position);
    Quaternion rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    /// World scale, exact without skew (products of the local scales).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }

    /// Local point to world point as a matrix (the parents' matrices times this one's TRS).
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    /// Local point to world point.
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    /// Rotation only.
    Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const;
    /// Rotation and scale.
    Vector3 TransformVector(Vector3 vector) const;
    Vector3 InverseTransformVector(Vector3 vector) const;

    void Translate(Vector3 offset, bool relativeToSelf = true);
    void Rotate(Vector3 eulerDegrees, bool relativeToSelf = true);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up);

private:
    friend class GameObject;
    friend class Instantiator;
    friend class World;

    void AttachChild(Transform& child);
    void DetachChild(Transform& child);
    /// Every write of the local pose or the parent lands here: the world lists the transform once
    /// until someone takes the list (the physics, to re-sync only what moved).
    void Moved() {
        ++poseVersion_;
        if (movedSlot_ < 0) {
            NoteMoved();
        }
    }
    void NoteMoved();
    /// The world rotation of this transform, and so of everything under it, is to be worked out anew.
    void RotationChanged() {
        if (worldRotationValid_) {
            ForgetWorldRotation();
        }
    }
    void ForgetWorldRotation();

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    int32_t movedSlot_ = -1;  // place in the world's list of moved transforms, -1 when not listed
    uint64_t poseVersion_ = 0;
    // The world rotation as last worked out (the parent's times the local one), while valid. Only
    // valid while the parent's is, so a forgotten one has nothing valid under it.
    mutable Quaternion worldRotation_ = Quaternion::identity;
    mutable bool worldRotationValid_ = false;
};

}  // namespace engine
