#include "core/services/GeneratorSeeding.h"

namespace zephrin {

void GeneratorSeeding::ApplySeed(ISeedableLevelGenerator& generator, int32_t seed) {
    generator.SeedRandomizer(seed);
    generator.SetFixedSeed(seed);
}

}  // namespace zephrin
