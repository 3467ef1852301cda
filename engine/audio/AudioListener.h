#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

namespace engine {

/// The ears of the scene, usually on the camera. The global volume and pause live here.
class AudioListener : public Component {
public:
    AudioVelocityUpdateMode velocityUpdateMode = AudioVelocityUpdateMode::Auto;

    /// Master volume 0..1; values outside are clamped, non-finite ones refused.
    static float volume();
    static void SetVolume(float value);
    /// While paused, sources that do not ignore the listener's pause hold their playback.
    static bool pause();
    static void SetPause(bool paused);
    /// Volume 1, not paused.
    static void ResetGlobals();
};

}  // namespace engine
