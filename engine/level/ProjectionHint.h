#pragma once

#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {

class LevelSegment;

/// Where the last projection of one object onto the level landed, kept by whoever projects that
/// object every step (the road projection, traffic, police, AI) so that the next search starts
/// there. It only orders the search: any hint, stale or empty, gives the full search's answer. A
/// hint whose segment is no longer live, or belongs to another level, counts as lost.
struct ProjectionHint {
    Ref<LevelSegment> segment;
    /// Chord of the segment's spline table found last time; -1 when unknown.
    int32_t chord = -1;

    void Forget() {
        segment.Reset();
        chord = -1;
    }
};

}  // namespace engine
