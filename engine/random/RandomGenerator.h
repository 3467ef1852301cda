#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace engine {

/// A seedable xorshift128 generator. The same seed gives the same sequence on every build and
/// platform; every draw below takes a fixed number of steps, so sequences can be replayed.
class RandomGenerator {
public:
    /// The full generator state; saving and restoring it replays the draws that follow.
    struct State {
        uint32_t s0 = 0;
        uint32_t s1 = 0;
        uint32_t s2 = 0;
        uint32_t s3 = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    explicit RandomGenerator(int32_t seed = 0) { InitState(seed); }

    void InitState(int32_t seed);
    State GetState() const { return state_; }
    /// Restores a saved state; an all-zero state (which would only ever yield zeros) reseeds with 0.
    void SetState(State state);

    /// The next raw 32-bit number.
    uint32_t NextUInt();
    /// Uniform in [0, 1).
    float value();
    /// Uniform integer in [min, max); min when max <= min.
    int32_t Range(int32_t min, int32_t max);
    /// Uniform float between min and max, both ends included.
    float Range(float min, float max);
    /// A point inside the unit circle, uniform over its area.
    Vector2 insideUnitCircle();
    /// A point inside the unit sphere, uniform over its volume.
    Vector3 insideUnitSphere();
    /// A point on the surface of the unit sphere.
    Vector3 onUnitSphere();
    /// A uniformly distributed rotation.
    Quaternion rotation();

private:
    /// Uniform in [0, 1], both ends included.
    float value01Inclusive();

    State state_;
};

}  // namespace engine
