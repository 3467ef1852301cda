#pragma once

#include <cstdint>

namespace engine {

/// The two seeding operations of a level generator, for the game's road seeding.
class ISeedableLevelGenerator {
public:
    virtual ~ISeedableLevelGenerator() = default;
    /// Seeds the generator's current randomizer when it is of the seedable kind; else nothing.
    virtual void SeedRandomizer(int32_t seed) = 0;
    /// Sets the generator's fixed-seed flag, stores the seed and applies it to its own random source.
    virtual void SetFixedSeed(int32_t seed) = 0;
};

}  // namespace engine
