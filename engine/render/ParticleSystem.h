// Rendering, engine layer: a particle effect as a state-only record (the headless backend draws
// nothing). It plays in cycles of `duration` seconds (once, or again and again when looping), emits
// `rateOverTime` particles a second while emission is on, and its particles live `startLifetime`
// seconds. It reports its end: once it has stopped emitting and its last particle is gone it runs
// its stop action (nothing, deactivate, destroy, or a stopped callback). Simulate with restart
// fast-forwards a fresh cycle and leaves the system paused where it got to; Play resumes it from there.
// The random seed is a record only (nothing random is drawn headless): with useAutoRandomSeed every
// new cycle started by Play or a restart takes a new one, else `randomSeed` stays as set.
#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

/// What a particle system does once it has stopped and its particles are gone.
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };
/// Whether Stop also removes the particles alive.
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

/// Play state and emission of a particle effect; Emit counts the particles asked for.
class ParticleSystem final : public Component {
public:
    using StoppedCallback = std::function<void(ParticleSystem&)>;

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& original);

    bool playOnAwake = true;
    /// Starts a new cycle at the end of each one.
    bool looping = true;
    /// Length of one cycle, seconds.
    float duration = 5.0f;
    /// Seconds each particle lives.
    float startLifetime = 5.0f;
    /// Runs on real time instead of scaled game time.
    bool useUnscaledTime = false;
    bool emissionEnabled = true;
    /// Particles per second.
    float rateOverTime = 10.0f;
    Color startColor = Color(1, 1, 1, 1);
    float startSize = 1.0f;
    /// Speed new particles leave with, m/s.
    float startSpeed = 5.0f;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    /// Takes a new `randomSeed` at each new cycle; off, the seed set here is kept.
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;

    /// Starts a cycle from its beginning, unless one is already playing; a paused system resumes.
    void Play();
    /// Play on this system and, with `withChildren`, every particle system below it.
    void Play(bool withChildren);
    /// Stops emitting; the particles alive fade out over their lifetime, or go at once with `clear`.
    /// The stop action follows once nothing is left, at the system's next update.
    void Stop(bool clear = false);
    void Stop(bool withChildren, ParticleSystemStopBehavior behavior);
    void Clear() { particleCount_ = 0; }
    void Clear(bool withChildren);
    /// Holds the system where it is until Play; frames do not advance it.
    void Pause();
    /// A cycle runs (from Play until Stop or the end of a cycle that does not loop) and is not paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return isPlaying() && emissionEnabled; }
    bool isPaused() const { return paused_; }
    /// Playing, or particles still alive: the stop action has not come yet.
    bool IsAlive() const { return alive_; }
    /// With `withChildren`, true when this system or any below it is alive.
    bool IsAlive(bool withChildren) const;
    bool isStopped() const { return !alive_; }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    /// Adds `count` particles at once (negative counts are ignored).
    void Emit(int count);
    /// Every particle asked for by Emit or emitted by rate since creation.
    int64_t emittedCount() const { return emittedCount_; }
    int64_t particleCount() const { return particleCount_; }

    /// Called once each time the system stops, when the stop action is Callback.
    void SetStoppedCallback(StoppedCallback callback) { stopped_ = std::move(callback); }
    /// Runs the system forward by `seconds` (what each frame's Update does with the frame's time).
    void Simulate(float seconds);
    /// Fast-forwards by `seconds` and pauses there. With `restart` it first starts a new cycle with
    /// no particles; without it a stopped system with nothing alive starts one too. `withChildren`
    /// does the same to every particle system below.
    void Simulate(float seconds, bool withChildren, bool restart);

    void Awake() override;
    void Update() override;

private:
    /// This system and, with `withChildren`, every one below it (inactive ones too).
    std::vector<ParticleSystem*> Systems(bool withChildren) const;
    void BeginCycle();
    void SimulateOwn(float seconds, bool restart);
    void EmitByRate(float seconds);
    void EndCycle();
    void ReportStopped();

    bool playing_ = false;
    bool paused_ = false;
    bool alive_ = false;
    /// Cycles started, for the automatic seeds.
    uint32_t cycleCount_ = 0;
    float time_ = 0.0f;
    /// Seconds since the last particle was emitted.
    float sinceLastEmit_ = 0.0f;
    float emitCarry_ = 0.0f;
    int64_t emittedCount_ = 0;
    int64_t particleCount_ = 0;
    StoppedCallback stopped_;
};

}  // namespace engine
