#include "car/DriverIkSolver.h"

#include "engine/scene/Transform.h"

#include <algorithm>

namespace zephrin {

namespace {

std::shared_ptr<IkEffector> CopyOf(const std::shared_ptr<IkEffector>& effector) {
    return effector ? std::make_shared<IkEffector>(*effector) : nullptr;
}

void ReadTarget(IkEffector& effector) {
    if (engine::Transform* target = effector.target.Get()) {
        effector.position = target->position();
        effector.rotation = target->rotation();
    }
}

void Place(const IkEffector& effector) {
    engine::Transform* bone = effector.bone.Get();
    if (bone == nullptr) {
        return;
    }
    bone->SetPositionAndRotation(
        engine::Vector3::Lerp(bone->position(), effector.position, effector.positionWeight),
        engine::Quaternion::Slerp(bone->rotation(), effector.rotation, effector.rotationWeight));
}

}  // namespace

DriverIkSolver::DriverIkSolver()
    : leftHandEffector(std::make_shared<IkEffector>()), rightHandEffector(std::make_shared<IkEffector>()) {}

// A copied rig gets hands of its own (their Refs point into the copy); the pre-update calls belong
// to the original's car and are not copied.
DriverIkSolver::DriverIkSolver(const DriverIkSolver& original)
    : Component(original),
      leftHandEffector(CopyOf(original.leftHandEffector)),
      rightHandEffector(CopyOf(original.rightHandEffector)) {}

int32_t DriverIkSolver::AddPreUpdate(PreUpdate call) {
    const int32_t id = nextId_++;
    preUpdates_.push_back({id, std::move(call)});
    return id;
}

void DriverIkSolver::RemovePreUpdate(int32_t id) {
    std::erase_if(preUpdates_, [id](const Entry& entry) { return entry.id == id; });
}

void DriverIkSolver::Solve() {
    for (const auto& effector : {leftHandEffector, rightHandEffector}) {
        if (effector) {
            ReadTarget(*effector);
        }
    }
    // A call may remove itself (its car being switched off), so run over a copy.
    const std::vector<Entry> calls = preUpdates_;
    for (const Entry& entry : calls) {
        if (entry.call) {
            entry.call();
        }
    }
    for (const auto& effector : {leftHandEffector, rightHandEffector}) {
        if (effector) {
            Place(*effector);
        }
    }
}

void DriverIkSolver::LateUpdate() { Solve(); }

}  // namespace zephrin
