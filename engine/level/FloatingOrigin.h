#pragma once

#include "engine/level/LevelEvent.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {

class Transform;

/// Keeps the followed object near the world origin, so that float positions stay precise on an
/// endless road. After the frame's other work (LateUpdate), when the target is farther than
/// `threshold` from the origin along an axis, that axis of the world is moved back by the target's
/// coordinate times the axis factor: every registered object moves by -shift (a rigid body through
/// its body, keeping its velocity and spin), then every handler is called with the shift.
class FloatingOrigin final : public Component {
public:
    /// Distance from the origin along an axis, m, beyond which the world is shifted.
    float threshold = 1000.0f;
    /// Per axis, the fraction of the target's coordinate taken away by a shift (0 never shifts it).
    Vector3 axisFactors = Vector3(1.0f, 0.0f, 1.0f);
    /// Off: no automatic shifts (a replay plays).
    bool shiftingEnabled = true;

    Transform* target() const { return target_.Get(); }
    void SetTarget(Transform* target) { target_ = Ref<Transform>(target); }

    /// Moves with every shift; a root object is expected (children follow their parent anyway).
    void Register(Transform& object);
    void Unregister(Transform& object);
    /// Called with the shift after the registered objects moved; returns an id for RemoveHandler.
    int32_t AddHandler(LevelEvent<Vector3>::Handler handler) { return handlers_.Add(std::move(handler)); }
    bool RemoveHandler(int32_t id) { return handlers_.Remove(id); }

    /// The shift the target's position calls for now (zero when none).
    Vector3 PendingShift() const;
    /// Moves the world by -shift at once.
    void Shift(Vector3 shift);
    /// Sum of every shift so far.
    Vector3 totalShift() const { return totalShift_; }

    void LateUpdate() override;

private:
    Ref<Transform> target_;
    std::vector<Ref<Transform>> registered_;
    LevelEvent<Vector3> handlers_;
    Vector3 totalShift_;
};

}  // namespace engine
