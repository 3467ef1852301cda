/*
 * Counts through template indices in order, wrapping at whatever count each call passes.
 */
#include "engine/level/LevelRandomizer.h"

namespace engine {

int32_t SequentialRandomizer::NextIndex(int32_t count) {
    if (count <= 1) {
        return 0;
    }
    const int32_t index = next_ % count;
    next_ = (index + 1) % count;
    return index;
}

}  // namespace engine
