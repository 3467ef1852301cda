#pragma once

#include "engine/random/RandomGenerator.h"

namespace engine {

/// The game's global random generator, one RandomGenerator shared by all callers on the main
/// thread. It starts from seed 0 so that headless runs repeat; the game seeds it with InitState.
class Random {
public:
    using State = RandomGenerator::State;

    static void InitState(int32_t seed) { Generator().InitState(seed); }
    static State GetState() { return Generator().GetState(); }
    static void SetState(State state) { Generator().SetState(state); }

    /// Uniform in [0, 1).
    static float value() { return Generator().value(); }
    /// Uniform integer in [min, max); min when max <= min.
    static int32_t Range(int32_t min, int32_t max) { return Generator().Range(min, max); }
    /// Uniform float between min and max, both ends included.
    static float Range(float min, float max) { return Generator().Range(min, max); }
    static Vector2 insideUnitCircle() { return Generator().insideUnitCircle(); }
    static Vector3 insideUnitSphere() { return Generator().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return Generator().onUnitSphere(); }
    static Quaternion rotation() { return Generator().rotation(); }

    /// The shared generator itself.
    static RandomGenerator& Generator();
};

}  // namespace engine
