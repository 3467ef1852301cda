#pragma once

#include "engine/level/ISeedableLevelGenerator.h"

#include <cstdint>

namespace zephrin {

/// The road generator as seeding sees it.
using ISeedableLevelGenerator = engine::ISeedableLevelGenerator;

/// Hands a race's road seed to the road generator.
class GeneratorSeeding {
public:
    /// Seeds the randomizer first, then the generator's fixed seed. Every seed is accepted.
    static void ApplySeed(ISeedableLevelGenerator& generator, int32_t seed);
};

}  // namespace zephrin
