#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Transform;
}  // namespace engine

namespace zephrin {

/// One hand of the driver: the bone it moves, the transform it follows by default and the pose it
/// is given for this update.
struct IkEffector {
    /// The hand bone the solver places; nothing moves without one.
    engine::Ref<engine::Transform> bone;
    /// Followed when set: its pose is copied into position and rotation before the pre-update calls,
    /// which may then move the hand elsewhere.
    engine::Ref<engine::Transform> target;
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity;
    float positionWeight = 1.0f;
    float rotationWeight = 1.0f;
};

/// The driver's rig: after the animation of each frame, places the two hands on their effectors'
/// poses. Callers that steer the hands register a pre-update call, run before the hands are placed.
class DriverIkSolver : public engine::Component {
public:
    using PreUpdate = std::function<void()>;

    DriverIkSolver();
    DriverIkSolver(const DriverIkSolver& original);

    std::shared_ptr<IkEffector> leftHandEffector;
    std::shared_ptr<IkEffector> rightHandEffector;

    /// Returns an id for RemovePreUpdate; calls run in the order they were added.
    int32_t AddPreUpdate(PreUpdate call);
    void RemovePreUpdate(int32_t id);
    std::size_t preUpdateCount() const { return preUpdates_.size(); }

    /// Reads the targets, runs the pre-update calls and places the hands.
    void Solve();

    void LateUpdate() override;

private:
    struct Entry {
        int32_t id;
        PreUpdate call;
    };
    std::vector<Entry> preUpdates_;
    int32_t nextId_ = 1;
};

}  // namespace zephrin
