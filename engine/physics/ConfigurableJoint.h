#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Rigidbody;

namespace detail {
struct JointState;
}

enum class ConfigurableJointMotion { Locked, Limited, Free };

/// Holds the body on its object to `connectedBody` (or to the world) in the relative pose they have
/// when the joint becomes live; each linear and angular axis locked, limited or free. Needs a
/// Rigidbody on its own object (else logged and inert).
class ConfigurableJoint final : public Component {
public:
    ConfigurableJoint() = default;
    ConfigurableJoint(const ConfigurableJoint& original);
    ~ConfigurableJoint() override;

    Ref<Rigidbody> connectedBody;
    /// Local to this object, m.
    Vector3 anchor;
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Locked;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Locked;
    /// Travel of a limited linear axis either side, m.
    float linearLimit = 0.0f;
    /// Turn of a limited angular axis either side, degrees.
    float angularLimitDeg = 0.0f;

    /// Frees the bodies and builds the joint again from their present pose (after edits).
    void Rebuild();
    void OnEnable() override;
    void OnDisable() override;

    detail::JointState* state() const { return state_; }
    void SetState(detail::JointState* state) { state_ = state; }

private:
    detail::JointState* state_ = nullptr;
};

}  // namespace engine
