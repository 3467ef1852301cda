#include "engine/render/ParticleSystem.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <cmath>

namespace engine {

// A copy takes the settings, not the play state or the callback (which belongs to its owner).
ParticleSystem::ParticleSystem(const ParticleSystem& original)
    : Component(original),
      playOnAwake(original.playOnAwake),
      looping(original.looping),
      duration(original.duration),
      startLifetime(original.startLifetime),
      useUnscaledTime(original.useUnscaledTime),
      emissionEnabled(original.emissionEnabled),
      rateOverTime(original.rateOverTime),
      startColor(original.startColor),
      startSize(original.startSize),
      stopAction(original.stopAction) {}

void ParticleSystem::Awake() {
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::Play() {
    if (playing_) {
        return;
    }
    playing_ = true;
    alive_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) {
        Clear();
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) {
        return;
    }
    emittedCount_ += count;
    particleCount_ += count;
    sinceLastEmit_ = 0.0f;
    alive_ = true;
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Simulate(float seconds) {
    if (!alive_ || !(seconds >= 0.0f)) {
        return;
    }
    sinceLastEmit_ += seconds;
    if (playing_) {
        const float left = looping ? seconds : std::fmax(0.0f, std::fmin(seconds, duration - time_));
        EmitByRate(left);
        time_ += seconds;
        if (time_ >= duration) {
            EndCycle();
        }
    }
    if (particleCount_ > 0 && sinceLastEmit_ >= startLifetime) {
        particleCount_ = 0;
    }
    if (!playing_ && particleCount_ == 0) {
        ReportStopped();
    }
}

void ParticleSystem::EmitByRate(float seconds) {
    if (!emissionEnabled || !(rateOverTime > 0.0f) || seconds <= 0.0f) {
        return;
    }
    emitCarry_ += rateOverTime * seconds;
    // A hair of slack keeps 20 particles a second at 0.1 s frames from losing one to rounding.
    const auto whole = static_cast<int>(std::floor(emitCarry_ + 1e-4f));
    emitCarry_ -= static_cast<float>(whole);
    Emit(whole);
}

void ParticleSystem::EndCycle() {
    if (looping) {
        time_ = duration > 0.0f ? std::fmod(time_, duration) : 0.0f;
        return;
    }
    time_ = duration;
    playing_ = false;
}

void ParticleSystem::ReportStopped() {
    alive_ = false;
    switch (stopAction) {
        case ParticleSystemStopAction::None:
            break;
        case ParticleSystemStopAction::Disable:
            gameObject().SetActive(false);
            break;
        case ParticleSystemStopAction::Destroy:
            Destroy(gameObject());
            break;
        case ParticleSystemStopAction::Callback:
            if (stopped_) {
                StoppedCallback callback = stopped_;  // the callback may replace itself
                callback(*this);
            }
            break;
    }
}

}  // namespace engine
