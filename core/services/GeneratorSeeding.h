#pragma once

#include <cstdint>

namespace zephrin {

/// The two seeding operations of the endless-road generator, as GeneratorSeeding needs them.
class ISeedableLevelGenerator {
public:
    virtual ~ISeedableLevelGenerator() = default;
    /// Seeds the generator's current randomizer when it is of the seedable kind; else nothing.
    virtual void SeedRandomizer(int32_t seed) = 0;
    /// Sets the generator's fixed-seed flag, stores the seed and applies it to its own random source.
    virtual void SetFixedSeed(int32_t seed) = 0;
};

/// Hands a race's road seed to the road generator.
class GeneratorSeeding {
public:
    /// Seeds the randomizer first, then the generator's fixed seed. Every seed is accepted.
    static void ApplySeed(ISeedableLevelGenerator& generator, int32_t seed);
};

}  // namespace zephrin
