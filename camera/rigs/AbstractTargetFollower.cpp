/*
 * Keeps a target together with its rigid body and runs the derived class's follow step from
 * whichever of the three update entry points matches m_UpdateType. Each entry point checks the
 * target first, so FollowTarget can rely on having one.
 */
#include "camera/rigs/AbstractTargetFollower.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace zephrin {

void AbstractTargetFollower::SetTarget(engine::Transform* newTransform) {
    m_Target = engine::Ref<engine::Transform>(newTransform);
    // A null transform clears the body as well, so no body of an earlier target is left behind.
    targetRigidbody_ = engine::Ref<engine::Rigidbody>(
        newTransform != nullptr ? newTransform->GetComponent<engine::Rigidbody>() : nullptr);
}

engine::Transform* AbstractTargetFollower::Target() const {
    return m_Target.Get();
}

engine::Rigidbody* AbstractTargetFollower::TargetRigidbody() const {
    return targetRigidbody_.Get();
}

void AbstractTargetFollower::ManualUpdate() {
    if (m_UpdateType == UpdateType::ManualUpdate && m_Target) {
        FollowTarget(engine::Time::deltaTime());
    }
}

void AbstractTargetFollower::Start() {
    if (m_AutoTargetPlayer) {
        if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) {
            m_Target = engine::Ref<engine::Transform>(player->transform());
        }
    }
    // Runs even when the target is unchanged, because one written straight into m_Target has not
    // had its rigid body looked up yet.
    SetTarget(m_Target.Get());
}

void AbstractTargetFollower::FixedUpdate() {
    if (m_UpdateType == UpdateType::FixedUpdate && m_Target) {
        FollowTarget(engine::Time::fixedDeltaTime());
    }
}

void AbstractTargetFollower::LateUpdate() {
    if (m_UpdateType == UpdateType::LateUpdate && m_Target) {
        FollowTarget(engine::Time::deltaTime());
    }
}

}  // namespace zephrin
