/*
 * Stores each pose relative to the parent and derives world values by walking up the parent chain;
 * among these only the world rotation is cached. World setters convert through the parent and
 * store local values. Changes to rotation or parent call RotationChanged, so that no stale cached
 * rotation remains here or below, and pose changes call Moved. SetParent is the entry point for
 * relinking and also refreshes the active state of the game objects.
 */
#include "engine/scene/Transform.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace engine {
namespace {
// A zero scale has no inverse; answering 0 keeps infinities and NaN out of the result. For example
// (4,3,2) unscaled by (2,0,1) gives (2,0,2).
float SafeInverse(float s) {
    return s == 0.0f ? 0.0f : 1.0f / s;
}
Vector3 InverseScale(Vector3 v, Vector3 scale) {
    return {v.x * SafeInverse(scale.x), v.y * SafeInverse(scale.y), v.z * SafeInverse(scale.z)};
}
}  // namespace

// Parent and child links are left out; Instantiator rebuilds them with SetParent.
Transform::Transform(const Transform& original)
    : Component(original),
      localPosition_(original.localPosition_),
      localRotation_(original.localRotation_),
      localScale_(original.localScale_) {}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

// The walk starts at this transform, so it counts as its own child. SetParent relies on that to
// reject parenting to itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    if (parent && parent->IsChildOf(*this)) {
        Log::Error(
            Format("Transform.SetParent: '{0}' cannot become a child of itself or of its descendant '{1}'",
                   name(), parent->name()));
        return;
    }
    // World values and the old root must be read before the links change, as they are computed
    // through the current parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    GameObject& oldRoot = root().gameObject();
    if (parent_) {
        parent_->DetachChild(*this);
    }
    if (parent) {
        parent->AttachChild(*this);
    } else {
        // The scene handle and template flag are taken from the old root, because this object now
        // becomes a root and has to answer for its own hierarchy.
        gameObject().sceneHandle_ = oldRoot.sceneHandle_;
        gameObject().template_ = oldRoot.template_;
    }
    if (worldPositionStays) {
        SetPositionAndRotation(worldPosition, worldRotation);
        // A world scale of 4 under a parent with world scale 2 becomes a local scale of 2.
        localScale_ = parent_ ? InverseScale(worldScale, parent_->lossyScale()) : worldScale;
        Moved();
    }
    // Runs last, since active state depends on the new parents.
    gameObject().RefreshHierarchy();
}

void Transform::AttachChild(Transform& child) {
    World::Current().NoteHierarchyChanged();
    child.parent_ = this;
    children_.push_back(&child);
    // The child's world rotation includes its parent's, so the cached value is wrong as soon as
    // the link changes.
    child.RotationChanged();
    child.Moved();
}

void Transform::DetachChild(Transform& child) {
    World::Current().NoteHierarchyChanged();
    std::erase(children_, &child);
    child.parent_ = nullptr;
    child.RotationChanged();
    child.Moved();
}

void Transform::NoteMoved() { World::Current().NoteMoved(*this); }

std::size_t Transform::GetSiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// "Arm/Hand" looks for a child "Arm", then for "Hand" among that one's children. The first match
// at each level is final, so a second "Arm" is not tried. An empty path gives null, not this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (current && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const auto& kids = current->children_;
        auto it =
            std::find_if(kids.begin(), kids.end(), [part](const Transform* c) { return c->name() == part; });
        current = it == kids.end() ? nullptr : *it;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    Moved();
}

Quaternion Transform::rotation() const {
    // Read far more often than written, and the parent chain of a wheel is deep.
    if (!worldRotationValid_) {
        // The parent's call fills its own cache too, so siblings read afterwards stop there.
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        worldRotationValid_ = true;
    }
    return worldRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
    // Undoes the parent's rotation, so that rotation() multiplies back to the value given.
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * rotation : rotation;
    RotationChanged();
    Moved();
}

// Descendants have this rotation built into their cached ones, so the reset must reach them all.
void Transform::ForgetWorldRotation() {
    worldRotationValid_ = false;
    for (Transform* child : children_) {
        child->RotationChanged();
    }
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

// Multiplies per axis and ignores rotations between levels, so it is only approximate for a scaled
// parent with a rotated child.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// Scales, rotates, then moves, one level at a time. At position (1,0,0) with scale 2 and no
// rotation, (3,0,0) becomes (7,0,0).
Vector3 Transform::TransformPoint(Vector3 point) const {
    const Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, point);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes the same steps in reverse, outermost parent first: (7,0,0) less (1,0,0), halved, is
// (3,0,0) again.
Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(point) : point;
    return InverseScale(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
    // Uses rotation alone, so length is kept; the vector versions also apply scale but no
    // position.
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(Vector3 vector) const {
    const Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, vector);
    return parent_ ? parent_->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(Vector3 vector) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformVector(vector) : vector;
    return InverseScale(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

void Transform::Translate(Vector3 offset, bool relativeToSelf) {
    SetPosition(position() + (relativeToSelf ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vector3 eulerDegrees, bool relativeToSelf) {
    const Quaternion delta = Quaternion::Euler(eulerDegrees);
    if (relativeToSelf) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        localRotation_ = localRotation_ * delta;
        RotationChanged();
        Moved();
    } else {
        SetRotation(delta * rotation());
    }
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - position();
    // A target at the transform's own position gives no direction, so the rotation is left as it
    // is.
    if (direction.sqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(direction, worldUp));
    }
}

}  // namespace engine
