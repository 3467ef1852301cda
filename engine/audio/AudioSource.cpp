/*
 * Tracks what a source is playing as plain state. Play, Stop, Pause and the enable hooks change
 * one record, and Update moves its time forward until the clip loops or stops. Pausing keeps the
 * playing flag and the position, so UnPause resumes where playback was held. One-shots are only
 * appended to a list and do not affect that time.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioListener.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::Play() {
    // Counted before the checks, so refused calls count too.
    ++state_.playCount;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource.Play: cannot play a disabled audio source on " + gameObject().name() + ".");
        return;
    }
    state_.time = 0.0f;
    state_.paused = false;
    state_.playing = clip != nullptr;
}

void AudioSource::Stop() {
    state_.playing = false;
    state_.paused = false;
    state_.time = 0.0f;
}

void AudioSource::Pause() {
    if (state_.playing) {
        state_.paused = true;
    }
}

void AudioSource::UnPause() { state_.paused = false; }

void AudioSource::PlayOneShot(AudioClipPtr oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Log::Error("AudioSource.PlayOneShot: no clip to play on " + gameObject().name() + ".");
        return;
    }
    state_.oneShots.push_back({std::move(oneShotClip), volumeScale});
}

void AudioSource::SetTime(float seconds) {
    float length = clip ? clip->length : 0.0f;
    state_.time = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, length) : 0.0f;
}

void AudioSource::SetCustomCurve(AudioSourceCurveType type, const AnimationCurve& curve) {
    curves_[static_cast<std::size_t>(type)] = curve;
}

const AnimationCurve& AudioSource::GetCustomCurve(AudioSourceCurveType type) const {
    return curves_[static_cast<std::size_t>(type)];
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!isPlaying() || (AudioListener::pause() && !ignoreListenerPause)) {
        return;
    }
    // The absolute value makes a negative pitch move the time forward as well.
    state_.time += Time::unscaledDeltaTime() * std::fabs(pitch);
    float length = clip ? clip->length : 0.0f;
    if (state_.time < length) {
        return;
    }
    // The remainder carries the overshoot into the next pass: 2.3 s on a 2 s clip continues at
    // 0.3. A zero length would make fmod return NaN, so it stops instead.
    if (loop && length > 0.0f) {
        state_.time = std::fmod(state_.time, length);
    } else {
        Stop();
    }
}

}  // namespace engine
