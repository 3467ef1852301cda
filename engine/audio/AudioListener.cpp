/*
 * Keeps the master volume and pause flag in one static record that all listeners share, created on
 * first use.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct ListenerGlobals {
    float volume = 1.0f;
    bool pause = false;
};

ListenerGlobals& Globals() {
    static ListenerGlobals globals;
    return globals;
}

}  // namespace

float AudioListener::volume() { return Globals().volume; }

void AudioListener::SetVolume(float value) {
    // std::clamp would let a NaN through, so non-finite values are dropped first and the old
    // volume stays.
    if (std::isfinite(value)) {
        Globals().volume = std::clamp(value, 0.0f, 1.0f);
    }
}

bool AudioListener::pause() { return Globals().pause; }
void AudioListener::SetPause(bool paused) { Globals().pause = paused; }
void AudioListener::ResetGlobals() { Globals() = ListenerGlobals{}; }

}  // namespace engine
