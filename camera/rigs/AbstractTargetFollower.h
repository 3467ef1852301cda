#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace zephrin {

/// Base of the small scripts that turn their object after a target: holds the target and decides
/// when the follow step runs (physics step, after the frame's updates, or only when asked).
class AbstractTargetFollower : public engine::Component {
public:
    enum class UpdateType : int32_t {
        /// Once per physics step, with the fixed step.
        FixedUpdate = 0,
        /// After all per-frame updates, with the frame time.
        LateUpdate = 1,
        /// Only through ManualUpdate.
        ManualUpdate = 2,
    };

    /// The transform followed.
    engine::Ref<engine::Transform> m_Target;
    /// When it starts, take the object tagged "Player" as target (when there is one), replacing any
    /// target set before; followers given their target by an owner turn this off.
    bool m_AutoTargetPlayer = true;
    UpdateType m_UpdateType = UpdateType::LateUpdate;

    /// Sets the target (none clears it) and takes its rigid body.
    void SetTarget(engine::Transform* newTransform);
    engine::Transform* Target() const;
    /// The target's rigid body, or none.
    engine::Rigidbody* TargetRigidbody() const;
    /// One follow step with the frame time, for followers updated by hand.
    void ManualUpdate();

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

protected:
    /// The follow step over dt seconds; only called with a target.
    virtual void FollowTarget(float deltaTime) = 0;

private:
    engine::Ref<engine::Rigidbody> targetRigidbody_;
};

}  // namespace zephrin
