#pragma once

#include "engine/math/Quaternion.h"

namespace zephrin {

/// One recorded rotation. Stands in for the packed form of the recordings, which is not built yet:
/// it keeps the rotation as it is.
struct ReplayRotation {
    engine::Quaternion value = engine::Quaternion::identity;

    static ReplayRotation FromQuaternion(engine::Quaternion rotation) { return ReplayRotation{rotation}; }
    engine::Quaternion ToQuaternion() const { return value; }
};

}  // namespace zephrin
