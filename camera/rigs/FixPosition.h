#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace zephrin {

/// Remembers a fixed side line when created; its query gives that line at the parent's depth.
/// Nothing in the game asks it, so it has no visible effect; the director disables the one on the
/// main camera for the roadside view.
class FixPosition : public engine::Component {
public:
    /// (fixed x, 0, parent's world z + local z offset).
    engine::Vector3 GetPosition() const;

    void Awake() override;

private:
    engine::Ref<engine::GameObject> object_;
    engine::Ref<engine::Transform> parent_;
    float fixedX_ = 0.0f;
    float localZOffset_ = 0.0f;
};

/// Turns an object to look along a direction; nothing calls it.
class FixPosition2 : public engine::Component {
public:
    void LookAlong(engine::GameObject& object, engine::Vector3 direction) const;
};

/// Holds its object on the line x = 8, y = 1 every physics step, keeping its own local z.
class FixPosition3 : public engine::Component {
public:
    void FixedUpdate() override;
};

}  // namespace zephrin
