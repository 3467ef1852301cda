#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace zephrin {

/// One recorded particle or sound event of a race (sparks, a crash sound). The replay plays it
/// again with the same random seed.
struct ReplayEffectEvent {
    /// Seconds since the start of the recording.
    float time = 0.0f;
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity;
    /// The particle template to play; none for a sound-only event.
    engine::Ref<engine::GameObject> particleTemplate;
    uint32_t seed = 0;
    /// 0: a one-shot effect; else the id of a continuous spark stream.
    int32_t particleStreamId = 0;
    /// How long a stream emits from this event, s; 0 ends the stream.
    float emissionDuration = 0.0f;
    engine::Vector3 particleVelocity;
    engine::AudioClipPtr clip;
    float volume = 0.0f;
    float pitch = 1.0f;
};

}  // namespace zephrin
