#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {

/// Play state and emission of a particle effect; Emit counts the particles asked for.
class ParticleSystem final : public Component {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = default;

    bool playOnAwake = true;
    bool emissionEnabled = true;
    /// Particles per second.
    float rateOverTime = 10.0f;
    Color startColor = Color(1, 1, 1, 1);
    float startSize = 1.0f;

    void Play() { playing_ = true; }
    /// Stops emitting; with `clear`, drops the particles alive as well.
    void Stop(bool clear = false) {
        playing_ = false;
        if (clear) {
            Clear();
        }
    }
    void Clear() { particleCount_ = 0; }
    bool isPlaying() const { return playing_; }
    /// Adds `count` particles at once (negative counts are ignored).
    void Emit(int count) {
        if (count > 0) {
            emittedCount_ += count;
            particleCount_ += count;
        }
    }
    /// Every particle asked for by Emit since creation.
    int64_t emittedCount() const { return emittedCount_; }
    int64_t particleCount() const { return particleCount_; }

    void Awake() override {
        if (playOnAwake) {
            playing_ = true;
        }
    }

private:
    bool playing_ = false;
    int64_t emittedCount_ = 0;
    int64_t particleCount_ = 0;
};

}  // namespace engine
