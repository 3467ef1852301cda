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
      startSpeed(original.startSpeed),
      stopAction(original.stopAction),
      useAutoRandomSeed(original.useAutoRandomSeed),
      randomSeed(original.randomSeed) {}

void ParticleSystem::Awake() {
    if (playOnAwake) {
        Play();
    }
}

namespace {

// A well-mixed 32-bit value from the system's id and cycle number: automatic seeds differ between
// systems and cycles yet stay the same from run to run.
uint32_t MixSeed(uint32_t id, uint32_t cycle) {
    uint64_t z = (static_cast<uint64_t>(id) << 32 | cycle) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(z ^ (z >> 31));
}

}  // namespace

void ParticleSystem::Play() {
    if (paused_) {
        paused_ = false;  // resumes where a simulation or Pause left it, even at its end
        return;
    }
    if (playing_) {
        return;
    }
    BeginCycle();
}

void ParticleSystem::BeginCycle() {
    playing_ = true;
    alive_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    ++cycleCount_;
    if (useAutoRandomSeed) {
        randomSeed = MixSeed(static_cast<uint32_t>(GetInstanceID()), cycleCount_);
    }
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* system : Systems(withChildren)) {
        system->Play();
    }
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    paused_ = false;
    if (clear) {
        Clear();
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* system : Systems(withChildren)) {
        system->Stop(behavior == ParticleSystemStopBehavior::StopEmittingAndClear);
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* system : Systems(withChildren)) {
        system->Clear();
    }
}

void ParticleSystem::Pause() {
    if (alive_) {
        paused_ = true;
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    for (const ParticleSystem* system : Systems(withChildren)) {
        if (system->alive_) {
            return true;
        }
    }
    return false;
}

std::vector<ParticleSystem*> ParticleSystem::Systems(bool withChildren) const {
    if (!withChildren) {
        return {const_cast<ParticleSystem*>(this)};
    }
    return gameObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    for (ParticleSystem* system : Systems(withChildren)) {
        system->SimulateOwn(seconds, restart);
    }
}

void ParticleSystem::SimulateOwn(float seconds, bool restart) {
    if (restart || (!playing_ && !alive_)) {
        Clear();
        sinceLastEmit_ = 0.0f;
        BeginCycle();
    }
    Simulate(seconds);
    // Paused even when the run ended it: Play then resumes a finished effect instead of replaying it.
    paused_ = true;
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

void ParticleSystem::Update() {
    if (paused_) {
        return;
    }
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Simulate(float seconds) {
    if (!alive_ || !(seconds >= 0.0f)) {
        return;
    }
    sinceLastEmit_ += seconds;
    if (playing_) {
        const float left = looping ? seconds : std::fmax(0.0f, std::fmin(seconds, duration - time_));
        const int64_t before = emittedCount_;
        EmitByRate(left);
        if (emittedCount_ != before) {
            sinceLastEmit_ = seconds - left;  // the last particle left when the cycle ended, not at the step's end
        }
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
