/*
 * Holds the shared generator, built from seed 0 on first use.
 */
#include "engine/random/Random.h"

namespace engine {

RandomGenerator& Random::Generator() {
    static RandomGenerator generator(0);
    return generator;
}

}  // namespace engine
