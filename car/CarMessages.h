#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <utility>

namespace engine {
class Transform;
}

namespace zephrin {

/// RaceGear: (forward gear index, reverse engaged).
using RaceGearValue = std::pair<int32_t, bool>;

/// Sound_Play_GearShift: a gear-change sound played at the car.
struct GearShiftSound {
    engine::Ref<engine::Transform> transform;
    float volume = 0.0f;
    engine::AudioClipPtr clip;
};

}  // namespace zephrin
