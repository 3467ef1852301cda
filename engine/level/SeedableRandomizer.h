#pragma once

#include "engine/level/LevelRandomizer.h"
#include "engine/random/RandomGenerator.h"

#include <cstdint>

namespace engine {

/// Picks templates at random from its own seeded stream; the same seed gives the same choices, and
/// Restart replays them from the start.
class SeedableRandomizer final : public LevelRandomizer {
public:
    explicit SeedableRandomizer(int32_t seed = 0) { SetSeed(seed); }

    void SetSeed(int32_t seed) {
        seed_ = seed;
        random_.InitState(seed);
    }
    int32_t seed() const { return seed_; }
    int32_t NextIndex(int32_t count) override { return count <= 1 ? 0 : random_.Range(0, count); }
    void Restart() override { random_.InitState(seed_); }

private:
    int32_t seed_ = 0;
    RandomGenerator random_;
};

}  // namespace engine
