#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/curve/AnimationCurve.h"

#include <cstdint>

namespace zephrin {

/// Designer settings of an audio source (the name is spelt as the game's data has it), applied by the
/// music player to its source. Defaults are those of a new source.
struct AudioSourceSetings {
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;
    /// 0 (most important) .. 256.
    int32_t priority = 128;
    float volume = 1.0f;
    float pitch = 1.0f;
    /// -1 (left) .. 1 (right).
    float stereoPan = 0.0f;
    /// 0 = 2D, 1 = 3D.
    float spatialBlend = 0.0f;
    float reverbZoneMix = 1.0f;
    float dopplerLevel = 1.0f;
    /// Degrees.
    float spread = 0.0f;
    engine::AudioRolloffMode volumeRolloff = engine::AudioRolloffMode::Logarithmic;
    /// Metres.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    engine::AnimationCurve rolloffCustomCurve;
    engine::AnimationCurve spatialBlendCustomCurve;
    engine::AnimationCurve spreadCustomCurve;
    engine::AnimationCurve reverbZoneMixCustomCurve;

    /// Copies every field onto the source, the curves as its custom curves.
    void ApplyTo(engine::AudioSource& source) const;
};

}  // namespace zephrin
