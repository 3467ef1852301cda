#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/math/Vector3.h"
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

/// Sound_Play_WreckCrash: one of a wreck's crash sounds, at a world position.
struct WreckCrashSound {
    engine::Vector3 position;
    engine::AudioClipPtr clip;
    float volume = 0.0f;
    float pitch = 1.0f;
};

/// Sound_Play_Crash: a one-shot crash sound at a world position.
struct CrashSound {
    engine::Vector3 position;
    engine::AudioClipPtr clip;
    float volume = 0.0f;
    float pitch = 1.0f;
};

/// Sound_Play_Pop: a backfire pop or limiter click at a world position.
struct PopSound {
    engine::Vector3 position;
    float volume = 0.0f;
    engine::AudioClipPtr clip;
    float pitch = 1.0f;
};

}  // namespace zephrin
